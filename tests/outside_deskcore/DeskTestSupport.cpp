#include "DeskTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/user/ThreadQueue.h"

namespace desktest {

namespace {
Script* g_script = nullptr;
}  // namespace

HINSTANCE Library() {
    return platform::ui::ResourceLibrary("desktest.dll");
}

Script::Script() {
    g_script = this;
}

Script::~Script() {
    if (m_timer) ::KillTimer(nullptr, m_timer);
    if (g_script == this) g_script = nullptr;
}

void Script::Start(UINT intervalMs) {
    m_timer = ::SetTimer(nullptr, 0, intervalMs, &Script::Tick);
}

void Script::Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* s = g_script;
    if (!s || s->Done()) return;
    // A step that pumps messages itself (clicks, key presses) must not let the next step run
    // inside it; a step that opens a modal window (another window becomes active) lets the next
    // steps run inside that window's loop.
    if (s->m_running > 0 && ::GetActiveWindow() == s->m_activeAtStep) return;
    // The index moves first: a step that runs a nested loop lets the next steps run inside it.
    size_t i = s->m_next++;
    HWND outerActive = s->m_activeAtStep;
    s->m_activeAtStep = ::GetActiveWindow();
    ++s->m_running;
    s->m_steps[i]();
    --s->m_running;
    s->m_activeAtStep = outerActive;
}

void DeskTest::SetUp() {
    platform::display::InstallHeadless();
    platform::ui::InputMouseMove(POINT{1900, 1060});
}

void DeskTest::TearDown() {
    platform::display::headless::DestroyThreadWindows();
    Pump();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace desktest
