#pragma once
// CMarketMonitorMng: the market monitor (盘中监控), a live list of the market's unusual moves,
// newest first: rapid rises and falls within five minutes, limit prices reached and opened,
// large buy and sell trades and volume surges (the market's move rules, src/datalink/MarketMoves.h). The
// Shanghai and Shenzhen A shares come in through the market's live table (datalink::MarketValuesFeed, kept
// live by the server's pushes); every push of a stock is compared with the one before it.
//
// A band of check boxes over the list ticks the kinds shown (kept in the settings); the list
// (time, code, name, kind, figure; the code left out when the pane is narrow) is the table
// control. A double-click or Enter on a row opens its stock (inside a custom layout the other
// panes are told instead). The page asks for its data only while it is shown.
//
// It is a pane of the extended analysis area (shown beside funds), a pane of the monitor's own
// window (CMarketMonitorMngDlg) and a layout cell.

#include "views/tapewatch/MonitorModel.h"

#include "src/datalink/MarketValuesFeed.h"
#include "src/panelbase/PanelView.h"

#include "outside/deskcore/CheckBoxBase.h"
#include "outside/tablectl/DataGrid.h"

#include <array>
#include <memory>

class CMarketMonitorMng : public CPanelView {
    DECLARE_DYNAMIC(CMarketMonitorMng)

public:
    static constexpr UINT kGridId = 1;
    static constexpr UINT kFirstKindBoxId = 10;  // one box per kind, in MoveKind order
    static constexpr int kNarrowWidth = 330;     // below it the list leaves out the code

    CMarketMonitorMng();
    ~CMarketMonitorMng() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void ApplyConfig() override;
    int KeyDown(UINT nChar) override;

    // Ticks the kinds shown, writes them to the settings and refills the list.
    void SetKinds(uint32_t kinds);
    uint32_t Kinds() const { return m_model.Kinds(); }
    tapewatch::MonitorModel& Model() { return m_model; }
    const datalink::MarketValuesFeed& Feed() const { return m_feed; }
    CDataGrid& Grid() { return m_Grid; }
    // The check box of a kind (its window may not exist yet).
    CXPCheckBox& KindBox(tapewatch::MoveKind kind) { return m_boxes[static_cast<size_t>(kind)]; }
    // Opens the stock of a shown row, as a double-click does.
    void OpenRow(int row);
    // Asks for the market feed whether or not the page shows yet (its window is about to be
    // shown); nothing without a session.
    void Start();
    // Whether its standing requests are out (asked for and not cancelled since).
    bool Requesting() const { return m_bRequested; }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;

private:
    // Places the boxes in rows across the width; the height of the band they take.
    int LayoutBoxes(int width);
    // The columns of the list for the pane's width.
    void SetColumns(bool narrow, int width);
    // The list again from the model (after a push or a change of kinds).
    void Refill();
    // Starts the model again when the terminal was told of a new trading day since it began.
    void FollowTradingDay();

    tapewatch::MonitorModel m_model;
    datalink::MarketValuesFeed m_feed;
    CDataGrid m_Grid;
    std::array<CXPCheckBox, tapewatch::kMoveKindCount> m_boxes;
    int m_nBandHeight = 0;
    bool m_bNarrow = false;
    bool m_bColumnsSet = false;
    bool m_bRequested = false;
    uint32_t m_nTradingDay;  // the trading day the model's events are of (stockdb::TradingDaySerial)
};
