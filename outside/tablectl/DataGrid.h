#pragma once
// CDataGrid: a virtual grid window. It keeps no cell data: at paint it asks its parent for the
// text and colours of every visible cell through WM_NOTIFY (code 1124) and reports header clicks
// (1125), row activation (1127) and current-row changes (1128) the same way. CDataGridModule is
// its drawing part (fonts, selected-row and header colours, columns, start row).
//
// Callers:
//   - Create(rect, parent, id), InsertColumn, SetStyle, SetItemCount and the cell notification:
//     the related-blocks member grid, the finance summary's two grids, the level-2 tick grid,
//     the hot-sector report, the block list, the pool detail table, the pick list, the theme
//     news list, the top-ten holders grid and the holder investments grid.
//   - SetBorderLineEnable: the related-blocks member grid, the finance summary, the theme news
//     list. SetScrollWidth: the related-blocks member grid, the block list.
//   - SetFixedColumn: the block list, the pool detail table. DeleteAllColumns: the pick list.
//   - SetColumnWidth (grid or module, one implementation): the finance summary, the level-2 tick
//     grid, the holders grids. ScrollToEnd, ScrollToPos, m_nHighlightRow: the level-2 tick grid.
//   - m_nStartRow, m_nVisibleRows (read), SetStartRow and m_VScroll.SetScrollPos: the
//     related-blocks member grid; m_nVisibleRows also the level-2 tick grid.
//   - m_nSortCol, m_nSortDir, m_crBack: the block list, the pool detail table, the pick list,
//     the holders grids; m_nCurRow: the holders grids; m_crText: the related-blocks member grid;
//     m_crHeadBack, m_crHeadText, m_crLine: kept for the callers that write colours directly.
//   - m_nSetting (4, 5, 7 or 10) and m_settingList ({1, 1, 0.0}): the finance summary, the
//     block list, the pick list, the holders grids; stored, never read.
//   - Module: SetTextFontCell, SetTextFontHead (most grids), SetSelBackCloor (the finance
//     summary), SetHeadBackCloor (the block list, the pool detail table).
//   - 1125: the finance summary, the block list, the pool detail table, the pick list, the
//     hot-sector report, the holders grids; 1127/1128: the related-blocks member grid, the block
//     list, the pool detail table, the pick list, the holders grids.
//
// Notification record (after NMHDR): A, B, C, text[500], text colour, background colour.
//   1124 cell contents   A column, C row; the record arrives cleared with the grid's text and
//                        row colours; the grid reads at most 499 text bytes, never half a GBK
//                        character. A selected row stays selected across its cells where the
//                        parent answers with the grid's own background (m_crBack).
//   1125 header click    A column, C the new sort direction in its low byte (1 ascending, 0
//                        descending: a new column starts descending, the same column flips);
//                        the grid has already moved its mark.
//   1127 activation      A row (double-click on a row, Enter on the current row).
//   1128 current row     A row (click or key); the grid makes the A the parent leaves the current
//                        row (clamped to the rows).
// The parent returns 0.
//
// Column formats: 1 left, 2 right, 3 centred (any other value left).
// Style bits (every combination gives a usable grid):
//   0x00000001 a line under every row          0x00000010 a line between columns
//   0x00000100 the header row is shown          0x00001000 the current row is painted selected
//   0x00010000 header clicks sort (1125 and the sort mark)
//   0x20000000 the vertical bar is always shown (else only while the rows exceed the page)
//   0x40000000 accepted for the callers' values; no effect
// Keys posted to the grid: Up, Down, Page Up, Page Down, Home, End move the current row and scroll
// it into view (1128); Enter raises 1127; Left and Right scroll the non-fixed columns by one.
// Rows asked for always stay below the item count.
// Columns: a column that does not fit whole is left out (no number shows cut), except the first
// fixed and the first scrolled column, which show cut when even they do not fit. While the
// columns are wider than the grid a horizontal bar along the bottom scrolls the non-fixed
// columns, up to where the last one shows whole.

#include "platform/afx/Wnd.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/user/Msg.h"

#include "src/widgets/ScrollWnd.h"

#include <cstdint>
#include <vector>

class CDC;
class CFont;
class CDataGrid;

// The notification record.
struct DATAGRIDNOTIFY {
    NMHDR hdr;
    int A;
    int B;
    int C;
    char text[500];
    COLORREF crText;
    COLORREF crBack;
};

inline constexpr UINT kGridCellText = 1124;
inline constexpr UINT kGridHeaderClick = 1125;
inline constexpr UINT kGridRowActivate = 1127;
inline constexpr UINT kGridRowChanged = 1128;

// An entry callers append to the grid's settings list (kept, not read).
struct GridSettingEntry {
    int32_t a;
    int16_t b;
    float c;
};

class CDataGridModule {
public:
    explicit CDataGridModule(CDataGrid& grid) : m_grid(grid) {}
    CDataGridModule(const CDataGridModule&) = delete;
    CDataGridModule& operator=(const CDataGridModule&) = delete;

    // Fonts are the caller's and must outlive the grid; null = the grid's default font.
    void SetTextFontCell(CFont* font);
    void SetTextFontHead(CFont* font);
    // The current row's background (first) and the highlighted row's (second).
    void SetSelBackCloor(COLORREF current, COLORREF highlighted);
    // The header is filled with a vertical gradient from top to bottom.
    void SetHeadBackCloor(COLORREF top, COLORREF bottom);
    // Width in pixels of a column (ignored outside the columns); repaints.
    void SetColumnWidth(int column, int width);
    // The first row shown, clamped to the rows; moves the bar and repaints.
    void SetStartRow(int row);

    CFont* m_pFontCell = nullptr;
    CFont* m_pFontHead = nullptr;
    COLORREF m_crSelCurrent = RGB(40, 40, 112);
    COLORREF m_crSelHighlight = RGB(96, 32, 32);
    bool m_bHeadGradient = false;
    COLORREF m_crHeadTop = 0;
    COLORREF m_crHeadBottom = 0;

private:
    CDataGrid& m_grid;
};

class CDataGrid : public CWnd {
public:
    CDataGrid();
    ~CDataGrid() override;

    // A visible child window of parent with control id.
    virtual BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    using CWnd::Create;

    // Inserts a column before index (at the end when index is out of range).
    int InsertColumn(int index, const char* title, UINT format, int width);
    void DeleteAllColumns();
    void SetStyle(UINT style);
    // Border lines along the window's edges in the line colour.
    void SetBorderLineEnable(int left, int top, int right, int bottom);
    // The number of rows (a negative count is 0); clamps the start and current rows; repaints.
    void SetItemCount(int count);
    int GetItemCount() const { return m_nItemCount; }
    // The same when added new rows came before the first one (a list that shows its newest
    // entry on top; rows may have left at the end). While the first page shows and the bars stay
    // as they were, the drawn rows move down with the window's pixels and only the rows
    // uncovered on top (and a current or highlighted row, which keeps its index) are painted
    // again; otherwise the whole grid repaints.
    void SetItemCountAddedOnTop(int count, int added);
    // Width in pixels of the vertical bar.
    void SetScrollWidth(int width);
    // The first count columns stay in place under horizontal scrolling.
    void SetFixedColumn(int count);
    void SetColumnWidth(int column, int width) { m_GridModule.SetColumnWidth(column, width); }
    // Shows the last page / the page holding row.
    void ScrollToEnd();
    void ScrollToPos(int row);
    // Moves the current row for a row key (up, down, page up and down, Home, End) as the grid's
    // own keyboard does; false for any other key. A view that keeps the keyboard hands these on.
    bool MoveByRowKey(UINT nChar);

    // Paints the grid into dc (the window's paint goes through it): all of it, or only what
    // meets area (client coordinates) when one is given; the rest of dc is left as it was.
    void Paint(CDC* dc, const CRect* area = nullptr);
    // Where column i is drawn (its x range over the client height; empty when scrolled out or
    // beyond the right edge), and the rectangle of row (empty when not shown).
    CRect ColumnRect(int column) const;
    CRect RowRect(int row) const;
    int RowHeight() const { return m_nRowHeight; }
    int HeaderHeight() const;
    // The height that shows the header alone at a width: with the column bar below it when the
    // columns are wider (no rows, so no row bar).
    int HeaderOnlyHeight(int width) const;

    CDataGridModule m_GridModule;
    CVScrollWnd m_VScroll;
    CHScrollWnd m_HScroll;

    int m_nStartRow = 0;       // first row shown (read; SetStartRow to move)
    int m_nVisibleRows = 0;    // rows that fit (read)
    int m_nCurRow = 0;         // the current row
    int m_nHighlightRow = -1;  // painted in the highlight colour; -1 none
    int m_nSortCol = -1;       // the column carrying the sort mark (with style 0x10000); -1 none
    int m_nSortDir = 0;        // non-zero ascending (↑), 0 descending (↓)
    COLORREF m_crBack = RGB(0, 0, 0);
    COLORREF m_crText = RGB(220, 220, 220);
    COLORREF m_crLine = RGB(64, 0, 0);
    COLORREF m_crHeadBack = RGB(24, 24, 24);
    COLORREF m_crHeadText = RGB(200, 200, 200);
    int m_nSetting = 0;                           // stored for the callers (4, 5, 7 or 10)
    std::vector<GridSettingEntry> m_settingList;  // stored for the callers

    struct Column {
        CString title;
        UINT format;
        int width;
    };
    const std::vector<Column>& Columns() const { return m_columns; }
    int FixedColumns() const { return m_nFixedColumns; }
    int ColumnScroll() const { return m_nColScroll; }
    // The largest column scroll: the fewest scrolled-out columns with which the last column
    // shows whole.
    int MaxColumnScroll() const;
    bool HorizontalBarShown() const { return m_bHBarShown; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The drawn scroll bars' notifications: the rows or columns follow the thumb.
    void OnRowsScrolled(NMHDR* pNMHDR, LRESULT* pResult);
    void OnColumnsScrolled(NMHDR* pNMHDR, LRESULT* pResult);

private:
    friend class CDataGridModule;
    // Sends one notification; returns the record as the parent left it.
    void Notify(UINT code, DATAGRIDNOTIFY& record);
    // Row heights from the fonts, the visible rows, the bar's range and place.
    void Layout();
    int MaxStartRow() const;
    void ScrollTo(int startRow);
    // Sets the row count and clamps and lays out as SetItemCount does, without repainting.
    void CountRows(int count);
    // Makes row current (clamped), scrolls it into view and reports it with 1128.
    void MoveCurrent(int row);
    // The row under a client point; -1 outside the rows, -2 on the header.
    int HitRow(CPoint point) const;
    int HitColumn(CPoint point) const;
    int DataWidth() const;
    int ColumnsWidth() const;
    void ScrollColumnsTo(int scroll);

    std::vector<Column> m_columns;
    UINT m_nStyle = 0x00011111;
    int m_border[4] = {0, 0, 0, 0};
    int m_nItemCount = 0;
    int m_nScrollWidth = 14;
    int m_nFixedColumns = 0;
    int m_nColScroll = 0;  // non-fixed columns scrolled out on the left
    int m_nRowHeight = 20;
    int m_nHeadHeight = 20;
    bool m_bBarShown = false;
    bool m_bHBarShown = false;
    CFont* m_pDefaultFont = nullptr;
    // The fonts the row and header heights were measured with.
    LOGFONT m_measuredCell{};
    LOGFONT m_measuredHead{};
    bool m_bFontsMeasured = false;
    DATAGRIDNOTIFY m_record{};
};
