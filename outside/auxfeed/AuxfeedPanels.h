#pragma once
// The precious-metals panels: level-1 quote board and trade list of a contract.
// Stand-ins: each is a CPlaceholderPage that names itself and records the panel-view protocol
// calls it gets; the hosts create and drive them only through CPanelView.

#include "src/panelbase/PlaceholderPage.h"

class CL1QuoteViewG : public CPlaceholderPage {
public:
    CL1QuoteViewG();
};

class CSBarViewG : public CPlaceholderPage {
public:
    CSBarViewG();
};
