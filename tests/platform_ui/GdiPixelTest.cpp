// Pixel rules of the aliased GDI primitives, raster operations, blits, clipping, fill modes and
// coordinate mapping, checked on the pixels of memory contexts.

#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Row, Column and CountBlack match GetPixel results against these two values exactly, so a pixel
// that is nearly black or nearly white counts as neither.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A white 32-bit memory context.
class GdiPixels : public ::testing::Test {
protected:
    // A test that draws straight away works on this 40 x 30 surface; others call Make again for
    // another size or for a fresh context between table rows.
    void SetUp() override { Make(40, 30); }

    // Replaces the surface and the whole context, so pen, brush, clip, raster operation and
    // origins return to their defaults as well as the pixels. It may be called any number of times
    // in a test. The ASSERT lines leave only this function when they fail; the calling test
    // carries on.
    void Make(int w, int h) {
        if (dc.m_hDC) {
            // The context's first bitmap goes back in before the context is deleted, so bmp is
            // selected nowhere when DeleteObject frees it and the member can be created again
            // below.
            dc.SelectObject(CBitmap::FromHandle(static_cast<HBITMAP>(oldBitmap)));
            dc.DeleteDC();
            bmp.DeleteObject();
        }
        width = w;
        height = h;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bmp.CreateBitmap(w, h, 1, 32, nullptr));
        // Only the raw handle of the displaced bitmap is kept. The next Make wraps it again with
        // FromHandle to select it back.
        oldBitmap = dc.SelectObject(&bmp)->m_hObject;
        // The bitmap was created without initial bits, so its content can't be relied on until
        // this fill.
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }

    // One character per pixel of row y in [x0, x1): '#' black, '.' white, 'o' anything else.
    std::string Row(int y, int x0, int x1) {
        // GetPixel takes logical coordinates and answers CLR_INVALID outside the clip, which would
        // show here as 'o'. Tests therefore remove the clip and reset the origins before they read
        // pixels back.
        std::string s;
        for (int x = x0; x < x1; ++x) {
            COLORREF c = dc.GetPixel(x, y);
            s += c == kBlack ? '#' : c == kWhite ? '.' : 'o';
        }
        return s;
    }
    // The same letters for column x, read from the top over rows [y0, y1).
    std::string Column(int x, int y0, int y1) {
        std::string s;
        for (int y = y0; y < y1; ++y) {
            COLORREF c = dc.GetPixel(x, y);
            s += c == kBlack ? '#' : c == kWhite ? '.' : 'o';
        }
        return s;
    }
    // Pixels are stored row after row, so pixel (x, y) is at index y * width + x. Tests that
    // compare two snapshots index them this way and need both surfaces to have the same width.
    std::vector<COLORREF> Snapshot() {
        std::vector<COLORREF> v;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) v.push_back(dc.GetPixel(x, y));
        return v;
    }
    int CountBlack() {
        int n = 0;
        for (COLORREF c : Snapshot()) n += c == kBlack;
        return n;
    }

    CDC dc;
    CBitmap bmp;
    // The bitmap that dc held before bmp was selected; it is null until the first Make.
    HGDIOBJ oldBitmap = nullptr;
    // Size of the current surface, set by Make and used as the bounds of Snapshot.
    int width = 0, height = 0;
};

// ---- Rectangles, lines, ellipses ------------------------------------------------------------------

TEST_F(GdiPixels, RectangleOutlineCoversLeftTopToRightMinusOne) {
    // With no brush only the default black pen draws. The box 2,2,8,6 then covers columns 2 to 7
    // and rows 2 to 5: row 5 is the bottom edge and row 6 stays white.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(2, 2, 8, 6);
    EXPECT_EQ(Row(2, 0, 10), "..######..");
    EXPECT_EQ(Row(3, 0, 10), "..#....#..");
    EXPECT_EQ(Row(5, 0, 10), "..######..");
    EXPECT_EQ(Row(6, 0, 10), "..........");
}

// Runs five ways of filling the same box, each on a fresh surface so that the pens and brushes one
// case selects don't reach the next. Row 5 is the last row of the box and row 6 the first one
// below it, which must stay white in every case.
TEST_F(GdiPixels, FillsStopAtRightAndBottom) {
    struct Case {
        const char* name;
        void (*draw)(CDC&);
        const char* row2;  // x 0..9 on row 2
        const char* row4;
        const char* row5;
    };
    // FillSolidRect and PatBlt take a width and a height while the others take right and bottom,
    // so 2,2,6,4 and 2,2,8,6 name the same box. The lambdas capture nothing, which lets them
    // convert to the plain function pointer in Case.
    const Case cases[] = {
        {"FillRect",
         [](CDC& d) {
             CBrush b(kBlack);
             RECT r{2, 2, 8, 6};
             d.FillRect(&r, &b);
         },
         "..######..", "..######..", "..######.."},
        {"FillSolidRect", [](CDC& d) { d.FillSolidRect(2, 2, 6, 4, kBlack); }, "..######..", "..######..",
         "..######.."},
        // Without a pen, Rectangle fills one pixel less on the right and bottom.
        {"Rectangle, null pen",
         [](CDC& d) {
             d.SelectStockObject(NULL_PEN);
             d.SelectStockObject(BLACK_BRUSH);
             d.Rectangle(2, 2, 8, 6);
         },
         "..#####...", "..#####...", ".........."},
        {"PatBlt",
         [](CDC& d) {
             d.SelectStockObject(BLACK_BRUSH);
             d.PatBlt(2, 2, 6, 4, PATCOPY);
         },
         "..######..", "..######..", "..######.."},
        {"Rectangle, black pen and brush",
         [](CDC& d) {
             d.SelectStockObject(BLACK_BRUSH);
             d.Rectangle(2, 2, 8, 6);
         },
         "..######..", "..######..", "..######.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(12, 8);
        c.draw(dc);
        EXPECT_EQ(Row(2, 0, 10), c.row2);
        EXPECT_EQ(Row(4, 0, 10), c.row4);
        EXPECT_EQ(Row(5, 0, 10), c.row5);
        EXPECT_EQ(Row(6, 0, 10), "..........");
    }
}

TEST_F(GdiPixels, LineToLeavesItsEndPoint) {
    struct Case {
        POINT from, to;
        std::vector<POINT> on;
        std::vector<POINT> off;
    };
    // Each row lists pixels that must be drawn and pixels that must not: the excluded end point
    // and, in most rows, a neighbour of the line. The second row runs right to left, so it is
    // column 2 that stays white there, not column 8.
    const Case cases[] = {
        {{2, 3}, {8, 3}, {{2, 3}, {7, 3}}, {{8, 3}, {1, 3}}},
        {{8, 3}, {2, 3}, {{8, 3}, {3, 3}}, {{2, 3}, {9, 3}}},
        {{4, 1}, {4, 6}, {{4, 1}, {4, 5}}, {{4, 6}, {4, 0}}},
        {{0, 0}, {5, 5}, {{0, 0}, {2, 2}, {4, 4}}, {{5, 5}, {1, 0}}},
        {{0, 0}, {10, 2}, {{0, 0}, {9, 2}}, {{10, 2}}},
    };
    for (const Case& c : cases) {
        Make(12, 8);
        dc.MoveTo(c.from);
        dc.LineTo(c.to);
        for (POINT p : c.on) EXPECT_EQ(dc.GetPixel(p), kBlack) << p.x << "," << p.y;
        for (POINT p : c.off) EXPECT_EQ(dc.GetPixel(p), kWhite) << p.x << "," << p.y;
        // The current position moves to the end point although that pixel isn't drawn, so a
        // following LineTo starts on it and a chain of lines has no gaps.
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(c.to));
    }
    // A one-pixel line has exactly as many pixels as its longer axis.
    Make(12, 8);
    // From (0,0) to (10,2) the longer axis is x with 10 steps. Columns 0 to 9 get one pixel each
    // and the end point none, which makes 10.
    dc.MoveTo(0, 0);
    dc.LineTo(10, 2);
    EXPECT_EQ(CountBlack(), 10);
}

// Guards against a clipper that cuts a line at the window edge and then steps from the rounded cut
// point, which would shift pixels along a sloping line.
TEST_F(GdiPixels, ClippingNeverMovesALinesPixels) {
    // Lines drawn whole and drawn through a small clip window agree inside the window.
    struct Seg {
        POINT a, b;
    };
    std::vector<Seg> segs;
    unsigned seed = 12345;
    // A small generator with a fixed seed, so every run draws the same lines. Unsigned arithmetic
    // wraps without undefined behaviour. next(400) gives -100 to 299 and next(300) gives -75 to
    // 224, so many end points fall outside the 40 x 30 surface.
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range)) - range / 4;
    };
    // Braced lists are evaluated from left to right, so the four calls consume the sequence in a
    // fixed order whatever the compiler.
    for (int i = 0; i < 60; ++i) segs.push_back({{next(400), next(300)}, {next(400), next(300)}});
    // These two lines start and end far off the surface, where steps skipped outside the window
    // are many and any rounding error would grow.
    segs.push_back({{-100000, 3}, {100000, 40}});
    segs.push_back({{5, -70000}, {35, 90000}});
    const RECT window{13, 9, 31, 23};
    // The dashed style also checks the phase of the pattern: dashes have to be counted from the
    // line's real start, not from where it enters the clip.
    for (int style : {PS_SOLID, PS_DASHDOT}) {
        Make(40, 30);
        CPen pen(style, 1, kBlack);
        dc.SelectObject(&pen);
        for (const Seg& s : segs) {
            dc.MoveTo(s.a);
            dc.LineTo(s.b);
        }
        std::vector<COLORREF> whole = Snapshot();
        Make(40, 30);
        // Make built a new context, so the pen has to be selected again before the second pass.
        dc.SelectObject(&pen);
        dc.IntersectClipRect(&window);
        for (const Seg& s : segs) {
            dc.MoveTo(s.a);
            dc.LineTo(s.b);
        }
        dc.SelectClipRgn(nullptr);
        std::vector<COLORREF> clipped = Snapshot();
        for (int y = window.top; y < window.bottom; ++y)
            for (int x = window.left; x < window.right; ++x)
                ASSERT_EQ(clipped[y * 40 + x], whole[y * 40 + x]) << style << ": " << x << "," << y;
        // The pen is local to this loop pass, so a stock pen replaces it before its destructor
        // deletes it.
        dc.SelectStockObject(BLACK_PEN);
    }
}

TEST_F(GdiPixels, ShapesInsideARectangularClipDrawAsThroughAnyClip) {
    // Lines, fills and frames whose pixels all lie inside a rectangular clip are drawn without a
    // test per pixel; through a clip region that is not a rectangle every pixel is tested. Both
    // must give the same pixels (the region leaves out one far corner pixel only).
    const POINT centre{20, 15};
    // Seen from the centre these ends give shallow and steep lines into all four quadrants, both
    // diagonals, and the horizontal and vertical in both directions, so each stepping direction is
    // used.
    const POINT ends[] = {{33, 18}, {33, 12}, {7, 18}, {7, 12}, {23, 28}, {17, 28}, {23, 2}, {17, 2},
                          {30, 25}, {10, 5},  {32, 3}, {8, 27}, {34, 15}, {20, 28}, {20, 1}, {5, 15}};
    // Draws one fixed scene into whatever context is current and puts back the pen, brush and
    // raster operation. It is run twice, and only the clip may differ between the runs.
    auto draw = [&] {
        CPen red(PS_SOLID, 1, RGB(200, 0, 0));
        CPen* old = dc.SelectObject(&red);
        for (POINT e : ends) {
            dc.MoveTo(centre);
            dc.LineTo(e);
        }
        // Again backwards and exclusive-or'd: a pixel either walk drew alone stays coloured.
        dc.SetROP2(R2_XORPEN);
        for (POINT e : ends) {
            // The start is one row lower than the end point used above. The largest is 28 + 1 =
            // 29, still the last row of the surface, so these lines stay inside the rectangular
            // clip.
            dc.MoveTo(e.x, e.y + 1);
            dc.LineTo(centre.x - 1, centre.y);
        }
        dc.SetROP2(R2_COPYPEN);
        dc.SelectObject(old);
        CBrush blue(RGB(0, 0, 200));
        for (int i = 0; i < 6; ++i) {
            // Widths are 1 + i / 2, so 1, 1, 2, 2, 3, 3, and heights fall from 8 to 3. This covers
            // very narrow fills, the single column included.
            CRect narrow(2 + i * 3, 20, 3 + i * 3 + i / 2, 28 - i);
            dc.FillRect(&narrow, &blue);
            CRect frame(22 + i, 20 + i / 2, 30 + i, 27);
            dc.FrameRect(&frame, &blue);
        }
        CRect wide(1, 1, 19, 4);
        dc.FillRect(&wide, &blue);
        CBrush* oldBrush = dc.SelectObject(&blue);
        dc.Rectangle(25, 3, 37, 9);
        dc.SelectObject(oldBrush);
    };
    draw();
    const std::vector<COLORREF> rectangular = Snapshot();
    Make(40, 30);
    // Taking out one corner pixel is enough to make the clip a non-rectangular region. The check
    // on GetClipBox proves it, since otherwise both runs would take the same path and the
    // comparison would show nothing.
    dc.ExcludeClipRect(39, 29, 40, 30);
    CRect box;
    ASSERT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    draw();
    dc.SelectClipRgn(nullptr);
    const std::vector<COLORREF> region = Snapshot();
    int coloured = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x == 39 && y == 29) continue;
            ASSERT_EQ(rectangular[y * width + x], region[y * width + x]) << x << "," << y;
            coloured += rectangular[y * width + x] != kWhite;
        }
    // Two blank surfaces would also compare equal, so the scene must have coloured a fair number
    // of pixels.
    EXPECT_GT(coloured, 200);
}

TEST_F(GdiPixels, WidePensGrowAboutTheLine) {
    struct Case {
        int width;
        const char* column;  // x = 10, y 5..15
    };
    // An odd width is centred on row 10. An even width puts its extra row above: width 2 covers
    // rows 9 and 10, width 4 covers rows 8 to 11.
    const Case cases[] = {
        {1, ".....#....."}, {2, "....##....."}, {3, "....###...."}, {4, "...####...."}, {5, "...#####..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Make(30, 20);
        CPen pen(PS_SOLID, c.width, kBlack);
        dc.SelectObject(&pen);
        dc.MoveTo(5, 10);
        dc.LineTo(15, 10);
        EXPECT_EQ(Column(10, 5, 16), c.column);
        dc.SelectStockObject(BLACK_PEN);
    }
    // Round caps reach half the width past both ends (wide lines keep their end point).
    Make(30, 20);
    CPen pen(PS_SOLID, 5, kBlack);
    dc.SelectObject(&pen);
    dc.MoveTo(5, 10);
    dc.LineTo(15, 10);
    // Half of 5, rounded down, is 2, so the stroke from x = 5 to 15 runs from column 3 to column
    // 17, 15 pixels in all.
    EXPECT_EQ(Row(10, 0, 20), "...###############..");
    dc.SelectStockObject(BLACK_PEN);
}

TEST_F(GdiPixels, EllipseTouchesItsBoxAndIsSymmetric) {
    // The boxes measure 11 x 11, 20 x 10 and 7 x 17, because odd and even sizes put the centre on
    // a pixel or between two, and a wide and a tall shape switch the main stepping axis at
    // different places.
    for (RECT r : {RECT{0, 0, 11, 11}, RECT{1, 2, 21, 12}, RECT{3, 3, 10, 20}}) {
        Make(24, 24);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Ellipse(&r);
        int w = r.right - r.left, h = r.bottom - r.top;
        // The outline reaches the first and last column and row of the box, never beyond.
        EXPECT_NE(Column(r.left, r.top, r.bottom).find('#'), std::string::npos);
        EXPECT_NE(Column(r.right - 1, r.top, r.bottom).find('#'), std::string::npos);
        EXPECT_NE(Row(r.top, r.left, r.right).find('#'), std::string::npos);
        EXPECT_NE(Row(r.bottom - 1, r.left, r.right).find('#'), std::string::npos);
        // Right and bottom are exclusive, so column r.right and row r.bottom already lie outside
        // the box and must hold no outline pixel.
        EXPECT_EQ(Column(r.right, 0, 24).find('#'), std::string::npos);
        EXPECT_EQ(Row(r.bottom, 0, 24).find('#'), std::string::npos);
        EXPECT_EQ(dc.GetPixel(r.left, r.top), kWhite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Mirrors each pixel about both axes of the box. For the box from 1 to 21, column
                // 1 pairs with column 20.
                COLORREF a = dc.GetPixel(r.left + x, r.top + y);
                ASSERT_EQ(a, dc.GetPixel(r.right - 1 - x, r.top + y)) << x << "," << y;
                ASSERT_EQ(a, dc.GetPixel(r.left + x, r.bottom - 1 - y)) << x << "," << y;
            }
    }
}

TEST_F(GdiPixels, ArcsPiesAndChordsFollowTheArcDirection) {
    // Quarter from the right (3 o'clock) to the top (12 o'clock) of a 21 x 21 box.
    struct Case {
        int kind;  // 0 arc, 1 pie, 2 chord
        int direction;
        COLORREF upperRightInside, lowerLeftInside, nearCentre;  // (16, 4), (5, 15), (12, 8)
    };
    // Counterclockwise picks the upper right quarter and clockwise the other three. The chord runs
    // from (20,10) to (10,0), along x - y = 10. Point (16,4) gives 12 and lies in the cut-off
    // piece, while (12,8) gives 4 and lies on the centre's side.
    const Case cases[] = {
        {1, AD_COUNTERCLOCKWISE, kBlack, kWhite, kBlack},
        {1, AD_CLOCKWISE, kWhite, kBlack, kWhite},
        {2, AD_COUNTERCLOCKWISE, kBlack, kWhite, kWhite},  // the chord cuts the centre off
        {0, AD_COUNTERCLOCKWISE, kWhite, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        Make(30, 30);
        dc.SetArcDirection(c.direction);
        dc.SelectStockObject(BLACK_BRUSH);
        // Pies and chords are drawn without an outline so that the test points see only the fill.
        // Arc needs the black pen and ignores the brush, so its inner points stay white.
        dc.SelectStockObject(NULL_PEN);
        if (c.kind == 0) dc.SelectStockObject(BLACK_PEN);
        if (c.kind == 0) dc.Arc(0, 0, 21, 21, 20, 10, 10, 0);
        if (c.kind == 1) dc.Pie(0, 0, 21, 21, 20, 10, 10, 0);
        if (c.kind == 2) dc.Chord(0, 0, 21, 21, 20, 10, 10, 0);
        EXPECT_EQ(dc.GetPixel(16, 4), c.upperRightInside) << c.kind << "/" << c.direction;
        EXPECT_EQ(dc.GetPixel(5, 15), c.lowerLeftInside) << c.kind << "/" << c.direction;
        EXPECT_EQ(dc.GetPixel(12, 8), c.nearCentre) << c.kind << "/" << c.direction;
        if (c.kind == 0) {
            EXPECT_EQ(Row(10, 19, 21), ".#");       // the arc's start on the box's last column
            EXPECT_EQ(Column(10, 0, 2), "#.");      // its end at the top
            EXPECT_EQ(dc.GetPixel(0, 10), kWhite);  // the rest of the ellipse is not drawn
        }
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(WHITE_BRUSH);
        dc.SetArcDirection(AD_COUNTERCLOCKWISE);
    }
}

TEST_F(GdiPixels, RoundRectCornersAreSymmetric) {
    dc.SelectStockObject(NULL_BRUSH);
    // The box covers columns 2 to 19 and rows 2 to 13, so mirrored columns add up to 21 and
    // mirrored rows to 15, as used in the loop below.
    dc.RoundRect(2, 2, 20, 14, 8, 8);
    EXPECT_EQ(dc.GetPixel(2, 2), kWhite);
    EXPECT_EQ(dc.GetPixel(10, 2), kBlack);
    EXPECT_EQ(dc.GetPixel(2, 8), kBlack);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 20; ++x) {
            ASSERT_EQ(dc.GetPixel(x, y), dc.GetPixel(21 - x, y)) << x << "," << y;
            ASSERT_EQ(dc.GetPixel(x, y), dc.GetPixel(x, 15 - y)) << x << "," << y;
        }
}

TEST_F(GdiPixels, StretchBltScalesAndMirrors) {
    CDC src;
    src.CreateCompatibleDC(&dc);
    CBitmap sb;
    sb.CreateBitmap(2, 1, 1, 32, nullptr);
    CBitmap* old = src.SelectObject(&sb);
    src.SetPixel(0, 0, RGB(255, 0, 0));
    src.SetPixel(1, 0, RGB(0, 0, 255));
    // Each of the two source pixels becomes four columns wide and two rows high: red in columns 0
    // to 3, blue in 4 to 7. Column 8 stays white.
    dc.StretchBlt(0, 0, 8, 2, &src, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Row(0, 0, 9), "oooooooo.");
    EXPECT_EQ(dc.GetPixel(3, 1), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 1), RGB(0, 0, 255));
    // A negative width mirrors.
    dc.StretchBlt(7, 4, -8, 1, &src, 0, 0, 2, 1, SRCCOPY);
    // Starting at x = 7 with width -8 the copy runs leftwards over columns 7 to 0, so the left
    // source pixel, red, lands in 7 to 4 and blue in 3 to 0.
    EXPECT_EQ(dc.GetPixel(0, 4), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(7, 4), RGB(255, 0, 0));
    // sb is declared after src and so destroyed before it; it has to leave the context first.
    src.SelectObject(old);
}

TEST_F(GdiPixels, WildCoordinatesAreClippedCheaply) {
    // Shapes far larger than the surface only cost the visible rows.
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Ellipse(-2000000, -2000000, 2000000, 2000000);
    EXPECT_EQ(dc.GetPixel(20, 15), kBlack);
    Make(40, 30);
    const POINT huge[] = {{-100000000, -100000000}, {100000000, -100000000}, {0, 100000000}};
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Polygon(huge, 3);
    EXPECT_EQ(dc.GetPixel(20, 15), kBlack);
    Make(40, 30);
    CPen wide(PS_SOLID, 4, kBlack);
    dc.SelectObject(&wide);
    // The two ends are 4,000,000,000 apart, more than a signed 32-bit int can hold, so the line
    // code can't work out this length in an int. With width 4 the stroke covers rows 13 to 16,
    // which leaves row 10 white.
    dc.MoveTo(-2000000000, 15);
    dc.LineTo(2000000000, 15);
    dc.SelectStockObject(BLACK_PEN);
    EXPECT_EQ(dc.GetPixel(20, 15), kBlack);
    EXPECT_EQ(dc.GetPixel(20, 10), kWhite);
    CRgn rgn;
    EXPECT_TRUE(rgn.CreateEllipticRgn(0, 0, 40, 30));
    dc.SelectStockObject(WHITE_BRUSH);
}

TEST_F(GdiPixels, DeviceCapabilities) {
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    // The expected resolution is the size of the selected 40 x 30 bitmap, not that of a screen.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 40);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 30);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT, RC_BITBLT);
}

TEST_F(GdiPixels, DottedPenUsesBackgroundForGaps) {
    Make(30, 4);
    CPen pen(PS_DOT, 1, kBlack);
    dc.SelectObject(&pen);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SetBkMode(OPAQUE);
    dc.MoveTo(0, 1);
    dc.LineTo(12, 1);
    // The dot pattern is three pixels on and three off. In OPAQUE mode the gaps are painted in the
    // background colour and show as 'o'; in TRANSPARENT mode below they leave the white surface
    // alone. Column 12 is the excluded end point.
    EXPECT_EQ(Row(1, 0, 13), "###ooo###ooo.");
    EXPECT_EQ(dc.GetPixel(3, 1), RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 2);
    dc.LineTo(12, 2);
    EXPECT_EQ(Row(2, 0, 13), "###...###....");
    dc.SelectStockObject(BLACK_PEN);
}

// ---- Raster operations ----------------------------------------------------------------------------

TEST_F(GdiPixels, BinaryRasterOperationsPerPixel) {
    const COLORREF dst = RGB(0x0F, 0xF0, 0x55), pen = RGB(0xFF, 0x00, 0x0F);
    // A COLORREF uses its low 24 bits for colour, so the mask clears the top byte that the
    // complement would set.
    auto inv = [](COLORREF c) { return (~c) & 0xFFFFFF; };
    struct Case {
        int rop;
        COLORREF expected;
    };
    // The operations work bit by bit on each channel. For R2_XORPEN, red is 0F ^ FF = F0, green F0
    // ^ 00 = F0 and blue 55 ^ 0F = 5A.
    const Case cases[] = {
        {R2_COPYPEN, pen},
        {R2_XORPEN, dst ^ pen},
        {R2_NOT, inv(dst)},
        {R2_NOTXORPEN, inv(dst ^ pen)},
        {R2_MERGEPEN, dst | pen},
        {R2_MASKPEN, dst & pen},
        {R2_NOTCOPYPEN, inv(pen)},
        {R2_BLACK, 0},
        {R2_WHITE, 0xFFFFFF},
        {R2_NOP, dst},
        {R2_MASKPENNOT, pen & inv(dst)},
        {R2_MERGENOTPEN, dst | inv(pen)},
    };
    CPen p(PS_SOLID, 1, pen);
    for (const Case& c : cases) {
        // The starting colour is set again for each case, while the raster operation is still
        // R2_COPYPEN, because the case before has changed this pixel.
        dc.SetPixel(5, 5, dst);
        CPen* old = dc.SelectObject(&p);
        dc.SetROP2(c.rop);
        dc.MoveTo(5, 5);
        // The end point is left out, so a line from (5,5) to (6,5) draws exactly one pixel.
        dc.LineTo(6, 5);
        dc.SetROP2(R2_COPYPEN);
        dc.SelectObject(old);
        EXPECT_EQ(dc.GetPixel(5, 5), c.expected) << "rop " << c.rop;
    }
}

TEST_F(GdiPixels, DrawingTwiceWithXorRestoresThePixels) {
    Make(60, 40);
    // A busy background: stripes, a filled ellipse and a diagonal.
    for (int x = 0; x < 60; x += 3) dc.FillSolidRect(x, 0, 2, 40, RGB(x * 4, 255 - x * 4, (x * 7) & 0xFF));
    CBrush blue(RGB(10, 20, 200));
    dc.SelectObject(&blue);
    dc.Ellipse(5, 5, 40, 30);
    dc.MoveTo(0, 39);
    dc.LineTo(59, 0);
    std::vector<COLORREF> before = Snapshot();

    struct Case {
        int rop;
        int penWidth;
    };
    // R2_NOT ignores the pen's colour; the others combine it with the surface. The last case
    // repeats XOR with a pen three pixels wide.
    for (Case c : {Case{R2_XORPEN, 1}, Case{R2_NOT, 1}, Case{R2_NOTXORPEN, 1}, Case{R2_XORPEN, 3}}) {
        SCOPED_TRACE(c.rop);
        CPen pen(PS_SOLID, c.penWidth, RGB(0x80, 0x40, 0x21));
        CPen* old = dc.SelectObject(&pen);
        int oldRop = dc.SetROP2(c.rop);
        // Draws two lines that cross and an unfilled rectangle that both of them cut. Pixels where
        // the figures meet are changed more than once in one pass, and the second pass still has
        // to bring them back.
        auto crossHair = [&] {
            dc.MoveTo(0, 17);
            dc.LineTo(60, 17);
            dc.MoveTo(23, 0);
            dc.LineTo(23, 40);
            dc.SelectStockObject(NULL_BRUSH);
            dc.Rectangle(10, 10, 50, 35);
        };
        crossHair();
        // Shows that the first pass changed something; without it, drawing nothing at all would
        // satisfy the comparison after the second pass.
        EXPECT_NE(Snapshot(), before);
        crossHair();
        EXPECT_EQ(Snapshot(), before);
        dc.SetROP2(oldRop);
        dc.SelectObject(old);
        dc.SelectObject(&blue);
    }
    // InvertRect and DrawFocusRect undo themselves the same way.
    RECT r{4, 4, 30, 20};
    dc.InvertRect(&r);
    EXPECT_NE(Snapshot(), before);
    // Takes back the inversion above before the focus rectangle is drawn, so the last comparison
    // covers both pairs.
    dc.InvertRect(&r);
    dc.DrawFocusRect(&r);
    EXPECT_NE(Snapshot(), before);
    dc.DrawFocusRect(&r);
    EXPECT_EQ(Snapshot(), before);
    dc.SelectStockObject(WHITE_BRUSH);
}

// ---- Blits ------------------------------------------------------------------------------------------

TEST_F(GdiPixels, BitBltRasterOperations) {
    const COLORREF src = RGB(0xF0, 0x0F, 0x33), dst = RGB(0x3C, 0xC3, 0x0F), pat = RGB(0x55, 0xAA, 0xFF);
    auto inv = [](COLORREF c) { return (~c) & 0xFFFFFF; };
    CDC srcDc;
    srcDc.CreateCompatibleDC(&dc);
    CBitmap srcBmp;
    srcBmp.CreateBitmap(4, 4, 1, 32, nullptr);
    CBitmap* oldSrc = srcDc.SelectObject(&srcBmp);
    srcDc.FillSolidRect(0, 0, 4, 4, src);
    CBrush brush(pat);
    dc.SelectObject(&brush);
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // Each result combines the source, destination and brush colours bit by bit. SRCERASE, for
    // example, gives red F0 & C3 = C0, green 0F & 3C = 0C and blue 33 & F0 = 30.
    const Case cases[] = {
        {SRCCOPY, src},         {SRCAND, src & dst},    {SRCPAINT, src | dst},  {SRCINVERT, src ^ dst},
        {NOTSRCCOPY, inv(src)}, {MERGECOPY, pat & src}, {PATCOPY, pat},         {DSTINVERT, inv(dst)},
        {BLACKNESS, 0},         {WHITENESS, 0xFFFFFF},  {PATINVERT, pat ^ dst}, {SRCERASE, src & inv(dst)},
    };
    for (const Case& c : cases) {
        // Restores the destination, which the case before overwrote. The blit covers columns and
        // rows 2 to 5, so (6,6) is the first pixel past its corner.
        dc.FillSolidRect(0, 0, 10, 10, dst);
        dc.BitBlt(2, 2, 4, 4, &srcDc, 0, 0, c.rop);
        EXPECT_EQ(dc.GetPixel(3, 3), c.expected) << std::hex << c.rop;
        EXPECT_EQ(dc.GetPixel(6, 6), dst) << std::hex << c.rop;  // outside the destination box
    }
    // XOR blits undo themselves.
    dc.FillSolidRect(0, 0, 10, 10, dst);
    dc.BitBlt(0, 0, 4, 4, &srcDc, 0, 0, SRCINVERT);
    dc.BitBlt(0, 0, 4, 4, &srcDc, 0, 0, SRCINVERT);
    EXPECT_EQ(dc.GetPixel(1, 1), dst);
    // srcBmp and brush are destroyed when the test ends, so both are taken out of their contexts
    // first.
    srcDc.SelectObject(oldSrc);
    dc.SelectStockObject(WHITE_BRUSH);
}

TEST_F(GdiPixels, MonochromeSourcesTakeTextAndBackgroundColours) {
    // 8x1 mono bitmap: bits 1010 0000 (set bits are white).
    const WORD bits[1] = {0x00A0};
    CBitmap mono;
    // Rows of CreateBitmap data are padded to 16 bits, so 8 pixels take one WORD. Its low byte,
    // A0, comes first in memory, and the top bit of that byte is the leftmost pixel.
    mono.CreateBitmap(8, 1, 1, 1, bits);
    CDC monoDc;
    monoDc.CreateCompatibleDC(&dc);
    CBitmap* old = monoDc.SelectObject(&mono);
    // The colours are set on the destination context; the one holding the monochrome bitmap keeps
    // its own.
    dc.SetTextColor(RGB(200, 0, 0));
    dc.SetBkColor(RGB(0, 0, 200));
    dc.BitBlt(0, 0, 4, 1, &monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 200));  // white bit: background colour
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(200, 0, 0));  // black bit: text colour
    EXPECT_EQ(dc.GetPixel(2, 0), RGB(0, 0, 200));
    monoDc.SelectObject(old);
}

TEST_F(GdiPixels, TransparentBltSkipsTheKeyColour) {
    const COLORREF key = RGB(255, 0, 255);
    CDC src;
    src.CreateCompatibleDC(&dc);
    CBitmap sb;
    sb.CreateBitmap(4, 2, 1, 32, nullptr);
    CBitmap* old = src.SelectObject(&sb);
    src.FillSolidRect(0, 0, 4, 2, key);
    // Each source row is now key, green, green, key, so the two outer columns must let the grey
    // background through.
    src.FillSolidRect(1, 0, 2, 2, RGB(0, 128, 0));
    dc.FillSolidRect(0, 0, 10, 10, RGB(10, 10, 10));
    dc.TransparentBlt(0, 0, 4, 2, &src, 0, 0, 4, 2, key);
    EXPECT_EQ(Row(0, 0, 4).size(), 4u);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(10, 10, 10));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(3, 1), RGB(10, 10, 10));
    // Stretched: every source pixel becomes two.
    dc.FillSolidRect(0, 0, 10, 10, RGB(10, 10, 10));
    // At double width the key covers columns 0, 1, 6 and 7 and green covers 2 to 5. The checks sit
    // on both sides of each change.
    dc.TransparentBlt(0, 4, 8, 2, &src, 0, 0, 4, 2, key);
    EXPECT_EQ(dc.GetPixel(1, 4), RGB(10, 10, 10));
    EXPECT_EQ(dc.GetPixel(2, 4), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(5, 4), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(6, 4), RGB(10, 10, 10));
    src.SelectObject(old);
}

TEST_F(GdiPixels, AlphaBlendConstantAndPerPixel) {
    // Per-pixel alpha from a top-down 32-bit DIB section (premultiplied BGRA).
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 3;
    // A negative height makes the first row in memory the top one.
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc.m_hDC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    // Read as a little-endian 32-bit number, a pixel is 0xAARRGGBB. The bits belong to the DIB
    // section and are valid only until it is deleted.
    auto* px = static_cast<uint32_t*>(bits);
    px[0] = 0x00000000;  // fully transparent
    px[1] = 0x80000080;  // half-transparent blue (premultiplied)
    px[2] = 0xFFFF0000;  // opaque red
    CDC src;
    src.CreateCompatibleDC(&dc);
    HGDIOBJ old = src.SelectObject(static_cast<HGDIOBJ>(dib));

    dc.FillSolidRect(0, 0, 10, 10, kWhite);
    // With premultiplied colours the result is source + destination * (255 - alpha) / 255. For
    // px[1], alpha is 128, so over white red becomes 0 + 127 = 127 and blue 128 + 127 = 255.
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(dc.AlphaBlend(0, 0, 3, 1, &src, 0, 0, 3, 1, perPixel));
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    COLORREF half = dc.GetPixel(1, 0);
    EXPECT_NEAR(GetRValue(half), 127, 1);
    EXPECT_NEAR(GetBValue(half), 255, 1);
    EXPECT_EQ(dc.GetPixel(2, 0), RGB(255, 0, 0));

    // Without AC_SRC_ALPHA the alpha stored in each pixel is ignored and 128 applies to all of
    // them. Red over white keeps red at 255, and green becomes 255 * 127 / 255 = 127.
    BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
    dc.FillSolidRect(0, 2, 10, 1, kWhite);
    EXPECT_TRUE(dc.AlphaBlend(0, 2, 3, 1, &src, 0, 0, 3, 1, constant));
    COLORREF red = dc.GetPixel(2, 2);
    EXPECT_NEAR(GetRValue(red), 255, 1);
    EXPECT_NEAR(GetGValue(red), 127, 1);
    // A source rectangle outside the source bitmap is refused.
    EXPECT_FALSE(dc.AlphaBlend(0, 0, 3, 1, &src, 1, 0, 3, 1, constant));
    // dib is a raw handle without a wrapper to free it, so the test deletes it itself once it is
    // no longer selected.
    src.SelectObject(old);
    DeleteObject(dib);
}

TEST_F(GdiPixels, OverlappingBitBltOnOneSurfaceCopiesAsOneTransfer) {
    for (int x = 0; x < 10; ++x) dc.SetPixel(x, 0, RGB(x * 20, 0, 0));
    // Source and destination overlap by six pixels. A plain left-to-right copy would read pixels
    // it had already written: column 4 would get the new value of column 2, red 0, instead of the
    // old one, red 40.
    dc.BitBlt(2, 0, 8, 1, &dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 10; ++x) EXPECT_EQ(dc.GetPixel(x, 0), RGB((x - 2) * 20, 0, 0)) << x;
}

TEST_F(GdiPixels, GradientFillRunsFromFirstToSecondColour) {
    // Vertex colours have 16 bits per channel, so 0xFF00 stands for 255. The right edge, 11, is
    // exclusive, and the full end colour has to be reached on column 10, the last one filled.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {11, 2, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT gr{0, 1};
    ASSERT_TRUE(dc.GradientFill(v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(10, 1), RGB(255, 0, 0));
    EXPECT_LT(GetRValue(dc.GetPixel(4, 0)), GetRValue(dc.GetPixel(6, 0)));
    EXPECT_EQ(dc.GetPixel(11, 0), kWhite);
    // Index 5 points past the two vertices, and the call has to fail instead of reading there.
    GRADIENT_RECT bad{0, 5};
    EXPECT_FALSE(dc.GradientFill(v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

// ---- Clipping and regions ----------------------------------------------------------------------------

TEST_F(GdiPixels, ClipRegionsLimitOutput) {
    CRgn ellipse;
    ellipse.CreateEllipticRgn(0, 0, 20, 20);
    EXPECT_EQ(dc.SelectClipRgn(&ellipse), COMPLEXREGION);
    dc.FillSolidRect(0, 0, 40, 30, kBlack);
    EXPECT_EQ(dc.GetPixel(10, 10), kBlack);
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);  // outside the clip: GetPixel refuses
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(25, 10), kWhite);

    Make(40, 30);
    dc.IntersectClipRect(5, 5, 25, 25);
    // Cuts a hole out of the clip. The bounding box doesn't change, so only the COMPLEXREGION
    // result and the white pixel at (12,12) show that the hole exists.
    dc.ExcludeClipRect(10, 10, 15, 15);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(5, 5, 25, 25));
    dc.FillSolidRect(0, 0, 40, 30, kBlack);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack);
    // The clip has to go before the white checks, because GetPixel answers CLR_INVALID for pixels
    // outside it.
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetPixel(12, 12), kWhite);
    EXPECT_EQ(dc.GetPixel(4, 4), kWhite);
    EXPECT_EQ(dc.GetPixel(25, 25), kWhite);

    // Clip rectangles are logical; the selected region itself is in device units.
    Make(40, 30);
    dc.SetViewportOrg(10, 10);
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 5, 5));
    // The clip stays where it was on the device when the origin moves. Logical 0 to 5 was stored
    // as device 10 to 15, and that is what GetClipBox reports once the origin is back at zero.
    dc.SetViewportOrg(0, 0);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(10, 10, 15, 15));
}

TEST_F(GdiPixels, PolygonFillModes) {
    // A five-pointed star drawn in one stroke: its centre is enclosed twice.
    const POINT star[] = {{20, 2}, {31, 27}, {3, 11}, {37, 11}, {9, 27}};
    struct Case {
        int mode;
        COLORREF centre;
    };
    // The outline winds twice round the centre. Two crossings are even, so ALTERNATE leaves it
    // empty, while WINDING fills wherever the count isn't zero.
    for (Case c : {Case{ALTERNATE, kWhite}, Case{WINDING, kBlack}}) {
        Make(40, 30);
        dc.SetPolyFillMode(c.mode);
        dc.SelectStockObject(BLACK_BRUSH);
        // Without a pen only the fill can colour the test points, so they can be compared with the
        // region made from the same points below.
        dc.SelectStockObject(NULL_PEN);
        dc.Polygon(star, 5);
        EXPECT_EQ(dc.GetPixel(20, 15), c.centre) << c.mode;
        EXPECT_EQ(dc.GetPixel(20, 6), kBlack) << c.mode;  // a point of the star
        CRgn rgn;
        rgn.CreatePolygonRgn(star, 5, c.mode);
        EXPECT_EQ(rgn.PtInRegion(20, 15), c.centre == kBlack) << c.mode;
        EXPECT_TRUE(rgn.PtInRegion(20, 6));
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(WHITE_BRUSH);
    }
    // Integer polygons cover their left and top edges, not their right and bottom ones.
    CRgn square;
    const POINT sq[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    square.CreatePolygonRgn(sq, 4, ALTERNATE);
    CRect box;
    square.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(2, 2, 6, 6));
}

TEST_F(GdiPixels, RegionCombinations) {
    CRgn a, b, r;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into a region that already exists, so r is created first, as an empty one.
    r.CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int complexity;
        CRect box;
        bool in7, in2, in12;  // membership of (7,7), (2,2), (12,12)
    };
    // The squares share columns and rows 5 to 9. Point (7,7) is in both, (2,2) only in a and
    // (12,12) only in b. RGN_COPY takes a and ignores b.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, CRect(5, 5, 10, 10), true, false, false},
        {RGN_OR, COMPLEXREGION, CRect(0, 0, 15, 15), true, true, true},
        {RGN_XOR, COMPLEXREGION, CRect(0, 0, 15, 15), false, true, true},
        {RGN_DIFF, COMPLEXREGION, CRect(0, 0, 10, 10), false, true, false},
        {RGN_COPY, SIMPLEREGION, CRect(0, 0, 10, 10), true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.complexity) << c.mode;
        CRect box;
        r.GetRgnBox(&box);
        EXPECT_EQ(box, c.box) << c.mode;
        EXPECT_EQ(r.PtInRegion(7, 7), c.in7) << c.mode;
        EXPECT_EQ(r.PtInRegion(2, 2), c.in2) << c.mode;
        EXPECT_EQ(r.PtInRegion(12, 12), c.in12) << c.mode;
    }
    // Two halves that make a rectangle compare equal to it.
    CRgn left, right, joined, whole;
    left.CreateRectRgn(0, 0, 5, 10);
    right.CreateRectRgn(5, 0, 10, 10);
    joined.CreateRectRgn(0, 0, 0, 0);
    // The touching halves must be merged into one rectangle; SIMPLEREGION and the equality check
    // below both depend on that.
    EXPECT_EQ(joined.CombineRgn(&left, &right, RGN_OR), SIMPLEREGION);
    whole.CreateRectRgn(0, 0, 10, 10);
    EXPECT_TRUE(joined.EqualRgn(&whole));
    // RGN_AND needs two sources, so a null second one is an error.
    EXPECT_EQ(r.CombineRgn(&a, nullptr, RGN_AND), ERROR);
    joined.OffsetRgn(3, 4);
    CRect box;
    joined.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(3, 4, 13, 14));
    CRgn empty;
    empty.CreateRectRgn(5, 5, 5, 5);
    EXPECT_EQ(empty.GetRgnBox(&box), NULLREGION);
}

TEST_F(GdiPixels, FillAndFrameRegions) {
    CRgn rgn;
    rgn.CreateRectRgn(2, 2, 8, 8);
    CBrush black(kBlack);
    // The frame is one pixel thick and lies inside the region, which covers columns and rows 2 to
    // 7.
    dc.FrameRgn(&rgn, &black, 1, 1);
    EXPECT_EQ(Row(2, 0, 10), "..######..");
    EXPECT_EQ(Row(4, 0, 10), "..#....#..");
    dc.FillRgn(&rgn, &black);
    EXPECT_EQ(Row(4, 0, 10), "..######..");
    // Every pixel of the region is black after FillRgn, so inverting it gives white again.
    dc.InvertRgn(&rgn);
    EXPECT_EQ(Row(4, 0, 10), "..........");
}

// ---- Mapping ----------------------------------------------------------------------------------------

TEST_F(GdiPixels, OriginsMoveLogicalCoordinates) {
    struct Case {
        POINT viewport, window;
        POINT expected;  // device pixel of logical (0, 0)
    };
    // A device coordinate is logical - window origin + viewport origin. In the last row that is 0
    // - 4 + 10 = 6 and 0 - 1 + 5 = 4.
    const Case cases[] = {
        {{10, 5}, {0, 0}, {10, 5}},
        {{0, 0}, {-3, -2}, {3, 2}},
        {{10, 5}, {4, 1}, {6, 4}},
    };
    for (const Case& c : cases) {
        Make(40, 30);
        dc.SetViewportOrg(c.viewport);
        dc.SetWindowOrg(c.window);
        dc.FillSolidRect(0, 0, 1, 1, kBlack);
        // GetPixel takes logical coordinates too, so both origins return to zero before the device
        // pixel is read.
        dc.SetViewportOrg(0, 0);
        dc.SetWindowOrg(0, 0);
        EXPECT_EQ(dc.GetPixel(c.expected), kBlack);
        EXPECT_EQ(CountBlack(), 1);
    }
    Make(40, 30);
    // Offsets add up: (3,3) and (2,0) give (5,3), which takes logical (1,1) to device (6,4) and
    // back.
    dc.OffsetViewportOrg(3, 3);
    dc.OffsetViewportOrg(2, 0);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(5, 3));
    CPoint p(1, 1);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(6, 4));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(1, 1));
}

TEST_F(GdiPixels, WorldTransformRotates) {
    EXPECT_FALSE(dc.SetWorldTransform(nullptr));
    XFORM quarter{0, 1, -1, 0, 20, 2};             // (x, y) -> (20 - y, 2 + x)
    EXPECT_FALSE(dc.SetWorldTransform(&quarter));  // needs GM_ADVANCED
    dc.SetGraphicsMode(GM_ADVANCED);
    EXPECT_TRUE(dc.SetWorldTransform(&quarter));
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
    // Pixels are read back untransformed, so the identity is set before the checks. The line ran
    // from (20,2) to (20,12) with its end left out, which is rows 2 to 11.
    XFORM identity{1, 0, 0, 1, 0, 0};
    dc.SetWorldTransform(&identity);
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), GM_ADVANCED);
    EXPECT_EQ(Column(20, 0, 14), "..##########..");
    EXPECT_EQ(CountBlack(), 10);

    // A rotated polygon (a gauge needle) fills where the rotation puts it.
    Make(40, 30);
    dc.SetGraphicsMode(GM_ADVANCED);
    // Maps (x, y) to (20 - y, 15 + x). The tip (12,0) lands on (20,27), and (5,0), inside the
    // needle, lands on the checked pixel (20,20).
    XFORM rot{0, 1, -1, 0, 20, 15};
    dc.SetWorldTransform(&rot);
    dc.SelectStockObject(BLACK_BRUSH);
    const POINT needle[] = {{0, -2}, {12, 0}, {0, 2}};
    dc.Polygon(needle, 3);
    dc.ModifyWorldTransform(nullptr, MWT_IDENTITY);
    dc.SetGraphicsMode(GM_COMPATIBLE);
    EXPECT_EQ(dc.GetPixel(20, 20), kBlack);  // along +y after the rotation
    EXPECT_EQ(dc.GetPixel(26, 15), kWhite);  // where it pointed before
    dc.SelectStockObject(WHITE_BRUSH);
}

// ---- State and objects ------------------------------------------------------------------------------

TEST_F(GdiPixels, SaveAndRestoreBringBackTheState) {
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* original = dc.SelectObject(&red);
    dc.SetTextColor(RGB(1, 2, 3));
    // Saves the red pen, the text colour 1,2,3, the zero origin and the full clip as level 1. The
    // changes after it are saved as level 2 further down.
    int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SelectStockObject(BLACK_PEN);
    dc.SetTextColor(RGB(9, 9, 9));
    dc.SetViewportOrg(5, 5);
    dc.IntersectClipRect(0, 0, 1, 1);
    dc.SaveDC();
    dc.SetROP2(R2_XORPEN);
    // A negative number counts back from the newest save, so -1 undoes only the raster operation.
    // The positive level below names a saved state directly and undoes the rest.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc.GetCurrentPen()->m_hObject, red.m_hObject);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 40, 30));
    EXPECT_FALSE(dc.RestoreDC(1));  // already restored
    // The red pen is destroyed when the test ends, so the first pen goes back in before that.
    dc.SelectObject(original);
}

TEST_F(GdiPixels, SelectAndDeleteObjectSemantics) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    // A new context starts with the stock black pen, which is therefore the one handed back.
    HGDIOBJ old = SelectObject(dc.m_hDC, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    // Deleting the selected pen: the context still draws with it; the handle is gone.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 255));
    SelectObject(dc.m_hDC, old);
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
    // A bitmap is selected into one memory context at a time.
    CDC other;
    other.CreateCompatibleDC(&dc);
    // bmp is still selected in dc, so a second context must refuse it and return null.
    EXPECT_EQ(other.SelectObject(&bmp), nullptr);
    EXPECT_EQ(SelectObject(dc.m_hDC, nullptr), nullptr);
    // GetObject reports what was created.
    LOGPEN lp{};
    // The wrapper owns this pen. GetLogPen returns the number of bytes it filled in, here the
    // whole LOGPEN.
    CPen dash(PS_DASH, 1, RGB(1, 2, 3));
    EXPECT_EQ(dash.GetLogPen(&lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 40);
    EXPECT_EQ(bm.bmHeight, 30);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // A fresh memory context holds a 1x1 monochrome bitmap, so its compatible bitmaps are
    // monochrome; one made from a colour context is colour.
    CDC fresh;
    fresh.CreateCompatibleDC(nullptr);
    CBitmap monoBmp, colourBmp;
    monoBmp.CreateCompatibleBitmap(&fresh, 4, 4);
    colourBmp.CreateCompatibleBitmap(&dc, 4, 4);
    monoBmp.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    colourBmp.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // The handle leads back to the fixture's own CDC object, not to a new wrapper around it.
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);
}

TEST_F(GdiPixels, ADeletedBrushFillsNothingEvenRightAfterUse) {
    // A context remembers the brushes it used lately; a deleted one must still fill nothing,
    // and a brush made after it (which may take its slot) fills in its own colour.
    HBRUSH first = CreateSolidBrush(RGB(0, 0, 255));
    const RECT r{2, 2, 6, 6};
    // This first fill makes the context use the brush, so a remembered copy could exist when the
    // brush is deleted below.
    EXPECT_EQ(FillRect(dc.m_hDC, &r, first), 1);
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 0, 255));
    EXPECT_TRUE(DeleteObject(first));
    // Clears the blue square; otherwise it would hide whether the deleted brush still paints.
    dc.FillSolidRect(0, 0, 40, 30, kWhite);
    EXPECT_EQ(FillRect(dc.m_hDC, &r, first), 0);
    EXPECT_EQ(FrameRect(dc.m_hDC, &r, first), 0);
    EXPECT_EQ(SelectObject(dc.m_hDC, first), nullptr);
    EXPECT_EQ(CountBlack(), 0);
    EXPECT_EQ(dc.GetPixel(3, 3), kWhite);
    HBRUSH second = CreateSolidBrush(RGB(0, 200, 0));
    // Even if the new brush takes the freed slot its handle must differ, so the old handle can't
    // come to mean the new brush.
    EXPECT_NE(second, first);
    EXPECT_EQ(FillRect(dc.m_hDC, &r, second), 1);
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 200, 0));
    DeleteObject(second);
}

TEST_F(GdiPixels, HatchBrushesAndFrames) {
    CBrush hatch(HS_CROSS, kBlack);
    dc.SetBkMode(TRANSPARENT);
    RECT r{0, 0, 16, 16};
    dc.FillRect(&r, &hatch);
    // The cross pattern repeats every 8 pixels with its lines on row and column 4. Row 4 is solid,
    // and row 5 is crossed at columns 4 and 12.
    EXPECT_EQ(Row(4, 0, 16), "################");
    EXPECT_EQ(Row(5, 0, 16), "....#.......#...");
    Make(20, 10);
    CBrush black(kBlack);
    RECT f{2, 2, 8, 6};
    dc.FrameRect(&f, &black);
    EXPECT_EQ(Row(2, 0, 10), "..######..");
    EXPECT_EQ(Row(3, 0, 10), "..#....#..");
    EXPECT_EQ(Row(5, 0, 10), "..######..");
    Make(20, 10);
    // The arguments are position and size. The first colour draws the top and left sides, the
    // second the right and bottom ones, and the second also owns the top right and bottom left
    // corners.
    dc.Draw3dRect(2, 2, 6, 4, kBlack, RGB(128, 128, 128));
    EXPECT_EQ(Row(2, 0, 10), "..#####o..");
    EXPECT_EQ(Row(5, 0, 10), "..oooooo..");
}

TEST_F(GdiPixels, DragRectIsDrawnAndRemovedByInversion) {
    std::vector<COLORREF> before = Snapshot();
    CRect first(5, 5, 25, 20), second(8, 6, 28, 21);
    dc.DrawDragRect(&first, CSize(2, 2), nullptr, CSize(0, 0));
    EXPECT_NE(Snapshot(), before);
    // Passing the previous rectangle lets one call remove the old frame and draw the new one. The
    // sizes given for the old frame must match those it was drawn with, or the inversion would
    // leave pixels behind.
    dc.DrawDragRect(&second, CSize(2, 2), &first, CSize(2, 2));
    dc.DrawDragRect(nullptr, CSize(0, 0), &second, CSize(2, 2));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(GdiPixels, DragRectWithABorderAsThickAsItselfIsFilledWhole) {
    // A 4-pixel band drawn with a 4 x 10 border: half of every row and column inside turns,
    // nothing outside; drawing it again restores the surface.
    const std::vector<COLORREF> before = Snapshot();
    CRect band(10, 5, 14, 15);
    dc.DrawDragRect(&band, band.Size(), nullptr, band.Size());
    // Inside the band a pixel turns black when x + y is odd: on row 5 columns 10 and 12, on row 6
    // columns 11 and 13.
    for (int y = 5; y < 15; ++y) EXPECT_EQ(Row(y, 8, 16), (y % 2) ? "..#.#..." : "...#.#..") << y;
    EXPECT_EQ(Row(4, 8, 16), "........");
    EXPECT_EQ(Row(15, 8, 16), "........");
    dc.DrawDragRect(nullptr, CSize(0, 0), &band, band.Size());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(GdiPixels, DrawEdgeAndFrameControlUseTheSystemColours) {
    RECT r{0, 0, 10, 10};
    EXPECT_TRUE(dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    // BF_ADJUST shrinks the rectangle past the edge just drawn. The sunken edge is two pixels
    // thick, so 0 to 10 becomes 2 to 8.
    EXPECT_EQ(CRect(r), CRect(2, 2, 8, 8));
    EXPECT_EQ(dc.GetPixel(0, 0), GetSysColor(16));  // COLOR_3DSHADOW
    EXPECT_EQ(dc.GetPixel(9, 9), GetSysColor(20));  // COLOR_3DHIGHLIGHT
    RECT b{0, 12, 20, 26};
    EXPECT_TRUE(dc.DrawFrameControl(&b, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_EQ(dc.GetPixel(10, 19), GetSysColor(15));  // COLOR_BTNFACE inside
    RECT c{20, 0, 36, 14};
    EXPECT_TRUE(dc.DrawFrameControl(&c, DFC_CAPTION, DFCS_CAPTIONCLOSE));
    // Counts glyph pixels only in the inner area, two pixels in from each side of the button, so
    // that its edges aren't counted. The limit asks for a visible glyph without fixing its exact
    // shape.
    int dark = 0;
    for (int y = 2; y < 12; ++y)
        for (int x = 22; x < 34; ++x) dark += dc.GetPixel(x, y) == GetSysColor(18);
    EXPECT_GT(dark, 10);  // the cross glyph
}

}  // namespace
