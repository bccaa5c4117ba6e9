/*
 * Prepares a headless display with skin images before each test, and afterwards releases the mouse
 * capture and drains pending messages. The host window logs what it receives and swallows system
 * commands and closes, so it survives them. A modal step is reached through one file-wide pointer,
 * because a timer callback gets no object; only the newest step can therefore run.
 */
#include "LegacyTestSupport.h"

#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>

namespace legacytest {

namespace {
ModalStep* g_step = nullptr;
}  // namespace

void LegacyTest::SetUp() {
    platform::display::InstallHeadless();
    // Parks the pointer in a far corner, so a test does not start with it hovering over a window.
    platform::display::headless::MouseMove(POINT{1900, 1060});
    testsupport::InstallSkinImages();
}

void LegacyTest::TearDown() {
    ::ReleaseCapture();
    Pump();
}

bool HostWnd::MakeTopLevel(const RECT& screen) {
    return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, screen.left, screen.top,
                    screen.right - screen.left, screen.bottom - screen.top, nullptr, nullptr) != FALSE;
}

LRESULT HostWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            commands.push_back(wParam);
            return 0;
        case WM_CLOSE:
            ++closes;
            return 0;
        case WM_COMMAND:
            // lParam holds the control's handle; menu and accelerator commands carry 0 and are not
            // recorded.
            if (lParam) notifications.emplace_back(LOWORD(wParam), HIWORD(wParam));
            break;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(static_cast<int>(GetRValue(a)) - GetRValue(b)) <= tolerance &&
           std::abs(static_cast<int>(GetGValue(a)) - GetGValue(b)) <= tolerance &&
           std::abs(static_cast<int>(GetBValue(a)) - GetBValue(b)) <= tolerance;
}

std::string Hex(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return text;
}

ModalStep::ModalStep(std::function<void()> step, UINT delayMs) : m_step(std::move(step)) {
    g_step = this;
    m_timer = ::SetTimer(nullptr, 0, delayMs, &ModalStep::Tick);
}

ModalStep::~ModalStep() {
    if (m_timer) ::KillTimer(nullptr, m_timer);
    if (g_step == this) g_step = nullptr;
}

void ModalStep::Tick(HWND, UINT, UINT_PTR id, DWORD) {
    ModalStep* s = g_step;
    if (!s || s->m_ran || s->m_timer != id) return;
    ::KillTimer(nullptr, s->m_timer);
    // The timer is stopped and forgotten before the step runs, since the step may turn a message
    // loop itself and would otherwise be entered again. A zero id also keeps the destructor from
    // killing a timer twice.
    s->m_timer = 0;
    s->m_ran = true;
    s->m_step();
}

}  // namespace legacytest
