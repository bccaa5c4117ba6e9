#pragma once
// Fixtures for the GTK display tests: an Xvfb server started once per test program on a free
// display number, the GTK display installed on it, and input and screenshots through a
// connection of the test's own (XTest), as a user and a screen reader would see the windows.

#include "platform/display/GtkDisplay.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gtktest {

// Why the GTK display is unavailable ("" when it runs): Xvfb missing is the only reason a
// test may skip; any other failure to start fails the tests.
const std::string& Unavailable();
bool XvfbMissing();
// The installed GTK display (null when unavailable).
platform::display::GtkDisplay* Gtk();

// Input through the X server (XTest): moves, buttons (1 left, 3 right), keys by key symbol.
void FakeMove(POINT screenPt);
void FakeButton(unsigned button, bool down);
void FakeClick(POINT screenPt, unsigned button = 1);
void FakeKey(unsigned long keysym, bool down);
void FakeKeyPress(unsigned long keysym);

// The screen's pixels in `rect` (0x00RRGGBB each, row by row), read from the X server.
bool ScreenPixels(const RECT& rect, std::vector<uint32_t>* out);
// The pointer's current shape as the X server shows it (XFixes).
struct CursorImage {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    uint32_t centre = 0;  // ARGB of the middle pixel
};
bool ServerCursor(CursorImage* out);
// Where the X server has the pointer.
POINT ServerPointer();
// Ends the X server (the test connection is not used afterwards).
void StopServer();
// Whether the X server shows `hwnd`'s top-level window (mapped and viewable).
bool Viewable(HWND topLevel);

// Runs the loop until `done` holds or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);
// Runs the loop for about `ms` milliseconds (lets the X server and GTK settle).
void PumpFor(int ms);

class GtkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace gtktest
