#pragma once
// Per-pixel raster operations on 32-bit pixels (cairo's ARGB32/RGB24 layout, 0xAARRGGBB in a
// native-endian word). GDI ignores alpha: every operation works on the colour bits and leaves
// the pixel opaque, so XOR-drawing twice restores the original pixels exactly.

#include "platform/core/WinDef.h"

#include <cstdint>

namespace platform {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kColourBits = 0x00FFFFFFu;

// COLORREF (0x00BBGGRR) to an opaque pixel and back.
constexpr uint32_t PixelFromColor(COLORREF c) {
    return kOpaque | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ColorFromPixel(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// A premultiplied pixel with partial alpha, turned back into straight colour.
COLORREF ColorFromPremultiplied(uint32_t p);

// n pixels set to v; n pixels copied from src made opaque. Several pixels a step: solid fills
// and plain copies of whole surfaces are the hot paths of every off-screen paint.
void FillPixels(uint32_t* dst, int n, uint32_t v);
void CopyPixelsOpaque(uint32_t* dst, const uint32_t* src, int n);

// An opaque colour painted through coverage: each of n destination pixels gets `pixel` where its
// coverage byte is 255, is left where it is 0, and between is mixed as the OVER operator mixes an
// opaque source through an alpha mask (each channel c * m / 255 + d * (255 - m) / 255, rounded as
// Cairo rounds), so text painted from its cached coverage matches Cairo's drawing to the bit.
void BlendCoverage(uint32_t* dst, const uint8_t* coverage, int n, uint32_t pixel);

// Binary raster operation (R2_*) of pen colour `pen` with destination `dst`.
inline uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst) {
    uint32_t p = pen & kColourBits, d = dst & kColourBits, r;
    switch (rop2) {
        case 13:
            r = p;
            break;  // R2_COPYPEN
        case 7:
            r = d ^ p;
            break;  // R2_XORPEN
        case 6:
            r = ~d;
            break;  // R2_NOT
        case 10:
            r = ~(d ^ p);
            break;  // R2_NOTXORPEN
        case 11:
            r = d;
            break;  // R2_NOP
        default: {
            // The code minus one is the truth table over (pen, destination) bit pairs.
            unsigned tt = static_cast<unsigned>(rop2 - 1) & 0xF;
            r = 0;
            if (tt & 1) r |= ~p & ~d;
            if (tt & 2) r |= ~p & d;
            if (tt & 4) r |= p & ~d;
            if (tt & 8) r |= p & d;
        }
    }
    return kOpaque | (r & kColourBits);
}

// Ternary raster operation: the byte in bits 16..23 of a ROP code, over pattern, source and
// destination bits.
inline uint32_t ApplyRop3(uint8_t rop, uint32_t pat, uint32_t src, uint32_t dst) {
    uint32_t p = pat & kColourBits, s = src & kColourBits, d = dst & kColourBits, r;
    switch (rop) {
        case 0xCC:
            r = s;
            break;  // SRCCOPY
        case 0x88:
            r = s & d;
            break;  // SRCAND
        case 0xEE:
            r = s | d;
            break;  // SRCPAINT
        case 0x66:
            r = s ^ d;
            break;  // SRCINVERT
        case 0x33:
            r = ~s;
            break;  // NOTSRCCOPY
        case 0xC0:
            r = p & s;
            break;  // MERGECOPY
        case 0xF0:
            r = p;
            break;  // PATCOPY
        case 0x55:
            r = ~d;
            break;  // DSTINVERT
        case 0x5A:
            r = p ^ d;
            break;  // PATINVERT
        case 0x00:
            r = 0;
            break;  // BLACKNESS
        case 0xFF:
            r = kColourBits;
            break;  // WHITENESS
        default:
            r = 0;
            for (unsigned i = 0; i < 8; ++i) {
                if (!(rop & (1u << i))) continue;
                uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
                r |= term;
            }
    }
    return kOpaque | (r & kColourBits);
}

// Whether a ternary operation reads the source, the pattern or the destination.
constexpr bool Rop3UsesSource(uint8_t rop) {
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}
constexpr bool Rop3UsesPattern(uint8_t rop) {
    return ((rop >> 4) & 0x0F) != (rop & 0x0F);
}

// Fills pixels [x0, x1) of one row with `colour` under `rop2`.
void FillRowRop2(uint32_t* row, int x0, int x1, uint32_t colour, int rop2);

}  // namespace platform
