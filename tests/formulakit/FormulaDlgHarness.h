#pragma once
// Driving the formula library's modal dialogs on the headless display: a script of steps run
// from a thread timer while the modal loop turns, and the small actions a person takes.

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace formuladlg {

namespace hl = platform::display::headless;

// Runs steps from a thread timer while a modal loop turns; each is repeated until it gives true,
// then the next one runs. A step that does not come true within the limit fails the test and
// closes every window of the thread, which ends the modal loops, so a script that went wrong
// cannot hang the run. A step that opens a nested modal dialog posts its click (PostClick), so
// that the following steps run inside the nested loop.
class Script {
public:
    explicit Script(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) {
        s_current = this;
        m_stepStart = std::chrono::steady_clock::now();
        m_timer = ::SetTimer(nullptr, 0, 5, &Script::Tick);
    }
    ~Script() {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static constexpr auto kStepLimit = std::chrono::seconds(10);

    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* s = s_current;
        if (!s || s->m_running || s->m_gaveUp) return;
        const auto now = std::chrono::steady_clock::now();
        if (s->Done()) {
            if (now - s->m_stepStart > kStepLimit) s->GiveUp("the dialog stayed open after the last step");
            return;
        }
        s->m_running = true;
        if (s->m_steps[s->m_next]()) {
            ++s->m_next;
            s->m_stepStart = std::chrono::steady_clock::now();
        } else if (now - s->m_stepStart > kStepLimit) {
            s->GiveUp("step " + std::to_string(s->m_next) + " did not come true");
        }
        s->m_running = false;
    }
    void GiveUp(const std::string& why) {
        ADD_FAILURE() << "dialog script: " << why;
        m_gaveUp = true;
        hl::DestroyThreadWindows();
    }
    static inline Script* s_current = nullptr;
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    bool m_gaveUp = false;
    UINT_PTR m_timer = 0;
    std::chrono::steady_clock::time_point m_stepStart;
};

inline std::string Png(const std::string& name) {
    return (testsupport::PictureFolder() / ("formulakit_" + name + ".png")).string();
}

inline std::string Text(HWND dlg, int id) {
    const int n = ::GetWindowTextLength(::GetDlgItem(dlg, id));
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    ::GetDlgItemText(dlg, id, buffer.data(), n + 1);
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

inline void Click(HWND dlg, int id) {
    HWND control = ::GetDlgItem(dlg, id);
    RECT rc{};
    ::GetClientRect(control, &rc);
    hl::ClickClient(control, POINT{rc.right / 2, rc.bottom / 2});
}

// A button's click, queued: what it opens runs after the step has returned.
inline void PostClick(HWND dlg, int id) {
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
}

// Replaces a field's text by typing.
inline void Type(HWND dlg, int id, const char* text) {
    HWND edit = ::GetDlgItem(dlg, id);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    hl::PressKey(VK_DELETE);
    hl::TypeGbk(text);
    hl::PumpPending();
}

// The visible top-level window with that control, other than except.
inline HWND OpenDialogWith(int controlId, HWND except = nullptr) {
    HWND active = ::GetActiveWindow();
    if (active && active != except && ::IsWindowVisible(active) && ::GetDlgItem(active, controlId))
        return active;
    return nullptr;
}

}  // namespace formuladlg
