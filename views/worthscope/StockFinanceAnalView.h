#pragma once
// CStockFinanceAnalView: "财务分析", a stock's key figures over its last reports as a table: a
// row for each of revenue, net profit, gross margin, return on equity, debt ratio and earnings
// per share, a column for each report that fits (the newest first; a narrow side column shows
// the newest only) and small bars of the last eight reports at the right, each red when it is
// above the same period a year before and green when below. The figures are the company's
// finance reports (the data server's report file, the source of its F10 texts and of the
// finance file), so they agree with F10 and with the finance summary.

#include "views/worthscope/WorthPanel.h"

class CStockFinanceAnalView : public worthscope::CWorthPanel {
    DECLARE_DYNAMIC(CStockFinanceAnalView)

public:
    static constexpr int kBarReports = 8;

    CStockFinanceAnalView();
    ~CStockFinanceAnalView() override;

    struct Layout {
        CRect title;
        CRect head;
        int rowHeight = 0;
        int labelWidth = 0;
        int valueWidth = 0;
        int valueColumns = 0;  // reports with a column of their own
        CRect bars;            // the bar column, across the rows (its x range)
    };
    Layout LayoutFor(CDC* dc, const CRect& client) const;

protected:
    // CWorthPanel overrides
    void OnReports() override;
    void Draw(CDC* dc, const CRect& client) override;
};
