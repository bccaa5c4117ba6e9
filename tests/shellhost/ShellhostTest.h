#pragma once
// Fixtures of the module-framework tests: the headless display with known cursors and colours,
// a host window that records the messages views send it and paints one colour, and clean-up of
// every window a test leaves behind.

#include "platform/display/Headless.h"
#include "platform/afx/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace shelltest {

constexpr COLORREF kHostColor = RGB(255, 255, 255);
constexpr COLORREF kGuideColor = RGB(255, 0, 0);   // g_MyUiColor[6] in these tests
constexpr COLORREF kBackground = RGB(10, 20, 30);  // g_MyUiColor[0] in these tests

// A message a host window received.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A borderless top-level window (client = window) that paints itself kHostColor and records
// the messages of interest.
class HostWnd : public CWnd {
public:
    // Creates it at screen rectangle rc.
    bool Make(const RECT& rc);
    std::vector<Received> Of(UINT message) const;
    std::vector<UINT> Messages() const;  // every recorded message number, in order
    void Forget() { m_received.clear(); }
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;  // runs for every recorded message

    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

private:
    std::vector<Received> m_received;
};

// The windows of the calling thread, top-level and child.
std::vector<HWND> ThreadWindows();

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the loop until nothing waits.
    static void Drain();
    // Runs the loop until pred holds (2 s limit).
    static bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 2000);
    static platform::display::HeadlessDisplay& Display();
};

}  // namespace shelltest
