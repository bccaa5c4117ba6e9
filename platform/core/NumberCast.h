#pragma once
// Numbers from outside (server replies, files, callers of exported functions) turned into
// integers. Converting a floating-point value that lies outside the integer's range, or NaN,
// is undefined behaviour in C++; replies and files can carry anything, so every such
// conversion of an outside value goes through one of these.
//
//   CheckedTruncate<Int>(v)  v truncated toward zero when that fits Int; nullopt for NaN, an
//                            infinity or a value out of range (the caller drops the value)
//   ClampedTruncate<Int>(v)  v truncated toward zero and saturated at Int's limits; NaN gives 0
//   PixelOf(v)               a drawing coordinate: truncated toward zero and kept within
//                            +-kPixelLimit, NaN at 0, so whatever a chart computes from bad
//                            data lands far off the surface instead of in undefined behaviour

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace platform {

// Far beyond any drawing surface, yet coordinates this large still add and subtract in an int.
constexpr int kPixelLimit = 1000000;

template <std::integral Int>
std::optional<Int> CheckedTruncate(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double t = std::trunc(v);
    // Both limits are powers of two (or zero), so they are exact in a double.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    const double hi = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    if (!(t >= lo && t < hi)) return std::nullopt;
    return static_cast<Int>(t);
}

template <std::integral Int>
Int ClampedTruncate(double v) {
    if (std::isnan(v)) return 0;
    if (const std::optional<Int> exact = CheckedTruncate<Int>(v)) return *exact;
    return v < 0 ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}

inline int PixelOf(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -kPixelLimit) return -kPixelLimit;
    if (v >= kPixelLimit) return kPixelLimit;
    return static_cast<int>(v);
}

}  // namespace platform
