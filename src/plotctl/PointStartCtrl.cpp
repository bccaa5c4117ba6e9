#include "src/plotctl/PointStartCtrl.h"

#include "src/newsmarks/BigNumber.h"
#include "src/plotctl/PlotDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace plotctl {

void DrawScatterBorder(CDC* pDC, const CRect& client, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(&client);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

}  // namespace plotctl

namespace {

constexpr UINT kCaptionFlags = 0x8024;    // DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS
constexpr UINT kAxisTitleFlags = 0x8022;  // DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS

CPointRadarCtrl::Geometry StarGeometry() {
    CPointRadarCtrl::Geometry g;
    g.minHeight = 25;
    g.titleHeight = 25;
    g.infoBottom = 50;
    g.axisLeft = 70;
    g.titleWidth = 175;
    g.maxItems = 3001;
    g.infoSplit = false;
    return g;
}

bool SameStock(const tagmyStarData& a, const tagmyStarData& b) {
    return a.market == b.market && strncmp(a.code, b.code, sizeof a.code) == 0;
}

}  // namespace

CPointStartCtrl::CPointStartCtrl()
    : CPointRadarCtrl("__RosePointCtrl__", "__myRosePointCtrl__", StarGeometry()) {
    FollowDataRanges();
}

int CPointStartCtrl::Init() {
    ClearData();
    return 1;
}

void CPointStartCtrl::ClearData() {
    m_items.clear();
    m_visible.clear();
    m_stars.clear();
    MarkLayerDirty();
    Invalidate_();
}

int CPointStartCtrl::SetData(tagmyStarData item) {
    if (m_stars.size() > 3000 || item.checkFlag == 0 || !(item.checkValue2 >= 0) ||
        !(item.checkValue1 >= 0) || !std::isfinite(item.energy) || !std::isfinite(item.netBuy))
        return 0;
    item.code[sizeof item.code - 1] = '\0';
    item.name[sizeof item.name - 1] = '\0';
    size_t index = 0;
    while (index < m_stars.size() && !SameStock(m_stars[index], item)) ++index;
    tagPointRadarItemData point{};
    point.market = item.market;
    memcpy(point.code, item.code, sizeof point.code);
    memcpy(point.name, item.name, sizeof item.name);
    point.x = item.energy;
    point.y = item.netBuy;
    point.blockId = static_cast<int32_t>(index);
    if (index < m_stars.size()) {
        m_stars[index] = item;
        m_items[index] = point;
    } else {
        m_stars.push_back(item);
        m_items.push_back(point);
    }
    MarkPointsDirty();
    MarkLayerDirty();
    m_bRangesDirty = true;
    return 1;
}

int CPointStartCtrl::Play() {
    MarkPointsDirty();
    RebuildVisible();
    m_bRangesDirty = true;
    MarkLayerDirty();
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        Layout(client);
    }
    Invalidate_();
    return 1;
}

void CPointStartCtrl::AfterLayout() {
    if (m_bRangesDirty) FitRanges();
    m_bRangesDirty = false;
}

void CPointStartCtrl::DrawGate(CDC*, const CRect&) {}

void CPointStartCtrl::DrawFrame(CDC* pDC, const CRect& client) {
    plotctl::DrawScatterBorder(pDC, client, m_crBorder);
}

int CPointStartCtrl::LastGridY(const CRect& plot) const {
    return plot.top + (m_rcAxis.Height() / 10) * 8;
}

void CPointStartCtrl::DrawAxisTitles(CDC* pDC, const CRect& client) {
    const CRect& a = m_rcAxis;
    plotctl::DrawCaption(pDC, "净买入资金", CRect(a.left - 70, a.top, a.left - 5, a.top + 20),
                         kAxisTitleFlags, 12, false, m_crFont);
    plotctl::DrawCaption(pDC, m_axisTitle, CRect(a.left, a.bottom - 20, client.right - 5, a.bottom),
                         kAxisTitleFlags, 12, false, m_crFont);
}

void CPointStartCtrl::DrawTitleLines(CDC* pDC, const CRect&) {
    DrawTitleAndTime(pDC, m_title);
    plotctl::DrawCaption(pDC, m_info.c_str(),
                         CRect(m_rcAxis.left + 5, m_rcInfo.top, m_rcInfo.right, m_rcInfo.bottom),
                         kCaptionFlags, 12, false, m_crFont);
    DrawInfoRule(pDC);
}

int CPointStartCtrl::DiscOf(const tagPointRadarItemData& item) const {
    if (item.blockId < 0 || item.blockId >= static_cast<int>(m_stars.size())) return 2;
    const float change = m_stars[item.blockId].change;
    return change == 0 ? 2 : change < 0 ? 1 : 0;
}

std::string CPointStartCtrl::HoverText(CPoint point) const {
    // The blank line is made once, with the axis title of that moment.
    static const std::string blank = [this] {
        char line[500];
        std::snprintf(line, sizeof line, "股票代码:%-6.11s  名称:%-8.32s %s:%-8.2lf 净买入资金量:0.00", "",
                      "", static_cast<LPCTSTR>(m_axisTitle), 0.0);
        return std::string(line);
    }();
    std::string text;
    for (const tagPointRadarItemData& item : m_visible) {
        const int x = ScreenX(item.x), y = ScreenY(item.y);
        if (point.x >= x - 3 && point.x < x + 3 && point.y >= y - 3 && point.y < y + 3) {
            const tagmyStarData& star = m_stars[item.blockId];
            char funds[64];
            if (!(star.netBuy > 10000 && g_MyFormatBigNumber(funds, 31, star.netBuy)))
                std::snprintf(funds, sizeof funds, "%0.2lf", static_cast<double>(star.netBuy));
            char line[500];
            std::snprintf(line, sizeof line, "股票代码:%-6.11s  名称:%-8.32s %s:%-8.2lf 净买入资金量:%s",
                          star.code, star.name, static_cast<LPCTSTR>(m_axisTitle),
                          static_cast<double>(star.energy), funds);
            return line;
        }
        text = blank;
    }
    return text;
}

LRESULT CPointStartCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kKindMessage) {
        if (wParam == 12 || wParam == 14) m_axisTitle = "强庄能量";
        Invalidate_();
        return 0;
    }
    return CPointRadarCtrl::WindowProc(message, wParam, lParam);
}

BOOL CPointStartCtrl::PreTranslateMessage(MSG* pMsg) {
    // No Escape handling here: the framework's own pre-translation only.
    return CWnd::PreTranslateMessage(pMsg);
}
