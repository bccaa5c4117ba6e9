#pragma once
// What the child view calls on its pages beyond CPanelView, one small abstract class per page
// kind. A page class derives from CPanelView and from the class of its kind; the child view finds
// the kind with dynamic_cast on its current page (or on a pop-up pane's view) and does nothing
// when the page is not of that kind. Tests put fake pages of each kind in the page registry.
//
// The operations that every page has (SetStockID, RequestData, Input, SetGroup(short), ...) stay
// on CPanelView; the commands a page takes before the child view are CCommandPage's.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

class CCmdUI;
class CGroup;
class CWnd;

// The quote table (view type 0).
class CQuoteTablePage {
public:
    // Builds the ranking group of a typed code ("61" to "612") and sorts it; its group index,
    // 0 when the code names none.
    virtual short MakeGroupByInputStr(CString text) = 0;
    // Sorts by a column of the current column set (direction 1 up, -1 down, 0 unsorted).
    virtual void OnSortField(short column, short direction) = 0;
    // Switches to the list tab, brings the column into view and sorts by it.
    virtual void OnGotoTeSeTechsColumn(short column, short sortColumn) = 0;
    // Shows the market list of a menu command (30050 to 30065 and the board ids).
    virtual void SelSystemGroup(UINT id) = 0;
    // Shows a stock group by (class, group).
    virtual void SetGroup(CString cls, CString grp) = 0;
    // Makes (class, group) the table's group with the class tab selected when shown, reloads it
    // and requests again.
    virtual void OnSelNonSystemGroup(CString cls, CString grp) = 0;
    // Selects the first board tab named `cls` in the table and its tab strip: its index, or -1
    // when no board tab has that name (nothing is selected then).
    virtual int SelectClassTab(const CString& cls) = 0;
    // Removes the selected stock from the shown user group.
    virtual void OnDeleteStockFromGroup() = 0;
    // Builds the table's module again (base data arrived).
    virtual void InitModule() = 0;

    // The stock-type mask of the shown market list (0 for a named group).
    virtual DWORD GetGroupKind() const = 0;
    virtual CString CurClass() const = 0;
    virtual CString CurGroup() const = 0;
    // The stock of the selected row, -1 without rows or selection.
    virtual LONG SelectedStock() const = 0;
    // The group the table shows (the stocks other pages page through); null when none.
    virtual const CGroup* ShownGroup() const { return nullptr; }

protected:
    ~CQuoteTablePage() = default;
};

// The main quote page (view type 3): an intraday chart and a period chart, one shown at a time.
// Its Input("05") toggles between the two.
class CMainQuotePage {
public:
    // 0 while the intraday chart is shown, 1 while the period chart is.
    virtual short get_chart_type() = 0;
    // The replay dialog that is open over the page; null when none is.
    virtual void set_play_dlg(CWnd* dialog) = 0;
    // The page's quote sort mode (the child view passes 1 or 4).
    virtual void SetHQTypeSort(int mode) = 0;
    // Enables and checks the page's own menu items (30300 to 30320).
    virtual void OnUpdateMenu(CCmdUI* pCmdUI) = 0;
    // The period chart's main-chart style number (the menu checks 30224 + style); -1 without a
    // period chart.
    virtual int GetMainChartStyle() = 0;
    // The group the page's stock keys walk (pages that open a stock on it give theirs first).
    virtual void SetGroup(CGroup& group) { (void)group; }

protected:
    ~CMainQuotePage() = default;
};

// The custom-layout page (view type 9). Running or being edited is CPanelView's running flag.
class CCustomLayoutPage {
public:
    // Loads a workspace file as the page's layout under `name`; `fixed` 1 marks a built-in
    // layout that the layout commands leave alone. Non-zero on success.
    virtual int Load(CString path, CString name, int fixed) = 0;
    // A new layout that was never saved.
    virtual bool is_new_layout() = 0;
    virtual void new_layout() = 0;
    // Saves the layout being edited: 1 a new layout, 0 an edited one.
    virtual void OnSaveLayout(int newLayout) = 0;
    // Non-zero when the layout was deleted.
    virtual int OnDelLayout() = 0;
    virtual void OnRenameLayout() = 0;
    // Shows the saved layouts in the page's own tab again.
    virtual void update_layout_tab() = 0;
    virtual bool IsFixed() = 0;
    virtual CString LayoutName() = 0;

protected:
    ~CCustomLayoutPage() = default;
};

// The volume-by-price page (view type 7).
class CVolumeByPricePage {
public:
    // 1 while shown inside another page, 0 as a page of its own.
    virtual void set_show_in_flag(int flag) = 0;

protected:
    ~CVolumeByPricePage() = default;
};

// The multi-stock view (view type 4): F5 toggles its small charts.
class CMultiStockPage {
public:
    // 1 while its charts show period bars, 0 while they show intraday lines (as the main quote
    // page's chart type: the intraday command toggles a view that shows period bars).
    virtual int GetChartMode() = 0;

protected:
    ~CMultiStockPage() = default;
};

// The ranking grid of the ranking pop-up pane. SetGroup(short) of CPanelView shows a ranking by
// its grid code.
class CRankingGridPage {
public:
    // Builds the ranking of a typed code ("81" to "812"); its group index, 0 when none.
    virtual short MakeGroupByInputStr(CString text) = 0;
    // The stock-type mask of the ranking shown.
    virtual DWORD GetGroupKind() const = 0;

protected:
    ~CRankingGridPage() = default;
};
