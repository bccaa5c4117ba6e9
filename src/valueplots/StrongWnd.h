#pragma once
// CStrong_wnd: the robustness chart ("健壮性"). For the last four annual reports of a stock it
// draws three shaded bars a year (operating revenue, operating profit, total profit) against a
// value axis in 万元, or in 亿元 when the figures pass one 亿元, under its title and star
// rating, with year labels, a legend and an explanatory text. No mouse or keyboard handling.

#include "src/valueplots/ChartAttr.h"
#include "src/valueplots/TextBuffer.h"
#include "src/valueplots/ValueChartWnd.h"
#include "src/valueplots/base/LayoutRects.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>

// One year of figures, in 万元. A record that is not valid is neither drawn nor counted.
struct STRING_DATA {
    int revenue;
    int operating_profit;
    int total_profit;
    bool valid;
};

// Fonts, colours and star images of the chart. A default-made record has every colour 0 and
// fonts and images without handles.
struct STRONG_ATTR : valueplots::RatedChartAttr {
    COLORREF legend_color = 0;
    CFont year_font;
    COLORREF label_color = 0;
    COLORREF revenue_color = 0;
    COLORREF operating_profit_color = 0;
    COLORREF total_profit_color = 0;
};

// The chart's bands are the standard ones.
class CStrong_rect : public CGrowup_rect {
public:
    using CGrowup_rect::CGrowup_rect;
};

class CStrong_wnd : public valueplots::CRatedChartWnd<STRONG_ATTR, CStrong_rect> {
public:
    static constexpr int kYears = 4;

    CStrong_wnd();
    ~CStrong_wnd() override;

    // CBaseCtrl overrides
    // Marks the four years not valid and empties the text; year, unit, range and stars stay.
    int Init() override;
    void DrawContent(CDC* dc) override;

    // The report year and its four records, newest first; fits the value axis and its unit.
    void SetYears(int year, const STRING_DATA& latest, const STRING_DATA& previous, const STRING_DATA& third,
                  const STRING_DATA& fourth);

    TextBuffer m_explainText;

    const char* Unit() const { return m_unit; }
    int ReportYear() const { return m_nYear; }
    const STRING_DATA& Year(int i) const { return m_years[i]; }
    bool InYi() const;  // figures shown in 亿元

private:
    void DrawLegend(CDC* dc, const CRect& client);
    void DrawValueAxis(CDC* dc, const CRect& plot, int columnRight);
    void DrawYearAxis(CDC* dc, const CRect& plot);
    void DrawBars(CDC* dc, const CRect& plot);

    STRING_DATA m_years[kYears]{};
    int m_nYear = -1;
    char m_unit[8] = "万元";
};
