// The GDI+ subset: anti-aliasing on request, fills and strokes on whole pixels, gradients,
// images with alpha (whole, part, scaled), strings in a layout rectangle, transforms, statuses.

#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gdi/Icon.h"

#include "support/TestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Gdiplus;

// Draws through the GDI+ wrapper into a small in-memory bitmap and reads single pixels back
// through the device context to check where colour landed. The fixture starts GDI+, selects a
// white 60x40 bitmap into the context and undoes both afterwards, so each test begins on a blank
// surface. Tests that draw twice on the same spot wipe it white in between, since the checks rely
// on white meaning untouched. Exact comparisons are used where coverage is whole, and tolerances
// where blending or text layout rounds.
constexpr COLORREF kGdiplusTestWhite = RGB(255, 255, 255);

// Members are destroyed in reverse order, the bitmap before the context, which is why TearDown has
// to put the old bitmap back first.
class GdiplusDraw : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        // Has to succeed before any GDI+ object is made; the token it fills in is what the
        // shutdown call needs.
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(60, 40, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, 60, 40, kGdiplusTestWhite);
    }
    void TearDown() override {
        dc.SelectObject(old);
        GdiplusShutdown(token);
    }

    // Colours found in a box.
    std::set<COLORREF> Colours(int x0, int y0, int x1, int y1) {
        // The box is half open: x1 and y1 are not read. Repeated colours collapse, so the size of
        // the set is the number of distinct colours.
        std::set<COLORREF> s;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) s.insert(dc.GetPixel(x, y));
        return s;
    }

    ULONG_PTR token = 0;
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
};

TEST_F(GdiplusDraw, AliasedByDefaultAntiAliasedOnRequest) {
    SolidBrush black(Color(255, 0, 0, 0));
    {
        Graphics g(dc.m_hDC);
        EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeDefault);
        g.FillEllipse(&black, 2, 2, 30, 30);
    }
    // Comparing the whole set demands both colours and rules out any intermediate shade along the
    // edge.
    EXPECT_EQ(Colours(0, 0, 34, 34), (std::set<COLORREF>{kGdiplusTestWhite, RGB(0, 0, 0)}));
    // Without this wipe the smoothed edge would blend over the black ellipse already there and its
    // greys would be lost.
    dc.FillSolidRect(0, 0, 60, 40, kGdiplusTestWhite);
    {
        Graphics g(dc.m_hDC);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.FillEllipse(&black, 2, 2, 30, 30);
    }
    EXPECT_GT(Colours(0, 0, 34, 34).size(), 4u);  // grey edge pixels
    // The ellipse spans 2 to 32, so its centre is 2 + 30 / 2 = 17. Pixel (3, 3) lies in the corner
    // of the bounding box, outside the curve.
    EXPECT_EQ(dc.GetPixel(17, 17), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 3), kGdiplusTestWhite);
}

TEST_F(GdiplusDraw, FillsCoverTheirRectangleAndLinesWholePixels) {
    Graphics g(dc.m_hDC);
    SolidBrush red(Color(255, 255, 0, 0));
    g.FillRectangle(&red, 2, 2, 5, 3);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
    // Right and bottom edges are exclusive: columns 2 to 2 + 5 - 1 = 6 and rows 2 to 2 + 3 - 1 = 4
    // are filled, so (6, 4) is the last red pixel.
    EXPECT_EQ(dc.GetPixel(6, 4), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(7, 4), kGdiplusTestWhite);
    EXPECT_EQ(dc.GetPixel(6, 5), kGdiplusTestWhite);
    Pen blue(Color(255, 0, 0, 255));
    g.DrawLine(&blue, 10, 20, 40, 20);
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(0, 0, 255));
    // The rows above and below must stay pure white; a line straddling two rows would tint one of
    // them.
    EXPECT_EQ(dc.GetPixel(20, 19), kGdiplusTestWhite);
    EXPECT_EQ(dc.GetPixel(20, 21), kGdiplusTestWhite);
    // A rectangle outline spans width + 1 pixels, as in GDI+.
    g.DrawRectangle(&blue, 45, 2, 10, 10);
    EXPECT_EQ(dc.GetPixel(45, 5), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(55, 5), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(50, 7), kGdiplusTestWhite);
}

TEST_F(GdiplusDraw, PiesAndGradients) {
    Graphics g(dc.m_hDC);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush green(Color(255, 0, 160, 0));
    // 0 to 90 degrees clockwise from the x axis: the lower right quarter.
    g.FillPie(&green, 0.0f, 0.0f, 40.0f, 40.0f, 0.0f, 90.0f);
    EXPECT_EQ(dc.GetPixel(28, 28), RGB(0, 160, 0));
    EXPECT_EQ(dc.GetPixel(10, 10), kGdiplusTestWhite);
    // This point is inside the full circle (centre 20, 20, radius 20) but in the upper right
    // quarter, so it would turn green if the sweep ran anticlockwise.
    EXPECT_EQ(dc.GetPixel(28, 10), kGdiplusTestWhite);

    dc.FillSolidRect(0, 0, 60, 40, kGdiplusTestWhite);
    LinearGradientBrush grad(RectF(0, 0, 50, 10), Color(255, 0, 0, 0), Color(255, 255, 255, 255),
                             LinearGradientModeHorizontal);
    g.FillRectangle(&grad, 0, 0, 50, 10);
    // Sampled at pixel centres the ramp gives about 0.5 / 50 * 255 = 3, 25.5 / 50 * 255 = 130 and
    // 49.5 / 50 * 255 = 252, which the three bounds below allow for.
    int left = GetRValue(dc.GetPixel(0, 5)), mid = GetRValue(dc.GetPixel(25, 5)),
        right = GetRValue(dc.GetPixel(49, 5));
    EXPECT_LT(left, 10);
    EXPECT_NEAR(mid, 128, 10);
    EXPECT_GT(right, 240);
}

TEST_F(GdiplusDraw, ImagesWithAlphaWholePartAndScaled) {
    // A 4x2 image: left half opaque red, right half half-transparent blue.
    Bitmap image(4, 2, PixelFormat32bppARGB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.SetPixel(x, y, x < 2 ? Color(255, 255, 0, 0) : Color(128, 0, 0, 255));
    Color c;
    ASSERT_EQ(image.GetPixel(3, 0, &c), Ok);
    EXPECT_EQ(c.GetA(), 128);
    EXPECT_NEAR(c.GetB(), 255, 1);
    Graphics g(dc.m_hDC);
    ASSERT_EQ(g.DrawImage(&image, 10, 10), Ok);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 0));
    // Column 12 is 10 + 2, the first blue one. Alpha 128 over white leaves red at 255 * (255 -
    // 128) / 255 = 127, while blue stays at 255.
    COLORREF blended = dc.GetPixel(12, 10);
    EXPECT_NEAR(GetRValue(blended), 127, 2);
    EXPECT_NEAR(GetBValue(blended), 255, 1);
    EXPECT_EQ(dc.GetPixel(14, 10), kGdiplusTestWhite);
    // Part: only the right half, at (20, 10).
    g.DrawImage(&image, 20, 10, 2, 0, 2, 2, UnitPixel);
    // Red here would mean the source offset of 2 was ignored and the image was drawn from its left
    // edge.
    EXPECT_NE(dc.GetPixel(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(22, 10), kGdiplusTestWhite);
    // Scaled: 4x2 into 16x8; each source pixel becomes a 4x4 block.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    // Nearest neighbour keeps the colour boundary sharp: source columns 0 and 1 fill 30 to 37, and
    // blue starts at 38. A smoothing mode could mix the two there.
    g.DrawImage(&image, 30, 20, 16, 8);
    EXPECT_EQ(dc.GetPixel(30, 20), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(37, 27), RGB(255, 0, 0));
    EXPECT_NE(dc.GetPixel(38, 27), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(46, 20), kGdiplusTestWhite);
}

TEST_F(GdiplusDraw, ImagesFromFilesAndStatuses) {
    auto dir = testsupport::MakeTempDir("img");
    std::string path = (dir / "dot.png").string();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 3);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);

    std::u16string wide = platform::GbkToUtf16(path);
    Image image(wide.c_str());
    EXPECT_EQ(image.GetLastStatus(), Ok);
    EXPECT_EQ(image.GetWidth(), 5u);
    EXPECT_EQ(image.GetHeight(), 3u);
    EXPECT_EQ(image.GetPixelFormat(), PixelFormat32bppARGB);

    std::u16string missing = platform::GbkToUtf16((dir / "none.png").string());
    Image none(missing.c_str());
    // Reading the status also resets it, so the order of these checks matters. The later width
    // query fails on the empty image and sets a new status of its own.
    EXPECT_EQ(none.GetLastStatus(), FileNotFound);
    EXPECT_EQ(none.GetLastStatus(), Ok);  // asked once, forgotten
    EXPECT_EQ(none.GetWidth(), 0u);
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
    Graphics g(dc.m_hDC);
    EXPECT_EQ(g.DrawImage(&none, 0, 0), InvalidParameter);

    std::string junk = (dir / "junk.png").string();
    testsupport::WriteBytes(junk, "not an image");
    Image bad(platform::GbkToUtf16(junk).c_str());
    EXPECT_EQ(bad.GetLastStatus(), UnknownImageFormat);

    // Bytes in memory, and conversions to GDI handles.
    Bitmap fromBytes(testsupport::ReadBytes(path).data(), testsupport::ReadBytes(path).size());
    // The buffers passed to the constructor were temporaries and are gone by now, so the bitmap
    // must not depend on them.
    EXPECT_EQ(fromBytes.GetWidth(), 5u);
    HICON icon = nullptr;
    ASSERT_EQ(fromBytes.GetHICON(&icon), Ok);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 5);
    // GetIconInfo hands the caller its own two bitmaps, which DestroyIcon does not free.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    HBITMAP hbm = nullptr;
    // The half-transparent blue is flattened onto the white background given here, hence red near
    // 127 below.
    ASSERT_EQ(fromBytes.GetHBITMAP(Color(255, 255, 255, 255), &hbm), Ok);
    CDC src;
    src.CreateCompatibleDC(&dc);
    HGDIOBJ prev = src.SelectObject(static_cast<HGDIOBJ>(hbm));
    COLORREF p = src.GetPixel(0, 0);
    EXPECT_NEAR(GetBValue(p), 255, 1);
    EXPECT_NEAR(GetRValue(p), 127, 2);
    // A bitmap must be out of every context before it is deleted.
    src.SelectObject(prev);
    DeleteObject(hbm);
}

TEST_F(GdiplusDraw, StringsInALayoutRectangle) {
    Graphics g(dc.m_hDC);
    Font font(L"微软雅黑", 12.0f, FontStyleRegular, UnitPixel);
    ASSERT_TRUE(font.IsAvailable());
    SolidBrush black(Color(255, 0, 0, 0));
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    RectF box(10, 5, 40, 30);
    RectF measured;
    ASSERT_EQ(g.MeasureString(L"8888", -1, &font, box, &format, &measured), Ok);
    EXPECT_GT(measured.Width, 10);
    // The box runs from 10 to 50 and from 5 to 35, so centred text has its middle at (30, 20).
    EXPECT_NEAR(measured.X + measured.Width / 2, 30, 1);
    EXPECT_NEAR(measured.Y + measured.Height / 2, 20, 1);
    ASSERT_EQ(g.DrawString(L"8888", -1, &font, box, &format, &black), Ok);
    // Both start values lie outside the bitmap, so maxX still being -1 means that nothing was
    // drawn.
    int minX = 100, maxX = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (dc.GetPixel(x, y) != kGdiplusTestWhite) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                EXPECT_TRUE(box.Contains(REAL(x), REAL(y))) << x << "," << y;
            }
    ASSERT_GE(maxX, 0);
    EXPECT_NEAR((minX + maxX) / 2.0, 30, 2.5);
    EXPECT_EQ(g.DrawString(L"x", -1, nullptr, box, &format, &black), InvalidParameter);
}

TEST_F(GdiplusDraw, TransformsClipsAndImageTargets) {
    Bitmap canvas(20, 20, PixelFormat32bppARGB);
    {
        Graphics g(&canvas);
        g.Clear(Color(255, 255, 255, 255));
        SolidBrush black(Color(255, 0, 0, 0));
        // Rotate 90 degrees about (10, 10): a bar to the right becomes a bar downwards.
        g.TranslateTransform(10, 10);
        // The rotation applies to the points before the translation. The bar, x 0 to 8 and y -1 to
        // 1, ends up at x 9 to 11 and y 10 to 18; unrotated it would cover (15, 10), which is
        // checked to be white.
        g.RotateTransform(90);
        g.FillRectangle(&black, 0, -1, 8, 2);
        g.ResetTransform();
        // Set after the reset, so the clip is in plain canvas coordinates. The fill asks for the
        // whole canvas but may only touch columns and rows 0 to 4.
        g.SetClip(Rect(0, 0, 5, 5));
        g.FillRectangle(&black, 0, 0, 20, 20);
        g.ResetClip();
    }
    Color c;
    canvas.GetPixel(10, 15, &c);
    EXPECT_EQ(c.GetR(), 0);
    canvas.GetPixel(15, 10, &c);
    EXPECT_EQ(c.GetR(), 255);
    canvas.GetPixel(4, 4, &c);
    EXPECT_EQ(c.GetR(), 0);
    canvas.GetPixel(6, 6, &c);
    EXPECT_EQ(c.GetR(), 255);
}

TEST_F(GdiplusDraw, RecordedOnTheContextAndHonoursItsOrigin) {
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    // With this origin, logical (0, 0) is device pixel (20, 10).
    dc.SetViewportOrg(20, 10);
    {
        Graphics g(dc.m_hDC);
        SolidBrush red(Color(255, 255, 0, 0));
        g.FillRectangle(&red, 0, 0, 2, 2);
        GraphicsPath path;
        path.AddEllipse(0.0f, 0.0f, 4.0f, 4.0f);
        g.FillPath(&red, &path);
    }
    // GetPixel takes logical coordinates too, so the origin goes back to zero before pixels are
    // read by device position.
    dc.SetViewportOrg(0, 0);
    dc.SetRecorder(nullptr);
    EXPECT_EQ(dc.GetPixel(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(19, 9), kGdiplusTestWhite);
    auto calls = recorder->CallsOf(platform::DrawKind::GdiPlus);
    // One entry is expected per drawing call, in call order; creating the brush and building the
    // path add none of this kind.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "FillRectangle");
    EXPECT_EQ(calls[1].text, "FillPath");
}

}  // namespace
