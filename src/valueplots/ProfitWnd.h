#pragma once
// CProfitWnd: the profitability chart ("盈利能力"). It sets the return on equity (ROE) of one
// stock against the ROE distribution of its industry and of the whole market: two curves over
// a row of ROE class labels, the share of companies per class in percent, a vertical marker at
// the stock's own ROE, a legend and an explanatory text. No mouse or keyboard handling.

#include "src/valueplots/ChartAttr.h"
#include "src/valueplots/TextBuffer.h"
#include "src/valueplots/ValueChartWnd.h"
#include "src/valueplots/base/LayoutRects.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <vector>

// Fonts, colours and star images of the chart (its title_color is not read: the title is
// drawn in the explanation's colour). A default-made record has every colour 0 and fonts and
// images without handles.
struct PROFIT_ATTR : valueplots::RatedChartAttr {
    CFont spare_font;
    COLORREF spare_color = 0;
    COLORREF axis_color = 0;
    COLORREF market_color = 0;
    COLORREF industry_color = 0;
    COLORREF stock_color = 0;
};

// The chart's bands are the standard ones.
class CProfitRect : public CGrowup_rect {
public:
    using CGrowup_rect::CGrowup_rect;
};

class CProfitWnd : public valueplots::CRatedChartWnd<PROFIT_ATTR, CProfitRect> {
public:
    CProfitWnd();
    ~CProfitWnd() override;

    // CBaseCtrl overrides
    // Hides the marker, empties the distributions, labels and text; the star level, axes and
    // attributes stay.
    int Init() override;
    void DrawContent(CDC* dc) override;

    // Takes `count` entries of each array (none when any is null) and fits the axes.
    void SetDistribution(const int* industry, const int* market, const int* labels, int count);
    // Stores the star level; a negative rate hides the marker, any other shows it there.
    void SetCompanyRate(int rate, int level);

    TextBuffer m_explainText;

    bool MarkerShown() const { return m_bMarker; }
    int StockRate() const { return m_nStockRate; }
    const std::vector<int>& Industry() const { return m_industry; }
    const std::vector<int>& Market() const { return m_market; }
    const std::vector<int>& Labels() const { return m_labels; }
    // x of the stock's ROE marker over a plot starting at `left`, `width` wide.
    double MarkerX(double left, double width) const;

private:
    void DrawLegend(CDC* dc, const CRect& client);
    void DrawAxes(CDC* dc, const CRect& plot);
    void DrawCurve(CDC* dc, const CRect& plot, const std::vector<int>& values, COLORREF color);

    int m_nStockRate = 0;
    bool m_bMarker = false;
    std::vector<int> m_industry;
    std::vector<int> m_market;
    std::vector<int> m_labels;
};
