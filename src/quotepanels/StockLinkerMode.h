#pragma once
// CStockLinkerMode: the related-blocks panel's module. It finds the blocks (groups) the current
// stock belongs to, shows one tab per block along the bottom edge (paged by two undrawn arrow
// zones when they do not fit) and above the tabs a grid of the chosen block's members, filled
// by the quote snapshot request (2004) and, with every snapshot, a field-value request (2003)
// for the stock's linked index. A group set from outside (a class's group or a system group)
// fixes the panel on it for the rest of its life.
//
// Outside input: block files are read through the group library (size cap, whole ids only);
// class and group names given by callers and pane messages must pass the group library's name
// rule, else they are ignored. A snapshot reply is read only when it names the chosen group,
// carries seven values per row and holds its rows (at most 100) inside its body; otherwise it
// is dropped with a trace.

#include "src/blocksets/Group.h"
#include "src/panelbase/ModuleWnd.h"

#include "src/pricegrid/QuoteSnapshot.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDataGrid;
class CPanelView;
class CStock;
class CTabWnd;

// One block of the current stock.
struct tagStockLinkerBlockInfos {
    char name[64];  // group name, NUL-terminated
    char cls[64];   // class name, NUL-terminated
    int flag = 0;   // always 0
};

// One row of the member grid.
struct tagGrid_StockLinkerItems {
    int32_t id = 0;
    char name[32] = {};
    float value[8] = {};  // the member field ids in column order; value[7] is the share capital
};

namespace quotepanels {

constexpr int kLinkerTabWidth = 84;
constexpr int kLinkerArrowWidth = 40;
constexpr int kLinkerStripHeight = 18;
constexpr int kLinkerColumns = 9;
constexpr int kLinkerValues = 8;
constexpr short kLinkerFieldIds[kLinkerValues] = {63, 2, 69, 5, 71, 48, 6, 90};
constexpr int kLinkerTimerMs = 6000;

// Colour-scheme slots the panel uses.
enum LinkerColour : int {
    kColQuoteBack = 0,
    kColFalling = 2,
    kColRise = 3,
    kColFall = 4,
    kColFlat = 5,
    kColAxis = 6,
    kColVolume = 8,
    kColFrameTitle = 9,
    kColTableTitle = 10,
    kColTabBack = 19,
    kColTabText = 21,
    kColBigTrade = 28,
};

// The text and colour slot of one member-grid cell.
struct LinkerCell {
    CString text;
    int colour = kColTableTitle;
};

// The cell of column `column` of a row. stock is the table's entry for the row (null when
// unknown); current: the row is the panel's current stock; favourite: the stock is in the
// favourites.
LinkerCell LinkerCellText(const tagGrid_StockLinkerItems& row, int column, const CStock* stock, bool current,
                          bool favourite);

// "%.0f"/"%.02f" of x, or in 万 or 亿 above 10000; "－" when the final value is 0.
CString LinkerLargeNumber(double x, bool twoDecimals);

// A volume of the stock in hands, as the quote table shows it: an index's and the other hand-unit
// securities' volumes are counted in hands already, a bond's in tens of shares, the others' in
// shares. An unknown stock's is taken as shares.
double LinkerHands(const CStock* stock, double volume);

// The hands of a last volume and whether it is a big trade (500 hands or more, not an index,
// not a Hong Kong stock).
bool LinkerIsBigTrade(const CStock* stock, float lastVolume);

// Hands the related-blocks group to the main quote page (the child view's current page) before
// the stock is opened there. Installed by the terminal; null does nothing.
using MainPageSetGroupHook = void (*)(CPanelView* page, CGroup& group);
void SetMainPageSetGroupHook(MainPageSetGroupHook hook);

}  // namespace quotepanels

class CStockLinkerMode : public CModuleWnd {
    DECLARE_DYNAMIC(CStockLinkerMode)

public:
    CStockLinkerMode();
    ~CStockLinkerMode() override;

    // CModule overrides
    void LButtonDown(CPoint) override {}
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    // Sends the field-value request for the linked index.
    virtual void RequestIndexFields();

    void SetBlockNonSystemGroup(const char* className, const char* groupName);
    void SetBlockSystemGroup(unsigned command);

    // ---- pieces the window handlers use (public for tests) -----------------------------------
    // Rebuilds the block list for the current stock (kept when the stock table lacks it).
    void FindBlocks();
    // Fills the tabs, picks one by the kind memory or the chosen name and shows its block.
    void ShowBlocks();
    // Shows the block of a tab (counted from the first visible tab).
    void ShowTab(int tab);
    // Chooses a block by class and name.
    void ChooseBlock(const char* className, const char* name);
    // The snapshot request the panel sends now (its requested first row updated).
    pricegrid::QuoteSnapshotRequest MakeSnapshotRequest();
    // Reads a snapshot reply body; false when it was dropped or did not match.
    bool ReadSnapshotReply(const char* body, size_t length);
    // Reads a field-value reply body for the linked index.
    void ReadIndexFieldsReply(const char* body, size_t length);
    // Refills the member rows from the group.
    void FillMemberRows();
    // The module's layout for a client size.
    void Layout(int cx, int cy);
    // Works out which tabs are visible for the window's width, then inserts them.
    void FillTabs();
    // Replaces the strip's tabs with the blocks first .. end - 1 (none when end lies beyond).
    void InsertVisibleTabs();
    // Arrow clicks (client coordinates); true when the point hit an arrow zone.
    bool ArrowClick(CPoint pt);
    // The cell of grid row `row`; false when the row has no member row.
    bool CellText(int row, int column, quotepanels::LinkerCell& out);
    // Grid notifications by code (1124 cell, 1125 header, 1127 open, 1128 row selected).
    void OnGridHeader(int column, int direction);
    void OnGridOpen(int row);
    void OnGridRowChanged(int row);

    CTabWnd* TabStrip() const { return m_pTab.get(); }
    CDataGrid* Grid() const { return m_pGrid.get(); }

    // ---- State -------------------------------------------------------------------------------
    DWORD m_dwSnapshotID = 0;
    short m_nFieldIds[quotepanels::kLinkerValues] = {63, 2, 69, 5, 71, 48, 6, 90};
    int m_nCurTab = 0;
    int m_nKindMemory = 0;  // 0 地区, 1 行业, 2 other
    int m_bFixedSystemGroup = 0;
    int m_nVisibleRows = 26;
    int m_nRequestedFirst = 0;
    int m_nReceivedFirst = 0;
    CGroup m_Group;
    std::vector<tagStockLinkerBlockInfos> m_Blocks;
    std::vector<tagGrid_StockLinkerItems> m_Rows;
    char m_szBlockName[64] = {};
    char m_szBlockClass[64] = {};
    int m_bPaging = 0;
    int m_nFirstTab = 0;
    int m_nEndTab = 0;
    CRect m_rcLeftArrow;
    CRect m_rcRightArrow;
    int m_bFixedGroup = 0;
    int m_bReplied = 0;
    int m_nSortField = -1;
    int m_nSortDir = 0;
    int m_nSortColumn = 1;
    short m_nMemberCount = 0;
    int m_bStrategyLoaded = 0;
    short m_nIndexFieldIds[3] = {-3, -5, -4};
    LONG m_lLinkedIndex = -1;
    LONG m_lLastLinkedIndex = -1;
    DWORD m_dwIndexFieldsID = 0;
    // Requests sent (snapshot, index fields): the slots only exist while connected.
    int m_nSnapshotsSent = 0;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The window paints only its background (the base's paint); the arrow zones are undrawn.
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // The block tabs' selection change shows the block picked.
    void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    // The member grid's notifications: a cell's text and colours, a header click, a row opened,
    // the current row changed.
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowChange(NMHDR* pNMHDR, LRESULT* pResult);
    void CreateTabStrip();
    void UpdateLinkedIndex(const CStock* stock, bool touchCount);
    int GridStartRow() const;
    void SetGridRowCount(int count);
    bool IsFavourite(LONG id) const;

    std::unique_ptr<CDataGrid> m_pGrid;
    std::unique_ptr<CTabWnd> m_pTab;
    std::vector<LONG> m_Favourites;  // sorted, read with the member rows
};
