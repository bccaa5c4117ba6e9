#include "src/valueplots/StrongWnd.h"

#include "src/valueplots/ChartDrawing.h"
#include "src/valueplots/ValueplotsResources.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kWan[] = "万元";
const char kYi[] = "亿元";

CSize StrongTextSize(CDC* dc, const std::string& text) {
    return dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
}

std::string StrongFormat(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

CStrong_wnd::CStrong_wnd() : CRatedChartWnd(4, 5) {
    STRONG_ATTR& a = m_attr;
    valueplots::SetYearChartDefaults(a);
    a.label_color = RGB(203, 200, 200);
    a.revenue_color = RGB(58, 120, 194);
    a.operating_profit_color = RGB(198, 59, 56);
    a.total_profit_color = RGB(141, 178, 65);
    a.plot_color = RGB(67, 67, 97);
    m_explainText.Assign("");
}

CStrong_wnd::~CStrong_wnd() {
    if (m_hWnd) DestroyWindow();
}

int CStrong_wnd::Init() {
    ClearData();
    for (STRING_DATA& y : m_years) y.valid = false;
    m_explainText.Assign("");
    return 1;
}

bool CStrong_wnd::InYi() const {
    return std::strcmp(m_unit, kYi) == 0;
}

void CStrong_wnd::SetYears(int year, const STRING_DATA& latest, const STRING_DATA& previous,
                           const STRING_DATA& third, const STRING_DATA& fourth) {
    m_nYear = year;
    m_years[0] = latest;
    m_years[1] = previous;
    m_years[2] = third;
    m_years[3] = fourth;

    bool any = false;
    int lowest = 0, highest = 0;
    for (const STRING_DATA& y : m_years) {
        if (!y.valid) continue;
        for (int figure : {y.revenue, y.operating_profit, y.total_profit}) {
            lowest = any ? std::min(lowest, figure) : figure;
            highest = any ? std::max(highest, figure) : figure;
            any = true;
        }
    }
    if (!any) {
        lowest = 0;
        highest = 100;
    }
    double lo = lowest > 0 ? 0 : 1.05 * lowest;
    double hi = highest < 0 ? 0 : 1.05 * highest;
    if (hi > 10000) {
        std::strcpy(m_unit, kYi);
        lo /= 10000;
        hi /= 10000;
    } else {
        std::strcpy(m_unit, kWan);
    }
    m_yAxis.SetRange(lo, (hi - lo) / 5.0);
}

void CStrong_wnd::DrawContent(CDC* dc) {
    if (!dc) return;
    const CRect client = UpdateLayout();
    const CRect plot(client.left + 65, client.top + 55, client.right - 20, client.bottom - 80);
    DrawFrame(dc, client, plot, plot, m_attr.title_color, "健壮性", m_explainText.Text());

    DrawLegend(dc, client);
    RECT column;
    m_pRect->GetLeftColumn(&column);
    DrawValueAxis(dc, plot, column.right);
    DrawYearAxis(dc, plot);
    DrawBars(dc, plot);

    valueplots::UseChartText(dc, m_attr.caption_font, m_attr.caption_color);
    valueplots::DrawVerticalCaption(dc, m_unit, CRect(column), 27);

    valueplots::DrawTitleRule(dc, client, m_attr.title_line_color);
}

void CStrong_wnd::DrawLegend(CDC* dc, const CRect& client) {
    const CRect band(client.left, client.bottom - 60, client.right - 5, client.bottom - 40);
    valueplots::UseChartText(dc, m_attr.legend_font, m_attr.legend_color);
    const std::string texts[] = {" 营业收入", " 营业利润", " 总利润"};
    const COLORREF colors[] = {m_attr.revenue_color, m_attr.operating_profit_color,
                               m_attr.total_profit_color};
    const CSize first = StrongTextSize(dc, texts[0]);
    const int w3 = StrongTextSize(dc, texts[2]).cx;
    // The second text is taken to be as wide as the first.
    int x = (band.right - (2 * first.cx + 70) - w3 - band.left) / 2 - 2;
    for (int i = 0; i < 3; ++i) {
        dc->FillSolidRect(CRect(x, band.top + 3, x + 10, band.top + first.cy), colors[i]);
        dc->TextOut(x + 10, band.top + 2, texts[i].c_str(), static_cast<int>(texts[i].size()));
        x = x + 10 + first.cx + 20;
    }
}

void CStrong_wnd::DrawValueAxis(CDC* dc, const CRect& plot, int columnRight) {
    CPen pen(PS_SOLID, 1, m_attr.title_color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(plot.left, plot.top);
    dc->LineTo(plot.left, plot.bottom);
    valueplots::UseChartText(dc, m_attr.value_font, m_attr.label_color);
    for (int i = 0; i <= 5; ++i) {
        const int y = static_cast<int>(plot.bottom - i * plot.Height() / 5.0);
        dc->MoveTo(plot.left, y);
        dc->LineTo(plot.left - 3, y);
        const double v = m_yAxis.start + i * m_yAxis.step;
        std::string label = StrongFormat(i == 3 || !InYi() ? "%.0f" : "%.2f", v);
        const CSize size = StrongTextSize(dc, label);
        int width = size.cx;
        if (i == 3) {
            // The middle label is whole and must not run into the left column.
            bool cut = false;
            while (!label.empty() && plot.left - 6 - width < columnRight) {
                label.pop_back();
                width = StrongTextSize(dc, label).cx;
                cut = true;
            }
            if (cut && label.size() > 2) {
                label.replace(label.size() - 2, 2, "..");
                width = StrongTextSize(dc, label).cx;
            }
        }
        dc->TextOut(plot.left - 6 - width, y - size.cy / 2, label.c_str(), static_cast<int>(label.size()));
    }

    const int y0 = platform::PixelOf(m_yAxis.ValueToPixel(0));
    dc->MoveTo(plot.left, y0);
    dc->LineTo(plot.right, y0);
    dc->SelectObject(old);
}

void CStrong_wnd::DrawYearAxis(CDC* dc, const CRect& plot) {
    CPen pen(PS_SOLID, 1, m_attr.title_color);
    CPen* old = dc->SelectObject(&pen);
    valueplots::UseChartText(dc, m_attr.year_font, m_attr.label_color);
    if (m_nYear == -1) {
        dc->TextOut(plot.left + 15, plot.bottom + 2, "时间", 4);
        dc->SelectObject(old);
        return;
    }
    const double s = plot.Width() / 4.0;
    const int sw = static_cast<int>(s);
    for (int i = 0; i <= kYears; ++i) {
        const int x = static_cast<int>(plot.left + i * s);
        dc->MoveTo(x, plot.bottom);
        dc->LineTo(x, plot.bottom + 3);
        if (i == kYears) break;
        char label[32];
        std::snprintf(label, sizeof label, "%d-12", m_nYear + i - 3);
        const std::string shown = std::strlen(label) > 2 ? label + 2 : "";
        const int lw = StrongTextSize(dc, shown).cx;
        dc->TextOut(x + (sw - lw) / 2, plot.bottom + 6, shown.c_str(), static_cast<int>(shown.size()));
    }
    dc->SelectObject(old);
}

void CStrong_wnd::DrawBars(CDC* dc, const CRect& plot) {
    const double s = plot.Width() / 4.0;
    const int sw = static_cast<int>(s);
    const int w = static_cast<int>((sw - 24) / 3.0);
    if (w <= 0) return;
    const double scale = InYi() ? 10000.0 : 1.0;
    const int y0 = platform::PixelOf(m_yAxis.ValueToPixel(0));
    for (int k = 0; k < kYears; ++k) {
        const STRING_DATA& year = m_years[kYears - 1 - k];  // the oldest year at the left
        if (!year.valid) continue;
        const int x = static_cast<int>(plot.left + k * s);
        const std::pair<int, COLORREF> bars[] = {{year.revenue, m_attr.revenue_color},
                                                 {year.operating_profit, m_attr.operating_profit_color},
                                                 {year.total_profit, m_attr.total_profit_color}};
        for (int b = 0; b < 3; ++b) {
            const double v = bars[b].first / scale;
            const int y = platform::PixelOf(m_yAxis.ValueToPixel(v));
            CRect bar;
            if (v > 0)
                bar.SetRect(0, y, 0, y0);
            else if (y > y0)
                bar.SetRect(0, y0 + 1, 0, y);
            else
                continue;
            bar.left = x + 6 + b * (w + 6);
            bar.right = bar.left + w / 2;
            valueplots::FillStepGradient(dc, bar, RGB(0, 0, 0), bars[b].second,
                                         valueplots::GradientRun::Across);
            bar.left = bar.right;
            bar.right = x + 6 + b * (w + 6) + w;
            valueplots::FillStepGradient(dc, bar, bars[b].second, RGB(0, 0, 0),
                                         valueplots::GradientRun::Across);
        }
    }
}
