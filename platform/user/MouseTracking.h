#pragma once
// The requests a window makes of TrackMouseEvent, each in one call: a WM_MOUSELEAVE (and, with
// TME_HOVER, a WM_MOUSEHOVER) when the pointer leaves or rests, and taking such a request back.
// A request is answered once; a window asks again on its next mouse move.

#include "platform/user/Input.h"

namespace platform::ui {

// Asks for the notices of flags (TME_LEAVE, TME_HOVER) for hwnd; hoverTime in milliseconds.
inline BOOL RequestMouseNotices(HWND hwnd, DWORD flags = TME_LEAVE, DWORD hoverTime = HOVER_DEFAULT) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = flags;
    tme.hwndTrack = hwnd;
    tme.dwHoverTime = hoverTime;
    return ::TrackMouseEvent(&tme);
}

// Takes back the leave notice hwnd asked for.
inline BOOL CancelMouseLeave(HWND hwnd) {
    return RequestMouseNotices(hwnd, TME_LEAVE | TME_CANCEL);
}

}  // namespace platform::ui
