#pragma once
// The value radar's arithmetic without a window: five scores from 0 to 100 of a stock, and of
// its industry's average, from the same figures: 估值 (valuation: the price-earnings and
// price-to-book ratios, lower scores higher), 成长 (growth: the net profit over the same period
// a year before), 盈利 (profitability: the return on equity for a whole year), 安全 (safety:
// the debt ratio, lower scores higher, and the current ratio) and 动量 (momentum: the change of
// the last twenty trading days). Each figure maps onto 0 to 100 between two fixed ends; a
// dimension with two figures takes their mean; a figure that is missing leaves its dimension to
// the other one, and a dimension without any figure scores 0 and is marked missing.

#include <array>
#include <optional>
#include <vector>

namespace worthscope {

constexpr int kRadarAxes = 5;
// "估值", "成长", "盈利", "安全", "动量".
extern const char* const kRadarAxisNames[kRadarAxes];

struct RadarFigures {
    std::optional<float> pe;  // trailing; a loss or no earnings: none
    std::optional<float> pb;
    std::optional<float> growth;     // %
    std::optional<float> roe;        // %, a whole year's
    std::optional<float> debtRatio;  // %
    std::optional<float> currentRatio;
    std::optional<float> momentum;  // %, the last twenty trading days
};

struct RadarScores {
    std::array<float, kRadarAxes> score{};
    std::array<bool, kRadarAxes> held{};
};

// A figure's score between the ends: `worst` scores 0, `best` 100, linear between, clamped.
float ScoreBetween(float value, float worst, float best);
RadarScores ScoresOf(const RadarFigures& figures);
// The industry's average figures: the mean of each figure over the members that have it (a
// price-earnings ratio only of members with earnings); momentum is the industry index's own.
RadarFigures IndustryAverage(const std::vector<RadarFigures>& members, std::optional<float> indexMomentum);
// The change of the last twenty trading days, %, from closes oldest first (nullopt with fewer
// than 21 or a close of 0).
std::optional<float> TwentyDayChange(const std::vector<float>& closes);

}  // namespace worthscope
