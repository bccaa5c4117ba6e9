#pragma once
// CDlgBatOper: the quote table's batch-operation dialog (template 9006). It lists the stocks of
// the table's screen with check boxes and applies one operation to the checked ones: add them
// to a group chosen in the add-to-group dialog ("加入到板快"), remove them from the current
// favourites or custom group ("从板快中删除"), or give them a user mark ("批量标记▼", a menu of
// eight mark commands). After marks change the notify window gets message 1382.
//
// The caller fills m_arrStockID (screen order), the class and group names, the mark manager
// and the notify window before DoModal, and reloads its group afterwards.

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/afx/ListCtrl.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"

class UserDefMarkManger;

constexpr UINT WM_USERMARKS_CHANGED = 1382;

class CDlgBatOper : public CMyDialog {
    DECLARE_DYNAMIC(CDlgBatOper)

public:
    // The commands of the mark menu.
    enum MarkCommand : long {
        kMarkNone = 0,
        kMarkRemove = 1,  // "取消标记"
        kMarkText = 2,    // "标记文字"
        kMark1 = 3,       // "标记1" ... kMark1 + 5 "标记6"
    };
    static constexpr int kMarkCommands = 8;
    // Mark type of a command (0 removes the mark); -1 for no command.
    static LONG MarkTypeOf(long command);

    explicit CDlgBatOper(CWnd* pParent = nullptr);
    ~CDlgBatOper() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // "加入到板快": the checked stocks go to a group chosen in the add-to-group dialog.
    void OnOK() override;

    void OnBatDel();
    void OnDeleteMultiStockFromGroup();
    void OnBatSelAll();
    void OnBatNotSelAll();
    void OnBatSelNo();
    void OnMarketDef();
    // Applies a mark command to the checked stocks (the text of a text mark is cut to 511
    // bytes on a character boundary).
    void SetUserDefMark(long command, const char* text);

    // ---- members, in order ----
    CArray<LONG, LONG> m_arrStockID;
    CString m_strClassName;
    CString m_strGroupName;
    CListCtrl m_wndList;
    CmyXPButton m_btnClose;
    CmyXPButton m_btnAddTo;
    CmyXPButton m_btnDelete;
    CmyXPButton m_btnSelAll;
    CmyXPButton m_btnSelNone;
    CmyXPButton m_btnInvert;
    CmyXPButton m_btnMark;
    CPtrArray m_arrGroupStock;  // CStock*: the current group's members while removing
    UserDefMarkManger* m_pMarkManager = nullptr;
    CWnd* m_pNotifyWnd = nullptr;

protected:
    // CWnd overrides: the buttons.
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    int CheckedCount() const;
    bool CanRemoveFromGroup() const;
    // The mark menu above the button; the chosen command or 0.
    long TrackMarkMenu();
};
