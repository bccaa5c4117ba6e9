#pragma once
// The display back end: what shows top-level windows and feeds input.
//
// The window layer draws every window itself, children into their top-level window's surface
// (a Cairo image surface the window owns). A back end only learns about top-level windows,
// presents their surfaces and turns host input into calls of the input functions in
// platform/user/Input.h. The headless back end (platform/display/Headless.h) presents nothing
// and lets tests inject input; a GTK back end shows real windows.

#include "platform/user/Msg.h"

#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

// One monitor: its rectangle and the part not covered by task bars, in screen coordinates.
struct MonitorArea {
    RECT monitor;
    RECT work;
};

class Display {
public:
    virtual ~Display() = default;

    virtual const char* Name() const = 0;
    // The whole desktop and the part not covered by task bars, in screen coordinates.
    virtual RECT DesktopRect() const = 0;
    virtual RECT WorkArea() const = 0;
    // Every monitor, the primary one first. A back end with one monitor keeps the default:
    // DesktopRect and WorkArea.
    virtual std::vector<MonitorArea> Monitors() const { return {MonitorArea{DesktopRect(), WorkArea()}}; }

    // Top-level window life cycle (called on the window's thread).
    virtual void TopLevelCreated(HWND) {}
    virtual void TopLevelChanged(HWND, const RECT& /*screenRect*/, bool /*visible*/) {}
    virtual void TopLevelDestroyed(HWND) {}
    // A hidden top-level window is to be shown soon with a surface of the size of `shown`
    // (PrepareShowWindow; borrowed for the call): whatever showing it needs on the host is made
    // ahead.
    virtual void TopLevelPrepared(HWND, cairo_surface_t* /*shown*/) {}
    // Pixels of a top-level window changed in `dirty` (window coordinates); present them.
    virtual void SurfaceUpdated(HWND, const RECT& /*dirty*/) {}
    // The pointer shape over the window under the pointer.
    virtual void CursorChanged(HCURSOR) {}
    // A top-level window's title changed (GBK text).
    virtual void CaptionChanged(HWND, const char* /*gbkText*/) {}
    // A top-level window became the active window (a host brings it to the front).
    virtual void Activated(HWND) {}
    // SetForegroundWindow of a top-level window on its own thread: it is to come in front of the
    // windows of the other programs too, whatever input this program had (a host whose window
    // manager weighs requests by the time of the program's last input asks with the time of now).
    virtual void BroughtToForeground(HWND) {}
    // The mouse is captured (pointer grab on a host) or released.
    virtual void CaptureChanged(HWND) {}
    virtual void CursorMoved(POINT) {}

    // A caption drag (sizeEdge 0) or edge sizing (sizeEdge a WMSZ_ code) of a top-level window
    // starts while the left button is down at the cursor position. A back end whose window
    // manager moves windows takes it over and answers true; it then reports the new rectangle
    // through HostMovedSized. false: the platform runs its own move/size loop.
    virtual bool BeginHostMoveSize(HWND /*topLevel*/, int /*sizeEdge*/) { return false; }
    // The caret of `owner` now covers `clientRect` (the owner's client coordinates), so an input
    // method can place its candidate window there.
    virtual void CaretMoved(HWND /*owner*/, const RECT& /*clientRect*/) {}
    // The platform clipboard got new contents (on CloseClipboard after a change), so a back end
    // can offer them to the host's clipboard.
    virtual void ClipboardChanged() {}
    // A child window moved, resized, was shown, hidden or destroyed (then the handle is no
    // longer valid), so a native widget placed over it (a web view) can follow.
    virtual void ChildChanged(HWND /*child*/) {}

    // Events of the host not yet handled by the loop: input a host's server has sent reaches
    // the program some time after it was given, so "nothing waits" holds only once it is in.
    // SyncWithHost makes every event the host sent before the call arrive (a round trip);
    // HostEventsWaiting tells whether any arrived event is still to be handled.
    virtual void SyncWithHost() {}
    virtual bool HostEventsWaiting() const { return false; }
};

// The back end in use. Until one is installed a built-in headless one with a 1920x1080
// desktop answers.
Display& CurrentDisplay();
// Installs a back end (at start-up, before windows exist); returns the previous one.
std::unique_ptr<Display> InstallDisplay(std::unique_ptr<Display> display);

// A top-level window's surface (null for children and unknown windows). Borrowed: valid
// until the window is resized or destroyed.
cairo_surface_t* WindowSurfaceOf(HWND topLevel);

}  // namespace platform::ui
