#pragma once
// The headless display: the default back end, and the one tests drive.
//
// Top-level windows keep their pixels in their own surfaces and nothing is shown. The desktop
// has a fixed size (1920x1080 with a 40-pixel task bar unless set otherwise; the program's
// InstallHeadless takes MKTDESK_HEADLESS_DESKTOP=<width>x<height> from the environment). The test API
// injects mouse and keyboard input through the same entry points a real back end uses, pumps
// the calling thread's message loop until a condition holds, and saves a window as PNG.

#include "platform/user/Display.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform::display {

class HeadlessDisplay final : public ui::Display {
public:
    explicit HeadlessDisplay(SIZE desktop = SIZE{1920, 1080}, int taskBarHeight = 40);

    // ui::Display overrides
    const char* Name() const override { return "headless"; }
    RECT DesktopRect() const override;
    RECT WorkArea() const override;
    void SurfaceUpdated(HWND, const RECT& dirty) override;
    void CursorChanged(HCURSOR cursor) override { m_cursor = cursor; }

    // How many times windows presented new pixels (for tests waiting on a repaint).
    int PresentCount() const { return m_presents; }
    HCURSOR LastCursor() const { return m_cursor; }

private:
    SIZE m_desktop;
    int m_taskBar;
    int m_presents = 0;
    HCURSOR m_cursor = nullptr;
};

// Installs the headless back end (once per process; later calls keep the installed one).
HeadlessDisplay& InstallHeadless();

namespace headless {

// Mouse input at a screen point, or at a point of a window's client area.
void MouseMove(POINT screenPt);
void MouseDown(POINT screenPt, int button = 0);
void MouseUp(POINT screenPt, int button = 0);
void Click(POINT screenPt, int button = 0);
void DoubleClick(POINT screenPt, int button = 0);
void Wheel(POINT screenPt, int delta);
POINT ClientToScreenPt(HWND hwnd, POINT clientPt);
void ClickClient(HWND hwnd, POINT clientPt, int button = 0);
void MoveToClient(HWND hwnd, POINT clientPt);

// Keyboard input: a key down and up (VK_ codes); modifiers are separate keys.
void KeyDown(UINT vk);
void KeyUp(UINT vk);
void PressKey(UINT vk);
// Typed text in GBK (each byte a WM_CHAR) or UTF-8 (converted to GBK first).
void TypeGbk(std::string_view gbk);
void TypeUtf8(std::string_view utf8);

// Runs the calling thread's loop until `done` holds or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 2000);
// Runs the loop until nothing is waiting (posted, sent, paint; timers not yet due are left), or
// until the thread has spent timeoutMs of processor time on it.
void PumpPending(int timeoutMs = 2000);

// Ends a test's windows: releases the capture, destroys every window the calling thread still
// has (a dialog a failed test left open included) and runs the loop until nothing is waiting.
void DestroyThreadWindows();

// Writes a top-level window's pixels (frame included) as PNG; false on failure.
bool SaveWindowPng(HWND topLevel, const std::string& path);
// The same with every shown popup menu drawn over it where it lies.
bool SaveWindowPngWithPopups(HWND topLevel, const std::string& path);
// The colour of a pixel of a window's client area as drawn (0xFFFFFFFF outside).
COLORREF ClientPixel(HWND hwnd, POINT clientPt);

// A window's client area as drawn, found once for many reads: the top-level window's surface
// and where the client area lies on it. Valid until the loop runs again.
class ClientPixels {
public:
    explicit ClientPixels(HWND hwnd);
    // The colour of a pixel of the client area (0xFFFFFFFF outside the surface).
    COLORREF At(int x, int y) const;

private:
    const unsigned char* m_data = nullptr;
    int m_stride = 0, m_width = 0, m_height = 0;
    int m_dx = 0, m_dy = 0;  // the client origin on the surface
};

}  // namespace headless

}  // namespace platform::display
