#pragma once
// CLayoutView: the page of custom layouts as the views below it know it: a panel view whose
// run-time class others test (a quote table loading its layout keys asks whether the child
// view's current page is a layout). The layout page itself derives from it.

#include "src/shellhost/PanelView.h"

class CLayoutView : public CPanelView {
    DECLARE_DYNAMIC(CLayoutView)

public:
    CLayoutView() = default;
    ~CLayoutView() override = default;
};
