#include "src/pricegrid/MoGridWnd.h"

#include "platform/core/Process.h"
#include "platform/user/Msg.h"

mo_grid_wnd::mo_grid_wnd() = default;

mo_grid_wnd::~mo_grid_wnd() = default;

LRESULT mo_grid_wnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            manager.set_hwnd(m_hWnd);
            break;
        case WM_ERASEBKGND:
            return 1;
        case kIdleUpdateCmdUi:
            OutputDebugString("WM_IDLEUPDATECMDUI");
            return 0;
        default:
            break;
    }
    LRESULT result = 0;
    manager.handle_message(message, wParam, lParam, &result);
    return CButton::WindowProc(message, wParam, lParam);
}
