// The engine's data side over synthesised local files: today's bar, period grouping, forward
// adjustment, float shares and the up/down runs.

#include "tests/condselect/CondTestUtil.h"

#include <memory>
#include <vector>

namespace {

using condtest::DayBar;

class CondDataTest : public condtest::CondFixture {
protected:
    // Loads stock 600000 from its day file with today = the last bar's date and the live quote
    // equal to that bar, so today's bar replaces it unchanged.
    std::vector<CHisDay> Load(const std::vector<CHisDay>& bars, short period, int adjust = 0,
                              int varPeriod = 0) {
        CStock* stock = g_MyGetStock(600000);
        if (!stock) stock = condtest::PutStock(600000);
        condtest::WriteBars(stock->GetDayFilePath(), bars);
        const CHisDay& last = bars.back();
        g_MyCurTradeDate = last.m_lDate;
        condtest::SetQuote(stock, last.m_fOpen, last.m_fClose, last.m_fHigh, last.m_fLow, last.m_fVolume,
                           last.m_fAmount);
        std::unique_ptr<CIndicator> any(condtest::Formula("C"));
        if (!engine.CalcIndicator(any.get(), 600000, period, adjust, varPeriod)) return {};
        return {engine.PeriodBars(), engine.PeriodBars() + engine.PeriodCount()};
    }
    CCondStocks engine;
};

TEST_F(CondDataTest, TodaysBarReplacesTheFilesBarOfTodayOrIsAppended) {
    CStock* stock = condtest::PutStock(600000);
    condtest::WriteBars(stock->GetDayFilePath(),
                        {DayBar(20240117, 10, 11, 9, 10.5f), DayBar(20240118, 10.5f, 11, 10, 10.8f)});
    std::unique_ptr<CIndicator> any(condtest::Formula("C"));
    struct Case {
        LONG today;
        float open;
        size_t bars;
    };
    for (const Case c : {Case{20240118, 10.6f, 2}, Case{20240119, 10.6f, 3}, Case{20240119, 0.0f, 3}}) {
        SCOPED_TRACE(c.today);
        g_MyCurTradeDate = c.today;
        condtest::SetQuote(stock, c.open, 11.2f, c.open ? 11.5f : 0.0f, c.open ? 10.4f : 0.0f, 3000, 33000);
        ASSERT_EQ(1, engine.CalcIndicator(any.get(), 600000, 1, 0, 0));
        ASSERT_EQ(c.bars, static_cast<size_t>(engine.PeriodCount()));
        const CHisDay& newest = engine.PeriodBars()[c.bars - 1];
        EXPECT_EQ(c.today, newest.m_lDate);
        EXPECT_FLOAT_EQ(11.2f, newest.m_fClose);
        // No trade yet: open, high and low take the close.
        EXPECT_FLOAT_EQ(c.open ? c.open : 11.2f, newest.m_fOpen);
        EXPECT_FLOAT_EQ(c.open ? 10.4f : 11.2f, newest.m_fLow);
        EXPECT_FLOAT_EQ(3000, newest.m_fVolume);
    }
}

TEST_F(CondDataTest, DayBarsGroupIntoWeeksMonthsQuartersAndYears) {
    const std::vector<CHisDay> bars = {
        DayBar(20160113, 1, 2, 1, 1.5f),
        DayBar(20160315, 1, 2, 1, 1.6f),  // January and March: one quarter
        DayBar(20160412, 1, 2, 1, 1.7f),  // April: the next quarter
        DayBar(20160613, 1, 2, 1, 1.8f),
        DayBar(20160615, 1, 2, 1, 1.9f),  // Monday .. Friday: one week
        DayBar(20160617, 1, 3, 1, 2.0f),
        DayBar(20160620, 1, 2, 1, 2.1f),  // Friday to Monday: a new week
        DayBar(20160622, 1, 2, 1, 2.2f),
        DayBar(20160629, 1, 2, 1, 2.3f),  // Wednesday to Wednesday, 7 days: a new week
        DayBar(20170104, 1, 2, 0.5f, 2.4f),
    };
    struct Case {
        short period;
        std::vector<LONG> dates;  // the date of each period bar (its last day)
    };
    const Case cases[] = {
        {2, {20160113, 20160315, 20160412, 20160617, 20160622, 20160629, 20170104}},
        {3, {20160113, 20160315, 20160412, 20160629, 20170104}},
        {4, {20160315, 20160629, 20170104}},  // March and April: two quarters
        {5, {20160629, 20170104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        const std::vector<CHisDay> out = Load(bars, c.period);
        std::vector<LONG> dates;
        for (const CHisDay& bar : out) dates.push_back(bar.m_lDate);
        EXPECT_EQ(c.dates, dates);
    }
    // The week 2016-06-13..17: open of its first bar, close of its last, the highest high.
    const std::vector<CHisDay> weeks = Load(bars, 2);
    ASSERT_GE(weeks.size(), 4u);
    EXPECT_FLOAT_EQ(2.0f, weeks[3].m_fClose);
    EXPECT_FLOAT_EQ(3.0f, weeks[3].m_fHigh);
    EXPECT_FLOAT_EQ(1.7f, weeks[3].m_fPreClose);
    EXPECT_FLOAT_EQ(3000, weeks[3].m_fVolume);
}

TEST_F(CondDataTest, ForwardAdjustmentScalesBarsBeforeABonusOnly) {
    // 10 bonus shares per 10 on 2024-01-10: the price halves.
    CPowerData bonus{};
    bonus.m_lStockID = 600000;
    bonus.m_lDate = 20240110;
    bonus.m_fBonus = 10;
    bonus.m_fFloatShares = 2000;
    CPowerData older{};
    older.m_lStockID = 600000;
    older.m_lDate = 20230101;
    older.m_fFloatShares = 1000;
    CPowerData shares{};  // no amounts: only the float shares change
    shares.m_lStockID = 600000;
    shares.m_lDate = 20240109;
    shares.m_fFloatShares = 1500;
    g_MyPowerArray.Add(older);
    g_MyPowerArray.Add(shares);
    g_MyPowerArray.Add(bonus);
    const std::vector<CHisDay> bars = {
        DayBar(20240108, 20, 21, 19, 20),
        DayBar(20240109, 20, 22, 20, 22),
        DayBar(20240110, 11, 12, 10, 11),
        DayBar(20240111, 11, 12, 11, 12),
    };
    const std::vector<CHisDay> adjusted = Load(bars, 1, 1);
    ASSERT_EQ(4u, adjusted.size());
    const float closes[] = {10, 11, 11, 12};
    const float highs[] = {10.5f, 11, 12, 12};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(closes[i], adjusted[i].m_fClose, 1e-4);
        EXPECT_NEAR(highs[i], adjusted[i].m_fHigh, 1e-4);
    }
    EXPECT_NEAR(11, adjusted[2].m_fPreClose, 1e-4);  // the adjusted close of the day before
    EXPECT_FLOAT_EQ(1000, CCondStocks::FloatShares(adjusted[0]));
    EXPECT_FLOAT_EQ(2000, CCondStocks::FloatShares(adjusted[3]));

    // Unadjusted: prices stand; the walk starts at the oldest record on or after the first bar
    // and moves on at the bar that reaches the next record.
    const std::vector<CHisDay> plain = Load(bars, 1, 0);
    ASSERT_EQ(4u, plain.size());
    EXPECT_FLOAT_EQ(20, plain[0].m_fClose);
    EXPECT_FLOAT_EQ(1500, CCondStocks::FloatShares(plain[0]));
    EXPECT_FLOAT_EQ(1500, CCondStocks::FloatShares(plain[1]));
    EXPECT_FLOAT_EQ(2000, CCondStocks::FloatShares(plain[2]));

    // No records: adjusted prices unchanged, float shares 0.
    g_MyPowerArray.RemoveAll();
    const std::vector<CHisDay> none = Load(bars, 1, 1);
    ASSERT_EQ(4u, none.size());
    EXPECT_FLOAT_EQ(20, none[0].m_fClose);
    EXPECT_FLOAT_EQ(0, CCondStocks::FloatShares(none[0]));
}

TEST_F(CondDataTest, AnExRightsDayAfterACloseThatIsNoPriceScalesNothing) {
    // A cash dividend of 10 per share on 2024-01-10. The close before it decides the factor:
    // one below zero (a damaged file), or one the dividend takes below zero, is no price to
    // scale from, and the older bars stay as they are.
    CPowerData cash{};
    cash.m_lStockID = 600000;
    cash.m_lDate = 20240110;
    cash.m_fCash = 100;
    g_MyPowerArray.Add(cash);
    struct Case {
        float closeBefore;
        float factor;  // what the older bars are scaled by
    };
    const Case cases[] = {
        {40, 0.75f},  // (40 - 10) / 40
        {-20, 1},     // a negative close would give 1.5 and scale the older prices up
        {5, 1},       // the dividend takes it to -5: a factor of -1 would turn every older price negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeBefore);
        const std::vector<CHisDay> bars = {
            DayBar(20240108, 20, 20, 20, 20),
            DayBar(20240109, 20, 20, 20, c.closeBefore),
            DayBar(20240110, 11, 12, 10, 11),
        };
        const std::vector<CHisDay> adjusted = Load(bars, 1, 1);
        ASSERT_EQ(3u, adjusted.size());
        EXPECT_NEAR(20 * c.factor, adjusted[0].m_fClose, 1e-4);
        EXPECT_NEAR(c.closeBefore * c.factor, adjusted[1].m_fClose, 1e-4);
        EXPECT_FLOAT_EQ(11, adjusted[2].m_fClose);
    }
    g_MyPowerArray.RemoveAll();
}

TEST_F(CondDataTest, VariablePeriodMergesRunsAndDropsTheLastOne) {
    // First bar rises, so every fall starts a new run: runs [0..2], [3], [4..5].
    const std::vector<CHisDay> bars = {
        DayBar(20240102, 9, 10, 9, 10),      DayBar(20240103, 10, 11.5f, 10, 11),
        DayBar(20240104, 11, 12, 10.5f, 12), DayBar(20240105, 12, 12, 11, 11),
        DayBar(20240108, 11, 11, 9.5f, 10),  DayBar(20240109, 10, 12.5f, 10, 12),
    };
    const std::vector<CHisDay> runs = Load(bars, 1, 0, 1);
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ(20240104, runs[0].m_lDate);
    EXPECT_FLOAT_EQ(9, runs[0].m_fOpen);
    EXPECT_FLOAT_EQ(12, runs[0].m_fHigh);
    EXPECT_FLOAT_EQ(3000, runs[0].m_fVolume);
    EXPECT_EQ(20240105, runs[1].m_lDate);
}

TEST_F(CondDataTest, CalcIndicatorBindsTheNewest280BarsAndExploreCutsADateRange) {
    std::vector<CHisDay> bars;
    for (int i = 0; i < 300; ++i)
        bars.push_back(DayBar(20000000 + (i / 28 + 1) * 100 + i % 28 + 1, 1, 2, 1, 1 + i));
    const std::vector<CHisDay> kept = Load(bars, 1);
    ASSERT_EQ(280u, kept.size());
    EXPECT_FLOAT_EQ(21, kept.front().m_fClose);
    EXPECT_FLOAT_EQ(300, kept.back().m_fClose);

    struct Case {
        LONG from, to;
        int result;
        int count;
    };
    const Case cases[] = {
        {0, 0, 1, 300},                // no range: every bar
        {20000201, 20000210, 1, 10},   // both ends inside
        {20000201, 20991231, 0, 0},    // to after the newest bar
        {20000210, 20000201, 1, 300},  // from not before to: every bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_EQ(c.result, engine.BeforeExplore(600000, c.from, c.to, 1, 0));
        if (c.result) {
            EXPECT_EQ(c.count, engine.PeriodCount());
        }
    }
}

TEST_F(CondDataTest, AStockWithoutAFileOrOutsideTheTableHasNoBars) {
    condtest::PutStock(600001);
    std::unique_ptr<CIndicator> any(condtest::Formula("C"));
    EXPECT_EQ(0, engine.CalcIndicator(any.get(), 600001, 1, 0, 0));
    EXPECT_EQ(0, engine.CalcIndicator(any.get(), 600999, 1, 0, 0));
    EXPECT_EQ(0, engine.CalcIndicator(nullptr, 600001, 1, 0, 0));
}

}  // namespace
