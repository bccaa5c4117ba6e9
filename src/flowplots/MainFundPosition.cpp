/*
 * Keeps a list of records and draws four of their fields as lines over a shared zero line.
 * DrawContent splits the title band between title and dates, then DrawChart sets the legend strip
 * aside, places the zero line by the signs of the data, and scales the lines to the tick marks.
 * Records are drawn in list order, evenly spaced; their keys and the date range do not affect
 * positions. The positions of zero line, ticks and left axis are kept in members for the accessors
 * and describe the last drawing that got that far.
 */
#include "src/flowplots/MainFundPosition.h"

#include "src/flowplots/FlowDrawing.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Gdiplus.h"

#include <algorithm>
#include <cmath>

namespace {

// A plain range test on the number; whether month and day exist is left to the client.
bool ValidDate(unsigned long date) {
    return date >= 19000102 && date <= 22001229;
}

Gdiplus::Color Solid(COLORREF c) {
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

CMainFundPosition::CMainFundPosition() : CTitledFlowChart(30, "主力持仓变化") {}

// Stores a copy at the end of the list, so the order of the calls is the order from left to right.
int CMainFundPosition::AddPositionData(tagPositionData& data) {
    m_records.push_back(data);
    return 1;
}

int CMainFundPosition::SetAt(int index, tagPositionData& data) {
    if (index < 0 || index >= static_cast<int>(m_records.size())) return 0;
    m_records[index] = data;
    return 1;
}

// Later records move down by one, so indexes the client holds beyond this one must be lowered too.
int CMainFundPosition::RemoveAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_records.size())) return 0;
    m_records.erase(m_records.begin() + index);
    return 1;
}

// Unlike ClearData, this also asks for a repaint, but only once there is a window to invalidate.
int CMainFundPosition::RemoveAll() {
    m_records.clear();
    if (m_hWnd) Invalidate();
    return 1;
}

// The date range survives and goes on being printed until SetDate changes it.
int CMainFundPosition::ClearData() {
    m_records.clear();
    return 1;
}

void CMainFundPosition::SetDate(unsigned long start, unsigned long end) {
    if (ValidDate(start)) m_nStart = start;
    if (ValidDate(end)) m_nEnd = end;
}

// Rounding before formatting settles exact halves: 0.125 becomes 0.13, where printf rounding alone
// may give 0.12.
CString CMainFundPosition::IntervalText(double price) {
    CString text;
    text.Format("区间涨幅 %.2f%%", std::round(price * 100) / 100);
    return text;
}

void CMainFundPosition::DrawContent(CDC* dc) {
    if (!dc) return;
    flowplots::ChartText texts(dc, m_nTitleFontHeight, m_nFontHeight, m_strFontName);
    const int middle = m_rcTitle.top + m_rcTitle.Height() / 2;
    texts.DrawTitle(m_strTitle, CRect(m_rcTitle.left, m_rcTitle.top, m_rcTitle.right, middle), m_crTitle,
                    DT_LEFT | DT_TOP);
    dc->SelectObject(&texts.textFont);
    // Dates start as 0, so the range is printed only after both have been set. 20240105 is split
    // by division into 2024/1/5, without leading zeros.
    if (m_nStart > 19000101 && m_nStart < 22001230 && m_nEnd > 19000101 && m_nEnd < 22001230) {
        CString dates;
        dates.Format("%d/%d/%d - %d/%d/%d", int(m_nStart / 10000), int(m_nStart / 100 % 100),
                     int(m_nStart % 100), int(m_nEnd / 10000), int(m_nEnd / 100 % 100), int(m_nEnd % 100));
        flowplots::DrawLine(dc, dates, m_rcTitle.left, middle, m_rcTitle.right, m_rcTitle.bottom,
                            DT_RIGHT | DT_TOP);
    }
    DrawChart(dc);
}

void CMainFundPosition::DrawChart(CDC* dc) {
    CRect plot = m_rcChart;
    // Reserves one line of text for the legend; the measure relies on the font DrawContent has
    // selected.
    plot.bottom -= dc->GetTextExtent(m_strTitle).cy;
    DrawLegend(dc, CRect(m_rcChart.left, plot.bottom, m_rcChart.right, m_rcChart.bottom));

    Gdiplus::Graphics g(dc->GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::Pen axis(Solid(m_crAxis), 1);
    const float h = static_cast<float>(dc->GetTextExtent("区间涨幅", 8).cy);
    const float leftX = plot.left + 3.0f, rightX = plot.right - 3.0f;
    g.DrawLine(&axis, leftX, plot.top + 6.0f, leftX, float(plot.bottom));
    g.DrawLine(&axis, rightX, plot.top + 6.0f, rightX, float(plot.bottom));
    // The line of text above u is kept for the interval figure at the top right.
    const float u = plot.top + h;
    const float height = plot.bottom - u;
    const float step = height / (m_nDivisions + 1);
    // Without room for a positive step the tick loops below would not advance towards their
    // limits.
    if (step <= 0) return;

    // Only the signs of these two are used below, so values beyond the starting -100 and 100 still
    // place the zero line correctly.
    float largest = -100, smallest = 100;
    for (const tagPositionData& r : m_records) {
        largest = std::max({largest, r.price, r.mainTotal, r.longTerm, r.shortTerm});
        smallest = std::min({smallest, r.price, r.mainTotal, r.longTerm, r.shortTerm});
    }
    float zero;
    // Data of both signs, or none, puts the zero line in the middle, data >= 0 one step above the
    // bottom, and the rest at the top. With u = 20, height 200 and step 20 that is 110, 200 or 20.
    if (m_records.empty() || (largest > 0 && smallest < 0) || (largest == 0 && smallest == 0))
        zero = u + (height - step) / 2;
    else if (smallest >= 0)
        zero = plot.bottom - step;
    else
        zero = u;
    g.DrawLine(&axis, leftX, zero, rightX, zero);
    m_fZero = zero;
    m_fLeftAxis = leftX;

    bool tickAbove = false;
    m_fTopTick = m_fBottomTick = zero;
    for (float y = zero - step; y > u; y -= step) {
        g.DrawLine(&axis, leftX, y, leftX + 4, y);
        g.DrawLine(&axis, rightX - 4, y, rightX, y);
        m_fTopTick = y;
        tickAbove = true;
    }
    // The extra 2 pixels let the tick at plot.bottom - step through the strict comparison, even
    // when repeated additions have drifted a little.
    for (float y = zero + step; y < plot.bottom - step + 2; y += step) {
        g.DrawLine(&axis, leftX, y, leftX + 4, y);
        g.DrawLine(&axis, rightX - 4, y, rightX, y);
        m_fBottomTick = y;
    }
    // The distance the largest magnitude may take. With the zero line at 110 the outer ticks are
    // 30 and 190, so it is 80 either way; with zero at the top only the lower ticks count.
    const float space = tickAbove ? zero - m_fTopTick : m_fBottomTick - zero;
    // Past this point n is at least 1, which the division below and the final back() need.
    if (m_records.empty()) return;

    const size_t n = m_records.size();
    const float dx = (rightX - leftX) / n;
    // Maps a value equal to scale onto the outermost tick. With zero at 110, space 80 and scale
    // 400, a value of -200 lands at 150. A single record yields no line, since one needs two
    // points.
    auto line = [&](float tagPositionData::*field, float scale, COLORREF color, float width, bool dashed) {
        Gdiplus::Pen pen(Solid(color), width);
        if (dashed) pen.SetDashStyle(Gdiplus::DashStyleDash);
        std::vector<Gdiplus::PointF> points;
        points.reserve(n);
        for (size_t i = 0; i < n; ++i)
            points.emplace_back(leftX + dx * i, zero - (space / scale) * (m_records[i].*field));
        if (points.size() >= 2) g.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
    };
    // The three holdings share one scale and stay comparable with each other; the price has its
    // own, so only its sign and shape compare with them.
    float holdings = 0, prices = 0;
    for (const tagPositionData& r : m_records) {
        holdings =
            std::max({holdings, std::fabs(r.mainTotal), std::fabs(r.longTerm), std::fabs(r.shortTerm)});
        prices = std::max(prices, std::fabs(r.price));
    }
    // Figures that are all zero have no scale to divide by, so their lines are left out.
    if (holdings > 0 && space > 0) {
        line(&tagPositionData::mainTotal, holdings, m_crMain, 2, false);
        line(&tagPositionData::longTerm, holdings, m_crLong, 1, true);
        line(&tagPositionData::shortTerm, holdings, m_crShort, 1, true);
    }
    if (prices > 0 && space > 0) line(&tagPositionData::price, prices, m_crPrice, 2, false);

    dc->SetTextColor(m_crText);
    // The newest figure is that of the last record in the list, not of the latest key.
    flowplots::DrawLine(dc, IntervalText(m_records.back().price), plot.left, plot.top, int(rightX) - 5,
                        plot.bottom, DT_RIGHT | DT_TOP);
}

void CMainFundPosition::DrawLegend(CDC* dc, const CRect& strip) {
    const int q = strip.Width() / 4;
    const int L = strip.left;
    // For a strip 400 wide the slots are 0 to 100, 100 to 215, 215 to 300 and 300 to 390; the
    // second is the widest.
    const int slots[4][2] = {{L, L + q},
                             {L + q, L + static_cast<int>(2.15 * q)},
                             {L + static_cast<int>(2.15 * q), L + 3 * q},
                             {L + 3 * q, L + 4 * q - 10}};
    const CString* texts[4] = {&m_strPrice, &m_strMain, &m_strLong, &m_strShort};
    const COLORREF colors[4] = {m_crPrice, m_crMain, m_crLong, m_crShort};
    const int mid = (strip.top + strip.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        const int left = slots[i][0], right = slots[i][1];
        dc->SetTextColor(colors[i]);
        flowplots::DrawLine(dc, *texts[i], left, strip.top, right, strip.bottom, DT_RIGHT | DT_VCENTER);
        const int textLeft = std::max(left, right - dc->GetTextExtent(*texts[i]).cx);
        // The sample line fills the 12 pixels before the text, less a gap of 2. When the text
        // fills its slot the limits meet at left and the sample shrinks to nothing instead of
        // entering the next slot.
        const int sampleLeft = std::max(left, textLeft - 12);
        // The width must stay 1, because GDI draws dotted pens of this kind only at that width.
        CPen pen(i < 2 ? PS_SOLID : PS_DOT, 1, colors[i]);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(sampleLeft, mid);
        dc->LineTo(std::max(sampleLeft, textLeft - 2), mid);
        dc->SelectObject(old);
    }
}
