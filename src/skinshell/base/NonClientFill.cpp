/*
 * Paints a window's border and caption area in one colour by clipping its client area out of a
 * whole-window fill.
 */
#include "src/skinshell/base/NonClientFill.h"

#include "platform/afx/Wnd.h"
#include "platform/gdi/Dc.h"

namespace skinshell {

void NonClientRects(CWnd* wnd, CRect* window, CRect* client) {
    wnd->GetWindowRect(window);
    wnd->GetClientRect(client);
    wnd->ClientToScreen(client);
    // The client rectangle moves first, while window still holds its screen position: window at
    // (100, 50) and client at (108, 80) give a client origin of (8, 30).
    client->OffsetRect(-window->left, -window->top);
    window->OffsetRect(-window->left, -window->top);
}

void FillNonClient(CWnd* wnd, COLORREF colour) {
    if (!wnd || !wnd->m_hWnd) return;
    CDC* dc = wnd->GetWindowDC();
    if (!dc) return;
    CRect window;
    CRect client;
    NonClientRects(wnd, &window, &client);
    dc->ExcludeClipRect(&client);
    dc->FillSolidRect(&window, colour);
    wnd->ReleaseDC(dc);
}

}  // namespace skinshell
