/*
 * Builds the fixtures the skin tests run on: an in-memory resource library, a headless desktop,
 * host windows and a drawing canvas. SkinTest::SetUp installs the display and skin images before a
 * test body runs, and TearDown drains what is left in the queue. Actions given to RunLater wait in
 * a map shared by the timers, so they run when messages are pumped, not at the call.
 */
#include "SkinTestSupport.h"

#include "platform/controls/Menu.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <cairo.h>
#include <unistd.h>

#include <map>

namespace skintest {

namespace {

// A 22 x 22 PNG: a coloured square with a dark edge and a light disc in the middle, filling
// the whole image (so its drawn extent shows where the icon went).
std::string IconPng(double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 22, 22);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_paint(cr);
    cairo_rectangle(cr, 1, 1, 20, 20);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
    cairo_arc(cr, 11, 11, 5, 0, 6.2832);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string bytes;
    // Cairo may deliver the PNG in several chunks, so the callback appends each one to the string
    // passed as its closure.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

std::map<UINT_PTR, std::function<void()>>& Pending() {
    static std::map<UINT_PTR, std::function<void()>> pending;
    return pending;
}

// The timer is killed first because it would otherwise repeat. The action is moved out and its
// entry erased before it runs, so it can call RunLater itself, even if the new timer gets the same
// id.
void LaterProc(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    auto it = Pending().find(id);
    if (it == Pending().end()) return;
    std::function<void()> action = std::move(it->second);
    Pending().erase(it);
    action();
}

}  // namespace

HINSTANCE TestResources() {
    // The static initialiser runs once; later calls return the same handle without registering the
    // resources again.
    static HINSTANCE library = [] {
        using platform::ui::MenuTemplate;
        using platform::ui::MenuTemplateItem;
        HINSTANCE lib = platform::ui::ResourceLibrary("skinshelltest.dll");
        const char* items[] = {"File", "Quotes", "Window", "Help"};
        MenuTemplate menu;
        for (int i = 0; i < 4; ++i) {
            std::vector<MenuTemplateItem> entries;
            // With i = 1 and e = 2 this adds "Quotes entry 3" carrying TestCommand(1, 2).
            for (int e = 0; e < 3; ++e)
                entries.emplace_back(std::string(items[i]) + " entry " + std::to_string(e + 1),
                                     TestCommand(i, e));
            menu.items.emplace_back(items[i], std::move(entries));
        }
        platform::ui::SetMenuResource(lib, MAKEINTRESOURCE(kTestMenu), std::move(menu));
        const double colours[4][3] = {{0.9, 0.3, 0.2}, {0.2, 0.7, 0.3}, {0.2, 0.4, 0.9}, {0.9, 0.8, 0.2}};
        for (int i = 0; i < 4; ++i)
            platform::ui::SetImageResource(lib, RT_ICON, MAKEINTRESOURCE(kFirstIcon + i),
                                           IconPng(colours[i][0], colours[i][1], colours[i][2]));
        return lib;
    }();
    return library;
}

void RunLater(std::function<void()> action, UINT delayMs) {
    // With no window, SetTimer ignores the id passed in and returns a new one, which becomes the
    // map key.
    const UINT_PTR id = ::SetTimer(nullptr, 0, delayMs, LaterProc);
    Pending()[id] = std::move(action);
}

// Keeps the display that was installed before, for the destructor to put back; nested instances
// must therefore end in reverse order.
ScopedDesktop::ScopedDesktop(SIZE desktop, int taskBarHeight)
    : m_previous(platform::ui::InstallDisplay(
          std::make_unique<platform::display::HeadlessDisplay>(desktop, taskBarHeight))) {}

ScopedDesktop::~ScopedDesktop() {
    platform::ui::InstallDisplay(std::move(m_previous));
}

void SkinTest::SetUp() {
    platform::display::InstallHeadless();
    platform::ui::InputMouseMove(POINT{1900, 1060});
    testsupport::InstallSkinImages();
}

void SkinTest::TearDown() {
    ::ReleaseCapture();
    Pump();
}

// CreateEx takes a width and height, so the edges are subtracted: left 10 and right 310 give 300.
bool HostWnd::MakeTopLevel(const RECT& rc) {
    return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                    rc.bottom - rc.top, nullptr, nullptr) != FALSE;
}

// The rectangle is in the parent's client coordinates, and the parent must already have its
// window.
bool HostWnd::MakeChild(CWnd* parent, const RECT& rc) {
    return CreateEx(0, nullptr, "panel", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                    rc.bottom - rc.top, parent->m_hWnd, nullptr) != FALSE;
}

LRESULT HostWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // System commands are recorded and swallowed, so a test can check the request while the host
    // is neither moved, minimised nor closed by it.
    if (message == WM_SYSCOMMAND) {
        commands.push_back(wParam);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

Canvas::Canvas(int w, int h, COLORREF fill) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, fill);
}

Canvas::~Canvas() {
    // A bitmap can't be deleted while selected into a device context, so the old one goes back
    // before the members are destroyed.
    dc.SelectObject(old);
}

}  // namespace skintest
