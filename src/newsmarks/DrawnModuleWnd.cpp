/*
 * Sends each paint to DrawPanel through the off-screen helper.
 */
#include "src/newsmarks/DrawnModuleWnd.h"

#include "platform/afx/OffScreenPaint.h"

IMPLEMENT_DYNAMIC(CDrawnModuleWnd, CModuleWnd)

void CDrawnModuleWnd::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& client) { DrawPanel(dc, client); });
}

BOOL CDrawnModuleWnd::OnEraseBkgnd(CDC*) {
    // TRUE reports the background as erased, so none is painted before the panel.
    return TRUE;
}
