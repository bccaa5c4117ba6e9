#pragma once
// CScheduleDlg: the modal progress dialog (template 130, caption "Stock": a text 1001, a
// progress bar 1016 and Cancel) that runs a worker procedure on a thread of its own, which
// the user can cancel. The quote table shows it while a group is sorted by an indicator (the
// worker CGroup::SortProc, which sees the dialog as its CSortProgress).
//
// The worker starts in OnInitDialog with the dialog's CSortProgress pointer as its argument;
// it reads m_pParam (the group) through GetSortGroup. It talks to the dialog only through
// blocking sends to its windows (range, position, caption and status text), the cancel event
// and, when it ends, the finished event, the running flag and a posted Cancel command. The
// user's Cancel while the worker runs only signals the cancel event; the dialog ends when the
// worker's posted Cancel arrives. The worker thread is always joined before DoModal returns
// (signalled to stop first, should the window have gone some other way), so it never outlives
// the dialog.

#include "src/blocksets/SortProgress.h"

#include "outside/deskcore/BeautifulDialog.h"
#include "platform/afx/Progress.h"
#include "platform/afx/Static.h"

#include <atomic>
#include <thread>

class CScheduleDlg : public CBeautifulDialog, public CSortProgress {
    DECLARE_DYNAMIC(CScheduleDlg)

public:
    using WorkerProc = UINT (*)(LPVOID);

    explicit CScheduleDlg(CWnd* pParent = nullptr);
    // Closes both events.
    ~CScheduleDlg() override;

    // CDialog overrides
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // Running: signals the cancel event and stays open. Else closes with IDCANCEL.
    void OnCancel() override;

    // CSortProgress overrides (called on the worker thread)
    CGroup* GetSortGroup() override;
    HANDLE GetCancelEvent() override { return m_hCancel; }
    void SetProgressRange(int count) override;
    void SetProgressPos(int step) override;
    void SetProgressText(const CString& caption, const CString& status) override;
    void SortFinished() override;

    // ---- data, in this order ----
    CStatic m_wndText;
    CProgressCtrl m_wndProgress;
    WorkerProc m_pfnWorker = nullptr;  // set by the caller
    LPVOID m_pParam = nullptr;         // set by the caller: the worker's own argument
    HANDLE m_hCancel = nullptr;        // auto-reset
    HANDLE m_hFinished = nullptr;      // auto-reset
    std::atomic<short> m_nRunning{0};

private:
    void JoinWorker();

    std::thread m_worker;
    // The windows the worker sends to, fixed before it starts.
    HWND m_hDialog = nullptr;
    HWND m_hText = nullptr;
    HWND m_hProgress = nullptr;
};
