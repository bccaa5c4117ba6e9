/*
 * Drives dialogs from inside their own modal loops. DialogScript::Run sets a thread timer and then
 * calls the code that opens the dialogs; each tick looks at the next step and acts once its
 * condition holds. BoxAnswers and ShellRecorder replace the message box responder and the shell
 * callbacks while they live, recording calls under a lock so that another thread can make them.
 * The control helpers look the dialog up by template id on every call, so they return an empty or
 * null result, not a stale window, when no such dialog is live.
 */
#include "tests/patcher/DialogDriver.h"

#include "platform/controls/ListBox.h"
#include "platform/controls/Progress.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

namespace patchertest {

namespace {

// Set by both the BoxAnswers constructor and DialogScript::Run, so both must happen on the thread
// that the test regards as the main one.
DWORD g_mainThread = 0;
// A timer callback gets no user pointer, so the running script is passed through here. It is set
// only during Run, and one script can run at a time: an inner Run would leave it null for the
// outer one.
DialogScript* g_script = nullptr;

void CALLBACK ScriptTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (g_script) g_script->Tick();
}

}  // namespace

// ---- BoxAnswers ----

BoxAnswers::BoxAnswers() {
    g_mainThread = ::GetCurrentThreadId();
    // The responder in place before is kept and put back by the destructor, so nested objects must
    // be destroyed in reverse order of creation. The lambda holds this, so the object must stay at
    // its address.
    m_previous = platform::ui::SetMessageBoxResponder(
        [this](const platform::ui::MessageBoxInfo& info) { return Respond(info); });
}

BoxAnswers::~BoxAnswers() {
    platform::ui::SetMessageBoxResponder(std::move(m_previous));
}

void BoxAnswers::Answer(const std::string& fragment, int button) {
    std::lock_guard guard(m_lock);
    m_answers.emplace_back(fragment, button);
}

// Starts from the first button, or IDOK if there is none, and lets every matching answer overwrite
// it, so the last match added wins. After Answer("file", IDYES) and Answer("file missing", IDNO),
// a box saying "file missing" gets IDNO; added the other way round, it would get IDYES.
int BoxAnswers::Respond(const platform::ui::MessageBoxInfo& info) {
    BoxRecord record{info.text, info.caption, info.type, ::GetCurrentThreadId() == g_mainThread};
    int answer = info.buttons.empty() ? IDOK : info.buttons.front();
    std::function<void(const BoxRecord&)> hook;
    {
        std::lock_guard guard(m_lock);
        m_boxes.push_back(record);
        for (const auto& [fragment, button] : m_answers)
            if (info.text.find(fragment) != std::string::npos) answer = button;
        hook = m_hook;
    }
    // Called on a copy after the lock is released, because the hook may call Boxes, Shown or
    // Answer, which take the same non-recursive mutex. The answer is already chosen by now, so an
    // Answer added in the hook counts from the next box on.
    if (hook) hook(record);
    return answer;
}

std::vector<BoxRecord> BoxAnswers::Boxes() const {
    std::lock_guard guard(m_lock);
    return m_boxes;
}

bool BoxAnswers::Shown(const std::string& fragment) const {
    for (const BoxRecord& box : Boxes())
        if (box.text.find(fragment) != std::string::npos) return true;
    return false;
}

// ---- ShellRecorder ----

ShellRecorder::ShellRecorder() {
    patcher::PatcherShell shell;
    // The link is recorded even when it is refused, and a null link is recorded as empty text;
    // only the return value tells the caller that nothing opened.
    shell.openLink = [this](const char* link) {
        std::lock_guard guard(m_lock);
        m_links.emplace_back(link ? link : "");
        return !m_refuseLinks.load();
    };
    shell.startProgram = [this](const std::string& path) {
        std::lock_guard guard(m_lock);
        m_programs.push_back(path);
        return true;
    };
    // Only notes the code and returns, so the caller runs on past a call that would otherwise end
    // the process.
    shell.exitProcess = [this](int code) {
        std::lock_guard guard(m_lock);
        m_exits.push_back(code);
    };
    patcher::SetShell(std::move(shell));
}

ShellRecorder::~ShellRecorder() {
    // Installs an empty shell instead of an earlier one, which drops the lambdas that point to
    // this object. Recorders therefore do not nest.
    patcher::SetShell({});
}

std::vector<std::string> ShellRecorder::Links() const {
    std::lock_guard guard(m_lock);
    return m_links;
}

std::vector<std::string> ShellRecorder::Programs() const {
    std::lock_guard guard(m_lock);
    return m_programs;
}

std::vector<int> ShellRecorder::Exits() const {
    std::lock_guard guard(m_lock);
    return m_exits;
}

// ---- DialogScript ----

void DialogScript::Then(std::string name, std::function<bool()> ready, std::function<void()> act) {
    // An empty ready counts as ready at once, and an empty act makes the step a pure wait. Add
    // steps before Run: Tick holds a reference into m_steps while a step acts, and growing the
    // vector could move it.
    m_steps.push_back({std::move(name), std::move(ready), std::move(act)});
}

// Steps are kept after a run, so a second Run plays them again from the first.
bool DialogScript::Run(const std::function<void()>& modal, int stepTimeoutMs) {
    g_mainThread = ::GetCurrentThreadId();
    m_stepTimeoutMs = stepTimeoutMs;
    m_next = 0;
    m_failure.clear();
    m_stepStart = ::GetTickCount();
    g_script = this;
    // With no window, the timer belongs to the thread, and whatever message loop runs on it
    // dispatches the ticks, nested modal loops included. The returned id is needed to stop it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &ScriptTimer);
    modal();
    ::KillTimer(nullptr, timer);
    g_script = nullptr;
    // A failed run left WM_QUIT for the outermost loop; take it away again.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // A timeout already recorded by Tick is kept; this covers a modal call that returned by itself
    // with steps still waiting.
    if (m_failure.empty() && m_next < m_steps.size()) m_failure = "not reached: " + m_steps[m_next].name;
    return m_failure.empty();
}

void DialogScript::Tick() {
    // A recorded failure stops all further steps and keeps the quit message from being posted
    // again on later ticks.
    if (m_inTick || !m_failure.empty()) return;
    // Every step done: the dialogs are to end by themselves, as they do for a person.
    if (m_next >= m_steps.size()) {
        if (::GetTickCount() - m_stepStart > static_cast<DWORD>(m_stepTimeoutMs)) {
            m_failure = "the dialogs stayed open after the last step";
            ::PostQuitMessage(1);
        }
        return;
    }
    m_inTick = true;  // an action may open a modal loop of its own, where the timer ticks again
    while (m_next < m_steps.size() && m_failure.empty()) {
        Step& step = m_steps[m_next];
        if (step.ready && !step.ready()) {
            // Checked only while the step is not ready, so a step that becomes ready late still
            // acts if no tick has timed it out before.
            if (::GetTickCount() - m_stepStart > static_cast<DWORD>(m_stepTimeoutMs)) {
                m_failure = "timed out at: " + step.name;
                ::PostQuitMessage(1);
            }
            break;
        }
        // Advanced before the action, because the action may open a dialog and not return until it
        // closes. If step 0 opens one, m_next is already 1, so ticks in the inner loop run step 1,
        // which may close it; the outer loop then goes on from step 2.
        ++m_next;
        // Restarted before the action, so time spent in it counts towards the next step's wait, or
        // towards closing after the last step.
        m_stepStart = ::GetTickCount();
        // Released for the length of the action, or ticks from a modal loop opened there would
        // return at once and nothing would drive the new dialog.
        m_inTick = false;
        if (step.act) step.act();
        if (m_inTick) break;
        m_inTick = true;
    }
    m_inTick = false;
}

// ---- controls ----

HWND DialogWindow(UINT templateId) {
    patcher::CPatcherDialog* dialog = patcher::CPatcherDialog::FindLive(templateId);
    return dialog ? dialog->GetSafeHwnd() : nullptr;
}

HWND ShownDialog(UINT templateId) {
    HWND dialog = DialogWindow(templateId);
    // A dialog is disabled while a modal one it owns is open, so this also tells a script that
    // nothing is waiting on top of it.
    return dialog && ::IsWindowVisible(dialog) && ::IsWindowEnabled(dialog) ? dialog : nullptr;
}

HWND Item(UINT templateId, UINT id) {
    HWND dialog = DialogWindow(templateId);
    return dialog ? ::GetDlgItem(dialog, static_cast<int>(id)) : nullptr;
}

bool IsEnabledItem(UINT templateId, UINT id) {
    HWND item = Item(templateId, id);
    return item && ::IsWindowEnabled(item);
}

std::string ItemText(UINT templateId, UINT id) {
    HWND item = Item(templateId, id);
    if (!item) return {};
    // One extra byte for the terminator, which the returned length leaves out: for "abc" the
    // buffer is 4 bytes and is cut back to 3.
    std::string text(static_cast<size_t>(::GetWindowTextLength(item)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowText(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

int ProgressPos(UINT templateId, UINT id) {
    HWND item = Item(templateId, id);
    // -1 marks a missing control, as 0 is a valid position.
    return item ? static_cast<int>(::SendMessage(item, PBM_GETPOS, 0, 0)) : -1;
}

std::vector<std::string> ListItems(UINT templateId, UINT id) {
    std::vector<std::string> items;
    HWND list = Item(templateId, id);
    if (!list) return items;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string text(
            static_cast<size_t>(::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
        const auto n =
            ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        // A row that cannot be read becomes an empty string, so indices still match the rows of
        // the list.
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
        items.push_back(text);
    }
    return items;
}

void ClickItem(UINT templateId, UINT id) {
    HWND item = Item(templateId, id);
    if (!item) return;
    RECT r{};
    ::GetClientRect(item, &r);
    // An 80 by 24 control is clicked at (40, 12) in its own coordinates. A missing control was
    // passed over silently above, so a step should wait for it first.
    platform::display::headless::ClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

DWORD DialogThread(UINT templateId) {
    HWND dialog = DialogWindow(templateId);
    return dialog ? ::GetWindowThreadProcessId(dialog, nullptr) : 0;
}

}  // namespace patchertest
