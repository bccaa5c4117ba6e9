#pragma once
// The dynamic valuation's arithmetic without a window: the day closes taken to the newest share
// capital (forward through the ex-rights events), the price-earnings and price-to-book ratios
// of every day against the reports published by then (trailing four quarters' earnings, the
// book value per share), and the historical bands of a ratio: least, 20th percentile, median,
// 80th percentile, largest, and where the newest value stands among them.

#include "views/worthscope/FinanceReports.h"

#include <cstdint>
#include <vector>

class CPowerData;

namespace worthscope {

struct DayClose {
    int32_t date = 0;  // yyyymmdd
    float close = 0;
};

// The closes (oldest first) with every close before an event adjusted by it, the events (oldest
// first) applied in their order: prices comparable with today's over the whole series.
std::vector<DayClose> ForwardAdjusted(std::vector<DayClose> closes, const std::vector<CPowerData>& events);

struct RatioPoint {
    int32_t date = 0;
    float pe = 0;  // 0: no trailing earnings, or a loss
    float pb = 0;  // 0: no book value
};
// A ratio point for every close that has a report published on or before its day.
std::vector<RatioPoint> RatioSeries(const std::vector<DayClose>& adjusted,
                                    const std::vector<Report>& reports);

struct Bands {
    int count = 0;  // positive values taken
    float least = 0, p20 = 0, median = 0, p80 = 0, largest = 0;
    float current = 0;      // the newest value (0: none)
    float currentRank = 0;  // % of the values below the newest
};
// The bands of the positive values (a value of 0 or less is not a ratio); the newest value is
// the last one given.
Bands BandsOf(const std::vector<float>& values);
// The q-th percentile (0 to 100) of sorted values, between the two nearest by their distance.
float Percentile(const std::vector<float>& sorted, float q);

}  // namespace worthscope
