#pragma once
// Fixture of the legacyctl tests: the headless display, the drawn skin images in the program
// folder, a host window that records the system commands, closes and button clicks it gets,
// colour comparison and a one-shot step run from inside a modal loop.

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace legacytest {

class LegacyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void Pump() { platform::display::headless::PumpPending(500); }
};

// A visible top-level window that records WM_SYSCOMMAND and WM_CLOSE without acting on them,
// and the WM_COMMAND notifications of its children.
class HostWnd : public CWnd {
public:
    bool MakeTopLevel(const RECT& screen);
    std::vector<WPARAM> commands;  // WM_SYSCOMMAND wParams
    int closes = 0;
    std::vector<std::pair<int, int>> notifications;  // (control id, code)

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Whether two colours differ by at most `tolerance` in every channel.
bool Near(COLORREF a, COLORREF b, int tolerance = 2);
std::string Hex(COLORREF c);

// Runs `step` once, from a thread timer, the first time the calling thread's loop turns after
// `delayMs` (typically inside a modal loop the test is about to start).
class ModalStep {
public:
    explicit ModalStep(std::function<void()> step, UINT delayMs = 10);
    ~ModalStep();
    ModalStep(const ModalStep&) = delete;
    ModalStep& operator=(const ModalStep&) = delete;
    bool Ran() const { return m_ran; }

private:
    static void Tick(HWND, UINT, UINT_PTR id, DWORD);
    std::function<void()> m_step;
    UINT_PTR m_timer = 0;
    bool m_ran = false;
};

}  // namespace legacytest
