// The simulator's minute path: trading days, days that chain from one to the next, and the
// minutes out as the market clock moves.
#include "tools/quotesim/IndexTurnover.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/Minutes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(MinutesTest, TradingDaysSkipWeekends) {
    struct Case {
        uint32_t date;
        int back;
        uint32_t want;
    } cases[] = {
        {20240105, 0, 20240105}, {20240105, 1, 20240104}, {20240105, 4, 20240101},   {20240108, 1, 20240105},
        {20240101, 1, 20231229}, {20240301, 1, 20240229}, {20240106, 1, 20240105},   {20240107, 1, 20240105},
        {20240107, 2, 20240104}, {20240105, 5, 20231229}, {20240105, 700, 20210430}, {20261216, 10, 20261202},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotesim::TradingDaysBack(c.date, c.back), c.want) << c.date << " back " << c.back;
        // And the other way round, from a trading day.
        if (c.date % 100 != 6 && c.date % 100 != 7) {
            EXPECT_EQ(quotesim::TradingDaysBetween(c.want, c.date), c.back) << c.date << " back " << c.back;
        }
    }
    EXPECT_EQ(quotesim::TradingDayOnOrBefore(20240106), 20240105u);
    EXPECT_EQ(quotesim::TradingDayOnOrBefore(20240107), 20240105u);
    EXPECT_EQ(quotesim::TradingDayOnOrBefore(20240108), 20240108u);
    EXPECT_EQ(quotesim::TradingDaysBetween(20240106, 20240108), -1) << "a Saturday is no trading day";
    EXPECT_EQ(quotesim::TradingDaysBetween(20240109, 20240108), -1) << "a later day";
}

TEST(MinutesTest, EachDayClosesWhereTheNextOneStarts) {
    quotesim::Market market(3, 20);
    for (const quotesim::SimStock& s : market.Stocks()) {
        const quotesim::SimMinuteDay today = quotesim::MinuteDay(s, 0);
        EXPECT_FLOAT_EQ(today.prevClose, s.prevClose) << s.id;
        for (int back = 1; back <= 5; ++back) {
            const quotesim::SimMinuteDay day = quotesim::MinuteDay(s, back);
            const quotesim::SimMinuteDay next = quotesim::MinuteDay(s, back - 1);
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
            // An index trades what its members trade: in so small a market some count none.
            if (!s.isIndex || !s.turnover->MembersOf(s.turnoverSlot).empty()) {
                EXPECT_GT(day.minutes.back().volume, day.minutes.front().volume);
            }
        }
        // The same stock and day always give the same minutes.
        EXPECT_FLOAT_EQ(quotesim::MinuteDay(s, 3).minutes[77].price,
                        quotesim::MinuteDay(s, 3).minutes[77].price);
    }
}

// The minutes a metals contract has out: its day runs from 06:00, a minute position a minute.
int MetalsCount(const quotesim::Market& market) {
    return static_cast<int>(quotesim::MetalsLiveMinutes(*market.FindMetals(4395001)).size());
}

TEST(MinutesTest, MinutesComeOutAsTheMarketSteps) {
    quotesim::Market market(3, 20);
    EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), 30);
    EXPECT_EQ(MetalsCount(market), 240) << "06:00 to 09:59";
    market.Step();
    EXPECT_EQ(MetalsCount(market), 241);
    EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), 31);
    // The day ends with 15:00, position 240; the clock then stands.
    for (int i = 0; i < 300; ++i) market.Step();
    EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), 241);
    EXPECT_TRUE(market.Closed());
    EXPECT_EQ(market.ClockTime(), 150000u);
    EXPECT_EQ(quotesim::PositionTime(0), 930u);
    EXPECT_EQ(quotesim::PositionTime(120), 1130u);
    EXPECT_EQ(quotesim::PositionTime(121), 1301u);
    EXPECT_EQ(quotesim::PositionTime(240), 1500u);
    // The metals clock stands with the market's, at 15:00.
    EXPECT_EQ(MetalsCount(market), 541);
}

// A slower clock: several steps make one minute; a new minute position comes out with the
// minute's first step and fills as its steps go on, the prices move on every step.
TEST(MinutesTest, MinutesFollowTheStepsPerMinute) {
    quotesim::Market market(3, 20);
    market.SetStepsPerMinute(20);
    const float first = market.Stocks().back().last;
    bool priceMoved = false;
    struct Case {
        int steps;  // steps taken so far after the constructor's
        int stock;  // minutes out then
        int metals;
    } cases[] = {{0, 30, 240},  {1, 31, 240},  {19, 31, 240},  {20, 31, 241},
                 {21, 32, 241}, {40, 32, 242}, {1200, 90, 300}};
    int taken = 0;
    for (const Case& c : cases) {
        for (; taken < c.steps; ++taken) {
            market.Step();
            priceMoved = priceMoved || market.Stocks().back().last != first;
        }
        EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), c.stock) << c.steps;
        EXPECT_EQ(MetalsCount(market), c.metals) << c.steps;
    }
    EXPECT_TRUE(priceMoved);
    // Zero is no clock: one step a minute again, the clock where it was.
    market.SetStepsPerMinute(0);
    EXPECT_EQ(market.StepsPerMinute(), 1u);
    EXPECT_EQ(quotesim::LiveMinuteCount(market, {}), 90);
}

}  // namespace
