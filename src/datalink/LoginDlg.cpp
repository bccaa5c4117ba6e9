#include "src/datalink/LoginDlg.h"

#include "src/datalink/LoginResources.h"

IMPLEMENT_DYNAMIC(CLoginDlg, CDialog)

CLoginDlg::CLoginDlg(CWnd* pParent) : CLoginDlgBase(datalink::IDD_DEFAULT_LOGIN, pParent) {}

CLoginDlg::~CLoginDlg() = default;

void CLoginDlg::SetProgressText(CString) {}
void CLoginDlg::EnableInputs() {}
void CLoginDlg::StartFastestSearch() {}
void CLoginDlg::OnSpeedResult(int, int, float) {}
void CLoginDlg::ShowPrompt(const char*) {}
