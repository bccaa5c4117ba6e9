/*
 * Runs one file transfer behind a modal progress dialog. The caller fills in the address, the
 * target file and the expected hash before DoModal; showing the dialog arms a timer, and the timer
 * starts the worker in m_downloader. The worker reports back through window messages, so the
 * progress bar and the result fields are touched only in the dialog's own message handlers. After
 * DoModal the caller reads m_bDone, and m_report for the details.
 */
#include "src/mktdesk/TradeDownloadDlg.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/MessageBox.h"
#include "platform/controls/Button.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/controls/Progress.h"

namespace {

using platform::ui::AddDialogItem;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

const DialogTemplate& DownloadTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d =
            platform::ui::DialogFrame("安装程序下载", 316, 65, platform::ui::kModalDialogStyle | DS_CENTER);
        // OK and Cancel are there for the keyboard (Escape cancels) but never shown.
        AddDialogItem(d, "Button", IDOK, "确定", DlgRect(205, 44, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
        AddDialogItem(d, "Button", IDCANCEL, "取消", DlgRect(259, 44, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
        AddDialogItem(d, "msctls_progress32", trade_download_dlg::kProgressId, "", DlgRect(7, 25, 302, 14),
                      WS_VISIBLE | WS_BORDER);
        return d;
    }();
    return t;
}

}  // namespace

trade_download_dlg::trade_download_dlg(CWnd* pParent) : CDialog() {
    m_pParentWnd = pParent;
    m_lpDialogTemplate = &DownloadTemplate();
}

trade_download_dlg::~trade_download_dlg() = default;

BOOL trade_download_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(kProgressId, this);
    return TRUE;
}

void trade_download_dlg::OnCancel() {
    // The worker removes what it wrote once it sees the cancel; the destructor waits for it.
    m_downloader.Cancel();
    CDialog::OnCancel();
}

void trade_download_dlg::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    // Being shown again after the transfer has begun must not arm the timer a second time.
    if (bShow && !m_bStarted) SetTimer(kStartTimer, kStartDelayMs, nullptr);
}

void trade_download_dlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kStartTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, so it is stopped at its first tick. The flag
    // below also covers a tick that was already queued, so the transfer starts at most once.
    KillTimer(kStartTimer);
    if (m_bStarted) return;
    m_bStarted = true;
    m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    m_downloader.Start(m_strUrl, m_strFile, m_expected, GetSafeHwnd());
}

const platform::ui::MessageTable* trade_download_dlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<trade_download_dlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&trade_download_dlg::OnProgressMessage>(mktdesk::TradeTransfer::kMsgProgress),
        Map::Message<&trade_download_dlg::OnFinishedMessage>(mktdesk::TradeTransfer::kMsgFinished),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

LRESULT trade_download_dlg::OnProgressMessage(WPARAM, LPARAM) {
    // The message carries no number; the newest percentage is fetched from the transfer. A
    // negative value leaves the bar where it is, and others serve directly as positions because
    // the range is 0 to 100.
    const int percent = m_downloader.TakeProgress();
    if (percent >= 0) m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    return 0;
}

LRESULT trade_download_dlg::OnFinishedMessage(WPARAM, LPARAM) {
    OnFinished();
    return 0;
}

void trade_download_dlg::OnFinished() {
    // Collects the worker's result before anything is decided. A cancelled transfer gets no
    // message, since the user ended it.
    m_report = m_downloader.Wait();
    if (m_report.outcome == mktdesk::TransferOutcome::Verified) {
        m_progress.SendMessage(PBM_SETPOS, 100, 0);
        m_bDone = 1;
    } else if (m_report.outcome != mktdesk::TransferOutcome::Cancelled) {
        AfxMessageBox(mktdesk::DescribeTransferFailure(m_report), MB_OK | MB_ICONINFORMATION);
    }
    // WM_CLOSE ends the dialog by way of Cancel, even after a verified transfer, so DoModal's
    // result does not tell success; m_bDone does.
    PostMessage(WM_CLOSE, 0, 0);
}
