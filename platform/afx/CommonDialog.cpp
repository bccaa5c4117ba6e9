/*
 * Stores the parent window and passes OK and Cancel straight on to CDialog.
 */
#include "platform/afx/CommonDialog.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) {
    m_pParentWnd = pParentWnd;
}

void CCommonDialog::OnOK() {
    CDialog::OnOK();
}
void CCommonDialog::OnCancel() {
    CDialog::OnCancel();
}
