// The off-screen surfaces: where CgtkMemDC draws and what it copies back, and the transitions of
// CgtkAnimationMemDC watched frame by frame through its sleep and random hooks.

#include "src/basekit/GtkMemDC.h"

#include "SkinTestCanvas.h"
#include "platform/gdi/DcRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using basekittest::Canvas;
using platform::DrawKind;

// Gives the target rectangles of the recorded blits in the order CallsOf returns them. With
// sources set, the source rectangles are appended alongside, so for a vector that starts empty the
// same index in both belongs to one call.
std::vector<RECT> Blits(const platform::DcRecorder& rec, std::vector<RECT>* sources = nullptr) {
    std::vector<RECT> out;
    for (const auto& c : rec.CallsOf(DrawKind::Blit)) {
        out.push_back(c.rect);
        if (sources) sources->push_back(c.srcRect);
    }
    return out;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GtkMemDC, SurfaceReachesTheRectanglesEdgesAndCopiesOnlyTheRectangleOnce) {
    Canvas target(130, 90, RGB(255, 255, 255));
    auto rec = std::make_shared<platform::DcRecorder>();
    target.dc.SetRecorder(rec);
    {
        CgtkMemDC mem(&target.dc, CRect(10, 20, 110, 70));
        BITMAP bm{};
        // The bitmap measures right by bottom, 110 x 70, and not the rectangle's own 100 x 50.
        // Drawing on the surface therefore uses the target's coordinates without an offset.
        ASSERT_TRUE(mem.GetBitmap()->GetBitmap(&bm));
        EXPECT_EQ(bm.bmWidth, 110);
        EXPECT_EQ(bm.bmHeight, 70);
        EXPECT_EQ(bm.bmBitsPixel, 32);
        mem->FillSolidRect(0, 0, 110, 70, RGB(0, 0, 255));  // outside the rectangle too
        mem->FillSolidRect(10, 20, 100, 50, RGB(255, 0, 0));
        EXPECT_EQ(rec->Size(), 0u);  // nothing reaches the target before the end
    }
    // Read only after the block, because the destructor of mem does the copying.
    const auto blits = Blits(*rec);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_TRUE(Same(blits[0], RECT{10, 20, 110, 70}));
    // Right and bottom are exclusive: (109, 69) is the last pixel copied, while (110, 69) and (50,
    // 70) are the first ones beyond. They stay white although the surface is blue there.
    EXPECT_EQ(target.dc.GetPixel(10, 20), RGB(255, 0, 0));
    EXPECT_EQ(target.dc.GetPixel(109, 69), RGB(255, 0, 0));
    EXPECT_EQ(target.dc.GetPixel(9, 20), RGB(255, 255, 255));
    EXPECT_EQ(target.dc.GetPixel(110, 69), RGB(255, 255, 255));
    EXPECT_EQ(target.dc.GetPixel(50, 70), RGB(255, 255, 255));
}

TEST(GtkMemDC, DeleteThenDestroyCopiesOnceAndRecreatingCopiesTheOldSurfaceFirst) {
    Canvas target(60, 60, RGB(255, 255, 255));
    auto rec = std::make_shared<platform::DcRecorder>();
    target.dc.SetRecorder(rec);
    {
        CgtkMemDC mem(&target.dc, CRect(0, 0, 20, 20));
        // The first call copies the surface back. The second call and the destructor must add
        // nothing, so the block ends with one blit.
        EXPECT_EQ(mem.DeleteDCEx(), 1);
        EXPECT_EQ(mem.DeleteDCEx(), 1);
    }
    EXPECT_EQ(Blits(*rec).size(), 1u);
    rec->Clear();
    {
        CgtkMemDC mem;
        EXPECT_EQ(mem.DeleteDCEx(), 1);  // never created: nothing to copy
        EXPECT_EQ(mem.CreateDCEx(&target.dc, CRect(0, 0, 10, 10)), 1);
        EXPECT_EQ(mem.CreateDCEx(&target.dc, CRect(5, 5, 30, 30)), 1);
        EXPECT_EQ(Blits(*rec).size(), 1u);  // the first surface went back on re-creation
    }
    const auto blits = Blits(*rec);
    // blits[0] is the 10 x 10 surface copied by the second CreateDCEx, blits[1] the surface that
    // the destructor copied.
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_TRUE(Same(blits[1], RECT{5, 5, 30, 30}));
}

TEST(GtkMemDC, BitmapCreationRefusals) {
    Canvas target(10, 10, 0);
    CDC empty;
    struct Case {
        CDC* dc;
        int w, h;
        int expected;
    };
    const Case cases[] = {
        {nullptr, 10, 10, 0},    {&empty, 10, 10, 0},    {&target.dc, -1, 10, 0},
        {&target.dc, 10, -1, 0}, {&target.dc, 16, 8, 1},
    };
    for (const Case& c : cases) {
        CgtkBuffBmp bmp;
        // Both sides are reduced to zero or non-zero, so any non-zero result counts as success.
        EXPECT_EQ(bmp.CreateCompatibleBitmapEx(c.dc, c.w, c.h) != 0, c.expected != 0) << c.w << "x" << c.h;
    }
    // A surface without a usable target still exists (and copies nothing).
    CgtkMemDC mem(nullptr, CRect(0, 0, 10, 10));
    EXPECT_NE(mem.GetSafeHdc(), nullptr);
    EXPECT_EQ(mem.GetBitmap()->GetSafeHandle(), nullptr);
}

TEST(GtkMemDC, CompatibleDCSelectsTheBitmapForItsScope) {
    Canvas target(4, 4, 0);
    CBitmap bmp;
    bmp.CreateBitmap(4, 4, 1, 32, nullptr);
    {
        CgtkCompatibleDC dc(&target.dc, &bmp);
        dc.FillSolidRect(0, 0, 4, 4, RGB(1, 2, 3));
    }
    CgtkCompatibleDC again(nullptr, &bmp);  // released by the first, so it can be selected again
    // The colour was drawn through the first DC, so finding it here shows that the drawing went
    // into the bitmap and outlived that DC.
    EXPECT_EQ(again.GetPixel(3, 3), RGB(1, 2, 3));
}

// An animation surface over target with a picture of `colour`; sleeps are recorded, not slept.
struct Animated {
    Animated(Canvas& target, CRect rect, COLORREF colour) : mem(&target.dc, &rect) {
        mem.FillSolidRect(&rect, colour);
        // The hook holds this, so an Animated must stay where it was built and not be copied or
        // moved.
        mem.SetSleep([this](int ms) { pauses.push_back(ms); });
    }
    CgtkAnimationMemDC mem;
    std::vector<int> pauses;
};

TEST(GtkMemDC, CrossFadeShowsFourBlendsAThirdOfTheStepApart) {
    Canvas target(40, 20, RGB(0, 0, 0));
    std::vector<int> shown;
    {
        Animated a(target, CRect(0, 0, 40, 20), RGB(255, 255, 255));
        // Replaces the hook set by Animated, so it has to record the pause itself. It also samples
        // the target at each pause, when the frame just drawn is visible.
        a.mem.SetSleep([&](int ms) {
            a.pauses.push_back(ms);
            shown.push_back(GetRValue(target.dc.GetPixel(5, 5)));
        });
        // 400 ms over 4 steps is 100 ms a step, and a third of that in whole milliseconds is 33.
        a.mem.Animation(12, 4, 400);
        EXPECT_EQ(a.pauses, (std::vector<int>{33, 33, 33, 33}));
        // (0 * (255 - a) + 255 * a) >> 8 for a = 0, 63, 127, 191.
        EXPECT_EQ(shown, (std::vector<int>{0, 62, 126, 190}));
        // The last blend stops at 190, so full white comes from the closing copy. The animation
        // surface is still alive here, which means Animation makes that copy and not the
        // destructor.
        EXPECT_EQ(target.dc.GetPixel(39, 19), RGB(255, 255, 255));  // the final picture
    }
}

TEST(GtkMemDC, HorizontalBlindsLowerTheStepsUntilEveryBandGrows) {
    Canvas target(50, 30, 0);
    auto rec = std::make_shared<platform::DcRecorder>();
    Animated a(target, CRect(0, 0, 50, 30), RGB(0, 255, 0));
    target.dc.SetRecorder(rec);
    // Ten steps are asked for but five frames are expected, and the 500 ms are shared among those
    // five, 100 ms each.
    a.mem.Animation(5, 10, 500);
    EXPECT_EQ(a.pauses, (std::vector<int>{100, 100, 100, 100, 100}));
    const auto blits = Blits(*rec);
    ASSERT_EQ(blits.size(), 5u * 6u + 1u);
    for (int t = 1; t <= 5; ++t)
        for (int k = 0; k < 6; ++k) {
            // Frame t fills indices (t - 1) * 6 to (t - 1) * 6 + 5. For t = 3 and k = 2 that is
            // index 14, covering rows 12 up to but not including 15.
            const RECT& r = blits[static_cast<size_t>((t - 1) * 6 + k)];
            EXPECT_TRUE(Same(r, RECT{0, 6 * k, 50, 6 * k + t})) << "t " << t << " band " << k;
        }
    // In the fifth frame a band covers five of the six rows to the next one, so the closing blit
    // of the whole rectangle fills in the rest.
    EXPECT_TRUE(Same(blits.back(), RECT{0, 0, 50, 30}));
}

TEST(GtkMemDC, FrameCountsOfTheTransitions) {
    struct Case {
        int kind, steps;
        size_t frames;  // blits before the final copy
        // Calls of the sleep hook, one for each frame except with kind 11, which makes its 400
        // blits without pausing.
        size_t pauses;
    };
    // A 40 x 20 rectangle: steps of 10 columns and 5 rows for four steps.
    const Case cases[] = {
        {1, 4, 3, 3}, {2, 4, 3, 3},  {3, 4, 3, 3}, {4, 4, 3, 3},  {7, 4, 4, 4}, {8, 4, 3, 3},
        {9, 4, 3, 3}, {10, 4, 3, 3}, {0, 4, 0, 0}, {13, 4, 0, 0}, {1, 0, 0, 0}, {11, 4, 400, 0},
    };
    for (const Case& c : cases) {
        Canvas target(40, 20, 0);
        auto rec = std::make_shared<platform::DcRecorder>();
        Animated a(target, CRect(0, 0, 40, 20), RGB(9, 9, 9));
        unsigned seed = 1;
        // A generator with a fixed start keeps each run the same. The shift and mask keep the
        // result within 0 to 32767: from seed 1 the first value is 1103527590 >> 16 = 16838.
        a.mem.SetRandom(
            [&seed] { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF); });
        target.dc.SetRecorder(rec);
        a.mem.Animation(c.kind, c.steps, 400);
        EXPECT_EQ(Blits(*rec).size(), c.frames + 1) << "kind " << c.kind;
        EXPECT_EQ(a.pauses.size(), c.pauses) << "kind " << c.kind;
        // The bottom right pixel shows that the picture arrives whole even when the kind or a step
        // count of 0 leaves out the transition.
        EXPECT_EQ(target.dc.GetPixel(39, 19), RGB(9, 9, 9)) << "kind " << c.kind;
    }
}

TEST(GtkMemDC, RandomKindPicksFromItsListAndZeroMeansNoTransition) {
    // rand() mod 13 indexes 1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12, 0: 0 is kind 1, 12 no
    // transition, 21 (index 8) kind 7.
    for (auto [draw, frames] :
         {std::pair{0, size_t{3}}, std::pair{12, size_t{0}}, std::pair{13 + 8, size_t{4}}}) {
        Canvas target(40, 20, 0);
        auto rec = std::make_shared<platform::DcRecorder>();
        Animated a(target, CRect(0, 0, 40, 20), RGB(9, 9, 9));
        a.mem.SetRandom([draw] { return draw; });
        target.dc.SetRecorder(rec);
        // Kind 100 leaves the choice to the random hook. The frame count tells which kind was
        // picked: 3 for kind 1 and 4 for kind 7, as in the table of the test above.
        a.mem.Animation(100, 4, 400);
        EXPECT_EQ(Blits(*rec).size(), frames + 1) << "rand " << draw;
    }
}

TEST(GtkMemDC, RectangleAwayFromTheOriginAnimatesItsOwnPicture) {
    Canvas target(80, 60, RGB(255, 255, 255));
    auto rec = std::make_shared<platform::DcRecorder>();
    Animated a(target, CRect(20, 10, 60, 30), RGB(0, 0, 255));
    // The rectangle ends before row 30, so row 29 is its last. The red line makes it visible which
    // part of the picture a frame shows.
    a.mem.FillSolidRect(20, 29, 40, 1, RGB(255, 0, 0));  // the picture's bottom row is red
    target.dc.SetRecorder(rec);
    bool firstFrameChecked = false;
    a.mem.SetSleep([&](int) {
        // Later frames move the red row further down, so the pixel checks hold for the first pause
        // only.
        if (firstFrameChecked) return;
        firstFrameChecked = true;
        // Sliding down: the first frame shows the picture's bottom rows at the rectangle's top.
        EXPECT_EQ(target.dc.GetPixel(20, 10), RGB(0, 0, 255));
        // A step is 20 / 4 = 5 rows, so picture rows 25 to 29 land on target rows 10 to 14 and the
        // red row 29 on row 14. Row 15 is still untouched.
        EXPECT_EQ(target.dc.GetPixel(20, 14), RGB(255, 0, 0));
        EXPECT_EQ(target.dc.GetPixel(20, 15), RGB(255, 255, 255));
    });
    a.mem.Animation(1, 4, 40);
    std::vector<RECT> sources;
    const auto blits = Blits(*rec, &sources);
    // Three sliding frames and the closing copy.
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_TRUE(Same(blits[0], RECT{20, 10, 60, 15}));
    // Source rectangles are in the target's coordinates too: the first frame reads from row 25, 15
    // rows below where it draws.
    EXPECT_TRUE(Same(sources[0], RECT{20, 25, 60, 30}));
    EXPECT_TRUE(Same(blits.back(), RECT{20, 10, 60, 30}));
    EXPECT_EQ(target.dc.GetPixel(19, 10), RGB(255, 255, 255));
    EXPECT_EQ(target.dc.GetPixel(59, 29), RGB(255, 0, 0));
}

}  // namespace
