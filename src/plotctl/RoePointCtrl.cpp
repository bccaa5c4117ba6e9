#include "src/plotctl/RoePointCtrl.h"

#include "src/plotctl/PlotDraw.h"
#include "src/plotctl/PointStartCtrl.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdio>

namespace {

constexpr UINT kAxisTitleFlags = 0x8022;  // DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS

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

CRoePointCtrl::CRoePointCtrl() : CPointRadarCtrl("__RosePointCtrl__", "__myRosePointCtrl__", RoeGeometry()) {
    FollowDataRanges();
    m_crGate = RGB(66, 61, 6);
}

CRoePointCtrl::~CRoePointCtrl() = default;

int CRoePointCtrl::Init() {
    ClearData();
    return 1;
}

void CRoePointCtrl::ClearData() {
    m_nActiveBlock = -1;
    m_items.clear();
    m_visible.clear();
    Invalidate_();
}

int CRoePointCtrl::SetData(tagPointRadarItemData item) {
    const int result = CPointRadarCtrl::SetData(item);
    if (result) m_bRangesDirty = true;
    return result;
}

int CRoePointCtrl::Play() {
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
        m_gateX = m_fullXMax;
        m_gateY = oldYMin;
    }
    m_bRangesDirty = false;
}

CRect CRoePointCtrl::GateRect() const {
    CRect gate(ScreenX(m_gateX), ScreenY(m_gateY), ScreenX(m_fullXMax), ScreenY(m_fullYMin));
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

void CRoePointCtrl::DrawFrame(CDC* pDC, const CRect& client) {
    plotctl::DrawScatterBorder(pDC, client, m_crBorder);
}

int CRoePointCtrl::LastGridY(const CRect& plot) const {
    return plot.top + (m_rcAxis.Height() / 10) * 8;
}

void CRoePointCtrl::DrawAxisTitles(CDC* pDC, const CRect& client) {
    const CRect& a = m_rcAxis;
    plotctl::DrawCaption(pDC, "市销率", CRect(a.left - 50, a.top, a.left - 5, a.top + 20), kAxisTitleFlags,
                         12, false, m_crFont);
    plotctl::DrawCaption(pDC, "季度主营收入同比增长率",
                         CRect(a.left, a.bottom - 20, client.right - 5, a.bottom), kAxisTitleFlags, 12, false,
                         m_crFont);
}

void CRoePointCtrl::DrawTitleLines(CDC* pDC, const CRect&) {
    DrawTitleAndTime(pDC, m_title);
    DrawBlockCaption(pDC);
    DrawInfoRule(pDC);
}

std::string CRoePointCtrl::HoverText(CPoint point) const {
    // The topmost disc wins: the active block's are drawn last.
    std::string text;
    char line[500];
    for (auto it = m_visible.rbegin(); it != m_visible.rend(); ++it) {
        const int x = ScreenX(it->x), y = ScreenY(it->y);
        if (point.x >= x - 3 && point.x < x + 3 && point.y >= y - 3 && point.y < y + 3) {
            std::snprintf(line, sizeof line, "股票代码:%-6.11s  名称:%-8.32s 市销率:%-6.2lf 增长率:%-8.2lf",
                          it->code, it->name, it->y, it->x);
            return line;
        }
        std::snprintf(line, sizeof line, "股票代码:%-6.11s  名称:%-8.32s 市销率:%-6.2lf 增长率:%-8.2lf", "",
                      "", 0.0, 0.0);
        text = line;
    }
    return text;
}

BOOL CRoePointCtrl::PreTranslateMessage(MSG* pMsg) {
    // No Escape handling here: the framework's own pre-translation only.
    return CWnd::PreTranslateMessage(pMsg);
}
