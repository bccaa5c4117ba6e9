// Reference, count and cross functions: CROSS, the LONGCROSS family (LONGCROSS, NDAY, COVAR,
// RELATE, BETAEX), the condition counters (COUNT, EXIST, EVERY, BACKSET, BARSSINCEN, FILTER,
// LAST, BARSLAST, BARSSINCE, BARSLASTCOUNT), the position functions (BARSCOUNT, CONST,
// TOPRANGE, LOWRANGE, FINDHIGH, FINDLOW) and FORCAL.
//
// Functions that evaluate a later argument first pass over the earlier ones, evaluate, come
// back, and finally leave the cursor behind the whole argument list.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"
#include "src/formulakit/SeriesArg.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace formulakit;

namespace {

// Running count of true cells: prefix[k] = number of true cells among 0..k. Counts stay far
// below 2^24, so floats hold them exactly.
void TruthPrefix(const BYTE* x, float* prefix, int cells) {
    float count = 0;
    for (int k = 0; k < cells; ++k) {
        if (x[k]) count += 1;
        prefix[k] = count;
    }
}

inline int CountTrue(const float* prefix, int from, int to) {
    if (to < from) return 0;
    return static_cast<int>(prefix[to] - (from > 0 ? prefix[from - 1] : 0.0f));
}

// Population statistics of one window, summed in bar order in single precision.
float WindowMean(const float* x, int from, int to, int n) {
    float sum = 0;
    for (int j = from; j <= to; ++j) sum += x[j];
    return sum / static_cast<float>(n);
}

float WindowDeviation(const float* x, int from, int to, int n, float mean) {
    float sum = 0;
    for (int j = from; j <= to; ++j) {
        const float d = x[j] - mean;
        sum += d * d;
    }
    return static_cast<float>(std::sqrt(static_cast<double>(sum / static_cast<float>(n))));
}

}  // namespace

// Cross ::= "CROSS" "(" exp "," exp ")"
BYTE CIndicator::ReadCROSS(int, float* result, short& first, short& last, BYTE, BYTE& shape) {
    DeferredArg aArg(*this);
    BYTE code = aArg.Open(1);
    if (code) return code;
    SeriesArg b(*this, first, last);
    code = b.Eval(true);
    if (code) return code;
    aArg.Back();
    SeriesArg a(*this, first, last);
    code = a.Eval(false);
    if (code) return code;
    aArg.Done();

    MergeRange(first, last, a.first, a.last);
    MergeRange(first, last, b.first, b.last);
    if (last < first) return kErrRange;
    result[first] = 0;
    for (int k = first + 1; k <= last; ++k) result[k] = (a[k - 1] <= b[k - 1] && a[k] > b[k]) ? 1.0f : 0.0f;
    shape = 1;
    return kOk;
}

// LongCross ::= name "(" exp "," exp "," exp ")"   (B, then N, then A are evaluated)
BYTE CIndicator::ReadLONGCROSS(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    DeferredArg aArg(*this);
    BYTE code = aArg.Open(2);
    if (code) return code;
    SeriesArg b(*this, first, last);
    code = b.Eval(false);
    if (code) return code;
    SeriesArg count(*this, first, last);
    code = count.Eval(true);
    if (code) return code;
    const int n = RoundArg(count[0]);
    if (NotWhole(count[0], n) || n < 1) return kErrWhole;
    aArg.Back();
    SeriesArg a(*this, first, last);
    code = a.Eval(false);
    if (code) return code;
    aArg.Done();

    MergeRange(first, last, a.first, a.last);
    MergeRange(first, last, b.first, b.last);
    shape = 1;
    switch (func) {
        case F_LONGCROSS: {
            if (last < first) return kErrRange;
            // below: consecutive bars up to K - 1 with B above A.
            int below = 0;
            for (int k = first; k <= last; ++k) {
                result[k] = (k >= first + n && below >= n && a[k] >= b[k]) ? 1.0f : 0.0f;
                below = b[k] > a[k] ? below + 1 : 0;
            }
            return kOk;
        }
        case F_NDAY: {
            if (last < first) return kErrRange;
            int run = 0;
            for (int k = first; k <= last; ++k) {
                run = a[k] >= b[k] ? run + 1 : 0;
                result[k] = (k >= first + n - 1 && run >= n) ? 1.0f : 0.0f;
            }
            return kOk;
        }
        default:
            break;
    }

    // COVAR, RELATE, BETAEX over the window of n bars ending at each bar.
    first = static_cast<short>(std::min<int>(first + n - 1, SHRT_MAX));
    if (last < first) return kErrRange;
    for (int k = first; k <= last; ++k) {
        const int from = k - n + 1;
        const float meanA = WindowMean(a, from, k, n);
        const float sdA = WindowDeviation(a, from, k, n, meanA);
        const float meanB = WindowMean(b, from, k, n);
        const float sdB = WindowDeviation(b, from, k, n, meanB);
        float sumAB = 0;
        for (int j = from; j <= k; ++j) sumAB += a[j] * b[j];
        const float meanAB = sumAB / static_cast<float>(n);
        const float covariance = meanAB - meanA * meanB;
        if (func == F_COVAR) {
            result[k] = covariance;
        } else if (func == F_RELATE) {
            result[k] = (sdA == 0 || sdB == 0) ? 0.0f : covariance / (sdA * sdB);
        } else {
            result[k] = sdB == 0 ? 0.0f : covariance / (sdB * sdB);
        }
    }
    return kOk;
}

// Count ::= name "(" condition "," exp ")"   (N is evaluated first)
BYTE CIndicator::ReadCOUNT(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    DeferredArg xArg(*this);
    BYTE code = xArg.Open(1);
    if (code) return code;
    SeriesArg count(*this, first, last);
    code = count.Eval(true);
    if (code) return code;
    const short fN = count.first, lN = count.last;
    const int n = RoundArg(count[0]);
    xArg.Back();
    TruthArg x(*this, first, last);
    code = x.Read();
    if (code) return code;
    const short fC = x.first, lC = x.last;
    xArg.Done();
    shape = 1;

    const int cells = Cells(*this);
    switch (func) {
        case F_COUNT: {
            first = std::max(fC, fN);
            last = std::min(lC, lN);
            if (last < first) return kErrRange;
            FloatArray prefix(*this);
            TruthPrefix(x, prefix, cells);
            // N is almost always one whole number spread over the bars: K - N is then exact in
            // float and its truncation is K - N itself, so it is converted only where N changes.
            float held = count[first];
            const auto smallWhole = [](float v) { return std::fabs(v) <= 16777216.0f && v == std::trunc(v); };
            bool whole = smallWhole(held);
            int heldN = whole ? static_cast<int>(held) : 0;
            for (int k = first; k <= last; ++k) {
                // N per bar: the window starts at trunc(K - N) + 1; N = 0 counts from the first bar.
                const float nk = count[k];
                if (nk != held) {
                    held = nk;
                    whole = smallWhole(held);
                    heldN = whole ? static_cast<int>(held) : 0;
                }
                int start;
                if (nk == 0)
                    start = first;
                else if (whole)
                    start = k - heldN + 1;
                else
                    start = TruncArg(static_cast<float>(k) - nk) + 1;
                if (start < first) start = first;
                result[k] = static_cast<float>(CountTrue(prefix, start, k));
            }
            return kOk;
        }
        case F_EXIST:
        case F_EVERY: {
            const int window = std::max(n, 1);
            first = static_cast<short>(std::min<int>(fC + window - 1, SHRT_MAX));
            last = lC;
            if (last < first) return kErrRange;
            FloatArray prefix(*this);
            TruthPrefix(x, prefix, cells);
            for (int k = first; k <= last; ++k) {
                const int start = std::max(k - window + 1, 0);
                const int trues = CountTrue(prefix, start, k);
                result[k] = (func == F_EXIST ? trues > 0 : trues == k - start + 1) ? 1.0f : 0.0f;
            }
            return kOk;
        }
        case F_BARSSINCEN: {
            const int window = std::max(n, 1);
            first = fC;
            last = lC;
            if (last < first) return kErrRange;
            for (int k = first; k <= last; ++k) {
                float value = 0;
                if (k - window + 1 > 0) {
                    // The earliest bar of K - n + 1 ... K - 1 where X holds; the bar K is not looked at.
                    for (int m = k - window + 1; m <= k - 1; ++m) {
                        if (x[m]) {
                            value = static_cast<float>(k - m);
                            break;
                        }
                    }
                }
                result[k] = value;
            }
            return kOk;
        }
        case F_BACKSET: {
            first = fC;
            last = lC;
            if (last < first) return kErrRange;
            for (int k = first; k <= last; ++k) {
                if (x[k]) {
                    int m = TruncArg(count[k]);
                    if (m < 1) m = 1;
                    for (int j = std::max(k - m + 1, 0); j <= k; ++j) result[j] = 1;
                } else {
                    result[k] = 0;
                }
            }
            return kOk;
        }
        default: {  // FILTER
            first = fC;
            last = lC;
            if (last < first) return kErrRange;
            for (int k = first; k <= last; ++k) {
                if (!x[k]) {
                    result[k] = 0;
                    continue;
                }
                result[k] = 1;
                // The next n bars are cleared and passed over (n is not raised).
                for (int j = 1; j <= n && k + 1 <= last; ++j) result[++k] = 0;
            }
            return kOk;
        }
    }
}

// Last ::= "LAST" "(" condition "," exp "," exp ")"   (A, then B, then X are evaluated)
BYTE CIndicator::ReadLAST(int, float* result, short& first, short& last, BYTE, BYTE& shape) {
    DeferredArg xArg(*this);
    BYTE code = xArg.Open(2);
    if (code) return code;
    SeriesArg aArg(*this, first, last);
    code = aArg.Eval(false);
    if (code) return code;
    SeriesArg bArg(*this, first, last);
    code = bArg.Eval(true);
    if (code) return code;
    const int a = RoundArg(aArg[0]);
    const int b = RoundArg(bArg[0]);
    if (NotWhole(aArg[0], a) || a < 0 || NotWhole(bArg[0], b) || b < 0) return kErrWhole;
    xArg.Back();
    TruthArg x(*this, first, last);
    code = x.Read();
    if (code) return code;
    const short fC = x.first, lC = x.last;
    xArg.Done();

    first = static_cast<short>(std::min<int>(fC + std::max(a, b), SHRT_MAX));
    last = lC;
    if (last < first) return kErrRange;
    FloatArray prefix(*this);
    TruthPrefix(x, prefix, Cells(*this));
    for (int k = first; k <= last; ++k) {
        const int from = a == 0 ? fC : k - a;
        const int to = b == 0 ? k : k - b;
        result[k] = (to >= from && CountTrue(prefix, from, to) == to - from + 1) ? 1.0f : 0.0f;
    }
    shape = 1;
    return kOk;
}

// LogicalFun ::= name "(" condition ")"
BYTE CIndicator::ReadLogicalFun(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 0);
    if (code) return code;
    TruthArg x(*this, first, last, kModeSeries | kModeClosed);
    code = x.Read();
    if (code) return code;
    const short f = x.first, l = x.last;
    shape = 1;
    const int fc = std::max<int>(f, 0);
    const int lc = std::min<int>(l, Cells(*this) - 1);
    int counter = 0;
    switch (func) {
        case F_BARSLAST:
            for (int k = fc; k <= lc; ++k) {
                counter = x[k] ? 0 : counter + 1;
                result[k] = static_cast<float>(counter);
            }
            return kOk;
        case F_BARSSINCE: {
            int since = -1;
            for (int k = fc; k <= lc; ++k) {
                if (since < 0 && x[k]) since = k;
                if (since >= 0) result[k] = static_cast<float>(k - since);
            }
            if (since < 0) {
                // X never holds: only the last bar is valid.
                first = l;
                last = l;
                if (l >= 0 && l < Cells(*this)) result[l] = static_cast<float>(l - f + 1);
            } else {
                first = static_cast<short>(since);
                last = l;
            }
            return kOk;
        }
        default:  // BARSLASTCOUNT
            first = f;
            last = l;
            for (int k = fc; k <= lc; ++k) {
                counter = x[k] ? counter + 1 : 0;
                result[k] = static_cast<float>(counter);
            }
            return kOk;
    }
}

// BarsCount ::= name "(" exp ")"
BYTE CIndicator::ReadBARSCOUNT(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 0);
    if (code) return code;
    SeriesArg x(*this, first, last);
    code = x.Eval(true);
    if (code) return code;
    const short fX = x.first, lX = x.last;
    shape = 1;
    const int cells = Cells(*this);
    switch (func) {
        case F_BARSCOUNT:
            first = fX;
            last = lX;
            for (int k = std::max<int>(fX, 0); k <= lX && k < cells; ++k) result[k] = static_cast<float>(k);
            return kOk;
        case F_CONST: {
            // The latest value of X on every bar of the requested range.
            const float v = (lX >= 0 && lX < cells) ? x[lX] : 0.0f;
            for (int k = std::max<int>(first, 0); k <= last && k < cells; ++k) result[k] = v;
            return kOk;
        }
        default: {  // TOPRANGE, LOWRANGE
            first = fX;
            last = lX;
            const bool top = func == F_TOPRANGE;
            for (int k = std::max<int>(fX, 0); k <= lX && k < cells; ++k) {
                int n = 0;
                for (int j = k - 1; j >= fX; --j) {
                    if (top ? x[j] >= x[k] : x[j] <= x[k]) break;
                    ++n;
                }
                result[k] = static_cast<float>(n);
            }
            return kOk;
        }
    }
}

// FindHigh ::= name "(" exp "," exp "," exp "," exp ")"   (N, M, T, then X are evaluated)
BYTE CIndicator::ReadFINDHIGH(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    DeferredArg xArg(*this);
    BYTE code = xArg.Open(3);
    if (code) return code;
    int whole[3] = {};
    for (int i = 0; i < 3; ++i) {
        float v = 0;
        // T is read in scalar context.
        code = EvalLeadValue(*this, first, last, i < 2 ? kModeSeries : 0, i == 2, v);
        if (code) return code;
        whole[i] = RoundArg(v);
        if (NotWhole(v, whole[i])) return kErrWhole;
    }
    const int n = whole[0];
    const int m = whole[1];
    int rank = whole[2];
    if (n >= m_nCalcCount || n < 0) return kErrRange;
    if (m >= m_nCalcCount || m < 0 || m < n) return kErrRange;
    // The window holds M - N + 1 values; the rank is at least the first of them.
    if (rank > m) rank = m;
    if (rank < 1) rank = 1;
    xArg.Back();
    SeriesArg x(*this, first, last);
    code = x.Eval(false);
    if (code) return code;
    xArg.Done();

    first = static_cast<short>(std::min<int>(x.first + n, SHRT_MAX));
    last = x.last;
    if (last < first) return kErrRange;
    std::vector<float> window(static_cast<size_t>(m - n + 1));
    for (int k = first; k <= last; ++k) {
        const int from = std::max(k - m, 0);
        const int to = k - n;
        const int count = to - from + 1;
        std::copy(x.values.get() + from, x.values.get() + to + 1, window.begin());
        // The rank-th value in order (largest first for FINDHIGH), or the last one when the
        // window holds fewer values.
        const int index = (count < rank ? count : rank) - 1;
        if (func == F_FINDHIGH) {
            std::nth_element(window.begin(), window.begin() + index, window.begin() + count,
                             std::greater<float>());
        } else {
            std::nth_element(window.begin(), window.begin() + index, window.begin() + count);
        }
        result[k] = window[static_cast<size_t>(index)];
    }
    shape = 1;
    return kOk;
}

// ForCal ::= "FORCAL" "(" line "," line "," line "," line ")"   (names, not evaluated)
BYTE CIndicator::ReadForCla(int, float*, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 3);
    if (code) return code;
    CExpression* lines[4] = {};
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        const char stop = i < 3 ? ',' : ')';
        const char* from = m_pCur;
        const char* p = from;
        while (*p && *p != stop) ++p;
        const CString name(from, std::min(static_cast<int>(p - from), kMaxLiteral));
        m_pCur = const_cast<char*>(*p ? p + 1 : p);
        lines[i] = Find(name);
        if (!lines[i] || !lines[i]->m_pValue || lines[i]->m_nLen <= last) all = false;
    }
    // Nothing after the call is evaluated.
    while (*m_pCur && *m_pCur != ';') ++m_pCur;
    if (*m_pCur == ';') ++m_pCur;
    shape = 1;
    if (!all || first < 0 || last < first) return kOk;

    float* a = lines[0]->m_pValue;
    float* b = lines[1]->m_pValue;
    float* c = lines[2]->m_pValue;
    float* d = lines[3]->m_pValue;
    d[first] = (2 * d[first] + b[first] + c[first]) / 4;
    for (int k = first + 1; k <= last; ++k) {
        a[k] = (a[k - 1] + d[k - 1]) / 2;
        b[k] = std::max(b[k], a[k]);
        c[k] = std::min(c[k], a[k]);
        d[k] = (2 * d[k] + b[k] + c[k]) / 4;
    }
    return kOk;
}
