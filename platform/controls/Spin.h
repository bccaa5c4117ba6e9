#pragma once
// Spin buttons (up-down controls): the "msctls_updown32" control class and CSpinButtonCtrl.
//
// A press on the upper (right with UDS_HORZ) half moves the position one step toward the upper
// end of the range, the lower half toward the lower end, and repeats while the button is held
// (faster as UDM_SETACCEL says). Each step asks the parent first (WM_NOTIFY UDN_DELTAPOS with
// the position and the change; a non-zero answer cancels it), then moves, updates the buddy's
// text with UDS_SETBUDDYINT (with thousands separators unless UDS_NOTHOUSANDS) and sends
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION with the new position; the release
// sends SB_ENDSCROLL. At an end the position stops, or starts over at the other end with UDS_WRAP.
//
// Buddy: UDS_AUTOBUDDY takes the previous window in the z-order; UDS_ALIGNRIGHT/UDS_ALIGNLEFT
// put the control at the buddy's edge and narrow the buddy; UDS_ARROWKEYS lets the buddy's Up
// and Down keys step too. With UDS_SETBUDDYINT the position is read back from the buddy's text.
// The default range is 100 (lower) to 0 (upper), as on Windows, so Up counts down until a
// range is set.

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;

constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETACCEL = WM_USER + 107;
constexpr UINT UDM_GETACCEL = WM_USER + 108;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

constexpr UINT UDN_FIRST = 0U - 721;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

constexpr int UD_MAXVAL = 0x7fff;
constexpr int UD_MINVAL = -UD_MAXVAL;

struct UDACCEL {
    UINT nSec;
    UINT nInc;
};
using LPUDACCEL = UDACCEL*;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;
using NM_UPDOWN = NMUPDOWN;

namespace platform::ui {
void RegisterSpinClass();
}  // namespace platform::ui
