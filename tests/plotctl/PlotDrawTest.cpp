// The shared drawing routines on real pixels (dash pattern, Wu blending and end points, the key
// colour of a masked bitmap) and the large-number formatter's ranges and width rule.

#include "PlotTestSupport.h"

#include "src/newsmarks/BigNumber.h"
#include "src/plotctl/PlotDraw.h"

#include <optional>
#include <string>

using plottest::Canvas;

namespace {

constexpr COLORREF kInk = RGB(255, 255, 255);

std::string RowPattern(Canvas& canvas, int y, int from, int to) {
    std::string row;
    for (int x = from; x <= to; ++x) row += canvas.At(x, y) == kInk ? '#' : '.';
    return row;
}

std::string ColumnPattern(Canvas& canvas, int x, int from, int to) {
    std::string column;
    for (int y = from; y <= to; ++y) column += canvas.At(x, y) == kInk ? '#' : '.';
    return column;
}

}  // namespace

TEST(PlotDrawTest, DashLinePaintsThreeAndLeavesThree) {
    struct Case {
        POINT from, to;
        bool horizontal;
        std::string pattern;  // pixels 0 … 12 of the row or column
    } cases[] = {
        {{0, 5}, {10, 5}, true, "###...###...."},
        {{2, 5}, {12, 5}, true, "..###...###.."},
        {{4, 0}, {4, 7}, false, "###...#......"},
        {{8, 5}, {3, 5}, true, "............."},  // a start beyond the end draws nothing
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 20);
        DrawDashLine(canvas.dc(), 1, kInk, c.from.x, c.from.y, c.to.x, c.to.y);
        const std::string got =
            c.horizontal ? RowPattern(canvas, c.from.y, 0, 12) : ColumnPattern(canvas, c.from.x, 0, 12);
        EXPECT_EQ(got, c.pattern) << "from (" << c.from.x << "," << c.from.y << ")";
    }
}

TEST(PlotDrawTest, SolidLineLeavesItsEndPixel) {
    Canvas canvas(20, 20);
    DrawSolidLine(canvas.dc(), 1, kInk, 2, 3, 9, 3);
    EXPECT_EQ(RowPattern(canvas, 3, 0, 10), "..#######..");
}

TEST(PlotDrawTest, SmoothLineBlendsBetweenTheTwoNearestPixels) {
    // White on black from (0, 0) to (4, 2): slope 0.5, the minor coordinate starts at 0.5.
    Canvas canvas(10, 10);
    DrawSmoothLine(canvas.dc()->GetSafeHdc(), 0, 0, 4, 2, kInk);
    struct Expect {
        int x, y;
        int level;
    } expected[] = {
        {0, 0, 255}, {4, 2, 255},  // both ends full
        {1, 0, 127}, {1, 1, 127},  // f = 0.5 shared evenly
        {2, 1, 255}, {2, 2, 0},    // f = 0: all on row 1
        {3, 1, 127}, {3, 2, 127},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(GetRValue(canvas.At(e.x, e.y)), e.level) << "(" << e.x << "," << e.y << ")";
}

TEST(PlotDrawTest, SmoothLineSetsBothEndsWhicheverWayItRuns) {
    Canvas canvas(12, 12);
    DrawSmoothLine(canvas.dc()->GetSafeHdc(), 10, 0, 0, 3, RGB(0, 200, 0));
    EXPECT_EQ(canvas.At(10, 0), RGB(0, 200, 0));
    EXPECT_EQ(canvas.At(0, 3), RGB(0, 200, 0));
    // A steep line runs along y: every row between the ends gets some colour.
    Canvas steep(12, 12);
    DrawSmoothLine(steep.dc()->GetSafeHdc(), 2, 0, 3, 9, RGB(0, 200, 0));
    for (int y = 1; y < 9; ++y) {
        const int inRow = GetGValue(steep.At(2, y)) + GetGValue(steep.At(3, y)) + GetGValue(steep.At(4, y));
        EXPECT_GE(inRow, 190) << "row " << y;
    }
}

TEST(PlotDrawTest, MaskedBitmapLeavesKeyPixelsAlone) {
    // A 4 x 4 image: the left half the key colour (white), the right half red.
    Canvas image(4, 4, RGB(255, 255, 255));
    image.dc()->FillSolidRect(2, 0, 2, 4, RGB(255, 0, 0));
    CBitmap copy;
    copy.CreateBitmap(4, 4, 1, 32, nullptr);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&copy);
        dc.BitBlt(0, 0, 4, 4, image.dc(), 0, 0, SRCCOPY);
        dc.SelectObject(old);
    }
    struct Case {
        COLORREF key;
        COLORREF left, right;
    } cases[] = {
        {RGB(255, 255, 255), RGB(0, 0, 80), RGB(255, 0, 0)},  // key pixels show the ground
        {RGB(1, 2, 3), RGB(255, 255, 255), RGB(255, 0, 0)},   // no key pixel: all covered
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 10, RGB(0, 0, 80));
        DrawMaskedBitmap(canvas.dc()->GetSafeHdc(), 3, 3, static_cast<HBITMAP>(copy.GetSafeHandle()), c.key);
        EXPECT_EQ(canvas.At(3, 3), c.left);
        EXPECT_EQ(canvas.At(6, 6), c.right);
        EXPECT_EQ(canvas.At(7, 7), RGB(0, 0, 80));  // outside the image
        EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 80));
    }
    // The image itself is left as it was.
    BITMAP info{};
    ASSERT_TRUE(copy.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 4);
}

TEST(PlotDrawTest, AxisFontIsRecreatedAtEachRequest) {
    Canvas canvas(50, 50);
    CFont* original = canvas.dc()->GetCurrentFont();
    CFont* previous = SelectAxisFont(canvas.dc(), 12);
    EXPECT_EQ(previous, original);
    LOGFONT lf{};
    canvas.dc()->GetCurrentFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_STREQ(lf.lfFaceName, "楷体");
    // A second request replaces the first font while it is still selected.
    SelectAxisFont(canvas.dc(), 16);
    canvas.dc()->GetCurrentFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 16);
    canvas.dc()->SelectObject(original);
}

TEST(BigNumberTest, UnitsRangesAndWidth) {
    struct Case {
        double value;
        int width;
        std::optional<std::string> text;
    } cases[] = {
        {9999, 8, std::nullopt},
        {9999.99, 8, std::nullopt},
        {-50000, 8, std::nullopt},
        {10000, 8, "1.00万"},
        {12345, 8, "1.23万"},
        {99999999, 8, "10000万"},  // 2 and 1 decimals are too long for 8 bytes
        {99999999, 9, "10000.0万"},
        {123456789, 8, "1.23亿"},
        {999999995904.0, 8, "1.00万亿"},
        {5e15, 8, "5000万亿"},
        {10000000272564224.0, 8, std::nullopt},
    };
    for (const Case& c : cases) {
        char buffer[64] = "untouched";
        const char* got = g_MyFormatBigNumber(buffer, c.width, c.value);
        if (!c.text) {
            EXPECT_EQ(got, nullptr) << c.value;
            EXPECT_STREQ(buffer, "untouched");
        } else {
            ASSERT_EQ(got, buffer) << c.value;
            EXPECT_EQ(std::string(got), *c.text) << c.value;
        }
    }
}
