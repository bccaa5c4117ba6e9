#include "src/newsmarks/DrawnModuleWnd.h"

#include "platform/afx/BufferedPaint.h"

IMPLEMENT_DYNAMIC(CDrawnModuleWnd, CModuleWnd)

void CDrawnModuleWnd::OnPaint() {
    platform::ui::PaintBuffered(this, [this](CDC* dc, const CRect& client) { DrawPanel(dc, client); });
}

BOOL CDrawnModuleWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}
