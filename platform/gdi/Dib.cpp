// Device-independent bitmap reads and region data: GetDIBits, ExtCreateRegion, GetRegionData,
// and the display's information context.
#include "platform/gdi/Gdi.h"

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/RasterOps.h"

#include <cairo.h>

#include <cstring>
#include <strings.h>
#include <vector>

namespace gdi = platform::gdi;

namespace {

// A region data header says how many rectangles follow; this many is more than any region a
// screen-sized picture can give and keeps a corrupt count from asking for gigabytes.
constexpr DWORD kMaxRegionRects = 1u << 24;

// Takes a pixel with blue in its low byte, then green, then red, and drops the top byte, so 32-bit
// output has a zero fourth byte. The default case relies on GetDIBits having rejected depths other
// than 16, 24 and 32. Red 255, green 128, blue 0 becomes 0xFC00 with bitfields (5-6-5) and 0x7E00
// without (5-5-5).
void PutPixel(BYTE* out, int bitCount, bool bitfields, uint32_t p) {
    const BYTE b = static_cast<BYTE>(p), g = static_cast<BYTE>(p >> 8), r = static_cast<BYTE>(p >> 16);
    switch (bitCount) {
        case 32:
            out[0] = b;
            out[1] = g;
            out[2] = r;
            out[3] = 0;
            break;
        case 24:
            out[0] = b;
            out[1] = g;
            out[2] = r;
            break;
        default: {  // 16
            const uint16_t v = bitfields
                                   ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                                   : static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            std::memcpy(out, &v, 2);
            break;
        }
    }
}

}  // namespace

// Works in three ways: a null buffer with a zero bit count fills in the header, a null buffer with
// a depth set checks the format and returns the line count, and a real buffer receives the rows.
// Zero means a rejected request or a start row past the end.
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT) {
    auto b = gdi::LookupAs<gdi::BitmapObject>(reinterpret_cast<HGDIOBJ>(bitmap), gdi::Kind::Bitmap);
    if (!b || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    // The positive height written here describes a bottom-up image, and the header then passes the
    // format checks below unchanged, so a caller can allocate biSizeImage bytes and call again.
    if (!bits && h.biBitCount == 0) {
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(b->width) * 4u * static_cast<DWORD>(b->height);
        return b->height;
    }
    const int bitCount = h.biBitCount;
    const bool bitfields = h.biCompression == BI_BITFIELDS;
    if (bitCount != 32 && bitCount != 24 && bitCount != 16) return 0;
    if (h.biCompression != BI_RGB && !(bitCount == 16 && bitfields)) return 0;
    // There is no scaling or cropping: width and height must equal the bitmap's, with the sign of
    // the height only choosing the row order.
    if (h.biWidth != b->width) return 0;
    const bool topDown = h.biHeight < 0;
    const int height = topDown ? -h.biHeight : h.biHeight;
    if (height != b->height) return 0;
    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits, which
    // rounds up to 16 bytes, one of them padding.
    const size_t rowBytes = ((static_cast<size_t>(b->width) * bitCount + 31) / 32) * 4;
    h.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<size_t>(height));
    if (bitfields) {
        // The three masks follow the header in place of the colour table.
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(info->bmiColors, masks, sizeof masks);
    }
    if (start >= static_cast<UINT>(height)) return 0;
    // Comparing with the rows left, instead of adding start and lines, avoids unsigned wraparound;
    // the check above keeps the subtraction from going below zero.
    if (lines > static_cast<UINT>(height) - start) lines = static_cast<UINT>(height) - start;
    if (!bits) return static_cast<int>(lines);

    // Cairo may still hold pending drawing, so the surface must be flushed before its pixels are
    // read directly.
    cairo_surface_flush(b->surface);
    const uint32_t* pixels = b->Pixels();
    const int stride = b->StridePixels();
    auto* out = static_cast<BYTE*>(bits);
    for (UINT i = 0; i < lines; ++i) {
        const UINT dibRow = start + i;  // row index in the DIB's own order
        // With height 10 and start 2, the first row copied is y = 7 bottom-up or y = 2 top-down.
        // Either way it lands at the beginning of the buffer, because the output offset uses i and
        // not dibRow.
        const int y = topDown ? static_cast<int>(dibRow) : height - 1 - static_cast<int>(dibRow);
        BYTE* row = out + static_cast<size_t>(i) * rowBytes;
        // Clears the padding too, which PutPixel never reaches.
        std::memset(row, 0, rowBytes);
        const uint32_t* src = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < b->width; ++x)
            PutPixel(row + static_cast<size_t>(x) * (bitCount / 8), bitCount, bitfields, src[x]);
    }
    return static_cast<int>(lines);
}

// Accepts only a null or identity transform, and turns the rectangles into one-row spans from
// which the region is built.
HRGN ExtCreateRegion(const XFORM* xform, DWORD count, const RGNDATA* data) {
    if (!data || count < sizeof(RGNDATAHEADER)) return nullptr;
    if (xform && (xform->eM11 != 1 || xform->eM12 != 0 || xform->eM21 != 0 || xform->eM22 != 1 ||
                  xform->eDx != 0 || xform->eDy != 0))
        return nullptr;
    const RGNDATAHEADER& h = data->rdh;
    if (h.dwSize != sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES || h.nCount > kMaxRegionRects)
        return nullptr;
    // Dividing the available bytes avoids overflow from multiplying an untrusted count; the size
    // check at the top keeps the subtraction from wrapping.
    if ((count - sizeof(RGNDATAHEADER)) / sizeof(RECT) < h.nCount) return nullptr;
    std::vector<platform::Span> spans;
    for (DWORD i = 0; i < h.nCount; ++i) {
        RECT r;
        std::memcpy(&r, data->Buffer + static_cast<size_t>(i) * sizeof(RECT), sizeof r);
        // Empty or inverted rectangles are skipped without failing the call, so a list with no
        // usable rectangle still yields a registered region.
        if (r.left >= r.right || r.top >= r.bottom) continue;
        // The bottom row is excluded: top 5 and bottom 8 give spans for rows 5, 6 and 7.
        for (LONG y = r.top; y < r.bottom; ++y) spans.push_back({static_cast<int>(y), r.left, r.right});
    }
    auto o = std::make_shared<gdi::RegionObject>();
    o->region = platform::Region::FromSpans(std::move(spans));
    return reinterpret_cast<HRGN>(gdi::Register(o));
}

// Call with null data to learn the size, then again with a buffer. A buffer that is too small
// returns 0 and is left untouched. The header written here has the size and type ExtCreateRegion
// requires.
DWORD GetRegionData(HRGN rgn, DWORD count, LPRGNDATA data) {
    auto o = gdi::LookupAs<gdi::RegionObject>(reinterpret_cast<HGDIOBJ>(rgn), gdi::Kind::Region);
    if (!o) return 0;
    const auto& rects = o->region.Rects();
    const DWORD size = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (!data) return size;
    if (count < size) return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    data->rdh.rcBound = o->region.IsEmpty() ? RECT{0, 0, 0, 0} : o->region.Bounds();
    // This raw copy depends on the region's rectangles having the same layout as RECT.
    if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return size;
}

// Only the driver name "DISPLAY", in any letter case, is accepted; the other arguments are
// ignored. The result is a memory context with a 1 by 1 bitmap selected.
HDC CreateIC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
    HDC hdc = CreateCompatibleDC(nullptr);
    // A memory context starts with a monochrome bitmap; the display's context reports the
    // screen's depth, so it holds a colour one (released with the context: deleting a selected
    // object leaves it with the context until then).
    HBITMAP colour = CreateBitmap(1, 1, 1, 32, nullptr);
    SelectObject(hdc, colour);
    DeleteObject(colour);
    return hdc;
}
