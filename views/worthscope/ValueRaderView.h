#pragma once
// CValueRaderView: "价值雷达", the page of view type 14. A radar of five scores of the current
// stock from 0 to 100 (估值, 成长, 盈利, 安全, 动量; ValueRadar.h) over the same scores of its
// industry's average, and beside it the figures behind each score for the stock and for the
// industry. The child view gives a page of this type neither a stock nor a first request: the
// page takes the stock of the page it replaces when it is made, the terminal's current stock
// whenever it is asked for data again, and follows SetStockID.
//
// Data: the finance file of every stock (Finance.dat: growth, return on equity, debt and
// current ratios, book value), the price and price-earnings ratio of every stock (2118 fields 2
// and 70, once a request), and the last 21 day bars of the stock and of its industry index
// (2008) for their momentum. The industry's members are its block's (CGroup class "行业").

#include "views/worthscope/ValueRadar.h"
#include "src/panelbase/PanelView.h"

#include "platform/core/CString.h"

#include <optional>
#include <vector>

class CStock;

class CValueRaderView : public CPanelView {
    DECLARE_DYNAMIC(CValueRaderView)

public:
    // What the page says while it has no stock.
    static constexpr const char* kNoStockNotice = "请先选择一只股票";

    CValueRaderView();
    ~CValueRaderView() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    // The stock's and the industry's figures and scores as the page shows them.
    const worthscope::RadarFigures& StockFigures() const { return m_stock; }
    const worthscope::RadarFigures& IndustryFigures() const { return m_industry; }
    worthscope::RadarScores StockScores() const { return worthscope::ScoresOf(m_stock); }
    worthscope::RadarScores IndustryScores() const { return worthscope::ScoresOf(m_industry); }
    LONG IndustryId() const { return m_lIndustryID; }
    int MemberCount() const { return m_nMembers; }
    // The figures of a stock from the finance file and its quote values (momentum left out).
    static worthscope::RadarFigures FiguresOf(const CStock& stock);

    struct Layout {
        CRect title;
        CRect radar;  // a square
        CRect table;
    };
    Layout LayoutFor(CDC* dc, const CRect& client) const;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    // The figures again from what the page holds.
    void Recompute();
    void DrawRadar(CDC* dc, const CRect& square);
    void DrawTable(CDC* dc, const CRect& rc);

    DWORD m_dwValuesId;
    DWORD m_dwStockBarsId;
    DWORD m_dwIndustryBarsId;
    bool m_bRequested = false;
    LONG m_lIndustryID = -1;
    int m_nMembers = 0;
    std::optional<float> m_stockMomentum;
    std::optional<float> m_industryMomentum;
    worthscope::RadarFigures m_stock;
    worthscope::RadarFigures m_industry;
};
