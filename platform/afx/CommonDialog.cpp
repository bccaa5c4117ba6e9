#include "platform/afx/CommonDialog.h"



#include <deque>
#include <mutex>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }

void CCommonDialog::OnOK() { CDialog::OnOK(); }
void CCommonDialog::OnCancel() { CDialog::OnCancel(); }
