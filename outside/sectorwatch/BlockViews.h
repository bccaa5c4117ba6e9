#pragma once
// The block monitor CBlockBarView and the block rotation CBlockRoundView. Stand-ins: each is a
// CPlaceholderPage that names itself and records the panel-view protocol calls it gets.

#include "src/panelbase/PlaceholderPage.h"

class CBlockBarView : public CPlaceholderPage {
public:
    CBlockBarView();
};

class CBlockRoundView : public CPlaceholderPage {
public:
    CBlockRoundView();
};
