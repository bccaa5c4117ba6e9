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
// never killed.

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

    UINT m_nTemplateId;
    std::shared_ptr<std::atomic<bool>> m_workerDone;
};

// "完成比:%d" -> the bar position: the number, capped to 0..100; -1 when the text has none.
int PercentOf(const char* text);
// The notes as shown: every four-character sequence backslash r backslash n becomes a line break.
CString NotesText(const char* text);

}  // namespace patcher
