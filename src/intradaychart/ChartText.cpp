#include "src/intradaychart/ChartText.h"

#include "platform/core/NumberCast.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kYi = 100000000.0;  // 亿
constexpr double kWan = 10000.0;     // 万

CString Formatted(const char* format, double v) {
    CString text;
    text.Format(format, v);
    return text;
}

CString Whole(const char* format, double v) {
    CString text;
    text.Format(format, platform::ClampedTruncate<long>(std::trunc(v)));
    return text;
}

}  // namespace

CString FormatVolumeKM(float x) {
    if (x >= 1000000.0f) {
        const double b = x / 1000000.0;
        return Formatted(b - std::trunc(b) < 0.05 ? " %.0fM " : " %.2fM", b);
    }
    if (x >= 10000.0f) {
        const double b = x / 1000.0;
        return Formatted(b - std::trunc(b) < 0.5 ? " %.0fK " : " %.1fK ", b);
    }
    return Formatted(" %.0f ", x);
}

CString FormatAmountText(float x) {
    const double v = x;
    if (std::fabs(v) > kYi) return Formatted("%.0f亿", v / kYi);
    if (std::fabs(v) > kWan) return Formatted("%.0f万", v / kWan);
    return Whole("%ld", v);
}

CString FormatAxisVolume(int asIs, int tenths, float value) {
    double v = value;
    if (asIs)
        v = v >= 0 ? v + 0.05 : v - 0.05;
    else if (tenths)
        v = v >= 0 ? v / 10 + 0.5 : v / 10 - 0.5;
    else
        v = v >= 0 ? v / 100 + 0.05 : v / 100 - 0.05;
    if (std::fabs(v) > kYi) return Formatted(" %.2f亿 ", v / kYi);
    if (std::fabs(v) > 100000.0) return Formatted(" %.1f万 ", v / kWan);
    return Whole(" %ld ", v);
}

CString FormatAxisValue(float value) {
    const double v = value;
    if (std::fabs(v) > kYi) return Formatted(" %.2f亿 ", v / kYi);
    if (std::fabs(v) > kWan) return Formatted(" %.1f万 ", v / kWan);
    return Whole(" %ld ", v);
}
