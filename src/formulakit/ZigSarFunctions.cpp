// Turning points and stop-and-reverse: ReadZIG (ZIG), ReadPEAK (PEAK, PEAKBARS, TROUGH,
// TROUGHBARS) and ReadSAR (SAR, SARTURN). Prices come straight from the bound bars; all
// arithmetic is single precision in the order written here, so the lines match the charts'.

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"

#include <algorithm>

using namespace formulakit;

namespace {

// The price of a bar chosen by the selector K: 0 open, 1 high, 2 low, 3 close.
inline float PriceOf(const CHisDay& bar, int selector) {
    switch (selector) {
        case 0:
            return bar.m_fOpen;
        case 1:
            return bar.m_fHigh;
        case 2:
            return bar.m_fLow;
        default:
            return bar.m_fClose;
    }
}

// The zig-zag pass over bars first..last: z (zeroed by the caller) receives the price at every
// turning point and at the first bar; marks (when given) +1 at peaks, -1 at troughs. The last
// extreme is fixed after the walk, marked by the direction of the open leg.
void ZigZag(const CHisDay* bars, int selector, float t, int first, int last, float* z, signed char* marks) {
    const float up = 1 + t;
    const float down = 1 - t;
    z[first] = PriceOf(bars[first], selector);
    z[last] = PriceOf(bars[last], selector);
    float r = z[first];
    int x = first;
    int d = 0;
    for (int i = first + 1; i <= last; ++i) {
        const float p = PriceOf(bars[i], selector);
        if (p > up * r) {
            if (d == -1) {
                z[x] = PriceOf(bars[x], selector);
                if (marks) marks[x] = -1;
            }
            x = i;
            r = p;
            d = 1;
        } else if (p < r * down) {
            if (d == 1) {
                z[x] = PriceOf(bars[x], selector);
                if (marks) marks[x] = 1;
            }
            x = i;
            r = p;
            d = -1;
        }
        if ((d == 1 && p > r) || (d == -1 && p < r)) {
            x = i;
            r = p;
        }
    }
    z[x] = PriceOf(bars[x], selector);
    if (marks) marks[x] = static_cast<signed char>(d);
}

// The selector from a K argument's first element; -1 when it is not 0 to 3.
inline int Selector(float k) {
    const int s = TruncArg(k);
    return (s >= 0 && s <= 3) ? s : -1;
}

}  // namespace

// Zig ::= "ZIG" "(" exp "," exp ")"   (K, then N in percent)
BYTE CIndicator::ReadZIG(int, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 1);
    if (code) return code;
    int selector = 0;
    short fK = first, lK = last;
    {
        FloatArray k(*this);
        BYTE tK = kModeSeries;
        code = EvalArg(*this, k, fK, lK, tK, false);
        if (code) return code;
        selector = Selector(LeadValue(k, tK, fK));
        if (selector < 0) return kErrNotLine;
    }
    float value = 0;
    if ((code = EvalLeadValue(*this, first, last, kModeSeries, true, value))) return code;
    const float t = value / 100;
    MergeRange(first, last, fK, lK);
    if (first < 0) first = 0;
    if (last > m_nBars - 1) last = static_cast<short>(m_nBars - 1);
    if (last < first || !m_pBars) return kErrRange;
    shape = 1;
    for (int i = first; i <= last; ++i) result[i] = 0;
    ZigZag(m_pBars, selector, t, first, last, result, nullptr);
    // Straight lines between consecutive anchors.
    int a = first;
    float v = result[first];
    for (int i = first + 1; i <= last; ++i) {
        if (result[i] > 0) {
            if (v > 0) {
                const float s = (result[i] - v) / static_cast<float>(i - a);
                for (int j = a + 1; j < i; ++j) result[j] = result[j - 1] + s;
            }
            a = i;
            v = result[i];
        }
    }
    return kOk;
}

// Peak ::= name "(" exp "," exp "," exp ")"   (N, then M, then K)
BYTE CIndicator::ReadPEAK(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    char* const kStart = m_pCur;
    code = SkipArg(*this);
    if (code) return code;
    float value = 0;
    if ((code = EvalLeadValue(*this, first, last, kModeSeries, false, value))) return code;
    const int percent = TruncArg(value);
    if ((code = EvalLeadValue(*this, first, last, kModeSeries, true, value))) return code;
    const int count = static_cast<short>(TruncArg(value));
    if (count < 1) return kErrNotLine;
    char* const end = m_pCur;
    m_pCur = kStart;
    if ((code = EvalLeadValue(*this, first, last, kModeSeries, false, value))) return code;
    const int selector = Selector(value);
    if (selector < 0) return kErrNotLine;
    m_pCur = end;

    if (first < 0) first = 0;
    if (last > m_nBars - 1) last = static_cast<short>(m_nBars - 1);
    if (last < first || !m_pBars) return kErrRange;
    shape = 1;
    FloatArray z(*this);
    ByteArray markBytes(*this);
    signed char* marks = reinterpret_cast<signed char*>(markBytes.get());
    ZigZag(m_pBars, selector, static_cast<float>(percent) / 100, first, last, z, marks);

    const bool peaks = func == F_PEAK || func == F_PEAKBARS;
    const bool bars = func == F_PEAKBARS || func == F_TROUGHBARS;
    const signed char wanted = peaks ? 1 : -1;
    FloatArray list(*this);  // prices or bar indices of the turning points so far
    int listed = 0;
    float c = 0;
    const int from = first;
    first = static_cast<short>(last + 1);
    for (int i = from; i <= last; ++i) {
        if (marks[i] == wanted) list[listed++] = bars ? static_cast<float>(i) : z[i];
        if (listed >= count) {
            c = list[listed - count];
            if (listed == count && first > i) first = static_cast<short>(i);
        }
        result[i] = bars ? static_cast<float>(i) - c : c;
    }
    return kOk;
}

// Sar ::= ("SAR" | "SARTURN") "(" exp "," exp "," exp ")"   (N bars, step and limit in percent)
BYTE CIndicator::ReadSAR(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    float value = 0;
    if ((code = EvalLeadValue(*this, first, last, kModeSeries, false, value))) return code;
    const int n = RoundArg(value);
    if (n <= 1) return kErrDivide;
    if ((code = EvalLeadValue(*this, first, last, kModeSeries, false, value))) return code;
    const float s = value / 100;
    if (s < 0) return kErrDivide;
    if ((code = EvalLeadValue(*this, first, last, kModeSeries, true, value))) return code;
    const float x = value / 100;
    if (x < s) return kErrDivide;
    int f = std::max<int>(first, 0);
    const int l = std::min<int>(last, m_nBars - 1);
    f += n - 1;
    if (l < f || !m_pBars) return kErrDivide;
    first = static_cast<short>(f);
    last = static_cast<short>(l);
    shape = 1;

    const CHisDay* bars = m_pBars;
    const int w = f;  // w >= 1 since n >= 2
    BYTE state = 0;
    {
        const float c0 = bars[w].m_fClose;
        const float c1 = bars[w - 1].m_fClose;
        if (w < 2) {
            state = c1 > c0 ? 1 : 0;
        } else {
            const float c2 = bars[w - 2].m_fClose;
            if (c1 > c0)
                state = c1 <= c2 ? 1 : 17;
            else if (c1 < c0)
                state = c1 >= c2 ? 0 : 16;
            else
                state = c1 < c2 ? 1 : (c1 > c2 ? 0 : 16);
        }
    }
    const bool sarturn = func == F_SARTURN;
    FloatArray stopArray(*this);
    float* stop = sarturn ? stopArray.get() : result;
    auto falling = [](BYTE st) { return st == 1 || st == 17; };
    if (falling(state)) {
        float h = bars[0].m_fHigh;
        for (int j = 1; j <= w; ++j) h = std::max(h, bars[j].m_fHigh);
        stop[w] = h;
    } else {
        float lo = bars[0].m_fLow;
        for (int j = 1; j <= w; ++j) lo = std::min(lo, bars[j].m_fLow);
        stop[w] = lo;
    }
    if (sarturn) result[w] = state == 16 ? 1.0f : (state == 17 ? -1.0f : 0.0f);
    float a = s;
    for (int d = w + 1; d <= l; ++d) {
        if (falling(state)) {
            stop[d] = stop[d - 1] + (bars[d - 1].m_fLow - stop[d - 1]) * a;
            if (stop[d] < bars[d].m_fClose) {
                float lo = bars[d - n + 1].m_fLow;
                for (int j = d - n + 2; j <= d; ++j) lo = std::min(lo, bars[j].m_fLow);
                stop[d] = lo;
                state = 16;
                a = s;
            } else {
                state = 1;
                if (x > a) a += s;
            }
        } else {
            stop[d] = stop[d - 1] + a * (bars[d - 1].m_fHigh - stop[d - 1]);
            if (stop[d] > bars[d].m_fClose) {
                float h = bars[d - n + 1].m_fHigh;
                for (int j = d - n + 2; j <= d; ++j) h = std::max(h, bars[j].m_fHigh);
                stop[d] = h;
                state = 17;
                a = s;
            } else {
                state = 0;
                if (x > a) a += s;
            }
        }
        if (sarturn) result[d] = state == 16 ? 1.0f : (state == 17 ? -1.0f : 0.0f);
    }
    return kOk;
}
