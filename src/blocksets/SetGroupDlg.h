#pragma once
// CSetGroupDlg: the "板块管理" page of the settings dialog (property page 3001). The group tree on
// the left lists "自选" and the class "自定义" with its groups; the stock list on the right shows
// the selected group's members. The page adds stocks (through the keyboard search bar, or by
// typing a letter or digit), removes them, empties a group, creates, renames and deletes groups
// and classes, and exports and imports groups as ".ebk" text files (GroupExchange.h). Every
// change is written to the group files at once.
//
// Industry maintenance ([行业] 行业自选股维护 = 1, read once at initialisation): adding and removing
// rewrite 自定义\<current item text>.blk with its old header (a fresh one when the file is
// shorter than a header) and the shown stocks, only when that file exists.
//
// Messages from the tree: 1224 enables the buttons again, 1324 (wParam the new item) refreshes
// the stock list.

#include "src/blocksets/GroupTree.h"

#include "outside/deskcore/XPButton.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/PropertySheet.h"
#include "platform/controls/ImageList.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

class CSetGroupDlg : public CPropertyPage {
    DECLARE_DYNAMIC(CSetGroupDlg)

public:
    CSetGroupDlg();
    ~CSetGroupDlg() override;

    // The settings dialog's apply step: the page has written everything already.
    void OnApplySetting() {}
    // Enables or disables "新建板块", "删除板块" and "重命名"; an open label edit takes at most 32
    // characters.
    void EnableButton(int bOn);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Lets the tree finish a label edit.
    void OnOK() override;
    // Cancels a label edit, else lets the settings dialog close.
    void OnCancel() override;

    // The buttons.
    void OnNewGroup();
    void OnRename();
    void OnDeleteGroup();
    void OnAddStock();
    void OnRemoveStocks();
    void OnClear();
    void OnExport();
    void OnImport();
    // Message 1324: the stock list of the newly selected item.
    void OnTreeSelected(HTREEITEM hItem);

    // ---- members ----
    CGroupTree m_wndTree;
    CListCtrl m_wndList;
    CmyXPButton m_btnNewGroup;
    CmyXPButton m_btnRename;
    CmyXPButton m_btnDeleteGroup;
    CmyXPButton m_btnImport;
    CmyXPButton m_btnExport;
    CmyXPButton m_btnAdd;
    CmyXPButton m_btnRemove;
    CmyXPButton m_btnClear;
    CPtrArray m_arrShowStock;  // CStock*, in list order
    CString m_strCurItem;      // text of the tree item last selected
    int m_nIndustryMaintenance = 0;
    CFont m_font;
    CImageList m_TreeImages;
    CImageList m_ListImages;

protected:
    // CWnd overrides: the buttons and the tree's messages.
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnCommittedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectedMessage(WPARAM wParam, LPARAM lParam);

private:
    // The group an edit writes: the selected item's parent and text ("自选" for both when the
    // item is "自选"). False without a selected item.
    bool TargetGroup(CString& cls, CString& group) const;
    void FillList();
    bool IsShown(LONG id) const;
    // Writes the shown stocks to the target group.
    void WriteTarget();
    // The industry maintenance rewrite of 自定义\<current item text>.blk.
    void RewriteIndustryFile();
    // Appends a stock chosen in the search bar; kinds are the result kinds accepted.
    void AddFromSearchBar(UINT firstChar, bool stocksOnly, bool tellWhenShown);
};
