#include "platform/user/SysMetrics.h"

#include "platform/user/Display.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <vector>

int GetSystemMetrics(int index) {
    RECT desk = platform::ui::CurrentDisplay().DesktopRect();
    RECT work = platform::ui::CurrentDisplay().WorkArea();
    int cx = desk.right - desk.left, cy = desk.bottom - desk.top;
    switch (index) {
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            // The primary monitor; the virtual screen holds them all.
            RECT primary = platform::ui::CurrentDisplay().Monitors().front().monitor;
            return index == SM_CXSCREEN ? primary.right - primary.left : primary.bottom - primary.top;
        }
        case SM_CXVIRTUALSCREEN:
            return cx;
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

// A monitor handle is its place in the display's list (primary first) plus this base.
constexpr uintptr_t kMonitorBase = 0x10001;

HMONITOR MonitorHandle(size_t index) {
    return reinterpret_cast<HMONITOR>(kMonitorBase + index);
}

long Overlap(const RECT& a, const RECT& b) {
    long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

long DistanceSquared(const RECT& r, const RECT& m) {
    long dx = r.right <= m.left ? m.left - r.right + 1 : r.left >= m.right ? r.left - m.right + 1 : 0;
    long dy = r.bottom <= m.top ? m.top - r.bottom + 1 : r.top >= m.bottom ? r.top - m.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

// The monitor a rectangle overlaps most; with none, what `flags` says (null, the primary or the
// nearest one), as Windows chooses.
HMONITOR MonitorOfRect(const RECT& r, DWORD flags) {
    std::vector<platform::ui::MonitorArea> monitors = platform::ui::CurrentDisplay().Monitors();
    size_t best = 0;
    long bestOverlap = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        long o = Overlap(r, monitors[i].monitor);
        if (o > bestOverlap) {
            bestOverlap = o;
            best = i;
        }
    }
    if (bestOverlap > 0) return MonitorHandle(best);
    if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    size_t nearest = 0;
    for (size_t i = 1; i < monitors.size(); ++i) {
        if (DistanceSquared(r, monitors[i].monitor) < DistanceSquared(r, monitors[nearest].monitor))
            nearest = i;
    }
    return MonitorHandle(nearest);
}

}  // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
    if (r.right <= r.left) r.right = r.left + 1;
    if (r.bottom <= r.top) r.bottom = r.top + 1;
    return MonitorOfRect(r, flags);
}
HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
    return MonitorOfRect(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, flags);
}
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
    if (!rect) return nullptr;
    RECT r = *rect;
    if (r.right <= r.left) r.right = r.left + 1;
    if (r.bottom <= r.top) r.bottom = r.top + 1;
    return MonitorOfRect(r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
    if (!info) return FALSE;
    auto index = reinterpret_cast<uintptr_t>(monitor) - kMonitorBase;
    std::vector<platform::ui::MonitorArea> monitors = platform::ui::CurrentDisplay().Monitors();
    if (reinterpret_cast<uintptr_t>(monitor) < kMonitorBase || index >= monitors.size()) return FALSE;
    info->rcMonitor = monitors[index].monitor;
    info->rcWork = monitors[index].work;
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
