// The non-client area: frame sizes, hit testing, the caption drag and size loops, system
// commands, the classic frame drawing, and the fixed system metrics.
#include "UiTestSupport.h"

#include "platform/controls/Menu.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/SysMetrics.h"
#include "platform/core/Geometry.h"
#include "platform/user/Display.h"

#include <cairo.h>

using namespace uitest;
namespace hl = platform::display::headless;

namespace {

class NonClientTest : public UiTest {};

TEST_F(NonClientTest, FrameSizesFollowTheStyles) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT expected;  // the window rectangle for client (0,0,100,100)
    };
    const Case cases[] = {
        {WS_POPUP, 0, FALSE, {0, 0, 100, 100}},
        {WS_POPUP | WS_BORDER, 0, FALSE, {-1, -1, 101, 101}},
        {WS_POPUP | WS_DLGFRAME, 0, FALSE, {-3, -3, 103, 103}},
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 104, 104}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 104, 104}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, FALSE, {-3, -22, 103, 103}},
        {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {-2, -2, 102, 102}},
        {WS_CHILD | WS_BORDER, WS_EX_STATICEDGE, FALSE, {-2, -2, 102, 102}},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, 100, 100};
        AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle);
        EXPECT_EQ(CRect(r), CRect(c.expected)) << std::hex << c.style << " " << c.exStyle;
    }
    // Scroll bars take their room from the client area.
    HWND w = CreateTop(RECT{0, 0, 200, 100}, WS_POPUP | WS_VSCROLL | WS_HSCROLL);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(CRect(client), CRect(0, 0, 184, 84));
}

TEST_F(NonClientTest, HitTestingFindsCaptionButtonsBordersAndClient) {
    HWND w = CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    struct Case {
        POINT pt;
        LRESULT hit;
    };
    const Case cases[] = {
        {{300, 110}, HTCAPTION},   {{300, 250}, HTCLIENT},      {{101, 250}, HTLEFT},
        {{498, 250}, HTRIGHT},     {{300, 101}, HTTOP},         {{300, 398}, HTBOTTOM},
        {{101, 101}, HTTOPLEFT},   {{499, 399}, HTBOTTOMRIGHT}, {{488, 112}, HTCLOSE},
        {{470, 112}, HTMAXBUTTON}, {{454, 112}, HTMINBUTTON},   {{110, 112}, HTSYSMENU},
        {{50, 50}, HTNOWHERE},
    };
    for (const Case& c : cases) {
        LRESULT hit = SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y));
        EXPECT_EQ(hit, c.hit) << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(NonClientTest, DraggingTheCaptionMovesTheWindowInAMoveLoop) {
    HWND w = CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Drain();
    Log::Get().Watch({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_MOVING, WM_SYSCOMMAND});
    // The rest of the drag arrives while the loop runs, as from a real pointer.
    static int step = 0;
    step = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR, DWORD) {
        if (step == 0) hl::MouseMove(POINT{330, 140});
        if (step == 1) hl::MouseMove(POINT{350, 140});
        if (step == 2) hl::MouseUp(POINT{350, 140});
        ++step;
    });
    hl::MouseDown(POINT{300, 110});
    PumpFor([] { return step >= 3; });
    Drain();
    KillTimer(nullptr, timer);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(CRect(r), CRect(150, 130, 550, 430));
    EXPECT_EQ(Log::Get().Count(w, WM_ENTERSIZEMOVE), 1);
    EXPECT_EQ(Log::Get().Count(w, WM_EXITSIZEMOVE), 1);
    EXPECT_GE(Log::Get().Count(w, WM_MOVING), 2);
    auto entries = Log::Get().Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].message, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(entries[0].wParam, 0xF012u);  // SC_MOVE | HTCAPTION
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(NonClientTest, MaximiseFillsTheWorkAreaAndRestoreComesBack) {
    HWND w = CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Log::Get().Watch({WM_SIZE});
    SendMessage(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(CRect(r), CRect(-4, -4, 1924, 1044));  // frame just outside the work area
    auto sizes = Log::Get().Entries();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    EXPECT_EQ(LOWORD(sizes.back().lParam), 1920);
    // Double-clicking the caption restores it.
    hl::DoubleClick(POINT{300, 5});
    Drain();
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(CRect(r), CRect(100, 100, 500, 400));
    SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(CRect(r), CRect(100, 100, 500, 400));
}

TEST_F(NonClientTest, AWindowReadiedForItsShowSeesNothingUntilTheShowWhichDrawsItAsUsual) {
    HWND w = CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW);
    HWND child = CreateChild(w, RECT{0, 0, 50, 50}, 7, WS_CHILD);
    Log::Get().Watch({});
    ASSERT_TRUE(PrepareShowWindow(w, SW_SHOWMAXIMIZED));
    // Its place, state and messages stay as they were: only the maximised size is asked.
    for (const auto& m : Log::Get().Entries()) EXPECT_EQ(m.message, static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_FALSE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(CRect(r), CRect(100, 100, 500, 400));

    // The show is the show it would have been, and the surface made ahead is drawn as a new one.
    Log::Get().Watch({WM_SIZE});
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(CRect(r), CRect(-4, -4, 1924, 1044));
    auto sizes = Log::Get().Entries();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    EXPECT_EQ(LOWORD(sizes.back().lParam), 1920);
    Drain();
    cairo_surface_t* surface = platform::ui::WindowSurfaceOf(w);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(surface), 1928);
    EXPECT_EQ(cairo_image_surface_get_height(surface), 1048);
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(CRect(r), CRect(100, 100, 500, 400));

    // Only a hidden top-level window is readied.
    EXPECT_FALSE(PrepareShowWindow(w, SW_SHOWMAXIMIZED));
    EXPECT_FALSE(PrepareShowWindow(child, SW_SHOWMAXIMIZED));
    EXPECT_FALSE(PrepareShowWindow(nullptr, SW_SHOW));
}

TEST_F(NonClientTest, TheCloseButtonClosesTheWindow) {
    HWND w = CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Drain();
    Log::Get().Watch({WM_CLOSE});
    hl::Click(POINT{488, 112});
    Drain();
    EXPECT_FALSE(IsWindow(w));
}

// A window whose system menu lost its close item (or has it disabled) keeps its close button,
// drawn grey, and a click on it does nothing; with the item back enabled it closes again.
TEST_F(NonClientTest, TheCloseButtonFollowsTheSystemMenusCloseItem) {
    HWND w = CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Drain();
    // The close glyph's centre, in client coordinates through the client origin (4, 23).
    const POINT glyph{385 - 4, 13 - 23};
    ASSERT_EQ(hl::ClientPixel(w, glyph), GetSysColor(COLOR_BTNTEXT));

    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_NE(sys, nullptr);
    ASSERT_NE(EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), -1);
    RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Drain();
    EXPECT_EQ(hl::ClientPixel(w, glyph), GetSysColor(COLOR_GRAYTEXT));
    hl::Click(POINT{488, 112});
    Drain();
    EXPECT_TRUE(IsWindow(w)) << "a disabled close item";

    ASSERT_TRUE(DeleteMenu(sys, SC_CLOSE, MF_BYCOMMAND));
    hl::Click(POINT{488, 112});
    Drain();
    EXPECT_TRUE(IsWindow(w)) << "no close item";

    ASSERT_TRUE(AppendMenu(sys, MF_STRING, SC_CLOSE, "close"));
    hl::Click(POINT{488, 112});
    Drain();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(NonClientTest, ALeftScrollBarStandsLeftOfTheClientArea) {
    // The same window twice, its vertical bar at the right and at the left.
    HWND right =
        CreateTop(RECT{100, 100, 300, 200}, WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, "right");
    HWND left = CreateTop(RECT{400, 100, 600, 200}, WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, "left",
                          WS_EX_LEFTSCROLLBAR);
    for (HWND w : {right, left}) {
        SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
        SetScrollInfo(w, SB_VERT, &v, TRUE);
        SCROLLINFO h{sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 399, 100, 0, 0};
        SetScrollInfo(w, SB_HORZ, &h, TRUE);
    }
    Drain();
    RECT client;
    GetClientRect(left, &client);
    EXPECT_EQ(CRect(client), CRect(0, 0, 184, 84));
    POINT origin{0, 0};
    ClientToScreen(left, &origin);
    EXPECT_EQ(origin.x, 416);
    const struct {
        POINT pt;
        LRESULT hit;
    } cases[] = {
        {{405, 150}, HTVSCROLL}, {{595, 150}, HTCLIENT}, {{405, 195}, HTGROWBOX}, {{500, 195}, HTHSCROLL}};
    for (const auto& c : cases)
        EXPECT_EQ(SendMessage(left, WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)), c.hit)
            << c.pt.x << "," << c.pt.y;
    // The bar is drawn where the right one is drawn in its window, mirrored: its arrows, track
    // and thumb pixel for pixel, and the client area where the other has its bar.
    for (int y : {3, 8, 30, 60, 76}) {
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(hl::ClientPixel(left, POINT{x - 16, y}), hl::ClientPixel(right, POINT{184 + x, y}))
                << x << "," << y;
        EXPECT_EQ(hl::ClientPixel(left, POINT{180, y}), GetSysColor(COLOR_WINDOW)) << y;
    }
    // A press on its down arrow scrolls the window.
    Log::Get().Watch({WM_VSCROLL});
    hl::Click(POINT{408, 100 + 84 - 6});
    Drain();
    std::vector<WPARAM> codes;
    for (const Logged& e : Log::Get().Entries())
        if (e.hwnd == left) codes.push_back(LOWORD(e.wParam));
    EXPECT_EQ(codes, (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST_F(NonClientTest, TheFrameIsDrawnInTheClassicColours) {
    HWND w = CreateTop(RECT{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "frame");
    SetActiveWindow(w);
    Drain();
    // Window coordinates through the client origin (4, 23): the caption and the frame.
    EXPECT_EQ(hl::ClientPixel(w, POINT{200 - 4, 10 - 23}), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(hl::ClientPixel(w, POINT{1 - 4, 200 - 23}), GetSysColor(COLOR_BTNFACE));
    // The class background (COLOR_WINDOW) fills the client.
    EXPECT_EQ(hl::ClientPixel(w, POINT{100, 100}), GetSysColor(COLOR_WINDOW));
}

TEST_F(NonClientTest, SystemMetricsAndTheWorkAreaAreFixed) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(CRect(work), CRect(0, 0, 1920, 1040));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(1000), 0u);
}

}  // namespace
