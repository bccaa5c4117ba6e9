#include "platform/display/GtkDisplay.h"

#include "platform/core/CodePage.h"
#include "platform/core/Geometry.h"
#include "platform/core/Process.h"
#include "platform/display/GtkKeys.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Clipboard.h"
#include "platform/user/FdWatch.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::display {

namespace {

// Host clipboard text taken into the platform clipboard at most (bytes of UTF-8).
constexpr size_t kMaxClipboardBytes = 1u << 20;
// A focus change inside the program (one of our windows to another) ends with a focus-in on
// the new window shortly after the focus-out of the old one; the program counts as
// deactivated only when none of its windows has the focus after this long.
constexpr guint kDeactivateDelayMs = 80;
// A geometry we asked for and have not yet seen confirmed; configure events that differ are
// stale echoes of earlier requests until this long has passed.
constexpr uint64_t kRequestEchoMs = 500;
// While the window manager moves or sizes a window, how often the button is looked at: the
// release goes to the window manager, never to us, and ends the drag (WM_EXITSIZEMOVE).
constexpr guint kDragWatchMs = 50;

// The GLib main context as a loop source: prepare/query before the platform loop sleeps,
// check/dispatch after it woke.
class MainContextSource final : public LoopSource {
public:
    MainContextSource(GMainContext* context, std::function<void()> beforeLook,
                      std::function<void()> dispatched)
        : m_context(context), m_beforeLook(std::move(beforeLook)), m_dispatched(std::move(dispatched)) {}

    int Prepare(std::vector<pollfd>& fds) override {
        m_beforeLook();
        gboolean ready = g_main_context_prepare(m_context, &m_priority);
        int timeout = -1;
        int n;
        while ((n = g_main_context_query(m_context, m_priority, &timeout, m_gfds.data(),
                                         static_cast<gint>(m_gfds.size()))) > static_cast<int>(m_gfds.size()))
            m_gfds.resize(static_cast<size_t>(n));
        m_count = static_cast<size_t>(n);
        for (size_t i = 0; i < m_count; ++i) {
            fds.push_back(pollfd{m_gfds[i].fd, static_cast<short>(m_gfds[i].events), 0});
        }
        return ready ? 0 : timeout;
    }

    void Dispatch(std::span<pollfd> fds) override {
        for (size_t i = 0; i < m_count && i < fds.size(); ++i)
            m_gfds[i].revents = static_cast<gushort>(fds[i].revents);
        if (g_main_context_check(m_context, m_priority, m_gfds.data(), static_cast<gint>(m_count))) {
            g_main_context_dispatch(m_context);
            m_dispatched();
        }
    }

private:
    GMainContext* m_context;
    std::function<void()> m_beforeLook;  // runs each time the loop looks at the context
    std::function<void()> m_dispatched;  // runs after the context's events were dispatched
    gint m_priority = 0;
    std::vector<GPollFD> m_gfds = std::vector<GPollFD>(8);
    size_t m_count = 0;
};

RECT ToRect(const GdkRectangle& r) {
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

const char* CursorName(int standardId) {
    switch (standardId) {
        case 32513:
            return "text";
        case 32514:
            return "wait";
        case 32515:
            return "crosshair";
        case 32516:
            return "up-arrow";
        case 32642:
            return "nwse-resize";
        case 32643:
            return "nesw-resize";
        case 32644:
            return "ew-resize";
        case 32645:
            return "ns-resize";
        case 32646:
            return "move";
        case 32648:
            return "not-allowed";
        case 32649:
            return "pointer";
        case 32650:
            return "progress";
        case 32651:
            return "help";
        default:
            return "default";
    }
}

// The picture of one of our icons or cursors (null for the standard cursors and unknown handles);
// the caller owns the reference.
GdkPixbuf* PixbufOfIcon(HICON icon, POINT* hotSpot) {
    std::shared_ptr<gdi::IconObject> object = platform::LookupIcon(icon);
    if (!object || !object->image || !object->image->surface) return nullptr;
    cairo_surface_t* surface = object->image->surface;
    cairo_surface_flush(surface);
    if (hotSpot) *hotSpot = object->hotSpot;
    return gdk_pixbuf_get_from_surface(surface, 0, 0, cairo_image_surface_get_width(surface),
                                       cairo_image_surface_get_height(surface));
}

GdkWindowEdge EdgeOf(int sizeEdge) {
    // WMSZ_: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right.
    switch (sizeEdge) {
        case 1:
            return GDK_WINDOW_EDGE_WEST;
        case 2:
            return GDK_WINDOW_EDGE_EAST;
        case 3:
            return GDK_WINDOW_EDGE_NORTH;
        case 4:
            return GDK_WINDOW_EDGE_NORTH_WEST;
        case 5:
            return GDK_WINDOW_EDGE_NORTH_EAST;
        case 6:
            return GDK_WINDOW_EDGE_SOUTH;
        case 7:
            return GDK_WINDOW_EDGE_SOUTH_WEST;
        default:
            return GDK_WINDOW_EDGE_SOUTH_EAST;
    }
}

}  // namespace

struct TopWindow {
    GtkDisplay::State* state = nullptr;
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* fixed = nullptr;  // holds native child widgets over child windows
    GtkIMContext* im = nullptr;
    RECT rect{};       // the geometry the GTK window has (or was asked for)
    RECT requested{};  // the last geometry asked for, until a configure event confirms it
    uint64_t requestedAt = 0;
    bool hasRequest = false;
    bool visible = false;
    // Shown by the window layer, mapped on the server once its first paint is done (MapPainted).
    bool mapPending = false;
    bool presentOnMap = false;       // activated while waiting for its first paint
    bool foreground = false;         // its next present asks with the server's time of now
    bool surfaceBackground = false;  // the server has a copy of the surface as its background
    // The server's copy of the surface made ahead for the window's first map (TopLevelPrepared);
    // null when none waits.
    cairo_surface_t* preparedBackground = nullptr;
    bool popup = false;
    bool ownedTool = false;  // WS_EX_TOOLWINDOW with an owner: activated only by the window layer
    bool hostDrag = false;   // the window manager is moving or sizing the window
    guint dragWatch = 0;     // the timer that notices the drag's end
};

// A native widget over a child window, inside a layout of its own (the layout has its own
// GDK window, so the widget is cut to the part of the child its ancestors leave visible).
struct NativeChild {
    HWND child;
    HWND top;
    GtkWidget* widget;
    GtkWidget* clip;
};

struct GtkDisplay::State {
    GdkDisplay* display = nullptr;
    GMainContext* context = nullptr;
    std::unique_ptr<MainContextSource> source;
    std::unordered_map<HWND, std::unique_ptr<TopWindow>> windows;
    std::vector<NativeChild> natives;
    // The monitors and their work areas as last asked of the server (Monitors); empty once the
    // loop looks at GTK's events again.
    std::vector<ui::MonitorArea> monitors;
    uint32_t thread = 0;
    int presents = 0;
    // The last button press, for handing a drag to the window manager.
    guint32 lastPressTime = GDK_CURRENT_TIME;
    guint lastPressButton = 1;
    // Text the input method committed while it filtered a key press.
    bool inFilter = false;
    std::string committed;
    double smoothScroll = 0;    // fractions of a wheel notch not yet delivered
    HWND pointerTop = nullptr;  // the top-level window the pointer was last seen over
    HCURSOR cursor = nullptr;
    std::unordered_map<HCURSOR, GdkCursor*> imageCursors;  // cursors made from our images (owned)
    GdkSeat* grabSeat = nullptr;
    guint deactivateTimer = 0;
    HWND deactivating = nullptr;
    // The top-level window the program itself activated last, and when: the server's focus
    // changes lag the program's, so a focus-in on another window soon after is a stale one.
    HWND presented = nullptr;
    uint64_t presentedAt = 0;
    bool importingClipboard = false;
    bool lost = false;  // the connection to the display is gone
    bool settingClipboard = false;
    gulong clipboardHandler = 0;

    TopWindow* Find(HWND hwnd) {
        auto it = windows.find(hwnd);
        return it == windows.end() ? nullptr : it->second.get();
    }
};

namespace {

using State = GtkDisplay::State;

POINT RootPoint(double x, double y) {
    return POINT{static_cast<LONG>(std::floor(x)), static_cast<LONG>(std::floor(y))};
}

// Brings the platform's idea of the mouse buttons and modifiers in line with the host's: a
// button released while the window manager held the pointer (a caption drag) or a modifier
// released in another program never reached us.
// GDK's buttons 1, 3, 2 are the platform's left (0), right (1) and middle (2); others -1.
int ButtonIndex(guint button) {
    return button == 1 ? 0 : button == 3 ? 1 : button == 2 ? 2 : -1;
}

// The modifier keys by their state-mask bit.
constexpr struct {
    guint mask;
    UINT left;
    UINT right;
    int general;
} kModifiers[] = {{GDK_SHIFT_MASK, VK_LSHIFT, VK_RSHIFT, VK_SHIFT},
                  {GDK_CONTROL_MASK, VK_LCONTROL, VK_RCONTROL, VK_CONTROL},
                  {GDK_MOD1_MASK, VK_LMENU, VK_RMENU, VK_MENU}};

void ReconcileState(guint state, POINT pt) {
    static const struct {
        guint mask;
        int button;
        int vk;
    } kButtons[] = {{GDK_BUTTON1_MASK, 0, VK_LBUTTON},
                    {GDK_BUTTON3_MASK, 1, VK_RBUTTON},
                    {GDK_BUTTON2_MASK, 2, VK_MBUTTON}};
    for (const auto& b : kButtons) {
        if (!(state & b.mask) && (GetAsyncKeyState(b.vk) & 0x8000)) ui::InputMouseButton(b.button, false, pt);
    }
    // Lock keys pressed in another program: the toggle bits follow the keyboard.
    ui::HostKeyToggled(VK_CAPITAL, (state & GDK_LOCK_MASK) != 0);
    ui::HostKeyToggled(VK_NUMLOCK, (state & GDK_MOD2_MASK) != 0);
    for (const auto& m : kModifiers) {
        if (state & m.mask) continue;
        if (GetAsyncKeyState(static_cast<int>(m.left)) & 0x8000) ui::InputKey(m.left, false);
        if (GetAsyncKeyState(static_cast<int>(m.right)) & 0x8000) ui::InputKey(m.right, false);
        if (GetAsyncKeyState(m.general) & 0x8000) ui::InputKey(static_cast<UINT>(m.general), false);
    }
}

// A key comes to us while the keyboard holds a modifier whose press we never had: it went to a
// web page that had the keyboard then (GTK gives a native child its keys directly), and the
// page lost the keyboard before this key. The modifier goes in pressed first, so the key is the
// combination the person typed (Ctrl+F pressed as a page gives up the keyboard is Ctrl+F).
void PressHeldModifiers(guint state) {
    for (const auto& m : kModifiers) {
        if ((state & m.mask) && !(GetAsyncKeyState(m.general) & 0x8000)) ui::InputKey(m.left, true);
    }
}

// Every callback below is a C callback: nothing may be thrown through GTK.
template <typename F>
gboolean Guarded(F&& f) {
    try {
        return f();
    } catch (...) {
        ::OutputDebugString("gtk display: a handler threw");
        return TRUE;
    }
}

// The window manager's move or size of a window ended: the window hears WM_EXITSIZEMOVE, as
// after the platform's own loop.
void EndHostDrag(TopWindow* tw) {
    if (!tw->hostDrag) return;
    tw->hostDrag = false;
    if (tw->dragWatch) {
        g_source_remove(tw->dragWatch);
        tw->dragWatch = 0;
    }
    SendMessage(tw->hwnd, WM_EXITSIZEMOVE, 0, 0);
}

gboolean WatchHostDrag(gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    GdkWindow* gw = gtk_widget_get_window(tw->window);
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(tw->window));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    GdkModifierType mask{};
    if (gw && pointer) gdk_window_get_device_position(gw, pointer, nullptr, nullptr, &mask);
    if (mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) return G_SOURCE_CONTINUE;
    tw->dragWatch = 0;
    Guarded([&] {
        EndHostDrag(tw);
        return FALSE;
    });
    return G_SOURCE_REMOVE;
}

void ClearSurfaceBackground(TopWindow* tw);

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    return Guarded([&] {
        cairo_surface_t* surface = ui::WindowSurfaceOf(tw->hwnd);
        if (!surface) return FALSE;
        cairo_surface_flush(surface);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, 0, 0);
        // At an integer HiDPI scale GDK scales the context; pixels are enlarged, not blurred.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        ++tw->state->presents;
        if (tw->surfaceBackground) ClearSurfaceBackground(tw);
        // Native children (web views) draw over it; without them GTK has nothing more to draw.
        for (const NativeChild& n : tw->state->natives) {
            if (n.top == tw->hwnd) return FALSE;
        }
        return TRUE;
    });
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    return Guarded([&] {
        POINT pt = RootPoint(e->x_root, e->y_root);
        tw->state->pointerTop = tw->hwnd;
        if (!(e->state & GDK_BUTTON1_MASK)) EndHostDrag(tw);
        ReconcileState(e->state, pt);
        ui::InputMouseMove(pt);
        return TRUE;
    });
}

gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    return Guarded([&] {
        // Double and triple clicks are made by the window layer from CS_DBLCLKS.
        if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
        int button = ButtonIndex(e->button);
        if (button < 0) return TRUE;
        POINT pt = RootPoint(e->x_root, e->y_root);
        bool down = e->type == GDK_BUTTON_PRESS;
        if (down) {
            tw->state->lastPressTime = e->time;
            tw->state->lastPressButton = e->button;
        }
        ui::InputMouseButton(button, down, pt);
        return TRUE;
    });
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    return Guarded([&] {
        POINT pt = RootPoint(e->x_root, e->y_root);
        int notches = 0;
        switch (e->direction) {
            case GDK_SCROLL_UP:
                notches = 1;
                break;
            case GDK_SCROLL_DOWN:
                notches = -1;
                break;
            case GDK_SCROLL_SMOOTH: {
                // Smooth deltas are in notches (down positive); whole notches are delivered
                // as WHEEL_DELTA steps, the rest kept for the next event.
                tw->state->smoothScroll -= e->delta_y;
                double whole = std::trunc(tw->state->smoothScroll);
                tw->state->smoothScroll -= whole;
                notches = static_cast<int>(whole);
                break;
            }
            default:
                return TRUE;
        }
        if (notches) ui::InputMouseWheel(notches * WHEEL_DELTA, pt);
        return TRUE;
    });
}

gboolean OnCrossing(GtkWidget*, GdkEventCrossing* e, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    return Guarded([&] {
        if (e->mode != GDK_CROSSING_NORMAL) return TRUE;  // grabs starting or ending
        if (e->detail == GDK_NOTIFY_INFERIOR) return TRUE;
        POINT pt = RootPoint(e->x_root, e->y_root);
        if (e->type == GDK_ENTER_NOTIFY) {
            tw->state->pointerTop = tw->hwnd;
            ui::InputMouseMove(pt);
        } else {
            if (tw->state->pointerTop == tw->hwnd) tw->state->pointerTop = nullptr;
            ui::InputMouseLeave();
        }
        return TRUE;
    });
}

UINT KeyOf(GdkEventKey* e) {
    // The numeric keypad follows Num Lock (the event's own symbol); every other key is taken
    // without modifiers, so Shift+1 is the key '1'.
    if (e->keyval >= GDK_KEY_KP_Space && e->keyval <= GDK_KEY_KP_9) return VirtualKeyFromKeyval(e->keyval);
    guint base = 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(e->window));
    if (gdk_keymap_translate_keyboard_state(keymap, e->hardware_keycode, static_cast<GdkModifierType>(0),
                                            e->group, &base, nullptr, nullptr, nullptr))
        return VirtualKeyFromKeyval(base);
    return VirtualKeyFromKeyval(e->keyval);
}

bool IsDialogWindow(HWND hwnd) {
    char name[16] = {};
    return GetClassName(hwnd, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0;
}

// Whether the window layer's keyboard focus is on the window a native widget stands over (or
// inside it).
bool WindowLayerFocusOn(const State* s, GtkWidget* focus) {
    const HWND windowFocus = GetFocus();
    if (!windowFocus) return false;
    for (const NativeChild& n : s->natives) {
        if (focus != n.widget && !gtk_widget_is_ancestor(focus, n.widget)) continue;
        return windowFocus == n.child || IsChild(n.child, windowFocus);
    }
    return false;
}

// The program's own keys, which a page never keeps: Escape, the function keys and Ctrl+Tab
// (a browser control leaves them to the application's message loop, whose frame pages on,
// closes pages and opens the function keys' pages with them).
bool ProgramKey(const GdkEventKey* e) {
    if (e->keyval == GDK_KEY_Escape) return true;
    if (e->keyval >= GDK_KEY_F1 && e->keyval <= GDK_KEY_F12) return true;
    return (e->state & GDK_CONTROL_MASK) && (e->keyval == GDK_KEY_Tab || e->keyval == GDK_KEY_ISO_Left_Tab);
}

gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    // A native child (a web view) with the keyboard focus takes its keys itself, except the
    // program's own keys (ProgramKey). Only while the window layer's focus is on the page's
    // window (the person gave it the keyboard: a press in the page): GTK also gives the first
    // widget of a window shown the focus by itself, and the keys then go where the window
    // layer has the focus. And only while its window is the active one: the server may hand
    // the focus to a window the program did not activate (the one under the pointer, below a
    // modal box), and then the keys go where the window layer has the focus (the box).
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(tw->window));
    if (focus && tw->fixed && gtk_widget_is_ancestor(focus, tw->fixed) && GetActiveWindow() == tw->hwnd &&
        WindowLayerFocusOn(tw->state, focus) && !ProgramKey(e))
        return FALSE;
    return Guarded([&] {
        State* s = tw->state;
        bool down = e->type == GDK_KEY_PRESS;
        UINT vk = KeyOf(e);
        if (!e->is_modifier) {
            POINT pt{};
            GetCursorPos(&pt);
            ReconcileState(e->state, pt);
            if (down) PressHeldModifiers(e->state);
        }
        s->committed.clear();
        s->inFilter = true;
        gboolean filtered = tw->im ? gtk_im_context_filter_keypress(tw->im, e) : FALSE;
        s->inFilter = false;
        if (!down) {
            if (vk) ui::InputKey(vk, false);
            return TRUE;
        }
        if (!filtered) {
            if (vk) ui::InputKey(vk, true);
            return TRUE;
        }
        // The input method took the key: with text ready the key and its text go in (the key
        // makes no character of its own); still composing, the key is VK_PROCESSKEY.
        if (!s->committed.empty()) {
            ui::InputKey(vk ? vk : VK_PROCESSKEY, true, ui::KeyText::ByHost);
            std::string text;
            text.swap(s->committed);
            ui::InputTextUtf8(text.data(), text.size());
        } else {
            ui::InputKey(VK_PROCESSKEY, true, ui::KeyText::ByHost);
        }
        return TRUE;
    });
}

void OnCommit(GtkIMContext*, const gchar* text, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    Guarded([&] {
        if (!text) return FALSE;
        if (tw->state->inFilter)
            tw->state->committed += text;  // delivered after the key that made it
        else
            ui::InputTextUtf8(text, std::strlen(text));
        return FALSE;
    });
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    return Guarded([&] {
        // The window decides: WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE.
        ui::HostCloseRequest(tw->hwnd);
        return TRUE;
    });
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    return Guarded([&] {
        int x = e->x, y = e->y;
        if (GdkWindow* gw = gtk_widget_get_window(tw->window)) gdk_window_get_origin(gw, &x, &y);
        RECT r{x, y, x + e->width, y + e->height};
        if (tw->hasRequest && !tw->hostDrag) {
            if (SameRect(r, tw->requested)) {
                tw->hasRequest = false;
                tw->rect = r;
                return FALSE;
            }
            // An echo of an earlier request the window layer has already moved past.
            if (ui::MonotonicMs() - tw->requestedAt < kRequestEchoMs) return FALSE;
            tw->hasRequest = false;
        }
        if (SameRect(r, tw->rect)) return FALSE;
        tw->rect = r;
        ui::HostMovedSized(tw->hwnd, r);
        return FALSE;
    });
}

// A new pixmap of the window's server, of a size, or null where the window is not an X window or
// the server gives none. The caller owns it.
cairo_surface_t* NewServerPixmap(TopWindow* tw, int width, int height) {
    GdkWindow* gw = gtk_widget_get_window(tw->window);
    if (!gw || !GDK_IS_X11_WINDOW(gw)) return nullptr;
    cairo_surface_t* pixmap = gdk_window_create_similar_surface(gw, CAIRO_CONTENT_COLOR, width, height);
    if (pixmap && cairo_surface_get_type(pixmap) != CAIRO_SURFACE_TYPE_XLIB) {
        cairo_surface_destroy(pixmap);
        return nullptr;
    }
    return pixmap;
}

// A server-side copy of a surface of the window (a pixmap of its size, its pixels drawn in), or
// null where the window is not an X window or the server gives no pixmap. The caller owns it.
cairo_surface_t* ServerCopyOfSurface(TopWindow* tw, cairo_surface_t* surface) {
    if (!surface) return nullptr;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // The pixmap made when the window was prepared, when it still has the surface's size.
    cairo_surface_t* copy = std::exchange(tw->preparedBackground, nullptr);
    if (copy &&
        (cairo_xlib_surface_get_width(copy) != width || cairo_xlib_surface_get_height(copy) != height)) {
        cairo_surface_destroy(copy);
        copy = nullptr;
    }
    if (!copy) copy = NewServerPixmap(tw, width, height);
    if (!copy) return nullptr;
    cairo_surface_flush(surface);
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return copy;
}

// Gives the server a copy of the window's surface as the window's background: what the server
// paints by itself when the window maps, before the program answers the expose. The first
// present drops it again (ClearSurfaceBackground), so the server keeps no copy of the window.
void SetSurfaceBackground(TopWindow* tw) {
    cairo_surface_t* copy = ServerCopyOfSurface(tw, ui::WindowSurfaceOf(tw->hwnd));
    if (!copy) return;
    GdkWindow* gw = gtk_widget_get_window(tw->window);
    // The server keeps the background when the pixmap is freed with the copy below.
    XSetWindowBackgroundPixmap(GDK_WINDOW_XDISPLAY(gw), GDK_WINDOW_XID(gw),
                               cairo_xlib_surface_get_drawable(copy));
    tw->surfaceBackground = true;
    cairo_surface_destroy(copy);
}

void ClearSurfaceBackground(TopWindow* tw) {
    GdkWindow* gw = gtk_widget_get_window(tw->window);
    tw->surfaceBackground = false;
    if (gw && GDK_IS_X11_WINDOW(gw))
        XSetWindowBackgroundPixmap(GDK_WINDOW_XDISPLAY(gw), GDK_WINDOW_XID(gw), None);
}

// The host's stacking follows the window layer's z-order, which routes the pointer: owned
// windows above their owners, the active window brought up. X without a window manager stacks
// windows only as they are mapped and raised (presenting the main window would put it over its
// open dialogs), and a manager honours transient-for in its own way; restacking each shown
// window just below the one above it keeps both in step. A window already in place does not
// move, so nothing is exposed again.
void RestackAsWindowLayer(State* s) {
    GdkWindow* above = nullptr;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        TopWindow* tw = s->Find(h);
        if (!tw || !tw->visible) continue;
        GdkWindow* gw = gtk_widget_get_window(tw->window);
        if (!gw) continue;
        if (above) gdk_window_restack(gw, above, FALSE);
        above = gw;
    }
}

// The time a present of the window asks with: the program's last button press, which a window
// manager weighs against the last input of the window in front; for a window brought to the
// foreground (once), the server's time of now, so that it comes in front of other programs'.
guint32 PresentTime(State* s, TopWindow* tw) {
    if (!tw->foreground) return s->lastPressTime;
    tw->foreground = false;
    GdkWindow* gw = gtk_widget_get_window(tw->window);
    return gw && GDK_IS_X11_WINDOW(gw) ? gdk_x11_get_server_time(gw) : s->lastPressTime;
}

// Maps the windows the window layer has shown, when the loop next looks at the display and
// nothing is left to paint on this thread: a window appears on the server with its first paint
// already in its surface, never blank or half drawn, and a dialog shown in its WM_INITDIALOG
// appears once that has sized and placed it, even if it painted on the way (UpdateWindow). Its
// surface is also its server background while it maps, so the frame the server shows at the
// map, before any expose is answered, is the painted window too.
void MapPainted(State* s) {
    const bool waiting =
        std::any_of(s->windows.begin(), s->windows.end(), [](const auto& w) { return w.second->mapPending; });
    if (!waiting || (ui::ThreadQueue::Current().QueueStatus() & QS_PAINT)) return;
    bool mapped = false;
    for (auto& [hwnd, tw] : s->windows) {
        if (!tw->mapPending) continue;
        tw->mapPending = false;
        mapped = true;
        SetSurfaceBackground(tw.get());
        if (tw->popup) {
            // GDK maps an override-redirect window with its background unset, so the server
            // would show what lies beneath until the expose is answered: mapped here first, it
            // shows the painted surface at once (GDK's own map then finds it mapped).
            // It is placed first: GTK gives an unshown window its geometry only as it shows it.
            GdkWindow* gw = gtk_widget_get_window(tw->window);
            if (gw && GDK_IS_X11_WINDOW(gw)) {
                gdk_window_move_resize(gw, tw->rect.left, tw->rect.top,
                                       std::max<LONG>(1, tw->rect.right - tw->rect.left),
                                       std::max<LONG>(1, tw->rect.bottom - tw->rect.top));
                XMapWindow(GDK_WINDOW_XDISPLAY(gw), GDK_WINDOW_XID(gw));
            }
        }
        gtk_widget_show(tw->window);
        if (tw->presentOnMap) {
            // Presented once shown: GTK focuses only a window it already shows.
            tw->presentOnMap = false;
            s->presented = hwnd;
            s->presentedAt = ui::MonotonicMs();
            gtk_window_present_with_time(GTK_WINDOW(tw->window), PresentTime(s, tw.get()));
        }
    }
    if (mapped) RestackAsWindowLayer(s);
}

gboolean DeactivateLater(gpointer data) {
    auto* s = static_cast<State*>(data);
    s->deactivateTimer = 0;
    HWND h = s->deactivating;
    s->deactivating = nullptr;
    for (auto& [hwnd, tw] : s->windows) {
        if (tw->window && gtk_window_is_active(GTK_WINDOW(tw->window))) return G_SOURCE_REMOVE;
    }
    Guarded([&] {
        if (h) ui::HostActivated(h, false);
        return FALSE;
    });
    return G_SOURCE_REMOVE;
}

gboolean OnFocus(GtkWidget*, GdkEventFocus* e, gpointer data) {
    auto* tw = static_cast<TopWindow*>(data);
    return Guarded([&] {
        State* s = tw->state;
        if (e->in) {
            if (tw->im) gtk_im_context_focus_in(tw->im);
            if (s->deactivateTimer) {
                g_source_remove(s->deactivateTimer);
                s->deactivateTimer = 0;
                s->deactivating = nullptr;
            }
            // An owned tool window (a floating bar's frame) is activated by the window layer
            // (a click on it), never by the host: shown without activation, it may still get the
            // server's focus (X hands it on as windows map and unmap), and taking that as an
            // activation would take the keyboard from its owner. Keys the server sends to it go
            // to the platform focus all the same.
            // A window the program activated just before (a dialog a menu command showed) keeps
            // the activation when the server's focus comes back late to the window it had
            // before (the menu's owner, once the menu's grab ends).
            const bool stale = s->presented && s->presented != tw->hwnd &&
                               GetActiveWindow() == s->presented &&
                               ui::MonotonicMs() - s->presentedAt < kRequestEchoMs;
            if (s->presented == tw->hwnd) s->presented = nullptr;
            if (!tw->popup && !(tw->ownedTool && GetActiveWindow() != tw->hwnd) && !stale)
                ui::HostActivated(tw->hwnd, true);
        } else {
            if (tw->im) gtk_im_context_focus_out(tw->im);
            if (GetActiveWindow() == tw->hwnd && !s->deactivateTimer) {
                s->deactivating = tw->hwnd;
                s->deactivateTimer = g_timeout_add(kDeactivateDelayMs, DeactivateLater, s);
            }
        }
        return FALSE;
    });
}

void OnClipboardText(GtkClipboard*, const gchar* text, gpointer data) {
    auto* s = static_cast<State*>(data);
    Guarded([&] {
        if (!text) return FALSE;
        s->importingClipboard = true;
        ui::ImportHostClipboardText(text, std::strlen(text), kMaxClipboardBytes);
        s->importingClipboard = false;
        return FALSE;
    });
}

void OnClipboardOwner(GtkClipboard* clipboard, GdkEvent*, gpointer data) {
    auto* s = static_cast<State*>(data);
    if (s->settingClipboard) return;
    // Our own offer needs no import; another program's text is fetched without waiting.
    if (GdkWindow* owner = gdk_selection_owner_get_for_display(s->display, GDK_SELECTION_CLIPBOARD)) {
        for (auto& [hwnd, tw] : s->windows) {
            if (gtk_widget_get_window(tw->window) == owner) return;
        }
    }
    gtk_clipboard_request_text(clipboard, OnClipboardText, s);
}

void DisplayLost(State* s) {
    if (!s || s->lost) return;
    s->lost = true;
    // The dead connection's descriptor would wake every loop at once from now on.
    if (s->source) RemoveLoopSource(s->source.get());
    ::OutputDebugString("gtk display: the connection to the display is gone; the program ends");
    ui::HostDisplayLost();
}

void OnDisplayClosed(GdkDisplay*, gboolean, gpointer data) {
    DisplayLost(static_cast<State*>(data));
}

// GDK's own handler ends the process on the spot (_exit), which would skip everything the
// program saves on its way out. This one returns, and so does the exit handler below: Xlib then
// marks the connection dead and every later call on it does nothing, while the loop gets
// WM_QUIT and the program leaves through its normal exit path.
int OnXIoError(::Display*) {
    return 0;
}

void OnXIoExit(::Display*, void* data) {
    DisplayLost(static_cast<State*>(data));
}

// The rectangle of a child window inside its top-level window's surface, and the part of it
// inside the client area of every ancestor (empty when nothing is left).
bool ChildPlace(HWND child, HWND* top, RECT* place, RECT* shown, bool* visible) {
    *top = GetAncestor(child, GA_ROOT);
    if (!*top || *top == child) return false;
    RECT cr{}, tr{};
    GetWindowRect(child, &cr);
    GetWindowRect(*top, &tr);
    RECT cut = cr;
    for (HWND a = GetParent(child); a; a = (a == *top) ? nullptr : GetParent(a)) {
        RECT client{};
        GetClientRect(a, &client);
        POINT origin{0, 0};
        ClientToScreen(a, &origin);
        OffsetRect(&client, origin.x, origin.y);
        if (!IntersectRect(&cut, &cut, &client)) {
            SetRectEmpty(&cut);
            break;
        }
    }
    *place = RECT{cr.left - tr.left, cr.top - tr.top, cr.right - tr.left, cr.bottom - tr.top};
    *shown = RECT{cut.left - tr.left, cut.top - tr.top, cut.right - tr.left, cut.bottom - tr.top};
    *visible = IsWindowVisible(child) != FALSE;
    return true;
}

void PlaceNative(State* s, const NativeChild& n) {
    TopWindow* tw = s->Find(n.top);
    if (!tw) return;
    HWND top;
    RECT r{}, shown{};
    bool visible = false;
    if (!ChildPlace(n.child, &top, &r, &shown, &visible)) return;
    const bool empty = IsRectEmpty(&shown) != FALSE;
    if (!empty) {
        gtk_fixed_move(GTK_FIXED(tw->fixed), n.clip, shown.left, shown.top);
        gtk_widget_set_size_request(n.clip, shown.right - shown.left, shown.bottom - shown.top);
        gtk_layout_move(GTK_LAYOUT(n.clip), n.widget, r.left - shown.left, r.top - shown.top);
    }
    gtk_widget_set_size_request(n.widget, std::max<LONG>(1, r.right - r.left),
                                std::max<LONG>(1, r.bottom - r.top));
    gtk_widget_set_visible(n.clip, visible && !empty);
}

}  // namespace

GtkDisplay::GtkDisplay() : m_state(std::make_unique<State>()) {}

std::unique_ptr<GtkDisplay> GtkDisplay::Open(const char* displayName) {
    // Positions and pointer grabs need X11; on Wayland desktops that is Xwayland.
    gdk_set_allowed_backends("x11");
    static bool initialised = false;
    if (!initialised) {
        // Pages never composite (GtkPageView.cpp): the web engine is told so through its
        // environment, so that neither this process nor its web processes set up the graphics
        // the compositor would draw with. Set here, before the toolkit starts threads that read
        // the environment; a choice the user made in the environment stands.
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
        if (!gtk_init_check(nullptr, nullptr)) return nullptr;
        initialised = true;
    }
    GdkDisplay* display = displayName ? gdk_display_open(displayName) : gdk_display_get_default();
    if (!display) return nullptr;
    if (displayName) gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
    std::unique_ptr<GtkDisplay> d(new GtkDisplay());
    State* s = d->m_state.get();
    s->display = display;
    s->thread = ui::CurrentThreadId();
    s->context = g_main_context_default();
    g_main_context_acquire(s->context);
    s->source = std::make_unique<MainContextSource>(
        s->context,
        [s] {
            s->monitors.clear();
            MapPainted(s);
        },
        [s] { s->monitors.clear(); });
    AddLoopSource(s->source.get());
    g_signal_connect(display, "closed", G_CALLBACK(OnDisplayClosed), s);
    if (GDK_IS_X11_DISPLAY(display)) {
        XSetIOErrorHandler(OnXIoError);
        XSetIOErrorExitHandler(GDK_DISPLAY_XDISPLAY(display), OnXIoExit, s);
    }
    GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
    s->clipboardHandler = g_signal_connect(clipboard, "owner-change", G_CALLBACK(OnClipboardOwner), s);
    return d;
}

GtkDisplay::~GtkDisplay() {
    State* s = m_state.get();
    if (s->deactivateTimer) g_source_remove(s->deactivateTimer);
    if (s->grabSeat) gdk_seat_ungrab(s->grabSeat);
    for (auto& [hwnd, tw] : s->windows) {
        if (tw->dragWatch) g_source_remove(tw->dragWatch);
        if (tw->im) g_object_unref(tw->im);
        if (tw->window) gtk_widget_destroy(tw->window);
    }
    s->windows.clear();
    for (auto& [handle, cursor] : s->imageCursors) {
        if (cursor) g_object_unref(cursor);
    }
    if (s->clipboardHandler)
        g_signal_handler_disconnect(gtk_clipboard_get_for_display(s->display, GDK_SELECTION_CLIPBOARD),
                                    s->clipboardHandler);
    if (s->source && !s->lost) RemoveLoopSource(s->source.get());
    if (s->context) g_main_context_release(s->context);
}

RECT GtkDisplay::DesktopRect() const {
    GdkScreen* screen = gdk_display_get_default_screen(m_state->display);
    GdkWindow* root = gdk_screen_get_root_window(screen);
    return RECT{0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
}

RECT GtkDisplay::WorkArea() const {
    // The primary monitor's work area, as SPI_GETWORKAREA answers.
    return Monitors().front().work;
}

namespace {

// The monitors (the primary first) and their work areas, as the server has them now.
std::vector<ui::MonitorArea> QueryMonitors(GdkDisplay* display) {
    std::vector<ui::MonitorArea> out;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    int n = gdk_display_get_n_monitors(display);
    if (!primary && n > 0) primary = gdk_display_get_monitor(display, 0);
    auto add = [&](GdkMonitor* monitor) {
        GdkRectangle area{}, work{};
        gdk_monitor_get_geometry(monitor, &area);
        gdk_monitor_get_workarea(monitor, &work);
        out.push_back(ui::MonitorArea{ToRect(area), ToRect(work)});
    };
    if (primary) add(primary);
    for (int i = 0; i < n; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor && monitor != primary) add(monitor);
    }
    if (out.empty()) {
        GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
        const RECT desktop{0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
        out.push_back(ui::MonitorArea{desktop, desktop});
    }
    return out;
}

}  // namespace

std::vector<ui::MonitorArea> GtkDisplay::Monitors() const {
    // Asked again and again while windows are made (system metrics, non-client frames), and each
    // answer takes the X server several round trips (a work area is a property of the root
    // window): it is kept only until the loop next looks at GTK's events (before it waits, and
    // after it dispatched them), so a change of the monitors or of a work area is seen as soon
    // as the loop could have seen it at all.
    State* s = m_state.get();
    if (ui::CurrentThreadId() != s->thread) return QueryMonitors(s->display);
    if (s->monitors.empty()) s->monitors = QueryMonitors(s->display);
    return s->monitors;
}

void GtkDisplay::TopLevelCreated(HWND hwnd) {
    State* s = m_state.get();
    if (ui::CurrentThreadId() != s->thread) {
        ::OutputDebugString("gtk display: a top-level window of another thread is not shown");
        return;
    }
    auto tw = std::make_unique<TopWindow>();
    tw->state = s;
    tw->hwnd = hwnd;
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
    HWND owner = GetWindow(hwnd, GW_OWNER);
    // A dialog takes the keyboard and opens further windows over itself, with or without a
    // caption: it is a managed window, so a window manager keeps what it opens above it and gives
    // it the focus. Menus, lists, tips and pane pop-ups stay override-redirect pop-ups.
    const bool activatableDialog = IsDialogWindow(hwnd) && !(exStyle & WS_EX_NOACTIVATE);
    tw->popup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION &&
                (owner || (exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE))) && !activatableDialog;
    tw->ownedTool = owner && (exStyle & WS_EX_TOOLWINDOW);
    tw->window = gtk_window_new(tw->popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(tw->window);
    gtk_window_set_decorated(window, FALSE);
    gtk_widget_set_app_paintable(tw->window, TRUE);
    gtk_window_set_focus_on_map(window, FALSE);  // activation comes from the window layer
    if (exStyle & WS_EX_TOPMOST) gtk_window_set_keep_above(window, TRUE);
    if (exStyle & WS_EX_TOOLWINDOW) gtk_window_set_skip_taskbar_hint(window, TRUE);
    if (TopWindow* o = owner ? s->Find(GetAncestor(owner, GA_ROOT)) : nullptr) {
        gtk_window_set_transient_for(window, GTK_WINDOW(o->window));
        if (activatableDialog) gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    }
    RECT r{};
    GetWindowRect(hwnd, &r);
    tw->rect = r;
    gtk_window_move(window, r.left, r.top);
    gtk_window_set_default_size(window, std::max<LONG>(1, r.right - r.left),
                                std::max<LONG>(1, r.bottom - r.top));
    gtk_window_resize(window, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top));
    tw->fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(tw->window), tw->fixed);
    gtk_widget_show(tw->fixed);
    gtk_widget_add_events(tw->window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                          GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                          GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                          GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
    TopWindow* raw = tw.get();
    const struct {
        const char* signal;
        GCallback handler;
    } kSignals[] = {
        {"draw", G_CALLBACK(OnDraw)},
        {"motion-notify-event", G_CALLBACK(OnMotion)},
        {"button-press-event", G_CALLBACK(OnButton)},
        {"button-release-event", G_CALLBACK(OnButton)},
        {"scroll-event", G_CALLBACK(OnScroll)},
        {"enter-notify-event", G_CALLBACK(OnCrossing)},
        {"leave-notify-event", G_CALLBACK(OnCrossing)},
        {"key-press-event", G_CALLBACK(OnKey)},
        {"key-release-event", G_CALLBACK(OnKey)},
        {"delete-event", G_CALLBACK(OnDelete)},
        {"configure-event", G_CALLBACK(OnConfigure)},
        {"focus-in-event", G_CALLBACK(OnFocus)},
        {"focus-out-event", G_CALLBACK(OnFocus)},
    };
    for (const auto& connection : kSignals)
        g_signal_connect(tw->window, connection.signal, connection.handler, raw);
    if (!tw->popup) {
        tw->im = gtk_im_multicontext_new();
        g_signal_connect(tw->im, "commit", G_CALLBACK(OnCommit), raw);
    }
    gtk_widget_realize(tw->window);
    if (tw->im) gtk_im_context_set_client_window(tw->im, gtk_widget_get_window(tw->window));
    int length = GetWindowTextLength(hwnd);
    std::string title(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(hwnd, title.data(), length + 1);
    title.resize(static_cast<size_t>(length));
    gtk_window_set_title(window, platform::GbkToUtf8(title).c_str());
    s->windows[hwnd] = std::move(tw);
}

void GtkDisplay::TopLevelChanged(HWND hwnd, const RECT& r, bool visible) {
    TopWindow* tw = m_state->Find(hwnd);
    if (!tw) return;
    GtkWindow* window = GTK_WINDOW(tw->window);
    if (!SameRect(r, tw->rect) && !ui::ApplyingHostChange()) {
        int w = std::max<LONG>(1, r.right - r.left), h = std::max<LONG>(1, r.bottom - r.top);
        if (r.left != tw->rect.left || r.top != tw->rect.top) gtk_window_move(window, r.left, r.top);
        if (w != tw->rect.right - tw->rect.left || h != tw->rect.bottom - tw->rect.top)
            gtk_window_resize(window, w, h);
        tw->rect = r;
        tw->requested = r;
        tw->requestedAt = ui::MonotonicMs();
        tw->hasRequest = true;
    } else if (ui::ApplyingHostChange()) {
        tw->rect = r;
    }
    if (visible != tw->visible) {
        tw->visible = visible;
        if (visible) {
            // The window's icon (WM_SETICON, else its class icon) for the task bar.
            auto icon = reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, 1, 0));
            if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtr(hwnd, GCL_HICON));
            if (GdkPixbuf* pixbuf = icon ? PixbufOfIcon(icon, nullptr) : nullptr) {
                gtk_window_set_icon(window, pixbuf);
                g_object_unref(pixbuf);
            }
            tw->mapPending = true;
            // A main window the window layer activated while it was hidden (a frame made active,
            // then shown) is presented as it maps: its activation found nothing to present, and
            // the server (or a window manager) would otherwise never give it the keyboard. An
            // owned window (a dialog) gets its keys through its owner's window as before: moving
            // the server's focus to it and back would lose keys typed as it closes.
            if (!tw->popup && GetActiveWindow() == hwnd && !GetWindow(hwnd, GW_OWNER))
                tw->presentOnMap = true;
            MapPainted(m_state.get());
        } else {
            tw->mapPending = false;
            tw->presentOnMap = false;
            gtk_widget_hide(tw->window);
        }
    }
    if (visible) {
        bool iconic = IsIconic(hwnd) != FALSE;
        GdkWindow* gw = gtk_widget_get_window(tw->window);
        bool hostIconic = gw && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_ICONIFIED);
        if (iconic && !hostIconic) gtk_window_iconify(window);
        if (!iconic && hostIconic) gtk_window_deiconify(window);
    }
    for (const NativeChild& n : m_state->natives) {
        if (n.top == hwnd) PlaceNative(m_state.get(), n);
    }
}

void GtkDisplay::TopLevelPrepared(HWND hwnd, cairo_surface_t* shown) {
    TopWindow* tw = m_state->Find(hwnd);
    if (!tw || tw->visible) return;
    // The server's pixmap for the copy of the surface the server shows when the window maps
    // (SetSurfaceBackground) is made now, at the size the window will be shown at, while nobody
    // waits: a new pixmap of a window's size is new memory to the server, and on a busy machine
    // that is what showing a large window would wait for. Nothing is drawn into it yet: at the
    // map it is drawn with the surface's pixels then, so pixels sent now would be sent for
    // nothing.
    if (tw->preparedBackground) cairo_surface_destroy(std::exchange(tw->preparedBackground, nullptr));
    if (shown)
        tw->preparedBackground =
            NewServerPixmap(tw, cairo_image_surface_get_width(shown), cairo_image_surface_get_height(shown));
}

void GtkDisplay::TopLevelDestroyed(HWND hwnd) {
    State* s = m_state.get();
    auto it = s->windows.find(hwnd);
    if (it == s->windows.end()) return;
    if (it->second->preparedBackground) cairo_surface_destroy(it->second->preparedBackground);
    std::erase_if(s->natives, [&](const NativeChild& n) { return n.top == hwnd; });
    if (s->pointerTop == hwnd) s->pointerTop = nullptr;
    if (s->deactivating == hwnd) s->deactivating = nullptr;
    if (s->presented == hwnd) s->presented = nullptr;
    std::unique_ptr<TopWindow> tw = std::move(it->second);
    s->windows.erase(it);
    if (tw->dragWatch) g_source_remove(tw->dragWatch);
    if (tw->im) {
        gtk_im_context_set_client_window(tw->im, nullptr);
        g_object_unref(tw->im);
    }
    gtk_widget_destroy(tw->window);
}

void GtkDisplay::SurfaceUpdated(HWND hwnd, const RECT& dirty) {
    TopWindow* tw = m_state->Find(hwnd);
    if (!tw || !tw->visible) return;
    gtk_widget_queue_draw_area(tw->window, dirty.left, dirty.top, dirty.right - dirty.left,
                               dirty.bottom - dirty.top);
}

void GtkDisplay::CursorChanged(HCURSOR cursor) {
    State* s = m_state.get();
    s->cursor = cursor;
    TopWindow* tw = s->pointerTop ? s->Find(s->pointerTop) : nullptr;
    if (!tw) return;
    GdkWindow* gw = gtk_widget_get_window(tw->window);
    if (!gw) return;
    GdkCursor* c = nullptr;
    if (cursor && !ui::StandardCursorId(cursor)) {
        // A cursor from our images: made once, kept while the display lives.
        auto it = s->imageCursors.find(cursor);
        if (it == s->imageCursors.end()) {
            POINT hot{};
            GdkCursor* made = nullptr;
            if (GdkPixbuf* pixbuf = PixbufOfIcon(cursor, &hot)) {
                made = gdk_cursor_new_from_pixbuf(s->display, pixbuf, hot.x, hot.y);
                g_object_unref(pixbuf);
            }
            it = s->imageCursors.emplace(cursor, made).first;
        }
        if (it->second) c = GDK_CURSOR(g_object_ref(it->second));
    }
    if (cursor && !c) c = gdk_cursor_new_from_name(s->display, CursorName(ui::StandardCursorId(cursor)));
    if (cursor && !c) c = gdk_cursor_new_from_name(s->display, "default");
    gdk_window_set_cursor(gw, c);
    if (c) g_object_unref(c);
}

void GtkDisplay::CaptionChanged(HWND hwnd, const char* gbkText) {
    TopWindow* tw = m_state->Find(hwnd);
    if (!tw) return;
    gtk_window_set_title(GTK_WINDOW(tw->window), platform::GbkToUtf8(gbkText ? gbkText : "").c_str());
}

void GtkDisplay::Activated(HWND hwnd) {
    TopWindow* tw = m_state->Find(hwnd);
    if (tw && !tw->popup) {
        // The latest activation is the one that counts: a focus-in the server sends meanwhile
        // for another window answers an older request (OnFocus), and a window still waiting to
        // map is no longer presented when it does. A dialog is activated while it is made, before
        // it shows (the keyboard search bar): the late focus-in of the window presented before it
        // (a pane, as it mapped) took the activation from it, and the bar ended between two
        // typed keys.
        m_state->presented = hwnd;
        m_state->presentedAt = ui::MonotonicMs();
        for (auto& [other, window] : m_state->windows)
            if (window.get() != tw) window->presentOnMap = false;
    }
    if (tw && !tw->popup && tw->visible) {
        if (tw->mapPending)
            tw->presentOnMap = true;  // presented when it maps, painted
        else
            gtk_window_present_with_time(GTK_WINDOW(tw->window), PresentTime(m_state.get(), tw));
    }
    // The window layer brought the window up with the windows it owns above it; presenting it
    // raised it alone.
    RestackAsWindowLayer(m_state.get());
}

void GtkDisplay::BroughtToForeground(HWND hwnd) {
    TopWindow* tw = m_state->Find(hwnd);
    if (!tw || tw->popup) return;
    tw->foreground = true;
    if (!tw->visible || tw->mapPending) {
        // Presented when it is shown and mapped: a window activated before it was shown (a
        // dialog in its WM_INITDIALOG) is not activated again then.
        tw->presentOnMap = true;
        return;
    }
    // Shown and presented already by its activation: presented again, now in front of all.
    gtk_window_present_with_time(GTK_WINDOW(tw->window), PresentTime(m_state.get(), tw));
    RestackAsWindowLayer(m_state.get());
}

void GtkDisplay::CaptureChanged(HWND hwnd) {
    State* s = m_state.get();
    if (s->grabSeat) {
        gdk_seat_ungrab(s->grabSeat);
        s->grabSeat = nullptr;
    }
    if (!hwnd) return;
    // The pointer is grabbed for the capture's top-level window; owner events keep pointer
    // input over our other windows (an open menu's pop-ups) going to them, and a click outside
    // every window of the program still reaches us (an open menu closes).
    TopWindow* tw = s->Find(GetAncestor(hwnd, GA_ROOT));
    GdkWindow* gw = tw ? gtk_widget_get_window(tw->window) : nullptr;
    if (!gw || !gdk_window_is_viewable(gw)) return;
    GdkSeat* seat = gdk_display_get_default_seat(s->display);
    if (gdk_seat_grab(seat, gw, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr) ==
        GDK_GRAB_SUCCESS)
        s->grabSeat = seat;
}

void GtkDisplay::CursorMoved(POINT pt) {
    GdkSeat* seat = gdk_display_get_default_seat(m_state->display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    gdk_device_warp(pointer, gdk_display_get_default_screen(m_state->display), pt.x, pt.y);
}

bool GtkDisplay::BeginHostMoveSize(HWND topLevel, int sizeEdge) {
    State* s = m_state.get();
    TopWindow* tw = s->Find(topLevel);
    if (!tw || tw->popup || !tw->visible) return false;
    POINT pt{};
    GetCursorPos(&pt);
    EndHostDrag(tw);
    SendMessage(topLevel, WM_ENTERSIZEMOVE, 0, 0);
    tw->hostDrag = true;
    tw->hasRequest = false;
    tw->dragWatch = g_timeout_add(kDragWatchMs, WatchHostDrag, tw);
    // The window manager holds the pointer now: the platform's capture, if any, ends.
    if (s->grabSeat) {
        gdk_seat_ungrab(s->grabSeat);
        s->grabSeat = nullptr;
    }
    GtkWindow* window = GTK_WINDOW(tw->window);
    if (sizeEdge == 0)
        gtk_window_begin_move_drag(window, static_cast<gint>(s->lastPressButton), pt.x, pt.y,
                                   s->lastPressTime);
    else
        gtk_window_begin_resize_drag(window, EdgeOf(sizeEdge), static_cast<gint>(s->lastPressButton), pt.x,
                                     pt.y, s->lastPressTime);
    ui::HostTookPointer();
    return true;
}

void GtkDisplay::CaretMoved(HWND owner, const RECT& clientRect) {
    HWND top = GetAncestor(owner, GA_ROOT);
    TopWindow* tw = m_state->Find(top);
    if (!tw || !tw->im) return;
    POINT p{clientRect.left, clientRect.top};
    ClientToScreen(owner, &p);
    RECT tr{};
    GetWindowRect(top, &tr);
    GdkRectangle area{p.x - tr.left, p.y - tr.top, std::max<LONG>(1, clientRect.right - clientRect.left),
                      std::max<LONG>(1, clientRect.bottom - clientRect.top)};
    gtk_im_context_set_cursor_location(tw->im, &area);
}

void GtkDisplay::ClipboardChanged() {
    State* s = m_state.get();
    if (s->importingClipboard || ui::CurrentThreadId() != s->thread) return;
    std::string gbk;
    if (!ui::ClipboardText(&gbk)) return;
    std::string utf8 = platform::GbkToUtf8(gbk);
    s->settingClipboard = true;
    gtk_clipboard_set_text(gtk_clipboard_get_for_display(s->display, GDK_SELECTION_CLIPBOARD), utf8.data(),
                           static_cast<gint>(utf8.size()));
    s->settingClipboard = false;
}

void GtkDisplay::ChildChanged(HWND child) {
    State* s = m_state.get();
    if (s->natives.empty()) return;
    if (!IsWindow(child)) {
        DetachNativeChild(child);
        return;
    }
    for (const NativeChild& n : s->natives) {
        if (n.child == child || IsChild(child, n.child)) PlaceNative(s, n);
    }
}

void GtkDisplay::SyncWithHost() {
    State* s = m_state.get();
    if (s->lost || ui::CurrentThreadId() != s->thread) return;
    gdk_display_sync(s->display);
}

bool GtkDisplay::HostEventsWaiting() const {
    const State* s = m_state.get();
    if (s->lost || ui::CurrentThreadId() != s->thread) return false;
    // GDK's own queue, and what the connection has brought in.
    return gdk_events_pending();
}

GtkWidget* GtkDisplay::WidgetOf(HWND topLevel) const {
    TopWindow* tw = m_state->Find(topLevel);
    return tw ? tw->window : nullptr;
}

unsigned long GtkDisplay::XidOf(HWND topLevel) const {
    TopWindow* tw = m_state->Find(topLevel);
    GdkWindow* gw = tw ? gtk_widget_get_window(tw->window) : nullptr;
    return gw ? gdk_x11_window_get_xid(gw) : 0;
}

bool GtkDisplay::AttachNativeChild(HWND child, GtkWidget* widget) {
    State* s = m_state.get();
    HWND top;
    RECT r{}, shown{};
    bool visible = false;
    if (!widget || !ChildPlace(child, &top, &r, &shown, &visible)) return false;
    TopWindow* tw = s->Find(top);
    if (!tw) return false;
    DetachNativeChild(child);
    GtkWidget* clip = gtk_layout_new(nullptr, nullptr);
    gtk_fixed_put(GTK_FIXED(tw->fixed), clip, shown.left, shown.top);
    gtk_layout_put(GTK_LAYOUT(clip), widget, 0, 0);
    gtk_widget_show(widget);
    s->natives.push_back(NativeChild{child, top, widget, clip});
    PlaceNative(s, s->natives.back());
    return true;
}

void GtkDisplay::DetachNativeChild(HWND child) {
    State* s = m_state.get();
    for (auto it = s->natives.begin(); it != s->natives.end(); ++it) {
        if (it->child != child) continue;
        gtk_container_remove(GTK_CONTAINER(it->clip), it->widget);
        if (TopWindow* tw = s->Find(it->top)) gtk_container_remove(GTK_CONTAINER(tw->fixed), it->clip);
        s->natives.erase(it);
        return;
    }
}

void GtkDisplay::NativeChildPressed(unsigned button, uint32_t time, POINT screenPt) {
    m_state->lastPressTime = time;
    m_state->lastPressButton = button;
    ui::InputMouseMove(screenPt);
    ui::HostButtonHeld(ButtonIndex(button), true);
}

void GtkDisplay::NativeChildReleased(unsigned button) {
    ui::HostButtonHeld(ButtonIndex(button), false);
}

void GtkDisplay::ShowPaintedWindows() {
    // The thread's paint flag is brought up to date first (it stays set after the last paint
    // until a look for one finds none): the windows map only when nothing is left to paint.
    MSG msg;
    ::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE);
    MapPainted(m_state.get());
    gdk_display_flush(m_state->display);
}

void GtkDisplay::CommitText(HWND topLevel, const char* utf8) {
    TopWindow* tw = m_state->Find(topLevel);
    if (!tw || !tw->im) return;
    g_signal_emit_by_name(tw->im, "commit", utf8);
}

int GtkDisplay::PresentCount() const {
    return m_state->presents;
}

GtkDisplay* InstallGtk(std::unique_ptr<GtkDisplay> display) {
    GtkDisplay* raw = display.get();
    if (raw) ui::InstallDisplay(std::move(display));
    return raw;
}

}  // namespace platform::display
