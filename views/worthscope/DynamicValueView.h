#pragma once
// CDynamicValueView: "动态估值", a stock's price-earnings ratio (on the trailing four quarters'
// earnings) and price-to-book ratio on every trading day of the last three years, each drawn
// with its historical bands: the highest, the 80th percentile, the median, the 20th percentile
// and the lowest, and where today's ratio stands among them ("历史分位"). The closes are taken
// forward through the ex-rights events to today's share capital, and each day is valued with
// the reports published by then (the finance-report file, as F10 has them).
//
// Data: the reports (CWorthPanel), the day bars (2008, once a request) and the last price (2003
// field 2, standing): a price push repaints the figures and the newest end of the lines, and
// the lines whole only when a band moved.

#include "views/worthscope/ValuationBands.h"
#include "views/worthscope/WorthPanel.h"

#include <vector>

class CDynamicValueView : public worthscope::CWorthPanel {
    DECLARE_DYNAMIC(CDynamicValueView)

public:
    static constexpr int kDays = 750;  // three years of trading days

    CDynamicValueView();
    ~CDynamicValueView() override;

    // CPanelView overrides
    void ProcData(int nFlag) override;

    const std::vector<worthscope::RatioPoint>& Ratios() const { return m_ratios; }
    const worthscope::Bands& PeBands() const { return m_pe; }
    const worthscope::Bands& PbBands() const { return m_pb; }
    // Takes a day-bar reply and a last-price reply (what ProcData reads from the slots).
    bool TakeDayBars(const char* body, size_t length);
    bool TakeLastPrice(const char* body, size_t length);

    struct Layout {
        CRect title;
        CRect info[2];  // the figures of the price-earnings and price-to-book ratios
        CRect plot[2];
        CRect labels[2];  // the bands' figures right of each plot
    };
    Layout LayoutFor(CDC* dc, const CRect& client) const;

protected:
    // CWorthPanel overrides
    void RequestMore() override;
    void CancelMore() override;
    void ClearMore() override;
    void OnReports() override;
    void Draw(CDC* dc, const CRect& client) override;

private:
    // The ratios and bands again from the closes and reports.
    void Recompute();
    void DrawRatio(CDC* dc, const Layout& l, int which);

    DWORD m_dwBarsId;
    DWORD m_dwPriceId;
    bool m_bRequested = false;
    std::vector<worthscope::DayClose> m_closes;  // as traded, oldest first
    std::vector<worthscope::RatioPoint> m_ratios;
    worthscope::Bands m_pe;
    worthscope::Bands m_pb;
};
