#pragma once
// The information mine's strategy and theme panel views. Built for now as placeholder panels
// that record their calls.

#include "src/shellhost/PlaceholderPage.h"

class CStockTacticsView : public CPlaceholderPage {
public:
    CStockTacticsView();
};

class CStockThemeView : public CPlaceholderPage {
public:
    CStockThemeView();
};
