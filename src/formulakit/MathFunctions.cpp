// Element-wise mathematical functions and conditional choice: ReadMathFunc1 (one argument),
// ReadMathFunc2 (MOD, MAX, MIN, POW), ReadMathFunc3 (RGB, BETWEEN) and ReadIf (IF, IFF, IFN).

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"
#include "src/formulakit/SeriesArg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace formulakit;

namespace {

// A C library function of a double, applied to a float and stored as float.
inline float Libm(double (*fn)(double), float x) {
    return static_cast<float>(fn(static_cast<double>(x)));
}

// The element-wise functions that are the C library's own.
struct LibmFunction {
    int func;
    double (*fn)(double);
};
const LibmFunction kLibmFunctions[] = {
    {F_SIN, std::sin},   {F_COS, std::cos}, {F_TAN, std::tan},   {F_ASIN, std::asin}, {F_ACOS, std::acos},
    {F_ATAN, std::atan}, {F_LN, std::log},  {F_LOG, std::log10}, {F_EXP, std::exp},
};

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
            for (const LibmFunction& entry : kLibmFunctions) {
                if (entry.func != func) continue;
                double (*const fn)(double) = entry.fn;
                apply([fn](float x) { return Libm(fn, x); });
                break;
            }
            break;
    }
}

// Reads the arguments of an element-wise function in order: the first into the result (its
// shape in tA, which holds the reader's context on the way in), the others into their own
// arrays (the last one closes the list). The range is narrowed to all of them.
template <class... Others>
BYTE ReadOperands(CIndicator& ind, float* result, short& first, short& last, BYTE& tA, Others&... others) {
    short fA = first, lA = last;
    BYTE code = EvalArg(ind, result, fA, lA, tA, false);
    if (code) return code;
    size_t read = 0;
    const bool all = (... && ((code = others.Eval(++read == sizeof...(others))) == kOk));
    if (!all) return code;
    MergeRange(first, last, fA, lA);
    (MergeRange(first, last, others.first, others.last), ...);
    return last < first ? kErrRange : kOk;
}

// An element-wise function of the first argument (read into the result, shape tA) and the
// others: in cell 0 when every argument is one number, else over the cells of the range with
// the numbers spread over it. cell(k, f) is the value of cell k (f the range's first cell; a
// cell may read the result's cells before it). Returns the result's shape.
template <class Cell, class... Others>
BYTE ElementWise(const CIndicator& ind, float* result, BYTE tA, short first, short last, Cell cell,
                 Others&... others) {
    if (tA == 0 && ((others.shape == 0) && ...)) {
        result[0] = cell(0, 0);
        return 0;
    }
    const int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, Cells(ind) - 1);
    Spread(result, tA, f, l);
    (Spread(others, others.shape, f, l), ...);
    for (int k = f; k <= l; ++k) result[k] = cell(k, f);
    return 1;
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
    BYTE tA = mode & kModeSeries;
    SeriesArg b(*this, first, last, tA);
    code = ReadOperands(*this, result, first, last, tA, b);
    if (code) return code;

    if (func == F_MOD && b.shape == 0 && std::fabs(static_cast<double>(b[0])) < kEpsilon) return kErrDivide;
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
    const auto plain = [&](int k, int) { return apply(result[k], b[k]); };
    // Over the bars, a divisor that is (almost) zero repeats the result of the bar before; two
    // numbers combine as they are (one divisor near zero was refused above).
    const auto modulo = [&](int k, int f) {
        if (std::fabs(static_cast<double>(b[k])) > kEpsilon) return apply(result[k], b[k]);
        return k > f ? result[k - 1] : 0.0f;
    };
    if (func == F_MOD && (tA || b.shape))
        shape = ElementWise(*this, result, tA, first, last, modulo, b);
    else
        shape = ElementWise(*this, result, tA, first, last, plain, b);
    return kOk;
}

// MathFunc3 ::= name "(" exp "," exp "," exp ")"
BYTE CIndicator::ReadMathFunc3(int func, float* result, short& first, short& last, BYTE mode, BYTE& shape) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    BYTE tA = mode & kModeSeries;
    SeriesArg b(*this, first, last, tA), c(*this, first, last, tA);
    code = ReadOperands(*this, result, first, last, tA, b, c);
    if (code) return code;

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
    shape = ElementWise(
        *this, result, tA, first, last, [&](int k, int) { return apply(result[k], b[k], c[k]); }, b, c);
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

    SeriesArg a(*this, first, last, series);
    code = a.Eval(false);
    if (code) return code;
    SeriesArg b(*this, first, last, series);
    code = b.Eval(true);
    if (code) return code;
    MergeRange(first, last, fX, lX);
    MergeRange(first, last, a.first, a.last);
    MergeRange(first, last, b.first, b.last);
    if (last < first) return kErrRange;
    const int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, Cells(*this) - 1);
    Spread(a, a.shape, f, l);
    Spread(b, b.shape, f, l);
    // The choice by bit masks, so that a condition that changes from bar to bar costs no
    // mispredicted branches; each cell is a bit-for-bit copy of the chosen value.
    const float* chosen = func == F_IFN ? b.values.get() : a.values.get();
    const float* other = func == F_IFN ? a.values.get() : b.values.get();
    SelectByTruth(condition, chosen, other, result, f, l);
    shape = 1;
    return kOk;
}
