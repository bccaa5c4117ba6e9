/*
 * Stands in for a real screen: it reports a made-up desktop, counts the repaints windows announce,
 * and lets a test play the user. Input helpers build on one another down to a few calls into the
 * ui input functions, with client points turned into screen points on the way. What that input
 * causes is handled when the thread's message loop is pumped, so a test injects, pumps, and then
 * reads pixels or saves a PNG. The pixel functions read the cairo surface of the top-level window
 * directly, which is why they flush it first.
 */
#include "platform/display/Headless.h"

#include "platform/core/CodePage.h"
#include "platform/core/Process.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform::display {

HeadlessDisplay::HeadlessDisplay(SIZE desktop, int taskBarHeight)
    : m_desktop(desktop), m_taskBar(taskBarHeight) {}

// The right and bottom edges are exclusive, so at the default size the last pixel is (1919, 1079).
RECT HeadlessDisplay::DesktopRect() const {
    return RECT{0, 0, m_desktop.cx, m_desktop.cy};
}

// The task bar takes its height off the bottom: 1080 - 40 leaves a work area 1040 high.
RECT HeadlessDisplay::WorkArea() const {
    return RECT{0, 0, m_desktop.cx, m_desktop.cy - m_taskBar};
}

// Counts calls, not pixels: the window and the dirty rectangle are ignored, so a test compares the
// count before and after an action.
void HeadlessDisplay::SurfaceUpdated(HWND, const RECT&) {
    ++m_presents;
}

namespace {

// The desktop the environment asks for with MKTDESK_HEADLESS_DESKTOP=<width>x<height> (each 320
// to 8192; anything else keeps 1920x1080), so that a program run on the headless display can be
// looked at on a small or a large screen.
SIZE ChosenDesktop() {
    SIZE desktop{1920, 1080};
    const char* v = std::getenv("MKTDESK_HEADLESS_DESKTOP");
    if (!v || !*v) return desktop;
    char* end = nullptr;
    // For "800x600" the first strtol stops at the 'x' with width 800, and the second starts one
    // character later and reads 600. A missing number reads as 0 and falls to the range check
    // below.
    const long width = std::strtol(v, &end, 10);
    if (!end || (*end != 'x' && *end != 'X')) return desktop;
    const long height = std::strtol(end + 1, &end, 10);
    // The text has to end right after the height, so "800x600px" keeps the default. A number too
    // large for a long comes back as the largest long and fails the 8192 limit.
    if (!end || *end || width < 320 || width > 8192 || height < 320 || height > 8192) return desktop;
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

}  // namespace

HeadlessDisplay& InstallHeadless() {
    // The static initialiser runs once even if several threads arrive together, so later calls
    // neither read the environment again nor install a second display.
    static HeadlessDisplay* installed = [] {
        auto display = std::make_unique<HeadlessDisplay>(ChosenDesktop());
        // Taken before the move, which leaves `display` empty; the display itself now belongs to
        // the ui layer.
        HeadlessDisplay* raw = display.get();
        ui::InstallDisplay(std::move(display));
        return raw;
    }();
    return *installed;
}

namespace headless {

void MouseMove(POINT pt) {
    ui::InputMouseMove(pt);
}
void MouseDown(POINT pt, int button) {
    ui::InputMouseButton(button, true, pt);
}
void MouseUp(POINT pt, int button) {
    ui::InputMouseButton(button, false, pt);
}

void Click(POINT pt, int button) {
    MouseDown(pt, button);
    MouseUp(pt, button);
}

// Sends two full clicks with nothing pumped between them; no separate double-click event is
// injected.
void DoubleClick(POINT pt, int button) {
    Click(pt, button);
    Click(pt, button);
}

void Wheel(POINT pt, int delta) {
    ui::InputMouseWheel(delta, pt);
}

// `clientPt` is a copy, so converting it in place leaves the caller's point alone.
POINT ClientToScreenPt(HWND hwnd, POINT clientPt) {
    ClientToScreen(hwnd, &clientPt);
    return clientPt;
}

void ClickClient(HWND hwnd, POINT clientPt, int button) {
    Click(ClientToScreenPt(hwnd, clientPt), button);
}

void MoveToClient(HWND hwnd, POINT clientPt) {
    MouseMove(ClientToScreenPt(hwnd, clientPt));
}

void KeyDown(UINT vk) {
    ui::InputKey(vk, true);
}
void KeyUp(UINT vk) {
    ui::InputKey(vk, false);
}

void PressKey(UINT vk) {
    KeyDown(vk);
    KeyUp(vk);
}

// The length is passed along, so the text needs no terminating NUL.
void TypeGbk(std::string_view gbk) {
    ui::InputText(gbk.data(), gbk.size());
}

void TypeUtf8(std::string_view utf8) {
    std::string gbk = platform::Utf8ToGbk(utf8);
    TypeGbk(gbk);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return ui::PumpUntil(done, timeoutMs);
}

namespace {

// Milliseconds of processor time the calling thread has used.
uint64_t ThreadCpuMs() {
    // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

}  // namespace

// The time limit only guards against messages that keep making new ones; it counts the thread's
// own processor time, so a loaded machine that runs the thread slowly still empties the queue
// (counting wall time, work that was waiting could be left undone and a test read stale pixels).
// A wall-clock limit twenty times as long stays as the last guard.
void PumpPending(int timeoutMs) {
    // A negative timeout counts as 0, and with 0 the loop below doesn't run at all. The default of
    // 2000 allows 2 s of processor time and 40 s of wall time.
    const uint64_t budget = static_cast<uint64_t>(std::max(timeoutMs, 0));
    const uint64_t cpuDeadline = ThreadCpuMs() + budget;
    const uint64_t wallDeadline = ui::MonotonicMs() + 20 * budget;
    while (ThreadCpuMs() < cpuDeadline && ui::MonotonicMs() < wallDeadline) {
        // A false result alone doesn't end the loop: the peek tells an empty queue from one that
        // still holds something. WM_QUIT ends it too, and PM_NOREMOVE leaves that message in place
        // for the loop that has to see it.
        if (!ui::PumpOneMessage(false)) {
            MSG probe;
            if (!PeekMessage(&probe, nullptr, 0, 0, PM_NOREMOVE)) return;
            if (probe.message == WM_QUIT) return;
        }
    }
    // Out of time with work still waiting: something keeps making new messages.
    MSG probe;
    // The peek is made only with debug output on, and merely names the message at the head of the
    // queue for the trace.
    if (platform::DebugOutputEnabled() && PeekMessage(&probe, nullptr, 0, 0, PM_NOREMOVE))
        TRACE("PumpPending: the loop is still busy after %d ms (message %04x to %p)\n", timeoutMs,
              static_cast<unsigned>(probe.message), static_cast<void*>(probe.hwnd));
}

void DestroyThreadWindows() {
    // Comes first so that mouse input is no longer directed to a window about to be destroyed.
    ReleaseCapture();
    std::vector<HWND> mine;
    // The handles are gathered before anything is destroyed, because destroying windows during the
    // enumeration would change the list being walked.
    EnumThreadWindows(
        ui::CurrentThreadId(),
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&mine));
    // Destroying a window takes its children and owned windows with it, so a handle later in the
    // list may already be dead; hence the IsWindow test.
    for (HWND h : mine)
        if (IsWindow(h)) DestroyWindow(h);
    PumpPending(500);
}

bool SaveWindowPng(HWND topLevel, const std::string& path) {
    cairo_surface_t* surface = ui::WindowSurfaceOf(topLevel);
    if (!surface) return false;
    // Cairo may hold back drawing; without the flush the file could lack the latest strokes.
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool SaveWindowPngWithPopups(HWND topLevel, const std::string& path) {
    cairo_surface_t* frame = ui::WindowSurfaceOf(topLevel);
    if (!frame) return false;
    cairo_surface_flush(frame);
    RECT frameRect{};
    GetWindowRect(topLevel, &frameRect);
    // The picture has the size of the frame, so any part of a menu that hangs over the window's
    // edge is cut off.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, frameRect.right - frameRect.left,
                                                      frameRect.bottom - frameRect.top);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    // "#32768" is the system's window class for popup menus. Each search resumes after the
    // previous popup, and menus drawn later cover earlier ones where they overlap.
    for (HWND popup = FindWindow("#32768", nullptr); popup;
         popup = FindWindowEx(nullptr, popup, "#32768", nullptr)) {
        cairo_surface_t* surface = ui::WindowSurfaceOf(popup);
        if (!surface || !IsWindowVisible(popup)) continue;
        cairo_surface_flush(surface);
        RECT r{};
        GetWindowRect(popup, &r);
        // Screen position becomes picture position by subtracting the frame's corner: a menu at x
        // 130 over a frame at x 100 is drawn at 30.
        cairo_set_source_surface(cr, surface, r.left - frameRect.left, r.top - frameRect.top);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    return ok;
}

// Child windows have no surface of their own here, so the pixels come from the root window.
// Without a surface `m_data` stays null and At answers 0xFFFFFFFF for every point.
ClientPixels::ClientPixels(HWND hwnd) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    cairo_surface_t* surface = ui::WindowSurfaceOf(top);
    if (!surface) return;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT topRect{};
    GetWindowRect(top, &topRect);
    // With the client origin at screen (108, 130) and the window at (100, 100), the offset is (8,
    // 30), so At(0, 0) reads surface pixel (8, 30).
    m_dx = origin.x - topRect.left;
    m_dy = origin.y - topRect.top;
    cairo_surface_flush(surface);
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
    m_stride = cairo_image_surface_get_stride(surface);
    // Borrowed from the surface, not copied, which is why the object must not outlive the next run
    // of the loop.
    m_data = cairo_image_surface_get_data(surface);
}

COLORREF ClientPixels::At(int x, int y) const {
    // The sum is made in 64 bits so that extreme coordinates can't overflow. The bounds are those
    // of the surface: a point just outside the client area, such as x = -1, can still yield a
    // frame pixel.
    const long long sx = static_cast<long long>(x) + m_dx, sy = static_cast<long long>(y) + m_dy;
    if (!m_data || sx < 0 || sy < 0 || sx >= m_width || sy >= m_height) return 0xFFFFFFFF;
    uint32_t px = 0;
    // Rows are `m_stride` bytes apart, which may exceed width * 4. The memcpy reads the four bytes
    // without assuming alignment or aliasing.
    std::memcpy(&px, m_data + sy * m_stride + sx * 4, sizeof px);
    // Cairo keeps red in the high colour byte, COLORREF in the low one: 0x112233 becomes 0x332211.
    // The top byte ends up 0, so a real colour can't be mistaken for 0xFFFFFFFF.
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

// Looks up the surface anew on each call; to read many pixels, keep one ClientPixels instead.
COLORREF ClientPixel(HWND hwnd, POINT clientPt) {
    return ClientPixels(hwnd).At(clientPt.x, clientPt.y);
}

}  // namespace headless

}  // namespace platform::display
