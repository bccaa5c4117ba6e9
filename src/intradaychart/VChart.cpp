// The volume pane: minute volumes from the cumulative volume, the scale from 0, bars, call-auction
// bars and the volume axis on the right.
#include "src/intradaychart/ChartText.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesPanes.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/PenScope.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cmath>

using intraday::Colour;

namespace {

// Minute volume = the cumulative volume's rise over the previous minute, never negative.
void MinuteVolumes(Minute* minutes, int first, int end) {
    // Minute 0 has no predecessor, so its cumulative volume is its own. Cumulative volumes of 500,
    // 800 and 750 give 500, 300 and 0, the fall being cut to 0. With first above 0 the element
    // before first is read, so it must already hold its cumulative volume.
    for (int i = first; i < end; ++i) {
        const float v = i == 0 ? minutes[0].fVolume : minutes[i].fVolume - minutes[i - 1].fVolume;
        minutes[i].fMinVolume = v < 0 ? 0.0f : v;
    }
}

}  // namespace

// Returns 1 only when the scale's maximum moved, which tells the caller that bars outside the
// given range have changed height too.
int CVChart::Calc(short first, short end) {
    COLQuotes& c = *m_pChart;
    if (c.m_Minutes.empty()) return 0;
    // The end is cut to the day's length and to the array's size, so a larger end from the caller
    // cannot run past either.
    const int stop = std::min<int>({end, c.m_nDayPos, static_cast<int>(c.m_Minutes.size())});
    MinuteVolumes(c.m_Minutes.data(), std::max<int>(first, 0), stop);
    const float before = m_fMax;
    // The scan reads fMinVolume, so the minute volumes have to be written before it.
    MakeMaxMin();
    return m_fMax != before ? 1 : 0;
}

// The same for a past day. The maximum is taken over the days held in m_HisDays, so this day
// affects the scale only if it is already among them.
int CVChart::CalcHis(tagHISMINUTE* day) {
    if (!day) return 0;
    MinuteVolumes(day->minutes, std::max<int>(day->nFirst, 0),
                  std::min<int>(day->nEnd, intraday::kDayMinutesMax));
    const float before = m_fMax;
    MakeMaxMin();
    return m_fMax != before ? 1 : 0;
}

int CVChart::MakeMaxMin() {
    COLQuotes& c = *m_pChart;
    float max = 0;
    // With m_nDays at 3, entries 0 and 1 are scanned; the current day is the third and is handled
    // below.
    for (int i = 0; i <= c.m_nDays - 2 && i < static_cast<int>(c.m_HisDays.size()); ++i) {
        const tagHISMINUTE* day = c.m_HisDays[static_cast<size_t>(i)].get();
        if (!day) continue;
        for (int m = std::max<int>(day->nFirst, 0); m < std::min<int>(day->nEnd, intraday::kDayMinutesMax);
             ++m)
            max = std::max(max, day->minutes[m].fMinVolume);
    }
    if (!c.m_Minutes.empty()) {
        const int n = std::min<int>({c.m_nReceived, c.m_nDayPos, static_cast<int>(c.m_Minutes.size())});
        for (int m = 0; m < n; ++m) max = std::max(max, c.m_Minutes[static_cast<size_t>(m)].fMinVolume);
    }
    // Auction bars share the pane's scale and are drawn from fVolume as it stands, so that is the
    // figure compared here.
    if (c.IsShowBidChart())
        for (int i = 0; i < std::min<int>(c.m_nBidCount, intraday::kBidEntries); ++i)
            max = std::max(max, c.m_Bid[i].fVolume);
    // A volume out of the number range leaves no scale: the pane keeps its empty one.
    m_fMax = std::isfinite(max) ? max : 0.0f;
    return 1;
}

// Maps linearly, with m_fMax at the top and m_fMin on the last row. For top 100, bottom 201 and a
// scale of 0 to 1000, h1 is 100 and a value of 250 gives 100 + 75 = 175.
int CVChart::Value2Y(float value, int clamp) const {
    const float d = m_fMax - m_fMin;
    // An empty scale would divide by zero, so any value then lands in the middle of the pane.
    if (d >= -0.01f && d <= 0.01f) return (m_rect.top + m_rect.bottom) / 2;
    const int h1 = m_rect.bottom - m_rect.top - 1;
    int y = m_rect.top + platform::PixelOf((m_fMax - value) / d * h1);
    // Keeps the row off the frame: in the example above the maximum itself would give 100 and
    // becomes 101.
    if (clamp) {
        if (y <= m_rect.top) y = m_rect.top + 1;
        if (y > m_rect.bottom - 1) y = m_rect.bottom - 1;
    }
    return y;
}

// The inverse of Value2Y without its clamp: row 175 of that example gives 1000 + 1000 * (100 -
// 175) / 100 = 250.
float CVChart::Y2Value(int y) {
    const int h1 = m_rect.bottom - m_rect.top - 1;
    if (h1 == 0) return (m_fMax + m_fMin) / 2;
    return m_fMax + (m_fMax - m_fMin) * static_cast<float>(m_rect.top - y) / static_cast<float>(h1);
}

// The grid goes down first so that the bars cover it, and the check line comes last, over the
// finished bars.
void CVChart::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, erase);
    DrawFrame(pDC, 1, erase);
    if (m_pChart->IsShowBidChart()) DrawBid(pDC);
    DrawVolumn(pDC);
    DrawCheckLine(pDC, static_cast<short>(m_pChart->m_CheckPos), m_pChart->m_nCursorY);
}

void CVChart::DrawFrame(CDC* pDC, int grid, int erase) {
    COLQuotes& c = *m_pChart;
    const CRect& rc = m_rect;
    platform::PenScope pen(pDC, PS_SOLID, 1, Colour(6));
    EraseAndFrame(pDC, grid, erase);
    if (grid) DrawTimeLines(pDC);
    const intraday::PaneMetrics& pm = intraday::Metrics();
    const int h = pm.lineHeight;
    const int h1 = rc.bottom - rc.top - 1;
    // A line height of 12 asks for 15 pixels per label, so 100 pixels of height give 6 labels; 8
    // is the limit.
    int n = std::min(h1 / std::max(1, h * 5 / 4), 8);
    if (n <= 0) return;
    const int m = platform::ClampedTruncate<int>(m_fMax);
    // Small volumes get fewer labels: a maximum of 3 with room for 6 leaves 3, about one unit
    // apart.
    if (m > 0 && m < n) n = m;
    const CStock* s = g_MyGetStock(c.m_lStockID);
    const int asIs = s && s->IsHandUnit();
    const int tenths = s && s->IsZQ();
    CFont* old = pDC->SelectObject(pm.chart);
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing keeps the rounding from adding up: 100 pixels in 6 parts
        // give 0, 16, 33, 50, 66 and 83.
        const int y = rc.top + i * h1 / n;
        if (grid) intraday::Line(pDC, rc.left + 1, y, rc.right - 1, y);
        // With no volume yet the axis shows placeholders in steps of 200: 6 labels run from 1200
        // down to 200.
        const float value = m_fMax > 0 ? Y2Value(y) : static_cast<float>((n - i) * 200);
        intraday::Text(pDC, FormatAxisVolume(asIs, tenths, value),
                       CRect(rc.right, y - h / 2, rc.right + 60, y - h / 2 + h), Colour(8), DT_LEFT);
    }
    pDC->SelectObject(old);
}

// A price equal to ref takes colour 3, like a rise. The comparison applies always under the index
// rule, otherwise only when the setting is on.
COLORREF CVChart::BarColour(float ref, float price, bool indexRule) const {
    if (indexRule || g_MySysConfig.IsShowOLColorVol) return Colour(ref > price ? 4 : 3);
    return Colour(8);
}

void CVChart::DrawVolumn(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    if (c.m_Minutes.empty()) return;
    const CStock* s = g_MyGetStock(c.m_lStockID);
    const bool index = s && s->IsIndex();
    const int D = c.m_nDays;
    const int per = c.m_nDayPos;
    // The row the bars stand on. When the scale is empty, this and each bar's top are the same
    // middle row, so the y < y0 test draws nothing.
    const int y0 = Value2Y(0, 1);
    float ref = c.m_fDay[0];
    // Captures ref by reference, so each bar is coloured against the price stored after the bar
    // before it.
    auto bar = [&](int x, const Minute& m) {
        const int y = Value2Y(m.fMinVolume, 1);
        if (y < y0) pDC->FillSolidRect(x, y, 1, y0 - y, BarColour(ref, m.fPrice, index));
    };
    // Runs from the highest index, the leftmost day, down to 0, so that ref carries over from day
    // to day. With D at 3 and per at 240, entry 1 starts at position 0, entry 0 at 240 and the
    // current day at 480.
    for (int i = std::min(D - 2, static_cast<int>(c.m_HisDays.size()) - 1); i >= 0; --i) {
        const tagHISMINUTE* day = c.m_HisDays[static_cast<size_t>(i)].get();
        if (!day) continue;
        for (int m = std::max<int>(day->nFirst, 0); m < std::min<int>(day->nEnd, intraday::kDayMinutesMax);
             ++m) {
            bar(c.Pos2X(static_cast<short>(m + (D - i - 2) * per)), day->minutes[m]);
            ref = day->minutes[m].fPrice;
        }
    }
    const int n = std::min<int>({c.m_nReceived, per, static_cast<int>(c.m_Minutes.size())});
    for (int m = 0; m < n; ++m) {
        const Minute& minute = c.m_Minutes[static_cast<size_t>(m)];
        if (minute.fMinVolume > 0) bar(c.Pos2X(static_cast<short>(m + (D - 1) * per)), minute);
        // Moves on even when the minute had no bar, so the next one is compared with the minute
        // directly before it.
        ref = minute.fPrice;
    }
}

void CVChart::DrawBid(CDC* pDC) {
    COLQuotes& c = *m_pChart;
    const int y0 = Value2Y(0, 1);
    float ref = c.m_fDay[0];
    for (int i = 0; i < std::min<int>(c.m_nBidCount, intraday::kBidEntries); ++i) {
        const Minute& e = c.m_Bid[i];
        if (e.fVolume > 0) {
            const int y = Value2Y(e.fVolume, 1);
            if (y < y0) pDC->FillSolidRect(c.Pos2XBid(i), y, 1, y0 - y, BarColour(ref, e.fPrice, false));
        }
        // An entry without a price leaves ref alone; a 0 here would make the next bar count as a
        // rise.
        if (e.fPrice > 0) ref = e.fPrice;
    }
}

void CVChart::DrawCheckLine(CDC* pDC, short pos, int row) {
    InvertCross(pDC, pos, m_rect.top, row);
}
