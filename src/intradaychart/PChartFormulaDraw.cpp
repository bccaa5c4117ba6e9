// The formula indicator's lines over the intraday price: the scope check, the default colours,
// and every style and drawing command through the charts' shared formula drawing, with the
// one-minute groups as its bars (group i at the chart's position i), the pane's price scale as
// its value scale and the pane's marker strip for the signs.
#include "src/intradaychart/OLQuotes.h"

#include "src/intradaychart/PaneDraw.h"

#include "src/formulakit/Indicator.h"
#include "src/formuladraw/FormulaDraw.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <vector>

using intraday::Colour;

namespace {

constexpr int kFirstDefaultColour = 23;  // indicator line 1; the n-th line with a style takes 23 + n

// The intraday price pane as the shared formula drawing sees it: the one-minute groups are the
// bars, group i standing at the chart's position i; values map through the price scale (rows
// kept inside the pane).
class IntradayFormulaPane : public formuladraw::IFormulaPane {
public:
    explicit IntradayFormulaPane(CPChart& pane) : m_pane(pane), m_chart(*pane.m_pChart) {}

    int FirstBar() const override { return m_chart.m_1Minute.WindowBegin(); }
    int EndBar() const override { return m_chart.m_1Minute.WindowEnd(); }
    bool BarShown(int i) const override { return i >= 0 && i < Groups(); }
    int BarX(int i) const override { return m_chart.Pos2X(static_cast<short>(i)); }
    int ValueY(float value) const override { return m_pane.Value2Y(value, 1); }
    CRect PaneRect() const override { return m_pane.m_rect; }
    float BarWidth() const override { return m_chart.WidthPerPos(); }
    int ChartWidth() const override { return m_chart.GetChartRect().Width(); }
    int TextRight() const override { return m_chart.m_rcDraw.right; }

    float ScaleMax() const override { return m_pane.m_fMax; }
    float ScaleMin() const override { return m_pane.m_fMin; }
    void SetScale(float maximum, float minimum) override {
        m_pane.m_fMax = maximum;
        m_pane.m_fMin = minimum;
    }

    bool HasBars() const override { return m_chart.m_1Minute.HasBars() && Groups() > 0; }
    bool Bar(int i, formuladraw::BarPrices& prices) const override {
        const std::vector<CHisDay>& bars = m_chart.m_1Minute.Drawn();
        if (!BarShown(i) || i >= static_cast<int>(bars.size())) return false;
        const CHisDay& b = bars[static_cast<size_t>(i)];
        prices = {b.m_fOpen, b.m_fHigh, b.m_fLow, b.m_fClose};
        return true;
    }
    bool MetalsContract() const override {
        const CStock* stock = g_MyGetStock(m_chart.m_lStockID);
        return stock && (stock->m_dwType & 0x800);
    }

    CFont* TextFont() const override { return intraday::Metrics().song12; }
    int LineHeight() const override { return intraday::Metrics().bigLineHeight; }
    void DrawIcon(CDC* pDC, int image, CPoint topLeft, int cell) override {
        m_chart.DrawFormulaIcon(pDC, image, topLeft, cell);
    }
    formuladraw::TipRecords* Tips() override { return &m_pane.m_pIndicator->m_arTechInfo; }

    CFont* SignFont() const override { return intraday::Metrics().axis; }
    void DrawMark(CDC* pDC, int image, CPoint topLeft) override { m_chart.DrawMarker(pDC, image, topLeft); }
    float ReferencePrice() const override { return m_chart.m_fDay[0]; }
    const formuladraw::DrawRules& Rules() const override { return formuladraw::IntradayRules(); }

private:
    int Groups() const { return m_chart.m_1Minute.GroupCount(); }
    CPChart& m_pane;
    COLQuotes& m_chart;
};

}  // namespace

void CPChart::DrawFormula(CDC* pDC) {
    if (!m_pIndicator || !m_pChart || IndicatorOutOfScope()) return;
    CIndicator& ind = *m_pIndicator;
    IntradayFormulaPane host(*this);
    int n = 0;  // the default-colour counter: every line with a style counts, drawn or not
    for (INT_PTR k = 0; k < ind.m_arExp.GetSize(); ++k) {
        CExpression* line = ind.m_arExp[k];
        if (!line || line->m_nStyle <= 0) continue;
        const COLORREF colour = Colour(kFirstDefaultColour + n);
        ++n;
        // The routines take the line's own colour where it has one.
        if (line->m_bValid && line->m_pValue) formuladraw::DrawOutput(pDC, host, colour, line);
    }
}
