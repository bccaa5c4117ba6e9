#pragma once
// The stock-pool panel views: the whole pool, the block pool, the short-term pool and the recent
// pool. Built for now as placeholder panels that name themselves and record the panel-view
// protocol calls they get; layouts make them with their default constructors.

#include "src/shellhost/PlaceholderPage.h"

class COptPoolView : public CPlaceholderPage {
public:
    COptPoolView();
};

class COptPool_block_view : public CPlaceholderPage {
public:
    COptPool_block_view();
};

class COptPool_shortterm_View : public CPlaceholderPage {
public:
    COptPool_shortterm_View();
};

class COptPool_recent_view : public CPlaceholderPage {
public:
    COptPool_recent_view();
};
