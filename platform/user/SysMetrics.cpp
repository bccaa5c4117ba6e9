#include "platform/user/SysMetrics.h"

#include "platform/user/Display.h"

#include <cstring>

int GetSystemMetrics(int index) {
    RECT desk = platform::ui::CurrentDisplay().DesktopRect();
    RECT work = platform::ui::CurrentDisplay().WorkArea();
    int cx = desk.right - desk.left, cy = desk.bottom - desk.top;
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXVIRTUALSCREEN:
            return cx;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            return cy;
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN:
            return 0;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CYSMCAPTION:
            return 16;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 19;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXFULLSCREEN:
            return work.right - work.left;
        case SM_CYFULLSCREEN:
            return work.bottom - work.top - 19;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXMINTRACK:
            return 112;
        case SM_CYMINTRACK:
            return 27;
        case SM_CXMAXTRACK:
            return cx + 12;
        case SM_CYMAXTRACK:
            return cy + 12;
        case SM_CXMAXIMIZED:
            return (work.right - work.left) + 8;
        case SM_CYMAXIMIZED:
            return (work.bottom - work.top) + 8;
        case SM_CXMINIMIZED:
            return 160;
        case SM_CYMINIMIZED:
            return 24;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK:
            return 13;
        case SM_MOUSEWHEELPRESENT:
            return 1;
        case SM_CMONITORS:
            return 1;
        case SM_SWAPBUTTON:
            return 0;
        default:
            return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, PVOID pvParam, UINT) {
    if (!pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
        case SPI_GETWORKAREA:
            *static_cast<RECT*>(pvParam) = platform::ui::CurrentDisplay().WorkArea();
            return TRUE;
        case SPI_GETWHEELSCROLLLINES:
            *static_cast<UINT*>(pvParam) = 3;
            return TRUE;
        case SPI_GETMOUSEHOVERTIME:
            *static_cast<UINT*>(pvParam) = 400;
            return TRUE;
        case SPI_GETMOUSEHOVERWIDTH:
        case SPI_GETMOUSEHOVERHEIGHT:
            *static_cast<UINT*>(pvParam) = 4;
            return TRUE;
        case SPI_GETDRAGFULLWINDOWS:
            *static_cast<BOOL*>(pvParam) = TRUE;
            return TRUE;
        case SPI_GETKEYBOARDDELAY:
            *static_cast<int*>(pvParam) = 1;
            return TRUE;
        case SPI_GETKEYBOARDSPEED:
            *static_cast<DWORD*>(pvParam) = 31;
            return TRUE;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

namespace {
HMONITOR const kPrimaryMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001));
}

HMONITOR MonitorFromWindow(HWND, DWORD) {
    return kPrimaryMonitor;
}
HMONITOR MonitorFromPoint(POINT, DWORD) {
    return kPrimaryMonitor;
}
HMONITOR MonitorFromRect(LPCRECT, DWORD) {
    return kPrimaryMonitor;
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
    if (monitor != kPrimaryMonitor || !info) return FALSE;
    info->rcMonitor = platform::ui::CurrentDisplay().DesktopRect();
    info->rcWork = platform::ui::CurrentDisplay().WorkArea();
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}
