#pragma once
// The valuation panels: finance analysis and dynamic valuation of a stock.
// Stand-ins: each is a CPlaceholderPage that names itself and records the panel-view protocol
// calls it gets; the hosts create and drive them only through CPanelView.

#include "src/panelbase/PlaceholderPage.h"

class CStockFinanceAnalView : public CPlaceholderPage {
public:
    CStockFinanceAnalView();
};

class CDynamicValueView : public CPlaceholderPage {
public:
    CDynamicValueView();
};
