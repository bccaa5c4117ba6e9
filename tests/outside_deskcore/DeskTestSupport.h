#pragma once
// Fixture of the deskcore tests: the headless display, a resource library for dialog
// templates, steps run from a timer inside modal loops, and clean-up of leftover windows.

#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace desktest {

HINSTANCE Library();

// Steps run one at a time from a thread timer (see the platform dialog tests).
class Script {
public:
    Script();
    ~Script();
    void Add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    void Start(UINT intervalMs = 5);
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD);
    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    int m_running = 0;              // steps under way (nested when a step opened a modal window)
    HWND m_activeAtStep = nullptr;  // the active window when the innermost running step began
};

class DeskTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void Pump() { platform::display::headless::PumpPending(500); }
};

}  // namespace desktest
