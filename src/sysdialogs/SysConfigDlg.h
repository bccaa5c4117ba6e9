#pragma once
// CSysConfigDlg: the "系统参数" dialog (template 338). A property sheet sits inside it as a
// child at (5, 10) with four pages: colours, groups, general options and common indicators.
//
// OK applies every page the user opened (a page is made the first time it is shown), so no
// change made on a page that is not showing at the moment is lost; pages never opened apply
// nothing, and Cancel (button 1017) applies none. The group page writes its changes itself.

#include "src/sysdialogs/DlgColor.h"
#include "src/sysdialogs/SysSettingPage.h"
#include "src/sysdialogs/TechsPage.h"

#include "src/blocksets/SetGroupDlg.h"

#include "outside/viewkit/MyDialog.h"
#include "platform/afx/Button.h"
#include "platform/afx/PropertySheet.h"

class CSysConfigDlg : public CMyDialog {
    DECLARE_DYNAMIC(CSysConfigDlg)

public:
    explicit CSysConfigDlg(CWnd* pParent = nullptr);
    ~CSysConfigDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // ---- members ----
    CButton m_btnOK;
    CButton m_btnCancel;
    CPropertySheet m_sheet;
    CDlgColor m_pageColor;
    CSetGroupDlg m_pageGroup;
    CSysSettingPage m_pageSetting;
    CTechsPage m_pageTechs;

protected:
    // CWnd overrides: button 1017 is the dialog's Cancel.
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    void PlaceButtonsBelowSheet();
};
