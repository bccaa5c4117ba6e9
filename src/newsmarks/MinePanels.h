#pragma once
// The information mine's panel views of the main quote page: the tactics panel, and the theme
// panel (a placeholder panel that records its calls for now).

#include "src/newsmarks/StockTacticsView.h"
#include "src/shellhost/PlaceholderPage.h"

class CStockThemeView : public CPlaceholderPage {
public:
    CStockThemeView();
};
