/*
 * Charts two yearly growth-rate series, revenue and net profit, as circles joined by lines over a
 * percent axis and a year axis. SetGrowthData brings both series into newest-first order and
 * derives the axis scales, and DrawContent later paints from those members. The drawing helpers
 * depend on that order and place years through FirstYear and YearX, so ticks and points line up.
 * Loading data contains no repaint request of its own.
 */
#include "src/valueplots/GrowupWnd.h"

#include "src/valueplots/ChartDrawing.h"
#include "src/valueplots/ValueplotsResources.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The leading space keeps the text clear of the line sample, which ends where the text starts.
const char kRevenueLegend[] = " 营业收入同比增幅";
const char kNetProfitLegend[] = " 净利润同比增幅";

CSize TextSize(CDC* dc, const char* text) {
    return dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
}

void TextAt(CDC* dc, int x, int y, const char* text) {
    dc->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
}

// Newest first, one record a year (a leading year 0 goes too), then only the years from
// latest - 7 on.
void KeepOnePerYear(std::vector<GROWUP_RATE>& series) {
    std::sort(series.begin(), series.end(),
              [](const GROWUP_RATE& a, const GROWUP_RATE& b) { return a.year > b.year; });
    // Lives outside the lambda and is captured by reference, so the last year kept survives when
    // the algorithm copies the predicate. The sort is not stable, so which of several records of
    // one year remains is unspecified.
    int kept = 0;
    std::erase_if(series, [&kept](const GROWUP_RATE& r) {
        if (r.year == kept) return true;
        kept = r.year;
        return false;
    });
}

// Needs newest-first order: everything from the first too-old record to the end is cut.
void KeepFrom(std::vector<GROWUP_RATE>& series, int oldest) {
    auto it = std::find_if(series.begin(), series.end(),
                           [oldest](const GROWUP_RATE& r) { return r.year < oldest; });
    series.erase(it, series.end());
}

}  // namespace

CGrowup_wnd::CGrowup_wnd() : CRatedChartWnd(1, 6) {
    GROWUP_ATTR& a = m_attr;
    valueplots::SetYearChartDefaults(a);
    // Set after the shared defaults so that these colours win.
    a.revenue_color = RGB(0, 160, 255);
    a.net_profit_color = RGB(250, 245, 0);
    a.axis_color = RGB(203, 200, 200);
    a.plot_color = RGB(67, 67, 87);
    m_growthText.Assign("");
}

CGrowup_wnd::~CGrowup_wnd() {
    // Done here, while the object is still a CGrowup_wnd, so virtual calls made during the
    // window's destruction still reach this class.
    if (m_hWnd) DestroyWindow();
}

int CGrowup_wnd::Init() {
    ClearData();
    m_revenue.clear();
    m_netProfit.clear();
    m_growthText.Assign("");
    return 1;
}

void CGrowup_wnd::SetGrowthData(const std::vector<GROWUP_RATE>& revenue,
                                const std::vector<GROWUP_RATE>& netProfit) {
    m_netProfit = netProfit;
    m_revenue = revenue;
    KeepOnePerYear(m_netProfit);
    KeepOnePerYear(m_revenue);

    // Both series are cut by the newest year of either one. With revenue up to 2020 and net profit
    // from 2010 to 2015, net profit keeps only 2013 to 2015.
    const int latest = std::max(m_revenue.empty() ? -1 : m_revenue.front().year,
                                m_netProfit.empty() ? -1 : m_netProfit.front().year);
    KeepFrom(m_netProfit, latest - 7);
    KeepFrom(m_revenue, latest - 7);

    int earliest = m_netProfit.empty() ? -1 : m_netProfit.back().year;
    if (!m_revenue.empty() && m_revenue.back().year < earliest) earliest = m_revenue.back().year;
    if (earliest == -1) return;

    double lowest = 10000, highest = -10000;
    for (const auto* series : {&m_revenue, &m_netProfit}) {
        for (const GROWUP_RATE& r : *series) {
            lowest = std::min(lowest, r.rate);
            highest = std::max(highest, r.rate);
        }
    }
    if (m_revenue.empty() && m_netProfit.empty()) return;
    // Zero always stays in the range, and the outer ends get 5% of headroom. Rates from -20 to 40
    // give -21 to 42, six steps of 10.5.
    double low = lowest > 0 ? 0 : lowest * 1.05;
    const double high = highest >= 0 ? highest * 1.05 : 0;
    // Both ends meet only when every rate is 0; the range then becomes -1 to 0, so the step is not
    // zero.
    if (low == high) low -= 1;
    m_yAxis.SetRange(low, (high - low) / 6);

    // The count is of intervals, not years: 2015 to 2020 gives 5, drawn as positions 0 to 5. A
    // single year still gets one interval.
    if (earliest == latest)
        m_xAxis.count = 1;
    else if (latest - earliest >= 1)
        m_xAxis.count = latest - earliest;
}

int CGrowup_wnd::FirstYear() const {
    int first = m_revenue.empty() ? -1 : m_revenue.back().year;
    if (!m_netProfit.empty() && m_netProfit.back().year < first) first = m_netProfit.back().year;
    return first;
}

int CGrowup_wnd::YearX(int i) const {
    return platform::PixelOf(m_xAxis.ValueToPixel(i) + 5);
}

void CGrowup_wnd::DrawContent(CDC* dc) {
    if (!dc) return;
    const CRect client = UpdateLayout();
    const int W = client.Width(), H = client.Height();
    RECT column, lower;
    m_pRect->GetLeftColumn(&column);
    m_pRect->GetLowerBand(&lower);
    // The axis helpers use fixed pixels (65, 55, H - 80) rather than this rectangle, so a change
    // to the bands or margins here has to be matched there.
    const CRect plot(column.right + 40, column.top + 3, lower.right - 25, lower.top - 20);

    // The plot fill reaches ten pixels past the plot, as far as the year axis line.
    DrawFrame(dc, CRect(0, 0, W, H), CRect(plot.left, plot.top, plot.right + 10, plot.bottom), plot,
              m_attr.title_color, "成长性", m_growthText.Text());

    DrawLegend(dc);
    DrawPercentAxis(dc);
    DrawYearAxis(dc);
    // Net profit goes first, so revenue lies on top where the two cross.
    DrawSeries(dc, m_netProfit, m_attr.net_profit_color);
    DrawSeries(dc, m_revenue, m_attr.revenue_color);

    valueplots::UseChartText(dc, m_attr.caption_font, m_attr.caption_color);
    valueplots::DrawVerticalCaption(dc, "增幅", CRect(column), 27);

    valueplots::DrawTitleRule(dc, CRect(0, 0, W, H), m_attr.title_line_color);
}

void CGrowup_wnd::DrawLegend(CDC* dc) {
    const int W = m_pRect->m_rect.right - m_pRect->m_rect.left;
    const int H = m_pRect->m_rect.bottom - m_pRect->m_rect.top;
    valueplots::UseChartText(dc, m_attr.legend_font, m_attr.legend_color);
    const CSize a = TextSize(dc, kRevenueLegend);
    const int b = TextSize(dc, kNetProfitLegend).cx;
    // The pair is a.cx + b + 40 wide: two 10-pixel samples, two texts and a gap of 20. The extra 5
    // moves it slightly left. With W 500 and texts of 100 and 90, x0 is 132 and the second item
    // starts at 262.
    const int x0 = (W - 5 - a.cx - b - 40) / 2;
    const int ty = H - 58;
    const int ly = ty + a.cy / 2 - 1;
    const int xb = x0 + a.cx + 30;
    const std::pair<int, COLORREF> items[] = {{x0, m_attr.revenue_color}, {xb, m_attr.net_profit_color}};
    const char* texts[] = {kRevenueLegend, kNetProfitLegend};
    for (int i = 0; i < 2; ++i) {
        CPen pen(PS_SOLID, 1, items[i].second);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(items[i].first, ly);
        dc->LineTo(items[i].first + 10, ly);
        // The pen must leave the DC before it is destroyed at the end of each pass.
        dc->SelectObject(old);
        TextAt(dc, items[i].first + 10, ty, texts[i]);
    }
}

void CGrowup_wnd::DrawPercentAxis(CDC* dc) {
    const int H = m_pRect->m_rect.bottom - m_pRect->m_rect.top;
    CPen pen(PS_SOLID, 1, m_attr.axis_color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(65, 55);
    dc->LineTo(65, H - 80);
    // An empty chart shows 0% to 60%.
    if (m_revenue.empty() && m_netProfit.empty()) {
        // Painting overwrites the stored scale here.
        m_yAxis.start = 0;
        m_yAxis.step = 10;
    }
    valueplots::UseChartText(dc, m_attr.value_font, m_attr.axis_color);
    for (int k = 0; k <= 6; ++k) {
        const int y = platform::PixelOf(m_yAxis.Tick(k));
        dc->MoveTo(65, y);
        dc->LineTo(62, y);
        char label[64];
        std::snprintf(label, sizeof label, "%.0f%%", m_yAxis.start + k * m_yAxis.step);
        const CSize size = TextSize(dc, label);
        TextAt(dc, 59 - size.cx, y - size.cy / 2, label);
    }
    dc->SelectObject(old);
}

void CGrowup_wnd::DrawYearAxis(CDC* dc) {
    const int W = m_pRect->m_rect.right - m_pRect->m_rect.left;
    const int H = m_pRect->m_rect.bottom - m_pRect->m_rect.top;
    CPen pen(PS_SOLID, 1, m_attr.axis_color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(65, H - 80);
    dc->LineTo(W - 20, H - 80);
    valueplots::UseChartText(dc, m_attr.year_font, m_attr.axis_color);
    if (m_revenue.empty() && m_netProfit.empty()) {
        TextAt(dc, platform::PixelOf(m_xAxis.origin + 15), H - 78, "时间");
        dc->SelectObject(old);
        return;
    }
    int first = FirstYear();
    if (first == -1) first = 2012;
    const int w = TextSize(dc, "33-33").cx;
    // Right edge for all labels but the last, which needs the room. With W 500 and w 30 it is 450.
    const int limit = static_cast<int>(65 + (W - 95) - (w / 2 + 1) - 4);
    int free = 0;  // labels must not overlap: the next one starts right of here
    for (int i = 0; i <= m_xAxis.count; ++i) {
        const int x = YearX(i);
        dc->MoveTo(x, H - 80);
        dc->LineTo(x, H - 77);
        char label[32];
        std::snprintf(label, sizeof label, "%d-12", first + i);
        // Drops the century: "2015-12" is shown as "15-12".
        const char* shown = std::strlen(label) > 2 ? label + 2 : "";
        const int lw = TextSize(dc, shown).cx;
        const int tx = x - lw / 2 - 1;
        // The last position skips the overlap test, so its label is always drawn, moved 7 pixels
        // left.
        if (i == m_xAxis.count) {
            TextAt(dc, tx - 7, H - 74, shown);
        } else if (tx >= free && tx + lw <= limit) {
            TextAt(dc, tx, H - 74, shown);
            // With labels 30 wide and ticks 30 apart, a label at 60 sets this to 98, so the one at
            // 90 is skipped and the one at 120 drawn.
            free = tx + lw + 8;
        }
    }
    dc->SelectObject(old);
}

void CGrowup_wnd::DrawSeries(CDC* dc, const std::vector<GROWUP_RATE>& series, COLORREF color) {
    if (series.empty()) return;
    CPen solid(PS_SOLID, 1, color);
    // GDI honours the dotted style only at width 1.
    CPen dotted(PS_DOT, 1, color);
    CBrush brush(color);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&dotted);
    const int first = FirstYear();
    auto record = series.rbegin();  // oldest first
    int previous = -1;              // position of the last point drawn
    for (int i = 0; i <= m_xAxis.count && record != series.rend(); ++i) {
        // A position without a record leaves the iterator in place, to be tried against the next
        // year. This works because years ascend without repeats.
        if (record->year != first + i) continue;
        const int x = YearX(i);
        const int y = platform::PixelOf(m_yAxis.ValueToPixel(record->rate));
        // Ellipse does not move the current position, so the later LineTo still starts at the
        // previous point. The outline uses the pen left from the previous segment.
        dc->Ellipse(x - 5, y - 5, x + 5, y + 5);
        if (previous < 0) {
            dc->MoveTo(x, y);
        } else {
            // Solid between neighbouring years, dotted across missing ones.
            dc->SelectObject(i == previous + 1 ? &solid : &dotted);
            dc->LineTo(x, y);
        }
        // With records for 2015, 2016 and 2018 the positions are 0, 1 and 3: the first segment is
        // solid, the second dotted.
        previous = i;
        ++record;
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
