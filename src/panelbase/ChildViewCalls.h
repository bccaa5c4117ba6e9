#pragma once
// What the panel framework asks of the terminal's child view (CChildView, in the shell library
// above it): to drop a panel view that is going from its page list, its window, with which a
// pop-up pane dialog registers its view, and its keyboard input, which takes the codes typed
// over a pop-up pane's view. The child view installs the calls when it is made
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
    // A letter, digit or full stop typed where the terminal takes codes: the keyboard search bar.
    void (*keyboardChar)(CChildView* view, int ch) = nullptr;
};

// Installs the calls (empty ones remove them).
void SetChildViewCalls(const ChildViewCalls& calls);

// view->ForgetPanelView(panel) through the installed call; nothing when view is null.
void ForgetPanelView(CChildView* view, CPanelView* panel);
// view as a window through the installed call; null when view is null.
CWnd* ChildViewWnd(CChildView* view);
// view->OnKeyboardChar(ch) through the installed call; false (nothing done) when view is null or
// no call is installed.
bool KeyboardChar(CChildView* view, int ch);

}  // namespace panelbase
