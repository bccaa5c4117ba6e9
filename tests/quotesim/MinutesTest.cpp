// The simulator's minute path: trading days, day bars that chain from day to day, and the
// minutes out as the market steps.
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PreciousMetals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(MinutesTest, TradingDaysSkipWeekends) {
    struct Case {
        uint32_t date;
        int back;
        uint32_t want;
    } cases[] = {
        {20240105, 0, 20240105}, {20240105, 1, 20240104}, {20240105, 4, 20240101},
        {20240108, 1, 20240105}, {20240101, 1, 20231229}, {20240301, 1, 20240229},
    };
    for (const Case& c : cases) EXPECT_EQ(quotesim::TradingDaysBack(c.date, c.back), c.want) << c.date;
}

TEST(MinutesTest, EachDayClosesWhereTheNextOneStarts) {
    quotesim::Market market(3, 20);
    for (const quotesim::SimStock& s : market.Stocks()) {
        const quotesim::SimMinuteDay today = quotesim::MinuteDay(s, 20240105, 0);
        EXPECT_FLOAT_EQ(today.prevClose, s.prevClose) << s.id;
        for (int back = 1; back <= 5; ++back) {
            const quotesim::SimMinuteDay day = quotesim::MinuteDay(s, 20240105, back);
            const quotesim::SimMinuteDay next = quotesim::MinuteDay(s, 20240105, back - 1);
            ASSERT_EQ(day.minutes.size(), 241u);
            EXPECT_EQ(day.date, quotesim::TradingDaysBack(20240105, back));
            EXPECT_FLOAT_EQ(day.minutes.back().price, next.prevClose) << s.id << " back " << back;
            EXPECT_FLOAT_EQ(day.open, day.minutes.front().price);
            float high = 0;
            float low = 1e9f;
            for (const quotesim::SimMinute& m : day.minutes) {
                high = std::max(high, m.price);
                low = std::min(low, m.price);
                EXPECT_LE(m.price, day.prevClose * 1.1f + 0.01f);
                EXPECT_GE(m.price, day.prevClose * 0.9f - 0.01f);
            }
            EXPECT_FLOAT_EQ(day.high, high);
            EXPECT_FLOAT_EQ(day.low, low);
            EXPECT_GT(day.minutes.back().volume, day.minutes.front().volume);
        }
        // The same stock and day always give the same minutes.
        EXPECT_FLOAT_EQ(quotesim::MinuteDay(s, 20240105, 3).minutes[77].price,
                        quotesim::MinuteDay(s, 20240105, 3).minutes[77].price);
    }
}

TEST(MinutesTest, MinutesComeOutAsTheMarketSteps) {
    quotesim::Market market(3, 20);
    EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), 30);
    EXPECT_EQ(quotesim::MetalsLiveMinuteCount(market, {}), 60);
    market.Step();
    EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), 31);
    for (int i = 0; i < 300; ++i) market.Step();
    EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), 240);
    EXPECT_EQ(quotesim::PositionTime(0), 930u);
    EXPECT_EQ(quotesim::PositionTime(120), 1130u);
    EXPECT_EQ(quotesim::PositionTime(121), 1301u);
    EXPECT_EQ(quotesim::PositionTime(240), 1500u);
    const quotesim::GjsContract gold = *quotesim::FindGjsContract(4395001);
    const auto minutes = quotesim::MetalsMinutes(gold, 5000, {});
    ASSERT_EQ(minutes.size(), 1395u);
    EXPECT_EQ(minutes[1].time - minutes[0].time, 60u);
    EXPECT_EQ(minutes[0].time, 6u * 3600u);
}

// A compressed clock: several price steps make one minute; the minutes out move only on whole
// minutes, the prices on every step.
TEST(MinutesTest, MinutesFollowTheStepsPerMinute) {
    quotesim::Market market(3, 20);
    market.SetStepsPerMinute(20);
    const float first = market.Stocks().back().last;
    bool priceMoved = false;
    struct Case {
        int steps;  // steps taken so far after the constructor's
        int stock;  // minutes out then
        int metals;
    } cases[] = {{0, 30, 60},  {1, 30, 60},  {19, 30, 60},   {20, 31, 61},
                 {39, 31, 61}, {40, 32, 62}, {1200, 90, 120}};
    int taken = 0;
    for (const Case& c : cases) {
        for (; taken < c.steps; ++taken) {
            market.Step();
            priceMoved = priceMoved || market.Stocks().back().last != first;
        }
        EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), c.stock) << c.steps;
        EXPECT_EQ(quotesim::MetalsLiveMinuteCount(market, {}), c.metals) << c.steps;
    }
    EXPECT_TRUE(priceMoved);
    // Zero is no clock: one step a minute again.
    market.SetStepsPerMinute(0);
    EXPECT_EQ(market.StepsPerMinute(), 1u);
    EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), 240);
}

}  // namespace
