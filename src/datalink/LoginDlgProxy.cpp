#include "src/datalink/LoginDlgProxy.h"

CLoginDlgProxy::CLoginDlgProxy() = default;

CLoginDlgProxy::~CLoginDlgProxy() {
    delete m_pLoginDlg;
    m_pLoginDlg = nullptr;
}

void CLoginDlgProxy::set_child_view(CChildView* view) {
    if (m_pLoginDlg) m_pLoginDlg->m_pChildView = view;
    m_pChildView = view;
}

void CLoginDlgProxy::setProgressState(CString text) {
    if (m_pLoginDlg) m_pLoginDlg->SetProgressText(text);
}

void CLoginDlgProxy::InitEnableState() {
    if (m_pLoginDlg) m_pLoginDlg->EnableInputs();
}

void CLoginDlgProxy::StartSelectHost() {
    if (m_pLoginDlg) m_pLoginDlg->StartFastestSearch();
}

void CLoginDlgProxy::OnTestResult(int status, int delay, float load) {
    if (m_pLoginDlg) m_pLoginDlg->OnSpeedResult(status, delay, load);
}

void CLoginDlgProxy::set_promt_str(const char* text) {
    if (m_pLoginDlg) m_pLoginDlg->ShowPrompt(text);
}
