#pragma once
// CGridModule: the window-less module that holds one page of a stock list for the quote
// table: the group shown, the columns, a fixed pool of 100 row lines, paging, sorting and
// selection state, the user-mark link and the add-on values of the one-click picking list.
// It asks the quote server for the page with the snapshot request (QuoteSnapshot.h), applies
// the reply to its lines, to the stock table and to the add-on values, re-sorts the page on
// the client and asks its owner window to repaint with message 1124.
//
// Replies are read whole and bounded before anything changes (a short or oversized reply is
// dropped with a debug trace). A full page that names a stock the table lacks stops there;
// the shown-row count is the number of rows filled. Lines hold kLineValues value slots: a
// longer column list is cut there. While the formula sort runs (its modal progress dialog
// pumps messages), requests, replies and the local fill leave group and lines alone.
//
// User-interface thread only; the mutex guards reply parsing against the formula sort.

#include "src/blocksets/Group.h"

#include "src/panelbase/Module.h"
#include "src/pricegrid/QuoteSnapshot.h"

#include "platform/core/Collections.h"
#include "platform/core/Sync.h"
#include "platform/user/Msg.h"

#include <map>

class CCommData;
class CDC;
class CGridModule;
class Clv2TradeToolMng;
class UserDefMarkManger;

constexpr UINT WM_UPDATE_GRID = WM_USER + 100;  // 1124: the owner repaints the grid

// One column.
struct CGridField {
    short m_nFieldID = -1;  // field id, -100 a formula column, below -199 a strategy column
    short m_nWidth = 8;     // characters; 0: the stock table's width for the field
    short m_nLeft = 0;      // pixels, set by layout
    short m_nRight = 8;
    int m_bVisible = 1;
    int m_bFormula = 0;
    char m_szFormula[20] = {};  // zero-terminated
};

// Extra values of the one-click picking list for one stock.
struct addon_value_s {
    float highest_rise = 0;     // percent
    float cumulative_rise = 0;  // percent
    uint32_t time = 0;          // seconds since 1970; 0 none
};

// One row.
class CGridLine {
public:
    static constexpr int kValues = 100;
    CGridLine();
    CGridLine(const CGridLine&) = default;
    CGridLine& operator=(const CGridLine&) = default;
    virtual ~CGridLine() = default;
    // Stock id, previous close, name and values zeroed.
    void Clear();
    // Paints the row: its background, then every visible column's cell through the grid
    // library's cell painter; the selected row gets the gradient bar from first to second
    // (setting "IsTableSelBlodBar") or an underline in scheme entry 13 under each cell.
    void Draw(CDC* pDC, BOOL selected, COLORREF first, COLORREF second);
    // A vertical gradient, one pixel row at a time, starting exactly at from.
    static void DrawGradientW(CDC* pDC, COLORREF from, COLORREF to, const CRect& rc);

    CGridModule* m_pOwner = nullptr;
    RECT m_rect{};
    LONG m_lStockID = 0;
    float m_fPreClose = 0;
    char m_szName[22] = {};
    float m_fValue[kValues] = {};
    LONG m_lLv2Stat = 0;
    LONG m_lMarkType = 0;
    RECT m_rcMark{};
    RECT m_rcSecond{};
    short m_nRowNo = 0;
    short m_nIndex = 0;  // position in the pool
    float m_fLastPrice = 0;
    LONG m_lLastStockID = 0;
    COLORREF m_crFlash;
    COLORREF m_crBid;
    COLORREF m_crAsk;
    LONG m_lHangYe = -1;
    float m_f130 = -1;
};

class CGridModule : public CModule {
public:
    static constexpr int kLines = 100;
    static constexpr int kLineValues = CGridLine::kValues;

    CGridModule();
    ~CGridModule() override;
    CGridModule(const CGridModule&) = delete;
    CGridModule& operator=(const CGridModule&) = delete;

    // Cursors of the library's resources.
    static constexpr UINT IDC_COLUMN_BORDER = 5006;
    static constexpr UINT IDC_ROW_DRAG = 340;
    // Commands of the row menu.
    static constexpr UINT ID_MARK_NONE = 32782;   // "取消标记"
    static constexpr UINT ID_MARK_FIRST = 32783;  // "标记1" .. "标记6" up to 32788
    static constexpr UINT ID_MARK_TEXT = 32789;   // "标记文字"
    static constexpr UINT ID_GROUPS_OF_STOCK = 32821;

    // CModule overrides
    void init() override;
    // Lays out the columns (left to right until the width is used up; columns 0 to 3 stay,
    // later ones scroll) and the rows (rows per page from the height, 1 to 50).
    void Size(CRect rc) override;
    // The title row and the page's rows.
    void Draw(CDC* pDC, int flag) override;
    // Paging keys, then Enter, Up/Down (wrapping), Left/Right (column scroll).
    int KeyDown(UINT nChar) override;
    // Typed codes on the selected row: "01", "02", "05", "10", "11".
    int Input(CString text) override;
    void LButtonDown(CPoint pt) override;
    void LButtonUp(CPoint pt) override;
    void MouseMove(CPoint pt) override;
    void LButtonDblClk(CPoint pt) override;
    int OnMenu(UINT nID) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int redraw) override;
    void AddMenu(CMenu*, CPoint) override {}
    int OnUpdateMenu(CCmdUI* pCmdUI) override { return CModule::OnUpdateMenu(pCmdUI); }
    // Slots of the grid's own.
    // Selects the row under the point; its index, or -1.
    virtual int RButtonUp(CPoint pt);
    virtual int MouseWheel(short delta);
    virtual int KeyUp(UINT nChar);

    void SetType(short type) { m_nTableType = type; }
    void SetSelBackCloor(COLORREF first, COLORREF second);
    void DeleteField();
    void CopyField(const CPtrArray& fields);
    CGridField* AddField(short id, short width = 0);
    CGridField* GetField(int i) const;
    int GetFieldCount() const { return static_cast<int>(m_arrField.GetSize()); }
    void set_addon(const std::map<uint32_t, addon_value_s>& addon) { m_mapAddon = addon; }
    static BOOL is_today(uint32_t time);
    CGridLine* GetLine(LONG stockId) const;
    // The level-2 status a line of the stock gets: the trade-status manager's answer when the
    // columns include the "T" column (-11), else 0.
    LONG Lv2StatusOf(LONG stockId) const;
    CGridLine* Line(int i) const { return static_cast<CGridLine*>(m_arrLine.GetAt(i)); }

    // The request the module would send now.
    pricegrid::QuoteSnapshotRequest BuildRequest() const;
    // Applies a reply body (what ProcData does with its slot's bytes, the mutex held).
    void ApplyReply(const char* body, size_t length, int redraw);

    // ---- hit tests ----
    // The page row under the point (two-column mode: the right half adds a page), or -1.
    short Point2Pos(CPoint pt) const;
    // The stock of the selected row, 0 when the selection is off the page or on an empty line
    // (a row whose data the server has yet to send): such a line opens nothing.
    LONG SelectedStock() const;
    // On the title row: the first visible column whose x range holds the point; else -1.
    short Point2Col(CPoint pt) const;
    CRect Pos2Rect(int row) const;
    // 1 with the column (1 or 2) and the row when the point is over the code or name cell of a
    // row; else 0.
    int GetCurColRow(CPoint pt, int& column, int& row) const;
    // The x offset of the right half's cells in two-column mode.
    int RightHalfShift() const;

    // ---- user marks ----
    // Commands ID_MARK_NONE .. ID_MARK_TEXT on a page row: adds, deletes or changes the mark.
    void SetUserDefMark(int row, UINT command, const char* text);
    // Re-reads the mark of every shown row.
    void UpdateDefuserMark();

    void MakeSorting();
    void Load();
    // The title-click sort on a column index (the hit test finds the column).
    void TitleClick(int column);
    // Page size: rows per page, doubled in two-column mode.
    int PageRows() const { return m_bTwoColumn ? m_nRowsPerPage * 2 : m_nRowsPerPage; }
    bool IsClientSortable() const;
    bool IsSorting() const { return m_bSorting; }

    // ---- data ----
    short m_nDragRow = -1;
    CGroup m_Group;
    UserDefMarkManger* m_pMarkMng = nullptr;
    CPtrArray m_arrField;  // CGridField*, owned
    short m_nColScroll = 0;
    int m_bTwoColumn = 0;
    int m_bTitleSort = 0;
    int m_nSortCol = 0;
    int m_nSortDir = 0;
    short m_nTotal = -1;
    CPtrArray m_arrLine;  // kLines CGridLine*, owned
    short m_nShowRows = 0;
    short m_nRowHeight = 0;
    short m_nRowsPerPage = 50;
    short m_nFirstRow = 0;
    short m_nSelRow = 0;
    short m_nDragFirstRow = 0;
    DWORD m_dwDataID = 0;
    DWORD m_dwGjsDataID = 0;
    CMutex m_mutex;
    Clv2TradeToolMng* m_pLv2Mng = nullptr;
    COLORREF m_crMark[16] = {};
    short m_nTableType = 0;
    COLORREF m_crSel[2] = {};
    int m_bLargeFont = 0;
    int m_bResizing = 0;
    RECT m_rcDragLine{};
    int m_bOverBorder = 0;
    int m_nResizeX = 0;
    int m_nResizeCol = 0;
    int m_nDragLineMode = -1;
    std::map<uint32_t, addon_value_s> m_mapAddon;
    unsigned char m_bAddon = 0;

protected:
    // The paging keys alone; 1 when the first row changed.
    int PageKey(UINT nChar);
    // Enter on the selected row: a pane message inside a layout, else the main quote page.
    int OpenSelected();
    // Moves the dragged row to page row target and writes the group.
    void EndRowDrag(int target);
    // The owner window's device context gets the one-pixel resize line at x.
    void DrawResizeLine(int x);
    // Runs the formula sort of the group behind the modal progress dialog.
    virtual void RunFormulaSort();
    void NotifyOwner();
    CCommData* FindSlot() const;

private:
    void ReadRowValues(CGridLine* line, const pricegrid::QuoteSnapshotRow& row, CStock* stock, bool fullPage,
                       float* rise, float* highRise, int* col57, int* col58);
    bool m_bSorting = false;
};
