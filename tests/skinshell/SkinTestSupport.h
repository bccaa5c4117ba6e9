#pragma once
// Fixture of the skinshell tests: the headless display, the skin images installed in the
// program folder, a host window that records the system commands it gets, and pixel helpers.

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Display;
}

namespace skintest {

// The test resource library ("skinshelltest.dll"): menu kTestMenu (four top-level items, each
// with commands kFirstCommand + 10 * item + entry) and four 22 x 22 icons kFirstIcon...
constexpr UINT kTestMenu = 700;
constexpr UINT kFirstCommand = 41000;
constexpr UINT kFirstIcon = 710;
HINSTANCE TestResources();
// The command of entry `entry` of top-level item `item` of the test menu.
constexpr UINT TestCommand(int item, int entry) {
    return kFirstCommand + static_cast<UINT>(10 * item + entry);
}

// Runs `action` once from inside whatever loop runs the thread (a thread timer), after delayMs.
void RunLater(std::function<void()> action, UINT delayMs = 20);

// Swaps the headless display for one with another desktop for the life of the object.
class ScopedDesktop {
public:
    ScopedDesktop(SIZE desktop, int taskBarHeight);
    ~ScopedDesktop();
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;

private:
    std::unique_ptr<platform::ui::Display> m_previous;
};

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void Pump() { platform::display::headless::PumpPending(500); }
};

// A top-level (or child) window recording WM_SYSCOMMAND without acting on it.
class HostWnd : public CWnd {
public:
    bool MakeTopLevel(const RECT& rc);
    bool MakeChild(CWnd* parent, const RECT& rc);
    std::vector<WPARAM> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A memory context on a filled bitmap.
struct Canvas {
    Canvas(int w, int h, COLORREF fill);
    ~Canvas();
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
};

}  // namespace skintest
