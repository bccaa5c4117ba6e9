/*
 * Supplies what the window tests share: a host window that records the messages it gets, a list of
 * the thread's windows, and the fixture that sets up and clears the headless display. A test makes
 * its host with Make, pumps with Drain or PumpUntil, then reads the record through Of or Messages.
 * Cursors and colours are globals set anew before each test, and windows and queued messages are
 * removed after it.
 */
#include "ShellhostTest.h"

#include "src/appstate/GlobalState.h"

#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/core/Thread.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"

namespace shelltest {

namespace {

// g_MyExePath is filled when the program loads, before the test main picks this run's program
// folder; read it again so every file of these tests lies under that folder.
class ShellhostEnvironment : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(appstate::InitExePath()); }
};

// Registered during static initialisation, before the test main runs; googletest owns the object
// and deletes it, and the variable exists only for that call.
[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new ShellhostEnvironment);

}  // namespace

bool HostWnd::Make(const RECT& rc) {
    return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                    rc.bottom - rc.top, nullptr, nullptr) != FALSE;
}

std::vector<Received> HostWnd::Of(UINT message) const {
    std::vector<Received> out;
    for (const Received& r : m_received) {
        if (r.message == message) out.push_back(r);
    }
    return out;
}

std::vector<UINT> HostWnd::Messages() const {
    std::vector<UINT> out;
    for (const Received& r : m_received) out.push_back(r.message);
    return out;
}

LRESULT HostWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 1080 || message == 1081 || message == WM_RBUTTONUP || message >= WM_USER) {
        // Stored before the hook runs, so a hook that reads the record finds its own message
        // there. Default handling still follows.
        m_received.push_back(Received{message, wParam, lParam});
        if (onMessage) onMessage(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL HostWnd::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kHostColor);
    return TRUE;
}

void HostWnd::OnPaint() {
    // Constructing CPaintDC validates the update region; without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kHostColor);
}

std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM p) {
            // The lambda must capture nothing to serve as a callback, so the vector travels in the
            // LPARAM. Returning TRUE continues the enumeration.
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void UiFixture::SetUp() {
    Display();
    g_MyCursorArrow = ::LoadCursor(nullptr, IDC_ARROW);
    g_MyCursorVSplt = ::LoadCursor(nullptr, IDC_SIZEWE);  // left-right
    g_MyCursorHSplt = ::LoadCursor(nullptr, IDC_SIZENS);  // up-down
    g_MyUiColor[0] = kBackground;
    g_MyUiColor[6] = kGuideColor;
    // The pointer starts where no test puts a window.
    platform::ui::InputMouseMove(POINT{1900, 1060});
}

void UiFixture::TearDown() {
    platform::display::headless::DestroyThreadWindows();
    Drain();
    MSG msg;
    // Removes without dispatching, so messages left after the drain cannot reach the next test.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void UiFixture::Drain() {
    platform::display::headless::PumpPending(500);
}

bool UiFixture::PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    return platform::display::headless::PumpUntil(pred, timeoutMs);
}

platform::display::HeadlessDisplay& UiFixture::Display() {
    return platform::display::InstallHeadless();
}

}  // namespace shelltest
