#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "src/indicatorcalc/CalcIndicators.h"
#include "src/stockdb/Index.h"
#include "tests/quoteviews/Bars.h"

namespace {

using quoteviews_test::Attach;
using quoteviews_test::Bar;
using quoteviews_test::BarsFromCloses;

// Gives one of the two process-wide indices the day bars of a test, and takes them back.
class IndexDays {
public:
    IndexDays(CIndex& index, const std::vector<std::pair<int, float>>& dateAndClose) : m_index(index) {
        const int n = static_cast<int>(dateAndClose.size());
        m_index.m_pDays = new CHisDay[static_cast<size_t>(std::max(n, 1))];
        for (int i = 0; i < n; ++i)
            m_index.m_pDays[i] = Bar(dateAndClose[static_cast<size_t>(i)].second, 1,
                                     dateAndClose[static_cast<size_t>(i)].first);
        m_index.m_nDayMax = m_index.m_nDayCount = static_cast<short>(n);
    }
    ~IndexDays() {
        delete[] m_index.m_pDays;
        m_index.m_pDays = nullptr;
        m_index.m_nDayMax = m_index.m_nDayCount = 0;
    }
    IndexDays(const IndexDays&) = delete;
    IndexDays& operator=(const IndexDays&) = delete;

private:
    CIndex& m_index;
};

std::vector<double> Ema(const std::vector<double>& in, int n) {
    std::vector<double> out;
    for (size_t i = 0; i < in.size(); ++i)
        out.push_back(i == 0 ? in[0]
                             : ((n - 1) * static_cast<double>(static_cast<float>(out.back())) + 2 * in[i]) /
                                   (n + 1));
    return out;
}

void ExpectSeries(const float* actual, const std::vector<double>& expected, double tolerance) {
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "bar " << i;
}

// Closes 10, 12, 9, 15 on 2024-01-01 .. 04; the Shanghai index closes 100, 100, 90 and has no
// bar on the fourth day. Ratios 0.1, 0.12, 0.1: the largest, 0.12, reads 100.
class CalcDPLXTest : public ::testing::Test {
protected:
    CalcDPLXTest()
        : sh(g_MyIndexSH, {{20240101, 100}, {20240102, 100}, {20240103, 90}}),
          sz(g_MyIndexSZ, {{20240101, 50}, {20240102, 50}, {20240103, 50}, {20240104, 50}}),
          bars(BarsFromCloses({10, 12, 9, 15})) {
        calc.m_nStockID = 600000;
        Attach(calc, bars);
    }
    IndexDays sh;
    IndexDays sz;
    std::vector<CHisDay> bars;
    CCalcDPLX calc;
};

TEST_F(CalcDPLXTest, WorkedExample) {
    calc.CalcDPLX(0, 4, 0, 4);
    // The fourth bar has no index bar and carries the third bar's value.
    const std::vector<double> expected = {100 / 1.2, 100, 100 / 1.2, 100 / 1.2};
    ExpectSeries(calc.m_pDPLX, expected, 1e-4);
    ExpectSeries(calc.m_pDPLX5, Ema(expected, 5), 1e-4);
    ExpectSeries(calc.m_pDPLX10, Ema(expected, 10), 1e-4);
}

TEST_F(CalcDPLXTest, ScaleWindow) {
    calc.CalcDPLX(0, 4, 2, 4);  // only bars 2..3 set the scale: 0.1
    ExpectSeries(calc.m_pDPLX, {100, 120, 100, 100}, 1e-4);
    calc.CalcDPLX(0, 4, 0, 1);  // only bar 0
    ExpectSeries(calc.m_pDPLX, {100, 120, 100, 100}, 1e-4);
}

TEST_F(CalcDPLXTest, ShenzhenStocksUseTheComponentIndex) {
    calc.m_nStockID = 1000001;
    calc.CalcDPLX(0, 4, 0, 4);  // ratios 0.2, 0.24, 0.18, 0.3
    ExpectSeries(calc.m_pDPLX, {100 * 0.2 / 0.3, 100 * 0.24 / 0.3, 100 * 0.18 / 0.3, 100}, 1e-4);
}

TEST_F(CalcDPLXTest, NoIndexBarInTheWindowLeavesTheSeriesButSmoothsIt) {
    bars = BarsFromCloses({10, 12, 9, 15});
    for (int i = 0; i < 4; ++i) bars[static_cast<size_t>(i)].m_lDate = 20230101 + i;
    calc.m_pBars = bars.data();
    const std::vector<double> preset = {5, 6, 7, 8};
    for (int i = 0; i < 4; ++i) calc.m_pDPLX[i] = static_cast<float>(preset[static_cast<size_t>(i)]);
    calc.CalcDPLX(0, 4, 0, 4);
    ExpectSeries(calc.m_pDPLX, preset, 0);
    ExpectSeries(calc.m_pDPLX5, Ema(preset, 5), 1e-5);
}

TEST_F(CalcDPLXTest, FirstBarWithoutIndexBarReadsZero) {
    bars[0].m_lDate = 20231231;
    calc.m_pDPLX[0] = 42;
    calc.CalcDPLX(0, 4, 0, 4);
    ExpectSeries(calc.m_pDPLX, {0, 100, 100 / 1.2, 100 / 1.2}, 1e-4);
}

TEST(CalcDPLX, ThreeHundredBarWindow) {
    // 400 bars at 10 against an index at 100; bar 50 (outside the window 100..399) spikes to
    // 100 and bar 200 to 20, which sets the scale.
    std::vector<float> closes(400, 10.0f);
    closes[50] = 100;
    closes[200] = 20;
    std::vector<std::pair<int, float>> days;
    for (int i = 0; i < 400; ++i) days.emplace_back(20240101 + i, 100.0f);
    IndexDays sh(g_MyIndexSH, days);
    const std::vector<CHisDay> bars = BarsFromCloses(closes);
    CCalcDPLX calc;
    Attach(calc, bars);
    calc.CalcDPLX(0, 400, 0, 400);
    EXPECT_FLOAT_EQ(calc.m_pDPLX[200], 100);
    EXPECT_FLOAT_EQ(calc.m_pDPLX[50], 500);
    EXPECT_FLOAT_EQ(calc.m_pDPLX[399], 50);
}

// Closes and index closes worked by hand (index bar missing on the fourth day):
//   bar 0: no previous bar                                   0
//   bar 1: 11 / 10 - 100 / 100 = 0.1                        1
//   bar 2: 11 / 11 - 105 / 100 = -0.05                      0
//   bar 3: 12.1 / 11 - 0 / 105 = 1.1 (no index bar: 0)      1
//   bar 4: previous index close 0                           0
//   bar 5: 12.6 / 12 - 100 / 100 = 0.05                     1
//   bar 6: 12.6 / 12.6 - 99 / 100 = 0.01                    1
class CalcGZZBTest : public ::testing::Test {
protected:
    CalcGZZBTest()
        : sh(g_MyIndexSH, {{20240101, 100},
                           {20240102, 100},
                           {20240103, 105},
                           {20240105, 100},
                           {20240106, 100},
                           {20240107, 99}}),
          bars(BarsFromCloses({10, 11, 11, 12.1f, 12, 12.6f, 12.6f})) {
        Attach(calc, bars);
    }
    IndexDays sh;
    std::vector<CHisDay> bars;
    CCalcGZZB calc;
};

TEST_F(CalcGZZBTest, WorkedExample) {
    calc.CalcGZZB(0, 0, 0, 7);
    ExpectSeries(calc.m_pBeat, {0, 1, 0, 1, 0, 1, 1}, 0);
    ExpectSeries(calc.m_pBeatCount, {0, 1, 1, 2, 2, 3, 4}, 0);
}

TEST_F(CalcGZZBTest, RunFromAnInnerBarStartsAfresh) {
    calc.m_pBeat[0] = calc.m_pBeat[1] = 1;
    calc.CalcGZZB(0, 0, 2, 7);
    // Bar 2 has no previous bar within the run; the count never reaches before bar 2.
    ExpectSeries(calc.m_pBeat, {1, 1, 0, 1, 0, 1, 1}, 0);
    ExpectSeries(calc.m_pBeatCount + 2, {0, 1, 1, 2, 3}, 0);
}

TEST(CalcGZZB, CountsTheLastHundredBars) {
    // Every bar but the first rises 1 % against a flat index.
    std::vector<float> closes;
    std::vector<std::pair<int, float>> days;
    float close = 10;
    for (int i = 0; i < 150; ++i) {
        closes.push_back(close);
        close *= 1.01f;
        days.emplace_back(20240101 + i, 100.0f);
    }
    IndexDays sh(g_MyIndexSH, days);
    const std::vector<CHisDay> bars = BarsFromCloses(closes);
    CCalcGZZB calc;
    Attach(calc, bars);
    calc.CalcGZZB(0, 0, 0, 150);
    EXPECT_EQ(calc.m_pBeatCount[50], 50);
    EXPECT_EQ(calc.m_pBeatCount[99], 99);
    EXPECT_EQ(calc.m_pBeatCount[100], 100);
    EXPECT_EQ(calc.m_pBeatCount[149], 100);
    calc.CalcGZZB(0, 0, 30, 150);
    EXPECT_EQ(calc.m_pBeatCount[129], 99);
    EXPECT_EQ(calc.m_pBeatCount[130], 100);
}

}  // namespace
