#include <gtest/gtest.h>

#include <vector>

#include "src/indicatorcalc/CalcIndicators.h"
#include "tests/quoteviews/Bars.h"

namespace {

using quoteviews_test::Attach;
using quoteviews_test::BarsFromCloses;

std::vector<short> Marks(const CCalcHRK& calc) {
    return std::vector<short>(calc.m_pSignal, calc.m_pSignal + calc.m_nCount);
}

// The SAR seed: the state at bar first + 3 from the closes of bars first + 1 .. first + 3, and
// the line at the highest high (falling) or lowest low (rising) of bars first .. first + 3.
TEST(CalcHRK, SarSeedTable) {
    struct Case {
        float c1, c2, c3;
        signed char state;
        float line;
    };
    // Bar `first` closes at 10; highs and lows are 1 away from the closes.
    const Case cases[] = {
        {12, 11, 10, 1, 13}, {10, 11, 10, 17, 12}, {12, 11, 12, 16, 9}, {10, 11, 12, 0, 9},
        {12, 11, 11, 1, 13}, {10, 11, 11, 0, 9},   {11, 11, 11, 16, 9},
    };
    for (int first : {0, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "first " << first << " closes " << c.c1 << " " << c.c2 << " " << c.c3);
            // Bars before `first` are far away and must not count.
            std::vector<float> closes(static_cast<size_t>(first), 100.0f);
            closes.insert(closes.end(), {10, c.c1, c.c2, c.c3, 11});
            const std::vector<CHisDay> bars = BarsFromCloses(closes, 1);
            CCalcHRK calc;
            Attach(calc, bars);
            calc.m_nFirst = static_cast<short>(first);
            calc.CalcSAR(calc.m_nFirst, calc.m_nCount);
            EXPECT_EQ(calc.m_pSarState[first + 3], c.state);
            EXPECT_EQ(calc.m_pSar[first + 3], c.line);
            for (int i = 0; i < first + 3; ++i) EXPECT_EQ(calc.m_pSar[i], 0) << i;  // not written
        }
    }
}

TEST(CalcHRK, SarNeedsFiveBarsFromFirst) {
    for (int first : {0, 1}) {
        const std::vector<CHisDay> bars = BarsFromCloses({10, 11, 12, 13, 14});
        CCalcHRK calc;
        Attach(calc, bars);
        calc.m_nFirst = static_cast<short>(first);
        calc.m_fAccel = 0.5f;
        calc.CalcSAR(calc.m_nFirst, calc.m_nCount);
        if (first == 0) {
            EXPECT_EQ(calc.m_pSar[3], 9.5f);  // five bars: seeded
            continue;
        }
        // Four bars from first: nothing is written and the factor is left alone.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(calc.m_pSar[i], 0);
        EXPECT_EQ(calc.m_fAccel, 0.5f);
    }
}

// Worked by hand, highs and lows 0.5 from the closes:
//   seed (closes 10 11 12 after 10): rising, line = lowest low 9.5, factor 0.02
//   bar 4: 9.5 + 0.02 * (12.5 - 9.5) = 9.56
//   bar 5: 9.56 + 0.04 * (13.5 - 9.56) = 9.7176
//   bar 6: 9.7176 + 0.06 * (14.5 - 9.7176) = 10.0045 > close 9: turns down at the highest high
//          of bars 3..6, 14.5
//   bar 7: 14.5 + 0.02 * (8.5 - 14.5) = 14.38, above the close 8: falling
//   bar 8: 14.38 + 0.04 * (7.5 - 14.38) = 14.1048 < close 15: turns up at the lowest low of
//          bars 5..8, 7.5
const std::vector<float> kTurnCloses = {10, 10, 11, 12, 13, 14, 9, 8, 15};

TEST(CalcHRK, SarWorkedExample) {
    const std::vector<CHisDay> bars = BarsFromCloses(kTurnCloses);
    CCalcHRK calc;
    Attach(calc, bars);
    calc.CalcSAR(0, calc.m_nCount);
    const float sar[] = {9.5f, 9.56f, 9.7176f, 14.5f, 14.38f, 7.5f};
    const signed char state[] = {0, 0, 0, 17, 1, 16};
    for (int i = 3; i < 9; ++i) {
        EXPECT_NEAR(calc.m_pSar[i], sar[i - 3], 1e-5) << i;
        EXPECT_EQ(calc.m_pSarState[i], state[i - 3]) << i;
    }
    EXPECT_EQ(calc.m_fAccel, 0.02f);
}

TEST(CalcHRK, SarFactorTopsOutAt022) {
    std::vector<float> closes;
    for (int i = 0; i < 40; ++i) closes.push_back(10.0f + static_cast<float>(i));
    const std::vector<CHisDay> bars = BarsFromCloses(closes);
    CCalcHRK calc;
    Attach(calc, bars);
    float largest = 0;
    for (short end = 5; end <= 40; ++end) {
        calc.CalcSAR(0, end);
        largest = std::max(largest, calc.m_fAccel);
    }
    // Ten single-precision steps of 0.02 stay just below 0.2, so one more step is taken.
    EXPECT_EQ(largest, 0.02f + 0.02f + 0.02f + 0.02f + 0.02f + 0.02f + 0.02f + 0.02f + 0.02f + 0.02f + 0.02f);
    EXPECT_NEAR(largest, 0.22f, 1e-6);
    for (int i = 4; i < 40; ++i) EXPECT_EQ(calc.m_pSarState[i], 0) << i;  // a steady rise never turns
    const double step = (static_cast<double>(bars[38].m_fHigh) - calc.m_pSar[38]) * largest;
    EXPECT_NEAR(calc.m_pSar[39] - calc.m_pSar[38], step, 1e-4);
}

TEST(CalcHRK, MovingAverageFillsFromFirst) {
    const std::vector<CHisDay> bars = BarsFromCloses({1, 2, 3, 4, 5, 6, 7});
    CCalcHRK calc;
    Attach(calc, bars);
    std::vector<float> ma(7, 99.0f);
    calc.MAClose(ma.data(), 3, 0, 7);
    const float full[] = {1.0f / 3, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(ma[i], full[i], 1e-6) << i;

    // From bar 2 on: the value before the first bar counts as 0 whatever the series holds.
    std::fill(ma.begin(), ma.end(), 99.0f);
    calc.m_nFirst = 2;
    calc.MAClose(ma.data(), 3, 0, 7);
    EXPECT_EQ(ma[0], 99.0f);
    EXPECT_EQ(ma[1], 99.0f);
    const float fromTwo[] = {1, 7.0f / 3, 4, 5, 6};
    for (int i = 2; i < 7; ++i) EXPECT_NEAR(ma[i], fromTwo[i - 2], 1e-6) << i;

    // An update of the newest bar continues from the stored values; no window, no change.
    ma[6] = 0;
    calc.MAClose(ma.data(), 3, 6, 7);
    EXPECT_NEAR(ma[6], 6, 1e-6);
    calc.MAClose(ma.data(), 0, 0, 7);
    calc.MAClose(nullptr, 3, 0, 7);
    EXPECT_NEAR(ma[6], 6, 1e-6);
}

// Scores: 30 before bar first + 19; then five +-10 terms, less 10 unless MA60 and MA30 rose.
TEST(CalcHRK, ScoresOfSteadyTrends) {
    std::vector<float> rising, falling;
    for (int i = 0; i < 70; ++i) {
        rising.push_back(1.0f + static_cast<float>(i));
        falling.push_back(100.0f - static_cast<float>(i));
    }
    {
        const std::vector<CHisDay> bars = BarsFromCloses(rising);
        CCalcHRK calc;
        Attach(calc, bars);
        calc.CalcHRK(0, 70);
        for (int i = 0; i < 19; ++i) EXPECT_EQ(calc.m_pScore[i], 30) << i;
        for (int i = 19; i < 70; ++i) EXPECT_EQ(calc.m_pScore[i], 50) << i;
        EXPECT_EQ(calc.m_nPosition, -1);  // a steady rise never turns: no mark at all
        for (short mark : Marks(calc)) EXPECT_EQ(mark, 0);
    }
    {
        // Every term fails (-50). MA30 still rises while it fills (through bar 29), and falls
        // from bar 30 on (-60, the lowest score).
        const std::vector<CHisDay> bars = BarsFromCloses(falling);
        CCalcHRK calc;
        Attach(calc, bars);
        calc.CalcHRK(0, 70);
        for (int i = 19; i < 30; ++i) EXPECT_EQ(calc.m_pScore[i], -50) << i;
        for (int i = 30; i < 70; ++i) EXPECT_EQ(calc.m_pScore[i], -60) << i;
    }
}

TEST(CalcHRK, NewestBarUpdateMatchesFullRun) {
    std::vector<float> closes;
    for (int i = 0; i < 80; ++i)
        closes.push_back(20.0f + 5.0f * static_cast<float>((i * 7) % 11) / 11.0f + 0.1f * i);
    const std::vector<CHisDay> bars = BarsFromCloses(closes);
    CCalcHRK full;
    Attach(full, bars);
    full.CalcHRK(0, 80);

    CCalcHRK stepped;
    Attach(stepped, bars);
    stepped.m_nCount = 79;
    stepped.CalcHRK(0, 79);
    stepped.m_nCount = 80;
    stepped.CalcHRK(79, 80);
    for (int i = 0; i < 80; ++i) {
        EXPECT_EQ(stepped.m_pMA60[i], full.m_pMA60[i]) << i;
        EXPECT_EQ(stepped.m_pMA5[i], full.m_pMA5[i]) << i;
        EXPECT_EQ(stepped.m_pScore[i], full.m_pScore[i]) << i;
        EXPECT_EQ(stepped.m_pSar[i], full.m_pSar[i]) << i;
    }
}

TEST(CalcHRK, FirstMarkStandsAndBarsBeforeReadZero) {
    // The sell at bar 6 comes first; the buy at 8 scores 30 (bars before 19 keep 30) and stands.
    const std::vector<CHisDay> bars = BarsFromCloses(kTurnCloses);
    CCalcHRK calc;
    Attach(calc, bars);
    calc.CalcHRK(0, calc.m_nCount);
    EXPECT_EQ(Marks(calc), (std::vector<short>{0, 0, 0, 0, 0, 0, -1, -2, 1}));
    EXPECT_EQ(calc.m_nPosition, 0);
}

TEST(CalcHRK, FlatPrices) {
    // Equal closes seed the SAR as "turned up": a buy on bar 3, holding ever after. The line
    // stays on the price and never turns.
    const std::vector<CHisDay> bars = BarsFromCloses(std::vector<float>(30, 10.0f), 0);
    CCalcHRK calc;
    Attach(calc, bars);
    calc.CalcHRK(0, 30);
    std::vector<short> expected = {0, 0, 0, 1};
    expected.resize(30, 2);
    EXPECT_EQ(Marks(calc), expected);
    for (int i = 3; i < 30; ++i) EXPECT_EQ(calc.m_pSar[i], 10.0f) << i;
    EXPECT_EQ(calc.m_pMA5[29], 10.0f);
    EXPECT_EQ(calc.m_pScore[29], 50);
}

TEST(CalcHRK, FewerBarsThanTheWindows) {
    // Ten bars: no score is computed (all 30), the long averages are running sums / n.
    const std::vector<CHisDay> bars = BarsFromCloses({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    CCalcHRK calc;
    Attach(calc, bars);
    calc.CalcHRK(0, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(calc.m_pScore[i], 30) << i;
    EXPECT_NEAR(calc.m_pMA60[9], 55.0 / 60, 1e-6);
    EXPECT_NEAR(calc.m_pMA20[9], 55.0 / 20, 1e-6);
    EXPECT_NEAR(calc.m_pMA5[9], 8, 1e-6);

    // One bar: the average of one close, no SAR, no mark.
    const std::vector<CHisDay> one = BarsFromCloses({10});
    CCalcHRK single;
    Attach(single, one);
    single.CalcHRK(0, 1);
    EXPECT_EQ(single.m_pMA5[0], 2.0f);
    EXPECT_EQ(single.m_pScore[0], 30);
    EXPECT_EQ(single.m_pSignal[0], 0);
    EXPECT_EQ(single.m_pSar[0], 0);
}

TEST(CalcHRK, NoSeriesNoCalculation) {
    const std::vector<CHisDay> bars = BarsFromCloses(kTurnCloses);
    CCalcHRK calc;
    calc.m_pBars = bars.data();
    calc.m_nSize = calc.m_nCount = 9;
    calc.CalcHRK(0, 9);  // AllocMem was never called
    calc.CalcSAR(0, 9);
    EXPECT_EQ(calc.m_pSignal, nullptr);
    CCalcHRK noBars;
    noBars.m_nSize = noBars.m_nCount = 9;
    noBars.AllocMem();
    noBars.CalcHRK(0, 9);
    EXPECT_EQ(noBars.m_pScore[0], 0);
}

// Weak buys. The bars turn down at 6 and up at 8 (j) and then rise to bar 14; scores are
// placed by hand and the calculation starts past the last bar, so it only runs the mark passes.
class CalcHRKDeferral : public ::testing::Test {
protected:
    void Run(short period, const std::vector<short>& scoresFromJ, short end) {
        std::vector<float> closes = kTurnCloses;
        for (int i = 0; i < 6; ++i) closes.push_back(16.0f + static_cast<float>(i));
        bars = BarsFromCloses(closes);
        Attach(calc, bars);
        calc.m_nPeriod = period;
        for (size_t k = 0; k < scoresFromJ.size(); ++k) calc.m_pScore[kJ + k] = scoresFromJ[k];
        calc.m_nPosition = -1;
        calc.CalcHRK(end, end);
    }
    // The marks when the buy ends up at `target` (-1: dropped).
    static std::vector<short> Expected(int target) {
        std::vector<short> marks = {0, 0, 0, 0, 0, 0, -1};
        for (int i = 7; i < 15; ++i) marks.push_back(target < 0 || i < target ? -2 : i == target ? 1 : 2);
        return marks;
    }
    static constexpr int kJ = 8;
    std::vector<CHisDay> bars;
    CCalcHRK calc;
};

TEST_F(CalcHRKDeferral, Table) {
    struct Case {
        const char* name;
        short period;
        std::vector<short> scores;  // bars j, j + 1, ...
        int target;
    };
    const Case cases[] = {
        {"strong buy stays", 1, {30}, kJ},
        {"next bar scores 30", 1, {29, 30}, kJ + 1},
        {"second bar scores 30", 1, {29, 0, 30}, kJ + 2},
        {"third bar scores 30", 1, {29, 0, 0, 30}, kJ + 3},
        {"j+1 and j+3 fair, j+4 strong", 1, {29, 12, 9, 12, 30}, kJ + 4},
        {"j+2 fair, j+4 strong", 1, {29, 0, 10, 0, 30}, kJ + 4},
        {"four fair bars", 1, {29, 10, 10, 10, 10}, kJ + 4},
        {"weak run on daily bars", 1, {29, 5, 5, 5, 30}, -1},
        {"weak run on weekly bars", 2, {29, 5, 5, 5, 30}, kJ + 4},
        {"weak run on yearly bars", 5, {29, 5, 5, 5, 30}, kJ + 4},
        {"weak run on minute bars", 6, {29, 5, 5, 5, 30}, -1},
        {"nothing firms", 1, {0, 0, 0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.period, c.scores, 15);
        EXPECT_EQ(Marks(calc), Expected(c.target));
    }
}

TEST_F(CalcHRKDeferral, LookAheadStopsAtTheEndArgument) {
    Run(1, {29, 30}, kJ + 1);  // bar j + 1 lies at the end argument, not before it
    EXPECT_EQ(Marks(calc), Expected(-1));
    Run(1, {29, 30}, kJ + 2);
    EXPECT_EQ(Marks(calc), Expected(kJ + 1));
}

TEST(CalcHRK, RepeatedSellReadsOut) {
    // Turns: down at 6, up at 8, down again at 10. The buy is weak and dropped, so the second
    // sell repeats the first and becomes -2.
    std::vector<float> closes = kTurnCloses;
    closes.insert(closes.end(), {16, 5, 4, 3, 2});
    const std::vector<CHisDay> bars = BarsFromCloses(closes);
    CCalcHRK calc;
    Attach(calc, bars);
    calc.CalcSAR(0, 14);
    ASSERT_EQ(calc.m_pSarState[10], 17);
    calc.m_nPosition = -1;
    calc.CalcHRK(14, 14);
    EXPECT_EQ(Marks(calc), (std::vector<short>{0, 0, 0, 0, 0, 0, -1, -2, -2, -2, -2, -2, -2, -2}));

    // A buy moved onto the second sell's bar replaces it.
    calc.m_pScore[8] = 29;
    calc.m_pScore[10] = 30;
    calc.m_nPosition = -1;
    calc.CalcHRK(14, 14);
    EXPECT_EQ(Marks(calc), (std::vector<short>{0, 0, 0, 0, 0, 0, -1, -2, -2, -2, 1, 2, 2, 2}));
}

}  // namespace
