#include "src/valueplots/ProfitWnd.h"

#include "src/valueplots/ChartDrawing.h"
#include "src/valueplots/ValueplotsResources.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT kLegendFlags = DT_SINGLELINE | DT_EDITCONTROL | DT_END_ELLIPSIS;  // 0xA020

CSize ProfitTextSize(CDC* dc, const char* text) {
    return dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
}

}  // namespace

CProfitWnd::CProfitWnd() : CRatedChartWnd(1, 5) {
    PROFIT_ATTR& a = m_attr;
    a.title_line_color = RGB(67, 67, 67);
    a.back_color = RGB(20, 20, 20);
    a.explain_color = RGB(200, 200, 180);
    a.panel_color = RGB(37, 37, 37);
    a.body_color = RGB(0, 0, 0);
    a.caption_color = RGB(200, 200, 200);
    a.spare_color = RGB(200, 200, 200);
    a.plot_color = RGB(86, 87, 89);
    a.axis_color = RGB(220, 200, 200);
    a.market_color = RGB(72, 131, 198);
    a.industry_color = RGB(200, 0, 0);
    a.stock_color = RGB(99, 255, 4);
    valueplots::CreateChartFont(a.title_font, 18);
    valueplots::CreateChartFont(a.caption_font, 16);
    valueplots::CreateChartFont(a.spare_font, 13);
    valueplots::CreateChartFont(a.explain_font, 15);
    valueplots::CreateChartFont(a.legend_font, 13);
    valueplots::CreateChartFont(a.value_font, 13);
    valueplots::LoadLibraryBitmaps(
        {{&a.star_on, valueplots::IDB_STAR_ON}, {&a.star_off, valueplots::IDB_STAR_OFF}});
    m_yAxis.SetRange(0.0, 5.0);
    m_explainText.Assign("");
}

CProfitWnd::~CProfitWnd() {
    if (m_hWnd) DestroyWindow();
}

int CProfitWnd::Init() {
    ClearData();
    m_bMarker = false;
    m_industry.clear();
    m_market.clear();
    m_labels.clear();
    m_explainText.Assign("");
    return 1;
}

void CProfitWnd::SetDistribution(const int* industry, const int* market, const int* labels, int count) {
    if (!industry || !market || !labels) return;
    m_industry.clear();
    m_market.clear();
    m_labels.clear();
    int highest = 1;
    for (int k = 0; k < count; ++k) {
        m_industry.push_back(industry[k]);
        m_market.push_back(market[k]);
        m_labels.push_back(labels[k]);
        highest = std::max({highest, industry[k], market[k]});
    }
    m_xAxis.count = count >= 2 ? count - 1 : 8;
    m_yAxis.SetRange(0.0, highest * 1.06 / 5.0);
}

void CProfitWnd::SetCompanyRate(int rate, int level) {
    m_nStarLevel = level;
    if (rate < 0) {
        m_bMarker = false;
        return;
    }
    m_nStockRate = rate;
    m_bMarker = true;
}

double CProfitWnd::MarkerX(double left, double width) const {
    const int m = static_cast<int>(m_labels.size());
    const int n = m_xAxis.count;
    const double r = m_nStockRate;
    for (int j = 0; j <= m - 2; ++j) {
        if (r > m_labels[j]) continue;
        if (j == 0) return left;
        // Between ticks j - 1 and j. The search stops at the first label not below the rate,
        // so the two labels differ unless the classes are out of order.
        const double span = m_labels[j] - m_labels[j - 1];
        const double fraction = span > 0 ? (r - m_labels[j - 1]) / span : 1.0;
        return left + (j - 1 + fraction) * width / n;
    }
    // Beyond the searched labels: m steps, one right of the last tick for the usual n = m - 1.
    return left + m * width / n;
}

void CProfitWnd::DrawContent(CDC* dc) {
    if (!dc) return;
    const CRect client = UpdateLayout();
    const CRect plot(client.left + 65, client.top + 55, client.right - 20, client.bottom - 80);
    // The title is drawn in the explanation's colour.
    DrawFrame(dc, client, plot, plot, m_attr.explain_color, "盈利能力", m_explainText.Text());

    valueplots::UseChartText(dc, m_attr.caption_font, m_attr.caption_color);
    RECT column;
    m_pRect->GetLeftColumn(&column);
    valueplots::DrawVerticalCaption(dc, "分布率", CRect(column), 27);

    DrawLegend(dc, client);
    DrawAxes(dc, plot);
    DrawCurve(dc, plot, m_market, m_attr.market_color);
    DrawCurve(dc, plot, m_industry, m_attr.industry_color);

    if (m_bMarker) {
        CPen pen(PS_SOLID, 2, m_attr.stock_color);
        CPen* old = dc->SelectObject(&pen);
        const int x = platform::PixelOf(MarkerX(plot.left, plot.Width()));
        dc->MoveTo(x, plot.top);
        dc->LineTo(x, plot.bottom);
        dc->SelectObject(old);
    }

    valueplots::DrawTitleRule(dc, client, m_attr.title_line_color);
}

void CProfitWnd::DrawLegend(CDC* dc, const CRect& client) {
    const CRect band(client.left, client.bottom - 60, client.right - 5, client.bottom - 40);
    valueplots::UseChartText(dc, m_attr.legend_font, m_attr.caption_color);
    const char* texts[] = {" 行业ROE分布", " 市场ROE分布", " 该股ROE"};
    const COLORREF colors[] = {m_attr.industry_color, m_attr.market_color, m_attr.stock_color};
    int widths[3];
    for (int i = 0; i < 3; ++i) widths[i] = ProfitTextSize(dc, texts[i]).cx;
    const int h1 = ProfitTextSize(dc, texts[0]).cy;
    int x = (client.Width() - (widths[0] + widths[1] + widths[2] + 85)) / 2;
    const int y = band.top + h1 / 2;
    for (int i = 0; i < 3; ++i) {
        CPen pen(PS_SOLID, 1, colors[i]);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(x, y);
        dc->LineTo(x + 15, y);
        dc->SelectObject(old);
        x += 15;
        CRect rc(x, band.top, client.right, band.bottom);
        dc->DrawText(texts[i], -1, &rc, kLegendFlags);
        x += widths[i] + 20;
    }
}

void CProfitWnd::DrawAxes(CDC* dc, const CRect& plot) {
    CPen pen(PS_SOLID, 1, m_attr.axis_color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(plot.left, plot.top);
    dc->LineTo(plot.left, plot.bottom);
    valueplots::UseChartText(dc, m_attr.value_font, m_attr.axis_color);
    for (int i = 0; i <= 5; ++i) {
        const int y = static_cast<int>(plot.bottom - i * plot.Height() / 5.0 - 1.0);
        dc->MoveTo(plot.left - 2, y);
        dc->LineTo(plot.left, y);
        char label[64];
        std::snprintf(label, sizeof label, "%.1f%%", m_yAxis.start + i * m_yAxis.step);
        const CSize size = ProfitTextSize(dc, label);
        dc->TextOut(plot.left - 22 - size.cx / 2, y - size.cy / 2, label,
                    static_cast<int>(std::strlen(label)));
    }

    dc->MoveTo(plot.left, plot.bottom);
    dc->LineTo(plot.right, plot.bottom);
    valueplots::SelectChartFont(dc, m_attr.legend_font);
    const int n = m_xAxis.count;
    for (int i = 0; i <= n && i < static_cast<int>(m_labels.size()); ++i) {
        int x = static_cast<int>(plot.left + static_cast<double>(i) * plot.Width() / n);
        dc->MoveTo(x, plot.bottom + 1);
        dc->LineTo(x, plot.bottom + 3);
        char label[32];
        if (i == n) {
            std::snprintf(label, sizeof label, "ROE");
            x -= 5;
        } else {
            std::snprintf(label, sizeof label, "%d", m_labels[i]);
        }
        const CSize size = ProfitTextSize(dc, label);
        dc->TextOut(x - 2 - size.cx / 2, plot.bottom + 7, label, static_cast<int>(std::strlen(label)));
    }
    dc->SelectObject(old);
}

void CProfitWnd::DrawCurve(CDC* dc, const CRect& plot, const std::vector<int>& values, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    const int n = m_xAxis.count;
    for (int k = 0; k <= n && k < static_cast<int>(values.size()); ++k) {
        const int x = static_cast<int>(plot.left + static_cast<double>(k) * plot.Width() / n);
        const int y = platform::PixelOf(m_yAxis.ValueToPixel(values[k]));
        if (k == 0)
            dc->MoveTo(x, y);
        else
            dc->LineTo(x, y);
    }
    dc->SelectObject(old);
}
