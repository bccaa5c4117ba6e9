/*
 * Keeps one record per stock and hands the scatter base class a point for each, supplying the
 * parts that differ here: fitted ranges, titles, disc choice and hover text. The records in
 * m_stars and the points in m_items share one order, and a point's blockId leads the disc and
 * hover code back to its record. SetData stores a record and sets dirty flags; the fitting waits
 * until AfterLayout, so many records can be loaded before one Play.
 */
#include "src/plotctl/PointStartCtrl.h"

#include "src/newsmarks/BigNumber.h"
#include "src/plotctl/PlotDraw.h"
#include "platform/afx/MessageTable.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT kPointStartCtrlCaptionFlags = 0x8024;  // DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS

CPointRadarCtrl::Geometry StarGeometry() {
    CPointRadarCtrl::Geometry g;
    g.minHeight = 25;
    g.titleHeight = 25;
    g.infoBottom = 50;
    g.axisLeft = 70;
    g.titleWidth = 175;
    // SetData accepts a new stock while at most 3000 are held, so the list can grow to 3001, the
    // count given here.
    g.maxItems = 3001;
    g.infoSplit = false;
    return g;
}

// Market and code together identify a stock, so equal codes on two markets are two stocks. The
// size limit keeps the comparison inside the array even when a code fills it.
bool SameStock(const tagmyStarData& a, const tagmyStarData& b) {
    return a.market == b.market && strncmp(a.code, b.code, sizeof a.code) == 0;
}

}  // namespace

CPointStartCtrl::CPointStartCtrl() : CFittedScatterCtrl(StarGeometry()) {}

int CPointStartCtrl::Init() {
    ClearData();
    return 1;
}

void CPointStartCtrl::ClearData() {
    m_items.clear();
    // HoverText indexes m_stars by the block ids of the visible points, so these points must go
    // together with the records.
    m_visible.clear();
    m_stars.clear();
    MarkLayerDirty();
    Invalidate_();
}

int CPointStartCtrl::SetData(tagmyStarData item) {
    // The checks are written as !(x >= 0) so that NaN is refused along with negative values. The
    // count is tested before the search, so at 3001 stocks an update of a held stock is refused
    // too.
    if (m_stars.size() > 3000 || item.checkFlag == 0 || !(item.checkValue2 >= 0) ||
        !(item.checkValue1 >= 0) || !std::isfinite(item.energy) || !std::isfinite(item.netBuy))
        return 0;
    item.code[sizeof item.code - 1] = '\0';
    item.name[sizeof item.name - 1] = '\0';
    // After the search, index is either the place of the same stock or the list's size, which is
    // the place an append will use; blockId is right in both cases.
    size_t index = 0;
    while (index < m_stars.size() && !SameStock(m_stars[index], item)) ++index;
    tagPointRadarItemData point{};
    point.market = item.market;
    memcpy(point.code, item.code, sizeof point.code);
    memcpy(point.name, item.name, sizeof item.name);
    point.x = item.energy;
    point.y = item.netBuy;
    point.blockId = static_cast<int32_t>(index);
    // Both lists change at the same index, or block ids would lead to the wrong record.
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
    MarkLayerDirty();
    return CFittedScatterCtrl::Play();
}

// Fits only after SetData has stored something, so other layouts leave the current ranges alone.
void CPointStartCtrl::AfterLayout() {
    if (m_bRangesDirty) FitRanges();
    m_bRangesDirty = false;
}

void CPointStartCtrl::DrawGate(CDC*, const CRect&) {}

void CPointStartCtrl::DrawAxisTitles(CDC* pDC, const CRect& client) {
    DrawAxisTitlePair(pDC, client, "净买入资金", m_axisTitle);
}

void CPointStartCtrl::DrawTitleLines(CDC* pDC, const CRect&) {
    DrawTitleAndTime(pDC, m_title);
    plotctl::DrawCaption(pDC, m_info.c_str(),
                         CRect(m_rcAxis.left + 5, m_rcInfo.top, m_rcInfo.right, m_rcInfo.bottom),
                         kPointStartCtrlCaptionFlags, 12, false, m_crFont);
    DrawInfoRule(pDC);
}

// Gives 2 for no change or a block id outside the records, 1 for a fall and 0 for a rise: a change
// of -1.5 gives 1.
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
    // The first visible point whose 6 by 6 pixel box holds the mouse wins. With x at 100, mouse
    // positions 97 to 102 hit. A miss on all points gives the blank line, and no visible points
    // gives an empty string.
    for (const tagPointRadarItemData& item : m_visible) {
        const int x = ScreenX(item.x), y = ScreenY(item.y);
        if (point.x >= x - 3 && point.x < x + 3 && point.y >= y - 3 && point.y < y + 3) {
            const tagmyStarData& star = m_stars[item.blockId];
            char funds[64];
            // Only funds above 10000 go to the big number formatter; if it fails, or for smaller
            // and negative funds, two decimals are printed, so -25000 reads "-25000.00".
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

LRESULT CPointStartCtrl::OnKindMessage(WPARAM wParam, LPARAM) {
    if (wParam == 12 || wParam == 14) m_axisTitle = "强庄能量";
    Invalidate_();
    return 0;
}

const platform::ui::MessageTable* CPointStartCtrl::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CPointStartCtrl>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CPointStartCtrl::OnKindMessage>(kKindMessage),
    };
    static const platform::ui::MessageTable kTable(kEntries, CFittedScatterCtrl::GetMessageTable());
    return &kTable;
}
