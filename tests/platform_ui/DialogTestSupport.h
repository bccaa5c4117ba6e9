#pragma once
// Fixtures for the control and dialog tests: a visible top-level host window that records the
// notifications its controls send (WM_COMMAND, WM_NOTIFY, WM_HSCROLL/WM_VSCROLL), and helpers
// that operate a control as a user would through the headless display.

#include "UiTestSupport.h"

#include "platform/controls/ControlBase.h"
#include "platform/afx/Wnd.h"

#include <functional>
#include <string>
#include <vector>

namespace uitest {

struct Note {
    UINT message;  // WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM, ...
    int id;        // control id
    UINT code;     // notification code (scroll code for scroll messages)
    int pos;       // scroll position for scroll messages
    HWND from;
};

// A top-level window whose children are the controls under test.
class HostWnd : public CWnd {
public:
    // Creates the window at rect (screen), visible and active.
    bool CreateHost(const RECT& rect, const char* title = "host");

    std::vector<Note> notes;
    void Clear() { notes.clear(); }
    // Notes of one control (0: all), with one message (0: any) and code.
    int Count(int id, UINT message, UINT code) const;
    std::vector<UINT> Codes(int id, UINT message = WM_COMMAND) const;

    // Set to answer WM_CTLCOLOR* with this brush (null: default handling).
    HBRUSH ctlBrush = nullptr;

    // CWnd overrides
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
};

// The centre of a window's client area.
POINT ClientCenter(HWND hwnd);
// Clicks a control's client point (default: its centre) and pumps until the queue is empty.
void ClickControl(HWND hwnd, POINT clientPt = POINT{-1, -1});
// Presses a key (down and up) and pumps.
void Press(UINT vk);
// Presses a key with Shift/Ctrl held.
void PressWith(UINT modifier, UINT vk);
// Types GBK text to the focus window and pumps.
void Type(const std::string& gbk);
std::string TextOf(HWND hwnd);

// Steps run one at a time from a thread timer, so a test can act inside a modal loop it
// started (DoModal, message boxes, ...). A step may itself start a nested modal loop; the
// following steps then run inside it. Start() arms the timer; the steps run as the loop turns.
// A step given `ready` waits for it: a modal loop shows its window only once its queue is empty,
// so a tick already due when the loop starts comes before the window is shown.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    void Add(std::function<void()> step, std::function<bool()> ready = nullptr);
    void Start(UINT intervalMs = 5);
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static void Tick(HWND, UINT, UINT_PTR id, DWORD);
    std::vector<std::function<void()>> m_steps;
    std::vector<std::function<bool()>> m_ready;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    int m_running = 0;              // steps under way (nested when a step opened a modal window)
    HWND m_activeAtStep = nullptr;  // the active window when the innermost running step began
};

// A resource library for the dialog templates of the tests.
HINSTANCE TestLibrary();

class ControlTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;
    HostWnd host;
};

}  // namespace uitest
