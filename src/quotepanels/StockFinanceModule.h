#pragma once
// CStockFinanceModule: the finance summary of the current security as a two-column table. An
// A share shows 18 rows read from the local finance table (update date, region, industry,
// per-share values, report kind, share capital and balance-sheet figures); the Shanghai
// composite, the Shenzhen component, an industry index or a concept index shows seven
// aggregates over its member shares. Nothing is requested: the rows are computed once per
// security from local data. Grid 1 (control id 1) holds the stock rows, grid 2 (id 2) the index
// rows; with neither, only the notice is drawn.
//
// Block files (the region row, the concept members) are read through the group library.

#include "src/blocksets/Group.h"
#include "src/panelbase/ModuleWnd.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <memory>

class CDataGrid;
class CStock;

#pragma pack(push, 1)
// One row of either table, as the grids' cell answers read it.
struct tagStockFinanceRow {
    char label[64];
    int32_t id;  // stock rows: a finance field id 90-113 or a special row (< 0); index rows: aggregate
    char value[128];
    COLORREF colour;
};
#pragma pack(pop)
static_assert(sizeof(tagStockFinanceRow) == 200, "a finance summary row is 200 bytes");

namespace quotepanels {

constexpr int kFinanceStockRows = 18;
constexpr int kFinanceIndexRows = 7;
constexpr LONG kFinanceFirstStock = 1000004;

// The security kinds of the summary.
enum FinanceKind : int { kFinanceNone = 0, kFinanceStock = 1, kFinanceIndex = 2 };

// The kind of a security by its table entry (null: none).
int FinanceKindOf(const CStock* stock);

// The text of a finance value of a stock row with that field id: per-share values (96, 101)
// "%.03f元"; otherwise "－" for 0, "%.02f亿" of v / 10000 above 10000, else "%.02f万".
CString FinanceValueText(int fieldId, float v);
// The text of aggregate row `row` (0-6): "－" for 0, "%.0f亿" of v / 10000 above 10000, row 6
// "%.02f%%", the others "%.02f".
CString FinanceAggregateText(int row, double v);

}  // namespace quotepanels

class CStockFinanceModule : public CModuleWnd {
    DECLARE_DYNAMIC(CStockFinanceModule)

public:
    CStockFinanceModule();
    ~CStockFinanceModule() override;

    // CModule overrides
    void RequestData() override;
    void RemoveData(int) override {}
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

    // Fills the stock rows / the index rows for the current security.
    void FillStockRows();
    void FillIndexRows();
    // Aggregate a (1-7) over the members of the index.
    double Aggregate(const CStock& index, int a);

    CDataGrid* Grid1() const { return m_pGrid1.get(); }
    CDataGrid* Grid2() const { return m_pGrid2.get(); }

    // ---- State -------------------------------------------------------------------------------
    int m_nKind = quotepanels::kFinanceNone;
    CGroup m_Group;  // all Shanghai and Shenzhen A shares
    int m_bDone = 0;
    tagStockFinanceRow m_StockRows[quotepanels::kFinanceStockRows];
    tagStockFinanceRow m_IndexRows[quotepanels::kFinanceIndexRows];
    // Times rows were computed (a new security computes once).
    int m_nComputed = 0;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // The stock table's grid (id 1) and the index table's (id 2).
    static constexpr UINT kStockGridId = 1;
    static constexpr UINT kIndexGridId = 2;

    void ShowGrids();
    // A cell of either grid: its text and colours.
    void OnGridCellText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    void OnStockGridHeader(NMHDR* pNMHDR, LRESULT* pResult);

    std::unique_ptr<CDataGrid> m_pGrid1;
    std::unique_ptr<CDataGrid> m_pGrid2;
};
