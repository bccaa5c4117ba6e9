// The painting cycle: update areas, WM_PAINT/WM_ERASEBKGND, children drawn into their
// top-level window's surface with clipping, and a window saved as PNG.
#include "UiTestSupport.h"

#include "platform/core/CString.h"
#include "platform/afx/Wnd.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"
#include "platform/gdi/OnWindow.h"
#include "tests/support/TestSupport.h"

#include <cairo.h>

#include <string>
#include <vector>

using namespace uitest;
namespace hl = platform::display::headless;

namespace {

class PaintTest : public UiTest {};

std::vector<std::string> g_painted;

// Fills its client area with one colour (and optionally a much larger area, to show clipping).
class SolidWnd : public CWnd {
public:
    SolidWnd(std::string name, COLORREF color) : m_name(std::move(name)), m_color(color) {}
    bool overreach = false;
    int paints = 0;
    void OnPaint() override {
        CPaintDC dc(this);
        ++paints;
        g_painted.push_back(m_name);
        CRect client;
        GetClientRect(&client);
        if (overreach) client.InflateRect(500, 500);
        dc.FillSolidRect(&client, m_color);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(2, 2, CString("行情"));
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    std::string m_name;
    COLORREF m_color;
};

constexpr COLORREF kPaintTestBlue = RGB(0, 0, 255);
constexpr COLORREF kPaintTestRed = RGB(255, 0, 0);
constexpr COLORREF kPaintTestGreen = RGB(0, 255, 0);

// A program makes many top-level windows hidden ahead of showing them (pop-ups, floating bars) and
// sizes them before they are shown; their pixels come into being only when needed, which must not
// change what is drawn: shown, a window is painted whole at its size of then, and drawing on a
// window that was never shown keeps what was drawn.
TEST_F(PaintTest, AHiddenTopLevelWindowIsDrawnWholeOnceShownAndKeepsWhatWasDrawnOnItBefore) {
    SolidWnd sized("sized", kPaintTestBlue);
    ASSERT_TRUE(sized.CreateEx(0, nullptr, "s", WS_POPUP, 10, 10, 100, 80, nullptr, nullptr));
    sized.MoveWindow(20, 30, 400, 300, FALSE);
    sized.ShowWindow(SW_SHOW);
    PumpFor([&] { return sized.paints > 0; });
    Drain();
    EXPECT_EQ(hl::ClientPixel(sized.GetSafeHwnd(), POINT{0, 79}), kPaintTestBlue);
    EXPECT_EQ(hl::ClientPixel(sized.GetSafeHwnd(), POINT{399, 299}), kPaintTestBlue);  // past the first size
    std::string path = (testsupport::MakeTempDir("png") / "sized.png").string();
    ASSERT_TRUE(hl::SaveWindowPng(sized.GetSafeHwnd(), path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 400);
    EXPECT_EQ(cairo_image_surface_get_height(png), 300);
    cairo_surface_destroy(png);
    sized.DestroyWindow();

    SolidWnd hidden("hidden", kPaintTestBlue);
    ASSERT_TRUE(hidden.CreateEx(0, nullptr, "h", WS_POPUP, 10, 10, 120, 90, nullptr, nullptr));
    {
        CClientDC dc(&hidden);
        ASSERT_TRUE(dc.GetSafeHdc());
        dc.FillSolidRect(CRect(0, 0, 60, 45), kPaintTestGreen);
    }
    EXPECT_EQ(hidden.paints, 0);
    EXPECT_EQ(hl::ClientPixel(hidden.GetSafeHwnd(), POINT{59, 44}), kPaintTestGreen);
    EXPECT_EQ(hl::ClientPixel(hidden.GetSafeHwnd(), POINT{60, 45}), RGB(255, 255, 255));  // not drawn on
    hidden.DestroyWindow();
}

TEST_F(PaintTest, AChildIsPaintedIntoItsParentsSurfaceAndTheWindowSavesAsPng) {
    SolidWnd parent("parent", kPaintTestBlue), child("child", kPaintTestRed);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 300, 200,
                                nullptr, nullptr));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_VISIBLE, CRect(50, 40, 150, 100), &parent, 1));
    g_painted.clear();
    PumpFor([&] { return parent.paints > 0 && child.paints > 0; });
    Drain();
    EXPECT_EQ(g_painted, (std::vector<std::string>{"parent", "child"}));  // parents first
    EXPECT_EQ(hl::ClientPixel(parent.GetSafeHwnd(), POINT{40, 150}), kPaintTestBlue);
    EXPECT_EQ(hl::ClientPixel(parent.GetSafeHwnd(), POINT{140, 90}), kPaintTestRed);  // inside the child
    EXPECT_EQ(hl::ClientPixel(child.GetSafeHwnd(), POINT{99, 59}), kPaintTestRed);
    EXPECT_EQ(hl::ClientPixel(parent.GetSafeHwnd(), POINT{150, 100}), kPaintTestBlue);  // just past it

    std::string path = (testsupport::MakeTempDir("png") / "window.png").string();
    ASSERT_TRUE(hl::SaveWindowPng(parent.GetSafeHwnd(), path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 300);
    EXPECT_EQ(cairo_image_surface_get_height(png), 200);
    auto* data = cairo_image_surface_get_data(png);
    int stride = cairo_image_surface_get_stride(png);
    uint32_t px = *reinterpret_cast<uint32_t*>(data + 70 * stride + 120 * 4);
    EXPECT_EQ(px & 0xFFFFFF, 0xFF0000u);  // red, as cairo stores it (xRGB)
    cairo_surface_destroy(png);
    // Children have no surface of their own.
    EXPECT_FALSE(hl::SaveWindowPng(child.GetSafeHwnd(), path));
    parent.DestroyWindow();
}

TEST_F(PaintTest, ClipChildrenDecidesWhetherAParentRepaintCoversItsChildren) {
    for (bool clipChildren : {true, false}) {
        SolidWnd parent("parent", kPaintTestBlue), child("child", kPaintTestRed);
        DWORD style = WS_POPUP | WS_VISIBLE | (clipChildren ? WS_CLIPCHILDREN : 0);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", style, 100, 100, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(child.Create(nullptr, "c", WS_VISIBLE, CRect(50, 40, 150, 100), &parent, 1));
        PumpFor([&] { return parent.paints > 0 && child.paints > 0; });
        Drain();
        g_painted.clear();
        parent.Invalidate();
        Drain();
        if (clipChildren) {
            // The parent cannot draw over the child, so the child is left alone.
            EXPECT_EQ(g_painted, (std::vector<std::string>{"parent"}));
        } else {
            // The parent draws over the child, which is invalidated and repaints after it.
            EXPECT_EQ(g_painted, (std::vector<std::string>{"parent", "child"}));
        }
        EXPECT_EQ(hl::ClientPixel(child.GetSafeHwnd(), POINT{10, 10}), kPaintTestRed) << clipChildren;
        parent.DestroyWindow();
    }
}

// A page shown with its controls over a tab control, as a property sheet lays them: the tab
// (above the page, drawing its whole client) and the page (no WS_CLIPCHILDREN) have still to
// paint when one control is painted at once (UpdateWindow, or RedrawWindow with RDW_UPDATENOW).
// They paint first, in the loop's order, so neither covers the control; the other control waits
// for the loop.
TEST_F(PaintTest, AControlUpdatedAtOnceIsNotCoveredByWindowsStillToPaintUnderIt) {
    for (bool redraw : {false, true}) {
        SolidWnd top("top", kPaintTestGreen), page("page", kPaintTestBlue), tab("tab", kPaintTestGreen),
            control("control", kPaintTestRed), other("other", kPaintTestGreen);
        ASSERT_TRUE(top.CreateEx(0, nullptr, "t", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 200,
                                 nullptr, nullptr));
        ASSERT_TRUE(page.Create(nullptr, "p", WS_VISIBLE, CRect(10, 10, 290, 190), &top, 1));
        ASSERT_TRUE(tab.Create(nullptr, "tab", WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 300, 200), &top, 2));
        ASSERT_TRUE(control.Create(nullptr, "c", WS_VISIBLE, CRect(20, 20, 120, 120), &page, 3));
        ASSERT_TRUE(other.Create(nullptr, "o", WS_VISIBLE, CRect(150, 20, 250, 120), &page, 4));
        ASSERT_EQ(::GetWindow(top.GetSafeHwnd(), GW_CHILD), tab.GetSafeHwnd());  // the tab lies above
        PumpFor([&] { return top.paints && page.paints && tab.paints && control.paints && other.paints; });
        Drain();
        g_painted.clear();
        top.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        if (redraw)
            control.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        else
            control.UpdateWindow();
        EXPECT_EQ(g_painted, (std::vector<std::string>{"top", "tab", "page", "control"})) << redraw;
        Drain();
        EXPECT_EQ(g_painted, (std::vector<std::string>{"top", "tab", "page", "control", "other"})) << redraw;
        EXPECT_EQ(hl::ClientPixel(control.GetSafeHwnd(), POINT{50, 50}), kPaintTestRed) << redraw;
        EXPECT_EQ(hl::ClientPixel(other.GetSafeHwnd(), POINT{50, 50}), kPaintTestGreen) << redraw;
        EXPECT_EQ(hl::ClientPixel(page.GetSafeHwnd(), POINT{5, 150}), kPaintTestBlue) << redraw;
        top.DestroyWindow();
    }
}

TEST_F(PaintTest, AWindowsDrawingIsClippedToItselfAndToSiblingsAboveIt) {
    SolidWnd parent("parent", kPaintTestBlue), low("low", kPaintTestGreen), high("high", kPaintTestRed);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 200,
                                nullptr, nullptr));
    ASSERT_TRUE(
        low.Create(nullptr, "low", WS_VISIBLE | WS_CLIPSIBLINGS, CRect(20, 20, 120, 120), &parent, 1));
    ASSERT_TRUE(high.Create(nullptr, "high", WS_VISIBLE, CRect(100, 100, 160, 160), &parent, 2));
    PumpFor([&] { return parent.paints && low.paints && high.paints; });
    Drain();
    // The lower sibling repaints, reaching far outside itself.
    low.overreach = true;
    low.Invalidate();
    low.UpdateWindow();
    HWND p = parent.GetSafeHwnd();
    EXPECT_EQ(hl::ClientPixel(p, POINT{30, 30}), kPaintTestGreen);
    EXPECT_EQ(hl::ClientPixel(p, POINT{110, 110}), kPaintTestRed);  // the sibling above keeps its pixels
    EXPECT_EQ(hl::ClientPixel(p, POINT{10, 10}), kPaintTestBlue);   // outside the child: untouched
    EXPECT_EQ(hl::ClientPixel(p, POINT{200, 50}), kPaintTestBlue);
    parent.DestroyWindow();
}

TEST_F(PaintTest, UpdateAreasEraseAndSynchronousUpdates) {
    HWND w = CreateTop(RECT{0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
    Drain();
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    RECT r1{10, 10, 20, 20}, r2{50, 60, 70, 80};
    InvalidateRect(w, &r1, FALSE);
    InvalidateRect(w, &r2, FALSE);
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(CRect(update), CRect(10, 10, 70, 80));
    // The update area is a region: validating a strip that covers the first rectangle leaves
    // exactly the second.
    RECT top{0, 0, 200, 30};
    ValidateRect(w, &top);
    GetUpdateRect(w, &update, FALSE);
    EXPECT_EQ(CRect(update), CRect(50, 60, 70, 80));

    PAINTSTRUCT seen{};
    int erases = 0;
    Log::Get().SetHandler(w, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ERASEBKGND) ++erases;
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            seen = ps;
            EndPaint(h, &ps);
            return 0;
        }
        return std::nullopt;
    });
    // UpdateWindow paints at once, without the loop; no erase was asked for.
    UpdateWindow(w);
    EXPECT_EQ(CRect(seen.rcPaint), CRect(50, 60, 70, 80));
    EXPECT_EQ(erases, 0);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(erases, 1);
    EXPECT_EQ(CRect(seen.rcPaint), CRect(0, 0, 200, 200));
    EXPECT_FALSE(seen.fErase);  // the background was drawn by WM_ERASEBKGND

    // Redraw off: no painting until it is turned back on and the window invalidated.
    Log::Get().Watch({WM_PAINT});
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, FALSE);
    Drain();
    EXPECT_EQ(Log::Get().Count(w, WM_PAINT), 0);
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(w, nullptr, FALSE);
    Drain();
    EXPECT_EQ(Log::Get().Count(w, WM_PAINT), 1);
}

TEST_F(PaintTest, ClientAndWindowDcsPlaceTheirOriginAndPresent) {
    SolidWnd parent("parent", kPaintTestBlue);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 100, 100, nullptr,
                                nullptr));
    PumpFor([&] { return parent.paints > 0; });
    int presents = platform::display::InstallHeadless().PresentCount();
    {
        CClientDC dc(&parent);
        dc.FillSolidRect(0, 0, 1, 1, kPaintTestGreen);  // client (0,0) is window (1,1) with the border
    }
    {
        CWindowDC dc(&parent);
        dc.FillSolidRect(0, 0, 1, 1, kPaintTestRed);  // the frame's corner
    }
    // Both contexts drew on the same top-level window: it presents once, when the loop has
    // nothing left to paint.
    Drain();
    EXPECT_EQ(platform::display::InstallHeadless().PresentCount(), presents + 1);
    EXPECT_EQ(hl::ClientPixel(parent.GetSafeHwnd(), POINT{0, 0}), kPaintTestGreen);
    EXPECT_EQ(hl::ClientPixel(parent.GetSafeHwnd(), POINT{-1, -1}), kPaintTestRed);
    EXPECT_EQ(WindowFromDC(nullptr), nullptr);
    parent.DestroyWindow();
}

// A drawing made off-screen is on the window once its copy is: what waits for it runs right after
// the copy reaches the window's context (through a memory context between), at once for a drawing
// on the window's own context, and never for a memory context dropped uncopied.
TEST_F(PaintTest, WhatWaitsForAnOffScreenDrawingRunsOnceItsCopyIsOnTheWindow) {
    SolidWnd wnd("w", kPaintTestBlue);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr));
    PumpFor([&] { return wnd.paints > 0; });
    const HWND hwnd = wnd.GetSafeHwnd();
    std::vector<std::string> events;
    {
        CClientDC dc(&wnd);
        {
            CMemDC outer(&dc, CRect(0, 0, 40, 40));
            outer.FillSolidRect(0, 0, 40, 40, kPaintTestRed);
            {
                CMemDC inner(&outer, CRect(0, 0, 20, 20));
                inner.FillSolidRect(0, 0, 20, 20, kPaintTestGreen);
                platform::WhenOnWindow(&inner, [&] {
                    // The window holds the picture when it runs.
                    events.push_back(hl::ClientPixel(hwnd, POINT{5, 5}) == kPaintTestGreen &&
                                             hl::ClientPixel(hwnd, POINT{30, 30}) == kPaintTestRed
                                         ? "inner on the window"
                                         : "inner run early");
                });
            }
            EXPECT_TRUE(events.empty()) << "copied only into another memory context";
            CDC dropped;
            ASSERT_TRUE(dropped.CreateCompatibleDC(&dc));
            platform::WhenOnWindow(&dropped, [&] { events.push_back("dropped"); });
            dropped.DeleteDC();
        }
        ASSERT_EQ(events, std::vector<std::string>{"inner on the window"});
        platform::WhenOnWindow(&dc, [&] { events.push_back("window"); });
        EXPECT_EQ(events.back(), "window");
    }
    EXPECT_EQ(events.size(), 2u);
    wnd.DestroyWindow();
}

// Paints through AfxPaintClient: the whole client area in `fill`, a cell in red, and what it
// was given.
class ClientPaintWnd : public CWnd {
public:
    COLORREF fill = kPaintTestBlue;
    std::vector<CRect> areas;
    std::vector<CDC*> contexts;
    void OnPaint() override {
        AfxPaintClient(this, [this](CDC& dc, const CRect& area) {
            areas.push_back(area);
            contexts.push_back(&dc);
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, fill);
            dc.FillSolidRect(CRect(100, 60, 120, 80), kPaintTestRed);
        });
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

TEST_F(PaintTest, AfxPaintClientLendsAContextInClientCoordinatesOverTheUpdateArea) {
    ClientPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    PumpFor([&] { return !wnd.areas.empty(); });
    Drain();
    CRect client;
    wnd.GetClientRect(&client);
    ASSERT_FALSE(wnd.areas.empty());
    EXPECT_EQ(wnd.areas.back(), client);
    EXPECT_EQ(wnd.contexts.back()->GetWindow(), nullptr);  // a memory context, not the window's
    EXPECT_EQ(hl::ClientPixel(wnd.GetSafeHwnd(), POINT{110, 70}), kPaintTestRed);

    // An update of part of the window: the painter still draws in client coordinates, and only
    // the update area changes on the window. The lent context goes back each time, so the next
    // paint works as the first did.
    wnd.fill = kPaintTestGreen;
    const CRect part(90, 50, 115, 75);
    wnd.InvalidateRect(&part, FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.areas.back(), part);
    struct Case {
        POINT at;
        COLORREF color;
    };
    const Case cases[] = {
        {{95, 55}, kPaintTestGreen},                              // repainted background
        {{110, 70}, kPaintTestRed},  {{114, 74}, kPaintTestRed},  // the cell, at the same client place
        {{118, 78}, kPaintTestRed},  // the cell outside the update area: as before
        {{80, 40}, kPaintTestBlue},  {{200, 150}, kPaintTestBlue}  // outside: as before
    };
    for (const Case& c : cases)
        EXPECT_EQ(hl::ClientPixel(wnd.GetSafeHwnd(), c.at), c.color) << c.at.x << "," << c.at.y;
    wnd.DestroyWindow();
}

}  // namespace
