#pragma once
// CAppendStockToGroupDlg: the modal "加入到板块" dialog (template 524) that puts one stock, or the
// stocks of m_arrStockID (mode 2), into the favourites group "自选" or a group of the custom
// class "自定义". It lists those groups (row 0 is always "自选"), lets the user create, rename
// and delete custom groups at once (whatever the dialog's outcome), and on OK appends the ids
// the chosen group does not hold yet. Save is also called without showing the dialog.
//
// The stock id starts unset (kNoStockID): a caller that shows the dialog only to choose a group
// reads m_strChosenGroup after IDOK, and no id reaches a file.
//
// Every file is reached through the group library: names pass its rule and every write
// replaces the file atomically (an id is appended behind the whole ids, see AppendBlockId).

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/ListCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"

class CAppendStockToGroupDlg : public CMyDialog {
    DECLARE_DYNAMIC(CAppendStockToGroupDlg)

public:
    static constexpr LONG kNoStockID = -1;

    explicit CAppendStockToGroupDlg(CWnd* pParent = nullptr);
    ~CAppendStockToGroupDlg() override;

    // Empties the group-name list (no file is touched).
    void DeleteGroup();
    void SetAssociate(LONG lAssociate) { m_lAssociate = lAssociate; }

    // Appends m_lStockID to <class>\<group>.blk unless the file holds it (a file that cannot be
    // opened gets nothing), then remembers the group under [板块配置] 自选板块, in any case.
    void Save(CString strClass, CString strGroup);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Buttons 1002 "新建板块", 1005 "删  除", 1004 "重命名".
    void OnButtonAddGroup();
    void OnButtonDelete();
    void OnButtonRename();

    // ---- members, in order ----
    CmyXPButton m_btnNewGroup;
    CmyXPButton m_btnRename;
    CmyXPButton m_btnDelete;
    CmyXPButton m_btnOK;
    CmyXPButton m_btnCancel;
    CListCtrl m_wndList;
    LONG m_lStockID = kNoStockID;
    int m_nMode = 1;  // 2: every id of m_arrStockID; otherwise m_lStockID
    LONG m_lAssociate = -1;
    CString m_strChosenGroup;     // the group of the last OK
    CStringArray m_arrGroupName;  // the group of each list row
    CDWordArray m_arrStockID;     // mode 2's ids, filled by the caller
    CImageList m_ImageList;

protected:
    // CWnd overrides: the three group buttons.
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void EnableButton(int bOn);
    void FillGroupList();
    void SaveMultiStockID(CString strClass, CString strGroup);
    // The selected row, or -1.
    int SelectedRow() const;
    // The selected group's name; empty when none is selected, and for the favourites, which
    // are refused with that message.
    CString SelectedOwnGroup(const char* favouritesRefusal);
    void SelectRowOf(const CString& name);
    // Asks for a name with the name dialog; false when cancelled, empty or refused.
    bool AskName(const char* title, CString& name);
};
