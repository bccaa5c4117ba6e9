#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/afx/ScrollBar.h"
#include "platform/user/Window.h"

namespace uitest {

namespace hl = platform::display::headless;

bool HostWnd::CreateHost(const RECT& rect, const char* title) {
    if (!CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr))
        return false;
    SetForegroundWindow();
    SetActiveWindow();
    return true;
}

int HostWnd::Count(int id, UINT message, UINT code) const {
    int n = 0;
    for (const Note& note : notes) {
        if ((id == 0 || note.id == id) && (message == 0 || note.message == message) && note.code == code) ++n;
    }
    return n;
}

std::vector<UINT> HostWnd::Codes(int id, UINT message) const {
    std::vector<UINT> out;
    for (const Note& note : notes) {
        if ((id == 0 || note.id == id) && note.message == message) out.push_back(note.code);
    }
    return out;
}

BOOL HostWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam)
        notes.push_back(Note{WM_COMMAND, LOWORD(wParam), HIWORD(wParam), 0, reinterpret_cast<HWND>(lParam)});
    return CWnd::OnCommand(wParam, lParam);
}

BOOL HostWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm) notes.push_back(Note{WM_NOTIFY, static_cast<int>(nm->idFrom), nm->code, 0, nm->hwndFrom});
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void HostWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    HWND h = pScrollBar ? pScrollBar->m_hWnd : nullptr;
    notes.push_back(Note{WM_HSCROLL, h ? ::GetDlgCtrlID(h) : 0, nSBCode, static_cast<int>(nPos), h});
}

void HostWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    HWND h = pScrollBar ? pScrollBar->m_hWnd : nullptr;
    notes.push_back(Note{WM_VSCROLL, h ? ::GetDlgCtrlID(h) : 0, nSBCode, static_cast<int>(nPos), h});
}

HBRUSH HostWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (ctlBrush) return ctlBrush;
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

POINT ClientCenter(HWND hwnd) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickControl(HWND hwnd, POINT clientPt) {
    if (clientPt.x < 0) clientPt = ClientCenter(hwnd);
    hl::ClickClient(hwnd, clientPt);
    hl::PumpPending();
}

void Press(UINT vk) {
    hl::PressKey(vk);
    hl::PumpPending();
}

void PressWith(UINT modifier, UINT vk) {
    hl::KeyDown(modifier);
    hl::PressKey(vk);
    hl::KeyUp(modifier);
    hl::PumpPending();
}

void Type(const std::string& gbk) {
    hl::TypeGbk(gbk);
    hl::PumpPending();
}

std::string TextOf(HWND hwnd) {
    char buffer[4096];
    int n = ::GetWindowText(hwnd, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

namespace {
Script* g_script = nullptr;
}  // namespace

Script::Script() {
    g_script = this;
}

Script::~Script() {
    if (m_timer) ::KillTimer(nullptr, m_timer);
    if (g_script == this) g_script = nullptr;
}

void Script::Add(std::function<void()> step, std::function<bool()> ready) {
    m_steps.push_back(std::move(step));
    m_ready.push_back(std::move(ready));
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
    if (s->m_ready[s->m_next] && !s->m_ready[s->m_next]()) return;
    // The index moves first: a step that runs a nested loop lets the next steps run inside it.
    size_t i = s->m_next++;
    HWND outerActive = s->m_activeAtStep;
    s->m_activeAtStep = ::GetActiveWindow();
    ++s->m_running;
    s->m_steps[i]();
    --s->m_running;
    s->m_activeAtStep = outerActive;
}

HINSTANCE TestLibrary() {
    return platform::ui::ResourceLibrary("dialogtest.dll");
}

void ControlTest::SetUp() {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateHost(RECT{100, 100, 700, 600}));
    Drain();
}

void ControlTest::TearDown() {
    if (host.m_hWnd) host.DestroyWindow();
    UiTest::TearDown();
}

}  // namespace uitest
