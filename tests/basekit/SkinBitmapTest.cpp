// Skinned pictures: the layouts of CSkinBitmap (pixels at the edges), key-colour blits and
// regions, the hue change, the stream form with its limits; CSkinIcon's size; CSkinImage's
// loading, status and nine-part drawing.

#include "src/basekit/SkinBitmap.h"
#include "src/basekit/SkinIcon.h"
#include "src/basekit/SkinImage.h"

#include "SkinTestCanvas.h"
#include "platform/core/File.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using basekittest::Canvas;
using basekittest::PngBytes;

// Plain distinct colours, so most checks can compare pixels for equality. Magenta serves as the
// key colour in the transparent draws and regions.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A bitmap held by a CSkinBitmap, loaded from PNG bytes.
void LoadPicture(CSkinBitmap& bmp, int w, int h, const std::function<COLORREF(int, int)>& pixel) {
    // A non-const local, because the loader takes a pointer to mutable bytes.
    std::string png = PngBytes(w, h, pixel);
    // A failed ASSERT returns only from this helper, not from the calling test, which then goes on
    // with an empty bitmap.
    ASSERT_EQ(bmp.LoadImageA(reinterpret_cast<unsigned char*>(png.data()), static_cast<int>(png.size())), 1);
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    const auto path = testsupport::MakeTempDir("skin") / name;
    testsupport::WriteBytes(path, bytes);
    // This is a native path; the loaders under test accept it as well as Windows ones.
    return path.string();
}

std::vector<RECT> RegionRects(HRGN rgn) {
    // The first call, without a buffer, only asks for the size needed. The second fills a header
    // followed by the rectangles, which are copied out so that they outlive the buffer.
    const DWORD size = GetRegionData(rgn, 0, nullptr);
    std::vector<unsigned char> data(size);
    auto* rd = reinterpret_cast<RGNDATA*>(data.data());
    EXPECT_EQ(GetRegionData(rgn, size, rd), size);
    std::vector<RECT> rects(rd->rdh.nCount);
    // An empty region has a count of zero, and then there is nothing to copy.
    if (!rects.empty()) std::memcpy(rects.data(), rd->Buffer, rects.size() * sizeof(RECT));
    return rects;
}

TEST(SkinBitmap, CenterDrawPlacesTheTileOnTheCentre) {
    CSkinBitmap bmp;
    LoadPicture(bmp, 20, 10, [](int, int) { return kGreen; });
    EXPECT_EQ(bmp.GetWidth(), 20);
    EXPECT_EQ(bmp.GetHeight(), 10);
    Canvas canvas(100, 50, kWhite);
    RECT dest{0, 0, 100, 50};
    EXPECT_EQ(bmp.CenterDraw(&canvas.dc, &dest, nullptr), 1);
    // The 20 x 10 tile in a 100 x 50 area starts at (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20, so
    // it covers columns 40 to 59 and rows 20 to 29. The checks take its first and last pixel and
    // then neighbours just outside.
    EXPECT_EQ(canvas.dc.GetPixel(40, 20), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(59, 29), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(39, 20), kWhite);
    EXPECT_EQ(canvas.dc.GetPixel(60, 29), kWhite);
    EXPECT_EQ(canvas.dc.GetPixel(40, 30), kWhite);
    EXPECT_EQ(bmp.CenterDraw(nullptr, &dest, nullptr), 0);
    EXPECT_EQ(bmp.CenterDraw(&canvas.dc, nullptr, nullptr), 0);
}

TEST(SkinBitmap, TiledDrawMakesSixteenCopiesCutByTheClip) {
    CSkinBitmap bmp;
    LoadPicture(bmp, 30, 30, [](int, int) { return kGreen; });
    // Larger than the target area, so that a tile drawn past its edge would show up as green.
    Canvas canvas(120, 120, kWhite);
    auto rec = std::make_shared<platform::DcRecorder>();
    canvas.dc.SetRecorder(rec);
    RECT dest{100, 100, 0, 0};  // given upside down: normalised first
    EXPECT_EQ(bmp.TitleDraw(&canvas.dc, &dest, nullptr), 1);
    // A side of 100 needs four tiles of 30, starting at 0, 30, 60 and 90, hence 4 x 4 = 16 blits.
    // The last ones would reach 120 and are cut at 100 by the clip.
    EXPECT_EQ(rec->CallsOf(platform::DrawKind::Blit).size(), 16u);
    EXPECT_EQ(canvas.dc.GetPixel(99, 99), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(100, 99), kWhite);
    EXPECT_EQ(canvas.dc.GetPixel(99, 100), kWhite);
    // The clip is restored afterwards.
    canvas.dc.FillSolidRect(110, 110, 1, 1, kBlue);
    EXPECT_EQ(canvas.dc.GetPixel(110, 110), kBlue);
}

TEST(SkinBitmap, StretchLayoutsFillTheirAxis) {
    CSkinBitmap bmp;
    LoadPicture(bmp, 10, 10, [](int x, int) { return x < 5 ? kGreen : kBlue; });
    struct Case {
        const char* name;
        int (CSkinBitmap::*draw)(CDC*, RECT*, RECT*);
        POINT green, blue;
    };
    // The colours change at source column 5. Stretched from 10 to 60 wide, that edge moves to 30,
    // so 29 is green and 30 blue; the height layout leaves the columns unscaled and the edge stays
    // at 5. The rows tested, 35 and 39, lie below the picture's own 10 rows, so the whole height
    // must be covered.
    const Case cases[] = {
        {"width", &CSkinBitmap::WidthStretchDraw, {29, 35}, {30, 35}},
        {"height", &CSkinBitmap::HeightStretchDraw, {4, 39}, {5, 39}},
        {"all", &CSkinBitmap::AllStretchDraw, {29, 39}, {30, 39}},
    };
    for (const Case& c : cases) {
        Canvas canvas(60, 40, kWhite);
        RECT dest{0, 0, 60, 40};
        EXPECT_EQ((bmp.*c.draw)(&canvas.dc, &dest, nullptr), 1);
        EXPECT_EQ(canvas.dc.GetPixel(c.green.x, c.green.y), kGreen) << c.name;
        EXPECT_EQ(canvas.dc.GetPixel(c.blue.x, c.blue.y), kBlue) << c.name;
    }
}

TEST(SkinBitmap, MagentaKeyLeavesTheBackgroundAndInvertDrawsOnlyTheKey) {
    CSkinBitmap bmp;
    LoadPicture(bmp, 20, 20, [](int x, int) { return x < 10 ? kMagenta : kGreen; });
    EXPECT_EQ(bmp.GetTransparentColor(), kMagenta);
    {
        Canvas canvas(40, 20, kBlue);
        // Two unusual colours, so that a draw leaving its own text or background colour behind in
        // the context is noticed.
        canvas.dc.SetBkColor(RGB(1, 2, 3));
        canvas.dc.SetTextColor(RGB(4, 5, 6));
        RECT dest{0, 0, 40, 20};  // stretched twice as wide
        EXPECT_EQ(bmp.TransparentDraw(&canvas.dc, kMagenta, &dest, nullptr, 0), 1);
        // Doubling the width moves the edge between key and picture from 10 to 20: columns 0 to 19
        // keep the blue background and 20 to 39 are drawn.
        EXPECT_EQ(canvas.dc.GetPixel(0, 0), kBlue);
        EXPECT_EQ(canvas.dc.GetPixel(19, 19), kBlue);
        EXPECT_EQ(canvas.dc.GetPixel(20, 0), kGreen);
        EXPECT_EQ(canvas.dc.GetPixel(39, 19), kGreen);
        // The context's colours come back.
        EXPECT_EQ(canvas.dc.GetBkColor(), RGB(1, 2, 3));
        EXPECT_EQ(canvas.dc.GetTextColor(), RGB(4, 5, 6));
    }
    {
        Canvas canvas(20, 20, kBlue);
        RECT dest{0, 0, 20, 20};
        // With 1 as the last argument the roles are swapped: the key pixels are painted in magenta
        // and the rest leaves the background alone.
        EXPECT_EQ(bmp.TransparentDraw(&canvas.dc, kMagenta, &dest, nullptr, 1), 1);
        EXPECT_EQ(canvas.dc.GetPixel(0, 0), kMagenta);
        EXPECT_EQ(canvas.dc.GetPixel(15, 5), kBlue);
    }
    {
        Canvas canvas(50, 30, kBlue);
        RECT dest{0, 0, 50, 30};
        // The tile is centred without scaling: left (50 - 20) / 2 = 15, top (30 - 20) / 2 = 5.
        // Columns 15 to 24 are the key half, 25 to 34 the green half.
        EXPECT_EQ(bmp.CenterTransDraw(&canvas.dc, kMagenta, &dest, nullptr), 1);
        EXPECT_EQ(canvas.dc.GetPixel(15, 5), kBlue);   // key half of the centred tile
        EXPECT_EQ(canvas.dc.GetPixel(25, 5), kGreen);  // the other half
        EXPECT_EQ(canvas.dc.GetPixel(36, 5), kBlue);   // outside the tile
    }
}

TEST(SkinBitmap, ThreePartStretchKeepsTheEdges) {
    CSkinBitmap bmp;
    LoadPicture(bmp, 12, 8, [](int x, int) { return x < 3 ? kGreen : (x >= 9 ? kBlue : kMagenta); });
    Canvas canvas(50, 8, kWhite);
    RECT dest{0, 0, 50, 8};
    // The 3 keeps three columns unscaled at each end. The left ones land on 0 to 2 and the right
    // ones on 47 to 49, while the six middle columns stretch over 3 to 46. Magenta is drawn like
    // any other colour here, since no key is involved.
    EXPECT_EQ(bmp.WidthStretchDrawEx(&canvas.dc, &dest, nullptr, 3), 1);
    EXPECT_EQ(canvas.dc.GetPixel(2, 4), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(3, 4), kMagenta);
    EXPECT_EQ(canvas.dc.GetPixel(46, 4), kMagenta);
    EXPECT_EQ(canvas.dc.GetPixel(47, 4), kBlue);
}

TEST(SkinBitmap, KeyColourRegions) {
    struct Case {
        const char* name;
        std::function<COLORREF(int, int)> pixel;
        std::vector<RECT> rects;
    };
    // The region covers the pixels that differ from the key, with right and bottom edges
    // exclusive. Equal neighbouring rows must come out merged: the column case expects two
    // rectangles four rows high, not eight single-row runs. A picture made only of the key colour
    // still gives a valid region, with no rectangles in it.
    const Case cases[] = {
        {"all key", [](int, int) { return kMagenta; }, {}},
        {"no key", [](int, int) { return kGreen; }, {RECT{0, 0, 6, 4}}},
        // A key-coloured column at x 2 splits every row into two runs.
        {"column",
         [](int x, int) { return x == 2 ? kMagenta : kGreen; },
         {RECT{0, 0, 2, 4}, RECT{3, 0, 6, 4}}},
        // Only the bottom row is solid.
        {"bottom row", [](int, int y) { return y == 3 ? kGreen : kMagenta; }, {RECT{0, 3, 6, 4}}},
    };
    for (const Case& c : cases) {
        CSkinBitmap bmp;
        LoadPicture(bmp, 6, 4, c.pixel);
        HRGN rgn = bmp.CreateRgnFromFile(kMagenta);
        ASSERT_NE(rgn, nullptr) << c.name;
        const auto rects = RegionRects(rgn);
        // Stops the test on a mismatch, which keeps the index loop below within both lists.
        ASSERT_EQ(rects.size(), c.rects.size()) << c.name;
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].left, c.rects[i].left) << c.name;
            EXPECT_EQ(rects[i].top, c.rects[i].top) << c.name;
            EXPECT_EQ(rects[i].right, c.rects[i].right) << c.name;
            EXPECT_EQ(rects[i].bottom, c.rects[i].bottom) << c.name;
        }
        // The region handle belongs to the caller, so each round frees its own.
        DeleteObject(rgn);
    }
}

TEST(SkinBitmap, HueRoundTripAndRepeatedChangesStartFromTheFile) {
    // Gives many different colours, including dark and nearly grey ones, for the conversion to hue
    // and back.
    const std::function<COLORREF(int, int)> pixel = [](int x, int y) {
        return RGB((x * 37) & 0xFF, (y * 53) & 0xFF, (x * y * 11) & 0xFF);
    };
    const std::string png = PngBytes(16, 16, pixel);
    const std::string path = WriteFile("hue.png", png);

    CSkinBitmap bmp;
    ASSERT_EQ(bmp.LoadImageA(path.c_str()), 1);
    EXPECT_EQ(bmp.GetFileLength(), static_cast<int>(png.size()));
    // 100 leaves the hue as it is, but the pixels may still lose a little to rounding on the way,
    // so each channel may differ by one.
    ASSERT_EQ(bmp.ModifyHue(100), 1);
    {
        // Lives only inside this block, so the bitmap is no longer selected into a context when
        // the next hue change replaces its pixels.
        CgtkCompatibleDC dc(nullptr, &bmp);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const COLORREF got = dc.GetPixel(x, y), want = pixel(x, y);
                // The channel values are bytes that promote to int, so the difference can go
                // negative and abs works as intended.
                EXPECT_LE(std::abs(GetRValue(got) - GetRValue(want)), 1) << x << "," << y;
                EXPECT_LE(std::abs(GetGValue(got) - GetGValue(want)), 1) << x << "," << y;
                EXPECT_LE(std::abs(GetBValue(got) - GetBValue(want)), 1) << x << "," << y;
            }
    }
    auto snapshot = [&bmp] {
        CgtkCompatibleDC dc(nullptr, &bmp);
        std::vector<COLORREF> px;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) px.push_back(dc.GetPixel(x, y));
        return px;
    };
    ASSERT_EQ(bmp.ModifyHue(50), 1);
    const auto once = snapshot();
    ASSERT_EQ(bmp.ModifyHue(50), 1);
    // The second change must start from the original file data again. If it built on the first, 50
    // percent twice would leave a quarter of the hue and the two snapshots would differ.
    EXPECT_EQ(snapshot(), once);

    // Pure colours: red keeps hue 0; green (hue 1/3) halves to yellow (green truncated from
    // 0.99999 x 255); grey has no hue.
    EXPECT_EQ(SkinHueShift(RGB(255, 0, 0), 50), RGB(255, 0, 0));
    EXPECT_EQ(SkinHueShift(RGB(0, 255, 0), 50), RGB(255, 254, 0));
    EXPECT_EQ(SkinHueShift(RGB(128, 128, 128), 30), RGB(128, 128, 128));
}

TEST(SkinBitmap, LoadingRefusesWhileHoldingAndAFailedLoadLeavesItEmpty) {
    CSkinBitmap bmp;
    LoadPicture(bmp, 4, 4, [](int, int) { return kGreen; });
    const std::string path = WriteFile("second.png", PngBytes(8, 8, [](int, int) { return kBlue; }));
    // A bitmap that already holds a picture refuses a new one and keeps the old, hence the
    // unchanged width. Callers have to call DeleteObject before loading again.
    EXPECT_EQ(bmp.LoadImageA(path.c_str()), 0);
    EXPECT_EQ(bmp.GetWidth(), 4);
    bmp.DeleteObject();
    EXPECT_EQ(bmp.GetWidth(), 0);
    EXPECT_EQ(bmp.LoadImageA(WriteFile("junk.png", "not an image").c_str()), 0);
    // After junk input neither a handle nor file bytes may remain, so a failed load looks the same
    // as never having loaded.
    EXPECT_EQ(bmp.GetSafeHandle(), nullptr);
    EXPECT_EQ(bmp.GetFileLength(), 0);
    EXPECT_EQ(bmp.LoadImageA("C:\\no\\such\\file.png"), 0);
    // All bits set means no colour, and no valid RGB value can equal it.
    EXPECT_EQ(bmp.GetTransparentColor(), 0xFFFFFFFFul);
    // The two failed loads do not block the object: the same file that was refused above now
    // loads.
    EXPECT_EQ(bmp.LoadImageA(path.c_str()), 1);
    EXPECT_EQ(bmp.GetWidth(), 8);
}

TEST(SkinBitmap, ResourcesLoadByIdAndBufferSizeIsChecked) {
    HINSTANCE lib = platform::ui::ResourceLibrary("skintest.dll");
    const std::string png = PngBytes(5, 7, [](int, int) { return kGreen; });
    platform::ui::SetRawResource(lib, "PNG", MAKEINTRESOURCE(812), png);
    int length = 0;
    // With a null buffer the call only reports the size through length, which lets a caller
    // allocate before fetching the bytes.
    EXPECT_EQ(CSkinBitmap::GetResource(MAKEINTRESOURCE(812), "PNG", lib, nullptr, length), 1);
    EXPECT_EQ(length, static_cast<int>(png.size()));
    std::vector<char> small(png.size() - 1);
    int smallLength = static_cast<int>(small.size());
    // The last argument carries the buffer's capacity in. One byte too few is refused instead of
    // delivering a cut picture.
    EXPECT_EQ(CSkinBitmap::GetResource(MAKEINTRESOURCE(812), "PNG", lib, small.data(), smallLength), 0);
    EXPECT_EQ(CSkinBitmap::GetResource(MAKEINTRESOURCE(813), "PNG", lib, nullptr, length), 0);

    CSkinBitmap bmp;
    EXPECT_EQ(bmp.LoadImageA(812, "PNG", lib), 1);
    EXPECT_EQ(bmp.GetHeight(), 7);
    EXPECT_EQ(bmp.GetFileLength(), static_cast<int>(png.size()));
    CSkinBitmap missing;
    EXPECT_EQ(missing.LoadImageA(813, "PNG", lib), 0);
}

// The stream form, built by hand: 256-byte name, 32-bit length, bytes.
std::string StreamRecord(const std::string& name, int32_t length, const std::string& bytes) {
    // The name field is padded with zeros, and a name of the full 256 bytes leaves no terminator.
    // The length is written as given and need not match the bytes that follow, which is how the
    // malformed records below are made.
    std::string out(256, '\0');
    std::memcpy(out.data(), name.data(), std::min<size_t>(name.size(), 256));
    out.append(reinterpret_cast<const char*>(&length), 4);
    return out + bytes;
}

TEST(SkinBitmap, StreamRoundTripAndRefusedRecords) {
    const std::string png = PngBytes(6, 3, [](int x, int) { return x ? kGreen : kBlue; });
    const std::string path = WriteFile("pic.png", png);
    CSkinBitmap original;
    ASSERT_EQ(original.LoadImageA(path.c_str()), 1);
    original.SetName("skin\\title");

    const std::string streamPath = (testsupport::MakeTempDir("stream") / "one.skb").string();
    {
        // The block closes the file before it is opened again for reading.
        CFile file(streamPath.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(original.Save(file), 1);
    }
    CSkinBitmap copy;
    {
        CFile file(streamPath.c_str(), CFile::modeRead);
        EXPECT_EQ(copy.Load(file), 1);
    }
    EXPECT_STREQ(copy.GetName(), "skin\\title");
    ASSERT_EQ(copy.GetFileLength(), original.GetFileLength());
    EXPECT_EQ(
        std::memcmp(copy.GetFileData(), original.GetFileData(), static_cast<size_t>(copy.GetFileLength())),
        0);
    EXPECT_EQ(copy.GetWidth(), 6);

    // The same through an archive, and a deep copy by assignment.
    {
        CFile file(streamPath.c_str(), CFile::modeCreate | CFile::modeWrite);
        // Declared after the file and so destroyed before it: the archive can flush its buffer
        // while the file is still open. The order matters in the same way when loading.
        CArchive ar(&file, CArchive::store);
        original.Serialize(ar);
    }
    CSkinBitmap viaArchive;
    {
        CFile file(streamPath.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        viaArchive.Serialize(ar);
    }
    EXPECT_EQ(viaArchive.GetHeight(), 3);
    CSkinBitmap assigned;
    assigned = viaArchive;
    EXPECT_STREQ(assigned.GetName(), "skin\\title");
    EXPECT_EQ(assigned.GetWidth(), 6);
    // Different handles show that the assignment made its own bitmap; with a shared one, both
    // objects would free the same handle.
    EXPECT_NE(assigned.GetSafeHandle(), viaArchive.GetSafeHandle());

    struct Bad {
        const char* name;
        std::string record;
    };
    // The four ways a record can be wrong: more bytes declared than present, a negative length, a
    // length one above the limit, and a file of 100 bytes that ends inside the 260-byte header.
    const Bad bad[] = {
        {"truncated", StreamRecord("x", 1000, png)},
        {"negative", StreamRecord("x", -1, png)},
        {"over the cap", StreamRecord("x", CSkinBitmap::kMaxStreamImageBytes + 1, png)},
        {"short header", std::string(100, 'a')},
    };
    for (const Bad& b : bad) {
        testsupport::WriteBytes(streamPath, b.record);
        CFile file(streamPath.c_str(), CFile::modeRead);
        EXPECT_EQ(copy.Load(file), 0) << b.name;
        // A refused record must leave the object as it was, with the name and picture from the
        // earlier good load. New values may therefore be taken over only once the whole record has
        // been accepted.
        EXPECT_STREQ(copy.GetName(), "skin\\title") << b.name;
        EXPECT_EQ(copy.GetWidth(), 6) << b.name;
        CArchive ar(&file, CArchive::load);
        // The load above has moved the file position, so it is set back before the archive reads
        // the same record. Serialize returns nothing, so the unchanged width is the only sign of
        // refusal.
        file.SeekToBegin();
        viaArchive.Serialize(ar);
        EXPECT_EQ(viaArchive.GetWidth(), 6) << b.name;
    }

    // A name of 256 bytes without a terminator is cut to 255.
    testsupport::WriteBytes(streamPath, StreamRecord(std::string(256, 'n'), 0, ""));
    CFile file(streamPath.c_str(), CFile::modeRead);
    // A length of zero is a valid record. Unlike LoadImageA, Load replaces a picture already held,
    // so the earlier bitmap is gone afterwards.
    EXPECT_EQ(copy.Load(file), 1);
    EXPECT_EQ(std::strlen(copy.GetName()), 255u);
    EXPECT_EQ(copy.GetSafeHandle(), nullptr);  // no bytes: no bitmap
}

TEST(SkinIcon, SizeIsTwiceTheHotSpotAndKept) {
    CBitmap colour, mask;
    colour.CreateBitmap(32, 32, 1, 32, nullptr);
    mask.CreateBitmap(32, 32, 1, 1, nullptr);
    // The fields are the icon flag, the hot spot's x and y, the mask and the colour bitmap. Size
    // is taken from the hot spot: 16 x 2 = 32.
    ICONINFO info{TRUE, 16, 16, static_cast<HBITMAP>(mask.GetSafeHandle()),
                  static_cast<HBITMAP>(colour.GetSafeHandle())};
    CSkinIcon icon;
    EXPECT_EQ(icon.LoadIconA(static_cast<HICON>(nullptr)), 0);
    EXPECT_EQ(icon.LoadIconA(CreateIconIndirect(&info)), 1);
    // Loading does not measure the icon; the width stays 0 until GetIconSize is called.
    EXPECT_EQ(icon.GetWidth(), 0);
    const CSize size = icon.GetIconSize(0);
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
    EXPECT_EQ(icon.GetWidth(), 32);
    // Kept: a new icon is measured only when asked.
    info.xHotspot = info.yHotspot = 8;
    icon.Attach(CreateIconIndirect(&info));
    // With 0 the stored 32 is returned although another icon is attached; with 1 it is measured
    // again. Code that swaps icons has to pass a non-zero value to get the new size.
    EXPECT_EQ(icon.GetIconSize(0).cx, 32);
    EXPECT_EQ(icon.GetIconSize(1).cx, 16);

    // From image bytes (through GDI+), drawn at its own size.
    const std::string png = PngBytes(8, 8, [](int, int) { return kGreen; });
    HICON fromBytes =
        CSkinIcon::LoadIconEx(const_cast<char*>(png.data()), static_cast<unsigned long>(png.size()));
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(CSkinIcon::LoadIconEx(const_cast<char*>("junk"), 4), nullptr);
    icon.Attach(fromBytes);
    Canvas canvas(20, 20, kWhite);
    icon.DrawIcon(canvas.dc.GetSafeHdc(), 4, 4);
    // Drawn at (4, 4) in its own size of 8, the icon covers 4 to 11 on both axes, so 12 is already
    // background.
    EXPECT_EQ(canvas.dc.GetPixel(4, 4), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(11, 11), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(12, 12), kWhite);
    // Detach hands the icon back to the caller and leaves the holder empty, so it has to be
    // destroyed here.
    HICON given = icon.Detach();
    EXPECT_EQ(icon.GetIconHandle(), nullptr);
    DestroyIcon(given);
}

TEST(SkinImage, EmptyHolderDrawsNothingAndReportsNoSize) {
    CSkinImage image;
    Canvas canvas(10, 10, kWhite);
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_FALSE(image.DrawImage(&canvas.dc, 0, 0));
    RECT dest{0, 0, 10, 10}, margins{1, 1, 1, 1};
    EXPECT_FALSE(image.DrawStretchImage(&canvas.dc, &dest, &margins));
    // Destroying an empty holder counts as success, so callers need not check first.
    EXPECT_TRUE(image.DestroyImage());
    EXPECT_FALSE(image.LoadImageA("C:\\none.png"));
    EXPECT_EQ(image.GetImage(), nullptr);
}

TEST(SkinImage, LoadsFileBytesAndPngResourceAndUnreadableBytesShowAsNull) {
    const std::string png = PngBytes(12, 9, [](int, int) { return kGreen; });
    CSkinImage image;
    EXPECT_TRUE(image.LoadImageA(WriteFile("img.png", png).c_str()));
    EXPECT_EQ(image.GetWidth(), 12);
    EXPECT_EQ(image.GetHeight(), 9);

    // Loading from memory reports success even for bytes that are no image: an image object
    // exists, but IsNull is true and the width is 0. Callers of this form must test IsNull, not
    // the return value. The same junk read from a file returns false and leaves no image object at
    // all.
    EXPECT_TRUE(image.LoadImageA(const_cast<char*>("junk"), 4));
    EXPECT_NE(image.GetImage(), nullptr);
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 0);

    EXPECT_FALSE(image.LoadImageA(WriteFile("junk.png", "junk").c_str()));
    EXPECT_EQ(image.GetImage(), nullptr);

    HINSTANCE lib = platform::ui::ResourceLibrary("skintest.dll");
    platform::ui::SetRawResource(lib, "PNG", "LOGO", png);
    EXPECT_TRUE(image.LoadImageA(lib, "LOGO"));
    EXPECT_EQ(image.GetWidth(), 12);
    // A failed load also drops the image held before, so the logo is gone afterwards. This holder
    // replaces its content on each load, where CSkinBitmap refuses.
    EXPECT_FALSE(image.LoadImageA(lib, "NONE"));
    EXPECT_TRUE(image.IsNull());
}

TEST(SkinImage, PartsAndNinePartStretchStayInsideTheirDestination) {
    // 12 x 12: 4-pixel corners red, edges green, middle blue.
    const std::string png = PngBytes(12, 12, [](int x, int y) {
        // A pixel in the outer four columns and also in the outer four rows belongs to a corner;
        // in just one of them, to an edge.
        const bool ex = x < 4 || x >= 8, ey = y < 4 || y >= 8;
        return ex && ey ? RGB(255, 0, 0) : (ex || ey ? kGreen : kBlue);
    });
    CSkinImage image;
    ASSERT_TRUE(image.LoadImageA(const_cast<char*>(png.data()), static_cast<unsigned long>(png.size())));
    ASSERT_FALSE(image.IsNull());

    Canvas canvas(200, 120, kWhite);
    // The target is 60 x 40 and the margins keep the corners at 4 x 4. The edges stretch along one
    // axis, and the middle grows from 4 x 4 to 52 x 32.
    RECT dest{100, 50, 160, 90}, margins{4, 4, 4, 4};
    EXPECT_TRUE(image.DrawStretchImage(&canvas.dc, &dest, &margins));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 100 && x < 160 && y >= 50 && y < 90;
            if (!inside) {
                // ASSERT ends the test at the first stray pixel instead of reporting thousands of
                // them.
                ASSERT_EQ(canvas.dc.GetPixel(x, y), kWhite) << x << "," << y;
            }
        }
    // One point for each kind of part: two opposite corners, the top edge, the left edge and the
    // middle.
    EXPECT_EQ(canvas.dc.GetPixel(101, 51), RGB(255, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(158, 88), RGB(255, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(130, 51), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(101, 70), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(130, 70), kBlue);

    Canvas parts(40, 20, kWhite);
    // The numbers are the target position, then the source position and size. Four pixels are
    // copied to columns 0 to 3, so column 4 stays white.
    EXPECT_TRUE(image.DrawImage(&parts.dc, 0, 0, 4, 4, 4, 4));  // a middle part, unscaled
    EXPECT_EQ(parts.dc.GetPixel(1, 1), kBlue);
    EXPECT_EQ(parts.dc.GetPixel(4, 1), kWhite);
    // The longer form also takes a target size: the 4 x 4 corner fills the 20 x 20 area from
    // column 20 on.
    EXPECT_TRUE(image.DrawImage(&parts.dc, 20, 0, 20, 20, 0, 0, 4, 4));  // a corner, stretched
    EXPECT_EQ(parts.dc.GetPixel(30, 10), RGB(255, 0, 0));
    EXPECT_TRUE(image.DrawImage(&parts.dc, 8, 8));
    // The whole 12 x 12 picture placed at (8, 8) ends at 19 on both axes, so this is its last
    // pixel, in the red corner.
    EXPECT_EQ(parts.dc.GetPixel(19, 19), RGB(255, 0, 0));
}

}  // namespace
