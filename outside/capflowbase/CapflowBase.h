#pragma once
// The fund-flow base panels: order-book analysis, fund statistics, industry statistics and the
// real-time broadcast. Stand-ins: each is a CPlaceholderPage that names itself and records the
// calls it gets, its own operations included.

#include "src/panelbase/PlaceholderPage.h"

class CFundsStatCoreMngView : public CPlaceholderPage {
public:
    CFundsStatCoreMngView();
    // This panel cancels without an argument; recorded as "RemoveData".
    void RemoveData();
    using CPlaceholderPage::RemoveData;
};

class CFundsStatView : public CPlaceholderPage {
public:
    CFundsStatView();
};

class CInduStatView : public CPlaceholderPage {
public:
    CInduStatView();
    // Recorded as "UpdateIndusStat a b c".
    void UpdateIndusStat(LONG a, int b, int c);
};

class CRtimeHqBroadCastView : public CPlaceholderPage {
public:
    CRtimeHqBroadCastView();
};
