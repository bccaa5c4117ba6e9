#pragma once
// CSelStockDlg: the modal "选择股票" dialog (template 248). Six tabs ("分类", "行业", "地区",
// "概念", "Talmere行业", "用户") fill the category list; choosing a category fills the stock list;
// OK (or a double click on a stock) returns the selected stocks, in list order, in
// m_arrChooseStock. A letter or digit typed into the dialog opens the keyboard search bar; a
// stock chosen there is returned at once.
//
// The categories of the first tab are type masks over the stock table; the others are groups of
// the tab's class ("用户": the favourites and the custom groups).

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/TabCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

class CSelStockDlg : public CMyDialog {
    DECLARE_DYNAMIC(CSelStockDlg)

public:
    static constexpr int kTabs = 6;
    static constexpr int kMarketCategories = 9;

    explicit CSelStockDlg(CWnd* pParent = nullptr);
    // The int is kept without meaning.
    CSelStockDlg(int nMode, CWnd* pParent);
    ~CSelStockDlg() override;

    // The type mask of a category of the first tab; 0 for any other name.
    static DWORD MarketCategoryMask(const CString& name);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;

    // Refills the category list for a tab (the stock list is emptied).
    void ShowTab(int nTab);
    // Refills the stock list from a category.
    void ShowCategory(const CString& name);
    // "全选": selects every stock of the list.
    void OnSelectAll();

    // ---- members ----
    int m_nMode = 0;
    CTabCtrl m_wndTab;
    CListCtrl m_wndCategory;
    CListCtrl m_wndStocks;
    CmyXPButton m_btnAll;
    CmyXPButton m_btnOK;
    CmyXPButton m_btnCancel;
    CFont m_font;
    CImageList m_ImageList;
    CString m_strCurClass;
    CPtrArray m_arrShowStock;    // CStock*, behind the stock list
    CPtrArray m_arrChooseStock;  // CStock*, the result

protected:
    // The handlers: tab change, category change, double click on a stock, "全选".
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCategoryChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnStockDblclk(NMHDR* pNMHDR, LRESULT* pResult);
    // Opens the search bar with the typed character; a stock chosen there ends the dialog.
    void SearchTyped(char ch);
};
