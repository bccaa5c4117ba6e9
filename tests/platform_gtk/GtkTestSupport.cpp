/*
 * Runs GTK tests against a private Xvfb server and compares what the toolkit drew with what the
 * server shows. The first call that needs the server starts it, points the process environment at
 * it, and opens a raw Xlib connection and then the GTK display; later calls share that one result,
 * good or bad. Input is faked and windows, focus, cursor and pixels are read back over the raw
 * connection, so the toolkit's own bookkeeping is not what gets tested. GTK handles the faked
 * input only while messages are pumped, so a test fakes, pumps and then looks.
 */
#include "GtkTestSupport.h"

#include "platform/controls/ControlBase.h"
#include "platform/user/Display.h"
#include "platform/user/ThreadQueue.h"
#include "platform_ui/UiTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace gtktest {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
// Limits each wait for a byte of the display number, not the start as a whole.
constexpr int kStartTimeoutMs = 15000;

// What is known of one Xvfb process. An empty `unavailable` after the start means it can be used;
// `x` and `gtk` are filled by TheServer alone and stay null for a second server.
struct Server {
    std::string unavailable;
    // Set just when the program file is absent: GtkTest::SetUp skips the test for that, but fails
    // it for other problems.
    bool missing = false;
    pid_t pid = -1;
    ::Display* x = nullptr;  // the test's own connection
    platform::display::GtkDisplay* gtk = nullptr;
};

// Starts Xvfb with -displayfd, so the server itself picks a free display number and tells it;
// `extra` are further arguments of the server. The server ends with the test program
// (parent-death signal).
bool StartXvfb(Server& s, std::string* name, const std::vector<std::string>& extra = {}) {
    if (::access(kXvfb, X_OK) != 0) {
        s.missing = true;
        s.unavailable = "Xvfb is not installed (scripts/deps installs the xvfb package)";
        return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        s.unavailable = "pipe failed";
        return false;
    }
    // Taken before the fork, so the child has a value to compare its parent with.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect will send no death signal. The changed
        // parent pid shows that case, and the child leaves instead of running on alone.
        if (::getppid() != parent) _exit(1);
        ::close(fds[0]);
        // The write end of the pipe stays open across exec, so its number is still valid in the
        // server. argv holds bare pointers, so this string and those in `extra` must live until
        // execv.
        std::string fd = std::to_string(fds[1]);
        std::vector<const char*> argv = {kXvfb,          "-displayfd", fd.c_str(), "-screen", "0",
                                         "1600x1000x24", "-nolisten",  "tcp",      "-ac",     "-noreset"};
        for (const std::string& e : extra) argv.push_back(e.c_str());
        argv.push_back(nullptr);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execv(kXvfb, const_cast<char* const*>(argv.data()));
        // Reached when execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the test program, and the pipe closes, which ends the parent's read.
        _exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        s.unavailable = "fork failed";
        return false;
    }
    // Stored before the number is read, so a caller can still end a server that never reports one.
    s.pid = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, kStartTimeoutMs) > 0) {
        char c;
        // A server that dies gives end of file here, because the parent has closed its own copy of
        // the write end. The bytes "9", "9", newline give the number "99" and the name ":99".
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        s.unavailable = "Xvfb did not start";
        return false;
    }
    *name = ":" + number;
    return true;
}

// The static is initialised once, even with several threads calling. A failed start is kept as
// well and not tried again, and the Server is never deleted.
Server& TheServer() {
    static Server* server = [] {
        auto* s = new Server;
        std::string name;
        // On failure the environment is left untouched and `unavailable` holds the reason.
        if (!StartXvfb(*s, &name)) return s;
        ::setenv("DISPLAY", name.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        // No accessibility bus, settings daemon or input-method daemon in the test: GTK's own
        // simple input method commits typed characters.
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        ::setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
        s->x = XOpenDisplay(name.c_str());
        if (!s->x) {
            s->unavailable = "cannot connect to Xvfb " + name;
            return s;
        }
        // Open is given no display name, so DISPLAY and the other variables have to be set before
        // this step.
        s->gtk = platform::display::InstallGtk(platform::display::GtkDisplay::Open());
        if (!s->gtk) s->unavailable = "GTK cannot open " + name;
        return s;
    }();
    return *server;
}

}  // namespace

// Empty when the server, the raw connection and GTK are all up. The first call may block while the
// server starts.
const std::string& Unavailable() {
    return TheServer().unavailable;
}

// Starts a further server without touching the environment or TheServer. The local Server merely
// carries the result out; on success the pid moves to m_pid, and the destructor ends the process.
SecondServer::SecondServer(const std::vector<std::string>& extraArguments) {
    Server s;
    if (!StartXvfb(s, &m_name, extraArguments)) {
        m_problem = s.unavailable;
        // The process can be running although the start failed, for example when no number came in
        // time. m_pid is not taken on this path, so it has to be ended and reaped here.
        if (s.pid > 0) {
            ::kill(s.pid, SIGTERM);
            ::waitpid(s.pid, nullptr, 0);
        }
        m_name.clear();
        return;
    }
    m_pid = s.pid;
}

SecondServer::~SecondServer() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

bool XvfbMissing() {
    return TheServer().missing;
}

platform::display::GtkDisplay* Gtk() {
    return TheServer().gtk;
}

// Goes through XTest, so it reaches GTK as input from the server. XSync waits until the server has
// processed the request, not until GTK has handled the event; that takes pumping.
void FakeMove(POINT pt) {
    ::Display* x = TheServer().x;
    XTestFakeMotionEvent(x, 0, pt.x, pt.y, CurrentTime);
    XSync(x, False);
}

// Buttons are numbered as in X: 1 left, 2 middle, 3 right. A press without its release leaves the
// button held on the server for whatever runs next.
void FakeButton(unsigned button, bool down) {
    ::Display* x = TheServer().x;
    XTestFakeButtonEvent(x, button, down ? True : False, CurrentTime);
    XSync(x, False);
}

void FakeClick(POINT pt, unsigned button) {
    FakeMove(pt);
    // Lets the toolkit handle the motion before the press arrives. Nothing is pumped after the
    // release, so the caller must pump to see the effect of the click.
    PumpFor(20);
    FakeButton(button, true);
    FakeButton(button, false);
}

void FakeKey(unsigned long keysym, bool down) {
    ::Display* x = TheServer().x;
    // A keysym becomes a physical key, and no modifier is added. Where "a" and "A" share a key,
    // both give the same press unless Shift is held with a FakeKey of its own.
    KeyCode code = XKeysymToKeycode(x, keysym);
    XTestFakeKeyEvent(x, code, down ? True : False, CurrentTime);
    XSync(x, False);
}

void FakeKeyPress(unsigned long keysym) {
    FakeKey(keysym, true);
    FakeKey(keysym, false);
}

// Reads the root window, so windows lying over the rectangle are in the picture too. The rectangle
// must lie on the screen, since XGetImage answers one reaching past it with an X error. Pixels
// come row by row as 0xRRGGBB with the top byte cleared: in a picture 10 wide, column 3 of row 2
// is entry 23.
bool ScreenPixels(const RECT& r, std::vector<uint32_t>* out) {
    ::Display* x = TheServer().x;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    XSync(x, False);
    XImage* image = XGetImage(x, DefaultRootWindow(x), r.left, r.top, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return false;
    out->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx)
            (*out)[static_cast<size_t>(yy * w + xx)] =
                static_cast<uint32_t>(XGetPixel(image, xx, yy)) & 0xFFFFFF;
    }
    XDestroyImage(image);
    return true;
}

// ---- FirstFrames ----------------------------------------------------------------------------------

namespace {
// A global, because an Xlib error handler receives no pointer of the caller's.
bool g_redirectRefused = false;
int NoteRedirectRefused(::Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) g_redirectRefused = true;
    return 0;
}
}  // namespace

// Once the thread runs, `x` belongs to it until the join; `frames` is shared with the readers and
// guarded by `mutex`. The pipe `wake` tells the thread to end.
struct FirstFrames::Impl {
    ::Display* x = nullptr;
    // -1 marks an end that was not opened, which the destructor must not close.
    int wake[2] = {-1, -1};
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<Frame> frames;
};

// Takes the window manager's role on a connection of its own, so that windows ask this object
// before they map. On a problem m_problem is set and no thread starts.
FirstFrames::FirstFrames() : m_impl(std::make_unique<Impl>()) {
    if (!Unavailable().empty()) {
        m_problem = Unavailable();
        return;
    }
    const char* name = std::getenv("DISPLAY");
    m_impl->x = name ? XOpenDisplay(name) : nullptr;
    if (!m_impl->x || ::pipe(m_impl->wake) != 0) {
        m_problem = "no connection of its own to the X server";
        return;
    }
    ::Display* x = m_impl->x;
    // Brings in errors of earlier requests before the handler is swapped, so they are not taken
    // for an answer to the selection below.
    XSync(x, False);
    g_redirectRefused = false;
    auto* old = XSetErrorHandler(NoteRedirectRefused);
    // The server grants SubstructureRedirectMask on the root to one client at a time and answers a
    // second with BadAccess.
    XSelectInput(x, DefaultRootWindow(x), SubstructureRedirectMask | SubstructureNotifyMask);
    // X errors arrive later than the request that caused them. This round trip brings a refusal in
    // before the old handler returns and the flag is read.
    XSync(x, False);
    XSetErrorHandler(old);
    if (g_redirectRefused) {
        m_problem = "another window manager runs";
        return;
    }
    m_impl->thread = std::thread([this] { Serve(); });
}

FirstFrames::~FirstFrames() {
    // Not joinable when the constructor gave up; then just the descriptors and the connection are
    // left to close. Otherwise the byte wakes the poll in Serve, and the join must come before the
    // connection is closed under the thread.
    if (m_impl->thread.joinable()) {
        char c = 0;
        (void)!::write(m_impl->wake[1], &c, 1);
        m_impl->thread.join();
    }
    for (int fd : m_impl->wake)
        if (fd >= 0) ::close(fd);
    if (m_impl->x) XCloseDisplay(m_impl->x);  // the redirection ends with the connection
}

// Called from Serve with the server grabbed, so the window cannot change between the question for
// its place and the picture.
void FirstFrames::Keep(unsigned long window) {
    ::Display* x = m_impl->x;
    const int screenW = DisplayWidth(x, DefaultScreen(x)), screenH = DisplayHeight(x, DefaultScreen(x));
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x, window, &a)) return;
    Frame frame;
    frame.mapped = std::chrono::steady_clock::now();
    frame.rect = RECT{a.x, a.y, a.x + a.width, a.y + a.height};
    // Clips the window to the screen; the part outside stays 0 in the frame. On a screen 1600
    // wide, a window at x 1500 with width 200 is read from 1500 to 1600, and its columns 100 to
    // 199 stay 0.
    const int left = std::max(0, a.x), top = std::max(0, a.y);
    const int right = std::min(screenW, a.x + a.width), bottom = std::min(screenH, a.y + a.height);
    if (right > left && bottom > top) {
        XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        // Without a picture, as for a window wholly off the screen, the frame is still kept with
        // its time and rectangle but with empty `pixels`.
        if (image) {
            frame.pixels.assign(static_cast<size_t>(a.width) * static_cast<size_t>(a.height), 0);
            // The frame is indexed from the window's corner, the image from the clipped one. For a
            // window at x -10, screen column 0 is column 10 of the frame and column 0 of the
            // image.
            for (int yy = top; yy < bottom; ++yy)
                for (int xx = left; xx < right; ++xx)
                    frame.pixels[static_cast<size_t>((yy - a.y) * a.width + (xx - a.x))] =
                        static_cast<uint32_t>(XGetPixel(image, xx - left, yy - top)) & 0xFFFFFF;
            XDestroyImage(image);
        }
    }
    // Locked only for the append, so Of and All do not wait for the X round trips above.
    std::lock_guard guard(m_impl->mutex);
    m_impl->frames.push_back(std::move(frame));
}

// With the redirection on, configure and map requests of other clients take effect only when this
// loop carries them out, so it must keep answering or their windows never appear.
void FirstFrames::Serve() {
    ::Display* x = m_impl->x;
    for (;;) {
        // Emptied before the poll, because Xlib may already hold events in its own queue that the
        // socket no longer shows.
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = r.x;
                changes.y = r.y;
                changes.width = r.width;
                changes.height = r.height;
                changes.border_width = r.border_width;
                changes.sibling = r.above;
                changes.stack_mode = r.detail;
                // The mask names the fields the client asked for; the other values in `changes`
                // are ignored.
                XConfigureWindow(x, r.window, static_cast<unsigned>(r.value_mask), &changes);
                XFlush(x);
            } else if (e.type == MapRequest) {
                // Under the grab the program cannot draw: the picture is what the server itself
                // shows of the window as it maps.
                XGrabServer(x);
                XMapWindow(x, e.xmaprequest.window);
                Keep(e.xmaprequest.window);
                XUngrabServer(x);
                XFlush(x);
            } else if (e.type == MapNotify && e.xmap.override_redirect) {
                // A pop-up maps without asking: its picture is taken as soon as the map is
                // known, which is before its program has answered the expose but for a very
                // slow turn of this thread.
                XGrabServer(x);
                Keep(e.xmap.window);
                XUngrabServer(x);
                XFlush(x);
            }
        }
        pollfd fds[2] = {{ConnectionNumber(x), POLLIN, 0}, {m_impl->wake[0], POLLIN, 0}};
        // The wake byte is left unread, as the thread ends here. A timeout just goes round again.
        if (::poll(fds, 2, 1000) > 0 && (fds[1].revents & POLLIN)) return;
    }
}

// All four edges must match. If several windows mapped at the same place, the earliest is
// returned, as a copy that stays valid while the thread appends.
std::optional<FirstFrames::Frame> FirstFrames::Of(const RECT& rect) const {
    std::lock_guard guard(m_impl->mutex);
    for (const Frame& f : m_impl->frames)
        if (f.rect.left == rect.left && f.rect.top == rect.top && f.rect.right == rect.right &&
            f.rect.bottom == rect.bottom)
            return f;
    return std::nullopt;
}

std::vector<FirstFrames::Frame> FirstFrames::All() const {
    std::lock_guard guard(m_impl->mutex);
    return m_impl->frames;
}

bool ServerCursor(CursorImage* out) {
    ::Display* x = TheServer().x;
    XSync(x, False);
    XFixesCursorImage* image = XFixesGetCursorImage(x);
    if (!image) return false;
    out->width = image->width;
    out->height = image->height;
    out->hotX = image->xhot;
    out->hotY = image->yhot;
    // XFixes delivers each pixel in an unsigned long whose low 32 bits are ARGB, and the cast
    // keeps those. For a cursor of 24 by 24 the centre is entry 12 * 24 + 12 = 300.
    out->centre = static_cast<uint32_t>(image->pixels[(image->height / 2) * image->width + image->width / 2]);
    XFree(image);
    return true;
}

POINT ServerPointer() {
    ::Display* x = TheServer().x;
    Window root, child;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return POINT{rx, ry};
}

// Ends the shared server and reaps it. `x` and `gtk` keep their values although their server is
// gone, so helpers that talk to it must not be used afterwards.
void StopServer() {
    Server& s = TheServer();
    if (s.pid <= 0) return;
    ::kill(s.pid, SIGTERM);
    ::waitpid(s.pid, nullptr, 0);
    // Makes a second call do nothing, rather than signal a pid that may belong to another process
    // by then.
    s.pid = -1;
}

bool Viewable(HWND topLevel) {
    Server& s = TheServer();
    unsigned long xid = s.gtk ? s.gtk->XidOf(topLevel) : 0;
    if (!xid) return false;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(s.x, xid, &attrs)) return false;
    // IsViewable requires the ancestors to be mapped as well, not just the window itself.
    return attrs.map_state == IsViewable;
}

// Looks at direct children of the root, so under a manager that reparents windows the answer is
// the frame's rectangle.
bool ServerTopWindowAt(POINT pt, RECT* out) {
    ::Display* x = TheServer().x;
    if (!x) return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return false;
    bool found = false;
    // Children come bottom to top.
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes attrs{};
        if (!XGetWindowAttributes(x, children[i], &attrs) || attrs.map_state != IsViewable) continue;
        // The position is that of the outer corner, while the width leaves out the border: x 10,
        // width 100 and border 2 give a right edge of 114, which is itself outside.
        const RECT r{attrs.x, attrs.y, attrs.x + attrs.width + 2 * attrs.border_width,
                     attrs.y + attrs.height + 2 * attrs.border_width};
        if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
        *out = r;
        found = true;
    }
    if (children) XFree(children);
    return found;
}

// Tests whether the property is present on the root, not whether a manager still answers, so one
// left behind counts until ForgetWindowManager deletes it.
bool WindowManagerRuns() {
    ::Display* x = TheServer().x;
    if (!x) return false;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // An absent property also returns Success, with no items, hence the second condition.
    const bool named = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type,
                                          &format, &items, &after, &data) == Success &&
                       items > 0;
    if (data) XFree(data);
    return named;
}

// The focus may sit on an inner window, so the tree is climbed to the top-level one. False when
// nothing has the focus or it follows the pointer.
bool ServerFocusRect(RECT* out) {
    ::Display* x = TheServer().x;
    if (!x) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    if (focus == None || focus == PointerRoot) return false;
    const Window rootWindow = DefaultRootWindow(x);
    // Up to the window whose parent is the root (a manager's frame, or the window itself).
    for (Window w = focus;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, w, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        // The root has no parent, so a focus on the root itself must stop here instead of climbing
        // to window 0.
        if (w == rootWindow) return false;
        if (parent == rootWindow) {
            XWindowAttributes attrs{};
            if (!XGetWindowAttributes(x, w, &attrs)) return false;
            *out = RECT{attrs.x, attrs.y, attrs.x + attrs.width + 2 * attrs.border_width,
                        attrs.y + attrs.height + 2 * attrs.border_width};
            return true;
        }
        w = parent;
    }
}

void ForgetWindowManager() {
    ::Display* x = TheServer().x;
    if (!x) return;
    XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False));
    // Waits until the server has deleted the property, so a question from another connection after
    // this call no longer finds it.
    XSync(x, False);
}

// The window must be viewable by now, since X answers XSetInputFocus on an unmapped one with an
// error. The flush sends the request but does not wait for it.
void FocusOnServer(HWND topLevel) {
    Server& s = TheServer();
    unsigned long xid = s.gtk ? s.gtk->XidOf(topLevel) : 0;
    if (!xid) return;
    XSetInputFocus(s.x, xid, RevertToParent, CurrentTime);
    XFlush(s.x);
}

// What the toolkit drew, in the same layout as ScreenPixels so the two compare entry by entry.
// Empty when the window has no surface.
std::vector<uint32_t> SurfacePixels(HWND top) {
    std::vector<uint32_t> px;
    cairo_surface_t* s = platform::ui::WindowSurfaceOf(top);
    if (!s) return px;
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Rows lie `stride` bytes apart, which may be more than w * 4, so the step is made in
        // bytes before the cast.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = row[x] & 0xFFFFFF;
    }
    return px;
}

// Counts differing pixels: 0 means the screen shows exactly what was drawn, -1 that no comparison
// was possible, for example because window and surface differ in size.
int PixelsUnlikeSurface(HWND top) {
    RECT r{};
    if (!GetWindowRect(top, &r)) return -1;
    std::vector<uint32_t> drawn = SurfacePixels(top), screen;
    if (drawn.empty() || !ScreenPixels(r, &screen) || screen.size() != drawn.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < drawn.size(); ++i) n += drawn[i] != screen[i];
    return n;
}

bool SaveScreenPng(const RECT& r, const std::string& path) {
    std::vector<uint32_t> px;
    if (!ScreenPixels(r, &px)) return false;
    return SavePixelsPng(px, r.right - r.left, r.bottom - r.top, path);
}

bool SavePixelsPng(const std::vector<uint32_t>& px, int w, int h, const std::string& path) {
    // Each row is copied straight out of `px`, so its size must be exactly w * h.
    if (w <= 0 || h <= 0 || px.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(data + y * stride, &px[static_cast<size_t>(y * w)], static_cast<size_t>(w) * 4);
    // Cairo has to be told that the data was written behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

namespace {
// The timer callback carries no pointer of the caller's, so the current ModalAnswer is found here.
// One is served at a time; a newer one takes the place.
ModalAnswer* g_answer = nullptr;
}

// Answers a dialog whose call blocks the test: the timer ticks inside the dialog's own message
// loop. Create it before opening the dialog, because a new window is recognised by differing from
// the one active now.
ModalAnswer::ModalAnswer(std::function<void(HWND)> answer, int timeoutMs)
    : m_answer(std::move(answer)),
      m_before(GetActiveWindow()),
      m_deadline(platform::ui::MonotonicMs() + static_cast<uint64_t>(timeoutMs)) {
    g_answer = this;
    m_timer = SetTimer(nullptr, 0, 20, &ModalAnswer::Tick);
}

ModalAnswer::~ModalAnswer() {
    if (m_timer) KillTimer(nullptr, m_timer);
    // A newer ModalAnswer may have taken the place and must keep it.
    if (g_answer == this) g_answer = nullptr;
}

void ModalAnswer::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_answer) g_answer->Look();
}

// Waits over several ticks for a new active window whose screen pixels equal its surface, then
// answers once.
void ModalAnswer::Look() {
    if (m_done) return;
    HWND active = GetActiveWindow();
    bool fresh = active && active != m_before;
    if (fresh) {
        opened = active;
        unlike = Viewable(active) ? PixelsUnlikeSurface(active) : -1;
    }
    bool late = platform::ui::MonotonicMs() >= m_deadline;
    // A new window with 5 differing pixels is looked at again on the next tick until the deadline.
    // After it, that window is sent IDCANCEL so the blocked call can return; with no new window
    // the timer just stops.
    if (!(fresh && unlike == 0) && !late) return;
    m_done = true;  // the answer pumps messages: no second look from inside it
    KillTimer(nullptr, m_timer);
    m_timer = 0;
    if (fresh && unlike == 0) {
        seen = active;
        m_answer(active);
    } else if (fresh) {
        PostMessage(active, WM_COMMAND, IDCANCEL, 0);
    }
}

// Clicks the centre through the server, so a window lying over the control would get the click
// instead. Edges 100 and 180 give x 140.
void ClickControlOf(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    RECT r{};
    GetWindowRect(control, &r);
    FakeClick(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return platform::ui::PumpUntil(done, timeoutMs);
}

void PumpFor(int ms) {
    uint64_t until = platform::ui::MonotonicMs() + static_cast<uint64_t>(ms);
    // The extra 100 ms let the condition end the wait before the limit does: for 20 ms the limit
    // is 120.
    platform::ui::PumpUntil([&] { return platform::ui::MonotonicMs() >= until; }, ms + 100);
}

void GtkTest::SetUp() {
    // A machine without Xvfb skips the test, while a server that is installed but does not work
    // fails it.
    if (XvfbMissing()) GTEST_SKIP() << Unavailable();
    ASSERT_TRUE(Unavailable().empty()) << Unavailable();
}

void GtkTest::TearDown() {
    uitest::DestroyThreadWindows();
    // Gives the messages left over from destroying the windows a chance to be handled before the
    // next test.
    PumpFor(20);
}

}  // namespace gtktest
