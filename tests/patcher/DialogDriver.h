#pragma once
// Driving the updater's dialogs like a person, on the headless display: a script of steps run
// by a thread timer inside whatever modal loop is running, answers to message boxes by their
// text, and a record of what the dialogs started outside the process.

#include "platform/controls/MessageBox.h"
#include "src/patcher/PatcherDialog.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace patchertest {

struct BoxRecord {
    std::string text;  // GBK
    std::string caption;
    UINT type = 0;
    bool onMainThread = false;
};

// Answers every message box (IDOK, IDYES, ... by a fragment of its text; else its first
// button) and records it. Installed for the object's life.
class BoxAnswers {
public:
    BoxAnswers();
    ~BoxAnswers();
    void Answer(const std::string& fragment, int button);
    // Runs inside the box, on the thread that showed it, before it is answered.
    void OnBox(std::function<void(const BoxRecord&)> hook) { m_hook = std::move(hook); }
    std::vector<BoxRecord> Boxes() const;
    bool Shown(const std::string& fragment) const;

private:
    int Respond(const platform::ui::MessageBoxInfo& info);

    mutable std::mutex m_lock;
    std::vector<std::pair<std::string, int>> m_answers;
    std::vector<BoxRecord> m_boxes;
    std::function<void(const BoxRecord&)> m_hook;
    platform::ui::MessageBoxResponder m_previous;
};

// Stands in for the browser, the program starter and the process end.
class ShellRecorder {
public:
    ShellRecorder();
    ~ShellRecorder();
    std::vector<std::string> Links() const;
    // From now on links are taken but not opened, as on a machine without a browser.
    void RefuseLinks() { m_refuseLinks = true; }
    std::vector<std::string> Programs() const;
    std::vector<int> Exits() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_links;
    std::atomic<bool> m_refuseLinks{false};
    std::vector<std::string> m_programs;
    std::vector<int> m_exits;
};

// Steps (wait until ready, then act) run in order by a thread timer on the calling thread.
class DialogScript {
public:
    void Then(std::string name, std::function<bool()> ready, std::function<void()> act = {});
    // Runs `modal` (which opens the dialogs) while the steps tick. A step that is not ready
    // within stepTimeoutMs ends every modal loop (WM_QUIT) and the run fails; so do dialogs
    // still open stepTimeoutMs after the last step.
    bool Run(const std::function<void()>& modal, int stepTimeoutMs = 10000);
    // The step that never became ready, or empty.
    const std::string& Failure() const { return m_failure; }
    // One look at the steps (the timer's).
    void Tick();

private:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> m_steps;
    size_t m_next = 0;
    unsigned long m_stepStart = 0;
    int m_stepTimeoutMs = 10000;
    std::string m_failure;
    bool m_inTick = false;
};

// Controls of the live dialog made from a template.
HWND DialogWindow(UINT templateId);
// The same once it is shown and takes input (modal loops show their dialog when first idle).
HWND ShownDialog(UINT templateId);
HWND Item(UINT templateId, UINT id);
bool IsEnabledItem(UINT templateId, UINT id);
std::string ItemText(UINT templateId, UINT id);  // GBK
int ProgressPos(UINT templateId, UINT id);
std::vector<std::string> ListItems(UINT templateId, UINT id);
// A click in the middle of a control, through the headless display's input.
void ClickItem(UINT templateId, UINT id);
// The thread that owns the live dialog's window.
DWORD DialogThread(UINT templateId);

}  // namespace patchertest
