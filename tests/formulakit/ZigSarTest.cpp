// ZIG, the PEAK/TROUGH family and SAR/SARTURN over small hand-made bar sets whose turning
// points and stops were worked out by hand.

#include "FormulaTestUtil.h"

namespace {

using namespace formulatest;

// Closes 10, 10.4, 10.6, 9.9, 10.0, 10.5: at 5 % a peak at bar 2, a trough at bar 3 and an
// open rising leg ending at bar 5.
std::vector<CHisDay> ZigBars() {
    const float closes[] = {10.0f, 10.4f, 10.6f, 9.9f, 10.0f, 10.5f};
    std::vector<CHisDay> bars;
    for (int i = 0; i < 6; ++i) {
        const float c = closes[i];
        bars.push_back(Bar(20240102 + i, c, c + 0.1f, c - 0.1f, c));
    }
    return bars;
}

struct Case {
    const char* expression;
    int first;
    int end;
    std::vector<float> values;  // from `first`
};

void ExpectCases(BoundIndicator& bound, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        LineResult r;
        ASSERT_EQ(bound.Code(c.expression, &r), 0) << c.expression;
        EXPECT_EQ(r.first, c.first) << c.expression;
        EXPECT_EQ(r.end, c.end) << c.expression;
        EXPECT_EQ(r.array, 1) << c.expression;
        ExpectRange(r.values, c.values, c.first, c.expression);
    }
}

TEST(ZigTest, TurningPointsAndStraightLinesBetweenThem) {
    BoundIndicator bound(ZigBars());
    const float b1 = 10.0f + (10.6f - 10.0f) / 2;
    const float b4 = 9.9f + (10.5f - 9.9f) / 2;
    // No move of 7 %: the line runs straight from the first to the last close.
    const float s = (10.5f - 10.0f) / 5;
    std::vector<float> straight{10.0f};
    for (int i = 1; i < 5; ++i) straight.push_back(straight.back() + s);
    straight.push_back(10.5f);
    ExpectCases(
        bound,
        {
            {"ZIG(3,5)", 0, 6, {10.0f, b1, 10.6f, 9.9f, b4, 10.5f}},
            {"ZIG(3,7)", 0, 6, straight},
            // highs are the closes + 0.1: the same turning points
            {"ZIG(1,5)",
             0,
             6,
             {10.1f, (10.1f + (10.7f - 10.1f) / 2), 10.7f, 10.0f, (10.0f + (10.6f - 10.0f) / 2), 10.6f}},
        });
}

TEST(ZigTest, PeaksAndTroughsCountBackFromEachBar) {
    BoundIndicator bound(ZigBars());
    ExpectCases(bound, {
                           {"PEAK(3,5,1)", 2, 6, {10.6f, 10.6f, 10.6f, 10.5f}},
                           {"PEAK(3,5.9,1)", 2, 6, {10.6f, 10.6f, 10.6f, 10.5f}},
                           {"PEAK(3,5,2)", 5, 6, {10.6f}},
                           {"PEAKBARS(3,5,1)", 2, 6, {0, 1, 2, 0}},
                           {"TROUGH(3,5,1)", 3, 6, {9.9f, 9.9f, 9.9f}},
                           {"TROUGHBARS(3,5,1)", 3, 6, {0, 1, 2}},
                           // only two peaks: an empty range behind the last bar
                           {"PEAK(3,5,3)", 6, 6, {}},
                       });
}

TEST(ZigTest, BadArgumentsAreRefused) {
    BoundIndicator bound(ZigBars());
    const std::pair<const char*, int> cases[] = {
        {"ZIG(4,5)", 16},    {"ZIG(-1,5)", 16},     {"PEAK(7,5,1)", 16},  {"PEAK(1,5,0)", 16},
        {"ZIG(3)", 11},      {"PEAK(3,5)", 11},     {"ZIG 3", 7},         {"SAR(1,2,20)", 17},
        {"SAR(10,2,1)", 17}, {"SAR(10,-1,20)", 17}, {"SAR(10,2,20)", 17},  // six bars only
        {"SAR(2,2)", 11},
    };
    for (const auto& [expression, code] : cases) EXPECT_EQ(bound.Code(expression), code) << expression;
}

// (high, low, close) of eight bars: rising from bar 1, a turn down at bar 4, a turn up at bar 7.
std::vector<CHisDay> SarBars() {
    const float hlc[][3] = {{11, 9, 10},   {12, 10, 11},  {13, 11, 12},    {14, 12, 13},
                            {13, 9, 9.5f}, {10, 8, 8.5f}, {12, 10, 11.8f}, {12.5f, 11, 12}};
    std::vector<CHisDay> bars;
    for (int i = 0; i < 8; ++i) bars.push_back(Bar(20240102 + i, hlc[i][2], hlc[i][0], hlc[i][1], hlc[i][2]));
    return bars;
}

TEST(SarTest, StopFollowsThePreviousBarAndTurnsOnTheClose) {
    BoundIndicator bound(SarBars());
    // n = 2, step 10 %, limit 20 %. Bar 1 starts rising at the lowest low 9; a = 0.1, then 0.2
    // (held: the limit is not above it). Bar 4 closes under 10.832 and turns to the highest high
    // of bars 3..4; bar 7 closes over 11.92 and turns to the lowest low of bars 6..7.
    ExpectCases(bound, {
                           {"SAR(2,10,20)", 1, 8, {9, 9.3f, 10.04f, 14, 13.5f, 12.4f, 10}},
                           {"SARTURN(2,10,20)", 1, 8, {0, 0, 0, -1, 0, 0, 1}},
                       });
}

TEST(SarTest, AccelerationStepsInSinglePrecisionUpToTheLimit) {
    // A steady rise: the stop never turns, and each bar moves it by a × (previous high - stop).
    std::vector<CHisDay> bars;
    for (int i = 0; i < 24; ++i) bars.push_back(Bar(20240101 + i, 10.0f + i, 10.5f + i, 9.5f + i, 10.2f + i));
    BoundIndicator bound(bars);
    LineResult r;
    ASSERT_EQ(bound.Code("SAR(10,2,20)", &r), 0);
    EXPECT_EQ(r.first, 9);
    float stop = 9.5f;  // lowest low of bars 0..9
    float a = 0.02f;
    EXPECT_FLOAT_EQ(r.values[9], stop);
    for (int d = 10; d < 24; ++d) {
        stop = stop + a * (bars[d - 1].m_fHigh - stop);
        EXPECT_FLOAT_EQ(r.values[d], stop) << d;
        if (0.2f > a) a += 0.02f;
    }
    EXPECT_GT(a, 0.2f);  // 0.19999... passes the limit test once more
}

}  // namespace
