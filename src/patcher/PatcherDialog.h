#pragma once
// The base of the updater's dialogs: how a dialog listens to the update engine, runs its one
// worker, and reaches what lies outside the process (links, the main program, the end).
//
// Windows live on the main thread. The engine calls the listener on the worker that reports;
// the listener looks the dialog up among the live ones, and when its window still exists sends
// it kNoticeMessage with the code and a copy of the text. The dialog's OnEngineNotice runs on
// the main thread while the worker waits in the send, so control changes, message boxes and
// the next modal dialog all run there and the chain nests as the engine reports: the unpack
// dialog inside the download worker's report, the install dialog inside the unpack worker's.
// The handler's result goes back to the worker as the send's result; a Yes to restoring the
// backup (kRestoreRequested) makes the worker itself run RestoreFiles, then report
// kRestoreFinishedMessage to the dialog.
//
// Workers: each dialog starts at most one (AfxBeginThread, normal priority). The process
// counts them, so start-up can wait for all of them (JoinWorkers) before it ends; a worker is
// never killed. When its work is done the worker posts kWorkerEndedMessage to its dialog.
//
// Failures: an operation that fails reports an error (code 4) for its cause and often one or
// two more for the step that stopped because of it. A dialog keeps the first as the failure of
// its run and shows it in its status line at once; when the worker has ended, it tells the
// person once, with one message that says what failed (OnWorkerEnded).

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CUpdateWork;

namespace patcher {

// wParam: the code; lParam: a const CString* with the text (alive while the send lasts).
constexpr UINT kNoticeMessage = WM_USER + 0x169;
// After a restore the worker ran: wParam unused.
constexpr UINT kRestoreFinishedMessage = WM_USER + 0x16A;
// Posted by a dialog's worker when its work returned.
constexpr UINT kWorkerEndedMessage = WM_USER + 0x16B;
// The answer of OnEngineNotice that makes the reporting worker restore the backup.
constexpr LRESULT kRestoreRequested = 0x52535452;

// What the dialogs start outside the process. Tests replace it with recorders.
struct PatcherShell {
    // Opens a link of the notes (the program: only http and https, others are logged).
    std::function<bool(const char* link)> openLink;
    // Starts the main program (a Windows-style path in the program folder).
    std::function<bool(const std::string& programPath)> startProgram;
    // Ends the process after the main program started (the program: exit code 0, at once).
    std::function<void(int exitCode)> exitProcess;
};

// The engine the dialogs drive (default: g_UpdateWorkObj) and the shell they use.
CUpdateWork& Engine();
void SetEngine(CUpdateWork* engine);  // null: back to g_UpdateWorkObj
PatcherShell& Shell();
void SetShell(PatcherShell shell);  // empty members: the program's own behaviour

// Waits at most timeoutMs, serving the calling thread's messages, until every worker a dialog
// started has ended; true when none runs any more.
bool JoinWorkers(int timeoutMs);
// How many dialog workers run now.
int RunningWorkers();

// A message box of a dialog, owned by it so that it stays in front of it; goes through the
// platform's message box, so test responders answer it.
int PatcherMessageBox(CWnd* owner, const char* text, const char* caption, UINT type);

// Captions of the updater's message boxes.
constexpr const char* kErrorCaption = "错误";
constexpr const char* kQuestionCaption = "提示";
// The caption of the texts that end an update (the program's own name).
constexpr const char* kUpdaterCaption = "系统自动更新程序";

class CPatcherDialog : public CDialog {
public:
    // pParentWnd: the dialog that opens this one (it stays behind it and disabled meanwhile).
    explicit CPatcherDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CPatcherDialog() override;

    // The listener every dialog registers (runs on the reporting worker).
    static void Listener(int nCode, const char* pszText, CWnd* pWnd);
    // The live dialog made from that template, or null (for tests and the Xvfb run).
    static CPatcherDialog* FindLive(UINT nIDTemplate);
    UINT TemplateId() const { return m_nTemplateId; }
    // True while the dialog's worker runs.
    bool WorkerRunning() const;

protected:
    // On the main thread, inside the worker's report. The result goes back to the worker.
    virtual LRESULT OnEngineNotice(int nCode, const CString& strText) = 0;
    virtual void OnRestoreFinished() {}
    // On the main thread, once the dialog's worker returned from its work.
    virtual void OnWorkerEnded() {}

    // The failure of the current run: the first error reported since it began (empty: none).
    // Keeps the text when it is the first and tells whether it was.
    bool NoteFailure(const CString& text);
    const CString& Failure() const { return m_strFailure; }
    void ClearFailure() { m_strFailure.Empty(); }

    void RegisterListener();
    static void ClearListener();
    // Starts the dialog's worker.
    void StartWorker(std::function<void()> work);
    // Waits (bounded, serving messages) for this dialog's worker; true when it ended.
    bool WaitForWorker(int timeoutMs);

    // The worker's two messages.
    const platform::ui::MessageTable* GetMessageTable() const override;

    // CDialog overrides
    BOOL OnInitDialog() override;
    void OnDestroy() override;

private:
    void Forget();
    // kNoticeMessage: wParam the code, lParam the text (a CString*, may be null).
    LRESULT OnNoticeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnRestoreFinishedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnWorkerEndedMessage(WPARAM wParam, LPARAM lParam);

    UINT m_nTemplateId;
    CString m_strFailure;
    std::shared_ptr<std::atomic<bool>> m_workerDone;
};

// "完成比:%d" -> the bar position: the number, capped to 0..100; -1 when the text has none.
int PercentOf(const char* text);
// The notes as shown: every four-character sequence backslash r backslash n becomes a line break.
CString NotesText(const char* text);

}  // namespace patcher
