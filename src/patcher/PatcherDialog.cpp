/*
 * Carries reports from the engine's worker threads to dialogs on the main thread and keeps count
 * of those workers. A dialog enters the live map when its window is initialised and leaves it when
 * the window is destroyed; Listener finds the window there and sends the report to it. StartWorker
 * passes a job to WorkerProc, which runs it, posts the end message, sets the dialog's done flag
 * and lowers the process-wide count. Waiting is done by pumping messages, because a worker may
 * itself be blocked in a send to the waiting thread.
 */
#include "src/patcher/PatcherDialog.h"

#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Process.h"
#include "platform/core/Thread.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "src/patcher/Launch.h"
#include "src/patcher/Log.h"
#include "src/patcher/PatcherResources.h"
#include "src/patcher/UpdateWork.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace patcher {

namespace {

std::atomic<CUpdateWork*> g_engine{nullptr};
std::atomic<int> g_runningWorkers{0};

std::mutex g_shellLock;
PatcherShell g_shell;

// The dialogs whose window exists, with their windows; the listener reads it on workers.
std::mutex g_liveLock;
// The dialog pointer serves as the key and the window is stored beside it, so a worker can get the
// handle without touching a dialog that may be gone.
std::map<CPatcherDialog*, HWND> g_live;

HWND LiveWindowOf(CWnd* window) {
    std::lock_guard guard(g_liveLock);
    const auto it = g_live.find(static_cast<CPatcherDialog*>(window));
    return it == g_live.end() ? nullptr : it->second;
}

struct WorkerJob {
    std::function<void()> work;
    // Shared with the dialog, so the worker can still set it after the dialog has been destroyed.
    std::shared_ptr<std::atomic<bool>> done;
    DWORD owner;  // the thread of the dialog that started it, woken when the worker ends
    HWND dialog;  // told when the work returned (a window gone by then drops the message)
};

UINT WorkerProc(LPVOID parameter) {
    // Takes ownership of the job StartWorker allocated, so it is freed on every way out.
    std::unique_ptr<WorkerJob> job(static_cast<WorkerJob*>(parameter));
    try {
        job->work();
    } catch (...) {
        // An exception leaving the thread would end the process. Caught here, it still lets the
        // steps below run, so waiting loops see the worker as ended.
        g_PatcherLog.WriteLine("worker ended by an exception");
    }
    // Posted before the flag is set, so the message has already been sent on its way when
    // WaitForWorker sees the end.
    if (job->dialog) ::PostMessage(job->dialog, kWorkerEndedMessage, 0, 0);
    job->done->store(true);
    g_runningWorkers.fetch_sub(1);
    // A loop waiting for workers (JoinWorkers, WaitForWorker) looks again.
    ::PostThreadMessage(job->owner, WM_NULL, 0, 0);
    return 0;
}

// The process ends at once after it started the main program; the temporary copy's private
// folder goes first, as at the end of every other run, so nothing of the update stays behind.
void EndUpdaterProcess(int code) {
    if (IsTemporaryCopy()) RemoveTemporaryCopy(platform::NativeExecutablePath());
    ::ExitProcess(static_cast<UINT>(code));
}

bool DefaultOpenLink(const char* link) {
    if (OpenNoteLink(link)) return true;
    g_PatcherLog.WriteLineFormat("not opened: %s", link ? link : "");
    return false;
}

}  // namespace

CUpdateWork& Engine() {
    CUpdateWork* engine = g_engine.load();
    return engine ? *engine : g_UpdateWorkObj;
}

void SetEngine(CUpdateWork* engine) {
    g_engine.store(engine);
}

PatcherShell& Shell() {
    std::lock_guard guard(g_shellLock);
    // An empty member is filled on each call, so a shell set with only some members gets the
    // program's own behaviour for the others.
    if (!g_shell.openLink) g_shell.openLink = DefaultOpenLink;
    if (!g_shell.startProgram) g_shell.startProgram = StartProgram;
    if (!g_shell.exitProcess) g_shell.exitProcess = EndUpdaterProcess;
    return g_shell;
}

void SetShell(PatcherShell shell) {
    std::lock_guard guard(g_shellLock);
    g_shell = std::move(shell);
}

bool JoinWorkers(int timeoutMs) {
    // Pumping keeps the calling thread answering messages; a plain wait would block a worker whose
    // SendMessage needs this thread.
    return platform::ui::PumpUntil([] { return g_runningWorkers.load() == 0; }, timeoutMs);
}

int RunningWorkers() {
    return g_runningWorkers.load();
}

int PatcherMessageBox(CWnd* owner, const char* text, const char* caption, UINT type) {
    return ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, caption, type);
}

int PercentOf(const char* text) {
    if (!text) return -1;
    // The number is read after the first colon: "a:42" gives 42, "a:250" gives 100, "a:-5" gives
    // 0, and "a:" gives -1 because strtol finds no digits.
    const char* digits = std::strchr(text, ':');
    if (!digits) return -1;
    char* end = nullptr;
    const long value = std::strtol(digits + 1, &end, 10);
    if (end == digits + 1) return -1;
    return value < 0 ? 0 : value > 100 ? 100 : static_cast<int>(value);
}

CString NotesText(const char* text) {
    CString notes(text ? text : "");
    // The first literal is four characters, two backslashes with their letters; the second is a
    // real CR LF.
    notes.Replace("\\r\\n", "\r\n");
    return notes;
}

// ---- CPatcherDialog ------------------------------------------------------------------------

CPatcherDialog::CPatcherDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd),
      m_nTemplateId(nIDTemplate),
      m_workerDone(std::make_shared<std::atomic<bool>>(true)) {
    RegisterPatcherResources();
}

CPatcherDialog::~CPatcherDialog() {
    // Also covers a dialog destroyed without OnDestroy; erasing an entry that is already gone does
    // nothing.
    Forget();
}

void CPatcherDialog::Forget() {
    std::lock_guard guard(g_liveLock);
    g_live.erase(this);
}

void CPatcherDialog::Listener(int nCode, const char* pszText, CWnd* pWnd) {
    // The lock is released again before the send. The handler may open another dialog, whose
    // OnInitDialog takes the same lock on the main thread; holding it here would block both
    // threads.
    HWND hwnd = LiveWindowOf(pWnd);
    if (!hwnd || !::IsWindow(hwnd)) return;
    // A local copy is enough, since SendMessage returns only after the handler has finished with
    // the pointer.
    const CString text(pszText ? pszText : "");
    const LRESULT answer =
        ::SendMessage(hwnd, kNoticeMessage, static_cast<WPARAM>(nCode), reinterpret_cast<LPARAM>(&text));
    if (answer == kRestoreRequested) {
        // The user asked for the backup back: restoring is file work, done here on the worker.
        Engine().RestoreFiles();
        // The window is checked again because the dialog may have been closed while the files were
        // restored.
        if (::IsWindow(hwnd)) ::SendMessage(hwnd, kRestoreFinishedMessage, 0, 0);
    }
}

CPatcherDialog* CPatcherDialog::FindLive(UINT nIDTemplate) {
    std::lock_guard guard(g_liveLock);
    for (const auto& [dialog, hwnd] : g_live)
        if (dialog->m_nTemplateId == nIDTemplate && ::IsWindow(hwnd)) return dialog;
    return nullptr;
}

bool CPatcherDialog::WorkerRunning() const {
    return !m_workerDone->load();
}

void CPatcherDialog::RegisterListener() {
    Engine().SetCallBackFuncAddr(&CPatcherDialog::Listener, this);
}

void CPatcherDialog::ClearListener() {
    Engine().SetCallBackFuncAddr(nullptr, nullptr);
}

void CPatcherDialog::StartWorker(std::function<void()> work) {
    // Each worker gets a new flag; resetting the old one would let an earlier worker, ending late,
    // mark this one as done.
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_workerDone = done;
    // Counted before the thread starts, so JoinWorkers cannot see zero while a worker is about to
    // run.
    g_runningWorkers.fetch_add(1);
    auto* job = new WorkerJob{std::move(work), done, ::GetCurrentThreadId(), m_hWnd};
    if (!AfxBeginThread(&WorkerProc, job, THREAD_PRIORITY_NORMAL)) {
        // Without a thread nobody else frees the job or lowers the count, so both are undone here.
        // No end message is posted in this case.
        delete job;
        done->store(true);
        g_runningWorkers.fetch_sub(1);
    }
}

bool CPatcherDialog::WaitForWorker(int timeoutMs) {
    // The wait holds the flag itself and not the dialog, since a message served meanwhile may
    // destroy the dialog.
    auto done = m_workerDone;
    return platform::ui::PumpUntil([done] { return done->load(); }, timeoutMs);
}

BOOL CPatcherDialog::OnInitDialog() {
    {
        std::lock_guard guard(g_liveLock);
        // Entered before the base class initialises the dialog, so reports can reach the window
        // from then on.
        g_live[this] = m_hWnd;
    }
    return CDialog::OnInitDialog();
}

const platform::ui::MessageTable* CPatcherDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CPatcherDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CPatcherDialog::OnNoticeMessage>(kNoticeMessage),
        Map::Message<&CPatcherDialog::OnRestoreFinishedMessage>(kRestoreFinishedMessage),
        Map::Message<&CPatcherDialog::OnWorkerEndedMessage>(kWorkerEndedMessage),
    };
    // Messages not listed here are looked up in the CDialog table. Both tables are static because
    // the caller gets a pointer to them.
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

LRESULT CPatcherDialog::OnNoticeMessage(WPARAM wParam, LPARAM lParam) {
    const auto* text = reinterpret_cast<const CString*>(lParam);
    return OnEngineNotice(static_cast<int>(wParam), text ? *text : CString());
}

LRESULT CPatcherDialog::OnRestoreFinishedMessage(WPARAM, LPARAM) {
    OnRestoreFinished();
    return 0;
}

LRESULT CPatcherDialog::OnWorkerEndedMessage(WPARAM, LPARAM) {
    OnWorkerEnded();
    return 0;
}

bool CPatcherDialog::NoteFailure(const CString& text) {
    if (!m_strFailure.IsEmpty()) return false;
    // An empty failure means none so far, so an empty text is replaced by a general one; otherwise
    // a later error would be taken for the first.
    m_strFailure = text.IsEmpty() ? CString("更新失败!") : text;
    return true;
}

void CPatcherDialog::OnDestroy() {
    // Leaves the live map before the base class handles the destruction, so new reports no longer
    // find this window.
    Forget();
    CDialog::OnDestroy();
}

}  // namespace patcher
