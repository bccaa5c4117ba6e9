#include "src/widgets/SplitterBar.h"

#include "RectPrinting.h"
#include "support/TestSupport.h"

#include "platform/afx/ClassResources.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hl = platform::display::headless;

namespace {

const CPoint kOrigin(100, 100);  // the parent's place on the screen
constexpr int kSplitterBarTestW = 300;
constexpr int kSplitterBarTestH = 200;

// A window painting one colour (the parent and the two panes).
class Solid : public CWnd {
public:
    explicit Solid(COLORREF colour) : m_colour(colour) {}
    COLORREF m_colour;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, m_colour);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// Opens the drag state to the tests.
class SplitterProbe : public CSplitterBar {
public:
    using CSplitterBar::m_bDragging;
    using CSplitterBar::m_crSplitter;
};

}  // namespace

namespace {

CRect WindowRectIn(CWnd& parent, CWnd& wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

class SplitterBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        testsupport::InstallSkinImages();
    }
    void TearDown() override {
        hl::MouseUp(CPoint(0, 0));
        ::ReleaseCapture();
        ::ClipCursor(nullptr);
        hl::PumpPending(500);
    }

    // Parent, two panes and the bar between them: horizontal (panes above and below a 4-pixel bar
    // at y 100) or vertical (left and right of a 6-pixel bar at x 150).
    void Make(bool horizontal, bool withPanes = true) {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, kOrigin.x, kOrigin.y,
                                    kSplitterBarTestW, kSplitterBarTestH, nullptr, nullptr));
        const CRect r1 =
            horizontal ? CRect(0, 0, kSplitterBarTestW, 100) : CRect(0, 0, 150, kSplitterBarTestH);
        const CRect rb =
            horizontal ? CRect(0, 100, kSplitterBarTestW, 104) : CRect(150, 0, 156, kSplitterBarTestH);
        const CRect r2 = horizontal ? CRect(0, 104, kSplitterBarTestW, kSplitterBarTestH)
                                    : CRect(156, 0, kSplitterBarTestW, kSplitterBarTestH);
        ASSERT_TRUE(pane1.Create(nullptr, "", WS_CHILD | WS_VISIBLE, r1, &parent, 1));
        ASSERT_TRUE(pane2.Create(nullptr, "", WS_CHILD | WS_VISIBLE, r2, &parent, 2));
        ASSERT_TRUE(bar.CreateWnd(WS_CHILD | WS_VISIBLE, rb, &parent, 3, horizontal));
        if (withPanes) bar.SetPanes(&pane1, &pane2);
        hl::PumpPending(500);
    }
    CPoint Screen(int x, int y) const { return CPoint(kOrigin.x + x, kOrigin.y + y); }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> px;
        for (int y = 0; y < kSplitterBarTestH; ++y)
            for (int x = 0; x < kSplitterBarTestW; ++x)
                px.push_back(hl::ClientPixel(parent.m_hWnd, POINT{x, y}));
        return px;
    }
    // How many pixels of a row (parent client coordinates) differ from the colours of the
    // parent, the panes and the bar: the half-tone band drawn over them.
    int Changed(int y, int x0, int x1) const {
        int n = 0;
        for (int x = x0; x < x1; ++x) {
            const COLORREF c = hl::ClientPixel(parent.m_hWnd, POINT{x, y});
            n += c != pane1.m_colour && c != pane2.m_colour && c != parent.m_colour && c != 0xAEAEAE;
        }
        return n;
    }

    Solid parent{RGB(20, 20, 20)};
    Solid pane1{RGB(40, 60, 200)};
    Solid pane2{RGB(30, 160, 60)};
    SplitterProbe bar;
};

TEST_F(SplitterBarTest, PaintsItsOwnGreyWhateverColourIsSet) {
    Make(true);
    bar.SetSplitterColor(RGB(255, 0, 0));
    EXPECT_EQ(bar.m_crSplitter, RGB(255, 0, 0));
    bar.Invalidate();
    hl::PumpPending(500);
    EXPECT_EQ(hl::ClientPixel(bar.m_hWnd, {10, 1}), COLORREF{0xAEAEAE});
    EXPECT_EQ(hl::ClientPixel(bar.m_hWnd, {kSplitterBarTestW - 1, 3}), COLORREF{0xAEAEAE});
}

// The pointer is confined to the parent's window rectangle less the minima while the button is
// down, and free again after the release.
TEST_F(SplitterBarTest, PointerIsConfinedToTheParentLessTheMinima) {
    struct Case {
        bool horizontal;
        CSize minima;  // first, second pane
        CRect clip;    // screen
    };
    const Case cases[] = {
        {true, {0, 0}, {100, 100, 400, 300}},
        {true, {30, 40}, {100, 130, 400, 260}},
        {false, {0, 0}, {100, 100, 400, 300}},
        {false, {20, 50}, {120, 100, 350, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.horizontal ? "horizontal" : "vertical") << ", minima "
                                          << c.minima.cx << " and " << c.minima.cy);
        Make(c.horizontal);
        bar.SetMinHeight(c.minima.cx, c.minima.cy);
        bar.SetMinWidth(c.minima.cx, c.minima.cy);
        if (c.horizontal)
            bar.SetMinWidth(99, 99);  // the other axis' minima play no part
        else
            bar.SetMinHeight(99, 99);
        CRect free;
        ::GetClipCursor(&free);
        const CPoint press = c.horizontal ? Screen(60, 101) : Screen(152, 60);
        hl::MouseDown(press);
        hl::PumpPending(500);
        EXPECT_TRUE(bar.m_bDragging);
        CRect clip;
        ::GetClipCursor(&clip);
        EXPECT_EQ(clip, c.clip);
        hl::MouseMove(CPoint(5, 5));
        CPoint at;
        ::GetCursorPos(&at);
        EXPECT_EQ(at, c.clip.TopLeft());
        hl::MouseMove(CPoint(1500, 900));
        ::GetCursorPos(&at);
        EXPECT_EQ(at, CPoint(c.clip.right - 1, c.clip.bottom - 1));
        hl::MouseUp(at);
        hl::PumpPending(500);
        ::GetClipCursor(&clip);
        EXPECT_EQ(clip, free);
        EXPECT_FALSE(bar.m_bDragging);
        bar.DestroyWindow();
        pane1.DestroyWindow();
        pane2.DestroyWindow();
        parent.DestroyWindow();
    }
}

TEST_F(SplitterBarTest, LosingTheCaptureFreesThePointerAndMovesNothing) {
    Make(true);
    const std::vector<COLORREF> before = Pixels();
    CRect free;
    ::GetClipCursor(&free);
    hl::MouseDown(Screen(60, 101));
    hl::PumpPending(500);
    hl::MouseMove(Screen(60, 140));
    hl::PumpPending(500);
    EXPECT_GT(Changed(141, 0, kSplitterBarTestW), 0);  // the band is shown
    pane2.SetCapture();                                // another window takes the mouse mid-drag
    EXPECT_FALSE(bar.m_bDragging);
    CRect clip;
    ::GetClipCursor(&clip);
    EXPECT_EQ(clip, free);
    EXPECT_EQ(Pixels(), before);  // the band is erased
    ::ReleaseCapture();
    hl::MouseUp(Screen(60, 140));
    hl::PumpPending(500);
    EXPECT_EQ(WindowRectIn(parent, bar), CRect(0, 100, kSplitterBarTestW, 104));
    EXPECT_EQ(WindowRectIn(parent, pane1), CRect(0, 0, kSplitterBarTestW, 100));
}

TEST_F(SplitterBarTest, DestroyingTheBarMidDragFreesThePointer) {
    Make(false);
    CRect free;
    ::GetClipCursor(&free);
    hl::MouseDown(Screen(152, 60));
    hl::PumpPending(500);
    ASSERT_TRUE(bar.m_bDragging);
    bar.DestroyWindow();
    CRect clip;
    ::GetClipCursor(&clip);
    EXPECT_EQ(clip, free);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// A vertical bar's feedback is a 4-pixel half-tone band centred on the mouse; the release puts
// the bar's left edge at the mouse and the panes meet its edges without overlap.
TEST_F(SplitterBarTest, VerticalDragShowsAFourPixelBandAndPlacesThePanesEdgeToEdge) {
    Make(false);
    hl::MouseDown(Screen(152, 50));
    hl::PumpPending(500);
    for (int x = 148; x < 158; ++x) {
        const bool inBand = x >= 150 && x < 154;
        EXPECT_EQ(Changed(50, x, x + 1) + Changed(51, x, x + 1), inBand ? 1 : 0) << x;
    }
    for (int y : {0, 99, kSplitterBarTestH - 1})
        EXPECT_EQ(Changed(y, 140, 160) + Changed(y + (y ? -1 : 1), 140, 160), 4) << y;
    hl::MouseMove(Screen(80, 50));
    hl::PumpPending(500);
    EXPECT_EQ(Changed(50, 140, 160), 0);  // the old band is gone
    EXPECT_EQ(Changed(50, 78, 82) + Changed(51, 78, 82), 4);
    hl::MouseUp(Screen(80, 50));
    hl::PumpPending(500);
    EXPECT_EQ(WindowRectIn(parent, bar), CRect(80, 0, 86, kSplitterBarTestH));
    EXPECT_EQ(WindowRectIn(parent, pane1), CRect(0, 0, 80, kSplitterBarTestH));
    EXPECT_EQ(WindowRectIn(parent, pane2), CRect(86, 0, kSplitterBarTestW, kSplitterBarTestH));
}

// A horizontal bar's band is the bar itself moved to the mouse; after the release each pane
// reaches one border width under the bar, and the repaint leaves no band behind.
TEST_F(SplitterBarTest, HorizontalReleaseOverlapsThePanesByTheBorderWidth) {
    Make(true);
    const int border = ::GetSystemMetrics(SM_CXBORDER);
    ASSERT_GT(border, 0);
    hl::MouseDown(Screen(60, 102));
    hl::PumpPending(500);
    hl::MouseMove(Screen(60, 150));
    hl::PumpPending(500);
    for (int y = 148; y < 156; ++y) EXPECT_EQ(Changed(y, 0, 10), (y >= 150 && y < 154) ? 5 : 0) << y;
    hl::MouseUp(Screen(60, 150));
    hl::PumpPending(500);
    EXPECT_EQ(WindowRectIn(parent, bar), CRect(0, 150, kSplitterBarTestW, 154));
    EXPECT_EQ(WindowRectIn(parent, pane1), CRect(0, 0, kSplitterBarTestW, 150 + border));
    EXPECT_EQ(WindowRectIn(parent, pane2), CRect(0, 154 - border, kSplitterBarTestW, kSplitterBarTestH));
    for (int y = 0; y < kSplitterBarTestH; y += 7) EXPECT_EQ(Changed(y, 0, kSplitterBarTestW), 0) << y;
    EXPECT_EQ(hl::ClientPixel(parent.m_hWnd, {10, 151}), COLORREF{0xAEAEAE});
}

// Without panes the release moves only the bar, and the band drawn at the release is gone.
TEST_F(SplitterBarTest, ReleaseWithoutPanesMovesOnlyTheBar) {
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        Make(horizontal, false);
        const CPoint press = horizontal ? Screen(60, 102) : Screen(152, 60);
        const CPoint release = horizontal ? Screen(60, 60) : Screen(80, 60);
        hl::MouseDown(press);
        hl::PumpPending(500);
        hl::MouseMove(release);
        hl::MouseUp(release);
        hl::PumpPending(500);
        EXPECT_EQ(WindowRectIn(parent, bar),
                  horizontal ? CRect(0, 60, kSplitterBarTestW, 64) : CRect(80, 0, 86, kSplitterBarTestH));
        EXPECT_EQ(WindowRectIn(parent, pane1),
                  horizontal ? CRect(0, 0, kSplitterBarTestW, 100) : CRect(0, 0, 150, kSplitterBarTestH));
        for (int y = 0; y < kSplitterBarTestH; y += 5) EXPECT_EQ(Changed(y, 0, kSplitterBarTestW), 0) << y;
        bar.DestroyWindow();
        pane1.DestroyWindow();
        pane2.DestroyWindow();
        parent.DestroyWindow();
    }
}

// Over the bar the pointer shows the class library's split cursor for the bar's direction:
// 32 x 32 with the hot spot in the middle, found along the resource chain.
TEST_F(SplitterBarTest, PointerOverTheBarShowsTheClassLibrarySplitCursor) {
    struct Case {
        bool horizontal;
        CPoint over;        // parent client point over the bar
        CPoint arrow;       // black inside this cursor's arrow head, clear in the other cursor
        CPoint otherArrow;  // the other cursor's, clear here
    };
    const Case cases[] = {
        {true, {60, 101}, {16, 5}, {5, 16}},
        {false, {152, 60}, {5, 16}, {16, 5}},
    };
    EXPECT_NE(AfxFindResourceHandle(MAKEINTRESOURCE(AFX_IDC_HSPLITBAR), RT_GROUP_CURSOR),
              AfxGetResourceHandle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizontal ? "horizontal" : "vertical");
        Make(c.horizontal);
        hl::MouseMove(Screen(5, 5));
        hl::MouseMove(Screen(c.over.x, c.over.y));
        hl::PumpPending(500);
        HCURSOR shown = ::GetCursor();
        hl::MouseMove(Screen(c.over.x + 1, c.over.y));  // the same cursor, not a new one each move
        hl::PumpPending(500);
        EXPECT_EQ(::GetCursor(), shown);
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(shown, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, 16u);
        EXPECT_EQ(info.yHotspot, 16u);
        CBitmap* colour = CBitmap::FromHandle(info.hbmColor);
        BITMAP bm{};
        colour->GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, 32);
        EXPECT_EQ(bm.bmHeight, 32);
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap* old = mem.SelectObject(colour);
        EXPECT_EQ(mem.GetPixel(c.arrow), RGB(0, 0, 0));
        mem.SelectObject(CBitmap::FromHandle(info.hbmMask));  // white: transparent
        EXPECT_EQ(mem.GetPixel(c.arrow), RGB(0, 0, 0));
        EXPECT_EQ(mem.GetPixel(c.otherArrow), RGB(255, 255, 255));
        EXPECT_EQ(mem.GetPixel(0, 0), RGB(255, 255, 255));
        mem.SelectObject(old);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        hl::MouseMove(Screen(5, 5));  // over a pane the arrow comes back
        hl::PumpPending(500);
        EXPECT_EQ(platform::ui::StandardCursorId(::GetCursor()), 32512);
        bar.DestroyWindow();
        pane1.DestroyWindow();
        pane2.DestroyWindow();
        parent.DestroyWindow();
    }
}

}  // namespace
