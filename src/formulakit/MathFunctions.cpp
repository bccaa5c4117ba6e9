// Element-wise mathematical functions and conditional choice: ReadMathFunc1 (one argument),
// ReadMathFunc2 (MOD, MAX, MIN, POW), ReadMathFunc3 (RGB, BETWEEN) and ReadIf (IF, IFF, IFN).

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace formulakit;

namespace {

// A C library function of a double, applied to a float and stored as float.
inline float Libm(double (*fn)(double), float x) {
    return static_cast<float>(fn(static_cast<double>(x)));
}

// Applies one element-wise function to a number (cell 0) or to every cell of the range; the
// switch on the function stays outside the loop.
template <class Apply>
void ForEachUnary(int func, Apply apply) {
    switch (func) {
        case F_REVERSE:
            apply([](float x) { return -x; });
            break;
        case F_NOT:
            apply([](float x) { return x == 0 ? 1.0f : 0.0f; });
            break;
        case F_ABS:
            apply([](float x) { return std::fabs(x); });
            break;
        case F_SIGN:
            apply([](float x) { return x > kEpsilon ? 1.0f : (x < -kEpsilon ? -1.0f : 0.0f); });
            break;
        case F_SIN:
            apply([](float x) { return Libm(std::sin, x); });
            break;
        case F_COS:
            apply([](float x) { return Libm(std::cos, x); });
            break;
        case F_TAN:
            apply([](float x) { return Libm(std::tan, x); });
            break;
        case F_ASIN:
            apply([](float x) { return Libm(std::asin, x); });
            break;
        case F_ACOS:
            apply([](float x) { return Libm(std::acos, x); });
            break;
        case F_ATAN:
            apply([](float x) { return Libm(std::atan, x); });
            break;
        case F_LN:
            apply([](float x) { return Libm(std::log, x); });
            break;
        case F_LOG:
            apply([](float x) { return Libm(std::log10, x); });
            break;
        case F_EXP:
            apply([](float x) { return Libm(std::exp, x); });
            break;
        case F_INTPART:
            apply([](float x) { return std::trunc(x); });
            break;
        case F_FRACPART:
            apply([](float x) { return x - std::trunc(x); });
            break;
        // trunc(x + 0.5): ROUND(-1.2) is 0 and ROUND(-2.5) is -2.
        case F_ROUND:
            apply([](float x) { return static_cast<float>(std::trunc(static_cast<double>(x) + 0.5)); });
            break;
        // Whole numbers move too: CEILING(2) is 3, FLOOR(2) is 1.
        case F_CEILING:
            apply([](float x) { return std::trunc(x) + 1; });
            break;
        case F_FLOOR:
            apply([](float x) { return std::trunc(x) - 1; });
            break;
        default:
            break;
    }
}

}  // namespace

// MathFunc1 ::= name "(" exp ")"
BYTE CIndicator::ReadMathFunc1(int func, float* result, short& first, short& last, BYTE mode, BYTE& shape) {
    BYTE code = OpenArgs(*this, 0);
    if (code) return code;
    // The argument is read into the result over the caller's range, in the caller's context.
    BYTE t = mode & kModeSeries;
    code = EvalArg(*this, result, first, last, t, true);
    if (code) return code;
    shape = t;
    const int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, Cells(*this) - 1);

    switch (func) {
        case F_SQRT:
            if (!t) {
                if (!(result[0] > kEpsilon)) return kErrDivide;
                result[0] = static_cast<float>(std::sqrt(static_cast<double>(result[0])));
            } else {
                // A value that is not positive repeats the result of the bar before.
                for (int k = f; k <= l; ++k) {
                    if (result[k] > kEpsilon)
                        result[k] = static_cast<float>(std::sqrt(static_cast<double>(result[k])));
                    else
                        result[k] = k > f ? result[k - 1] : 0.0f;
                }
            }
            return kOk;
        case F_RAND: {
            const int m = TruncArg(result[0]);
            // rand() mod 0 has no result.
            if (m == 0) return kErrDivide;
            int r = std::rand() % m;
            if (r < 1) r = 1;
            if (!t) {
                result[0] = static_cast<float>(r);
            } else {
                for (int k = f; k <= l; ++k) result[k] = static_cast<float>(r);
            }
            return kOk;
        }
        case F_DYNAINFO:
        case F_FINANCE: {
            const short number = static_cast<short>(static_cast<unsigned short>(TruncArg(result[0])));
            result[0] = 0;
            if (func == F_DYNAINFO)
                ReadDYNAINFO(result, number);
            else
                ReadFINANCE(result, number);
            shape = 0;
            return kOk;
        }
        default:
            break;
    }
    ForEachUnary(func, [&](auto fn) {
        if (!t) {
            result[0] = fn(result[0]);
        } else {
            for (int k = f; k <= l; ++k) result[k] = fn(result[k]);
        }
    });
    return kOk;
}

// MathFunc2 ::= name "(" exp "," exp ")"
BYTE CIndicator::ReadMathFunc2(int func, float* result, short& first, short& last, BYTE mode, BYTE& shape) {
    BYTE code = OpenArgs(*this, 1);
    if (code) return code;
    const BYTE series = mode & kModeSeries;
    short fA = first, lA = last, fB = first, lB = last;
    BYTE tA = series;
    code = EvalArg(*this, result, fA, lA, tA, false);
    if (code) return code;
    FloatArray b(*this);
    BYTE tB = series;
    code = EvalArg(*this, b, fB, lB, tB, true);
    if (code) return code;
    MergeRange(first, last, fA, lA);
    MergeRange(first, last, fB, lB);
    if (last < first) return kErrRange;

    if (func == F_MOD && tB == 0 && std::fabs(static_cast<double>(b[0])) < kEpsilon) return kErrDivide;
    const auto apply = [func](float x, float y) -> float {
        switch (func) {
            case F_MAX:
                return y > x ? y : x;
            case F_MIN:
                return y < x ? y : x;
            case F_POW:
                return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
            default:
                return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
        }
    };
    if (tA == 0 && tB == 0) {
        result[0] = apply(result[0], b[0]);
        shape = 0;
        return kOk;
    }
    const int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, Cells(*this) - 1);
    Spread(result, tA, f, l);
    Spread(b, tB, f, l);
    if (func == F_MOD) {
        // A divisor that is (almost) zero repeats the result of the bar before.
        for (int k = f; k <= l; ++k) {
            if (std::fabs(static_cast<double>(b[k])) > kEpsilon)
                result[k] = apply(result[k], b[k]);
            else
                result[k] = k > f ? result[k - 1] : 0.0f;
        }
    } else {
        for (int k = f; k <= l; ++k) result[k] = apply(result[k], b[k]);
    }
    shape = 1;
    return kOk;
}

// MathFunc3 ::= name "(" exp "," exp "," exp ")"
BYTE CIndicator::ReadMathFunc3(int func, float* result, short& first, short& last, BYTE mode, BYTE& shape) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    const BYTE series = mode & kModeSeries;
    short fA = first, lA = last, fB = first, lB = last, fC = first, lC = last;
    BYTE tA = series, tB = series, tC = series;
    code = EvalArg(*this, result, fA, lA, tA, false);
    if (code) return code;
    FloatArray b(*this);
    code = EvalArg(*this, b, fB, lB, tB, false);
    if (code) return code;
    FloatArray c(*this);
    code = EvalArg(*this, c, fC, lC, tC, true);
    if (code) return code;
    MergeRange(first, last, fA, lA);
    MergeRange(first, last, fB, lB);
    MergeRange(first, last, fC, lC);
    if (last < first) return kErrRange;

    const auto apply = [func](float x, float y, float z) -> float {
        if (func == F_RGB) {
            const int r = TruncArg(x) & 0xFF;
            const int g = TruncArg(y) & 0xFF;
            const int bl = TruncArg(z) & 0xFF;
            return static_cast<float>(r + g * 256 + bl * 65536);
        }
        // BETWEEN: bounds included, in either order.
        return ((y <= x && x <= z) || (z <= x && x <= y)) ? 1.0f : 0.0f;
    };
    if (tA == 0 && tB == 0 && tC == 0) {
        result[0] = apply(result[0], b[0], c[0]);
        shape = 0;
        return kOk;
    }
    const int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, Cells(*this) - 1);
    Spread(result, tA, f, l);
    Spread(b, tB, f, l);
    Spread(c, tC, f, l);
    for (int k = f; k <= l; ++k) result[k] = apply(result[k], b[k], c[k]);
    shape = 1;
    return kOk;
}

// If ::= ("IF" | "IFF" | "IFN") "(" condition "," exp "," exp ")"
BYTE CIndicator::ReadIf(int func, float* result, short& first, short& last, BYTE mode, BYTE& shape) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    const BYTE series = mode & kModeSeries;
    ByteArray condition(*this);
    short fX = first, lX = last;
    BYTE tX = series;
    code = ReadLogical(condition, fX, lX, tX);
    if (code) return code;

    if (tX == 0) {
        // One truth value: only the chosen argument is evaluated; the other is passed over.
        const bool takeA = (func == F_IFN) ? !condition[0] : condition[0] != 0;
        BYTE t = series;
        if (takeA) {
            code = EvalArg(*this, result, first, last, t, false);
            if (code) return code;
            code = SkipRestOfCall(*this);
            if (code) return code;
        } else {
            code = SkipArg(*this);
            if (code) return code;
            code = EvalArg(*this, result, first, last, t, true);
            if (code) return code;
        }
        shape = t;
        return kOk;
    }

    short fA = first, lA = last, fB = first, lB = last;
    BYTE tA = series, tB = series;
    FloatArray a(*this);
    code = EvalArg(*this, a, fA, lA, tA, false);
    if (code) return code;
    FloatArray b(*this);
    code = EvalArg(*this, b, fB, lB, tB, true);
    if (code) return code;
    MergeRange(first, last, fX, lX);
    MergeRange(first, last, fA, lA);
    MergeRange(first, last, fB, lB);
    if (last < first) return kErrRange;
    const int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, Cells(*this) - 1);
    Spread(a, tA, f, l);
    Spread(b, tB, f, l);
    // The choice by bit masks, so that a condition that changes from bar to bar costs no
    // mispredicted branches; each cell is a bit-for-bit copy of the chosen value.
    const float* chosen = func == F_IFN ? b.get() : a.get();
    const float* other = func == F_IFN ? a.get() : b.get();
    SelectByTruth(condition, chosen, other, result, f, l);
    shape = 1;
    return kOk;
}
