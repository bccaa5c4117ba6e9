#pragma once
// CDlgInGroup: the "所属板块" dialog (template 226) that lists every group holding one stock
// (class, then group, in the order of CGroup::GetClass and GetGroup). A double click on a row,
// or OK over the selected rows, makes the child view show the quote table and opens that group
// there positioned on the stock (CGroupShowTarget). The dialog can be dragged by any point.
//
// The caller sets m_lStockID before DoModal.

#include "outside/deskcore/XPButton.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/ListCtrl.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"

class CDlgInGroup : public CDialog {
    DECLARE_DYNAMIC(CDlgInGroup)

public:
    explicit CDlgInGroup(CWnd* pParent = nullptr);

    // 1 when the block file lists the id among its whole ids; a file that cannot be opened or
    // is shorter than its header gives 0. Reads through the group library's bounded reader.
    static int IfInGroupFile(CString path, unsigned long id);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // Shows every selected group, then closes.
    void OnOK() override;
    // A double click on list 1241: shows the row's group. The result is 0.
    void OnDblclkListModule(NMHDR* pNMHDR, LRESULT* pResult);

    // ---- members, in order ----
    LONG m_lStockID = 0;
    CString m_strStockName;
    CStringArray m_arrClass;
    CStringArray m_arrGroup;
    CListCtrl m_wndList;
    CmyXPButton m_btnOK;

protected:
    // The list's double click.
    const platform::ui::MessageTable* GetMessageTable() const override;
    // CWnd overrides: "caption" everywhere.
    LRESULT OnNcHitTest(CPoint point) override;

private:
    void ShowGroup(int row);
};
