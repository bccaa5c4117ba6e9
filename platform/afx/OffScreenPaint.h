#pragma once
// PaintOffScreen: the WM_PAINT handler of a window that draws its whole client area itself. The
// drawing goes to an off-screen context that is copied to the window in one block when it is
// done, so the window never shows a half-drawn picture; with an empty client area nothing is
// drawn. `draw` is called as draw(CDC* dc, const CRect& client). This is the CWnd-level form
// on CPaintDC and CMemDC; a window procedure of its own paints through PaintClient
// (platform/user/BufferedPaint.h).

#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/MemDC.h"

namespace platform::ui {

template <class Draw>
void PaintOffScreen(CWnd* wnd, Draw&& draw) {
    CPaintDC dc(wnd);
    CRect client;
    wnd->GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CMemDC mem(&dc, client);
    draw(static_cast<CDC*>(&mem), static_cast<const CRect&>(client));
}

}  // namespace platform::ui
