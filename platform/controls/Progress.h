#pragma once
// Progress bars: the "msctls_progress32" control class and CProgressCtrl.
//
// Styles: PBS_SMOOTH (our bar is always smooth), PBS_VERTICAL (fills upwards), PBS_MARQUEE
// (a moving block instead of a position). Messages: PBM_SETRANGE/PBM_SETRANGE32/PBM_GETRANGE,
// PBM_SETPOS/PBM_GETPOS/PBM_DELTAPOS, PBM_SETSTEP/PBM_GETSTEP/PBM_STEPIT (wraps to the minimum
// past the maximum, as Windows does), PBM_SETBARCOLOR/PBM_GETBARCOLOR, PBM_SETBKCOLOR/
// PBM_GETBKCOLOR (CLR_DEFAULT for our own colours), PBM_SETMARQUEE, PBM_SETSTATE/PBM_GETSTATE.
// The position stays within the range.

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"

constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;
constexpr DWORD PBS_MARQUEE = 0x08;

constexpr UINT CCM_FIRST = 0x2000;
constexpr UINT CCM_SETBKCOLOR = CCM_FIRST + 1;

constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETBKCOLOR = CCM_SETBKCOLOR;
constexpr UINT PBM_SETMARQUEE = WM_USER + 10;
constexpr UINT PBM_GETSTEP = WM_USER + 13;
constexpr UINT PBM_GETBKCOLOR = WM_USER + 14;
constexpr UINT PBM_GETBARCOLOR = WM_USER + 15;
constexpr UINT PBM_SETSTATE = WM_USER + 16;
constexpr UINT PBM_GETSTATE = WM_USER + 17;
constexpr int PBST_NORMAL = 1;
constexpr int PBST_ERROR = 2;
constexpr int PBST_PAUSED = 3;

struct PBRANGE {
    int iLow;
    int iHigh;
};
using PPBRANGE = PBRANGE*;

namespace platform::ui {
void RegisterProgressClass();
}  // namespace platform::ui
