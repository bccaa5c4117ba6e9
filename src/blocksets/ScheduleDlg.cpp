#include "src/blocksets/ScheduleDlg.h"

#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/Group.h"

#include "platform/controls/Progress.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Sync.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNAMIC(CScheduleDlg, CBeautifulDialog)

CScheduleDlg::CScheduleDlg(CWnd* pParent) : CBeautifulDialog(blocksets::IDD_SCHEDULE, pParent) {
    blocksets::ModuleHandle();
    m_hCancel = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hFinished = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CScheduleDlg::~CScheduleDlg() {
    JoinWorker();
    if (m_hCancel) ::CloseHandle(m_hCancel);
    if (m_hFinished) ::CloseHandle(m_hFinished);
}

INT_PTR CScheduleDlg::DoModal() {
    INT_PTR result = 0;
    {
        blocksets::CModuleResources resources;
        result = CBeautifulDialog::DoModal();
    }
    JoinWorker();
    return result;
}

void CScheduleDlg::JoinWorker() {
    if (!m_worker.joinable()) return;
    // The run ended without the worker's own Cancel (the window went some other way): ask it
    // to stop. Its sends to the gone windows fail at once, so it cannot wait on this thread.
    if (m_nRunning.load() > 0 && m_hCancel) ::SetEvent(m_hCancel);
    m_worker.join();
}

BOOL CScheduleDlg::OnInitDialog() {
    CBeautifulDialog::OnInitDialog();
    CenterWindow();
    m_wndText.SubclassDlgItem(blocksets::IDC_SCHEDULE_TEXT, this);
    m_wndProgress.SubclassDlgItem(blocksets::IDC_SCHEDULE_PROGRESS, this);
    m_hDialog = GetSafeHwnd();
    m_hText = m_wndText.GetSafeHwnd();
    m_hProgress = m_wndProgress.GetSafeHwnd();
    JoinWorker();  // a previous run's worker, if any
    if (!m_pfnWorker) {
        // Nothing to run: the dialog ends as a finished worker would end it.
        m_nRunning = 0;
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    m_nRunning = 1;
    CSortProgress* progress = this;
    WorkerProc worker = m_pfnWorker;
    m_worker = std::thread([worker, progress] { worker(progress); });
    return TRUE;
}

void CScheduleDlg::OnCancel() {
    if (m_nRunning.load() > 0) {
        ::SetEvent(m_hCancel);
        return;
    }
    CBeautifulDialog::OnCancel();
}

CGroup* CScheduleDlg::GetSortGroup() {
    return static_cast<CGroup*>(m_pParam);
}

void CScheduleDlg::SetProgressRange(int count) {
    ::SendMessage(m_hProgress, PBM_SETRANGE32, 0, count);
}

void CScheduleDlg::SetProgressPos(int step) {
    ::SendMessage(m_hProgress, PBM_SETPOS, static_cast<WPARAM>(step), 0);
}

void CScheduleDlg::SetProgressText(const CString& caption, const CString& status) {
    ::SendMessage(m_hDialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.GetString()));
    ::SendMessage(m_hText, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(status.GetString()));
}

void CScheduleDlg::SortFinished() {
    ::SetEvent(m_hFinished);
    m_nRunning = 0;
    ::PostMessage(m_hDialog, WM_COMMAND, IDCANCEL, 0);
}
