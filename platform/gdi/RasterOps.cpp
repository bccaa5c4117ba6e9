#include "platform/gdi/RasterOps.h"

#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
    // Long runs (rows of a page) through the C library's fill of 32-bit words, which uses the
    // widest stores the processor has.
    if (n >= 64) {
        static_assert(sizeof(wchar_t) == sizeof(uint32_t));
        std::wmemset(reinterpret_cast<wchar_t*>(dst), static_cast<wchar_t>(v), static_cast<size_t>(n));
        return;
    }
    const Pixels4 four = {v, v, v, v};
    int i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(dst + i, &four, sizeof four);
    for (; i < n; ++i) dst[i] = v;
}

namespace {

// Eight pixels in one vector: 32-byte registers where the processor has them.
typedef uint32_t Pixels8 __attribute__((vector_size(32)));

}  // namespace

namespace {

// Eight pixels at a time; the target of the function it is inlined into decides the width of the
// registers the compiler uses.
__attribute__((always_inline)) inline void CopyPixelsOpaqueBody(uint32_t* dst, const uint32_t* src, int n) {
    const Pixels8 opaque = {kOpaque, kOpaque, kOpaque, kOpaque, kOpaque, kOpaque, kOpaque, kOpaque};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        Pixels8 p;
        std::memcpy(&p, src + i, sizeof p);
        p |= opaque;
        std::memcpy(dst + i, &p, sizeof p);
    }
    for (; i < n; ++i) dst[i] = kOpaque | src[i];
}

void CopyPixelsOpaqueDefault(uint32_t* dst, const uint32_t* src, int n) {
    CopyPixelsOpaqueBody(dst, src, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void CopyPixelsOpaqueWide(uint32_t* dst, const uint32_t* src, int n) {
    CopyPixelsOpaqueBody(dst, src, n);
}
#else
constexpr auto CopyPixelsOpaqueWide = CopyPixelsOpaqueDefault;
#endif

// The AVX2 version where the processor runs it, else the plain one. Chosen at a first call
// rather than by the loader: a loader-time choice runs before a sanitizer's runtime is up, and
// the sanitizer builds would not start.
template <class Fn>
Fn ForThisProcessor(Fn plain, [[maybe_unused]] Fn wide) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return wide;
#endif
    return plain;
}

}  // namespace

// A window's worth of rows goes through here on every off-screen paint: the copy is bound by
// memory, and 32-byte loads and stores move it faster than 16-byte ones where the processor
// takes them.
void CopyPixelsOpaque(uint32_t* dst, const uint32_t* src, int n) {
    static const auto copy = ForThisProcessor(CopyPixelsOpaqueDefault, CopyPixelsOpaqueWide);
    copy(dst, src, n);
}

namespace {

// Every byte of x times a, divided by 255 with rounding: two bytes per 32-bit lane at once.
inline uint32_t MulBytes(uint32_t x, uint32_t a) {
    uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

}  // namespace

namespace {

inline void BlendOne(uint32_t& dst, uint32_t m, uint32_t pixel) {
    if (m == 0) return;
    if (m == 255) {
        dst = pixel;
        return;
    }
    // Neither part can pass 255 in any byte: c * m / 255 + d * (255 - m) / 255 <= 255.
    dst = MulBytes(pixel, m) + MulBytes(dst, 255 - m);
}

#if defined(__SSE2__)
// MulBytes on eight 16-bit lanes (the bytes of two pixels): x * a / 255 with the same rounding.
// x * a + 128 and the sum after it stay below 65536.
inline __m128i MulLanes(__m128i x, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four pixels at once, each as BlendOne gives it: the formula gives the pixel itself at full
// coverage and leaves the destination at none, so no lane needs a case of its own.
inline void BlendFour(uint32_t* dst, uint32_t four, __m128i colour) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    // Each coverage byte over the four bytes of its pixel.
    __m128i m = _mm_cvtsi32_si128(static_cast<int>(four));
    m = _mm_unpacklo_epi8(m, m);
    m = _mm_unpacklo_epi16(m, m);
    const __m128i mLow = _mm_unpacklo_epi8(m, zero), mHigh = _mm_unpackhi_epi8(m, zero);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i low = _mm_add_epi16(MulLanes(colour, mLow),
                                      MulLanes(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, mLow)));
    const __m128i high = _mm_add_epi16(MulLanes(colour, mHigh),
                                       MulLanes(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, mHigh)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(low, high));
}
#endif

}  // namespace

namespace {

void BlendCoverageDefault(uint32_t* dst, const uint8_t* coverage, int n, uint32_t pixel) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(pixel)), _mm_setzero_si128());
#endif
    // Four coverage bytes a step: a glyph run's coverage is mostly empty or solid.
    for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, coverage + i, sizeof four);
        if (four == 0) continue;
        if (four == 0xFFFFFFFFu) {
            dst[i] = dst[i + 1] = dst[i + 2] = dst[i + 3] = pixel;
            continue;
        }
#if defined(__SSE2__)
        BlendFour(dst + i, four, colour);
#else
        BlendOne(dst[i], coverage[i], pixel);
        BlendOne(dst[i + 1], coverage[i + 1], pixel);
        BlendOne(dst[i + 2], coverage[i + 2], pixel);
        BlendOne(dst[i + 3], coverage[i + 3], pixel);
#endif
    }
    for (; i < n; ++i) BlendOne(dst[i], coverage[i], pixel);
}

#if defined(__x86_64__) && defined(__GNUC__)
// MulLanes on sixteen 16-bit lanes (the bytes of four pixels).
__attribute__((target("avx2"))) inline __m256i MulLanes16(__m256i x, __m256i a) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Four pixels as BlendFour gives them, in 16-bit lanes: each coverage byte of `four` over its
// pixel's four bytes, mixed with the colour.
__attribute__((target("avx2"))) inline __m256i BlendFourLanes(const uint32_t* dst, uint32_t four,
                                                              __m256i colour) {
    __m128i m = _mm_cvtsi32_si128(static_cast<int>(four));
    m = _mm_unpacklo_epi8(m, m);
    m = _mm_unpacklo_epi16(m, m);
    const __m256i mLanes = _mm256_cvtepu8_epi16(m);
    const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst)));
    return _mm256_add_epi16(MulLanes16(colour, mLanes),
                            MulLanes16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), mLanes)));
}

// Eight coverage bytes a step, each step's pixels mixed as the four-byte steps mix them.
__attribute__((target("avx2"))) void BlendCoverageWide(uint32_t* dst, const uint8_t* coverage, int n,
                                                       uint32_t pixel) {
    const __m256i colour = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(pixel)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, coverage + i, sizeof eight);
        if (eight == 0) continue;
        if (eight == ~uint64_t{0}) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                _mm256_set1_epi32(static_cast<int>(pixel)));
            continue;
        }
        const __m256i low = BlendFourLanes(dst + i, static_cast<uint32_t>(eight), colour);
        const __m256i high = BlendFourLanes(dst + i + 4, static_cast<uint32_t>(eight >> 32), colour);
        // The pack works within each 128-bit half: put the four 64-bit quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), packed);
    }
    // A run's rows seldom end on a whole step: four more at once where they fit, then one by one.
    if (i + 4 <= n) {
        uint32_t four;
        std::memcpy(&four, coverage + i, sizeof four);
        if (four == 0xFFFFFFFFu) {
            dst[i] = dst[i + 1] = dst[i + 2] = dst[i + 3] = pixel;
        } else if (four != 0) {
            const __m256i lanes = BlendFourLanes(dst + i, four, colour);
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lanes, lanes), 0xD8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm256_castsi256_si128(packed));
        }
        i += 4;
    }
    for (; i < n; ++i) BlendOne(dst[i], coverage[i], pixel);
}
#else
constexpr auto BlendCoverageWide = BlendCoverageDefault;
#endif

}  // namespace

// Every text of a paint is mixed into its pixels here.
void BlendCoverage(uint32_t* dst, const uint8_t* coverage, int n, uint32_t pixel) {
    static const auto blend = ForThisProcessor(BlendCoverageDefault, BlendCoverageWide);
    blend(dst, coverage, n, pixel);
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
