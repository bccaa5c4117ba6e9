#pragma once
// CGrowup_wnd: the growth chart ("成长性"). Under its title and star rating it draws the
// year-on-year growth of operating revenue and of net profit, in percent, for at most eight
// report years, as polylines with a dot per year (dotted across missing years), with a legend
// and an explanatory text below. No mouse or keyboard handling.

#include "src/valueplots/ChartAttr.h"
#include "src/valueplots/TextBuffer.h"
#include "src/valueplots/ValueChartWnd.h"
#include "src/valueplots/base/LayoutRects.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <vector>

// One year of a growth series.
struct GROWUP_RATE {
    int year;     // the report year (labelled as December of it)
    double rate;  // growth against the year before, in percent
};

// Fonts, colours and star images of the chart. A default-made record has every colour 0 and
// fonts and images without handles.
struct GROWUP_ATTR : valueplots::RatedChartAttr {
    COLORREF revenue_color = 0;
    COLORREF net_profit_color = 0;
    COLORREF legend_color = 0;
    CFont year_font;
    COLORREF axis_color = 0;
};

class CGrowup_wnd : public valueplots::CRatedChartWnd<GROWUP_ATTR, CGrowup_rect> {
public:
    CGrowup_wnd();
    ~CGrowup_wnd() override;

    // CBaseCtrl overrides
    // Empties both series and the growth text; the star level, axes and attributes stay.
    int Init() override;
    void DrawContent(CDC* dc) override;

    // Replaces both series (kept newest first, one record a year, the latest eight years) and
    // fits the axes to them. No redraw.
    void SetGrowthData(const std::vector<GROWUP_RATE>& revenue, const std::vector<GROWUP_RATE>& netProfit);

    TextBuffer m_growthText;

    const std::vector<GROWUP_RATE>& Revenue() const { return m_revenue; }
    const std::vector<GROWUP_RATE>& NetProfit() const { return m_netProfit; }
    // The year at position 0 of the year axis: the oldest year of the revenue series, lowered
    // to the net profit series' oldest; -1 without revenue records.
    int FirstYear() const;

private:
    int YearX(int i) const;
    void DrawLegend(CDC* dc);
    void DrawPercentAxis(CDC* dc);
    void DrawYearAxis(CDC* dc);
    void DrawSeries(CDC* dc, const std::vector<GROWUP_RATE>& series, COLORREF color);

    std::vector<GROWUP_RATE> m_revenue;    // newest first
    std::vector<GROWUP_RATE> m_netProfit;  // newest first
};
