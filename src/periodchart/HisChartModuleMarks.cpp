// The main pane's marks: ex-rights icons along the bottom edge, the labelled highest and lowest
// prices of the shown bars, and the information-mine asterisks and diary icons.
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "platform/core/Time.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <ctime>

namespace {

// Places the main pane's marks on the bars now shown. Ex-rights records are walked from newest to
// oldest, turned into the key format of the current bars, mapped to columns and merged where their
// icons would overlap. Drawing and hit testing both go through that same merge, so a click finds
// the icon that was painted. The extreme prices come from a scan of the shown bars, while mine and
// diary dates come from a source that must be holding the chart's own stock.
COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

constexpr int kMineHistory = 0;
constexpr int kMineDiary = 1;
constexpr int kDiaryIcon = 6;
constexpr int kMetalsMarketA = 3;
constexpr int kMetalsMarketB = 4;

int CurrentYear() {
    return platform::ExchangeTm(std::time(nullptr)).tm_year + 1900;
}

}  // namespace

// Turns a calendar date into a number that can be compared with the bar keys of the current
// period. Outside the minute periods the date passes through unchanged. For minute bars 20240315
// becomes 2403150930 when keys carry the year and 3150930 when they do not. False means the event
// cannot be expressed in those keys.
bool CHisChartModule::CQEventDate(LONG yyyymmdd, int64_t& date) const {
    const CHisQuotes& q = *m_pHisQuotes;
    if (q.m_nPeriod < periodchart::kPeriod1Min || q.m_nPeriod > periodchart::kPeriod60Min) {
        date = yyyymmdd;
        return true;
    }
    // Minute bars are yymmddhhmm (unsigned, compared in 64 bits) or, without the year, mmddhhmm.
    const bool withYear =
        ValidBar(q.m_nDrawFirst) && periodchart::KeyOf(Bars()[q.m_nDrawFirst]) / 100000000 > 0;
    // The first shown bar settles the format: 2403150930 / 100000000 is 24, while the yearless
    // 12311500 gives 0. Without a valid first bar the yearless form is assumed.
    if (withYear) {
        date = static_cast<int64_t>(yyyymmdd % 1000000) * 10000 + 930;
        return true;
    }
    // With no year in the key, an event of an earlier year would land on the same month and day of
    // this one, so it is refused.
    if (yyyymmdd / 10000 < CurrentYear()) return false;
    date = static_cast<int64_t>(yyyymmdd % 10000) * 10000 + 930;
    return true;
}

// Depends on m_Power being sorted newest first. The visitor gets the record's index and its
// column, and ends the walk by returning false.
void CHisChartModule::ForEachShownCQ(const std::function<bool(int record, int x)>& visit) {
    if (!m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    for (INT_PTR k = 0; k < q.m_Power.GetSize(); ++k) {
        int64_t date = 0;
        // A refused date belongs to a past year and the records after it are older still, so the
        // whole walk ends here.
        if (!CQEventDate(q.m_Power[k].m_lDate, date)) return;
        if (q.m_nCount <= 0 || !ValidBar(q.m_nDrawFirst) || !ValidBar(q.m_nDrawEnd - 1)) return;
        if (date < periodchart::KeyOf(Bars()[q.m_nDrawFirst])) return;  // all further records are older
        // Newer than the last shown bar; older records may still fall inside the range, so only
        // this one is skipped.
        if (date > periodchart::KeyOf(Bars()[q.m_nDrawEnd - 1])) continue;
        const int x = q.Time2X(static_cast<LONG>(date));
        if (x > m_rect.left && x < m_rect.right && !visit(static_cast<int>(k), x)) return;
    }
}

// Merges neighbouring records into one mark, described by its newest record, the number of records
// and the newest one's column. The gap is measured from that column, not from the last record
// merged: with a mark size of 16, columns 200 and 190 share a mark, and 180 opens the next because
// it is 20 away from 200.
void CHisChartModule::ForEachCQMark(const std::function<bool(int first, int count, int x)>& visit) {
    int first = -1;
    int count = 0;
    int markX = 0;
    bool stopped = false;
    ForEachShownCQ([&](int record, int x) {
        // Newest first, so the columns only move left.
        if (first >= 0 && markX - x < kCQMarkSize) {
            ++count;
            return true;
        }
        // A group is complete only when a record too far left turns up, so it is reported at that
        // moment, before the new group replaces it.
        if (first >= 0 && !visit(first, count, markX)) {
            stopped = true;
            return false;
        }
        first = record;
        count = 1;
        markX = x;
        return true;
    });
    // The last group has no successor to trigger its report. It is skipped when the visitor has
    // already asked to stop.
    if (!stopped && first >= 0) visit(first, count, markX);
}

// Sets first and count only on a hit; otherwise the caller's values stay as they were.
bool CHisChartModule::CQMarkAt(CPoint pt, int& first, int& count) {
    if (pt.y < m_rect.bottom - kCQMarkSize) return false;
    bool found = false;
    ForEachCQMark([&](int record, int records, int x) {
        // Returning true moves on to the next mark, and false ends the search at the first one
        // hit.
        if (!CQMarkRect(x).PtInRect(pt)) return true;
        first = record;
        count = records;
        found = true;
        return false;
    });
    return found;
}

CRect CHisChartModule::CQMarkRect(int x) const {
    return CRect(x - kCQMarkSize / 2, m_rect.bottom - kCQMarkSize, x + kCQMarkSize / 2, m_rect.bottom);
}

void CHisChartModule::DrawCQ(CDC* pDC) {
    if (!m_pHisQuotes) return;
    const BYTE image = m_pHisQuotes->m_cPowerType;
    ForEachCQMark([&](int, int, int x) {
        m_ImageList.Draw(pDC, image, CQMarkRect(x).TopLeft(), ILD_TRANSPARENT);
        return true;
    });
}

void CHisChartModule::DrawMinMax(CDC* pDC) {
    if (!m_pHisQuotes || !Bars()) return;
    CHisQuotes& q = *m_pHisQuotes;
    // Zero doubles as "nothing found yet", so a zero price is replaced by the next valid bar. The
    // strict comparisons below keep the earliest bar when several share the same extreme.
    float high = 0;
    float low = 0;
    int highBar = -1;
    int lowBar = -1;
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i)) continue;
        const CHisDay& b = Bars()[i];
        if (high == 0 || b.m_fHigh > high) {
            high = b.m_fHigh;
            highBar = i;
        }
        if (low == 0 || b.m_fLow < low) {
            low = b.m_fLow;
            lowBar = i;
        }
    }
    CPen pen(PS_SOLID, 1, Palette(10));
    CPen* oldPen = pDC->SelectObject(&pen);
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSys1) : nullptr;
    pDC->SetTextColor(Palette(10));
    pDC->SetBkMode(TRANSPARENT);
    const UINT oldAlign = pDC->GetTextAlign();
    const int half = TitleHeight() / 2;
    auto mark = [&](float value, int bar, bool highest) {
        if (value == 0 || bar < 0) return;
        CString text;
        text.Format(q.m_bPrice3Decimal ? "%.3f" : "%.2f", value);
        const int w = pDC->GetTextExtent(text).cx;
        const int x = q.Pos2X(static_cast<short>(bar));
        const int y = Value2Y(value, 1);
        // With the pane's right edge at 800, a bar at 760 and a text 45 wide, 815 passes the edge
        // and the label flips to the left.
        const int side = m_rect.right < x + w + 10 ? -1 : 1;  // -1: the label sits left of the bar
        pDC->MoveTo(x, y);
        // The leader starts at the exact price point. For the high it slopes down by half a title
        // height, for the low it stays level, and the two short strokes after it form the arrow
        // head.
        pDC->LineTo(x + side * 10, highest ? y + half : y);
        pDC->MoveTo(x, y);
        pDC->LineTo(x + side * 4, y - 3);
        pDC->MoveTo(x, y);
        pDC->LineTo(x + side * 4, y + 3);
        pDC->SetTextAlign(side < 0 ? TA_RIGHT : TA_LEFT);
        pDC->TextOut(x + side * 10, highest ? y + 1 : y - half + 1, text);
    };
    mark(high, highBar, true);
    mark(low, lowBar, false);
    pDC->SetTextAlign(oldAlign);
    // The local pen must leave the device context before it is destroyed at the end of this
    // method.
    pDC->SelectObject(oldPen);
    if (oldFont) pDC->SelectObject(oldFont);
}

// Gives the top left corner for the asterisk, just under the title row. On false, pt is not
// written, so callers must test the result before using it.
bool CHisChartModule::get_mine_point_by_date(LONG date, POINT& pt) {
    if (!m_pHisQuotes) return false;
    const int x = m_pHisQuotes->Time2X(date);
    if (x <= m_rect.left || x >= m_rect.right) return false;
    pt = POINT{x - 8, m_rect.top + TitleHeight() + 1};
    return true;
}

bool CHisChartModule::get_MineDiraryRecord_point_by_date(LONG date, POINT& pt) {
    if (!m_pHisQuotes) return false;
    const int x = m_pHisQuotes->Time2X(date);
    if (x <= m_rect.left || x >= m_rect.right) return false;
    pt = POINT{x - 8, m_rect.bottom - 17};
    return true;
}

// ---- information mine ---------------------------------------------------------------------------

void CHisChartModule::DrawMineHisRecord(CDC* pDC) {
    if (!m_pHisQuotes || !s_fnMineData) return;
    const int market = m_pHisQuotes->m_lStockID / 1000000;
    if (market == kMetalsMarketA || market == kMetalsMarketB) return;
    IHisMineData* mine = s_fnMineData(m_pHisQuotes->m_pView);
    // The source may be holding another stock, whose dates would otherwise be marked on this
    // chart.
    if (!mine || mine->GetStockID() != m_pHisQuotes->m_lStockID) return;
    pDC->SetTextColor(Palette(25));
    const int n = mine->GetCount(kMineHistory);
    for (int k = 0; k < n; ++k) {
        POINT pt;
        if (get_mine_point_by_date(mine->GetDate(kMineHistory, k), pt)) pDC->TextOut(pt.x, pt.y, "*");
    }
}

void CHisChartModule::DrawMineDiraryRecord(CDC* pDC) {
    if (!m_pHisQuotes || !s_fnMineData) return;
    CPanelView* host = m_pHisQuotes->m_pView;
    IHisMineData* mine = s_fnMineData(host);
    if (!mine || !host || !host->GetSafeHwnd() || !host->IsWindowVisible()) return;
    if (mine->GetStockID() != m_pHisQuotes->m_lStockID) return;
    const int n = mine->GetCount(kMineDiary);
    for (int k = 0; k < n; ++k) {
        POINT pt;
        if (get_MineDiraryRecord_point_by_date(mine->GetDate(kMineDiary, k), pt))
            m_ImageList.Draw(pDC, kDiaryIcon, CPoint(pt), ILD_TRANSPARENT);
    }
}
