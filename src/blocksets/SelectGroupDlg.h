#pragma once
// CSelectGroupDlg: the modal "选择板块" dialog (template 3022) in which the user picks one or
// more groups, or a class, from the group tree, and may create, rename and delete classes and
// groups on the way. Callers set the public inputs before DoModal and read m_arrResult after
// IDOK.
//
// Modes (m_nMode):
//   0     "请选择结果板块": one group, after asking before overwriting a non-empty one
//   1, 3  "选择板块" (default): one group; its class becomes the remembered custom class
//         (config_custom.ini [板块配置] 自定义板块)
//   2     "选择板块": every selected group, in the tree's visible order
//   4     "板块联想[code name]": as 1, over the groups that hold the associate stock
//   5     "请选择目标板块类": one class (group name empty); the tree shows classes only
// Modes other than 0 and 5 show "重命名" as their only action button and give the group box and
// the tree 24 pixels more height.
//
// Messages: 1424 (to itself) selects or starts the preset group; 1224 and 1324 come from the
// tree. Changes made through the tree are written at once and stay when the dialog is
// cancelled; m_bChanged tells the caller that something changed.

#include "src/blocksets/GroupTree.h"

#include "outside/deskcore/XPButton.h"
#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"

#include <vector>

constexpr UINT WM_SELECTGROUP_PRESET = 1424;

// One chosen group: its class and its name (empty when a class was chosen).
struct SelectedGroup {
    CString m_strClassName;
    CString m_strGroupName;
};

class CSelectGroupDlg : public CDialog {
    DECLARE_DYNAMIC(CSelectGroupDlg)

public:
    static constexpr int kTallerBy = 24;  // pixels the group box and the tree grow without buttons

    explicit CSelectGroupDlg(CWnd* pParent = nullptr);
    ~CSelectGroupDlg() override;

    // The stock whose groups are listed (the tree's stock filter); -1 for none.
    void SetAssociate(LONG lStockID);
    // Empties the results.
    void DeleteGroup();
    // Enables or disables "新建板块" (not in mode 5), "新建板块类" and "删  除".
    void EnableButton(int bOn);

    // ---- set by the caller before DoModal ----
    int m_nMode = 1;
    int m_nCheckOverwrite = 1;  // mode 0: ask before choosing a group that holds stocks
    LONG m_lAssociate = -1;
    CString m_strPresetGroup;  // mode 0: a group of the default class to select or to start

    // ---- read by the caller ----
    CString m_strDefaultClass;  // the tree's default class, taken at construction
    int m_bChanged = 0;         // a class or group was created, renamed or deleted
    std::vector<SelectedGroup> m_arrResult;

    CGroupTree m_wndTree;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Button handlers (1002 "新建板块", 1003 "新建板块类", 1004 "重命名", 1005 "删  除").
    void OnNewGroup();
    void OnNewClass();
    void OnRename();
    void OnDelete();

protected:
    // CWnd overrides: the buttons; the tree's double click.
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnPresetMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommittedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectedMessage(WPARAM wParam, LPARAM lParam);

private:
    LRESULT OnPresetGroup();
    LRESULT OnLabelCommitted(WPARAM wParam);
    void OnTreeDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    void Inform(const char* text);
    bool IsGroupItem(HTREEITEM h) const;

    CmyXPButton m_btnFrame;
    CmyXPButton m_btnNewGroup;
    CmyXPButton m_btnNewClass;
    CmyXPButton m_btnRename;
    CmyXPButton m_btnDelete;
};
