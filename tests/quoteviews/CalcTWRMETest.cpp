#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/indicatorcalc/CalcIndicators.h"
#include "src/indicatorcalc/CalcSeries.h"
#include "tests/quoteviews/Bars.h"

namespace {

using quoteviews_test::Attach;
using quoteviews_test::BarsFromCloses;

// Line-break levels worked by hand; each row names the case of bar i against bar i - 1.
struct TwrRow {
    float close, reversal, upper, lower;
    int direction;
    const char* rule;
};
const TwrRow kTwrRows[] = {
    {10, 10, 10, 10, 0, "first bar: its close, down"},
    {9, 10, 10, 9, 0, "down, falls below the lower level: R = previous L"},
    {9.5f, 9.5f, 9.5f, 9, 0, "down, rises but not past R"},
    {9.2f, 9.5f, 9.5f, 9.2f, 0, "down, falls but not below L: R = previous U"},
    {11, 9.5f, 11, 9.2f, 1, "down, rises past R: turns up"},
    {12, 11, 12, 11, 1, "up, rises past U: R = previous U"},
    {11.5f, 11.5f, 12, 11.5f, 1, "up, falls but not below R"},
    {11.8f, 11.5f, 11.8f, 11.5f, 1, "up, rises within U: R = previous L"},
    {11, 11.5f, 11.8f, 11, 0, "up, falls below R: turns down"},
    {11, 11, 11, 11, 0, "equal close, direction kept (down)"},
    {12, 11, 12, 11, 1, "down, rises past R: turns up"},
    {12, 12, 12, 12, 1, "equal close, direction kept (up)"},
};

std::vector<CHisDay> TwrBars() {
    std::vector<float> closes;
    for (const TwrRow& row : kTwrRows) closes.push_back(row.close);
    return BarsFromCloses(closes);
}

void ExpectTwrRows(const CCalcTWR& calc, int from) {
    for (int i = from; i < static_cast<int>(std::size(kTwrRows)); ++i) {
        const TwrRow& row = kTwrRows[i];
        SCOPED_TRACE(testing::Message() << "bar " << i << ": " << row.rule);
        EXPECT_EQ(calc.m_pReversal[i], row.reversal);
        EXPECT_EQ(calc.m_pUpper[i], row.upper);
        EXPECT_EQ(calc.m_pLower[i], row.lower);
        EXPECT_EQ(calc.m_pDirection[i], row.direction);
    }
}

TEST(CalcTWR, WorkedTable) {
    const std::vector<CHisDay> bars = TwrBars();
    CCalcTWR calc;
    Attach(calc, bars);
    calc.CalcTWR(0, calc.m_nCount);
    ExpectTwrRows(calc, 0);
}

TEST(CalcTWR, UpdateFromAnInnerBarContinues) {
    const std::vector<CHisDay> bars = TwrBars();
    CCalcTWR calc;
    Attach(calc, bars);
    calc.CalcTWR(0, 6);
    calc.CalcTWR(6, calc.m_nCount);
    ExpectTwrRows(calc, 0);
}

TEST(CalcTWR, RunFromALaterFirstBarSeedsThere) {
    const std::vector<CHisDay> bars = BarsFromCloses({50, 60, 10, 9, 9, 9});
    CCalcTWR calc;
    Attach(calc, bars);
    calc.m_nFirst = 2;
    calc.CalcTWR(2, 6);
    EXPECT_EQ(calc.m_pUpper[0], 0);  // before the first bar: untouched
    EXPECT_EQ(calc.m_pReversal[2], 10);
    EXPECT_EQ(calc.m_pDirection[2], 0);
    EXPECT_EQ(calc.m_pReversal[3], 10);
    EXPECT_EQ(calc.m_pLower[3], 9);
    // A run of equal closes puts all three levels on the close and keeps the direction.
    for (int i = 4; i < 6; ++i) {
        EXPECT_EQ(calc.m_pReversal[i], 9);
        EXPECT_EQ(calc.m_pUpper[i], 9);
        EXPECT_EQ(calc.m_pLower[i], 9);
        EXPECT_EQ(calc.m_pDirection[i], 0);
    }
    // A run that starts before the first bar never reads a bar before it.
    calc.CalcTWR(0, 6);
    EXPECT_EQ(calc.m_pUpper[1], 0);
    EXPECT_EQ(calc.m_pReversal[5], 9);
}

TEST(CalcTWR, OneBar) {
    const std::vector<CHisDay> bars = BarsFromCloses({7});
    CCalcTWR calc;
    Attach(calc, bars);
    calc.CalcTWR(0, 1);
    EXPECT_EQ(calc.m_pReversal[0], 7);
    EXPECT_EQ(calc.m_pUpper[0], 7);
    EXPECT_EQ(calc.m_pLower[0], 7);
    EXPECT_EQ(calc.m_pDirection[0], 0);
}

TEST(CalcEMA, RestartsFromTheFirstInputOrContinuesOneBar) {
    const float in[] = {1, 2, 3};
    float out[] = {9, 9, 9};
    quoteviews::CalcEMA(out, in, 0, 3, 3);
    EXPECT_EQ(out[0], 1);      // a run of two bars or more starts from its first input
    EXPECT_EQ(out[1], 1.5f);   // (2 * 1 + 2 * 2) / 4
    EXPECT_EQ(out[2], 2.25f);  // (2 * 1.5 + 2 * 3) / 4
    out[2] = 0;
    quoteviews::CalcEMA(out, in, 2, 3, 3);  // one bar: continues from out[1]
    EXPECT_EQ(out[2], 2.25f);
    out[0] = 9;
    quoteviews::CalcEMA(out, in, 0, 1, 3);  // one bar with none before it: its input
    EXPECT_EQ(out[0], 1);
    quoteviews::CalcEMA(out, in, 2, 2, 3);  // empty
    quoteviews::CalcEMA(out, in, 2, 1, 3);
    EXPECT_EQ(out[2], 2.25f);
}

// Body strength: (close - mid) * sqrt(volume) / mid with mid = (open + close) / 2.
TEST(CalcME, WorkedExample) {
    std::vector<CHisDay> bars = BarsFromCloses({11, 8, 5, 10});
    bars[0].m_fOpen = 9;  // mid 10, volume 16: (11 - 10) * 4 / 10 = 0.4
    bars[0].m_fVolume = 16;
    bars[1].m_fOpen = 12;  // mid 10, volume 25: (8 - 10) * 5 / 10 = -1
    bars[1].m_fVolume = 25;
    bars[2].m_fOpen = -5;  // open and close cancel: the stored value stays
    bars[3].m_fOpen = 9;   // zero volume: 0
    bars[3].m_fVolume = 0;
    CCalcME calc;
    Attach(calc, bars);
    calc.m_pME[2] = 7;
    calc.CalcME(0, 4);
    EXPECT_FLOAT_EQ(calc.m_pME[0], 0.4f);
    EXPECT_FLOAT_EQ(calc.m_pME[1], -1);
    EXPECT_EQ(calc.m_pME[2], 7);
    EXPECT_EQ(calc.m_pME[3], 0);
    // 18-bar smoothing: (17 * previous + 2 * input) / 19, starting from the first input.
    double me1 = 0.4, me2 = 0.4;
    const double raw[] = {0.4, -1, 7, 0};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            me1 = (17 * me1 + 2 * raw[i]) / 19;
            me2 = (17 * me2 + 2 * me1) / 19;
        }
        EXPECT_NEAR(calc.m_pME1[i], me1, 1e-6) << i;
        EXPECT_NEAR(calc.m_pME2[i], me2, 1e-6) << i;
    }

    // Updating the newest bar alone continues from the stored smoothing.
    const float me1Before = calc.m_pME1[3];
    const float me2Before = calc.m_pME2[3];
    calc.m_pME1[3] = calc.m_pME2[3] = 0;
    calc.CalcME(3, 4);
    EXPECT_EQ(calc.m_pME1[3], me1Before);
    EXPECT_EQ(calc.m_pME2[3], me2Before);
}

TEST(CalcME, FewerBarsThanTheSmoothing) {
    const std::vector<CHisDay> bars = BarsFromCloses({10});
    CCalcME calc;
    Attach(calc, bars);
    calc.CalcME(0, 1);  // one bar: its smoothings start from the raw value
    EXPECT_EQ(calc.m_pME[0], 0);
    EXPECT_EQ(calc.m_pME1[0], 0);
}

}  // namespace
