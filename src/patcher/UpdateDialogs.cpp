/*
 * Turns the engine's reports into window updates, and starts each stage of an update from the
 * stage before it. A working dialog registers as listener first and only then hands a call on the
 * shared Engine() to a worker, so that early reports are not lost. The reports arrive in
 * OnEngineNotice, which feeds the status line, the bars and the lists. A "done" report opens the
 * next dialog modally inside that handler, so the outer dialogs wait on the stack and end
 * themselves once the inner one has closed. The download, unpack and install dialogs keep a
 * failure with NoteFailure and show it when OnWorkerEnded runs, while the server dialog shows its
 * errors at once.
 */
#include "src/patcher/UpdateDialogs.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/Progress.h"
#include "platform/controls/RichEdit.h"
#include "platform/core/Path.h"
#include "platform/core/Sync.h"
#include "platform/gdi/Icon.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"
#include "src/patcher/Log.h"
#include "src/patcher/PathFunctions.h"
#include "src/patcher/PatcherResources.h"
#include "src/patcher/SafePath.h"
#include "src/patcher/UpdateWork.h"

using patcher::Engine;
using patcher::kErrorCaption;
using patcher::kQuestionCaption;
using patcher::kUpdaterCaption;
using patcher::PatcherMessageBox;

namespace {

// Asked of a minimised window for the icon a drag shows.
constexpr UINT kQueryDragIcon = 0x0037;

// A negative position is dropped and the bar keeps its last value; cast to WPARAM, -1 would become
// a huge number.
void SetBar(CWnd* dialog, UINT id, int position) {
    if (position >= 0)
        dialog->SendDlgItemMessage(static_cast<int>(id), PBM_SETPOS, static_cast<WPARAM>(position));
}

// The low word is the minimum and the high word the maximum, so a percentage can be used as a bar
// position without scaling.
void SetFullRange(CWnd* dialog, UINT id) {
    dialog->SendDlgItemMessage(static_cast<int>(id), PBM_SETRANGE, 0, MAKELPARAM(0, 100));
}

// A control that the dialog does not have is passed over, so callers need no check of their own.
void EnableItem(CWnd* dialog, UINT id, bool enable) {
    if (CWnd* item = dialog->GetDlgItem(static_cast<int>(id))) item->EnableWindow(enable ? TRUE : FALSE);
}

}  // namespace

// ---- CCheckServerDialog ----------------------------------------------------------------------

CCheckServerDialog::CCheckServerDialog() : CPatcherDialog(patcher::IDD_CHECK_SERVER) {}

BOOL CCheckServerDialog::OnInitDialog() {
    CPatcherDialog::OnInitDialog();
    SetIcon(patcher::LoadPatcherIcon(true), TRUE);
    SetIcon(patcher::LoadPatcherIcon(false), FALSE);
    // OK stays off until the ServerListReady notice, because OnOK needs a filled list to choose
    // from.
    EnableItem(this, IDOK, false);
    RegisterListener();
    StartWorker([] { Engine().GetServerList(); });
    return TRUE;
}

void CCheckServerDialog::ShowState(const CString& text) {
    CString state;
    state.Format("当前状态:%s", text.GetString());
    SetDlgItemText(static_cast<int>(patcher::IDC_SERVER_STATE), state);
}

LRESULT CCheckServerDialog::OnEngineNotice(int nCode, const CString& strText) {
    // OnCancel sets this flag before it waits, and notices can still come in during that wait.
    // Dropping them here keeps a cancelled fetch from raising an error box.
    if (m_bClosing) return 0;
    switch (nCode) {
        case UpdateNotify::ServerListReady: {
            const int list = static_cast<int>(patcher::IDC_SERVER_LIST);
            SendDlgItemMessage(list, CB_RESETCONTENT);
            const auto servers = Engine().GetProxyUrls();
            for (size_t i = 0; i < servers.size(); ++i) {
                // The row number returned here may differ from i if the box sorts its entries, so
                // the index into the server list is stored with the row. With servers "B", "A" in
                // a sorted box, "A" stands in row 0 but carries 1.
                const LRESULT item = SendDlgItemMessage(
                    list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(servers[i].strKey.GetString()));
                // A negative result means that the row was not added, so there is nothing to
                // attach the index to.
                if (item >= 0)
                    SendDlgItemMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(item),
                                       static_cast<LPARAM>(i));
            }
            // The first row is preselected so that OK works without a further choice. With an
            // empty list nothing is selected, and OnOK then asks for a server.
            if (!servers.empty()) SendDlgItemMessage(list, CB_SETCURSEL, 0);
            EnableItem(this, IDOK, true);
            ShowState(strText);
            break;
        }
        case UpdateNotify::Error: {
            // The state says what failed, not the step that was under way.
            ShowState(strText);
            CString message;
            message.Format("错误:%s", strText.GetString());
            PatcherMessageBox(this, message, kErrorCaption, MB_ICONERROR);
            EnableItem(this, IDOK, false);
            break;
        }
        default:
            ShowState(strText);
            break;
    }
    return 0;
}

// Goes from the selected row to the stored index and from there to the server's address, then runs
// the download dialog from inside this handler.
void CCheckServerDialog::OnOK() {
    const int list = static_cast<int>(patcher::IDC_SERVER_LIST);
    const LRESULT selected = SendDlgItemMessage(list, CB_GETCURSEL);
    // CB_GETCURSEL answers -1 when no row is selected; the dialog then stays open for another try.
    if (selected < 0) {
        PatcherMessageBox(this, "请选择你要使用哪个服务器更新软件!", kQuestionCaption, MB_ICONINFORMATION);
        return;
    }
    const auto index =
        static_cast<size_t>(SendDlgItemMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(selected)));
    const auto servers = Engine().GetProxyUrls();
    // The server list is fetched anew above, so the index is checked against its present size. A
    // failed CB_GETITEMDATA gives -1, which as size_t is the largest value and is caught here too.
    if (index >= servers.size()) return;
    m_strAddress = servers[index].strValue;
    ClearListener();
    // EndDialog only marks this dialog's modal loop for its end, so the code below still runs. The
    // caller's DoModal returns after the download dialog has closed.
    EndDialog(IDOK);
    CPatcherDlg dialog(m_strAddress);
    dialog.DoModal();
}

void CCheckServerDialog::OnCancel() {
    // Stop the fetch, stop listening, and let the worker finish: it is waited for (serving
    // the messages it may still send), never killed, so the log and the engine stay unlocked.
    // Cancelling stops the transfer that runs now; the worker may only be about to start its
    // request, so the cancel is repeated while waiting.
    m_bClosing = true;
    ClearListener();
    constexpr int kRecancelMs = 20;
    bool ended = false;
    // Each round cancels again and then waits up to 20 ms; with kCancelWaitMs at 2000 that makes
    // at most 100 rounds. The loop stops early once the worker has ended.
    for (int waited = 0; !ended && waited < kCancelWaitMs; waited += kRecancelMs) {
        Engine().Cancel();
        ended = WaitForWorker(kRecancelMs);
    }
    // Past the limit the dialog closes all the same and the worker is left running, which only the
    // log records.
    if (!ended) g_PatcherLog.WriteLine("server list worker still running");
    EndDialog(IDCANCEL);
}

// ---- CPatcherDlg -----------------------------------------------------------------------------

CPatcherDlg::CPatcherDlg(const char* serverAddress)
    : CPatcherDialog(patcher::IDD_PATCHER_DIALOG), m_strServerAddress(serverAddress ? serverAddress : "") {}

BOOL CPatcherDlg::OnInitDialog() {
    CPatcherDialog::OnInitDialog();
    CString about;
    if (about.LoadString(patcher::IDS_ABOUTBOX) && !about.IsEmpty()) {
        // GetSystemMenu(FALSE) gives this window its own copy of the system menu, so the added
        // entry does not show up in other windows.
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, patcher::IDM_ABOUTBOX, about);
        }
    }
    // The large icon is kept in a member because OnPaint and OnQueryDragIcon need it again while
    // the window is minimised.
    m_hIcon = patcher::LoadPatcherIcon(true);
    SetIcon(m_hIcon, TRUE);
    SetIcon(patcher::LoadPatcherIcon(false), FALSE);
    // The first check starts without a click; the button serves for another try after a failure.
    StartUpdate();
    return TRUE;
}

// Used for the first run and for every retry, so it puts all visible state back to the beginning.
// The old failure has to be cleared before the worker starts, since OnEngineNotice ignores steps
// and percentages as long as one is held.
void CPatcherDlg::StartUpdate() {
    ClearFailure();
    RegisterListener();
    SetFullRange(this, patcher::IDC_FILE_PROGRESS);
    SetFullRange(this, patcher::IDC_TOTAL_PROGRESS);
    SetBar(this, patcher::IDC_FILE_PROGRESS, 0);
    SetBar(this, patcher::IDC_TOTAL_PROGRESS, 0);
    SetDlgItemText(static_cast<int>(patcher::IDC_CURRENT_STEP), "");
    SendDlgItemMessage(static_cast<int>(patcher::IDC_FILE_LIST), LB_RESETCONTENT);
    // Off while a worker runs, so that the button cannot start a second one beside it.
    // OnWorkerEnded turns it on again after a failure that may be retried.
    EnableItem(this, IDOK, false);
    // The worker captures its own copy of the address and not the dialog, because it may outlive
    // the dialog when the user leaves during a download.
    const CString address = m_strServerAddress;
    StartWorker([address] { Engine().CheckAndDownload(address); });
}

void CPatcherDlg::OnOK() {
    StartUpdate();
}

void CPatcherDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

void CPatcherDlg::OnClose() {
    ClearListener();
    CPatcherDialog::OnClose();
}

void CPatcherDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing: 0xF063 becomes 0xF060, for example. The menu identifier must therefore have these
    // four bits clear.
    if ((nID & 0xFFF0) == patcher::IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    CPatcherDialog::OnSysCommand(nID, lParam);
}

// Only the minimised window is drawn here, with the icon in its middle; otherwise the base class
// paints.
void CPatcherDlg::OnPaint() {
    if (!IsIconic()) {
        CPatcherDialog::OnPaint();
        return;
    }
    // The paint DC has to be created even for this small drawing: it validates the window's update
    // region, and without that WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Half of the free space goes to the left, with the 1 rounding an odd remainder up: a client
    // width of 37 and an icon of 32 give (37 - 32 + 1) / 2 = 3.
    const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

const platform::ui::MessageTable* CPatcherDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CPatcherDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CPatcherDlg::OnQueryDragIcon>(kQueryDragIcon),
    };
    // The table is static because callers receive a pointer to it. It is built with the base
    // class's table, so the inherited entries stay reachable beside the one added here.
    static const platform::ui::MessageTable kTable(kEntries, CPatcherDialog::GetMessageTable());
    return &kTable;
}

LRESULT CPatcherDlg::OnQueryDragIcon(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(m_hIcon);
}

LRESULT CPatcherDlg::OnEngineNotice(int nCode, const CString& strText) {
    // After a failure the status line and the bars show it; the steps the engine still reports
    // on its way out do not overwrite it.
    const bool failed = !Failure().IsEmpty();
    switch (nCode) {
        case UpdateNotify::Error:
            // One failed download can send two Error notices, DownloadFile's own and then the one
            // of DownloadAllFiles. The line and the bars change only for a text that NoteFailure
            // takes.
            if (NoteFailure(strText)) {
                SetDlgItemText(static_cast<int>(patcher::IDC_CURRENT_STEP), strText);
                SetBar(this, patcher::IDC_FILE_PROGRESS, 0);
                SetBar(this, patcher::IDC_TOTAL_PROGRESS, 0);
            }
            break;
        case UpdateNotify::Progress:
        case UpdateNotify::VersionFile:
        case 9:
            if (!failed) SetDlgItemText(static_cast<int>(patcher::IDC_CURRENT_STEP), strText);
            break;
        case UpdateNotify::FilePercent:
            if (!failed) SetBar(this, patcher::IDC_FILE_PROGRESS, patcher::PercentOf(strText));
            break;
        case UpdateNotify::TotalPercent:
            if (!failed) SetBar(this, patcher::IDC_TOTAL_PROGRESS, patcher::PercentOf(strText));
            break;
        case UpdateNotify::FileListed:
            SendDlgItemMessage(static_cast<int>(patcher::IDC_FILE_LIST), LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(strText.GetString()));
            break;
        case UpdateNotify::DownloadsDone:
            // This notice also comes when there was nothing to fetch, so the update list decides
            // between the "up to date" message and unpacking.
            if (Engine().GetUpdateList().empty()) {
                PatcherMessageBox(this, "你的程序已经是最新版本，无需更新!", "提示:", MB_ICONINFORMATION);
            } else {
                CUnpackAllFileDlg unpack(this);
                // Unpacking and installing run to their end inside this call. Meanwhile the
                // download worker stays in its DownloadsDone report.
                unpack.DoModal();
            }
            // Up to date, or the rest of the chain has run (installed, declined, failed): the
            // update is over and nothing is left to do here.
            EndDialog(IDOK);
            break;
        case UpdateNotify::UpdateNotes:
            SetDlgItemText(static_cast<int>(patcher::IDC_NOTES), patcher::NotesText(strText));
            break;
        default:
            break;
    }
    return 0;
}

// The check or a download failed: one message says what. A refusal of what the server sent ends
// the update (the same server would send the same); a transfer that did not come through may be
// tried again with "立即更新".
void CPatcherDlg::OnWorkerEnded() {
    // Without a failure there is nothing to do: on success the DownloadsDone notice has already
    // ended the dialog.
    if (Failure().IsEmpty()) return;
    CErrorInfoTipDlg tip(Failure(), Engine().GetErrorNotes(), this);
    tip.DoModal();
    if (Engine().WasRefused())
        EndDialog(IDCANCEL);
    else
        EnableItem(this, IDOK, true);
}

// ---- CUnpackAllFileDlg -----------------------------------------------------------------------

CUnpackAllFileDlg::CUnpackAllFileDlg(CWnd* pParent) : CPatcherDialog(patcher::IDD_UNPACK_ALL, pParent) {}

BOOL CUnpackAllFileDlg::OnInitDialog() {
    CPatcherDialog::OnInitDialog();
    SetFullRange(this, patcher::IDC_UNPACK_PROGRESS);
    RegisterListener();
    StartWorker([] { Engine().UnpackAllFiles(); });
    return TRUE;
}

// The common end for cancelling, success and failure. The result is IDCANCEL in all of these
// cases, which does no harm because CPatcherDlg does not look at it.
void CUnpackAllFileDlg::CloseDialog() {
    SetFullRange(this, patcher::IDC_UNPACK_PROGRESS);
    ClearListener();
    EndDialog(IDCANCEL);
}

void CUnpackAllFileDlg::OnCancel() {
    CloseDialog();
}

void CUnpackAllFileDlg::OnClose() {
    CloseDialog();
}

LRESULT CUnpackAllFileDlg::OnEngineNotice(int nCode, const CString& strText) {
    const bool failed = !Failure().IsEmpty();
    switch (nCode) {
        case UpdateNotify::Error:
            if (NoteFailure(strText)) {
                SetDlgItemText(static_cast<int>(patcher::IDC_UNPACK_STEP), strText);
                SetBar(this, patcher::IDC_UNPACK_PROGRESS, 0);
            }
            break;
        case UpdateNotify::Progress:
            if (!failed) SetDlgItemText(static_cast<int>(patcher::IDC_UNPACK_STEP), strText);
            break;
        case UpdateNotify::TotalPercent:
            if (!failed) SetBar(this, patcher::IDC_UNPACK_PROGRESS, patcher::PercentOf(strText));
            break;
        case UpdateNotify::UnpackDone: {
            // The install dialog runs to its end inside this notice. Whatever its outcome, this
            // dialog closes afterwards, which lets CPatcherDlg end as well.
            CUpdateFilesDlg install(this);
            install.DoModal();
            CloseDialog();
            break;
        }
        default:
            break;
    }
    return 0;
}

// Unpacking failed: one message, and the update ends (nothing was installed).
void CUnpackAllFileDlg::OnWorkerEnded() {
    if (Failure().IsEmpty()) return;
    PatcherMessageBox(this, Failure(), kErrorCaption, MB_ICONERROR);
    CloseDialog();
}

// ---- CUpdateFilesDlg -------------------------------------------------------------------------

CUpdateFilesDlg::CUpdateFilesDlg(CWnd* pParent) : CPatcherDialog(patcher::IDD_UPDATE_FILES, pParent) {}

BOOL CUpdateFilesDlg::OnInitDialog() {
    CPatcherDialog::OnInitDialog();
    constexpr int kMaxClosePasses = 5;
    // Repeats as long as CloseMustCloseProcesses returns a nonzero value, giving the processes 30
    // ms after each such pass to go away. Five passes are the limit, so the pauses hold up the
    // dialog for at most 5 * 30 = 150 ms.
    for (int pass = 0; pass < kMaxClosePasses && Engine().CloseMustCloseProcesses(); ++pass) ::Sleep(30);
    RegisterListener();
    // The running main program is ended before its files are replaced, and started again
    // afterwards: a second one beside it would only be refused.
    if (::IsWindow(m_hWnd))
        StartWorker([] {
            // If the main program could not be ended, InstallFiles is not called at all. The
            // worker then ends, and OnWorkerEnded shows the failure that was noted.
            if (Engine().CloseMainProgram()) Engine().InstallFiles();
        });
    return TRUE;
}

void CUpdateFilesDlg::OnCancel() {
    // Escape still arrives here after the Close command has been removed from the menu, so the
    // flag is what really holds the dialog open during installation.
    if (!m_bNoClose) EndDialog(IDCANCEL);
}

void CUpdateFilesDlg::OnClose() {
    if (!m_bNoClose) CPatcherDialog::OnClose();
}

void CUpdateFilesDlg::OnOK() {
    // The dialog has no buttons; Enter does not end it.
}

LRESULT CUpdateFilesDlg::OnEngineNotice(int nCode, const CString& strText) {
    switch (nCode) {
        case UpdateNotify::Error:
            if (NoteFailure(strText)) SetDlgItemText(static_cast<int>(patcher::IDC_INSTALL_STEP), strText);
            break;
        case UpdateNotify::Progress:
        case UpdateNotify::ProcessClosed:
            if (Failure().IsEmpty()) SetDlgItemText(static_cast<int>(patcher::IDC_INSTALL_STEP), strText);
            break;
        case UpdateNotify::InstallBegin:
            // From here on OnCancel and OnClose do nothing; the dialog ends only through the done,
            // failed or restored branches or through OnWorkerEnded.
            m_bNoClose = true;
            if (CMenu* menu = GetSystemMenu(FALSE)) menu->DeleteMenu(SC_CLOSE, MF_BYCOMMAND);
            // The frame is not redrawn by the menu change itself; this makes the close button show
            // its disabled state.
            DrawMenuBar();
            break;
        case UpdateNotify::InstallDone:
            // Set before any message box opens, so that OnWorkerEnded does not add another message
            // about the same installation.
            m_bAnswered = true;
            if (Engine().IsMainProgramRunning()) {
                // It could not be ended before (it was started again meanwhile): a second one
                // would only be refused, so the person restarts it.
                PatcherMessageBox(this, "更新完成。主程序正在运行，请退出后重新启动它，以使用新版本。",
                                  kUpdaterCaption, MB_OK | MB_ICONINFORMATION);
            } else if (PatcherMessageBox(this, "更新完成,是否立刻启动主程序?", kQuestionCaption,
                                         MB_YESNO | MB_ICONQUESTION) == IDYES) {
                // A successful start ends the whole process inside this call. EndDialog below is
                // reached when the person declined, when the program was already running or when
                // it could not be started.
                StartMainProgram();
            }
            EndDialog(IDOK);
            break;
        case UpdateNotify::InstallFailed:
            m_bAnswered = true;
            if (PatcherMessageBox(this, "升级程序遇到异常，是否恢复原始版本保证至少还能用?", kQuestionCaption,
                                  MB_YESNO | MB_ICONQUESTION) == IDYES) {
                // The return value of this notice carries the answer back to the worker. The
                // dialog stays open meanwhile, and the flag tells OnRestoreFinished that the
                // report it gets belongs to this request.
                m_bRestoring = true;
                return patcher::kRestoreRequested;  // the worker restores, then reports back
            }
            PatcherMessageBox(this, "\n  升级失败              \n", kUpdaterCaption, MB_OK);
            EndDialog(IDCANCEL);
            break;
        default:
            break;
    }
    return 0;
}

void CUpdateFilesDlg::OnRestoreFinished() {
    // Acts only on a restore that was requested here. Clearing the flag first means that a second
    // report shows no second message.
    if (!m_bRestoring) return;
    m_bRestoring = false;
    PatcherMessageBox(this, "\n  已经恢复到原始版本\n  升级失败       \n", kUpdaterCaption, MB_OK);
    EndDialog(IDCANCEL);
}

// Installing stopped before copying began (the main program could not be ended, a backup
// failed, a link stood in the way): one message, and the update ends with the program as it was.
void CUpdateFilesDlg::OnWorkerEnded() {
    // Once InstallDone or InstallFailed has been handled, the person has had an answer, even if an
    // Error notice was noted before it.
    if (Failure().IsEmpty() || m_bAnswered) return;
    PatcherMessageBox(this, Failure(), kErrorCaption, MB_ICONERROR);
    EndDialog(IDCANCEL);
}

// Checks the configured name, starts the program and ends the updater. On a bad name or a failed
// start it returns, and the caller closes the dialog in the normal way.
void CUpdateFilesDlg::StartMainProgram() {
    const CString name = Engine().GetMainExeName();
    const CString path = Engine().GetExePath() + name;
    // The program on disk may carry the ".exe" of its configured name or not.
    const CString bare = name.Right(4).CompareNoCase(".exe") == 0 ? name.Left(name.GetLength() - 4) : name;
    // Either spelling on disk is enough: for "Main.EXE" the bare name is "Main", while for "Main"
    // both are the same.
    const bool present = IsFileExist(path) || IsFileExist(Engine().GetExePath() + bare);
    // The name is appended to the program folder, so it must be a plain file name. An empty one
    // would leave path as the folder itself.
    if (!platform::IsSafeName(std::string_view(name.GetString())) || name.IsEmpty() || !present) {
        g_PatcherLog.WriteLineFormat("main program not started: %s", name.GetString());
        CString message;
        message.Format("主程序名称无效, 无法启动: %s", name.GetString());
        PatcherMessageBox(this, message, kUpdaterCaption, MB_ICONERROR);
        return;
    }
    if (!patcher::Shell().startProgram(std::string(path))) {
        g_PatcherLog.WriteLineFormat("main program failed to start: %s", name.GetString());
        return;
    }
    // Every worker waits in its last report; the process ends here with 0.
    patcher::Shell().exitProcess(0);
}

// ---- CErrorInfoTipDlg ------------------------------------------------------------------------

CErrorInfoTipDlg::CErrorInfoTipDlg(const char* errorMessage, const char* notes, CWnd* pParent)
    : CPatcherDialog(patcher::IDD_ERROR_INFO_TIP, pParent),
      m_strErrorMessage(errorMessage ? errorMessage : ""),
      m_strNotes(notes ? notes : "") {}

BOOL CErrorInfoTipDlg::OnInitDialog() {
    CPatcherDialog::OnInitDialog();
    SetDlgItemText(static_cast<int>(patcher::IDC_ERROR_TEXT), m_strErrorMessage);
    const int notes = static_cast<int>(patcher::IDC_NOTES);
    // Link detection is switched on before the text is set, so that it applies to the notes as
    // they are put in.
    SendDlgItemMessage(notes, EM_AUTOURLDETECT, TRUE);
    const LRESULT mask = SendDlgItemMessage(notes, EM_GETEVENTMASK);
    // The present mask is read and extended, which keeps the events already asked for. Without
    // ENM_LINK the control sends no EN_LINK, and OnNotesLink would not be called.
    SendDlgItemMessage(notes, EM_SETEVENTMASK, 0, mask | ENM_LINK);
    SetDlgItemText(notes, patcher::NotesText(m_strNotes));
    return TRUE;
}

const platform::ui::MessageTable* CErrorInfoTipDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CErrorInfoTipDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CErrorInfoTipDlg::OnNotesLink>(patcher::IDC_NOTES, EN_LINK),
    };
    static const platform::ui::MessageTable kTable(kEntries, CPatcherDialog::GetMessageTable());
    return &kTable;
}

// A press on a link of the notes opens it when it is a web address; other mouse messages over a
// link pass on.
BOOL CErrorInfoTipDlg::OnNotesLink(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    // For EN_LINK the notification points at an ENLINK, which begins with the NMHDR, so this cast
    // is valid only for that code.
    const auto* link = reinterpret_cast<const ENLINK*>(pNMHDR);
    if (link->msg != WM_LBUTTONDOWN) return FALSE;
    const int notes = static_cast<int>(patcher::IDC_NOTES);
    CHARRANGE previous{};
    // The link's text can only be read here by selecting it, so the person's own selection is
    // saved first and put back afterwards.
    SendDlgItemMessage(notes, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&previous));
    CHARRANGE range = link->chrg;
    SendDlgItemMessage(notes, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // EM_GETSELTEXT takes no buffer size, so the room must be there beforehand: two bytes for each
    // character and one for the closing zero. A link of 30 characters gets 61 bytes, an empty
    // range 1.
    std::string text(static_cast<size_t>(range.cpMax > range.cpMin ? (range.cpMax - range.cpMin) * 2 + 1 : 1),
                     '\0');
    const LRESULT length = SendDlgItemMessage(notes, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
    // The returned length does not count the closing zero, so the string is cut to the text
    // itself; zero or less leaves it empty.
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    SendDlgItemMessage(notes, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&previous));
    // A link that cannot be opened says so: the person is not left clicking at nothing.
    CString failure;
    if (patcher::IsWebAddress(patcher::Trim(text))) {
        BeginWaitCursor();
        const bool opened = patcher::Shell().openLink(text.c_str());
        EndWaitCursor();
        if (!opened)
            failure.Format("无法打开这个链接：%s\n没有可用的网页浏览器，请在浏览器中打开这个地址。",
                           text.c_str());
    } else {
        g_PatcherLog.WriteLineFormat("link not opened: %s", text.c_str());
        failure.Format("这个链接不是网页地址，无法打开：%s", text.c_str());
    }
    if (!failure.IsEmpty()) patcher::PatcherMessageBox(this, failure, "提示", MB_OK | MB_ICONINFORMATION);
    // A nonzero result tells the rich edit control that the press has been dealt with, so it does
    // not handle the click itself.
    if (pResult) *pResult = 1;
    return TRUE;
}

// ---- CAboutDlg -------------------------------------------------------------------------------

CAboutDlg::CAboutDlg(CWnd* pParent) : CPatcherDialog(patcher::IDD_ABOUTBOX, pParent) {}
