/*
 * Adapts the fitted scatter control to two ratios and adds one gate rectangle. Accepted data marks
 * the ranges as stale, the next AfterLayout fits them and moves the gate corner, and DrawGate
 * fills whatever GateRect finds inside the plot.
 */
#include "src/plotctl/RoePointCtrl.h"

#include "src/plotctl/PlotDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdio>

namespace {

CPointRadarCtrl::Geometry RoeGeometry() {
    CPointRadarCtrl::Geometry g;
    g.minHeight = 40;
    g.titleHeight = 25;
    g.infoBottom = 65;
    g.axisLeft = 50;
    g.titleWidth = 75;
    return g;
}

}  // namespace

CRoePointCtrl::CRoePointCtrl() : CFittedScatterCtrl(RoeGeometry()) {
    m_crGate = RGB(66, 61, 6);
}

CRoePointCtrl::~CRoePointCtrl() = default;

int CRoePointCtrl::Init() {
    ClearData();
    return 1;
}

void CRoePointCtrl::ClearData() {
    // Reset along with the items; the fitted ranges and the gate corner are not touched here.
    m_nActiveBlock = -1;
    m_items.clear();
    m_visible.clear();
    Invalidate_();
}

int CRoePointCtrl::SetData(tagPointRadarItemData item) {
    const int result = CPointRadarCtrl::SetData(item);
    // A refused item changes nothing, so it must not trigger a new fit, which would discard the
    // client's gate.
    if (result) m_bRangesDirty = true;
    return result;
}

int CRoePointCtrl::Play() {
    return CFittedScatterCtrl::Play();
}

void CRoePointCtrl::SetGateBkColor(COLORREF color) {
    m_crGate = color;
    Invalidate_();
}

void CRoePointCtrl::SetGate(double x, double y) {
    m_gateX = x;
    m_gateY = y;
    Invalidate_();
}

void CRoePointCtrl::AfterLayout() {
    if (m_bRangesDirty && !m_items.empty()) {
        // The gate's corner moves to the new highest growth and the old lowest ratio, which
        // leaves the gate empty until the client sets it again.
        const double oldYMin = m_fullYMin;
        FitRanges();
        // With the corner on m_fullXMax, GateRect's left and right edges coincide, so the
        // intersection is empty and nothing is drawn.
        m_gateX = m_fullXMax;
        m_gateY = oldYMin;
    }
    m_bRangesDirty = false;
}

CRect CRoePointCtrl::GateRect() const {
    CRect gate(ScreenX(m_gateX), ScreenY(m_gateY), ScreenX(m_fullXMax), ScreenY(m_fullYMin));
    // The corner may lie on either side of the range ends, and IntersectRect needs ordered edges.
    gate.NormalizeRect();
    const CRect plot = PlotRect();
    CRect cut;
    if (!cut.IntersectRect(&gate, &plot)) return CRect();
    return cut;
}

void CRoePointCtrl::DrawGate(CDC* pDC, const CRect&) {
    const CRect gate = GateRect();
    if (gate.IsRectEmpty()) return;
    CBrush brush(m_crGate);
    pDC->FillRect(&gate, &brush);
}

void CRoePointCtrl::DrawAxisTitles(CDC* pDC, const CRect& client) {
    DrawAxisTitlePair(pDC, client, "市销率", "季度主营收入同比增长率");
}

void CRoePointCtrl::DrawTitleLines(CDC* pDC, const CRect&) {
    DrawTitleAndTime(pDC, m_title);
    DrawBlockCaption(pDC);
    DrawInfoRule(pDC);
}

std::string CRoePointCtrl::HoverText(CPoint point) const {
    return TopmostHoverText(point, "市销率", "增长率");
}
