/*
 * Computes how a stock's present valuation compares with its own past. ForwardAdjusted makes old
 * closes comparable with new ones, RatioSeries divides them by the figures of the report known on
 * each day, and BandsOf sums up one ratio's values with the help of Percentile. The functions
 * share no state; each takes the result of the step before as an argument, and the closes and
 * events must come oldest first.
 */
#include "views/worthscope/ValuationBands.h"

#include "src/appstate/FinanceData.h"

#include <algorithm>
#include <cmath>

namespace worthscope {

std::vector<DayClose> ForwardAdjusted(std::vector<DayClose> closes, const std::vector<CPowerData>& events) {
    for (DayClose& c : closes) {
        // Each later event works on the price left by the one before, so their order matters; a
        // close on the event's own day is left as it is.
        for (const CPowerData& e : events)
            if (e.m_lDate > c.date) c.close = e.AdjustPrice(c.close);
    }
    return closes;
}

std::vector<RatioPoint> RatioSeries(const std::vector<DayClose>& adjusted,
                                    const std::vector<Report>& reports) {
    std::vector<RatioPoint> out;
    for (const DayClose& c : adjusted) {
        const int i = ReportOn(reports, c.date);
        // A day before the first usable report gets no point at all, so the result can be shorter
        // than the closes.
        if (i < 0 || c.close <= 0) continue;
        RatioPoint p;
        p.date = c.date;
        const std::optional<float> eps = TrailingEps(reports, static_cast<size_t>(i));
        // Zero or negative earnings leave pe at 0, which BandsOf later passes over.
        if (eps && *eps > 0) p.pe = c.close / *eps;
        const float book = reports[static_cast<size_t>(i)].BookPerShare();
        if (book > 0) p.pb = c.close / book;
        out.push_back(p);
    }
    return out;
}

float Percentile(const std::vector<float>& sorted, float q) {
    if (sorted.empty()) return 0.0f;
    // The position falls between two ranks: for 10, 20, 30, 40, 50 and q 20 it is 0.8, so the
    // result is 10 + 10 * 0.8 = 18.
    const double at =
        std::clamp(static_cast<double>(q), 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
    const size_t lo = static_cast<size_t>(std::floor(at));
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    const double f = at - static_cast<double>(lo);
    return static_cast<float>(sorted[lo] + (sorted[hi] - sorted[lo]) * f);
}

Bands BandsOf(const std::vector<float>& values) {
    Bands b;
    std::vector<float> positive;
    for (float v : values)
        if (std::isfinite(v) && v > 0) positive.push_back(v);
    if (positive.empty()) return b;
    // Taken from the last value given, not the last positive one: a stock now at a loss has
    // current 0 and rank 0 but keeps its historical bands.
    b.current = values.back() > 0 && std::isfinite(values.back()) ? values.back() : 0.0f;
    std::vector<float> sorted = positive;
    std::sort(sorted.begin(), sorted.end());
    b.count = static_cast<int>(sorted.size());
    b.least = sorted.front();
    b.largest = sorted.back();
    b.p20 = Percentile(sorted, 20);
    b.median = Percentile(sorted, 50);
    b.p80 = Percentile(sorted, 80);
    if (b.current > 0) {
        // Counts values strictly below: among 10, 12, 15, 20 a current 15 has two below it and
        // ranks 50. The newest is itself in the list, so the rank stays under 100.
        const auto below = std::lower_bound(sorted.begin(), sorted.end(), b.current) - sorted.begin();
        b.currentRank = static_cast<float>(below) * 100.0f / static_cast<float>(sorted.size());
    }
    return b;
}

}  // namespace worthscope
