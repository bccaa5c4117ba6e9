#pragma once
// CFundsStatCoreMngView: "盘口分析" (in layouts "区间资金"), a stock's active buying against its
// active selling through the day. Under a header with the statistics range it splits what was
// bought and sold by order size (a bar and the figures for each size and the total) and draws
// the running amounts bought and sold since the range's start as two lines over the day. A
// minute range chosen on the intraday chart (pane message 4, kind 1: first and last minute)
// narrows the figures and lines to it; kind 0 gives the whole day back.
//
// Data: the stock's order-size series (2006 kind 14, CSizeFlowPanel). Its hosts cancel it with
// RemoveData() and no argument; RemoveData(int) does the same. A push repaints the figures and
// the lines when they changed, and the range text when a minute came.

#include "views/capflowbase/SizeFlowPanel.h"

class CFundsStatCoreMngView : public capflowbase::CSizeFlowPanel {
    DECLARE_DYNAMIC(CFundsStatCoreMngView)

public:
    CFundsStatCoreMngView();
    ~CFundsStatCoreMngView() override;

    // Cancels the panel's request.
    void RemoveData();
    using CSizeFlowPanel::RemoveData;

    // CPanelView overrides
    void SetStockID(LONG lStockID) override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;

    // The minute positions the figures cover (last -1: up to the newest).
    int RangeFirst() const { return m_nFirst; }
    int RangeLast() const { return m_nLast; }
    // The positions shown: the range cut to the minutes held (last below first: none).
    void ShownRange(int& first, int& last) const;

    struct Layout {
        CRect header, title, range, table, lines;
    };
    Layout LayoutFor(CDC* dc, const CRect& client) const;

protected:
    // CSizeFlowPanel overrides
    bool Serves(const CStock* stock) const override;
    void OnSeries(int changedFrom, bool latestChanged) override;
    void Draw(CDC* dc, const CRect& client) override;

    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;

private:
    int m_nFirst = 0;
    int m_nLast = -1;
};
