#pragma once
// CSettingLayoutEnterDlg: the choice of the custom layout the terminal opens at start
// (caption "设置初始化版面", 206 x 238 dialog units). A report list of the saved layouts
// (name, shortcut) and the check box "以定制版面为初始进入版面" (1002), which enables the list.
//
// It opens with the current start-up layout's row chosen and the box checked; a start-up
// shortcut that no layout has any more leaves the list disabled and the box unchecked. OK
// (the button or Enter) reads the controls: with the box clear it closes; with the box checked
// and a row chosen it takes that row's shortcut and says that the choice applies from the next
// start; with the box checked and no row it asks for a row and stays open. After OK the caller
// reads m_nUseLayout and m_strShortCut.

#include "outside/deskcore/XPButton.h"
#include "outside/viewkit/MyDialog.h"

#include "platform/afx/Button.h"
#include "platform/afx/ListCtrl.h"
#include "platform/gdi/GdiClasses.h"

class CSettingLayoutEnterDlg : public CMyDialog {
public:
    static constexpr UINT IDD = 168;
    static constexpr UINT kCheckId = 1002;
    static constexpr UINT kListId = 1003;

    explicit CSettingLayoutEnterDlg(CWnd* pParent = nullptr);
    ~CSettingLayoutEnterDlg() override;

    CFont* m_pFont = nullptr;
    CmyXPButton m_btnCancel;
    CmyXPButton m_btnOK;
    CButton m_chkUseLayout;
    CListCtrl m_listLayouts;
    int m_nUseLayout = 0;
    CString m_strShortCut;

    // CDialog overrides
    BOOL OnInitDialog() override;
    // Does nothing: only the OK step closes the dialog with OK.
    void OnOK() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

    // Command 1: the OK step.
    void OnOkStep();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnCheckClicked();
};
