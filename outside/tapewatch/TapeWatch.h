#pragma once
// The market monitor shown beside funds.
// Stand-ins: each is a CPlaceholderPage that names itself and records the panel-view protocol
// calls it gets; the hosts create and drive them only through CPanelView.

#include "src/panelbase/PlaceholderPage.h"

class CMarketMonitorMng : public CPlaceholderPage {
public:
    CMarketMonitorMng();
};
