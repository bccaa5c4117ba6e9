#pragma once
// Fixture of the skinshell tests: the headless display, the skin images installed in the
// program folder, a host window that records the system commands it gets, and pixel helpers.

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skintest {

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
