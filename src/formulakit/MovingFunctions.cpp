// Moving averages and window statistics: ReadMA (MA, SUM, EMA and the other one-window
// functions) and ReadSMA (SMA, RANGE). All sums run in single precision in bar order; the
// window functions sum each bar's window on its own, so their results depend on exactly that
// order of additions (whole windows are summed in lanes across bars, each lane one bar's
// sums in that order).

#include "src/formulakit/Indicator.h"

#include "src/formulakit/EvalSupport.h"
#include "src/formulakit/FormulaNames.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace formulakit;

namespace {

inline float Sqrt(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}

// Sum and mean of the window [from, k], divided by the full window length g.
inline float MeanOf(const float* x, int from, int k, int g) {
    float sum = 0;
    for (int j = from; j <= k; ++j) sum += x[j];
    return sum / static_cast<float>(g);
}

inline float SquaredDeviation(const float* x, int from, int k, float mean) {
    float sum = 0;
    for (int j = from; j <= k; ++j) {
        const float d = x[j] - mean;
        sum += d * d;
    }
    return sum;
}

// Least-squares slope over the window with t = 1, 2, ... at its bars; also the sums the
// forecast needs.
struct SlopeSums {
    float slope;
    float sumT;
    float sumX;
};
inline SlopeSums SlopeOf(const float* x, int from, int k, int g) {
    float sumT = 0, sumX = 0, sumTX = 0, sumTT = 0;
    float t = 1;
    for (int j = from; j <= k; ++j, t += 1) {
        sumT += t;
        sumX += x[j];
        sumTX += t * x[j];
        sumTT += t * t;
    }
    const float gf = static_cast<float>(g);
    const float slope = (gf * sumTX - sumT * sumX) / (gf * sumTT - sumT * sumT);
    return {slope, sumT, sumX};
}

// HHV (high) or LLV over the whole windows of bars [from, to] (from >= G - 1 >= 0): every
// bar's extreme starts at the window's first bar and takes each later bar that is strictly
// beyond it, as the scan of one window does. The bars are the lanes and the window offset the
// outer loop, so the comparisons vectorise without changing any bar's sequence of them.
template <bool high>
void WindowExtremes(const float* __restrict x, float* __restrict out, int g, int from, int to) {
    const int n = to - from + 1;
    const float* base = x + from - g + 1;
    float* e = out + from;
    for (int k = 0; k < n; ++k) e[k] = base[k];
    for (int d = 1; d < g; ++d) {
        const float* v = base + d;
        for (int k = 0; k < n; ++k) {
            const float candidate = v[k];
            e[k] = (high ? candidate > e[k] : candidate < e[k]) ? candidate : e[k];
        }
    }
}

// The statistics whose window sums may run in lanes across bars.
bool LanesAcrossBars(int func) {
    switch (func) {
        case F_AVEDEV:
        case F_DEVSQ:
        case F_VAR:
        case F_VARP:
        case F_STD:
        case F_STDP:
            return true;
        default:
            return false;
    }
}

// AVEDEV, DEVSQ, VAR, VARP, STD or STDP over the whole windows of bars [from, to]
// (from >= G - 1, G >= 1): per bar, the mean is 0 plus the window's bars in order divided by
// G, then the deviations are summed from 0 in order, exactly as MeanOf and SquaredDeviation
// do for one bar; `mean` is a work array of the bar count.
void WindowStatistics(int func, const float* __restrict x, float* __restrict mean, float* __restrict out,
                      int g, int from, int to) {
    const int n = to - from + 1;
    const float* base = x + from - g + 1;
    float* m = mean + from;
    float* s = out + from;
    const float gf = static_cast<float>(g);
    for (int k = 0; k < n; ++k) m[k] = 0;
    for (int d = 0; d < g; ++d) {
        const float* v = base + d;
        for (int k = 0; k < n; ++k) m[k] += v[k];
    }
    for (int k = 0; k < n; ++k) m[k] = m[k] / gf;
    for (int k = 0; k < n; ++k) s[k] = 0;
    if (func == F_AVEDEV) {
        for (int d = 0; d < g; ++d) {
            const float* v = base + d;
            for (int k = 0; k < n; ++k) s[k] += std::fabs(v[k] - m[k]);
        }
        for (int k = 0; k < n; ++k) s[k] = s[k] / gf;
        return;
    }
    for (int d = 0; d < g; ++d) {
        const float* v = base + d;
        for (int k = 0; k < n; ++k) {
            const float dev = v[k] - m[k];
            s[k] += dev * dev;
        }
    }
    switch (func) {
        case F_VAR: {
            const float divisor = static_cast<float>(g - 1);
            for (int k = 0; k < n; ++k) s[k] = s[k] / divisor;
            break;
        }
        case F_VARP:
            for (int k = 0; k < n; ++k) s[k] = s[k] / gf;
            break;
        case F_STD: {
            const float divisor = static_cast<float>(g - 1);
            for (int k = 0; k < n; ++k) s[k] = Sqrt(s[k] / divisor);
            break;
        }
        case F_STDP:
            for (int k = 0; k < n; ++k) s[k] = Sqrt(s[k] / gf);
            break;
        default:
            break;  // DEVSQ: the sum itself
    }
}

}  // namespace

// Sma ::= ("SMA" | "RANGE") "(" exp "," exp "," exp ")"   (A, then B, then X are evaluated)
BYTE CIndicator::ReadSMA(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 2);
    if (code) return code;
    char* const xStart = m_pCur;
    code = SkipArg(*this);
    if (code) return code;
    // A number that came back as a series holds its value from the range's first bar on, not in
    // cell 0 when the range starts later.
    float lead = 0;
    if ((code = EvalLeadValue(*this, first, last, kModeSeries, false, lead))) return code;
    const int aw = RoundArg(lead);
    int bw = 0;
    {
        FloatArray b(*this);
        short fB = first, lB = last;
        BYTE tB = 0;  // scalar context: bar data is refused
        code = EvalArg(*this, b, fB, lB, tB, true);
        if (code) return code;
        bw = RoundArg(b[0]);
        if (NotWhole(b[0], bw)) return kErrWhole;
    }
    char* const end = m_pCur;
    m_pCur = xStart;
    ArgArray xArray(*this);
    const float* x = nullptr;
    short fX = first, lX = last;
    BYTE tX = kModeSeries;
    code = EvalArgIn(*this, xArray, x, fX, lX, tX, false);
    if (code) return code;
    m_pCur = end;

    if (fX > first) first = fX;
    last = lX;
    if (last < first) return kErrRange;
    shape = 1;
    if (func == F_RANGE) {
        for (int k = first; k <= last; ++k) {
            const float v = x[k];
            result[k] = (static_cast<float>(aw) < v && v < static_cast<float>(bw)) ? 1.0f : 0.0f;
        }
        return kOk;
    }
    const int n = aw;
    const int m = bw;
    if (n <= -m_nCalcCount || n >= m_nCalcCount) return kErrRange;
    if (n == 0) return kErrDivide;  // the weights divide by N
    const float nf = static_cast<float>(n);
    const float mf = static_cast<float>(m);
    const float rest = static_cast<float>(n - m);
    // The running value starts as X at X's first bar and is carried up to the range.
    float y = x[std::max<int>(fX, 0)];
    for (int k = std::max<int>(fX, 0) + 1; k <= first; ++k) y = (mf * x[k] + rest * y) / nf;
    result[first] = y;
    for (int k = first + 1; k <= last; ++k) {
        y = (mf * x[k] + rest * y) / nf;
        result[k] = y;
    }
    return kOk;
}

namespace {

// The two arguments of a one-window function, evaluated: X's cells and their valid bars, the
// count N's cells and theirs, and N at the first bar as a whole number.
struct MovingArgs {
    const float* x;
    short fX, lX;
    const float* count;
    short fN, lN;
    int g;
    bool uniformCount;  // N is one number on every bar
};

// REF(X, N): X N bars back (0 where that lies outside X).
BYTE ShiftedSeries(const MovingArgs& a, float* result, short& first, short& last) {
    const float* const x = a.x;
    const float* const count = a.count;
    const short fX = a.fX, lX = a.lX, fN = a.fN, lN = a.lN;
    const bool uniformCount = a.uniformCount;
    first = std::max(fX, fN);
    last = std::min(lX, lN);
    if (last < first) return kErrRange;
    // The count is almost always one number spread over the bars: then the cells are a
    // block of zeros, a copy of X shifted by the count and zeros again.
    float held = count[first];
    int shift = TruncArg(held);
    int changes = 0;
    if (!uniformCount) {
        for (int k = first; k <= last; ++k) changes |= count[k] != held ? 1 : 0;
    }
    if (!changes) {
        // Cell K is x[K - shift] where first <= K - shift <= lX, else 0.
        const long long lo = std::max<long long>(first, static_cast<long long>(first) + shift);
        const long long hi = std::min<long long>(last, static_cast<long long>(lX) + shift);
        if (lo > hi) {
            std::fill(result + first, result + last + 1, 0.0f);
        } else {
            std::fill(result + first, result + lo, 0.0f);
            std::memcpy(result + lo, x + (lo - shift), sizeof(float) * static_cast<size_t>(hi - lo + 1));
            std::fill(result + hi + 1, result + last + 1, 0.0f);
        }
        return kOk;
    }
    for (int k = first; k <= last; ++k) {
        if (count[k] != held) {
            held = count[k];
            shift = TruncArg(held);
        }
        const int source = k - shift;
        // Before the range, or (a negative count) behind X's last valid bar: 0.
        result[k] = (source < first || source > lX) ? 0.0f : x[source];
    }
    return kOk;
}

// EMA, EXPMA (weights 2 / (N + 1)) and DMA (weight N, one per bar).
BYTE SmoothedSeries(int func, const MovingArgs& a, float* result, short& first, short& last) {
    const float* const x = a.x;
    const float* const count = a.count;
    const short fX = a.fX, lX = a.lX, fN = a.fN, lN = a.lN;
    const int g = a.g;
    MergeRange(first, last, fX, lX);
    MergeRange(first, last, fN, lN);
    if (last < first) return kErrRange;
    if (func != F_DMA && g == -1) return kErrDivide;  // the weights divide by N + 1
    const int start = std::max<int>(fX, 0);
    float y = x[start];
    if (func == F_DMA) {
        const auto weight = [&count](int k) { return std::clamp(count[k], 0.0f, 1.0f); };
        for (int k = start + 1; k <= first; ++k) {
            const float w = weight(k);
            y = (1 - w) * y + w * x[k];
        }
        result[first] = y;
        for (int k = first + 1; k <= last; ++k) {
            const float w = weight(k);
            y = (1 - w) * y + w * x[k];
            result[k] = y;
        }
    } else {
        const float older = static_cast<float>(g - 1);
        const float divisor = static_cast<float>(g + 1);
        for (int k = start + 1; k <= first; ++k) y = (older * y + 2 * x[k]) / divisor;
        result[first] = y;
        for (int k = first + 1; k <= last; ++k) {
            y = (older * y + 2 * x[k]) / divisor;
            result[k] = y;
        }
    }
    return kOk;
}

// SUMBARS(X, G): how many bars back from each bar the sum of X first reaches G.
BYTE BarsToSum(const MovingArgs& a, int cells, float* result, short first, short last) {
    const float* const x = a.x;
    const int g = a.g;
    // Bars added backwards from K until the sum reaches G; 99999 when it never does.
    const float limit = static_cast<float>(g);
    for (int k = std::max<int>(first, 0); k <= last && k < cells; ++k) {
        float sum = 0;
        int reached = -1;
        for (int m = k; m >= first; --m) {
            sum += x[m];
            if (sum >= limit) {
                reached = m;
                break;
            }
        }
        result[k] = reached < 0 ? 99999.0f : static_cast<float>(k - reached + 1);
    }
    return kOk;
}

// SUM(X, 0): the running total from X's first bar.
BYTE RunningTotal(const MovingArgs& a, float* result, short& first, short& last) {
    const float* const x = a.x;
    const short fX = a.fX, lX = a.lX;
    // The running total from X's first bar.
    first = std::max(first, fX);
    last = lX;
    if (last < first) return kErrRange;
    float s = 0;
    for (int k = std::max<int>(fX, 0); k <= first; ++k) s += x[k];
    result[first] = s;
    for (int k = first + 1; k <= last; ++k) {
        s += x[k];
        result[k] = s;
    }
    return kOk;
}

// MA and SUM (running sums), XMA (centred window) and MEMA/EXPMEMA (smoothing seeded by the first
// window's mean) over [first, last].
BYTE WindowSums(int func, const MovingArgs& a, float* result, short& first, short& last) {
    const float* const x = a.x;
    const short fX = a.fX, lX = a.lX;
    const int g = a.g;
    const float gf = static_cast<float>(g);

    switch (func) {
        case F_MA:
        case F_SUM: {
            // Running sum: one bar in, one bar out (a bar before index G counts as 0 going out).
            float s = 0;
            for (int k = std::max<int>(fX, 0); k <= first; ++k) s += x[k];
            const bool average = func == F_MA;
            result[first] = average ? s / gf : s;
            for (int k = first + 1; k <= last; ++k) {
                s = s - (k < g ? 0.0f : x[k - g]) + x[k];
                result[k] = average ? s / gf : s;
            }
            // Valid from one bar after the first full window.
            first = static_cast<short>(std::min<int>(std::max<int>(first, fX + g), SHRT_MAX));
            if (last < first) return kErrRange;
            return kOk;
        }
        case F_XMA: {
            // Centred window K - G/2 ... K + G/2, one bar shorter on the right for an even G.
            const int half = g / 2;
            const int right = half - (g % 2 == 0 ? 1 : 0);
            const auto valueAt = [&](int position, float outside) {
                return (position < fX || position > lX) ? outside : x[position];
            };
            const float edge = x[first];
            float s = 0;
            for (int p = first - half; p <= first + right; ++p) s += valueAt(p, edge);
            result[first] = g != 0 ? s / gf : s;
            for (int k = first + 1; k <= last; ++k) {
                const int leaving = k - 1 - half;
                const int entering = k + right;
                s -= leaving < fX ? edge : x[leaving];
                s += entering > lX ? x[k] : valueAt(entering, edge);
                result[k] = g != 0 ? s / gf : s;
            }
            return kOk;
        }
        case F_MEMA:
        case F_EXPMEMA: {
            float s = 0;
            for (int k = std::max<int>(fX, 0); k <= first; ++k) s += x[k];
            float y = s / gf;
            result[first] = y;
            const float older = static_cast<float>(g - 1);
            for (int k = first + 1; k <= last; ++k) {
                y = (older * y + x[k]) / gf;
                result[k] = y;
            }
            return kOk;
        }
        default:
            break;
    }
    return kOk;
}

// HHV, LLV, HHVBARS, LLVBARS, UPNDAY and DOWNNDAY over [first, last].
BYTE WindowExtremeSeries(int func, const MovingArgs& a, float* result, short first, short last) {
    const float* const x = a.x;
    const float* const count = a.count;
    const int g = a.g;
    switch (func) {
        case F_HHV:
        case F_LLV: {
            const bool high = func == F_HHV;
            // Windows that start at bar 0 (bars before G, or every bar when G < 1) take the
            // extreme carried from bar 0; the others are scanned from their first bar, each bar's
            // scan in its own lane (WindowExtremes), in the same order of comparisons.
            const int full = g < 1 ? last + 1 : std::max<int>(first, g);
            float running = 0;
            for (int k = 0; k <= last && k < full; ++k) {
                const float v = x[k];
                if (k == 0 || (high ? v > running : v < running)) running = v;
                if (k >= first) result[k] = running;
            }
            if (full <= last) {
                if (high)
                    WindowExtremes<true>(x, result, g, full, last);
                else
                    WindowExtremes<false>(x, result, g, full, last);
            }
            return kOk;
        }
        case F_HHVBARS:
        case F_LLVBARS: {
            const bool high = func == F_HHVBARS;
            for (int k = first; k <= last; ++k) {
                const int n = RoundArg(count[k]);
                int start = k - n + 1;
                if (high) {
                    if (start < 0 || n < 1) start = 0;
                } else if (start < first || n < 1) {
                    start = first;
                }
                // Equal values count as new extremes: the latest of equal extremes wins.
                int at = start;
                for (int j = start + 1; j <= k; ++j) {
                    if (high ? x[j] >= x[at] : x[j] <= x[at]) at = j;
                }
                result[k] = static_cast<float>(k - at);
            }
            return kOk;
        }
        case F_UPNDAY:
        case F_DOWNNDAY: {
            const bool up = func == F_UPNDAY;
            for (int k = first; k <= last; ++k) {
                bool run = true;
                for (int m = std::max(k - g + 1, 0); m <= k && run; ++m) {
                    if (m == 0) continue;  // bar 0 has no bar before it
                    if (up ? x[m - 1] > x[m] : x[m - 1] < x[m]) run = false;
                }
                result[k] = run ? 1.0f : 0.0f;
            }
            return kOk;
        }
        default:
            break;
    }
    return kOk;
}

// AVEDEV, DEVSQ, VAR, VARP, STD, STDP, SLOPE and FORCAST over [first, last].
BYTE WindowStatisticsSeries(const CIndicator& ind, int func, const MovingArgs& a, float* result, short first,
                            short last) {
    const float* const x = a.x;
    const int g = a.g;
    const float gf = static_cast<float>(g);
    // Statistics of the window K - G + 1 ... K (start raised to 0, divisors stay G). Whole
    // windows (from bar G - 1 on) are summed in lanes across bars where the function allows
    // it; each bar's sums keep their order of additions.
    int scalarEnd = last;
    if (LanesAcrossBars(func)) {
        const int whole = std::max<int>(first, g - 1);
        if (whole <= last) {
            FloatArray mean(ind);
            WindowStatistics(func, x, mean, result, g, whole, last);
            scalarEnd = whole - 1;
        }
    }
    for (int k = first; k <= scalarEnd; ++k) {
        const int from = std::max(k - g + 1, 0);
        switch (func) {
            case F_AVEDEV: {
                const float mean = MeanOf(x, from, k, g);
                float sum = 0;
                for (int j = from; j <= k; ++j) sum += std::fabs(x[j] - mean);
                result[k] = sum / gf;
                break;
            }
            case F_DEVSQ:
                result[k] = SquaredDeviation(x, from, k, MeanOf(x, from, k, g));
                break;
            case F_VAR:
                result[k] = SquaredDeviation(x, from, k, MeanOf(x, from, k, g)) / static_cast<float>(g - 1);
                break;
            case F_VARP:
                result[k] = SquaredDeviation(x, from, k, MeanOf(x, from, k, g)) / gf;
                break;
            case F_STD:
                result[k] =
                    Sqrt(SquaredDeviation(x, from, k, MeanOf(x, from, k, g)) / static_cast<float>(g - 1));
                break;
            case F_STDP:
                result[k] = Sqrt(SquaredDeviation(x, from, k, MeanOf(x, from, k, g)) / gf);
                break;
            case F_SLOPE:
                result[k] = SlopeOf(x, from, k, g).slope;
                break;
            case F_FORCAST: {
                if (g <= 2) {
                    result[k] = x[k];
                    break;
                }
                const SlopeSums s = SlopeOf(x, from, k, g);
                const float a = (s.sumX - s.slope * s.sumT) / gf;
                result[k] = a + s.slope * gf;
                break;
            }
            default:
                break;
        }
    }
    return kOk;
}

}  // namespace

// MovingWindow ::= name "(" exp "," exp ")"   (N first, then X)
BYTE CIndicator::ReadMA(int func, float* result, short& first, short& last, BYTE, BYTE& shape) {
    BYTE code = OpenArgs(*this, 1);
    if (code) return code;
    char* const xStart = m_pCur;
    code = SkipArg(*this);
    if (code) return code;
    ArgArray countArray(*this);
    const float* count = nullptr;
    short fN = 0, lN = last;
    BYTE tN = kModeSeries;
    bool uniformCount = false;
    code = EvalArgIn(*this, countArray, count, fN, lN, tN, true, &uniformCount);
    if (code) return code;
    const int g = RoundArg(count[0]);
    if (func == F_REFDATE && (m_nPeriod != 1 || g < 1)) return kErrRange;
    if (func == F_SUMBARS && g < 1) return kErrRange;
    char* const end = m_pCur;
    m_pCur = xStart;
    ArgArray xArray(*this);
    const float* x = nullptr;
    short fX = 0, lX = last;
    BYTE tX = kModeSeries;
    code = EvalArgIn(*this, xArray, x, fX, lX, tX, false);
    if (code) return code;
    m_pCur = end;
    shape = 1;
    const int cells = Cells(*this);
    const MovingArgs args{x, fX, lX, count, fN, lN, g, uniformCount};

    switch (func) {
        case F_REF:
            return ShiftedSeries(args, result, first, last);
        case F_EMA:
        case F_EXPMA:
        case F_DMA:
            return SmoothedSeries(func, args, result, first, last);
        case F_REFDATE: {
            first = fX;
            last = lX;
            if (last < first) return kErrRange;
            const int at = std::clamp<int>(std::max<int>(m_nCalcEnd - 1, m_nCalcStart), 0, cells - 1);
            const long long date = static_cast<long long>(TruncArg(count[at])) + 19000000;
            int found = -1;
            for (int k = m_nCalcStart; k < m_nCalcEnd; ++k) {
                if (static_cast<long long>(BarDate(m_pBars[k])) == date) {
                    found = k;
                    break;
                }
            }
            if (found < 0) return kErrParen;
            const float v = x[found];
            for (int k = first; k <= last; ++k) result[k] = v;
            return kOk;
        }
        case F_SUMBARS:
            return BarsToSum(args, cells, result, first, last);
        default:
            break;
    }
    if (func == F_SUM && g == 0) return RunningTotal(args, result, first, last);

    // Window functions.
    first = std::max<short>(std::max(fX, fN), 0);
    last = std::min(lX, lN);
    if (func == F_MA || func == F_SUM || func == F_XMA || func == F_UPNDAY || func == F_DOWNNDAY) {
        if (g > m_nCalcCount) return kErrWhole;
    }
    // Windows that would divide by zero (or read outside the bars) are refused.
    switch (func) {
        case F_MA:
        case F_SUM:
        case F_MEMA:
        case F_EXPMEMA:
        case F_AVEDEV:
        case F_DEVSQ:
        case F_VARP:
        case F_STDP:
            if (g < 1) return kErrWhole;
            break;
        case F_VAR:
        case F_STD:
        case F_SLOPE:
            if (g < 2) return kErrWhole;
            break;
        case F_XMA:
            if (g < 0) return kErrWhole;
            break;
        default:
            break;
    }
    if (last < first) return kErrRange;

    switch (func) {
        case F_MA:
        case F_SUM:
        case F_XMA:
        case F_MEMA:
        case F_EXPMEMA:
            return WindowSums(func, args, result, first, last);
        case F_HHV:
        case F_LLV:
        case F_HHVBARS:
        case F_LLVBARS:
        case F_UPNDAY:
        case F_DOWNNDAY:
            return WindowExtremeSeries(func, args, result, first, last);
        default:
            return WindowStatisticsSeries(*this, func, args, result, first, last);
    }
}
