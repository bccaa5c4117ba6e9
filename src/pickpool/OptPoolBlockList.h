#pragma once
// COptPool_BlockListMode: the "板块分析" tab of a stock-pool page: a grid of the industry and
// concept blocks the quote server lists (request 2118 with selector 9: rise, volume ratio and
// long/short state of every sector index) with, for each block, how many of its member stocks
// (from the local block files) are long, short or neither. A click on a block hands it, as a
// group, to the parent (message 1025, wParam the CGroup*).
//
// The sort state (column 0 to 3, direction) is shared by every block list of the process and
// starts at the rise, larger first. Rows accumulate for the module's life and are updated in
// place by id.
//
// Messages: WM_CREATE (grid set-up), WM_SIZE (the grid fills the window), WM_PAINT (validates),
// WM_NOTIFY from the grid (1124 cell, 1125 header, 1127 nothing, 1128 announce the block).

#include "src/pickpool/OptPoolTab.h"

#include "src/blocksets/Group.h"
#include "src/panelbase/ModuleWnd.h"

#include "outside/tablectl/DataGrid.h"

#include <cstdint>
#include <memory>
#include <vector>

struct BlockListRow {
    int32_t id = 0;
    char text[200] = {};
    char kindText[20] = {};
    char name[100] = {};
    int32_t kind = 0;  // 1 industry, 2 other
    float rise = 0;
    float volumeRatio = 0;
    float longShort = 0;
    char memberCounts[20] = {};
};

namespace pickpool {
constexpr UINT kBlockChosenMessage = WM_USER + 1;
constexpr uint8_t kSectorSelector = 9;
struct BlockSortState {
    int column = 1;
    int ascending = 0;
};
BlockSortState& BlockListSort();
// -1, 0, 1 under the column (floats equal within 0.0001).
int CompareBlockRows(const BlockListRow& a, const BlockListRow& b, int column);
// The text and colour index of a cell; false outside the columns.
bool BlockCellText(const BlockListRow& row, int column, CString& text, int& colour);
}  // namespace pickpool

class COptPool_BlockListMode : public CModuleWnd, public COptPool_tab_moudleBase {
public:
    static constexpr UINT kGridId = 1;

    explicit COptPool_BlockListMode(CString name);
    ~COptPool_BlockListMode() override;

    // One override serves both bases: the block request and the rows' live values.
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void Size(CRect rc) override;
    void MoveTo(int left, int top, int right, int bottom) override;

    // The block reply (without the slot): false when dropped.
    bool TakeBlockReply(const char* body, size_t length);
    // Member counts of every row from the block files.
    void UpdateMemberCounts();
    void SortRows();
    // Announces row i (the 1128 handling).
    void AnnounceRow(int row);

    const std::vector<std::unique_ptr<BlockListRow>>& Rows() const { return m_rows; }
    CDataGrid& Grid() { return m_grid; }

    std::vector<int16_t> m_fields;
    CGroup m_group;
    int32_t m_blockDataId = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowChanged(NMHDR* pNMHDR, LRESULT* pResult);

    CDataGrid m_grid;
    std::vector<std::unique_ptr<BlockListRow>> m_rows;
};
