// Device-independent reads and region data: GetDIBits in each depth and row order, region data
// in and out with its refusals, and the unscaled copy path at clip and surface edges.
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 3 x 2 bitmap: top row red, green, blue; bottom row white, black, grey.
HBITMAP Sample() {
    const uint32_t px[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u};
    return ::CreateBitmap(3, 2, 1, 32, px);
}

TEST(Dib, RowsInEachDepthAndOrder) {
    HBITMAP bmp = Sample();
    HDC ic = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(::GetDeviceCaps(ic, BITSPIXEL), 32);
    EXPECT_EQ(::CreateIC("PRINTER", nullptr, nullptr, nullptr), nullptr);

    std::vector<unsigned char> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(::GetDIBits(ic, bmp, 0, 2, nullptr, info, DIB_RGB_COLORS), 2);  // header only
    EXPECT_EQ(info->bmiHeader.biWidth, 3);
    EXPECT_EQ(info->bmiHeader.biBitCount, 32);

    // 24 bits bottom-up: rows padded to 12 bytes, the bottom row first.
    info->bmiHeader.biBitCount = 24;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biHeight = 2;
    std::vector<unsigned char> bits(24, 0xAA);
    ASSERT_EQ(::GetDIBits(ic, bmp, 0, 2, bits.data(), info, DIB_RGB_COLORS), 2);
    const unsigned char bottomUp[24] = {255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,
                                        0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0};
    EXPECT_EQ(std::memcmp(bits.data(), bottomUp, 24), 0);

    // 32 bits top-down from row 1: only the bottom row, alpha byte 0.
    info->bmiHeader.biBitCount = 32;
    info->bmiHeader.biHeight = -2;
    std::vector<uint32_t> words(3, 0);
    ASSERT_EQ(::GetDIBits(ic, bmp, 1, 5, words.data(), info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(words[0], 0x00FFFFFFu);
    EXPECT_EQ(words[2], 0x00808080u);

    // 16 bits 5-6-5 through bit fields.
    info->bmiHeader.biBitCount = 16;
    info->bmiHeader.biCompression = BI_BITFIELDS;
    std::vector<uint16_t> shorts(4 * 2, 0);
    ASSERT_EQ(::GetDIBits(ic, bmp, 0, 2, shorts.data(), info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(shorts[0], 0xF800);  // red
    EXPECT_EQ(shorts[1], 0x07E0);  // green

    // Refused: 8 bits (no palette here), a wrong width, an unknown bitmap.
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biCompression = BI_RGB;
    EXPECT_EQ(::GetDIBits(ic, bmp, 0, 2, bits.data(), info, DIB_RGB_COLORS), 0);
    info->bmiHeader.biBitCount = 32;
    info->bmiHeader.biWidth = 4;
    EXPECT_EQ(::GetDIBits(ic, bmp, 0, 2, bits.data(), info, DIB_RGB_COLORS), 0);
    ::DeleteObject(bmp);
    EXPECT_EQ(::GetDIBits(ic, bmp, 0, 2, bits.data(), info, DIB_RGB_COLORS), 0);
    ::DeleteDC(ic);
}

std::vector<unsigned char> RegionData(const std::vector<RECT>& rects, DWORD count) {
    std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* rd = reinterpret_cast<RGNDATA*>(data.data());
    rd->rdh.dwSize = sizeof(RGNDATAHEADER);
    rd->rdh.iType = RDH_RECTANGLES;
    rd->rdh.nCount = count;
    if (!rects.empty()) std::memcpy(rd->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return data;
}

TEST(Dib, RegionDataRoundTripAndRefusals) {
    auto data = RegionData({RECT{0, 0, 4, 1}, RECT{0, 1, 4, 2}, RECT{6, 1, 8, 2}}, 3);
    HRGN rgn =
        ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
    ASSERT_NE(rgn, nullptr);
    EXPECT_TRUE(::PtInRegion(rgn, 7, 1));
    EXPECT_FALSE(::PtInRegion(rgn, 7, 0));
    const DWORD size = ::GetRegionData(rgn, 0, nullptr);
    std::vector<unsigned char> out(size);
    ASSERT_EQ(::GetRegionData(rgn, size, reinterpret_cast<RGNDATA*>(out.data())), size);
    HRGN again = ::ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(out.data()));
    EXPECT_TRUE(::EqualRgn(rgn, again));
    EXPECT_EQ(::GetRegionData(rgn, size - 1, reinterpret_cast<RGNDATA*>(out.data())), 0u);

    // More rectangles announced than the data holds, a bad header, a transform.
    auto shortData = RegionData({RECT{0, 0, 1, 1}}, 2);
    EXPECT_EQ(::ExtCreateRegion(nullptr, static_cast<DWORD>(shortData.size()),
                                reinterpret_cast<RGNDATA*>(shortData.data())),
              nullptr);
    auto badHeader = RegionData({RECT{0, 0, 1, 1}}, 1);
    reinterpret_cast<RGNDATA*>(badHeader.data())->rdh.iType = 2;
    EXPECT_EQ(::ExtCreateRegion(nullptr, static_cast<DWORD>(badHeader.size()),
                                reinterpret_cast<RGNDATA*>(badHeader.data())),
              nullptr);
    const XFORM scale{2, 0, 0, 2, 0, 0};
    EXPECT_EQ(
        ::ExtCreateRegion(&scale, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data())),
        nullptr);
    EXPECT_EQ(::ExtCreateRegion(nullptr, 10, reinterpret_cast<RGNDATA*>(data.data())), nullptr);
    ::DeleteObject(rgn);
    ::DeleteObject(again);
}

TEST(Dib, UnscaledCopyHonoursClipAndSourceEdges) {
    CDC src, dst;
    src.CreateCompatibleDC(nullptr);
    dst.CreateCompatibleDC(nullptr);
    CBitmap sb, db;
    sb.CreateBitmap(10, 10, 1, 32, nullptr);
    db.CreateBitmap(20, 20, 1, 32, nullptr);
    CBitmap* so = src.SelectObject(&sb);
    CBitmap* dob = dst.SelectObject(&db);
    src.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
    dst.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    dst.IntersectClipRect(0, 0, 15, 20);
    // Half of the source lies beyond its right edge: those pixels read as black.
    dst.BitBlt(0, 0, 20, 10, &src, 5, 0, SRCCOPY);
    ::SelectClipRgn(dst.GetSafeHdc(), nullptr);  // pixels outside a clip read as CLR_INVALID
    EXPECT_EQ(dst.GetPixel(4, 5), RGB(0, 0, 255));
    EXPECT_EQ(dst.GetPixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(dst.GetPixel(14, 5), RGB(0, 0, 0));
    EXPECT_EQ(dst.GetPixel(15, 5), RGB(255, 255, 255));  // clipped
    EXPECT_EQ(dst.GetPixel(4, 10), RGB(255, 255, 255));
    src.SelectObject(so);
    dst.SelectObject(dob);
}

}  // namespace
