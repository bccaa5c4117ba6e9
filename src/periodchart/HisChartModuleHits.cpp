// The pane's answers to the pointer: which area of the pane a point is in, which candle, line,
// mark or drawn tip lies under it, the tip lines of the module framework and the value text of
// the axis tip. Rectangles exclude their right and bottom edges.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PaneScale.h"

#include "src/formulakit/Indicator.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "platform/core/Object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// List numbers handed to the mine data: one for the history marks, one for the diary marks.
constexpr int kMineHistory = 0;
constexpr int kMineDiary = 1;
constexpr int kMineSquare = 14;
// Compared with the stock ID divided by 1000000; PtInInfoMine gives no hit for these two.
constexpr int kMetalsMarketA = 3;
constexpr int kMetalsMarketB = 4;
constexpr int kLineReach = 5;  // pixels either side of a column that still hit a line

// The output's hit positions exist: the drawing writes one record per bar.
bool HasHits(const CExpression* e) {
    return e && e->m_bHitTest && e->m_pHitRec;
}

// The first record of a mine list whose 14-pixel square (placed by where) holds pt; -1 none.
template <typename Where>
int MineSquareAt(IHisMineData& mine, int list, CPoint pt, Where where) {
    // Where squares overlap, the lowest index wins. A date for which where returns false has no
    // place on the pane and is passed over.
    const int n = mine.GetCount(list);
    for (int k = 0; k < n; ++k) {
        POINT p;
        if (where(mine.GetDate(list, k), p) &&
            CRect(p.x, p.y, p.x + kMineSquare, p.y + kMineSquare).PtInRect(pt))
            return k;
    }
    return -1;
}

}  // namespace

// An installed s_fnIsChartView decides alone; otherwise the view's runtime class is looked up by
// name, and an unregistered name gives false. A true result also implies that m_pHisQuotes is not
// null, which several callers rely on.
bool CHisChartModule::HostIsChartView() const {
    CPanelView* host = m_pHisQuotes ? m_pHisQuotes->m_pView : nullptr;
    if (!host) return false;
    if (s_fnIsChartView) return s_fnIsChartView(host);
    const CRuntimeClass* chartView = CRuntimeClass::FromName("CHisQuotesView");
    return chartView && host->IsKindOf(chartView);
}

int CHisChartModule::PtInChart(CPoint pt) {
    const int title = TitleHeight();
    const int top = m_rect.top;
    if (CRect(m_rect.left, top + title, m_rect.right, m_rect.bottom).PtInRect(pt)) return 1;
    if (CRect(m_rect.right - 16, top, m_rect.right, top + title).PtInRect(pt)) return 4;
    // Must be tested before area 2, whose rectangle contains this strip.
    if (CRect(m_rect.right - 40, top, m_rect.right - 20, top + title).PtInRect(pt)) return 7;
    if (!m_pHisQuotes) return 0;
    const CRect& chart = m_pHisQuotes->m_rect;
    if (CRect(chart.left, top, m_rect.right - 20, top + title).PtInRect(pt)) return 2;
    if (CRect(m_rect.right, top, chart.right, top + title + 4).PtInRect(pt)) return 3;
    return 0;
}

int CHisChartModule::PtInCloseBtn(CPoint pt) {
    return m_rect.PtInRect(pt) && m_rcClose.PtInRect(pt) ? 1 : 0;
}

int CHisChartModule::PtInTipsBtn(CPoint pt) {
    return m_rect.PtInRect(pt) && m_rcTips.PtInRect(pt) ? 1 : 0;
}

// The strip tested lies to the right of the pane and is seven characters wide. Without a child
// view its width is 0 and nothing hits.
int CHisChartModule::PtInLeftAxe(CPoint pt) {
    const int c = m_pChildView ? m_pChildView->m_nCharWidth : 0;
    return CRect(m_rect.right, m_rect.top, m_rect.right + 7 * c, m_rect.bottom).PtInRect(pt) ? 1 : 0;
}

// Finds the first shown candle whose recorded box holds pt. index is -1 on a miss, so an old value
// does not survive.
int CHisChartModule::PtIsInKLine(CPoint pt, short& index) {
    index = -1;
    if (!HostIsChartView() || !Bars() || m_pHisQuotes->m_nCount <= 0) return 0;
    const CHisQuotes& q = *m_pHisQuotes;
    // The half width follows the zoom: 11 pixels per bar give 4, so the candle is hit from x - 4
    // to x + 4. Even at 0 the column x itself still hits.
    const int w = static_cast<int>(q.WidthPerPos() / 2.75f);
    // The hit records may be fewer than the shown bars, so the loop stops at whichever ends first.
    const int end = std::min<int>(q.m_nDrawEnd, static_cast<int>(q.m_KHit.size()));
    for (int i = std::max<int>(q.m_nDrawFirst, 0); i < end; ++i) {
        const periodchart::CandleHit& h = q.m_KHit[static_cast<size_t>(i)];
        if (CRect(h.x - w, h.top, h.x + w + 1, h.bottom).PtInRect(pt)) {
            index = static_cast<short>(i);
            return 1;
        }
    }
    return 0;
}

// Tries the price series first, then the indicator's outputs in order, and marks the first one hit
// as selected. It only sets flags; an earlier selection stays until ClearSelLineFlag removes it.
int CHisChartModule::PtInTechSelLine(CPoint pt) {
    if (!HostIsChartView() || !Bars() || m_pHisQuotes->m_nCount <= 0) return 0;
    CHisQuotes& q = *m_pHisQuotes;
    const int first = std::max<int>(q.m_nDrawFirst, 0);
    const int end = std::min<int>(q.m_nDrawEnd, static_cast<int>(q.m_KHit.size()));
    for (int i = first; i < end; ++i) {
        const periodchart::CandleHit& h = q.m_KHit[static_cast<size_t>(i)];
        if (CRect(h.x - kLineReach, h.top, h.x + kLineReach, h.bottom).PtInRect(pt)) {
            q.m_bKLineSel = 1;
            return 1;
        }
    }
    if (!m_pInd) return 0;
    for (INT_PTR k = 0; k < m_pInd->m_arExp.GetSize(); ++k) {
        CExpression* e = m_pInd->m_arExp[k];
        if (!HasHits(e)) continue;
        // A hit on the output's title selects it just as its line does, and the loop over the bars
        // is then skipped.
        bool hit = CRect(e->m_rcTitle).PtInRect(pt) != FALSE;
        const int lineEnd = std::min<int>(q.m_nDrawEnd, e->HitLen());
        for (int i = first; i < lineEnd && !hit; ++i) {
            const HitRecord& r = e->m_pHitRec[i];
            hit = CRect(r.x - kLineReach, r.top, r.x + kLineReach, r.bottom).PtInRect(pt) != FALSE;
        }
        if (hit) {
            e->m_bSelected = 1;
            return 1;
        }
    }
    return 0;
}

void CHisChartModule::ClearSelLineFlag() {
    if (!HostIsChartView() || !m_pInd) return;
    for (INT_PTR k = 0; k < m_pInd->m_arExp.GetSize(); ++k)
        if (HasHits(m_pInd->m_arExp[k])) m_pInd->m_arExp[k]->m_bSelected = 0;
    // Needs no null check, as HostIsChartView has already returned false for a missing controller.
    m_pHisQuotes->m_bKLineSel = 0;
}

// A mark may stand for several records; index receives the first of them and is left unchanged on
// a miss. GetTip lists them all.
int CHisChartModule::PtInCQ(CPoint pt, int& index) {
    if (!m_pHisQuotes || m_pHisQuotes->m_nDrawEnd <= 0) return 0;
    int first = -1;
    int count = 0;
    if (!CQMarkAt(pt, first, count)) return 0;
    index = first;
    return 1;
}

int CHisChartModule::PtInJYXT(CPoint pt, int& code, CString& text) {
    if (!m_pIndJyxt) return 0;
    static const char* const kFormats[4] = {"%s多头买入", "%s多头卖出", "%s空头买入", "%s空头卖出"};
    for (int kind = 0; kind < 4; ++kind) {
        for (INT_PTR i = 0; i < m_arSignRect[kind].GetSize(); ++i) {
            if (!m_arSignRect[kind][i].PtInRect(pt)) continue;
            // Packs the kind and the rectangle's position into one number: kind 2 with position 5
            // gives 3005. The kind can be read back as long as a list holds no more than 1000
            // rectangles.
            code = (kind + 1) * 1000 + static_cast<int>(i);
            text.Format(kFormats[kind], m_pIndJyxt->m_strName.GetString());
            return 1;
        }
    }
    return 0;
}

// On a miss index keeps its old value, unlike in PtInMineDiraryRecord, which sets it to -1.
bool CHisChartModule::PtInInfoMine(CPoint pt, int& index) {
    if (!m_pHisQuotes || !s_fnMineData) return false;
    const int market = m_pHisQuotes->m_lStockID / 1000000;
    if (market == kMetalsMarketA || market == kMetalsMarketB || !HostIsChartView()) return false;
    IHisMineData* mine = s_fnMineData(m_pHisQuotes->m_pView);
    // The view's mine data may belong to another stock than the one charted, and its dates would
    // then match the wrong bars.
    if (!mine || mine->GetStockID() != m_pHisQuotes->m_lStockID) return false;
    const int k = MineSquareAt(*mine, kMineHistory, pt,
                               [this](LONG date, POINT& p) { return get_mine_point_by_date(date, p); });
    if (k < 0) return false;
    index = k;
    return true;
}

int CHisChartModule::PtInMineDiraryRecord(CPoint pt, int& index) {
    index = -1;
    if (!m_pHisQuotes || !s_fnMineData || !HostIsChartView()) return 0;
    IHisMineData* mine = s_fnMineData(m_pHisQuotes->m_pView);
    if (!mine || mine->GetStockID() != m_pHisQuotes->m_lStockID) return 0;
    index = MineSquareAt(*mine, kMineDiary, pt,
                         [this](LONG date, POINT& p) { return get_MineDiraryRecord_point_by_date(date, p); });
    return index >= 0 ? 1 : 0;
}

int CHisChartModule::PtInTechTipInfo(CPoint pt, tagHisTechInfoFile& record) {
    if (!HostIsChartView() || !m_pInd) return 0;
    for (INT_PTR k = 0; k < m_pInd->m_arTechInfo.GetSize(); ++k) {
        const tagHisTechInfoFile& info = m_pInd->m_arTechInfo[k];
        if (!CRect(info.rect).PtInRect(pt)) continue;
        // A bytewise copy, so the record type must stay plain data. The caller's record is
        // untouched when no tip is hit.
        std::memcpy(&record, &info, sizeof record);
        return 1;
    }
    return 0;
}

// The first match wins: the candle under the pointer, then, on the main chart only, the two title
// strips and the marks, and finally the base class. A result of 1 means lines were added here.
int CHisChartModule::GetTip(CPoint pt, CStringArray& lines) {
    if (!m_pHisQuotes) return CModule::GetTip(pt, lines);
    CHisQuotes& q = *m_pHisQuotes;
    const int i = q.X2Pos(pt.x);
    if (!q.m_bCursor && i >= q.m_nDrawFirst && i < q.m_nDrawEnd && ValidBar(i)) {
        const CHisDay& b = Bars()[i];
        // Rows grow downwards, so the high has the smaller row. Both ends count, which lets a
        // candle with equal high and low still be hit on its one row.
        if (Value2Y(b.m_fHigh, 1) <= pt.y && pt.y <= Value2Y(b.m_fLow, 1)) {
            const long date = static_cast<long>(periodchart::KeyOf(b));
            // A key of 20240615 splits into 2024, 06 and 15. Outside day-based periods the last
            // two pairs of digits are printed with a colon between them.
            CString line;
            line.Format(q.IsDayBased() ? "%04ld/%02ld/%02ld" : "%04ld/%02ld:%02ld", date / 10000,
                        date % 10000 / 100, date % 100);
            lines.Add(line);
            const bool three = q.m_bPrice3Decimal != 0;
            const char* const formats[4] = {three ? "开:%.03f" : "开:%.02f", three ? "高:%.03f" : "高:%.02f",
                                            three ? "低:%.03f" : "低:%.02f", three ? "收:%.03f" : "收:%.02f"};
            const float prices[4] = {b.m_fOpen, b.m_fHigh, b.m_fLow, b.m_fClose};
            for (int k = 0; k < 4; ++k) {
                line.Format(formats[k], prices[k]);
                lines.Add(line);
            }
            // The same volume of 12345 shows as 12345, as 1234.5 or as 123.45, depending on the
            // two flags; m_bHandUnit is tested first.
            if (q.m_bHandUnit)
                line.Format("量:%.0f", b.m_fVolume);
            else if (q.m_bZQ)
                line.Format("量:%.01f", b.m_fVolume / 10);
            else
                line.Format("量:%.02f", b.m_fVolume / 100);
            lines.Add(line);
            line.Format("额:%.1f", b.m_fAmount / 10000);
            lines.Add(line);
            return 1;
        }
    }
    if (!m_bMainChart) return CModule::GetTip(pt, lines);
    // One enlarged mode is enough to turn both texts from hiding to showing.
    const bool enlarged = q.m_bBigChart || q.m_bBigChart2 || q.m_bBigChart3;
    const int area = PtInChart(pt);
    if (area == 4) {
        lines.Add(enlarged ? "显示行情信息" : "隐藏行情信息");
        return 1;
    }
    if (area == 7) {
        lines.Add(enlarged ? "显示买卖行情" : "隐藏买卖信息");
        return 1;
    }
    // A line for every record the mark under the point stands for.
    int first = -1;
    int count = 0;
    if (CQMarkAt(pt, first, count)) {
        const char* kind = q.m_cPowerType == 1 ? "上除权" : q.m_cPowerType == 2 ? "下除权" : "不除权";
        for (int k = first; k < first + count; ++k) lines.Add(CString(kind) + q.m_Power[k].FormatText());
        return 1;
    }
    return CModule::GetTip(pt, lines);
}

// Reads the value at the row and divides it by m_nAxeMul, the divisor DrawFrame stored for the
// zero grid; 0 counts as 1. With a divisor of 10000, a row worth 2500000 reads 250.
CString CHisChartModule::GetYAxeTip(int y) {
    const float v = Y2Value(y) / static_cast<float>(m_nAxeMul != 0 ? m_nAxeMul : 1);
    auto byMagnitude = [](float magnitude) {
        return magnitude >= 1000 ? "%.0f" : magnitude >= 100 ? "%.1f" : "%.2f";
    };
    CString text;
    if (m_bMainChart) {
        text = periodchart::PriceLabel(v, LabelDecimals(), "");
    } else {
        // Decimals appear only if the indicator asks for them: 12.34567 shows as 12.35 with
        // m_bDecimal and as 12 without.
        text.Format(m_pInd && m_pInd->m_bDecimal ? byMagnitude(std::fabs(v)) : "%.0f",
                    static_cast<double>(v));
    }
    // Comes after formatting because it is rounding that produces the sign: -0.3 printed without
    // decimals is "-0".
    periodchart::DropNegativeZero(text);
    return text;
}
