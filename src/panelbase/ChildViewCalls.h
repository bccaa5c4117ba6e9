#pragma once
// What the panel framework asks of the terminal's child view (CChildView, in the shell library
// above it): to drop a panel view that is going from its page list, and its window, with which a
// pop-up pane dialog registers its view. The child view installs the calls when it is made
// (shellhost::InstallChildViewHook); until then a going panel view is dropped by nobody and a
// pop-up pane dialog finds no child view window.

#include "platform/core/WinDef.h"

class CChildView;
class CPanelView;
class CWnd;

// Sent to the child view's window by a pop-up pane dialog: wParam its CPanelView*, lParam 1 to
// take the view into the child view's data broadcasts, 0 to take it out.
constexpr UINT WM_REGISTER_POPUP_VIEW = 1377;

namespace panelbase {

struct ChildViewCalls {
    void (*forgetPanelView)(CChildView* view, CPanelView* panel) = nullptr;
    CWnd* (*window)(CChildView* view) = nullptr;
};

// Installs the calls (empty ones remove them).
void SetChildViewCalls(const ChildViewCalls& calls);

// view->ForgetPanelView(panel) through the installed call; nothing when view is null.
void ForgetPanelView(CChildView* view, CPanelView* panel);
// view as a window through the installed call; null when view is null.
CWnd* ChildViewWnd(CChildView* view);

}  // namespace panelbase
