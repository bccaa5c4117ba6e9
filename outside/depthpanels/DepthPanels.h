#pragma once
// The level-2 depth panels: quote board, tick-by-tick trades, order queue and each order.
// Stand-ins: each is a CPlaceholderPage that names itself and records the panel-view protocol
// calls it gets; the hosts create and drive them only through CPanelView.

#include "src/panelbase/PlaceholderPage.h"

class CL2QuoteView : public CPlaceholderPage {
public:
    CL2QuoteView();
};

class CL2TickView : public CPlaceholderPage {
public:
    CL2TickView();
};

class CL2QueueOrderView : public CPlaceholderPage {
public:
    CL2QueueOrderView();
};

class CL2EachOrderView : public CPlaceholderPage {
public:
    CL2EachOrderView();
};
