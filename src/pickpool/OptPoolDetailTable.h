#pragma once
// COptPool_detail_table: the window that shows one pool list as a sortable sixteen-column grid
// below a 22-pixel head strip. The strip names the list, shows when the pool file was updated
// and which filter is in force, and carries the filter buttons (FilterButtons.h), drawn from the
// right edge. Row clicks and double clicks go to the terminal as pane messages (or, outside a
// custom layout, a double click opens the stock).
//
// The sort state (column, direction) is shared by every detail table of the process and starts
// at the rise column, larger first. Float columns compare equal within 0.001; the sort keeps
// the order of rows whose keys compare equal (a stable sort: the tolerance is no ordering).
//
// Messages: WM_CREATE (grid set-up), WM_SIZE (grid below the strip), WM_PAINT (the strip),
// WM_LBUTTONUP (buttons), WM_NOTIFY from the grid (1124 cell, 1125 header, 1127 double click,
// 1128 click).

#include "src/panelbase/ModuleWnd.h"
#include "src/pickpool/PoolStockFile.h"

#include "outside/tablectl/DataGrid.h"

#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <vector>

class CDetailTable_FilterBtn;
class COptPool_tab_moudleBase;

namespace pickpool {
constexpr int kStripHeight = 22;
constexpr UINT kGridId = 1;
// The message that opens a stock on the terminal's stock page (wParam the stock id).
constexpr UINT kOpenStockMessage = 1376;
// The child view's page type of a custom layout.
constexpr int kCustomLayoutPage = 9;

// The shared sort state.
struct DetailSortState {
    int column = 3;
    int direction = 0;  // 0 larger first
};
DetailSortState& DetailSort();

// The text and colour index of one cell (the grid's 1124 answer); false outside the columns.
struct DetailCell {
    CString text;
    int colour = 10;
};
bool DetailCellText(const PoolRow& row, int gridRow, int column, DetailCell& cell);
// -1, 0 or 1: how a compares with b under the column (0 when the column gives no order).
int CompareDetailRows(const PoolRow& a, const PoolRow& b, int column);
// Sorts rows by the shared state.
void SortDetailRows(std::vector<PoolRow>& rows);
}  // namespace pickpool

class COptPool_detail_table : public CModuleWnd {
public:
    COptPool_detail_table();
    ~COptPool_detail_table() override;

    // Stores the source, then Refresh.
    void SetSource(COptPool_tab_moudleBase* source);
    // Window and source: sort the shown rows, set the row count, repaint.
    void Refresh();
    // Has the source rebuild its shown rows through the button. No source or button: nothing.
    void ApplyFilter(CDetailTable_FilterBtn* button);
    // Lays out and draws the buttons from the right; returns the right limit left for texts.
    int DrawFilterStrip(CDC* pDC, int left, int top, int right, int bottom);

    // A click at a client point over the strip (what WM_LBUTTONUP does after the default).
    void ClickAt(CPoint point);

    COptPool_tab_moudleBase* GetSource() const { return m_pSource; }
    CDetailTable_FilterBtn* GetCurrentFilter() const { return m_pCurrentFilter; }
    const std::vector<std::unique_ptr<CDetailTable_FilterBtn>>& Buttons() const { return m_buttons; }
    CDataGrid& Grid() { return m_grid; }

    // The grid notifications (the WM_NOTIFY handlers).
    void OnCellText(DATAGRIDNOTIFY& record);
    void OnHeaderClick(int column, int direction);
    void OnRowOpen(int row);
    void OnRowClick(int row);

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void SendRowMessage(int type, int row);

    CDataGrid m_grid;
    std::vector<std::unique_ptr<CDetailTable_FilterBtn>> m_buttons;
    CFont m_font;
    COptPool_tab_moudleBase* m_pSource = nullptr;
    CDetailTable_FilterBtn* m_pCurrentFilter = nullptr;
};
