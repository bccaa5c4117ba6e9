/*
 * Converts a stock's raw figures into five scores and builds the average figures of an industry.
 * ScoresOf hands each dimension's figures with their scale ends to Score, which maps the present
 * ones through ScoreBetween and averages them. IndustryAverage returns the same figure type, so
 * its result can go through ScoresOf as well. Missing values travel as empty optionals and are
 * left out of the means instead of counting as 0.
 */
#include "views/worthscope/ValueRadar.h"

#include <algorithm>
#include <cmath>

namespace worthscope {

const char* const kRadarAxisNames[kRadarAxes] = {"估值", "成长", "盈利", "安全", "动量"};

namespace {

// The ends of each figure's scale: worst, best.
constexpr float kPeEnds[2] = {60.0f, 10.0f};
// Where the worst end is the larger number, a lower figure scores higher; the order of the two
// ends is all that sets the direction.
constexpr float kPbEnds[2] = {8.0f, 1.0f};
constexpr float kGrowthEnds[2] = {-20.0f, 40.0f};
constexpr float kRoeEnds[2] = {0.0f, 25.0f};
constexpr float kDebtEnds[2] = {80.0f, 20.0f};
constexpr float kCurrentEnds[2] = {1.0f, 2.5f};
constexpr float kMomentumEnds[2] = {-15.0f, 15.0f};
constexpr int kMomentumDays = 20;

// The mean of the scores of the figures present.
void Score(RadarScores& out, int axis,
           std::initializer_list<std::pair<std::optional<float>, const float*>> figures) {
    float sum = 0;
    int n = 0;
    for (const auto& [value, ends] : figures) {
        if (!value || !std::isfinite(*value)) continue;
        sum += ScoreBetween(*value, ends[0], ends[1]);
        ++n;
    }
    // held tells a dimension without figures from one that really scored 0, since both carry the
    // score 0.
    out.held[static_cast<size_t>(axis)] = n > 0;
    out.score[static_cast<size_t>(axis)] = n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

// The member pointer picks the figure to average, and each figure divides by its own number of
// members that have it.
std::optional<float> Mean(const std::vector<RadarFigures>& members,
                          std::optional<float> RadarFigures::*field) {
    double sum = 0;
    int n = 0;
    for (const RadarFigures& m : members) {
        const std::optional<float>& v = m.*field;
        if (!v || !std::isfinite(*v)) continue;
        sum += *v;
        ++n;
    }
    if (n == 0) return std::nullopt;
    return static_cast<float>(sum / n);
}

}  // namespace

float ScoreBetween(float value, float worst, float best) {
    if (best == worst) return 0.0f;
    // With reversed ends both differences change sign, so one formula serves both directions: a
    // ratio of 35 between 60 and 10 gives -25 * 100 / -50 = 50.
    return std::clamp((value - worst) * 100.0f / (best - worst), 0.0f, 100.0f);
}

RadarScores ScoresOf(const RadarFigures& f) {
    RadarScores s;
    // A price-earnings ratio of a loss is none: the valuation rests on the book then.
    const std::optional<float> pe = f.pe && *f.pe > 0 ? f.pe : std::nullopt;
    // A ratio of zero or less would land beyond the good end of this scale and score 100, so it is
    // dropped first.
    const std::optional<float> pb = f.pb && *f.pb > 0 ? f.pb : std::nullopt;
    Score(s, 0, {{pe, kPeEnds}, {pb, kPbEnds}});
    Score(s, 1, {{f.growth, kGrowthEnds}});
    Score(s, 2, {{f.roe, kRoeEnds}});
    Score(s, 3, {{f.debtRatio, kDebtEnds}, {f.currentRatio, kCurrentEnds}});
    Score(s, 4, {{f.momentum, kMomentumEnds}});
    return s;
}

RadarFigures IndustryAverage(const std::vector<RadarFigures>& members, std::optional<float> indexMomentum) {
    // Loss makers are left out for the price-earnings mean only; they still count in the other
    // means.
    std::vector<RadarFigures> earning;
    for (const RadarFigures& m : members)
        if (m.pe && *m.pe > 0) earning.push_back(m);
    RadarFigures avg;
    avg.pe = Mean(earning, &RadarFigures::pe);
    avg.pb = Mean(members, &RadarFigures::pb);
    avg.growth = Mean(members, &RadarFigures::growth);
    avg.roe = Mean(members, &RadarFigures::roe);
    avg.debtRatio = Mean(members, &RadarFigures::debtRatio);
    avg.currentRatio = Mean(members, &RadarFigures::currentRatio);
    avg.momentum = indexMomentum;
    return avg;
}

std::optional<float> TwentyDayChange(const std::vector<float>& closes) {
    // A change over 20 days needs 21 closes: with exactly 21 the starting close is the first one,
    // and 10 rising to 11 gives 10 percent.
    if (closes.size() < kMomentumDays + 1) return std::nullopt;
    const float then = closes[closes.size() - 1 - kMomentumDays];
    if (then <= 0) return std::nullopt;
    return (closes.back() / then - 1.0f) * 100.0f;
}

}  // namespace worthscope
