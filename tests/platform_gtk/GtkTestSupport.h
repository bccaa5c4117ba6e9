#pragma once
// Fixtures for the GTK display tests: an Xvfb server started once per test program on a free
// display number, the GTK display installed on it, and input and screenshots through a
// connection of the test's own (XTest), as a user and a screen reader would see the windows.

#include "platform/display/GtkDisplay.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gtktest {

// Why the GTK display is unavailable ("" when it runs): Xvfb missing is the only reason a
// test may skip; any other failure to start fails the tests.
const std::string& Unavailable();
bool XvfbMissing();
// The installed GTK display (null when unavailable).
platform::display::GtkDisplay* Gtk();

// A further Xvfb server of the test's own, on a display number of its choice, started with
// further arguments (how it listens, say); it ends with the object. Nothing of this process
// connects to it.
class SecondServer {
public:
    explicit SecondServer(const std::vector<std::string>& extraArguments);
    ~SecondServer();
    SecondServer(const SecondServer&) = delete;
    SecondServer& operator=(const SecondServer&) = delete;
    // ":N", or "" when it did not start (Problem says why).
    const std::string& Name() const { return m_name; }
    const std::string& Problem() const { return m_problem; }

private:
    std::string m_name;
    std::string m_problem;
    pid_t m_pid = -1;
};

// Input through the X server (XTest): moves, buttons (1 left, 3 right), keys by key symbol.
// Each returns once the server has taken the input, so the events are on their way to the
// program before anything the caller asks next (the program's "idle" syncs with the server).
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
// The screen rectangle of the window the X server shows on top at `screenPt` (the topmost
// viewable child of the root window there, any client's); false when there is none. Input
// through the server at that point goes to that window.
bool ServerTopWindowAt(POINT screenPt, RECT* out);
// Whether a window manager runs on the server (it names its check window on the root window).
bool WindowManagerRuns();
// The screen rectangle of the top-level window (the child of the root window) that holds the
// server's keyboard focus; false when the focus is on no such window.
bool ServerFocusRect(RECT* out);
// Forgets the window manager that ended (its name stays on the root window otherwise).
void ForgetWindowManager();
// Gives the server's keyboard focus to `hwnd`'s top-level window, as the server or a window
// manager may do on its own.
void FocusOnServer(HWND topLevel);

// The pixels of a top-level window's surface (0x00RRGGBB, row by row), as the window layer drew
// them.
std::vector<uint32_t> SurfacePixels(HWND topLevel);
// How many of the server's pixels over a top-level window differ from its surface (-1 when
// they cannot be read): 0 once the server shows what the window drew.
int PixelsUnlikeSurface(HWND topLevel);
// Writes the screen's pixels in `rect` as a PNG.
bool SaveScreenPng(const RECT& rect, const std::string& path);
// Writes pixels (0x00RRGGBB, row by row, width x height) as a PNG.
bool SavePixelsPng(const std::vector<uint32_t>& pixels, int width, int height, const std::string& path);

// Stands in for a window manager that maps each normal top-level window the moment its program
// asks, with the server grabbed, and keeps the picture the server shows of the window right
// then: the first frame a person sees of it, before its program can draw anything in answer to
// the map. Pop-ups (override-redirect windows) map without asking; theirs is taken, grabbed, as
// soon as their map is known. Configure requests are granted as asked. Its own connection and
// thread serve the server, so it works for this process's windows and for another program's
// alike. Only while no other window manager runs (none does on the tests' Xvfb).
class FirstFrames {
public:
    FirstFrames();
    ~FirstFrames();
    FirstFrames(const FirstFrames&) = delete;
    FirstFrames& operator=(const FirstFrames&) = delete;

    struct Frame {
        RECT rect{};                   // screen rectangle when mapped
        std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
        // When the server mapped it (the steady clock, which is the monotonic clock programs
        // trace their steps on).
        std::chrono::steady_clock::time_point mapped;
    };
    // Why it does not run ("" when it does).
    const std::string& Problem() const { return m_problem; }
    // The first frame of the first window mapped with this rectangle, if one was.
    std::optional<Frame> Of(const RECT& rect) const;
    // Every window mapped so far, in order.
    std::vector<Frame> All() const;

private:
    void Serve();
    void Keep(unsigned long window);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_problem;
};

// Answers the next modal window (a message box) that becomes active as a user would, from a
// thread timer, so it acts inside whatever loop the thread runs then (the box's own). It
// waits until the server shows the box with the box's own pixels, then lets `answer` act on
// it (a click through the server, a key). After `timeoutMs` the box is cancelled without
// being seen, so a box that never shows fails the test instead of hanging it. One at a time.
class ModalAnswer {
public:
    ModalAnswer(std::function<void(HWND box)> answer, int timeoutMs = 20000);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    HWND seen = nullptr;    // the box, once the server showed it as drawn
    HWND opened = nullptr;  // the active window that was not there before
    int unlike = -1;        // its server pixels unlike its surface when last looked

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD);
    void Look();
    std::function<void(HWND)> m_answer;
    HWND m_before;
    uint64_t m_deadline;
    UINT_PTR m_timer = 0;
    bool m_done = false;
};
// A click on a dialog's control (by id) through the server.
void ClickControlOf(HWND dialog, int id);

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
