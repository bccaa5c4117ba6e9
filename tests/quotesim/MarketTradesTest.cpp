// The market's large trades: every trade of 500 lots and more of the A shares, in time order,
// each one the stock's big-order list shows too; a later call gives only what the steps added.
#include "tools/quotesim/MarketTrades.h"

#include "tools/quotesim/BigOrders.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// The (time, price, volume) of a stock's big orders as its list answers them.
std::set<std::tuple<int32_t, float, float>> BigOrdersOf(const quotesim::SimStock& s) {
    const std::string body = quotesim::BigOrdersBody(s, s.tradeDate, quotesim::kMaxBigOrders);
    quotesim::BodyReader r(body.data(), body.size(), platform::ByteOrder::Big);
    uint32_t id = 0, date = 0;
    uint16_t n = 0;
    r.U32(id);
    r.U32(date);
    r.U16(n);
    std::set<std::tuple<int32_t, float, float>> out;
    for (int i = 0; i < n; ++i) {
        int32_t time = 0;
        float reference = 0, price = 0, volume = 0;
        uint8_t side = 0;
        r.I32(time);
        r.F32(reference);
        r.F32(price);
        r.F32(volume);
        r.U8(side);
        out.emplace(time, price, volume);
    }
    return out;
}

TEST(MarketTradesTest, TheLargeTradesOfTheDayThenWhatEachStepAdds) {
    quotesim::Market market(3, 60);
    std::unordered_map<uint32_t, quotesim::TapeState> seen;
    const std::vector<quotesim::MarketTrade> day = quotesim::NewLargeTrades(market, seen);
    ASSERT_FALSE(day.empty());
    int32_t last = 0;
    for (const quotesim::MarketTrade& t : day) {
        const quotesim::SimStock* s = market.Find(t.stockId);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(quotesim::BroadcastsTrades(*s)) << s->codeText;
        EXPECT_GE(t.volume / 100, quotesim::kBigOrderLots);
        EXPECT_GE(t.time, last) << "in time order";
        last = t.time;
        EXPECT_FLOAT_EQ(t.amount, t.volume * t.price);
        EXPECT_FLOAT_EQ(t.prevClose, s->prevClose);
        if (BigOrdersOf(*s).size() < quotesim::kMaxBigOrders) {
            EXPECT_TRUE(BigOrdersOf(*s).count({t.time, t.price, t.volume})) << s->codeText << " " << t.time;
        }
    }
    // The first answer's newest trades are the day's newest, however far back it looked.
    for (int most : {5, 60, 100000}) {
        std::unordered_map<uint32_t, quotesim::TapeState> fresh;
        const std::vector<quotesim::MarketTrade> latest = quotesim::LatestLargeTrades(market, fresh, most);
        ASSERT_GE(latest.size(), std::min<size_t>(day.size(), static_cast<size_t>(most))) << most;
        for (size_t k = 1; k <= std::min<size_t>(latest.size(), static_cast<size_t>(most)); ++k) {
            EXPECT_EQ(latest[latest.size() - k].stockId, day[day.size() - k].stockId) << most << " " << k;
            EXPECT_EQ(latest[latest.size() - k].time, day[day.size() - k].time) << most << " " << k;
            EXPECT_EQ(latest[latest.size() - k].side, day[day.size() - k].side) << most << " " << k;
        }
        // And its tapes stand where the stocks do: nothing new before a step.
        EXPECT_TRUE(quotesim::NewLargeTrades(market, fresh).empty());
    }
    // Nothing new without a step; a step's trades come after those seen.
    EXPECT_TRUE(quotesim::NewLargeTrades(market, seen).empty());
    size_t added = 0;
    for (int step = 0; step < 5; ++step) {
        market.Step();
        for (const quotesim::MarketTrade& t : quotesim::NewLargeTrades(market, seen)) {
            EXPECT_GE(t.time, last);
            ++added;
        }
    }
    EXPECT_GT(added, 0u);
    // The answer: the newest `most`, oldest first.
    const std::string body = quotesim::MarketTradesBody(day, false, 3);
    ASSERT_EQ(body.size(), 3 + 3 * quotesim::kMarketTradeRecordSize);
    quotesim::BodyReader r(body.data(), body.size(), platform::ByteOrder::Big);
    uint8_t push = 9;
    uint16_t n = 0;
    uint32_t id = 0;
    int32_t time = 0;
    r.U8(push);
    r.U16(n);
    r.U32(id);
    r.I32(time);
    EXPECT_EQ(push, 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(id, day[day.size() - 3].stockId);
    EXPECT_EQ(time, day[day.size() - 3].time);
}

}  // namespace
