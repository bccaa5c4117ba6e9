/*
 * Paints a window's frame by clipping out the client area before one fill.
 */
#include "src/skinshell/NonClientFill.h"

#include "platform/afx/Wnd.h"
#include "platform/gdi/Dc.h"

namespace skinshell {

void FillNonClient(CWnd* wnd, COLORREF colour) {
    if (!wnd || !wnd->m_hWnd) return;
    CDC* dc = wnd->GetWindowDC();
    if (!dc) return;
    CRect window;
    wnd->GetWindowRect(&window);
    CRect client;
    wnd->GetClientRect(&client);
    wnd->ClientToScreen(&client);
    // The window context counts from the window's corner. The client moves first, because shifting
    // window zeroes the offsets.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    dc->ExcludeClipRect(&client);
    dc->FillSolidRect(&window, colour);
    wnd->ReleaseDC(dc);
}

}  // namespace skinshell
