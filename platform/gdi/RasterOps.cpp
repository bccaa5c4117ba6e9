#include "platform/gdi/RasterOps.h"

#include <cstring>

#include "platform/gdi/GdiDefs.h"

namespace platform {

COLORREF ColorFromPremultiplied(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return ColorFromPixel(p);
    auto un = [a](uint32_t c) { return static_cast<uint32_t>((c * 255 + a / 2) / a) & 0xFF; };
    return RGB(static_cast<BYTE>(un((p >> 16) & 0xFF)), static_cast<BYTE>(un((p >> 8) & 0xFF)),
               static_cast<BYTE>(un(p & 0xFF)));
}

namespace {

// Four pixels in one vector register (the compiler's vector extension: SSE2 on x86-64).
typedef uint32_t Pixels4 __attribute__((vector_size(16)));

}  // namespace

void FillPixels(uint32_t* dst, int n, uint32_t v) {
    const Pixels4 four = {v, v, v, v};
    int i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(dst + i, &four, sizeof four);
    for (; i < n; ++i) dst[i] = v;
}

void CopyPixelsOpaque(uint32_t* dst, const uint32_t* src, int n) {
    const Pixels4 opaque = {kOpaque, kOpaque, kOpaque, kOpaque};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Pixels4 p;
        std::memcpy(&p, src + i, sizeof p);
        p |= opaque;
        std::memcpy(dst + i, &p, sizeof p);
    }
    for (; i < n; ++i) dst[i] = kOpaque | src[i];
}

void FillRowRop2(uint32_t* row, int x0, int x1, uint32_t colour, int rop2) {
    switch (rop2) {
        case R2_COPYPEN:
            if (x1 > x0) FillPixels(row + x0, x1 - x0, kOpaque | colour);
            return;
        case R2_XORPEN: {
            uint32_t v = colour & kColourBits;
            for (int x = x0; x < x1; ++x) row[x] = kOpaque | ((row[x] ^ v) & kColourBits);
            return;
        }
        case R2_NOT:
            for (int x = x0; x < x1; ++x) row[x] = kOpaque | (~row[x] & kColourBits);
            return;
        case R2_NOP:
            return;
        default:
            for (int x = x0; x < x1; ++x) row[x] = ApplyRop2(rop2, colour, row[x]);
    }
}

}  // namespace platform
