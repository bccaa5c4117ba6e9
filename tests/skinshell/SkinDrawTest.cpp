// The colour scheme and the drawing helpers: large-number texts, gradient rows by pixels, dashes,
// scale labels, and the percentage chart frame's range and labels.

#include "SkinTestSupport.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/base/SkinDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using skintest::Canvas;
using testsupport::U8;

// Checks the shared colour scheme and the drawing helpers against exact texts, coordinates and
// pixels. The helpers draw onto a small off-screen canvas; shapes are then read back pixel by
// pixel, while labels are taken from a recorder attached to the canvas's device context. That
// recorder keeps adding calls, so it is cleared between steps that count them. The colour scheme
// is one structure shared by all callers, and its test reads the members as a run of 14 colours,
// which ties the table of defaults to the order of declaration.
TEST(ColorSolution, DefaultsOnFirstCallAndWritesSurvive) {
    tagColorSolution* c = g_get_color_solution();
    const COLORREF defaults[14] = {0x393939, 0x393939, 0xFFFFFF, 0x333333, 0x82D20A, 0xCCCCCC, 0x17C478,
                                   0x003C0A, 0x17C478, 0x17C4C8, 0xCCCCCC, 0x0000C8, 0xDCDCDC, 0x325514};
    const COLORREF* members = &c->clrMainBarStart;
    for (int i = 0; i < 14; ++i) EXPECT_EQ(members[i], defaults[i]) << "index " << i;
    c->clrTitle = RGB(1, 2, 3);
    EXPECT_EQ(g_get_color_solution(), c);
    EXPECT_EQ(g_get_color_solution()->clrTitle, RGB(1, 2, 3));
    c->clrTitle = 0x82D20A;
}

// The unit is chosen by size, the number starts with two decimals, and decimals are dropped until
// the text fits maxLength bytes. A null result means that no unit applies, and then the caller's
// buffer stays as it was.
TEST(SkinDraw, FormatLargeNumberTable) {
    struct Case {
        double value;
        int maxLength;
        const char* expected;  // GBK, as the program's literals are; null: no unit
    };
    // A unit character takes two bytes, so 99999999 with two decimals needs exactly 10; a limit of
    // 9 costs one decimal and a limit of 7 both. The odd values mark the borders: 999999995904 is
    // 1e12 rounded to single precision and already gets the largest unit, and 10000000272564224 is
    // 1e16 rounded the same way and is already refused, while 1e16 itself still passes.
    const Case cases[] = {
        {9999.99, 8, nullptr},
        {-20000, 8, nullptr},
        {12345, 8, "1.23万"},
        {123456789, 8, "1.23亿"},
        {1.5e12, 8, "1.50万亿"},
        {99999999, 10, "10000.00万"},
        {99999999, 9, "10000.0万"},
        {99999999, 7, "10000万"},
        {99999999, 3, "10000万"},  // still too long at 0 decimals: kept
        {999999995903.0, 8, "10000亿"},
        {999999995904.0, 12, "1.00万亿"},
        {10000000272564224.0, 12, nullptr},
        {1e16, 12, "10000.00万亿"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // A known filling, so that a write before a null result would show.
        std::memset(buffer, 'x', sizeof buffer);
        char* got = skinshell::FormatLargeNumber(buffer, c.maxLength, c.value);
        if (!c.expected) {
            EXPECT_EQ(got, nullptr) << c.value;
            EXPECT_EQ(buffer[0], 'x') << "buffer untouched";
            continue;
        }
        ASSERT_EQ(got, buffer) << c.value;
        EXPECT_STREQ(buffer, c.expected) << c.value << " max " << c.maxLength;
    }
    char buffer[64];
    ASSERT_NE(skinshell::FormatLargeNumber(buffer, 8, 1.5e12), nullptr);
    EXPECT_EQ(std::strlen(buffer), 8u);  // 1.50 and two two-byte characters
}

TEST(SkinDraw, VerticalGradientRowsStepByTheRoundedRemainingDifference) {
    Canvas canvas(10, 8, RGB(255, 255, 255));
    // Right and bottom are exclusive: the fill covers columns 2 to 5 and rows 1 to 4.
    RECT r{2, 1, 6, 5};  // four rows
    skinshell::FillVerticalGradient(canvas.dc.GetSafeHdc(), RGB(0, 100, 200), RGB(100, 0, 201), &r);
    // red 0 -> 100: +(100 + 2) / 4 = 25, then (75 + 1) / 3 = 25, (50 + 1) / 2 = 25.
    // green 100 -> 0: (-100 + 2) / 4 = -24 (toward zero), then (-76 + 1) / 3 = -25, (-51 + 1) / 2 = -25.
    // blue 200 -> 201: (1 + 2) / 4 = 0, (1 + 1) / 3 = 0, (1 + 1) / 2 = 1.
    const COLORREF rows[4] = {RGB(0, 100, 200), RGB(25, 76, 200), RGB(50, 51, 200), RGB(75, 26, 201)};
    // The first row has the start colour and the last stops a step short of the end colour, with
    // red at 75 and not 100. Reading both outer columns shows that the row is filled across.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas.dc.GetPixel(2, 1 + i), rows[i]) << "row " << i;
        EXPECT_EQ(canvas.dc.GetPixel(5, 1 + i), rows[i]) << "row " << i;
    }
    // The first column and the first row past the exclusive edges.
    EXPECT_EQ(canvas.dc.GetPixel(6, 1), RGB(255, 255, 255));
    EXPECT_EQ(canvas.dc.GetPixel(2, 5), RGB(255, 255, 255));

    // The chart libraries' names draw the same; the horizontal one goes by columns; nothing for
    // a rectangle without width (vertical) or height (horizontal).
    Canvas other(10, 8, RGB(255, 255, 255));
    RECT columns{0, 0, 4, 2};
    g_DrawGradientH(other.dc.GetSafeHdc(), RGB(0, 100, 200), RGB(100, 0, 201), &columns);
    // Four columns take the same steps as the four rows above, so the same table serves.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(other.dc.GetPixel(i, 1), rows[i]) << "column " << i;
    // One has no height and the other no width. Both lie outside the columns just drawn, and black
    // is asked for, so any drawing would show on the white.
    RECT flat{0, 4, 4, 4}, thin{5, 0, 5, 8};
    g_DrawGradientH(other.dc.GetSafeHdc(), 0, 0, &flat);
    g_DrawGradientV(other.dc.GetSafeHdc(), 0, 0, &thin);
    EXPECT_EQ(other.dc.GetPixel(0, 4), RGB(255, 255, 255));
    EXPECT_EQ(other.dc.GetPixel(5, 0), RGB(255, 255, 255));
}

TEST(SkinDraw, DashesAreThreeOnThreeOffAlongEachAxisAndTheDiagonal) {
    Canvas canvas(20, 20, RGB(255, 255, 255));
    skinshell::DrawDashedLine(&canvas.dc, 1, RGB(0, 0, 0), 0, 2, 14, 2);
    std::string row;
    for (int x = 0; x < 16; ++x) row += canvas.dc.GetPixel(x, 2) == RGB(0, 0, 0) ? '#' : '.';
    // The end point is not drawn: the line to x 14 stops at 13, which cuts the third dash to two
    // pixels.
    EXPECT_EQ(row, "###...###...##..");
    skinshell::DrawDashedLine(&canvas.dc, 1, RGB(0, 0, 0), 4, 4, 16, 16);
    std::string diagonal;
    for (int i = 4; i < 16; ++i) diagonal += canvas.dc.GetPixel(i, i) == RGB(0, 0, 0) ? '#' : '.';
    // The pattern counts pixels along the diagonal, not its geometric length, so it is again three
    // on and three off.
    EXPECT_EQ(diagonal, "###...###...");
}

// Four divisions of 0 to 2000000 are 500000 apart, and with both end flags off three labels
// remain, from the lowest up. The value 500000 stays a plain number although FormatLargeNumber
// would give it a unit.
TEST(SkinDraw, ScaleLabelsInnerOnlyWithLargeNumbers) {
    Canvas canvas(200, 200, 0);
    auto rec = std::make_shared<platform::DcRecorder>();
    canvas.dc.SetRecorder(rec);
    skinshell::DrawScaleLabelsLeft(&canvas.dc, RGB(192, 192, 192), 4, 10, 20, 0, 120, 0, 2000000, FALSE,
                                   FALSE, 2);
    const auto texts = rec->Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "500000.00");
    EXPECT_EQ(texts[1], U8(u8"100.00万"));
    EXPECT_EQ(texts[2], U8(u8"150.00万"));
    const auto calls = rec->CallsOf(platform::DrawKind::Text);
    // Label i at top + (height * (count - i)) / count - 7, x + 1.
    EXPECT_EQ(calls[0].points[0].x, 11);
    EXPECT_EQ(calls[0].points[0].y, 20 + 75 - 7);
    EXPECT_EQ(calls[1].points[0].y, 20 + 50 - 7);
    // The text alignment is back at its default after the labels, so later drawing on the same
    // context is not shifted.
    EXPECT_EQ(canvas.dc.GetTextAlign(), static_cast<UINT>(TA_LEFT | TA_TOP));

    rec->Clear();
    // A tiny negative shows as 0 on the vertical axes; the right labels end left of x.
    skinshell::DrawScaleLabelsRight(&canvas.dc, 0xFFFFFF, 2, 100, 0, 0, 100, -0.001, 1, TRUE, FALSE, 2);
    const auto right = rec->CallsOf(platform::DrawKind::Text);
    // Two divisions have one inner label, and the first flag adds the one at the low end.
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0].text, "0.00");
    EXPECT_LT(right[0].rect.right, 100);
    rec->Clear();
    skinshell::DrawScaleLabelsBelow(&canvas.dc, 0xFFFFFF, 2, 0, 150, 100, 0, -0.001, 1, TRUE, TRUE, 2);
    const auto below = rec->CallsOf(platform::DrawKind::Text);
    // With both flags on, the two end labels join the inner one.
    ASSERT_EQ(below.size(), 3u);
    EXPECT_EQ(below[0].text, "-0.00");         // no zero rule on the horizontal axis
    EXPECT_EQ(below[0].points[0].x, 100 - 7);  // from sits at the right end
    EXPECT_EQ(below[0].points[0].y, 153);
    rec->Clear();
    skinshell::DrawScaleLabelsLeft(&canvas.dc, 0, 0, 10, 20, 0, 120, 0, 1, TRUE, TRUE, 2);
    skinshell::DrawScaleLabelsLeft(&canvas.dc, 0, 4, 10, 20, 0, 20, 0, 1, TRUE, TRUE, 2);
    // Neither a count of zero nor an axis without height draws anything, even with both end labels
    // asked for.
    EXPECT_EQ(rec->Size(), 0u);
}

// The range is made symmetrical about the base and is at least one smallest price step for each
// row on either side. With two decimals and 8 rows, 10 becomes 9.92 to 10.08.
TEST(SkinDraw, PercentChartFrameWidensTheRangeAndCapsThePercentage) {
    Canvas canvas(400, 300, 0);
    auto rec = std::make_shared<platform::DcRecorder>();
    canvas.dc.SetRecorder(rec);
    // Both are read and written through the pointers in the frame, so they hold the widened range
    // after a call.
    double low = 10, high = 10;
    skinshell::PercentChartFrame f;
    f.dc = &canvas.dc;
    f.upper = RECT{60, 10, 340, 170};  // 160 high: rows = (80 / 20) * 2 = 8
    f.lower = RECT{60, 180, 340, 260};
    f.rowHeight = 20;
    f.base = 10;
    f.low = &low;
    f.high = &high;
    f.lowerMaximum = 50000;
    f.decimals = 2;
    ASSERT_EQ(skinshell::DrawPercentChartFrame(f), 1);
    EXPECT_DOUBLE_EQ(low, 10 - 8 * 0.01);
    EXPECT_DOUBLE_EQ(high, 10 + 8 * 0.01);

    // A span above three units a row keeps the span; 10.6% shows as 10.00%.
    rec->Clear();
    // The earlier call changed both values, so they are set again. The larger distance from the
    // base is 10 - 8.94 = 1.06, which is also applied upwards and gives 11.06.
    low = 8.94;
    high = 10;
    f.base = 10;
    ASSERT_EQ(skinshell::DrawPercentChartFrame(f), 1);
    EXPECT_NEAR(low, 8.94, 1e-9);
    EXPECT_NEAR(high, 11.06, 1e-9);
    const auto texts = rec->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "11.06"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "10.00%"), texts.end());  // 10.6% capped
    // Halfway out, 0.53 of 10 is 5.30%. The cap changes the outermost label's text and does not
    // rescale the ones inside it.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "5.30%"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "10.60%"), texts.end());

    // Refusals draw nothing.
    rec->Clear();
    // Each refusal starts from a copy of the working frame with one field spoilt, so no other
    // field can be the cause.
    skinshell::PercentChartFrame bad = f;
    bad.low = nullptr;
    EXPECT_EQ(skinshell::DrawPercentChartFrame(bad), 0);
    bad = f;
    bad.rowHeight = 0;
    EXPECT_EQ(skinshell::DrawPercentChartFrame(bad), 0);
    bad = f;
    bad.decimals = -1;
    EXPECT_EQ(skinshell::DrawPercentChartFrame(bad), 0);
    bad = f;
    bad.lower.bottom = bad.lower.top;
    EXPECT_EQ(skinshell::DrawPercentChartFrame(bad), 0);
    EXPECT_EQ(rec->Size(), 0u);
}

// A rectangle 20 high is used up by its header of 20, so the call returns 0 and draws nothing. At
// 100 high, 80 rows remain, and four divisions with both ends give five labels.
TEST(SkinDraw, ValueAxisNeedsRoomBelowItsHeader) {
    Canvas canvas(200, 200, 0);
    auto rec = std::make_shared<platform::DcRecorder>();
    canvas.dc.SetRecorder(rec);
    EXPECT_EQ(skinshell::DrawValueAxis(&canvas.dc, RECT{10, 10, 100, 30}, 20, 4, 0, 1, TRUE, TRUE, 2, 1), 0);
    EXPECT_EQ(rec->Size(), 0u);
    EXPECT_EQ(skinshell::DrawValueAxis(&canvas.dc, RECT{10, 10, 100, 110}, 20, 4, 0, 1, TRUE, TRUE, 2, 1), 1);
    EXPECT_EQ(rec->Texts().size(), 5u);
    EXPECT_EQ(canvas.dc.GetPixel(10, 10), RGB(128, 0, 0));
}

TEST(SkinDraw, BitmapPlacementModesAndAreaCopies) {
    // A 4 x 2 picture: left half green, right half blue.
    CBitmap picture;
    // These pixels hold blue in the lowest byte, the reverse of a COLORREF, so the first value is
    // green 200 and the third blue 255.
    const uint32_t px[8] = {0xFF00C800u, 0xFF00C800u, 0xFF0000FFu, 0xFF0000FFu,
                            0xFF00C800u, 0xFF00C800u, 0xFF0000FFu, 0xFF0000FFu};
    picture.CreateBitmap(4, 2, 1, 32, px);
    const COLORREF green = RGB(0, 200, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    struct Case {
        int mode;
        POINT p;
        COLORREF expected;
    };
    // The area (10, 10) - (22, 16): 12 x 6.
    const Case cases[] = {
        {1, {15, 15}, green}, {1, {16, 10}, blue},                        // stretched
        {2, {10, 10}, green}, {2, {12, 10}, blue}, {2, {14, 15}, green},  // tiled
        {3, {14, 12}, green}, {3, {16, 13}, blue}, {3, {13, 12}, white},  // centred at (14, 12)
        {7, {15, 12}, white},                                             // left as it was
    };
    for (const Case& c : cases) {
        // A fresh canvas for each probe, so that one mode's drawing cannot show through in
        // another.
        Canvas canvas(30, 30, white);
        // Stretching 4 pixels over 12 makes each 3 wide, so blue starts at x 16. Tiling repeats
        // every 4 columns, so 14 is green again. Centring puts the corner at 10 + (12 - 4) / 2 =
        // 14 and 10 + (6 - 2) / 2 = 12.
        skinshell::DrawBitmapInRect(&canvas.dc, 10, 10, 22, 16, &picture, c.mode);
        EXPECT_EQ(canvas.dc.GetPixel(c.p.x, c.p.y), c.expected) << "mode " << c.mode << " at " << c.p.x;
        // The first column past the right edge: no mode may draw beyond its area.
        EXPECT_EQ(canvas.dc.GetPixel(22, 12), white) << "mode " << c.mode;
    }

    Canvas canvas(30, 30, white);
    canvas.dc.FillSolidRect(5, 5, 2, 2, blue);
    const RECT area{4, 4, 8, 8}, empty{4, 4, 4, 8};
    // The caller owns the returned bitmap and has to delete it.
    HBITMAP copy = skinshell::CopyRectToBitmap(canvas.dc.GetSafeHdc(), &area);
    ASSERT_NE(copy, nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&canvas.dc);
    // The previous object is kept so that the copy can be taken out of the context before it is
    // deleted; GDI does not delete a bitmap that is still selected.
    HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), copy);
    EXPECT_EQ(mem.GetPixel(0, 0), white);
    // The copy counts from the area's corner, so the blue square at (5, 5) is found at (1, 1).
    EXPECT_EQ(mem.GetPixel(1, 1), blue);
    ::SelectObject(mem.GetSafeHdc(), old);
    ::DeleteObject(copy);
    // An area without width yields no bitmap, so there is nothing to delete.
    EXPECT_EQ(skinshell::CopyRectToBitmap(canvas.dc.GetSafeHdc(), &empty), nullptr);
}

}  // namespace
