// CImage (loading PNG with alpha, drawing rules, bits), bitmaps from files (LoadImage,
// CBitmap::LoadBitmap through the resource resolver), icons and cursors from files.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Image.h"

#include "support/TestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Checks how image files and in-memory images are read and drawn. Helpers build BMP, icon and
// cursor files byte by byte and PNG files through cairo; the tests write them to a temporary
// folder, load them, draw on a white 64x64 bitmap and compare pixels. The fixture keeps that
// bitmap selected in its context for the whole test. The resource test also installs a global
// resolver, which must be removed before the test ends.
constexpr COLORREF kImageTestWhite = RGB(255, 255, 255);

// Appends the bytes in memory order, which gives the little-endian fields these formats need on a
// little-endian machine.
void Put16(std::string& s, uint16_t v) {
    s.append(reinterpret_cast<const char*>(&v), 2);
}
void Put32(std::string& s, uint32_t v) {
    s.append(reinterpret_cast<const char*>(&v), 4);
}

// A 24-bit BMP file of w x h pixels coloured by fn(x, y).
template <typename Fn>
std::string MakeBmp(int w, int h, Fn fn) {
    // Rows are padded to 4 bytes: w = 5 gives (15 + 3) / 4 * 4 = 16.
    int row = (w * 3 + 3) / 4 * 4;
    std::string s = "BM";
    // File size: 14 bytes of file header, 40 of info header, then the rows. A 5x3 image makes 54 +
    // 48 = 102.
    Put32(s, static_cast<uint32_t>(54 + row * h));
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(w));
    Put32(s, static_cast<uint32_t>(h));
    Put16(s, 1);
    Put16(s, 24);
    // Six zero fields from compression to important colours bring the info header to its 40 bytes.
    for (int i = 0; i < 6; ++i) Put32(s, 0);
    for (int y = h - 1; y >= 0; --y) {  // bottom-up
        std::string r;
        for (int x = 0; x < w; ++x) {
            COLORREF c = fn(x, y);
            r += static_cast<char>(GetBValue(c));
            r += static_cast<char>(GetGValue(c));
            r += static_cast<char>(GetRValue(c));
        }
        r.resize(static_cast<size_t>(row), '\0');
        s += r;
    }
    return s;
}

// A one-image .ico (type 1) or .cur (type 2) file: 32-bit pixels with alpha and an AND mask.
std::string MakeIcon(int size, uint16_t type, uint16_t hotX, uint16_t hotY) {
    // The image is built before the directory, because the directory entry stores its length.
    std::string img;
    Put32(img, 40);
    Put32(img, static_cast<uint32_t>(size));
    // The height in an icon's header counts the colour rows and the mask rows together, hence
    // twice the size.
    Put32(img, static_cast<uint32_t>(size * 2));
    Put16(img, 1);
    Put16(img, 32);
    for (int i = 0; i < 6; ++i) Put32(img, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            // Opaque red square in the top-left quarter, transparent elsewhere.
            bool on = x < size / 2 && y < size / 2;
            // Written low byte first, 0xFFFF0000 becomes blue 0, green 0, red 255, alpha 255.
            Put32(img, on ? 0xFFFF0000u : 0x00000000u);
        }
    // The mask has one bit per pixel with rows padded to 32 bits, so sizes 16 and 32 both take 4
    // bytes a row. It is all zero, which leaves transparency to the alpha.
    int maskRow = ((size + 31) / 32) * 4;
    img.append(static_cast<size_t>(maskRow * size), '\0');
    std::string s;
    Put16(s, 0);
    Put16(s, type);
    Put16(s, 1);
    // Width and height have one byte each in the entry, so this works for sizes below 256.
    s += static_cast<char>(size);
    s += static_cast<char>(size);
    s += '\0';
    s += '\0';
    // The same two fields hold the hot spot in a cursor file, but planes and bits per pixel in an
    // icon file.
    Put16(s, type == 2 ? hotX : 1);
    Put16(s, type == 2 ? hotY : 32);
    Put32(s, static_cast<uint32_t>(img.size()));
    // The image follows the 6-byte header and the single 16-byte entry, at offset 22.
    Put32(s, 22);
    return s + img;
}

class Images : public ::testing::Test {
protected:
    void SetUp() override {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(64, 64, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, 64, 64, kImageTestWhite);
        dir = testsupport::MakeTempDir("images");
    }
    // Members are destroyed in reverse order, bmp before dc, so the bitmap must be out of the
    // context by then.
    void TearDown() override { dc.SelectObject(old); }

    // A PNG of w x h pixels, each (r, g, b, a) from fn; returns its path.
    template <typename Fn>
    std::string Png(const char* name, int w, int h, Fn fn) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(s);
        auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
        // Cairo gives the stride in bytes; px counts 32-bit pixels.
        int stride = cairo_image_surface_get_stride(s) / 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t r, g, b, a;
                fn(x, y, r, g, b, a);
                // Cairo's ARGB32 holds premultiplied colours: 200 at alpha 128 is stored as 200 *
                // 128 / 255 = 100.
                px[y * stride + x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
            }
        // Cairo must be told that the pixels were changed directly, behind its back, before it
        // uses the surface again.
        cairo_surface_mark_dirty(s);
        std::string path = (dir / name).string();
        cairo_surface_write_to_png(s, path.c_str());
        cairo_surface_destroy(s);
        return path;
    }

    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    std::filesystem::path dir;
};

TEST_F(Images, CImageLoadKeepsStraightAlphaAndDrawBlends) {
    std::string path =
        Png("half.png", 4, 4, [](int x, int, uint32_t& r, uint32_t& g, uint32_t& b, uint32_t& a) {
            r = 200;
            g = 100;
            b = 0;
            a = x < 2 ? 255 : 128;
        });
    CImage image;
    EXPECT_TRUE(image.IsNull());
    ASSERT_EQ(image.Load(path.c_str()), S_OK);
    EXPECT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_EQ(image.GetBPP(), 32);
    EXPECT_TRUE(image.HasAlphaChannel());
    EXPECT_EQ(image.GetPitch(), 16);
    // The bits hold the colours as stored in the file, alpha alongside (BGRA).
    auto* p = static_cast<const BYTE*>(image.GetPixelAddress(3, 1));
    // PNG stores straight alpha, so cairo divides on writing: 100 * 255 / 128 is about 199. The
    // tolerance covers that rounding.
    EXPECT_NEAR(p[2], 200, 2);
    EXPECT_EQ(p[3], 128);
    // Column 4 is one past the width, and the address asked for is null.
    EXPECT_EQ(image.GetPixelAddress(4, 0), nullptr);

    // Premultiplied by the caller, as the system does before drawing.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            auto* q = static_cast<BYTE*>(image.GetPixelAddress(x, y));
            // Only the three colour bytes change, so q[3] stays valid as the factor. Opaque pixels
            // keep their values, and 199 at alpha 128 becomes 99.
            for (int c = 0; c < 3; ++c) q[c] = static_cast<BYTE>(q[c] * q[3] / 255);
        }
    ASSERT_TRUE(image.Draw(dc.m_hDC, 10, 10));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(200, 100, 0));
    COLORREF half = dc.GetPixel(12, 10);
    // The source adds about 100 and the white ground adds 255 * (255 - 128) / 255 = 127. Blue has
    // only the ground's share.
    EXPECT_NEAR(GetRValue(half), 100 + 127, 3);
    EXPECT_NEAR(GetBValue(half), 127, 3);
    EXPECT_EQ(dc.GetPixel(14, 10), kImageTestWhite);
    // Stretched: every source pixel covers 2 x 2.
    ASSERT_TRUE(image.Draw(dc.m_hDC, 20, 20, 8, 8));
    // Source columns 0 and 1 are opaque and cover 20 to 23; the half-transparent column 2 begins
    // at 24.
    EXPECT_EQ(dc.GetPixel(23, 27), RGB(200, 100, 0));
    EXPECT_NE(dc.GetPixel(24, 27), RGB(200, 100, 0));

    // A failed load also drops the image held before, so the object is empty and drawing it fails.
    EXPECT_EQ(image.Load((dir / "none.png").string().c_str()), E_FAIL);
    EXPECT_TRUE(image.IsNull());
    EXPECT_FALSE(image.Draw(dc.m_hDC, 0, 0));
}

TEST_F(Images, CImageWithoutAlphaCopiesOrKeysOut) {
    CImage image;
    // Without createAlphaChannel the image has 32 bits per pixel but no alpha, so Draw copies its
    // colours.
    ASSERT_TRUE(image.Create(3, 2, 32));
    EXPECT_FALSE(image.HasAlphaChannel());
    image.SetPixel(0, 0, RGB(10, 20, 30));
    image.SetPixel(1, 0, RGB(255, 0, 255));
    EXPECT_EQ(image.GetPixel(0, 0), RGB(10, 20, 30));
    ASSERT_TRUE(image.Draw(dc.m_hDC, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(255, 0, 255));
    // Wipes the first drawing; otherwise its magenta would still be at (1, 0) when the keyed
    // drawing skips that pixel.
    dc.FillSolidRect(0, 0, 10, 10, kImageTestWhite);
    image.SetTransparentColor(RGB(255, 0, 255));
    ASSERT_TRUE(image.Draw(dc.m_hDC, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(1, 0), kImageTestWhite);
    // The image's own context draws on its bits.
    HDC idc = image.GetDC();
    // Covers row 1 only, columns 0 to 2, as the right and bottom edges are left out.
    RECT row{0, 1, 3, 2};
    FillRect(idc, &row, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    image.ReleaseDC();
    EXPECT_EQ(image.GetPixel(2, 1), RGB(0, 0, 0));
}

TEST_F(Images, AlphaImageDrawnThroughARotatingWorldTransform) {
    // A needle pointing right from (0, 2): opaque in a 10 x 4 image.
    CImage needle;
    ASSERT_TRUE(needle.Create(10, 4, 32, CImage::createAlphaChannel));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) *static_cast<uint32_t*>(needle.GetPixelAddress(x, y)) = 0xFF000000u;
    // Saves the graphics mode and the transform, so that RestoreDC makes the later GetPixel calls
    // read plain device positions.
    int saved = dc.SaveDC();
    // A world transform can be set only in the advanced graphics mode.
    dc.SetGraphicsMode(GM_ADVANCED);
    const double a = 3.14159265358979 / 2;  // a quarter turn clockwise on screen about (32, 32)
    XFORM xf{float(std::cos(a)), float(std::sin(a)), float(-std::sin(a)), float(std::cos(a)), 0, 0};
    // Keeps the pivot in place. For the quarter turn eM21 is -1, giving eDx = 64 and eDy = 0, so
    // (x, y) goes to (64 - y, x): (32, 32) stays and (38, 32) lands on (32, 38).
    xf.eDx = float(32 - 32 * xf.eM11 - 32 * xf.eM21);
    xf.eDy = float(32 - 32 * xf.eM12 - 32 * xf.eM22);
    dc.SetWorldTransform(&xf);
    needle.Draw(dc.m_hDC, 32, 30);
    dc.RestoreDC(saved);
    EXPECT_EQ(dc.GetPixel(32, 38), RGB(0, 0, 0));     // below the pivot now
    EXPECT_EQ(dc.GetPixel(38, 32), kImageTestWhite);  // where it pointed before
}

TEST_F(Images, BitmapsFromFilesAndResources) {
    std::string path = (dir / "grad.bmp").string();
    testsupport::WriteBytes(path, MakeBmp(5, 3, [](int x, int y) { return RGB(x * 50, y * 100, 7); }));
    HBITMAP h = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(h, nullptr);
    BITMAP bm{};
    GetObject(h, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    CDC src;
    src.CreateCompatibleDC(&dc);
    HGDIOBJ prev = src.SelectObject(static_cast<HGDIOBJ>(h));
    // Row 2 is the last row of the picture and the first in the file, so this also checks that the
    // rows are turned over: 4 * 50 = 200 and 2 * 100 = 200.
    EXPECT_EQ(src.GetPixel(4, 2), RGB(200, 200, 7));
    EXPECT_EQ(src.GetPixel(0, 0), RGB(0, 0, 7));
    // The bitmap has to leave the context before it can be deleted.
    src.SelectObject(prev);
    DeleteObject(h);
    EXPECT_EQ(LoadImage(nullptr, (dir / "none.bmp").string().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
    // Forty bytes end inside the 54 bytes of headers, so there are no pixels at all.
    testsupport::WriteBytes(dir / "trunc.bmp", MakeBmp(5, 3, [](int, int) { return 0u; }).substr(0, 40));
    EXPECT_EQ(LoadImage(nullptr, (dir / "trunc.bmp").string().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);

    // Resource bitmaps come through the registry's resolver.
    platform::SetResourceImageResolver([&](HINSTANCE, LPCSTR name, UINT, platform::ResourceImage& out) {
        // A numbered resource arrives as a number in the name pointer, so the kind is checked
        // before the value is read.
        if (!platform::IsIntResource(name) || reinterpret_cast<uintptr_t>(name) != 130) return false;
        out.path = path;
        return true;
    });
    CBitmap res;
    EXPECT_TRUE(res.LoadBitmap(130));
    res.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 5);
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(131));
    // The resolver refers to this test's local path, so it must not outlive the test.
    platform::SetResourceImageResolver(nullptr);
}

TEST_F(Images, IconsAndCursorsFromFiles) {
    std::string ico = (dir / "app.ico").string(), cur = (dir / "hand.cur").string();
    testsupport::WriteBytes(ico, MakeIcon(16, 1, 0, 0));
    testsupport::WriteBytes(cur, MakeIcon(32, 2, 5, 9));

    HICON icon = static_cast<HICON>(LoadImage(nullptr, ico.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(DrawIconEx(dc.m_hDC, 4, 4, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // Size 0 without DI_DEFAULTSIZE means the icon's own 16 pixels: the red quarter covers 4 to 11
    // and the rest runs to 19.
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(15, 15), kImageTestWhite);  // transparent part
    // DrawIcon draws at the system icon size (32), scaling the 16-pixel image.
    ASSERT_TRUE(dc.DrawIcon(30, 30, icon));
    // Doubled in size, the red quarter covers 30 to 45, so 44 is inside it and 50 is in the
    // transparent part.
    EXPECT_EQ(dc.GetPixel(44, 44), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(50, 50), kImageTestWhite);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is gone after the first call, so the second one reports failure.
    EXPECT_FALSE(DestroyIcon(icon));

    HCURSOR cursor =
        static_cast<HCURSOR>(LoadImage(nullptr, cur.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(cursor, nullptr);
    auto obj = platform::LookupIcon(cursor);
    ASSERT_NE(obj, nullptr);
    EXPECT_FALSE(obj->isIcon);
    EXPECT_EQ(obj->hotSpot.x, 5);
    EXPECT_EQ(obj->hotSpot.y, 9);
    DestroyIcon(cursor);

    // The explicit length keeps the zero bytes, at which a plain literal would end. The header
    // announces one image, but no entry follows it.
    testsupport::WriteBytes(dir / "bad.ico", std::string("\0\0\1\0\1\0", 6));
    EXPECT_EQ(LoadImage(nullptr, (dir / "bad.ico").string().c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE),
              nullptr);
}

}  // namespace
