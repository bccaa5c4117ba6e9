// The simulator's fund flow: running totals that only grow and split the traded amount, daily
// records from a begin date, and the older panel's 34 statistics.
#include "tools/quotesim/FundFlow.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const quotesim::SimStock* FirstShare(const quotesim::Market& market) {
    for (const quotesim::SimStock& s : market.Stocks())
        if (!s.isIndex) return &s;
    return nullptr;
}

TEST(FundFlowSim, RunningTotalsGrowAndSplitTheAmount) {
    quotesim::Market market(3, 20);
    const quotesim::SimStock* s = FirstShare(market);
    ASSERT_NE(s, nullptr);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(*s, 0);
    float lastIn = -1;
    for (int p : {0, 30, 120, 240}) {
        const quotesim::FlowTotals t = quotesim::FlowAt(*s, day, p);
        const std::vector<float> market0 = quotesim::FlowValues(t, 0);
        const std::vector<float> stock1 = quotesim::FlowValues(t, 1);
        // Buy plus sell is the minute path's amount so far; main force is a part of each side.
        EXPECT_NEAR(market0[0] + market0[1], day.minutes[static_cast<size_t>(p)].amount,
                    day.minutes[static_cast<size_t>(p)].amount * 1e-4 + 1);
        EXPECT_LE(market0[2], market0[0]);
        EXPECT_LE(market0[7], market0[5]);
        EXPECT_NEAR(stock1[0] + stock1[2] + stock1[4], market0[0], market0[0] * 1e-4 + 1);
        EXPECT_GE(market0[0], lastIn);
        lastIn = market0[0];
    }
}

// Every minute that bought or sold took whole orders, at least one, on that side: the orders of
// a range of minutes never lie beside an amount without any.
TEST(FundFlowSim, EachMinutesAmountCameWithOrders) {
    quotesim::Market market(3, 20);
    const quotesim::SimStock* s = FirstShare(market);
    ASSERT_NE(s, nullptr);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(*s, 0);
    quotesim::FlowTotals before = quotesim::FlowAt(*s, day, 0);
    for (int p = 1; p <= 240; ++p) {
        SCOPED_TRACE(p);
        const quotesim::FlowTotals t = quotesim::FlowAt(*s, day, p);
        const std::vector<float> now = quotesim::FlowValues(t, 0), then = quotesim::FlowValues(before, 0);
        for (int side = 0; side < 2; ++side) {
            const float amount = now[static_cast<size_t>(side)] - then[static_cast<size_t>(side)];
            const float orders = now[static_cast<size_t>(4 + side)] - then[static_cast<size_t>(4 + side)];
            EXPECT_EQ(orders, std::floor(orders)) << side;
            if (amount > 0) {
                EXPECT_GE(orders, 1.0f) << side << " " << amount;
            }
            const float main = now[static_cast<size_t>(2 + side)] - then[static_cast<size_t>(2 + side)];
            const float mainOrders = now[static_cast<size_t>(6 + side)] - then[static_cast<size_t>(6 + side)];
            if (main > 0) {
                EXPECT_GE(mainOrders, 1.0f) << side << " " << main;
            }
        }
        before = t;
    }
}

TEST(FundFlowSim, DailyRecordsFromTheBeginDate) {
    quotesim::Market market(3, 20);
    const quotesim::SimStock* s = FirstShare(market);
    ASSERT_NE(s, nullptr);
    const struct {
        uint32_t begin;
        uint16_t count;
    } cases[] = {{20240105, 1}, {20240101, 5}, {20231229, 6}, {20240106, 0}, {1, 640}};
    for (const auto& c : cases) {
        const std::string request =
            quotesim::BodyWriter(quotesim::ByteOrder::Big).U32(s->id).U16(1).U32(c.begin).Take();
        const auto reply = quotesim::FlowDailyReply(market, request);
        ASSERT_TRUE(reply.has_value()) << c.begin;
        quotesim::BodyReader r(reply->data(), reply->size(), platform::ByteOrder::Big);
        uint32_t id = 0, begin = 0;
        uint16_t owner = 0, count = 0;
        r.U32(id);
        r.U16(owner);
        r.U32(begin);
        r.U16(count);
        EXPECT_EQ(begin, c.begin);
        EXPECT_EQ(count, c.count) << c.begin;
        EXPECT_EQ(reply->size(), 12u + 36u * count);
    }
    EXPECT_FALSE(quotesim::FlowDailyReply(market, std::string(5, '\0')).has_value());
}

TEST(FundFlowSim, ThirtyFourStatisticsIdsGetTheStatistics) {
    quotesim::Market market(3, 20);
    const quotesim::SimStock* s = FirstShare(market);
    ASSERT_NE(s, nullptr);
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(s->id).U16(34);
    for (int i = 0; i < 34; ++i) w.U16(131);
    const auto reply = quotesim::FieldValuesReply(market, w.Take());
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->size(), 6u + 4u * 34);
    const std::vector<float> values = quotesim::StatFieldValues(market, s->id);
    EXPECT_GT(values[3], 0);   // institutions' buy amount, block 1
    EXPECT_GT(values[32], 0);  // buy orders
}

}  // namespace
