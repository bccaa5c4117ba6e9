#pragma once
// Helpers of the window tests of the group library: the headless display, a clean thread after
// each test, timed steps that run while a modal loop turns, and PNGs for a reviewer.

#include "src/blocksets/BlocksetsModule.h"

#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace uitest {

namespace hl = platform::display::headless;

using platform::display::headless::DestroyThreadWindows;

// Runs the steps one by one from a thread timer while a modal loop turns.
class Steps {
public:
    explicit Steps(std::vector<std::function<void()>> steps, UINT everyMs = 5) : m_steps(std::move(steps)) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, everyMs, &Steps::Tick);
    }
    ~Steps() {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!s_current || s_current->Done()) return;
        s_current->m_steps[s_current->m_next++]();
    }
    static inline Steps* s_current = nullptr;
    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
};

// Runs checks from a thread timer while a modal loop turns; each one is repeated until it
// gives true, then the next one runs.
class Until {
public:
    explicit Until(std::vector<std::function<bool()>> steps, UINT everyMs = 5) : m_steps(std::move(steps)) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, everyMs, &Until::Tick);
    }
    ~Until() {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    Until(const Until&) = delete;
    Until& operator=(const Until&) = delete;
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!s_current || s_current->Done() || s_current->m_running) return;
        s_current->m_running = true;
        if (s_current->m_steps[s_current->m_next]()) ++s_current->m_next;
        s_current->m_running = false;
    }
    static inline Until* s_current = nullptr;
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    UINT_PTR m_timer = 0;
};

// Where the PNGs of this suite go: the test support's picture folder.
inline std::string PngPath(const std::string& name) {
    return (testsupport::PictureFolder() / ("blocksets_" + name + ".png")).string();
}

// The headless display, the pointer parked in a corner, message boxes logged; every window
// gone afterwards.
class UiTest : public testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        blocksets::ModuleHandle();
        platform::ui::TakeMessageBoxLog();
    }
    void TearDown() override {
        platform::ui::SetMessageBoxResponder(nullptr);
        DestroyThreadWindows();
    }
};

}  // namespace uitest
