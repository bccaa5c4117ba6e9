#pragma once
// CMultiStockView: the multi-stock page (view type 4, "多股同列"). A grid of 4, 9 or 16 small
// charts of one group's stocks, as many as the settings' 多股同列数 asks: each tile is the
// terminal's own intraday chart with a field row of name, price, change and change percentage
// over it, or, after F5, the reduced K-line chart of the stock's daily bars with its title of
// name, close and change. The group comes from the quote table ("11" on its selected row gives
// the table's group, then the stock), or, opened from anywhere else, is the group the quote table
// shows when it holds the current stock, else the market list of that stock; the tiles take the
// stocks in the order the table shows them.
//
// Keys: Page Up/Down turn the page, the arrows, Home and End move the selection through the
// group (across pages), Enter opens the selected stock on the main quote page with the group, F5
// (and the typed "05") switches between the two kinds of chart; the wheel turns pages. A click
// selects a tile, a double-click opens it. A settings change or WM_SIZE lays the grid out again
// with the count the settings hold.
//
// Every tile asks for its own data and takes its replies from the child view's broadcast; a tile
// repaints only its own rectangle when its data come. The selection frame lies in the gap between
// tiles, so a tile's repaint never covers it. The paging and selection live in
// tileview::MultiStockModel.
//
// Messages: WM_CREATE, WM_SIZE, WM_PAINT, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_KEYDOWN, and its
// own start message, posted at creation: a page the child view makes by its type alone gets no
// data request, so it asks for its data itself unless a caller did meanwhile.

#include "views/tileview/MultiStockModel.h"

#include "src/blocksets/Group.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"

#include <memory>
#include <vector>

class CHisKQuotes;
class CModule;

class CMultiStockView : public CPanelView, public CMultiStockPage, public IOLQuotesMultiStockView {
    DECLARE_DYNAMIC(CMultiStockView)

public:
    static constexpr int kIntradayMode = 0;
    static constexpr int kPeriodMode = 1;
    // The gap around each tile that holds its frame (two pixels: the selection frame's width).
    static constexpr int kTileGap = 2;
    static constexpr UINT kStartMessage = WM_USER + 301;

    CMultiStockView();
    ~CMultiStockView() override;

    // The group the tiles page through, in its shown order, taken before the stock is set and
    // the data are asked for.
    void SetGroup(CGroup& group);
    using CPanelView::SetGroup;

    // ---- CMultiStockPage ----
    // 1 while the tiles show K-lines, 0 while they show intraday charts.
    int GetChartMode() override { return m_nChartMode; }

    // ---- IOLQuotesMultiStockView ----
    int GetSelectedTile() override { return m_model.SelectedTile(); }
    void RedrawTiles() override;

    // ---- CPanelView ----
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    // Selects the stock; a stock the group lacks brings the group the view would take for it.
    void SetStockID(LONG lStockID) override;
    // The selected stock.
    LONG GetStockID() override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    // "05" switches the kind of chart; nothing else is taken.
    int Input(CString text) override;
    int KeyDown(UINT nChar) override;
    // The settings may hold another tile count.
    void ApplyConfig() override;

    const tileview::MultiStockModel& Model() const { return m_model; }
    const CGroup& Group() const { return m_Group; }
    // The tile's chart module (null for an empty tile or one off the grid).
    CModule* Tile(int tile) const;
    COLQuotes* IntradayTile(int tile) const;
    CHisKQuotes* PeriodTile(int tile) const;
    // The tile's rectangle in client coordinates (frame included); empty off the grid.
    CRect TileRect(int tile) const;
    // The tile under a client point, -1 when none.
    int TileAt(CPoint pt) const;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // Shown again with the group it took for itself: it takes the group for the current stock
    // again, so that it follows the list the quote table shows now.
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    LRESULT OnStart(WPARAM, LPARAM);
    // The group of the quote table, when the child view has one that holds the stock; else the
    // market list the stock belongs to.
    void TakeDefaultGroup(LONG stock);
    void TakeStocksOfGroup();
    // Puts the stocks in the order the quote table shows the group in: by the group's sort field
    // and direction, with every stock's value of a quote field asked for first (the page shows
    // the group as it holds it meanwhile).
    void OrderAsTheTable();
    void AskSortValues();
    void OrderBySortField();
    // Makes the tiles' modules for the tile count and the chart kind (existing ones go).
    void MakeTiles();
    // Sizes the tiles for the client area and the settings' tile count.
    void Layout();
    // Gives every tile the stock of its place on the page; ask: request the new stocks' data.
    void ShowPage(bool ask);
    // After a move: shows the new page, or repaints the two frames when the page stayed.
    void AfterMove(int previousTile, int previousPage);
    void SwitchChartMode();
    // Opens the selected stock on the main quote page, with the group and the kind of chart.
    void OpenSelected();
    void DrawFrames(CDC* pDC);

    tileview::MultiStockModel m_model;
    CGroup m_Group;
    int m_nChartMode = kIntradayMode;
    std::vector<std::unique_ptr<COLQuotes>> m_intraday;
    std::vector<std::unique_ptr<CHisKQuotes>> m_period;
    std::vector<LONG> m_shown;  // the stock each tile's module was given (0: empty tile)
    bool m_bRequested = false;  // the data were asked for since the page was made
    bool m_bHaveGroup = false;
    bool m_bDefaultGroup = false;  // the group is the one it took for a stock (not one given to it)
    DWORD m_dwValuesID;            // the slot of the sort field's values
    bool m_bSortPending = false;   // the order waits for them
};
