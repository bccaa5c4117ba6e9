#pragma once
// Owned top-level windows: the pop-up a modal dialog shows over the owner it disabled.

#include "platform/core/WinDef.h"

#include <vector>

namespace platform::ui {

// The topmost visible, enabled top-level window that `owner` owns, directly or through other
// owned windows (what Windows' GetWindow gives for GW_ENABLEDPOPUP): the modal dialog running
// over a disabled owner. Null when there is none.
HWND EnabledPopupOf(HWND owner);

// The window a dialog opened without a parent belongs to: the pop-up of `owner` the person is
// using (the active window, when `owner` owns it and it is shown and enabled), else the pop-up
// running over a disabled `owner`, else `owner` itself. This is what the class library takes as
// the main window's last active pop-up.
HWND LastActivePopupOf(HWND owner);

// A modal dialog's hold on the windows below it: it disables its owner and every window up the
// owner's chain (a modeless dialog's main window among them), so that none of them takes input
// while the dialog runs, as the class library's modal dialogs also disable the top-level window
// of their owner. Only windows enabled at the start are disabled, and they are enabled again,
// the nearest last, when Release runs or the hold goes.
class ModalOwnerHold {
public:
    explicit ModalOwnerHold(HWND owner);
    ~ModalOwnerHold() { Release(); }
    ModalOwnerHold(const ModalOwnerHold&) = delete;
    ModalOwnerHold& operator=(const ModalOwnerHold&) = delete;
    void Release();

private:
    std::vector<HWND> m_disabled;  // nearest first
};

}  // namespace platform::ui
