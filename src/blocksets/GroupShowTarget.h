#pragma once
// CGroupShowTarget: what the group dialogs ask of the page that shows a group, the quote table:
// open a group of a class other than the system class, or a strategy group, positioned on one
// stock. The quote
// table page implements it; the membership dialog finds it as the child view's current page
// after making the quote table current.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

class CGroupShowTarget {
public:
    virtual ~CGroupShowTarget() = default;
    virtual void OnSelNonSystemGroup(CString className, CString groupName, LONG stockId) = 0;
    // Opens a strategy group (class "决策") positioned on one stock; pages without strategy
    // groups do nothing.
    virtual void OnSelStrategyGroup(CString& /*className*/, CString& /*groupName*/, LONG /*stockId*/) {}
};
