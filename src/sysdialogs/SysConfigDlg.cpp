#include "src/sysdialogs/SysConfigDlg.h"

#include "src/sysdialogs/SysDialogsModule.h"

IMPLEMENT_DYNAMIC(CSysConfigDlg, CMyDialog)

CSysConfigDlg::CSysConfigDlg(CWnd* pParent) : CMyDialog(sysdialogs::IDD_SYSCONFIG, pParent) {
    sysdialogs::ModuleHandle();
}

CSysConfigDlg::~CSysConfigDlg() = default;

BOOL CSysConfigDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(sysdialogs::IDC_SYSCONFIG_CANCEL, this);
    m_sheet.AddPage(&m_pageColor);
    m_sheet.AddPage(&m_pageGroup);
    m_sheet.AddPage(&m_pageSetting);
    m_sheet.AddPage(&m_pageTechs);
    m_sheet.Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    m_sheet.SetWindowPos(nullptr, 5, 10, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CSysConfigDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == sysdialogs::IDC_SYSCONFIG_CANCEL && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        return TRUE;
    }
    return CMyDialog::OnCommand(wParam, lParam);
}

void CSysConfigDlg::OnOK() {
    if (m_pageColor.GetSafeHwnd()) m_pageColor.OnApplySetging();
    if (m_pageSetting.GetSafeHwnd()) m_pageSetting.OnOK();
    if (m_pageTechs.GetSafeHwnd()) m_pageTechs.OnApplySetting();
    EndDialog(IDOK);
}

void CSysConfigDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
