// The SAR expert system: the stop-and-reverse rule and its signals on hand-made bars, trades,
// the ex-rights preparation with two events, and loading a stock's day file.

#include "FormulaTestUtil.h"

#include "src/formulakit/SarExpert.h"
#include "src/stockdb/Stock.h"

#include <algorithm>

namespace {

using namespace formulatest;

// Bars 0..4 with rising lows (low 10 + i, high 11 + i); with `fall`, bar 5 drops to low 9 and
// two lower bars follow.
std::vector<CHisDay> RisingBars(bool fall) {
    std::vector<CHisDay> bars;
    for (int i = 0; i < (fall ? 5 : 10); ++i)
        bars.push_back(Bar(20240101 + i, 10.5f + i, 11.0f + i, 10.0f + i, 10.5f + i));
    if (fall) {
        bars.push_back(Bar(20240106, 11, 12, 9, 9.5f));
        bars.push_back(Bar(20240107, 9.5f, 10, 8, 8.5f));
        bars.push_back(Bar(20240108, 8.5f, 9.5f, 7.5f, 8));
    }
    return bars;
}

TEST(SarExpertTest, RisingLowsStayLongWithoutSignals) {
    CTradeS_SAR rule;
    ASSERT_EQ(rule.Calc(RisingBars(false)), 1);
    ASSERT_EQ(rule.m_arUnit.size(), 10u);
    for (const tagEXPERT_SARUNIT& u : rule.m_arUnit) EXPECT_LE(u.stop, u.low) << u.date;
    EXPECT_TRUE(rule.m_arSignal.empty());
    EXPECT_EQ(rule.m_arUnit[1].stop, 10.0f + (12.0f - 10.0f) * 0.04f);
    EXPECT_EQ(rule.IsHolding(2, 100), 0);
}

TEST(SarExpertTest, FallingThroughTheStopTurnsShortAndSells) {
    CSysExpert_SAR system;
    system.m_arDay = RisingBars(true);
    ASSERT_EQ(system.Calc(system.m_arDay), 1);
    system.MakeTrades();
    // The old extreme 15 moves 2 % toward the bar's low 9; the bar's high 12 is below it.
    EXPECT_EQ(system.m_arUnit[5].stop, 15.0f + (9.0f - 15.0f) * 0.02f);
    EXPECT_EQ(system.m_arSide[4], 1);
    EXPECT_EQ(system.m_arSide[5], 2);
    ASSERT_EQ(system.m_arSignal.size(), 1u);
    EXPECT_EQ(system.m_arSignal[0].kind, CTradeS_SAR::kSell);
    EXPECT_EQ(system.m_arSignal[0].index, 5);
    EXPECT_EQ(system.m_arSignal[0].price, 9.5f);
    ASSERT_EQ(system.m_arTrade.size(), 1u);
    EXPECT_EQ(system.m_arTrade[0].side, 2);
    EXPECT_EQ(system.m_arTrade[0].bars, 2);  // 8 bars, signal at 5

    EXPECT_EQ(system.IsHolding(1, 2), 1);
    EXPECT_EQ(system.IsHolding(1, 1), 0);
    EXPECT_EQ(system.IsHolding(0, 5), 0);
    const std::pair<int, double> values[] = {{0, 2}, {1, 9.5}, {2, 2}, {3, 5}};
    for (const auto& [kind, expected] : values) {
        double out = -1;
        EXPECT_EQ(system.GetValue(kind, 0, out), 1);
        EXPECT_EQ(out, expected) << kind;
    }
    double out = 0;
    EXPECT_EQ(system.GetValue(4, 0, out), 1);
    EXPECT_EQ(out, system.m_arUnit[7].stop);
    EXPECT_EQ(system.GetValue(0, 1, out), 0);
    EXPECT_EQ(system.GetValue(5, 0, out), 0);
}

TEST(SarExpertTest, SidesAndTradesFromUnits) {
    CSysExpert_SAR system;
    // Sides 1, -1, 2: one sell at the bar of side 2.
    system.m_arUnit = {{1, 1, 0, 11, 10, 10, 9}, {2, 1, 0, 11, 9, 10, 10}, {3, 1, 0, 9, 8, 8.5f, 10}};
    system.MakeSignals();
    EXPECT_EQ(system.m_arSide, (std::vector<int32_t>{1, -1, 2}));
    ASSERT_EQ(system.m_arSignal.size(), 1u);
    EXPECT_EQ(system.m_arSignal[0].kind, CTradeS_SAR::kSell);
    EXPECT_EQ(system.m_arSignal[0].index, 2);

    // Signals at bars 10 and 25 of 40: 15 and 14 bars.
    system.m_arUnit.assign(40, tagEXPERT_SARUNIT{});
    system.m_arSignal = {{CTradeS_SAR::kBuy, 10, 1, 1, 10, 0}, {CTradeS_SAR::kSell, 11, 2, 1, 25, 0}};
    system.MakeTrades();
    ASSERT_EQ(system.m_arTrade.size(), 2u);
    EXPECT_EQ(system.m_arTrade[0].side, 1);
    EXPECT_EQ(system.m_arTrade[0].bars, 15);
    EXPECT_EQ(system.m_arTrade[1].side, 2);
    EXPECT_EQ(system.m_arTrade[1].bars, 14);
}

TEST(SarExpertTest, ExRightsScaleEveryBarByTheEventsAfterIt) {
    CSysExpert_SAR system;
    for (int i = 0; i < 8; ++i) system.m_arRawDay.push_back(Bar(20240101 + i, 10, 10, 10, 10));
    CPowerData event{};
    event.m_lStockID = 600000;
    event.m_fCash = 10;        // 1 per share
    event.m_lDate = 20240104;  // before bar 3
    system.m_arPower.push_back(event);
    event.m_lDate = 20240107;  // before bar 6
    system.m_arPower.push_back(event);
    system.PrepareBars();
    const float ratio = event.AdjustPrice(10) / 10;
    ASSERT_LT(ratio, 1.0f);
    for (int i = 0; i < 8; ++i) {
        const float expected = i < 3 ? 10 * ratio * ratio : (i < 6 ? 10 * ratio : 10);
        EXPECT_NEAR(system.m_arDay[i].m_fClose, expected, 1e-4) << i;
        EXPECT_NEAR(system.m_arDay[i].m_fHigh, expected, 1e-4) << i;
    }
    EXPECT_EQ(system.m_arDay[0].m_fPreClose, 10.0f);  // the first bar's open
    EXPECT_NEAR(system.m_arDay[6].m_fPreClose, 10 * ratio, 1e-4);
}

TEST(SarExpertTest, LoadsTheStocksDayFile) {
    CStock stock;
    stock.m_cMarket = 0;
    stock.m_lCode = 600123;
    stock.Init();
    {
        CSysExpert_SAR empty(0.02f, &stock);  // no day file
        EXPECT_TRUE(empty.m_arUnit.empty());
        EXPECT_EQ(empty.FindBarByDate(20240101), -1);
    }
    const std::vector<CHisDay> bars = RisingBars(true);
    WriteProgramFile(
        stock.GetDayFilePath(),
        std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(CHisDay)) + "xyz");
    CSysExpert_SAR system(0.02f, &stock);
    EXPECT_EQ(system.m_arRawDay.size(), bars.size());
    EXPECT_EQ(system.m_arUnit.size(), bars.size());
    EXPECT_EQ(system.m_arTrade.size(), 1u);
    EXPECT_EQ(system.FindBarByDate(20240106), 5);
    EXPECT_EQ(system.FindBarByDate(20240109), -1);
}

}  // namespace

namespace {

TEST(SarExpertRecalcTest, TakesNewestFirstRecordsOldestFirst) {
    std::vector<CHisDay> bars = RisingBars(true);
    std::reverse(bars.begin(), bars.end());  // newest first
    CSysExpert_SAR system;
    // to = 9 is clamped to the 8 records: indexes 7 down to 1, i.e. bars 0 .. 6 oldest first.
    EXPECT_EQ(system.Recalc(bars.data(), static_cast<int>(bars.size()), 0, 9), 1);
    ASSERT_EQ(system.m_arDay.size(), 7u);
    EXPECT_EQ(system.m_arDay.front().m_lDate, 20240101);
    EXPECT_EQ(system.m_arDay.back().m_lDate, 20240107);
    EXPECT_EQ(system.m_arUnit.size(), 7u);
    ASSERT_EQ(system.m_arTrade.size(), 1u);
    EXPECT_EQ(system.m_arTrade[0].index, 5);
    EXPECT_EQ(system.m_arTrade[0].bars, 1);
}

}  // namespace
