#include "src/newsmarks/BigNumber.h"

#include <cstdio>
#include <cstring>

namespace {
// The bounds are single-precision numbers: 1e12 and 1e16 as a float holds them.
constexpr double kTenThousand = 10000.0;
constexpr double kHundredMillion = 100000000.0;
constexpr double kTrillion = 999999995904.0;
constexpr double kUpperBound = 10000000272564224.0;
// Longer than any text below: "%.2f" of a value under 10^5 plus "万亿".
constexpr int kTextMax = 64;
}  // namespace

const char* g_MyFormatBigNumber(char* buffer, int width, double value) {
    if (!buffer || !(value >= kTenThousand) || value >= kUpperBound) return nullptr;
    double scaled = 0;
    const char* unit = nullptr;
    if (value < kHundredMillion) {
        scaled = value / kTenThousand;
        unit = "万";
    } else if (value < kTrillion) {
        scaled = value / kHundredMillion;
        unit = "亿";
    } else {
        scaled = value / kTrillion;
        unit = "万亿";
    }
    char text[kTextMax];
    for (int decimals = 2; decimals >= 0; --decimals) {
        std::snprintf(text, sizeof text, "%.*f%s", decimals, scaled, unit);
        if (static_cast<int>(std::strlen(text)) <= width || decimals == 0) break;
    }
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return buffer;
}
