#pragma once
// CRtimeHqBroadCastView: "实时播报" (in layouts "实时行情播报"), the market's large trades as they
// happen, newest at the top: time, stock, price, amount, buy or sell, lots and change. The
// trades of the view's stock (the layout's link group follows it) are named in the title
// colour. A double click opens the trade's stock: inside a layout the layout's panes follow it,
// elsewhere the main quote page shows it. The wheel and the arrow and page keys scroll.
//
// Data: the quote server's large trades of the whole market (2016, BroadcastTrades.h), a
// standing request while the view is shown. A push scrolls the rows on screen down by the new
// trades (ScrollWindowEx) and paints only the rows that came in; a view scrolled away from the
// top keeps its rows where they are.

#include "views/capflowbase/BroadcastTrades.h"
#include "src/panelbase/PanelView.h"

#include <array>

class CRtimeHqBroadCastView : public CPanelView {
    DECLARE_DYNAMIC(CRtimeHqBroadCastView)

public:
    CRtimeHqBroadCastView();
    ~CRtimeHqBroadCastView() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;
    int KeyDown(UINT nChar) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    const capflowbase::BroadcastList& List() const { return m_list; }
    DWORD DataId() const { return m_dwDataId; }
    // The first trade shown (0: the newest).
    int FirstShown() const { return m_nFirst; }
    void ScrollTo(int first);
    // The trade a client point falls on, or -1.
    int TradeAt(CPoint point);
    // Opens the stock of a trade.
    void OpenTrade(int index);

    struct Layout {
        CRect title;
        CRect head;  // the column titles
        CRect rows;  // the list
        int rowHeight = 0;
        std::array<int, static_cast<size_t>(capflowbase::BroadcastColumn::Count)> widths{};  // 0: left out
    };
    Layout LayoutFor(CDC* dc, const CRect& client) const;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

private:
    bool CurrentLayout(Layout& layout);
    int VisibleRows();
    // Repaints the shown rows of a stock's trades.
    void RepaintStock(LONG stockId);

    DWORD m_dwDataId;
    bool m_bRequested = false;
    capflowbase::BroadcastList m_list;
    int m_nFirst = 0;
};
