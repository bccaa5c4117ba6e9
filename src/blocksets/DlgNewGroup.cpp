/*
 * Asks for a group name, limiting its length while typing and checking it again when the text is
 * taken over on OK.
 */
#include "src/blocksets/DlgNewGroup.h"

#include "src/blocksets/BlocksetsModule.h"

#include "platform/afx/DataExchange.h"
#include "platform/controls/Edit.h"

IMPLEMENT_DYNAMIC(CDlgNewGroup, CDialog)

CDlgNewGroup::CDlgNewGroup(CWnd* pParent) : CDialog(blocksets::IDD_NEWGROUP, pParent) {
    blocksets::ModuleHandle();
}

INT_PTR CDlgNewGroup::DoModal() {
    blocksets::CModuleResources resources;
    return CDialog::DoModal();
}

BOOL CDlgNewGroup::OnInitDialog() {
    CDialog::OnInitDialog();
    SendDlgItemMessage(blocksets::IDC_NEWGROUP_NAME, EM_LIMITTEXT, kMaxNameChars, 0);
    if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
    return TRUE;
}

void CDlgNewGroup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, blocksets::IDC_NEWGROUP_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxNameChars);
}

void CDlgNewGroup::OnOK() {
    // A failed exchange or length check returns here and leaves the dialog open for correction. An
    // empty name is not rejected, so the caller has to expect one.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}
