/*
 * Drives a CSplitBar through press, move and release over a headless window and checks its
 * position, ratio, mouse capture and pixels. The drag line is drawn by XOR with g_MyUiColor[6], so
 * drawing it twice restores what was beneath. The pixel tests therefore take a snapshot before the
 * press and expect the same picture after the release. The fixture prepares a painted owner and a
 * horizontal bar; the hit-test and value tests build bars of their own without an owner.
 */
#include "src/widgets/SplitBar.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/Wnd.h"
#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace hl = platform::display::headless;

namespace {

constexpr int kSplitBarTestW = 160;
constexpr int kSplitBarTestH = 120;

// An owner painting a pattern of many colours, so that a line left behind or a wrong raster
// operation shows in the pixels.
class SplitBarTestOwner : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 50, 50, kSplitBarTestW, kSplitBarTestH,
                        nullptr, nullptr) != FALSE;
    }
    // Row by row from the top, so the pixel at (x, y) has index y * kSplitBarTestW + x; (40, 50)
    // is 50 * 160 + 40 = 8040.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> px;
        px.reserve(kSplitBarTestW * kSplitBarTestH);
        for (int y = 0; y < kSplitBarTestH; ++y)
            for (int x = 0; x < kSplitBarTestW; ++x) px.push_back(hl::ClientPixel(m_hWnd, POINT{x, y}));
        return px;
    }

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        for (int y = 0; y < kSplitBarTestH; y += 4)
            for (int x = 0; x < kSplitBarTestW; x += 4)
                dc.FillSolidRect(x, y, 4, 4, RGB(x * 3 % 256, y * 5 % 256, (x + y) % 256));
    }
    // The 4 x 4 blocks cover the whole client area, since 160 and 120 are multiples of 4, so no
    // erase is needed.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

class SplitBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        // Must be nonzero: XOR with black would change no pixel and the line could not be seen.
        g_MyUiColor[6] = RGB(200, 40, 40);
        ASSERT_TRUE(owner.Make());
        // Lets the owner paint its pattern before a test takes its snapshot.
        hl::PumpPending(500);
        bar.m_rcRange = CRect(10, 20, 150, 100);
        bar.m_nY = 60;
        bar.m_pWnd = &owner;
    }
    // Drops the capture while the owner still exists, in case a test ended in mid-drag.
    void TearDown() override {
        ::ReleaseCapture();
        hl::PumpPending(500);
    }
    // Declared before the bar, which keeps a pointer to it, so the owner is destroyed last.
    SplitBarTestOwner owner;
    CSplitBar bar;
};

TEST_F(SplitBarTest, DragDrawsInXorAndLeavesTheOwnerUnchanged) {
    const std::vector<COLORREF> before = owner.Pixels();
    bar.MouseDown(CPoint(70, 50));
    EXPECT_EQ(::GetCapture(), owner.m_hWnd);
    EXPECT_EQ(bar.m_nY, 50);
    const COLORREF under = before[50 * kSplitBarTestW + 40];
    EXPECT_EQ(hl::ClientPixel(owner.m_hWnd, {40, 50}), under ^ g_MyUiColor[6]);
    bar.MouseMove(CPoint(70, 70));
    EXPECT_EQ(hl::ClientPixel(owner.m_hWnd, {40, 50}), under);  // the old line is erased
    EXPECT_NE(hl::ClientPixel(owner.m_hWnd, {40, 70}), before[70 * kSplitBarTestW + 40]);
    EXPECT_EQ(hl::ClientPixel(owner.m_hWnd, {5, 70}),
              before[70 * kSplitBarTestW + 5]);  // clipped to the range
    bar.MouseMove(CPoint(70, 110));              // outside: ignored
    EXPECT_EQ(bar.m_nY, 70);
    // The ratio is the offset into the range over its height: (30 - 20) / 80 = 0.125.
    bar.MouseMove(CPoint(70, 30));
    bar.MouseUp(nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(bar.m_nY, 30);
    EXPECT_FLOAT_EQ(bar.m_fRatio, 10.0f / 80.0f);
    EXPECT_EQ(owner.Pixels(), before);
}

TEST_F(SplitBarTest, VerticalDragGivesTheRatioAcrossTheWidth) {
    // 0 makes the bar vertical: m_nX then moves, and the ratio is taken across the width, here
    // (115 - 10) / 140 = 0.75.
    bar.m_nDirection = 0;
    bar.m_nX = 40;
    const std::vector<COLORREF> before = owner.Pixels();
    bar.MouseDown(CPoint(45, 30));
    // A move that stays on the pressed x must still leave the XOR drawing balanced.
    bar.MouseMove(CPoint(45, 30));
    bar.MouseMove(CPoint(115, 60));
    bar.MouseUp(nullptr);
    EXPECT_EQ(bar.m_nX, 115);
    EXPECT_FLOAT_EQ(bar.m_fRatio, 105.0f / 140.0f);
    EXPECT_EQ(owner.Pixels(), before);
}

// The press alone sets m_nY to 44, yet the ratio keeps its initial 0.5 instead of (44 - 20) / 80 =
// 0.3; a move is what updates it.
TEST_F(SplitBarTest, PressAndReleaseMovesTheBarButNotTheRatio) {
    bar.MouseDown(CPoint(70, 44));
    bar.MouseUp(nullptr);
    EXPECT_EQ(bar.m_nY, 44);
    EXPECT_FLOAT_EQ(bar.m_fRatio, 0.5f);
}

TEST_F(SplitBarTest, OneDragAtATimeInTheProcess) {
    // The copy shares the owner and the range, so only the running drag can make its press fail.
    CSplitBar other = bar;
    other.m_nY = 80;
    bar.MouseDown(CPoint(70, 50));
    other.MouseDown(CPoint(70, 90));  // ignored: the first drag holds the shared context
    EXPECT_EQ(other.m_nY, 80);
    // A release from a bar that is not dragging must leave the first bar's capture alone.
    other.MouseUp(nullptr);
    EXPECT_EQ(::GetCapture(), owner.m_hWnd);
    bar.MouseUp(nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    other.MouseDown(CPoint(70, 90));  // now free
    EXPECT_EQ(other.m_nY, 90);
    other.MouseUp(nullptr);
}

// At y 60, width 1 accepts 59 to 61, while width 3 still accepts 63, so extra width extends the
// band downwards. Along the bar the range includes its left and top edges but not its right and
// bottom ones: x 149 hits, 150 misses.
TEST_F(SplitBarTest, HitBandIsOnePixelBeyondTheLine) {
    struct Case {
        int direction, width;
        CPoint pt;
        bool hit;
    };
    // Horizontal bar at y 60, vertical at x 40, range (10, 20, 150, 100).
    const Case cases[] = {
        {1, 1, {70, 58}, false}, {1, 1, {70, 59}, true},   {1, 1, {70, 61}, true},  {1, 1, {70, 62}, false},
        {1, 3, {70, 63}, true},  {1, 3, {70, 64}, false},  {1, 1, {149, 60}, true}, {1, 1, {150, 60}, false},
        {1, 1, {9, 60}, false},  {0, 1, {38, 50}, false},  {0, 1, {39, 50}, true},  {0, 1, {41, 50}, true},
        {0, 1, {42, 50}, false}, {0, 1, {40, 100}, false}, {0, 1, {40, 20}, true},
    };
    for (const Case& c : cases) {
        CSplitBar b;
        b.m_rcRange = CRect(10, 20, 150, 100);
        b.m_nDirection = c.direction;
        b.m_nY = 60;
        // Both positions are set in each case, so the direction alone decides which one counts.
        b.m_nX = 40;
        b.m_nWidth = c.width;
        EXPECT_EQ(b.PtInSplitBar(c.pt) != 0, c.hit) << c.direction << " " << c.pt.x << "," << c.pt.y;
    }
}

TEST(SplitBarValueTest, CopiesAndOwnerlessMoves) {
    CSplitBar a;
    a.m_nIndex = 7;
    a.m_fRatio = 0.25f;
    a.m_rcRange = CRect(0, 0, 100, 0);  // no height: the ratio stays
    CSplitBar b(a);
    EXPECT_EQ(b.m_nIndex, 7);
    EXPECT_FLOAT_EQ(b.m_fRatio, 0.25f);
    CSplitBar c;
    c = a;
    EXPECT_EQ(c.m_nIndex, 7);

    // Without an owner nothing captures or draws, but a move inside the range is recorded.
    CSplitBar d;
    d.m_rcRange = CRect(0, 0, 100, 100);
    d.MouseDown(CPoint(5, 5));
    EXPECT_EQ(d.m_nY, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    // Needs no accepted press before it: y 25 in a range of height 100 gives the ratio 0.25.
    d.MouseMove(CPoint(5, 25));
    EXPECT_EQ(d.m_nY, 25);
    EXPECT_FLOAT_EQ(d.m_fRatio, 0.25f);
    d.MouseUp(nullptr);
    // Neither a null context nor a CDC without a handle may be drawn on or given a handle.
    d.Draw(nullptr);
    CDC empty;
    d.Draw(&empty);
    EXPECT_EQ(empty.GetSafeHdc(), nullptr);
}

}  // namespace
