#pragma once
// The fund-flow panel views CNewFundsStatMngView (analysis), CFundLeftView (summary) and
// CFundsStatMngView (main funds, a layout pane). Built for now as placeholder panels that record
// their calls, the first two their own operations too: "SetShowType <type>" and
// "SetDateBeginEnd <a> <b> <c>".

#include "src/shellhost/PlaceholderPage.h"

// The operations both fund-flow panels share.
class CFundsPanelPlaceholder : public CPlaceholderPage {
public:
    using CPlaceholderPage::CPlaceholderPage;

    void SetShowType(int type);
    void SetDateBeginEnd(LONG a, LONG b, LONG c);
};

class CNewFundsStatMngView : public CFundsPanelPlaceholder {
public:
    CNewFundsStatMngView();
};

class CFundLeftView : public CFundsPanelPlaceholder {
public:
    CFundLeftView();
};

class CFundsStatMngView : public CPlaceholderPage {
public:
    CFundsStatMngView();
};
