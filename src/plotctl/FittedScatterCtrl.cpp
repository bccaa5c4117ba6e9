#include "src/plotctl/FittedScatterCtrl.h"

#include "src/plotctl/PlotDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace {

constexpr UINT kAxisTitleFlags = 0x8022;  // DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS

}  // namespace

CFittedScatterCtrl::CFittedScatterCtrl(const Geometry& geometry)
    : CPointRadarCtrl("__RosePointCtrl__", "__myRosePointCtrl__", geometry) {
    FollowDataRanges();
}

int CFittedScatterCtrl::Play() {
    MarkPointsDirty();
    RebuildVisible();
    m_bRangesDirty = true;
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        Layout(client);
    }
    Invalidate_();
    return 1;
}

BOOL CFittedScatterCtrl::PreTranslateMessage(MSG* pMsg) {
    // No Escape handling here: the framework's own pre-translation only.
    return CWnd::PreTranslateMessage(pMsg);
}

void CFittedScatterCtrl::DrawFrame(CDC* pDC, const CRect& client) {
    CPen pen(PS_SOLID, 1, m_crBorder);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(&client);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

int CFittedScatterCtrl::LastGridY(const CRect& plot) const {
    return plot.top + (m_rcAxis.Height() / 10) * 8;
}

void CFittedScatterCtrl::DrawAxisTitlePair(CDC* pDC, const CRect& client, const char* vertical,
                                           const char* horizontal) {
    const CRect& a = m_rcAxis;
    plotctl::DrawCaption(pDC, vertical, CRect(a.left - m_geometry.axisLeft, a.top, a.left - 5, a.top + 20),
                         kAxisTitleFlags, 12, false, m_crFont);
    plotctl::DrawCaption(pDC, horizontal, CRect(a.left, a.bottom - 20, client.right - 5, a.bottom),
                         kAxisTitleFlags, 12, false, m_crFont);
}
