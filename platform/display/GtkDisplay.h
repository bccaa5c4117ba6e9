#pragma once
// The GTK 3 display: every top-level window as a real window on an X11 desktop.
//
// One undecorated GTK window per top-level window (the window layer draws its own frames and
// captions); owned caption-less pop-ups (menus, drop-down lists, tool tips) as pop-up
// (override-redirect) windows transient for their owner. A window's pixels come from its
// Cairo surface, copied only where SurfaceUpdated said they changed. The GLib main context is
// a loop source of the thread that opened the display, so every message loop of that thread
// serves GTK without polling. Host input goes in through platform/user/Input.h; input-method
// text arrives as GBK WM_CHAR bytes; the platform clipboard follows the system clipboard.
//
// Windows must belong to the thread that opened the display (top-level windows of other
// threads are not shown). GDK is forced onto its X11 back end (Xwayland on Wayland desktops),
// so window positions and pointer grabs work as the window layer expects.

#include "platform/user/Display.h"

#include <cstdint>
#include <memory>

typedef struct _GtkWidget GtkWidget;

namespace platform::display {

class GtkDisplay final : public ui::Display {
public:
    // Opens the display named by DISPLAY (or `displayName`); null when GTK cannot open it.
    static std::unique_ptr<GtkDisplay> Open(const char* displayName = nullptr);
    ~GtkDisplay() override;
    GtkDisplay(const GtkDisplay&) = delete;
    GtkDisplay& operator=(const GtkDisplay&) = delete;

    // ui::Display overrides
    const char* Name() const override { return "gtk"; }
    RECT DesktopRect() const override;
    RECT WorkArea() const override;
    std::vector<ui::MonitorArea> Monitors() const override;
    void TopLevelCreated(HWND hwnd) override;
    void TopLevelChanged(HWND hwnd, const RECT& screenRect, bool visible) override;
    void TopLevelPrepared(HWND hwnd, cairo_surface_t* shown) override;
    void TopLevelDestroyed(HWND hwnd) override;
    void SurfaceUpdated(HWND hwnd, const RECT& dirty) override;
    void CursorChanged(HCURSOR cursor) override;
    void CaptionChanged(HWND hwnd, const char* gbkText) override;
    void Activated(HWND hwnd) override;
    void BroughtToForeground(HWND hwnd) override;
    void CaptureChanged(HWND hwnd) override;
    void CursorMoved(POINT pt) override;
    bool BeginHostMoveSize(HWND topLevel, int sizeEdge) override;
    void CaretMoved(HWND owner, const RECT& clientRect) override;
    void ClipboardChanged() override;
    void ChildChanged(HWND child) override;
    void SyncWithHost() override;
    bool HostEventsWaiting() const override;

    // The GTK window showing a top-level window (null when there is none).
    GtkWidget* WidgetOf(HWND topLevel) const;
    // The X window id of a top-level window (0 when not shown yet).
    unsigned long XidOf(HWND topLevel) const;

    // Places a native widget (a web view) over a child window's rectangle; it follows the
    // child's moves, sizes and visibility until DetachNativeChild or the child's destruction.
    // The widget is borrowed: the caller keeps a reference.
    bool AttachNativeChild(HWND child, GtkWidget* widget);
    void DetachNativeChild(HWND child);
    // A native child took a button press or release (GTK gave it to the widget, not to our
    // window): the pointer position, the press and the button state are noted as ours would
    // be, so GetCursorPos is right when the press is handled and a caption drag started from
    // it (WM_NCLBUTTONDOWN, HTCAPTION) finds the button down and has its press.
    void NativeChildPressed(unsigned button, uint32_t time, POINT screenPt);
    void NativeChildReleased(unsigned button);
    // Maps on the server, at once, the windows shown and painted so far (as the loop would when
    // it next looks at the display), then sends what is queued for the server: for a caller that
    // is about to hold this thread a long while (the web engine's start).
    void ShowPaintedWindows();

    // The input-method path of a top-level window, as if its input context committed `utf8`
    // (tests and the key handler use the same entry).
    void CommitText(HWND topLevel, const char* utf8);

    // Surface-to-screen copies so far (for tests and the benchmark waiting on a present).
    int PresentCount() const;

    struct State;

private:
    GtkDisplay();
    std::unique_ptr<State> m_state;
};

// Installs an opened GTK display (at start-up, on the thread that will own the windows).
GtkDisplay* InstallGtk(std::unique_ptr<GtkDisplay> display);

}  // namespace platform::display
