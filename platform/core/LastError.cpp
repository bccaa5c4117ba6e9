#include "platform/core/WinDef.h"

#include <cmath>
#include <cstdint>

namespace {
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD code) {
    t_lastError = code;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Rounded half away from zero, as Windows does.
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t half = (denominator > 0 ? denominator : -denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    int64_t magnitude = (product < 0 ? -product : product) + half;
    int64_t result = magnitude / (denominator > 0 ? denominator : -denominator);
    if (negative) result = -result;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int>(result);
}
