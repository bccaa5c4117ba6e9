#include "src/skinshell/StockFrameParts.h"

#include "src/skinshell/base/NonClientFill.h"

#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CStockChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CStockView, CView)

BOOL CStockView::PreCreateWindow(CREATESTRUCT& cs) {
    return CView::PreCreateWindow(cs);
}

void CStockView::OnDraw(CDC*) {}

void CStockView::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    const RECT window = lpncsp ? lpncsp->rgrc[0] : RECT{};
    CView::OnNcCalcSize(bCalcValidRects, lpncsp);
    if (!bCalcValidRects || !lpncsp) return;
    // One pixel thinner all round, but never wider than the window itself.
    RECT& client = lpncsp->rgrc[0];
    client.left = std::max(client.left - 1, window.left);
    client.top = std::max(client.top - 1, window.top);
    client.right = std::min(client.right + 1, window.right);
    client.bottom = std::min(client.bottom + 1, window.bottom);
}

void CStockView::OnNcPaint() {
    skinshell::FillNonClient(this, RGB(255, 0, 0));
}

void CStockView::OnShowWindow(BOOL bShow, UINT nStatus) {
    CView::OnShowWindow(bShow, nStatus);
    // Showing maximised sends this message again before the window is visible; the maximised
    // state is set by then.
    if (bShow && !IsZoomed()) ShowWindow(SW_SHOWMAXIMIZED);
}
