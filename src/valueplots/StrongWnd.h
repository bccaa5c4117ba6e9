#pragma once
// CStrong_wnd: the robustness chart ("健壮性"). For the last four annual reports of a stock it
// draws three shaded bars a year (operating revenue, operating profit, total profit) against a
// value axis in 万元, or in 亿元 when the figures pass one 亿元, under its title and star
// rating, with year labels, a legend and an explanatory text. No mouse or keyboard handling.

#include "src/valueplots/TextBuffer.h"
#include "src/valueplots/ValueAxis.h"
#include "src/valueplots/base/BaseCtrl.h"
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
struct STRONG_ATTR {
    CFont title_font;
    COLORREF title_color = 0;
    COLORREF back_color = 0;
    COLORREF explain_color = 0;
    COLORREF panel_color = 0;
    COLORREF body_color = 0;
    CFont explain_font;
    CFont legend_font;
    COLORREF legend_color = 0;
    CFont value_font;
    CFont year_font;
    COLORREF label_color = 0;
    CBitmap star_on;
    CBitmap star_off;
    COLORREF revenue_color = 0;
    COLORREF operating_profit_color = 0;
    COLORREF total_profit_color = 0;
    COLORREF caption_color = 0;
    CFont caption_font;
    COLORREF title_line_color = 0;
    COLORREF plot_color = 0;
};

// The chart's bands are the standard ones.
class CStrong_rect : public CGrowup_rect {
public:
    using CGrowup_rect::CGrowup_rect;
};

class CStrong_wnd : public CBaseCtrl {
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

    STRONG_ATTR m_attr;
    int m_nStarLevel = 0;
    TextBuffer m_explainText;

    const ValueAxis& YAxis() const { return m_yAxis; }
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
    ValueAxis m_xAxis{4, 0.0, 1.0, 0.0, 1.0, true};
    ValueAxis m_yAxis{5, 0.0, 1.0, 0.0, 1.0, false};
    std::unique_ptr<CStrong_rect> m_pRect;
    char m_unit[8] = "万元";
};
