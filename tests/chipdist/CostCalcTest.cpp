#include "src/chipdist/CostCalc.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>
#include <vector>

#include "src/stockdb/StockRecords.h"

namespace {

CHisDay Bar(int date, float open, float high, float low, float close, float volume) {
    CHisDay bar{};
    bar.m_lDate = date;
    bar.m_fOpen = open;
    bar.m_fHigh = high;
    bar.m_fLow = low;
    bar.m_fClose = close;
    bar.m_fVolume = volume;
    return bar;
}

int Calc(CCostCalc& calc, const std::vector<CHisDay>& bars, float floatShares) {
    return calc.Calc(bars.data(), 0, static_cast<int>(bars.size()), floatShares,
                     static_cast<int>(bars.size()));
}

constexpr double kTol = 1e-3;

// Three bars worked by hand. Float shares 1000, so the turnovers are 0.5 (newest), 0.1, 0.2:
//   newest  L 12.5 H 15     V 500  weight 500              (K1 -> 0.5)
//   middle  L 15   H 25.625 V 100  weight 100 * 0.5  = 50  (K1 -> 0.45)
//   oldest  L 10   H 12.5   V 200  weight 200 * 0.45 = 90
// Range 10 .. 25.625, step 15.625 / 1000 = 1/64, so the bins are exact: oldest 0..160 (161
// bins), middle 320..999 (680), newest 160..320 (161); total 640. With nDay4 = 1 the earlier
// weights are 0 (newest), 100 and 180 (K2 = 0.9 after the middle bar).
class CostCalcWorked : public ::testing::Test {
protected:
    void SetUp() override {
        bars = {Bar(20240102, 11, 12.5f, 10, 12, 200), Bar(20240103, 20, 25.625f, 15, 20, 100),
                Bar(20240104, 13, 15, 12.5f, 14, 500)};
        calc.nDay1 = 3;
        calc.nDay2 = 2;
        calc.nDay3 = 1;
        calc.nDay4 = 1;
        ASSERT_EQ(Calc(calc, bars, 1000), 1);
    }
    std::vector<CHisDay> bars;
    CCostCalc calc;
};

TEST_F(CostCalcWorked, UnitsDecayFromTheNewestBar) {
    ASSERT_EQ(calc.units.size(), 3u);
    EXPECT_FLOAT_EQ(calc.units[2].fWeight, 500);
    EXPECT_FLOAT_EQ(calc.units[1].fWeight, 50);
    EXPECT_FLOAT_EQ(calc.units[0].fWeight, 90);
    EXPECT_FLOAT_EQ(calc.units[2].fWeightEarlier, 0);
    EXPECT_FLOAT_EQ(calc.units[1].fWeightEarlier, 100);
    EXPECT_FLOAT_EQ(calc.units[0].fWeightEarlier, 180);
    EXPECT_EQ(calc.units[0].fOpen, 11);
    EXPECT_EQ(calc.units[2].fClose, 14);
    EXPECT_FLOAT_EQ(calc.total, 640);
}

TEST_F(CostCalcWorked, RangeBinsAndHeader) {
    EXPECT_EQ(calc.date, 20240104u);
    EXPECT_EQ(calc.curPrice, 14);
    EXPECT_EQ(calc.refPrice, 11);  // fewer than 101 bars: the open of the window's first bar
    EXPECT_EQ(calc.minPrice, 10);
    EXPECT_EQ(calc.maxPrice, 25.625f);
    EXPECT_EQ(calc.step, 0.015625f);
    EXPECT_EQ(calc.firstBin, 0);
    EXPECT_EQ(calc.lastBin, 999);
    EXPECT_EQ(calc.lowestLow, 10);
    EXPECT_EQ(calc.highestHigh, 25.625f);
    EXPECT_NEAR(calc.distAll[0], 90.0 / 161, 1e-6);
    EXPECT_NEAR(calc.distAll[160], 90.0 / 161 + 500.0 / 161, 1e-5);
    EXPECT_NEAR(calc.distAll[320], 500.0 / 161 + 50.0 / 680, 1e-5);
    EXPECT_NEAR(calc.distAll[999], 50.0 / 680, 1e-6);
    EXPECT_EQ(calc.distRecent3[0], 0);  // only the newest bar is within nDay3 = 1
    EXPECT_NEAR(calc.distRecent3[200], 500.0 / 161, 1e-5);
    EXPECT_NEAR(calc.distRecent2[999], 50.0 / 680, 1e-6);
    EXPECT_NEAR(calc.distEarlier[0], 180.0 / 161, 1e-6);
    EXPECT_EQ(calc.distEarlier[200], 0);
    EXPECT_NEAR(calc.distEarlier[500], 100.0 / 680, 1e-6);
    EXPECT_NEAR(calc.maxBin, 590.0 / 161, 1e-5);
}

TEST_F(CostCalcWorked, PercentPrices) {
    // 20 %: 128 of 640. Bins 0..160 hold 93.106, each later bin 500/161, so bin 172 reaches it;
    // the price is that bin's upper edge, 10 + 173 / 64.
    EXPECT_FLOAT_EQ(calc.price20, 12.703125f);
    EXPECT_FLOAT_EQ(calc.price50, 13.671875f);  // bin 234
    // 80 %: walking down from bin 998, the bins above 295 hold more than 128.
    EXPECT_FLOAT_EQ(calc.price80, 14.640625f);
    EXPECT_EQ(calc.PriceAtPercent(0), calc.lowestLow);
    EXPECT_EQ(calc.PriceAtPercent(100), calc.highestHigh);
}

TEST_F(CostCalcWorked, SharesAndBands) {
    // The close 14 falls in bin 256: the oldest bar and 96 bins of the newest lie below it.
    const double newestBin = 500.0 / 161;
    EXPECT_NEAR(calc.shareAll, 100, kTol);
    EXPECT_NEAR(calc.profitAll, (90 + 96 * newestBin) / 640 * 100, kTol);
    EXPECT_NEAR(calc.shareRecent3, 500.0 / 640 * 100, kTol);
    EXPECT_NEAR(calc.profitRecent3, 96 * newestBin / 640 * 100, kTol);
    EXPECT_NEAR(calc.shareRecent2, 550.0 / 640 * 100, kTol);
    EXPECT_NEAR(calc.profitRecent2, 96 * newestBin / 640 * 100, kTol);
    EXPECT_NEAR(calc.shareRecent1, 100, kTol);
    EXPECT_NEAR(calc.profitRecent1, calc.profitAll, kTol);
    // +-5 %: 13.3 and 14.7 are bins 211 and 300, the band is bins 212..299 (88 of the newest).
    EXPECT_NEAR(calc.band5, 88 * newestBin / 640 * 100, kTol);
    EXPECT_NEAR(calc.band5Below, 44 * newestBin / 640 * 100, kTol);
    // +-10 %: bins 167..344 take 154 bins of the newest and 25 of the middle bar.
    EXPECT_NEAR(calc.band10, (154 * newestBin + 25 * 50.0 / 680) / 640 * 100, kTol);
    EXPECT_NEAR(calc.band10Below, 89 * newestBin / 640 * 100, kTol);
    // +-15 %: bins 122..389 take 39 bins of the oldest, all of the newest, 70 of the middle.
    EXPECT_NEAR(calc.band15, (39 * 90.0 / 161 + 500 + 70 * 50.0 / 680) / 640 * 100, kTol);
    EXPECT_NEAR(calc.band15Below, (39 * 90.0 / 161 + 96 * newestBin) / 640 * 100, kTol);
}

TEST_F(CostCalcWorked, QueriesAndReset) {
    EXPECT_EQ(calc.GetDist(0), calc.distAll);
    EXPECT_EQ(calc.GetDist(3), calc.distRecent3);
    EXPECT_EQ(calc.GetDist(4), nullptr);  // the earlier distribution is not offered here
    EXPECT_EQ(calc.GetShare(4), 0);
    EXPECT_EQ(calc.GetShareBelow(-1, 14), 0);
    EXPECT_EQ(calc.PriceToBin(10), 0);
    EXPECT_EQ(calc.PriceToBin(5), 0);
    EXPECT_EQ(calc.PriceToBin(100), 999);
    EXPECT_EQ(calc.PriceToBin(12.5f), 160);
    EXPECT_EQ(calc.BinToPrice(-1), calc.lowestLow);
    EXPECT_EQ(calc.BinToPrice(999), calc.highestHigh);
    EXPECT_EQ(calc.BinToPrice(0), 10.015625f);

    calc.Reset();
    EXPECT_EQ(calc.date, 0u);
    EXPECT_EQ(calc.firstBin, -1);
    EXPECT_EQ(calc.lastBin, -1);
    EXPECT_EQ(calc.total, 0);
    EXPECT_EQ(calc.distAll[160], 0);
    EXPECT_EQ(calc.distEarlier[0], 0);
    EXPECT_EQ(calc.shareAll, 0);
    EXPECT_EQ(calc.price50, 0);
    EXPECT_TRUE(calc.units.empty());
    EXPECT_EQ(calc.nDay4, 1);  // settings survive a reset
    EXPECT_EQ(calc.PriceAtPercent(50), calc.lowestLow);
    EXPECT_EQ(calc.MaxBinValue(), 0);
}

TEST(CostCalc, InitialState) {
    CCostCalc calc;
    EXPECT_EQ(calc.nDay1, 100);
    EXPECT_EQ(calc.nDay2, 50);
    EXPECT_EQ(calc.nDay3, 20);
    EXPECT_EQ(calc.nDay4, 100);
    EXPECT_EQ(calc.binCount, 1000);
    EXPECT_EQ(calc.firstBin, -1);
    EXPECT_EQ(calc.date, 0u);
    // The five distributions are consecutive fifths of one block.
    EXPECT_EQ(calc.distRecent1, calc.distAll + 1000);
    EXPECT_EQ(calc.distEarlier, calc.distAll + 4000);
    // The owner embeds one calculator; a copy would share the bin block.
    static_assert(!std::is_copy_constructible_v<CCostCalc>);
    static_assert(!std::is_copy_assignable_v<CCostCalc>);
}

TEST(CostCalc, OneBarSpreadsOverItsOwnRange) {
    CCostCalc calc;
    std::vector<CHisDay> bars = {Bar(20240105, 10.5f, 12, 10, 11, 400)};
    ASSERT_EQ(Calc(calc, bars, 100000), 1);
    EXPECT_EQ(calc.minPrice, 10);
    EXPECT_EQ(calc.maxPrice, 12);
    EXPECT_EQ(calc.step, 0.01f);  // 2 / 1000 is below the narrowest step
    EXPECT_EQ(calc.firstBin, 0);
    EXPECT_EQ(calc.lastBin, 200);
    EXPECT_FLOAT_EQ(calc.total, 400);
    EXPECT_NEAR(calc.distAll[0], 400.0 / 201, 1e-5);
    EXPECT_NEAR(calc.shareAll, 100, kTol);
    EXPECT_NEAR(calc.shareRecent3, 100, kTol);             // the cursor bar is within every recent window
    EXPECT_NEAR(calc.profitAll, 100.0 * 100 / 201, kTol);  // bins 0..99 lie below the close 11
    EXPECT_EQ(calc.distEarlier[0], 0);                     // and it is younger than nDay4
    EXPECT_EQ(calc.refPrice, 10.5f);
}

TEST(CostCalc, HighEqualsLowPutsTheWholeWeightInOneBin) {
    // The cursor bar trades at 11 only; the older bar (weight 100 * 0.91) lies at 9..10. Less
    // than 20 % lies below the cursor bar's bin, so 20 % and 50 % are reached on the last bin,
    // which yields the highest high rather than the bin's upper edge.
    std::vector<CHisDay> bars = {Bar(20240102, 9, 10, 9, 10, 100), Bar(20240103, 11, 11, 11, 11, 900)};
    CCostCalc calc;
    ASSERT_EQ(Calc(calc, bars, 10000), 1);
    const int bin = calc.PriceToBin(11);
    EXPECT_EQ(bin, 200);
    EXPECT_EQ(calc.lastBin, bin);
    EXPECT_FLOAT_EQ(calc.distAll[bin], 900);
    EXPECT_EQ(calc.distAll[bin - 1], 0);
    EXPECT_FLOAT_EQ(calc.total, 991);
    EXPECT_EQ(calc.highestHigh, 11);
    EXPECT_EQ(calc.price20, 11);
    EXPECT_EQ(calc.price50, 11);
    EXPECT_FLOAT_EQ(calc.maxBin, 900);
}

TEST(CostCalc, AllBarsAtOnePriceGiveASingleBin) {
    std::vector<CHisDay> bars = {Bar(20240102, 10, 10, 10, 10, 300), Bar(20240103, 10, 10, 10, 10, 200),
                                 Bar(20240104, 10, 10, 10, 10, 100)};
    CCostCalc calc;
    ASSERT_EQ(Calc(calc, bars, 1000), 1);
    // Zero price range: the narrowest step, and every chip lands in bin 0.
    EXPECT_EQ(calc.minPrice, 10);
    EXPECT_EQ(calc.maxPrice, 10);
    EXPECT_EQ(calc.step, 0.01f);
    EXPECT_EQ(calc.firstBin, 0);
    EXPECT_EQ(calc.lastBin, 0);
    EXPECT_FLOAT_EQ(calc.distAll[0], calc.total);
    EXPECT_FLOAT_EQ(calc.total, 100 + 200 * 0.9f + 300 * 0.9f * 0.8f);
    EXPECT_EQ(calc.distAll[1], 0);
    EXPECT_FLOAT_EQ(calc.shareAll, 100);
    EXPECT_EQ(calc.profitAll, 0);  // nothing lies below the close's own bin
    EXPECT_EQ(calc.band5, 0);      // bin 0 is not strictly inside the band
    // Bin 0 is also the last bin, so every percent price is the highest high.
    EXPECT_EQ(calc.price20, 10);
    EXPECT_EQ(calc.price50, 10);
    EXPECT_EQ(calc.price80, 10);
    EXPECT_EQ(calc.maxBin, calc.distAll[0]);
}

TEST(CostCalc, FloatShareFallback) {
    // Indexes have no float-share figure: 15 times the largest volume (300) stands in, so the
    // newest bar's turnover is 300 / 4500.
    std::vector<CHisDay> bars = {Bar(20240102, 10, 11, 10, 10, 150), Bar(20240103, 10, 11, 10, 10, 300)};
    for (float shares : {0.0f, 299.0f, -5.0f}) {
        SCOPED_TRACE(shares);
        CCostCalc calc;
        ASSERT_EQ(Calc(calc, bars, shares), 1);
        EXPECT_FLOAT_EQ(calc.units[1].fWeight, 300);
        EXPECT_NEAR(calc.units[0].fWeight, 150 * (1 - 300.0 / 4500), 1e-4);
    }
    // A figure equal to the largest volume is kept: the newest bar turns everything over.
    CCostCalc calc;
    ASSERT_EQ(Calc(calc, bars, 300), 1);
    EXPECT_EQ(calc.units[0].fWeight, 0);
}

TEST(CostCalc, ZeroVolume) {
    // A zero-volume cursor bar keeps the factors at 1 and is not spread, but its range still
    // seeds the price range.
    std::vector<CHisDay> bars = {Bar(20240102, 10, 12, 10, 11, 100), Bar(20240103, 20, 21, 19, 20, 0)};
    CCostCalc calc;
    calc.nDay4 = 100;
    ASSERT_EQ(Calc(calc, bars, 1000), 1);
    EXPECT_FLOAT_EQ(calc.units[0].fWeight, 100);
    EXPECT_EQ(calc.units[1].fWeight, 0);
    EXPECT_EQ(calc.minPrice, 10);
    EXPECT_EQ(calc.maxPrice, 21);
    EXPECT_FLOAT_EQ(calc.total, 100);
    EXPECT_NEAR(calc.shareRecent3, 100, kTol);  // the old bar is within the last 20 bars
    EXPECT_NEAR(calc.profitAll, 100, kTol);
    EXPECT_EQ(calc.lastBin, calc.PriceToBin(12));

    // With nDay4 = 1 the zero-volume cursor bar is the delayed one's only newer bar, so the
    // older bar is spread with its earlier weight only when that is at least 0.1.
    CCostCalc light;
    light.nDay4 = 1;
    std::vector<CHisDay> lightBars = {Bar(20240102, 10, 12, 10, 11, 0.05f), Bar(20240103, 10, 12, 10, 11, 0)};
    ASSERT_EQ(Calc(light, lightBars, 1000), 1);
    EXPECT_EQ(light.firstBin, -1);  // nothing reached 0.1
    EXPECT_EQ(light.total, 0);
    EXPECT_EQ(light.shareAll, 0);
    EXPECT_EQ(light.price50, light.lowestLow);

    // All volumes zero and no float shares: no result, but the header is filled.
    CCostCalc none;
    std::vector<CHisDay> zero = {Bar(20240102, 10, 12, 10, 11, 0), Bar(20240103, 10, 12, 10, 11.5f, 0)};
    EXPECT_EQ(Calc(none, zero, 0), 0);
    EXPECT_EQ(none.date, 20240103u);
    EXPECT_EQ(none.curPrice, 11.5f);
    EXPECT_EQ(none.firstBin, -1);
    EXPECT_TRUE(none.units.empty());
}

TEST(CostCalc, EarlierWeightSpreadOutsideTheRange) {
    // The old bar's own weight decays below 0.1 (the cursor bar turns everything over), so it
    // does not widen the range, but its earlier weight is spread, clamped to the range's ends.
    std::vector<CHisDay> bars = {Bar(20240102, 30, 31, 29, 30, 100), Bar(20240103, 10, 11, 10, 10, 100)};
    CCostCalc calc;
    calc.nDay4 = 1;
    ASSERT_EQ(Calc(calc, bars, 100), 1);
    EXPECT_EQ(calc.units[0].fWeight, 0);
    EXPECT_FLOAT_EQ(calc.units[0].fWeightEarlier, 100);
    EXPECT_EQ(calc.maxPrice, 11);
    EXPECT_EQ(calc.PriceToBin(11), 100);
    EXPECT_EQ(calc.lastBin, 999);                 // 29..31 lies past the last bin
    EXPECT_FLOAT_EQ(calc.distEarlier[999], 100);  // all in the top bin
    EXPECT_EQ(calc.distAll[999], 0);
    EXPECT_FLOAT_EQ(calc.total, 100);  // only the cursor bar's weight
    EXPECT_EQ(calc.highestHigh, 31);   // the old bar still widens the extremes
}

TEST(CostCalc, PercentagesAreCappedAt100) {
    // 127 spread over 1000 bins rounds each bin up, and the float sum comes out above the total.
    std::vector<CHisDay> bars = {Bar(20240102, 15, 20, 10, 15, 127)};
    CCostCalc calc;
    ASSERT_EQ(Calc(calc, bars, 1000), 1);
    ASSERT_EQ(calc.lastBin - calc.firstBin + 1, 1000);
    ASSERT_GT(static_cast<float>(calc.GetShare(0) / static_cast<double>(calc.total) * 100), 100.0f);
    EXPECT_EQ(calc.shareAll, 100.0f);
    EXPECT_EQ(calc.shareRecent1, 100.0f);
}

TEST(CostCalc, ReferencePriceHundredBarsBack) {
    std::vector<CHisDay> bars;
    for (int i = 0; i < 150; ++i) bars.push_back(Bar(20240000 + i, 5, 11, 9, 10 + i * 0.01f, 10));
    CCostCalc calc;
    ASSERT_EQ(calc.Calc(bars.data(), 120, 150, 1e6f, 150), 1);
    EXPECT_EQ(calc.refPrice, bars[49].m_fClose);  // end - 101, before the window's start
    EXPECT_EQ(calc.units.size(), 30u);
    ASSERT_EQ(calc.Calc(bars.data(), 0, 100, 1e6f, 150), 1);
    EXPECT_EQ(calc.refPrice, 5);  // end - 101 < 0: the first bar's open
}

TEST(CostCalc, WindowCheckedAgainstTheBars) {
    std::vector<CHisDay> bars = {Bar(20240102, 10, 11, 10, 10, 100), Bar(20240103, 10, 11, 10, 10, 100)};
    struct Case {
        const char* name;
        const CHisDay* data;
        int first, end, barCount;
    };
    const Case cases[] = {
        {"empty window", bars.data(), 1, 1, 2},
        {"reversed window", bars.data(), 2, 1, 2},
        {"end past the bars", bars.data(), 0, 3, 2},
        {"negative first", bars.data(), -1, 2, 2},
        {"no bars", nullptr, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCostCalc calc;
        EXPECT_EQ(calc.Calc(c.data, c.first, c.end, 1000, c.barCount), 0);
        EXPECT_EQ(calc.date, 0u);
        EXPECT_EQ(calc.firstBin, -1);
    }
    CCostCalc calc;
    calc.binCount = 1001;  // more bins than the block holds per distribution
    EXPECT_EQ(calc.Calc(bars.data(), 0, 2, 1000, 2), 0);
    EXPECT_EQ(calc.PriceAtPercent(50), calc.lowestLow);
    EXPECT_EQ(calc.GetBandSum(0, 100), 0);
    calc.binCount = 100;  // fewer bins work
    EXPECT_EQ(calc.Calc(bars.data(), 0, 2, 1000, 2), 1);
    EXPECT_EQ(calc.lastBin, 99);
}

TEST(CostCalc, UnitArrayOnlyGrows) {
    std::vector<CHisDay> bars;
    for (int i = 0; i < 500; ++i) bars.push_back(Bar(20240000 + i, 10, 11, 9, 10, 100));
    CCostCalc calc;
    ASSERT_EQ(calc.Calc(bars.data(), 0, 500, 1e6f, 500), 1);
    const tagCOSTEXTUNIT* storage = calc.units.data();
    ASSERT_EQ(calc.Calc(bars.data(), 490, 500, 1e6f, 500), 1);
    EXPECT_EQ(calc.units.size(), 10u);
    EXPECT_EQ(calc.units.data(), storage);
    ASSERT_EQ(calc.Calc(bars.data(), 100, 500, 1e6f, 500), 1);
    EXPECT_EQ(calc.units.data(), storage);
}

TEST(CostCalc, BadPricesStayInsideTheBins) {
    // A bar with its high below its low, and prices that are not numbers, never reach outside
    // the bins.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<CHisDay> bars = {Bar(20240102, 10, 9, 12, 10, 100), Bar(20240103, nan, nan, nan, nan, 100),
                                 Bar(20240104, 10, 12, 9, 10, 100)};
    CCostCalc calc;
    calc.nDay3 = 1;
    ASSERT_EQ(Calc(calc, bars, 1000), 1);
    EXPECT_EQ(calc.minPrice, 9);
    EXPECT_EQ(calc.maxPrice, 12);
    EXPECT_EQ(calc.firstBin, 0);
    EXPECT_EQ(calc.lastBin, 300);
    EXPECT_EQ(calc.PriceToBin(nan), 0);
    // The reversed bar covers the bins between its two prices, so no weight goes missing.
    const int bin = calc.PriceToBin(10);
    EXPECT_GT(calc.distAll[bin] - calc.distRecent3[bin], 0);
    EXPECT_NEAR(calc.shareAll, 100, kTol);
}

}  // namespace
