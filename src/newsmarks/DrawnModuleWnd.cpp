#include "src/newsmarks/DrawnModuleWnd.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

IMPLEMENT_DYNAMIC(CDrawnModuleWnd, CModuleWnd)

void CDrawnModuleWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CMemDC mem(&dc, client);
    DrawPanel(&mem, client);
}

BOOL CDrawnModuleWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}
