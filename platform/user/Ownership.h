#pragma once
// Owned top-level windows: the pop-up a modal dialog shows over the owner it disabled.

#include "platform/core/WinDef.h"

namespace platform::ui {

// The topmost visible, enabled top-level window that `owner` owns, directly or through other
// owned windows (what Windows' GetWindow gives for GW_ENABLEDPOPUP): the modal dialog running
// over a disabled owner. Null when there is none.
HWND EnabledPopupOf(HWND owner);

}  // namespace platform::ui
