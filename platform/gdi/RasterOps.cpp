#include "platform/gdi/RasterOps.h"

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

void FillRowRop2(uint32_t* row, int x0, int x1, uint32_t colour, int rop2) {
    switch (rop2) {
        case R2_COPYPEN: {
            uint32_t v = kOpaque | colour;
            for (int x = x0; x < x1; ++x) row[x] = v;
            return;
        }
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
