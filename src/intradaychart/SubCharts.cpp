// The five fund-flow sub-charts under the volume pane: their series, scales, rows and labels,
// drawing and read-out lines.
#include "src/intradaychart/ChartText.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesPanes.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/formuladraw/FormulaDraw.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/PenScope.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>

using intraday::Colour;

namespace {

constexpr size_t kSeriesEntries = 1396;  // room before the first reset: a metals day + 1

// Holds a row strictly inside the plot, from top2 + 1 to bottom - 1, so curves do not run over the
// frame lines. With top2 = 100 and bottom = 201, row 100 becomes 101 and row 230 becomes 200.
int Clamp(int y, int top2, int bottom) {
    if (y <= top2) return top2 + 1;
    if (y > bottom - 1) return bottom - 1;
    return y;
}

// The format must take exactly two strings, the name first and the value second. GetString passes
// a plain character pointer, which is what %s needs in a variable argument list.
CString Format1(const char* format, const char* name, const CString& value) {
    CString text;
    text.Format(format, name, value.GetString());
    return text;
}

}  // namespace

// ---- common frame --------------------------------------------------------------------------------

COLQuotesSubChart::COLQuotesSubChart(COLQuotes* chart, int series)
    : COLQuotesPane(chart), m_Series(static_cast<size_t>(series), std::vector<float>(kSeriesEntries, 0.0f)) {}

// Sizes every series to the day's minutes plus one and zeroes it, which also discards all computed
// values. The series keep equal lengths, and Computable and the drawing loops depend on that when
// they check only series 0.
void COLQuotesSubChart::reset() {
    const size_t n = m_pChart ? static_cast<size_t>(m_pChart->m_nMinutes) + 1 : kSeriesEntries;
    for (auto& s : m_Series) s.assign(n, 0.0f);
}

// The plot starts one row below the text line that holds the title and read-out. With m_rect.top =
// 83 and a line height of 16 this is 100; the examples below use that value with m_rect.bottom =
// 201.
int COLQuotesSubChart::Top2() const {
    return m_rect.top + intraday::Metrics().lineHeight + 1;
}

// The pixel distance from Top2 to the last row above the bottom edge, so Top2 + H2 is bottom - 1.
// In the example it is 201 - 100 - 1 = 100.
int COLQuotesSubChart::H2() const {
    return m_rect.bottom - Top2() - 1;
}

// Maps max to Top2 and min to bottom - 1, with larger values higher up. For max 500, min 0 and
// value 125 the row is 100 + 375 / 500 * 100 = 175. Without clamp, a value outside the scale gives
// a row outside the plot.
int COLQuotesSubChart::LinearRow(float max, float min, float value, int clamp) const {
    const float d = max - min;
    const int top2 = Top2();
    // A range this close to zero would blow up the division below, so a flat scale puts every
    // value on the middle row.
    if (d >= -0.01f && d <= 0.01f) return (top2 + m_rect.bottom) / 2;
    const int y = top2 + platform::PixelOf((max - value) / d * H2());
    return clamp ? Clamp(y, top2, m_rect.bottom) : y;
}

// The inverse of LinearRow, used to label grid rows: with the same scale, row 175 gives 500 + 500
// * (100 - 175) / 100 = 125.
float COLQuotesSubChart::LinearValue(float max, float min, int y) const {
    const int h2 = H2();
    // A pane with no plot height has no row to convert, so the middle of the scale is returned
    // instead of dividing by zero.
    if (h2 == 0) return (max + min) / 2;
    return max + (max - min) * static_cast<float>(Top2() - y) / static_cast<float>(h2);
}

// Guards the code that indexes minutes or series. Testing series 0 is enough because the
// constructor and reset give all series the same length.
bool COLQuotesSubChart::Computable() const {
    return !m_pChart->m_Minutes.empty() && !m_Series.empty() && !m_Series[0].empty();
}

// An index i outside the series reads as 0, but k is not checked and must be a valid series
// number.
float COLQuotesSubChart::SeriesAt(int k, int i) const {
    const std::vector<float>& s = m_Series[static_cast<size_t>(k)];
    return (i >= 0 && i < static_cast<int>(s.size())) ? s[static_cast<size_t>(i)] : 0.0f;
}

// The trailing spaces separate the title from the first read-out value, because DrawCheck places
// each text directly after the previous one. Several data types share a title, such as 5 and 66.
CString COLQuotesSubChart::Title() const {
    switch (m_pChart->GetDataType()) {
        case 1:
            return "买卖力道  ";
        case 3:
            return "委托变化  ";
        case 2:
            return "量比指标  ";
        case 5:
        case 66:
            return "盘面资金  ";
        case 6:
        case 67:
            return "多空博弈  ";
        case 16:
            return "统计图1  ";
        case 4:
        case 65:
            return "资金流向  ";
        default:
            return "";
    }
}

// Layers are painted from back to front: the frame and grid rows, then the plot, then the title
// line with its values, and last the cursor lines. A later step would be covered if it moved ahead
// of an earlier one.
void COLQuotesSubChart::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    DrawFrame(pDC, 1, erase);
    // In review mode the pane stops at its frame and rows, without plot, title or cursor.
    if (m_pChart->m_bReview) return;
    DrawAll(pDC);
    DrawCheck(pDC, static_cast<short>(m_pChart->m_CheckPos), erase);
    DrawCheckLine(pDC, static_cast<short>(m_pChart->m_CheckPos), m_pChart->m_nCursorY);
}

void COLQuotesSubChart::DrawFrame(CDC* pDC, int grid, int erase) {
    // This pen stays in scope until the function ends, so the grid lines that DrawRows asks for
    // come after it is set up.
    platform::PenScope pen(pDC, PS_SOLID, 1, Colour(6));
    EraseAndFrame(pDC, grid, erase);
    if (grid) {
        const int x = m_pChart->Pos2X(-1);
        intraday::Line(pDC, x, m_rect.top, x, m_rect.bottom);
    }
    // The chart font has to be selected before DrawRows writes its labels, and the previous font
    // is put back afterwards.
    CFont* old = pDC->SelectObject(intraday::Metrics().chart);
    DrawRows(pDC, grid);
    pDC->SelectObject(old);
}

// Draws one grid line with its axis labels in the margins beside the pane, inside the chart's own
// rectangle. Labels are centred on y: with h = 16 and y = 100 the text box runs from 92 to 108. An
// empty string leaves its side blank, and its colour is then unused.
void COLQuotesSubChart::DrawRow(CDC* pDC, int grid, int y, const CString& left, COLORREF leftColour,
                                const CString& right, COLORREF rightColour) {
    COLQuotes& c = *m_pChart;
    const int h = intraday::Metrics().lineHeight;
    if (grid) intraday::Line(pDC, m_rect.left + 1, y, m_rect.right - 1, y);
    if (!left.IsEmpty())
        intraday::Text(pDC, left,
                       CRect(c.m_rect.left + (c.m_bBorder ? 1 : 0), y - h / 2, m_rect.left, y - h / 2 + h),
                       leftColour, DT_RIGHT);
    if (!right.IsEmpty())
        intraday::Text(pDC, right, CRect(m_rect.right, y - h / 2, c.m_rect.right, y - h / 2 + h), rightColour,
                       DT_LEFT);
}

// Repaints the title line and the values for one position on the time axis. A negative pos means
// no cursor, and the minute is then the last one received.
void COLQuotesSubChart::DrawCheck(CDC* pDC, short pos, int erase) {
    if (!pDC) return;
    COLQuotes& c = *m_pChart;
    const int h = intraday::Metrics().lineHeight;
    CRect box(m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.top + 1 + h);
    if (erase) pDC->FillSolidRect(&box, Colour(0));
    CFont* old = pDC->SelectObject(intraday::Metrics().chart);
    auto put = [&](const CString& text, COLORREF colour) {
        // Each text moves the left edge on by the width it took, so items line up without fixed
        // columns. Once the box is used up, further items are dropped.
        if (box.left < box.right) box.left += intraday::Text(pDC, text, box, colour, DT_LEFT | DT_NOPREFIX);
    };
    put(Title(), Colour(10));
    const int per = c.m_nDayPos;
    int slot = 0;
    int minute = c.m_nReceived - 1;
    bool values = per > 0;
    if (pos >= 0 && per > 0) {
        // The position counts minutes across all shown days. With 240 minutes a day, position 250
        // is slot 1, minute 10.
        slot = pos / per;
        minute = pos % per;
    } else if (c.m_nReceived <= 0 || c.m_nReceived > per) {
        // Without a cursor the received count must lie within 1 to per, otherwise there is no
        // valid last minute to show.
        values = false;
    }
    if (values && !c.m_bReview && minute >= 0)
        for (const Item& item : ReadoutItems(slot, minute)) put(item.text, item.colour);
    pDC->SelectObject(old);
}

void COLQuotesSubChart::DrawCheckLine(CDC* pDC, short pos, int row) {
    InvertCross(pDC, pos, Top2(), row);
}

namespace {

// Whether the read-out shows today's minute: the slot is today's and the minute was received.
bool TodayMinute(const COLQuotes& c, int slot, int minute) {
    // Today takes the last slot, m_nDays - 1. The size check is needed besides the received count
    // because callers index m_Minutes with this minute.
    return c.m_nDays == slot + 1 && minute < c.m_nReceived && !c.m_Minutes.empty() &&
           minute < static_cast<int>(c.m_Minutes.size());
}

// A line through the points of a series: segments from minute i - 1 to i, a single pixel for
// minute 0.
template <typename Row>
void SeriesLine(CDC* pDC, COLQuotes& c, int n, int slot, COLORREF colour, int width, Row row) {
    if (n <= 0) return;
    platform::PenScope pen(pDC, PS_SOLID, width, colour);
    const COLQuotes::Columns columns = c.ColumnsNow();
    formuladraw::LinePath line(width, static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Each slot is m_nDayPos positions wide, so minute i of slot 2 in a 240-minute day sits at
        // position 480 + i.
        const int x = columns.X(static_cast<short>(i + slot * c.m_nDayPos));
        const int y = row(i);
        if (i == 0) pDC->SetPixel(x, y, colour);
        line.To(pDC, x, y);
    }
    line.Finish(pDC);
}

// The number of today's minutes that can be drawn or scaled. Taking the smallest of the limits
// lets callers index both m_Minutes and the series without further checks; 120 received minutes in
// a 240-minute day with 241 series entries give 120.
int TodayCount(const COLQuotes& c, size_t room) {
    return std::min<int>(
        {c.m_nReceived, c.m_nDayPos, static_cast<int>(c.m_Minutes.size()), static_cast<int>(room)});
}

// The past days shown before today, oldest first: each(day, slot, first, end) with the slot the
// day takes on the time axis and its held minutes first..end-1.
template <typename Each>
void ShownPastDays(const COLQuotes& c, Each each) {
    // m_HisDays runs from the newest past day to the oldest, while slots run from left to right.
    // With m_nDays = 3, entry 1 goes to slot 0 and entry 0 to slot 1, which leaves slot 2 for
    // today. The start index is limited to the days held, and a null entry leaves its slot empty.
    for (int j = std::min(c.m_nDays - 2, static_cast<int>(c.m_HisDays.size()) - 1); j >= 0; --j) {
        const tagHISMINUTE* day = c.m_HisDays[static_cast<size_t>(j)].get();
        if (day)
            each(*day, c.m_nDays - j - 2, std::max<int>(day->nFirst, 0),
                 std::min<int>(day->nEnd, intraday::kDayMinutesMax));
    }
}

// Where a Calc of today's minutes up to end stops: the day's minutes, those held and the room
// of the series it fills.
int CalcStop(const COLQuotes& c, short end, size_t room) {
    // The end is exclusive. Unlike TodayCount this does not look at the received count, so the
    // caller's range decides how far the series is filled.
    return std::min<int>({end, c.m_nDayPos, static_cast<int>(c.m_Minutes.size()), static_cast<int>(room)});
}

// Sticks from row y0 at today's first n minutes, in the rise (colour 3) or fall (colour 4) pen:
// sticks(i, stick) calls stick(rise, y) for each stick of minute i.
template <typename Sticks>
void TodaySticks(CDC* pDC, COLQuotes& c, int n, int y0, Sticks sticks) {
    // Both pens live on the stack and the stick callback switches between them, so the old pen
    // must be selected again before they go out of scope.
    CPen up(PS_SOLID, 1, Colour(3));
    CPen down(PS_SOLID, 1, Colour(4));
    CPen* old = pDC->SelectObject(&up);
    for (int i = 0; i < n; ++i) {
        const int x = c.Pos2X(static_cast<short>(i + (c.m_nDays - 1) * c.m_nDayPos));
        sticks(i, [&](bool rise, int y) {
            pDC->SelectObject(rise ? &up : &down);
            intraday::Line(pDC, x, y0, x, y);
        });
    }
    pDC->SelectObject(old);
}

}  // namespace

// ---- bid and ask power ---------------------------------------------------------------------------

int C2Line_DiffBar_Chart::Calc(short first, short end) {
    COLQuotes& c = *m_pChart;
    const short type = c.GetDataType();
    // Review mode stops data type 1 only; type 3 goes on and updates its series and scale.
    if (type == 1 && c.m_bReview) return 0;
    if (!Computable()) return 0;
    if (type == 1 || type == 3) {
        // Recomputes only the given range, as fValueA minus fValueB for each minute. Other data
        // types skip this step and just refresh the scale.
        const int stop = CalcStop(c, end, m_Series[0].size());
        for (int i = std::max<int>(first, 0); i < stop; ++i)
            m_Series[0][static_cast<size_t>(i)] =
                c.m_Minutes[static_cast<size_t>(i)].fValueA - c.m_Minutes[static_cast<size_t>(i)].fValueB;
    }
    // The old scale is kept so that the result can tell whether it moved: 1 means rows computed
    // earlier no longer fit. m_fMin needs no comparison because MakeMaxMin always sets it to 0.
    const float max = m_fMax, dmax = m_fDiffMax, dmin = m_fDiffMin;
    MakeMaxMin();
    return (max != m_fMax || dmax != m_fDiffMax || dmin != m_fDiffMin) ? 1 : 0;
}

// Stores a past day's differences in the day itself, in fSeries1, where MakeMaxMin and DrawAll
// read them. The scale is rebuilt afterwards because it spans past days as well as today.
int C2Line_DiffBar_Chart::CalcHis(tagHISMINUTE* day) {
    const short type = m_pChart->GetDataType();
    if (!day || (type != 1 && type != 3)) return 0;
    const int stop = std::min<int>({day->nEnd, m_pChart->m_nDayPos, intraday::kDayMinutesMax});
    for (int i = std::max<int>(day->nFirst, 0); i < stop; ++i)
        day->fSeries1[i] = day->minutes[i].fValueA - day->minutes[i].fValueB;
    MakeMaxMin();
    return 1;
}

// Rebuilds two scales over today and the shown past days: one for the fValueA and fValueB lines,
// one for the difference sticks. All limits start at 0, so m_fDiffMax is at least 0 and m_fDiffMin
// at most 0, which keeps the zero row of the sticks within their band. The series must be filled
// before this runs.
int C2Line_DiffBar_Chart::MakeMaxMin() {
    COLQuotes& c = *m_pChart;
    float max = 0, dmax = 0, dmin = 0;
    auto take = [&](const Minute& m, float diff) {
        max = std::max({max, m.fValueA, m.fValueB});
        dmax = std::max(dmax, diff);
        dmin = std::min(dmin, diff);
    };
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    for (int i = 0; i < n; ++i)
        take(c.m_Minutes[static_cast<size_t>(i)], m_Series[0][static_cast<size_t>(i)]);
    // An m_nDays of 3 means today plus two past days, entries 0 and 1. Fewer may be held, hence
    // the second limit.
    for (int j = 0; j <= c.m_nDays - 2 && j < static_cast<int>(c.m_HisDays.size()); ++j) {
        const tagHISMINUTE* day = c.m_HisDays[static_cast<size_t>(j)].get();
        if (!day) continue;
        for (int i = std::max<int>(day->nFirst, 0); i < std::min<int>(day->nEnd, intraday::kDayMinutesMax);
             ++i)
            take(day->minutes[i], day->fSeries1[i]);
    }
    m_fMax = max;
    m_fMin = 0;
    m_fDiffMax = dmax;
    m_fDiffMin = dmin;
    return 1;
}

int C2Line_DiffBar_Chart::Value2Y(float value, int clamp) const {
    return LinearRow(m_fMax, m_fMin, value, clamp);
}

float C2Line_DiffBar_Chart::Y2Value(int y) {
    return LinearValue(m_fMax, m_fMin, y);
}

// Gives the difference sticks their own band, the middle half of the plot. With Top2 = 100 and
// bottom = 201 the band runs from 125 to 176; for limits 300 and -100 the zero row is 125 + 300 /
// 400 * 51, about row 163.
int C2Line_DiffBar_Chart::Diff2Y(float value) const {
    const int top2 = Top2();
    const int q = (m_rect.bottom - top2 - 1) / 4;
    const int a = top2 + q;
    const int b = m_rect.bottom - q;
    const float d = m_fDiffMax - m_fDiffMin;
    // A spread below 1 is treated as flat and everything goes to the middle of the band, which
    // also avoids dividing by zero.
    if (d < 1) return (a + b) / 2;
    return a + platform::PixelOf((m_fDiffMax - value) / d * (b - a));
}

void C2Line_DiffBar_Chart::Draw(CDC* pDC, int erase) {
    if (m_pChart->GetDataType() != 3) {
        COLQuotesSubChart::Draw(pDC, erase);
        return;
    }
    // The order-change chart has no plot of its own: frame, rows and its title.
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    DrawFrame(pDC, 1, erase);
    // Position -1 stands for no cursor, and ReadoutItems returns nothing for data type 3, so the
    // title appears alone.
    DrawCheck(pDC, -1, erase);
}

void C2Line_DiffBar_Chart::DrawRows(CDC* pDC, int grid) {
    const CStock* s = g_MyGetStock(m_pChart->m_lStockID);
    const int asIs = s && s->IsHandUnit();
    const int tenths = s && s->IsZQ();
    const int h = intraday::Metrics().lineHeight;
    const int h2 = H2();
    // Allows one row for every 1.25 line heights, so labels do not touch: a line height of 16 and
    // a plot of 100 pixels give 100 / 20 = 5 rows.
    int n = h2 / std::max(1, h * 5 / 4);
    // A small maximum lowers the row count to its whole part, so a peak of 3 gives 3 rows instead
    // of several labels that round to the same number. A pane too low for one row leaves n at 0,
    // and the loop with its division by n is skipped.
    const int m = platform::ClampedTruncate<int>(m_fMax);
    if (m > 0 && m < n) n = m;
    for (int i = 0; i < n; ++i) {
        const int y = Top2() + i * h2 / n;
        // With no data yet the labels are placeholders in hundreds; five rows read 500 down to
        // 100.
        const float v = (m_fMax == 0 && m_fMin == 0) ? static_cast<float>((n - i) * 100) : Y2Value(y);
        DrawRow(pDC, grid, y, FormatAxisVolume(asIs, tenths, v), Colour(8), "", 0);
    }
}

// Draws the difference sticks of past days and today first, then today's two lines over them. Past
// days get sticks only. Nothing is drawn while the value scale is empty.
void C2Line_DiffBar_Chart::DrawAll(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    if (m_fMax <= 0) return;
    const int y0 = Diff2Y(0);
    CPen up(PS_SOLID, 1, Colour(3));
    CPen down(PS_SOLID, 1, Colour(4));
    CPen* old = pDC->SelectObject(&up);
    auto stick = [&](int x, float diff) {
        // A zero difference has no stick, so a single pixel in colour 5 marks the minute on the
        // zero row.
        if (diff == 0) {
            pDC->SetPixel(x, y0, Colour(5));
            return;
        }
        pDC->SelectObject(diff > 0 ? &up : &down);
        intraday::Line(pDC, x, y0, x, Diff2Y(diff));
    };
    const int D = c.m_nDays;
    ShownPastDays(c, [&](const tagHISMINUTE& day, int slot, int first, int end) {
        for (int i = first; i < end; ++i)
            stick(c.Pos2X(static_cast<short>(i + slot * c.m_nDayPos)), day.fSeries1[i]);
    });
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    for (int i = 0; i < n; ++i)
        stick(c.Pos2X(static_cast<short>(i + (D - 1) * c.m_nDayPos)), m_Series[0][static_cast<size_t>(i)]);
    // The local pens must be out of the device context before they are destroyed, and SeriesLine
    // then sets up a pen of its own.
    pDC->SelectObject(old);
    SeriesLine(pDC, c, n, D - 1, Colour(23), 1,
               [&](int i) { return Value2Y(c.m_Minutes[static_cast<size_t>(i)].fValueA, 1); });
    SeriesLine(pDC, c, n, D - 1, Colour(24), 1,
               [&](int i) { return Value2Y(c.m_Minutes[static_cast<size_t>(i)].fValueB, 1); });
}

std::vector<COLQuotesSubChart::Item> C2Line_DiffBar_Chart::ReadoutItems(int slot, int minute) {
    COLQuotes& c = *m_pChart;
    // Values are given only for data type 1 and only for a received minute of today; a cursor on a
    // past day leaves just the title.
    if (c.GetDataType() != 1 || !TodayMinute(c, slot, minute) || !Computable()) return {};
    const CStock* s = g_MyGetStock(c.m_lStockID);
    const int asIs = s && s->IsHandUnit();
    const int tenths = s && s->IsZQ();
    const Minute& m = c.m_Minutes[static_cast<size_t>(minute)];
    const float diff = SeriesAt(0, minute);
    CString v;
    // The first two items use the colours of their lines, 23 and 24, and the difference uses the
    // colour of its stick, 4 when negative and 3 otherwise.
    v.Format("委差 = %s", FormatAxisVolume(asIs, tenths, diff).GetString());
    return {{Format1("%s = %s  ", "委买量", FormatAxisVolume(asIs, tenths, m.fValueA)), Colour(23)},
            {Format1("%s = %s  ", "委卖量", FormatAxisVolume(asIs, tenths, m.fValueB)), Colour(24)},
            {v, Colour(diff < 0 ? 4 : 3)}};
}

// ---- volume ratio --------------------------------------------------------------------------------

int C1Line_Chart::Calc(short first, short end) {
    COLQuotes& c = *m_pChart;
    if (c.m_bReview || !Computable()) return 0;
    std::vector<float>& ratio = m_Series[0];
    // V is the base that the day's volume is compared with; CalcHis takes the same figure for a
    // past day from fVolBase.
    const float V = c.m_fDay[4];
    const int P = c.m_nDayPos;
    const int stop = CalcStop(c, end, ratio.size());
    for (int i = std::max<int>(first, 0); i < stop; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Without a base there is nothing to divide by, so the previous minute's ratio is carried
        // on, or 0 at minute 0.
        if (V == 0)
            ratio[k] = i > 0 ? ratio[k - 1] : 0.0f;
        else
            ratio[k] = static_cast<float>(P * static_cast<double>(c.m_Minutes[k].fVolume) / (i + 1) / V);
    }
    const float max = m_fMax, min = m_fMin;
    MakeMaxMin();
    return (max != m_fMax || min != m_fMin) ? 1 : 0;
}

// Applies the formula of Calc to a past day and keeps the result in fSeries2, with the day's own
// base volume. The scale is rebuilt at once because past days share it with today.
int C1Line_Chart::CalcHis(tagHISMINUTE* day) {
    if (!day) return 0;
    const float V = day->fVolBase;
    const int P = m_pChart->m_nDayPos;
    const int stop = std::min<int>({day->nEnd, P, intraday::kDayMinutesMax});
    for (int i = std::max<int>(day->nFirst, 0); i < stop; ++i) {
        if (V == 0)
            day->fSeries2[i] = i > 0 ? day->fSeries2[i - 1] : 0.0f;
        else
            day->fSeries2[i] =
                static_cast<float>(P * static_cast<double>(day->minutes[i].fVolume) / (i + 1) / V);
    }
    MakeMaxMin();
    return 1;
}

// The scale starts from today's first ratio, not from 0, so the line uses the height of the pane.
// Only when today has no minutes do both limits start at 0.
int C1Line_Chart::MakeMaxMin() {
    COLQuotes& c = *m_pChart;
    float max = 0, min = 0;
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    if (n > 0) max = min = m_Series[0][0];
    for (int i = 0; i < n; ++i) {
        max = std::max(max, m_Series[0][static_cast<size_t>(i)]);
        min = std::min(min, m_Series[0][static_cast<size_t>(i)]);
    }
    for (int j = 0; j <= c.m_nDays - 2 && j < static_cast<int>(c.m_HisDays.size()); ++j) {
        const tagHISMINUTE* day = c.m_HisDays[static_cast<size_t>(j)].get();
        if (!day) continue;
        for (int i = std::max<int>(day->nFirst, 0); i < std::min<int>(day->nEnd, intraday::kDayMinutesMax);
             ++i) {
            max = std::max(max, day->fSeries2[i]);
            min = std::min(min, day->fSeries2[i]);
        }
    }
    // A maximum of 0 would leave an all-zero line with a flat scale, so 2 takes its place and the
    // line runs along the bottom.
    if (max == 0) max = 2;
    m_fMax = max;
    m_fMin = min;
    return 1;
}

int C1Line_Chart::Value2Y(float value, int clamp) const {
    return LinearRow(m_fMax, m_fMin, value, clamp);
}

float C1Line_Chart::Y2Value(int y) {
    return LinearValue(m_fMax, m_fMin, y);
}

// Rows are spaced as in the bid and ask chart, but the limit counts hundredths because labels have
// two decimals. A range of 0.03 gives 3 rows, so no label repeats.
void C1Line_Chart::DrawRows(CDC* pDC, int grid) {
    const int h = intraday::Metrics().lineHeight;
    const int h2 = H2();
    int n = h2 / std::max(1, h * 5 / 4);
    const int m = platform::ClampedTruncate<int>((m_fMax - m_fMin) * 100 + 0.5f);
    if (m > 0 && m < n) n = m;
    for (int i = 0; i < n; ++i) {
        const int y = Top2() + i * h2 / n;
        CString label;
        label.Format("%.02f", (m_fMax == 0 && m_fMin == 0) ? static_cast<double>(n - i)
                                                           : static_cast<double>(Y2Value(y)));
        DrawRow(pDC, grid, y, label, Colour(10), "", 0);
    }
    // The product is negative only when the scale has values on both sides of zero, and only then
    // is there a zero row inside the plot to mark.
    if (grid && m_fMax * m_fMin < 0) {
        const int y = Value2Y(0, 1);
        intraday::DotLine(pDC, m_rect.left, y, m_rect.right, y);
    }
}

// Collects the points of one day and draws them as one polyline. Flushing after each day keeps the
// last minute of a day from being joined to the first minute of the next. A day with a single
// point draws nothing.
void C1Line_Chart::DrawLine(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    platform::PenScope pen(pDC, PS_SOLID, 1, Colour(25));
    std::vector<POINT> pts;
    auto flush = [&]() {
        if (pts.size() > 1) pDC->Polyline(pts.data(), static_cast<int>(pts.size()));
        pts.clear();
    };
    const int D = c.m_nDays;
    ShownPastDays(c, [&](const tagHISMINUTE& day, int slot, int first, int end) {
        for (int i = first; i < end; ++i)
            pts.push_back({c.Pos2X(static_cast<short>(i + slot * c.m_nDayPos)), Value2Y(day.fSeries2[i], 1)});
        flush();
    });
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    for (int i = 0; i < n; ++i)
        pts.push_back({c.Pos2X(static_cast<short>(i + (D - 1) * c.m_nDayPos)),
                       Value2Y(m_Series[0][static_cast<size_t>(i)], 1)});
    flush();
}

std::vector<COLQuotesSubChart::Item> C1Line_Chart::ReadoutItems(int slot, int minute) {
    COLQuotes& c = *m_pChart;
    CString text;
    if (TodayMinute(c, slot, minute) && Computable()) {
        text.Format("%.02f", SeriesAt(0, minute));
        return {{text, Colour(25)}};
    }
    const int D = c.m_nDays;
    // Turns a slot back into an index of m_HisDays, the reverse of the step in ShownPastDays: with
    // three days shown, slot 0 gives entry 1 and slot 1 gives entry 0. Today's slot would give -1
    // and is excluded below.
    const int index = D - slot - 2;
    if (D > 1 && slot != D - 1 && index >= 0 && index < static_cast<int>(c.m_HisDays.size()) &&
        c.m_HisDays[static_cast<size_t>(index)] && minute < intraday::kDayMinutesMax) {
        text.Format("%.02f", c.m_HisDays[static_cast<size_t>(index)]->fSeries2[minute]);
        return {{text, Colour(25)}};
    }
    return {};
}

// ---- board money ---------------------------------------------------------------------------------

namespace {

// The rise of a value over the previous minute (the value itself at minute 0), never negative.
float Increase(const std::vector<Minute>& minutes, int i, float Minute::*field) {
    // The fields are treated as totals since the start of the day, so the difference is the amount
    // of this minute alone: 500 after 380 gives 120. A total that falls counts as 0. The index
    // must lie within the minutes.
    const float v = i == 0
                        ? minutes[0].*field
                        : minutes[static_cast<size_t>(i)].*field - minutes[static_cast<size_t>(i - 1)].*field;
    return v < 0 ? 0.0f : v;
}

}  // namespace

// The value is a size measured from the middle row, and up picks the side. With Top2 = 100 and H2
// = 100 the middle is 150, and half of m_fBarMax lands on 125 upwards or 175 downwards.
int COLQuotesMiddleBarChart::Value2Y(float value, int clamp, int up) const {
    const int top2 = Top2();
    const int h2 = H2();
    const int mid = top2 + h2 / 2;
    if (m_fBarMax <= 0) return mid;
    const int d = platform::PixelOf(value / m_fBarMax * h2 / 2);
    const int y = up ? mid - d : mid + d;
    return clamp ? Clamp(y, top2, m_rect.bottom) : y;
}

// Returns the distance from the middle as a positive value on both sides, so rows 125 and 175 both
// give half of m_fBarMax.
float COLQuotesMiddleBarChart::Y2Value(int y) {
    const int top2 = Top2();
    const int c = H2() / 2;
    if (c == 0) return 0;
    if (y > c + top2) return static_cast<float>(y - c - top2) / static_cast<float>(c) * m_fBarMax;
    return static_cast<float>(c + top2 - y) / static_cast<float>(c) * m_fBarMax;
}

// Computes fValueA's share of both sides as a fraction: 300 against 100 gives 0.75. A minute whose
// sum is not positive repeats the previous share, or 0 at minute 0, which avoids a division by
// zero. The cap at 1 matters when fValueB is negative.
int CBar_1Line_Chart::Calc(short first, short end) {
    COLQuotes& c = *m_pChart;
    if (c.m_bReview || !Computable()) return 0;
    std::vector<float>& share = m_Series[0];
    const int stop = CalcStop(c, end, share.size());
    for (int i = std::max<int>(first, 0); i < stop; ++i) {
        const size_t k = static_cast<size_t>(i);
        const float sum = c.m_Minutes[k].fValueA + c.m_Minutes[k].fValueB;
        if (sum <= 0)
            share[k] = i > 0 ? share[k - 1] : 0.0f;
        else
            share[k] = std::min(1.0f, c.m_Minutes[k].fValueA / sum);
    }
    const float max = m_fBarMax;
    MakeMaxMin();
    return max != m_fBarMax ? 1 : 0;
}

// Sticks and share line have separate scales: m_fBarMax is the largest amount of a single minute,
// m_fRatioMax the largest share. The starting value 2 is replaced at minute 0, so it remains only
// when there are no minutes, and a peak of 0 falls back to it.
int CBar_1Line_Chart::MakeMaxMin() {
    COLQuotes& c = *m_pChart;
    m_fBarMax = 2;
    m_fRatioMax = 0;
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    for (int i = 0; i < n; ++i) {
        const Minute& m = c.m_Minutes[static_cast<size_t>(i)];
        if (i == 0)
            m_fBarMax = std::max(m.fValueA, m.fValueB);
        else
            m_fBarMax = std::max({m_fBarMax, Increase(c.m_Minutes, i, &Minute::fValueA),
                                  Increase(c.m_Minutes, i, &Minute::fValueB)});
        m_fRatioMax = std::max(m_fRatioMax, std::fabs(m_Series[0][static_cast<size_t>(i)]));
    }
    if (m_fBarMax == 0) m_fBarMax = 2;
    return 1;
}

// The left labels belong to the sticks and count away from the middle: full, half, 0, half. The
// right labels belong to the share line, which rises from the bottom; a top share of 0.8 gives 80,
// 60, 40 and 20 percent.
void CBar_1Line_Chart::DrawRows(CDC* pDC, int grid) {
    const float left[4] = {m_fBarMax, m_fBarMax / 2, 0, m_fBarMax / 2};
    const int h2 = H2();
    for (int i = 0; i < 4; ++i) {
        CString right;
        right.Format(" %.1f%% ", m_fRatioMax * (100 - 25 * i));
        DrawRow(pDC, grid, Top2() + i * h2 / 4, FormatAxisValue(left[i]), Colour(i < 3 ? 3 : 4), right,
                Colour(23));
    }
}

void CBar_1Line_Chart::DrawAll(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    const int D = c.m_nDays;
    // Every minute gets two sticks from the middle row, the rise of fValueA upwards and the rise
    // of fValueB downwards.
    TodaySticks(pDC, c, n, Value2Y(0, 1, 1), [&](int i, auto stick) {
        stick(true, Value2Y(Increase(c.m_Minutes, i, &Minute::fValueA), 1, 1));
        stick(false, Value2Y(Increase(c.m_Minutes, i, &Minute::fValueB), 1, 0));
    });
    // With no positive share there is no scale for the line, and the division below would fail.
    if (m_fRatioMax <= 0) return;
    const int top2 = Top2();
    const int bottom = m_rect.bottom;
    SeriesLine(pDC, c, n, D - 1, Colour(23), 1, [&](int i) {
        // The share line uses the whole plot height, with 0 on bottom - 1 and m_fRatioMax on Top2,
        // which matches the percentages in the right margin.
        return (bottom - 1) -
               platform::PixelOf(m_Series[0][static_cast<size_t>(i)] / m_fRatioMax * (bottom - 1 - top2));
    });
}

// The two amounts are for this minute alone, worked out with Increase just as the sticks are,
// while the share comes from the stored series and is multiplied by 100.
std::vector<COLQuotesSubChart::Item> CBar_1Line_Chart::ReadoutItems(int slot, int minute) {
    COLQuotes& c = *m_pChart;
    if (!TodayMinute(c, slot, minute) || !Computable()) return {};
    CString share;
    share.Format("%s = %.2f%%  ", "买金额%", SeriesAt(0, minute) * 100.0);
    return {{Format1("%s = %s  ", "买金额", FormatAxisValue(Increase(c.m_Minutes, minute, &Minute::fValueA))),
             Colour(3)},
            {Format1("%s = %s  ", "卖金额", FormatAxisValue(Increase(c.m_Minutes, minute, &Minute::fValueB))),
             Colour(4)},
            {share, Colour(23)}};
}

// ---- long and short ------------------------------------------------------------------------------

int C1Bar_Chart::Calc(short first, short end) {
    COLQuotes& c = *m_pChart;
    if (c.m_bReview || !Computable()) return 0;
    // The series is a plain copy of fValueE, so the scale, plot and read-out can all work from
    // m_Series.
    const int stop = CalcStop(c, end, m_Series[0].size());
    for (int i = std::max<int>(first, 0); i < stop; ++i)
        m_Series[0][static_cast<size_t>(i)] = c.m_Minutes[static_cast<size_t>(i)].fValueE;
    const float max = m_fBarMax;
    MakeMaxMin();
    return max != m_fBarMax ? 1 : 0;
}

int C1Bar_Chart::MakeMaxMin() {
    COLQuotes& c = *m_pChart;
    m_fBarMax = 2;
    m_fAbsMax = 0;
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    for (int i = 0; i < n; ++i) {
        const float v = m_Series[0][static_cast<size_t>(i)];
        m_fBarMax = i == 0 ? v : std::max(m_fBarMax, v);
        m_fAbsMax = std::max(m_fAbsMax, std::fabs(v));
    }
    // A peak of exactly 0 would leave no scale to divide by, so 100 is used.
    if (m_fBarMax == 0) m_fBarMax = 100;
    return 1;
}

void C1Bar_Chart::DrawRows(CDC* pDC, int grid) {
    const int h2 = H2();
    for (int i = 0; i < 4; ++i) {
        const double v = m_fAbsMax * (100 - 25 * i);
        CString left, right;
        left.Format(" %.1f%% ", v);
        right.Format("%.1f%%", v);
        DrawRow(pDC, grid, Top2() + i * h2 / 4, left, Colour(i < 3 ? 3 : 4), right, Colour(23));
    }
}

void C1Bar_Chart::DrawAll(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    TodaySticks(pDC, c, n, Value2Y(0, 1, 1), [&](int i, auto stick) {
        const float v = m_Series[0][static_cast<size_t>(i)];
        // The sign chooses both the side of the middle row and the pen, and the length comes from
        // the absolute value.
        stick(v > 0, Value2Y(std::fabs(v), 1, v > 0 ? 1 : 0));
    });
}

std::vector<COLQuotesSubChart::Item> C1Bar_Chart::ReadoutItems(int slot, int minute) {
    COLQuotes& c = *m_pChart;
    if (!TodayMinute(c, slot, minute) || !Computable()) return {};
    CString value;
    // The fraction is cut off, not rounded, so 37.8 is shown as 37.
    value.Format("%ld", platform::ClampedTruncate<long>(SeriesAt(0, minute)));
    return {{Format1("%s = %s  ", "多空%", value), Colour(3)}};
}

// ---- fund-flow direction -------------------------------------------------------------------------

int CBar_4Line_Chart::Calc(short first, short end) {
    COLQuotes& c = *m_pChart;
    if (c.m_bReview || !Computable()) return 0;
    const int stop = CalcStop(c, end, m_Series[0].size());
    // Minutes must be computed in rising order, because the last series reads the previous minute
    // of series 2. A range that starts later in the day relies on an earlier call having filled
    // the minute before it.
    for (int i = std::max<int>(first, 0); i < stop; ++i) {
        const size_t k = static_cast<size_t>(i);
        const Minute& m = c.m_Minutes[k];
        m_Series[0][k] = m.fValueA - m.fValueB;
        m_Series[1][k] = m.fValueC - m.fValueD;
        m_Series[2][k] = m_Series[0][k] - m_Series[1][k];
        // The change of series 2 since the previous minute, drawn as sticks: a move from 100 to
        // 130 gives 30. Minute 0 has no predecessor and takes the value itself.
        m_Series[3][k] = i == 0 ? m_Series[2][k] : m_Series[2][k] - m_Series[2][k - 1];
    }
    const float max = m_fMax;
    MakeMaxMin();
    return max != m_fMax ? 1 : 0;
}

// The three lines share one scale so their heights can be compared, and the sticks have their own.
// Both hold absolute peaks, since the plot is symmetric about its middle. The starting values 2
// and 1 are lower limits, which keeps the divisors above zero.
int CBar_4Line_Chart::MakeMaxMin() {
    COLQuotes& c = *m_pChart;
    m_fMax = 2;
    m_fBarMax = 1;
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        m_fMax = std::max(
            {m_fMax, std::fabs(m_Series[0][k]), std::fabs(m_Series[1][k]), std::fabs(m_Series[2][k])});
        m_fBarMax = std::max(m_fBarMax, std::fabs(m_Series[3][k]));
    }
    return 1;
}

// Signed values go above or below the middle row. With the middle at 150, H2 = 100 and m_fMax =
// 400, a value of -200 lands on row 175.
int CBar_4Line_Chart::Value2Y(float value, int clamp) const {
    const int top2 = Top2();
    const int mid = top2 + H2() / 2;
    if (m_fMax <= 0) return mid;
    const int y = mid - platform::PixelOf(value / m_fMax * H2() / 2);
    return clamp ? Clamp(y, top2, m_rect.bottom) : y;
}

// Sticks get a quarter of the height on each side, half of what the lines can use. With the same
// plot, the largest stick ends at row 125 or 175.
int CBar_4Line_Chart::Value2Y_Diff(float value, int clamp) const {
    const int top2 = Top2();
    const int mid = top2 + H2() / 2;
    if (m_fBarMax <= 0) return mid;
    const int y = mid - platform::PixelOf(value / m_fBarMax * H2() / 4);
    return clamp ? Clamp(y, top2, m_rect.bottom) : y;
}

// The inverse of the line scale, with its sign kept: rows below the middle give negative values.
float CBar_4Line_Chart::Y2Value(int y) {
    const int c = H2() / 2;
    if (c == 0) return 0;
    return static_cast<float>(c + Top2() - y) / static_cast<float>(c) * m_fMax;
}

// The labels show sizes without a sign, so half of m_fMax appears both above and below the zero
// row. They follow the scale of the lines, not that of the sticks.
void CBar_4Line_Chart::DrawRows(CDC* pDC, int grid) {
    const float left[4] = {m_fMax, m_fMax / 2, 0, m_fMax / 2};
    const int h2 = H2();
    for (int i = 0; i < 4; ++i)
        DrawRow(pDC, grid, Top2() + i * h2 / 4, FormatAxisValue(left[i]), Colour(i < 3 ? 3 : 4), "", 0);
}

void CBar_4Line_Chart::DrawAll(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    const int n = Computable() ? TodayCount(c, m_Series[0].size()) : 0;
    const int D = c.m_nDays;
    TodaySticks(pDC, c, n, Value2Y_Diff(0, 1), [&](int i, auto stick) {
        const float v = m_Series[3][static_cast<size_t>(i)];
        stick(v >= 0, Value2Y_Diff(v, 1));
    });
    // Each entry holds a series number, a colour and a pen width. Series 2 comes last and is 2
    // wide, so it lies over the other two lines and the sticks.
    const int lines[3][3] = {{1, 23, 1}, {0, 24, 1}, {2, 25, 2}};
    for (const auto& line : lines) {
        const std::vector<float>& s = m_Series[static_cast<size_t>(line[0])];
        SeriesLine(pDC, c, n, D - 1, Colour(line[1]), line[2],
                   [&](int i) { return Value2Y(s[static_cast<size_t>(i)], 1); });
    }
}

// Reads the same series as the plot and gives each item the colour of its line. Series 3, drawn as
// sticks, has no text.
std::vector<COLQuotesSubChart::Item> CBar_4Line_Chart::ReadoutItems(int slot, int minute) {
    COLQuotes& c = *m_pChart;
    if (!TodayMinute(c, slot, minute) || !Computable()) return {};
    return {{Format1("%s = %s  ", "主力", FormatAxisValue(SeriesAt(1, minute))), Colour(23)},
            {Format1("%s = %s  ", "散户", FormatAxisValue(SeriesAt(0, minute))), Colour(24)},
            {Format1("%s = %s  ", "主力-散户", FormatAxisValue(SeriesAt(2, minute))), Colour(25)}};
}
