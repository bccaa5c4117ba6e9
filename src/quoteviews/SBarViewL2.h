#pragma once
// CSBarViewL2: the level-2 side tab's grid of today's trades of one stock (time, price,
// volume, side, deals; newest at the bottom), a panel view around its module window
// CSBarViewL2Moudle, which owns the grid control, the trade list and the 2007 request slot.
//
// The list is indexed by a trade's position in the day. The grid shows the held range
// [first loaded, loaded end): grid row r is position first loaded + r, and the grid asks for
// each cell through its notification 1124. Replies that continue the list at its end (push
// flag 1) move the page to the newest trades; a requested range (flag 0) keeps the page the
// keys chose. Up and Down page backwards and forwards, asking the server for more trades when
// the page passes what is held. Replay keeps at most 50 trades.
//
// Bounds: a reply whose records do not all lie in its body is dropped whole (the shared 2007
// reader); the list never grows past quotepanels::kMaxTicks records.

#include "src/panelbase/ModuleWnd.h"
#include "src/panelbase/ModuleWndView.h"
#include "src/quotepanels/TickBuilder.h"

#include "outside/tablectl/DataGrid.h"

#include <vector>

namespace quoteviews {
// The text and colour-scheme entry of one cell.
struct L2Cell {
    CString text;
    int colour = 0;
};
}  // namespace quoteviews

class CSBarViewL2Moudle : public CModuleWnd {
    DECLARE_DYNAMIC(CSBarViewL2Moudle)

public:
    static constexpr UINT kGridID = 1;
    static constexpr int kReplayTrades = 50;

    CSBarViewL2Moudle();
    // Cancels the subscription.
    ~CSBarViewL2Moudle() override;

    // CModule overrides
    // Up and Down page (result 0); + and - (keypad) end the subscription (result 1).
    int KeyDown(UINT nChar) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void Review(LONG lTime) override;
    void StartReview() override;
    void EndReview() override;

    // Reads a 2007 reply body; false when it was ignored or dropped.
    bool ReadReply(const char* body, size_t length, int redraw);
    // The cell of grid row `row`, column `column` (empty outside the held range).
    quoteviews::L2Cell Cell(int row, int column) const;
    // Opens the tick-detail page on the module's stock.
    void OpenTickPage();
    const quotepanels::tagBargainTick* Trade(int position) const;

    // ---- State ------------------------------------------------------------------------------
    CDataGrid m_Grid;
    std::vector<quotepanels::tagBargainTick> m_Trades;  // its size is the capacity
    int m_nTotal = -1;
    DWORD m_dwDataID = 0;
    float m_fRefPrice = 1.0f;
    int m_bPrice3Decimal = 0;
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    int m_bIndexLike = 0;
    int m_nFirstLoaded = 0;
    int m_nLoadedEnd = 0;
    int m_nViewStart = 0;
    int m_nViewEnd = 0;
    int m_nRequestCount = 100;
    int m_nPage = 100;
    int m_nReviewDate = -1;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // CCmdTarget overrides
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowChanged(NMHDR* pNMHDR, LRESULT* pResult);
    // view start within [0, total - page], view end = view start + page within the total.
    void NormalisePage();
    void ResetList();
    void SetColumnWidths(int width);
};

class CSBarViewL2 : public CModuleWndView<CSBarViewL2Moudle> {
    DECLARE_DYNAMIC(CSBarViewL2)

public:
    static constexpr UINT kModuleID = 101;

    // The module is made with the view.
    CSBarViewL2();
    ~CSBarViewL2() override;

    // CPanelView overrides
    // Stores and passes the stock on, then asks for its trades.
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;  // nothing
    int Input(CString text) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
};
