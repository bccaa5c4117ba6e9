#pragma once
// CommonViewerView: the general data viewer (view type 24 "个股信息", the layouts' pane
// "通用数据"). It shows what its typed inputs name:
//   - "ID_<n>": a data set of the quote server (DataSet.h) as a sortable table: the stocks'
//     code and name, then the set's columns; a click on a title sorts by it, a row's stock
//     becomes the view's stock, a double-click or Enter opens it on the main quote page (inside a
//     custom layout it tells the other panes instead). The set is a standing request: every
//     reply repaints only the rows whose texts changed.
//   - "url_<address>": the stock-information page at that address in the platform's web view;
//     the six "x" of the address's file name stand for the code of the view's stock, so the page
//     follows the stock (the table's chosen row, or the stock the layout or the child view gives).
// With both, the table takes the upper part and the page the lower; a pane nobody names a data
// set shows the default one. A page the child view makes by its type gets its inputs but no data
// request: it asks itself once it is made (its start message), unless a caller did meanwhile.
//
// The constructor's flag is kept as given (every creator passes true).
//
// Messages: WM_CREATE, WM_SIZE, WM_PAINT, the grid's notifications 1124, 1125, 1127 and 1128, and
// its start message.

#include "views/genericpane/DataSet.h"

#include "src/panelbase/PanelView.h"

#include "platform/core/CString.h"

#include <memory>

class CDataGrid;
class CmyWebBrowser2;

class CommonViewerView : public CPanelView {
    DECLARE_DYNAMIC(CommonViewerView)

public:
    static constexpr UINT kGridId = 1;
    static constexpr UINT kWebId = 2;
    static constexpr UINT kStartMessage = WM_USER + 302;
    static constexpr int kTitleHeight = 24;
    // The six characters of the address that stand for the stock's code.
    static constexpr const char* kCodeMark = "xxxxxx";

    explicit CommonViewerView(bool flag);
    ~CommonViewerView() override;

    bool Flag() const { return m_bFlag; }

    // ---- CPanelView ----
    // "ID_..." names the data set, "url_..." the page; anything else is not taken.
    int Input(CString text) override;
    void SetStockID(LONG lStockID) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;

    const CString& DataSetId() const { return m_strDataSet; }
    const CString& Address() const { return m_strAddress; }
    // The page's address for the view's stock ("" without an address or a stock).
    CString PageAddress() const;
    const genericpane::DataSetTable& Table() const { return m_table; }
    // The data id of the set's request slot.
    DWORD DataID() const { return m_dwDataID; }
    CDataGrid* Grid() const { return m_pGrid.get(); }
    CmyWebBrowser2* Web() const { return m_pWeb.get(); }
    // Sorts as a click on the column's title does (1 ascending, 0 descending).
    void SortBy(int column, bool ascending);

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    LRESULT OnStart(WPARAM, LPARAM);
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowChanged(NMHDR* pNMHDR, LRESULT* pResult);

    void Layout();
    void SendRequest();
    // Rebuilds the grid's columns after a set of another shape came.
    void MakeColumns();
    // Gives each column the width its title and figures need, and a wide window's room spread
    // over the set's columns.
    void FitColumns();
    // The page follows the view's stock.
    void Navigate();
    void OpenRow(int row);
    CRect TitleRect() const;

    bool m_bFlag;
    CString m_strDataSet;
    CString m_strAddress;
    genericpane::DataSetTable m_table;
    std::unique_ptr<CDataGrid> m_pGrid;
    std::unique_ptr<CmyWebBrowser2> m_pWeb;
    DWORD m_dwDataID;
    bool m_bRequested = false;
    bool m_bWaiting = false;  // asked, no reply yet
    CString m_strShownAddress;
    int m_nShownColumns = -1;
};
