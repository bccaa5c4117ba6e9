// The level-2 feed against the level-1 snapshot it must agree with: the ten levels are the
// field values' (the best five the level-1 board's), order counts fit the lots, the queues add
// up to the best levels, each trade of the tick list comes from one order; and its reply bodies.
#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/LevelTwo.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numeric>

namespace {

using namespace quotesim;

// Checks three views of a share's order book against simpler sources, on a market that the fixture
// advances before each test. DepthOf is held against FieldValue, level by level, and OrdersOf
// against TicksOf, trade by trade. The body DepthReply encodes is then read back field by field
// and held against DepthOf. Each test takes the market's mutex first and keeps it to the end, so
// both sides of a comparison are read under one lock.
std::string IdBody(uint32_t id) {
    return BodyWriter(ByteOrder::Big).U32(id).Take();
}

// GoogleTest builds a new fixture for each test, so no test sees a market another one has moved.
class LevelTwoTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 7; ++i) market.Advance();
    }
    // The stocks with a book (no index), a few of them.
    std::vector<const SimStock*> Shares() const {
        // The pointers lead into the fixture's own market and must not outlive it. Sector entries
        // are left out as well as indices, and once 25 are collected the loop adds no more.
        std::vector<const SimStock*> out;
        for (const SimStock& s : market.Stocks())
            if (!s.isIndex && s.market != Exchange::Sector && out.size() < 25) out.push_back(&s);
        return out;
    }
    Market market{3, 60};
};

TEST_F(LevelTwoTest, TheTenLevelsAreTheFieldValuesAndTheQueuesAddUpToTheBestLevels) {
    std::lock_guard<std::mutex> lock(market.Mutex());
    ASSERT_FALSE(Shares().empty());
    for (const SimStock* s : Shares()) {
        SCOPED_TRACE(s->codeText);
        const SimDepth d = DepthOf(*s);
        for (int k = 0; k < kDepthLevels; ++k) {
            // Bids 1-5 at 8..17, asks 1-5 at 18..27, bids 6-10 at 28..37, asks 6-10 at 38..47.
            const auto bid = static_cast<int16_t>(k < 5 ? 8 + 2 * k : 28 + 2 * (k - 5));
            // An ask's id lies ten above its bid's in both ranges, and a volume's id is one above
            // its price's. For k = 7 the bid is 28 + 2 * 2 = 32 with its volume at 33, and the ask
            // is 42 with its volume at 43.
            const auto ask = static_cast<int16_t>(bid + 10);
            EXPECT_EQ(d.bids[k].price, FieldValue(market, s->id, bid)) << k;
            EXPECT_EQ(d.bids[k].volume, FieldValue(market, s->id, static_cast<int16_t>(bid + 1))) << k;
            EXPECT_EQ(d.asks[k].price, FieldValue(market, s->id, ask)) << k;
            EXPECT_EQ(d.asks[k].volume, FieldValue(market, s->id, static_cast<int16_t>(ask + 1))) << k;
            for (const SimDepthLevel* l : {&d.bids[k], &d.asks[k]}) {
                const double lots = LotsOf(*s, l->volume);
                EXPECT_GE(l->orders, 1) << k;
                // An order holds at least one lot, so a level of 3 lots can have 3 orders at most;
                // a large level is bounded by kMaxQueueOrders instead.
                EXPECT_LE(l->orders, std::min<double>(lots, kMaxQueueOrders)) << k;
            }
        }
        EXPECT_LT(d.bids[0].price, d.asks[0].price);
        for (const auto& [queue, best] :
             {std::pair{&d.askQueue, &d.asks[0]}, std::pair{&d.bidQueue, &d.bids[0]}}) {
            EXPECT_EQ(static_cast<int>(queue->size()), best->orders);
            // The 0.0 start makes the sum run in double, so adding up many float orders loses no
            // precision.
            EXPECT_DOUBLE_EQ(std::accumulate(queue->begin(), queue->end(), 0.0), best->volume);
            for (float order : *queue) {
                EXPECT_GE(order, static_cast<float>(WireVolume(*s, 1)));
                // A remainder means a split lot: were one lot 100 on the wire, an order of 250
                // would leave 50.
                EXPECT_EQ(std::fmod(order, static_cast<float>(WireVolume(*s, 1))), 0.0f) << "whole lots";
            }
        }
    }
}

TEST_F(LevelTwoTest, EveryTradeComesFromOneOrderThatTradedAtOnce) {
    std::lock_guard<std::mutex> lock(market.Mutex());
    for (const SimStock* s : Shares()) {
        SCOPED_TRACE(s->codeText);
        const std::vector<SimTick> ticks = TicksOf(*s);
        const std::vector<SimOrder> orders = OrdersOf(*s);
        // Orders come in pairs, so tick 3 owns orders 6 and 7. The count is asserted first because
        // the loop indexes by it.
        ASSERT_EQ(orders.size(), 2 * ticks.size());
        for (size_t i = 0; i < ticks.size(); ++i) {
            const SimOrder& made = orders[2 * i];
            EXPECT_TRUE(made.traded);
            EXPECT_EQ(made.time, ticks[i].time);
            EXPECT_EQ(made.price, ticks[i].price);
            EXPECT_EQ(made.volume, ticks[i].volume);
            // A tick of side 0 gives no direction to compare; its pair must still have opposite
            // signs, as checked below.
            if (ticks[i].side != 0) {
                EXPECT_EQ(made.side, ticks[i].side) << i;
            }
            const SimOrder& joined = orders[2 * i + 1];
            EXPECT_FALSE(joined.traded);
            EXPECT_EQ(joined.side, -made.side) << "it joins the other side of the book";
            EXPECT_EQ(joined.time, made.time);
        }
    }
}

TEST_F(LevelTwoTest, TheDepthReplyCarriesTheBookAndIndicesHaveNone) {
    std::lock_guard<std::mutex> lock(market.Mutex());
    const SimStock* s = Shares().front();
    const auto body = DepthReply(market, IdBody(s->id));
    ASSERT_TRUE(body);
    const SimDepth d = DepthOf(*s);
    BodyReader r(body->data(), body->size(), ByteOrder::Big);
    uint32_t id = 0;
    int32_t time = 0;
    uint8_t levels = 0;
    // The reads advance through the body in wire order, and && keeps that order and stops at the
    // first that fails.
    ASSERT_TRUE(r.U32(id) && r.I32(time) && r.U8(levels));
    EXPECT_EQ(id, s->id);
    EXPECT_EQ(static_cast<uint32_t>(time), market.ClockTime());
    ASSERT_EQ(levels, kDepthLevels);
    // Asks come before bids here and in the queues below. With 9 bytes of header and twenty levels
    // of 10 bytes each, the first queue's count starts at byte 209.
    for (const SimDepthLevel* side : {d.asks, d.bids}) {
        for (int k = 0; k < kDepthLevels; ++k) {
            float price = 0, volume = 0;
            uint16_t orders = 0;
            ASSERT_TRUE(r.F32(price) && r.F32(volume) && r.U16(orders));
            EXPECT_EQ(price, side[k].price);
            EXPECT_EQ(volume, side[k].volume);
            EXPECT_EQ(orders, side[k].orders);
        }
    }
    for (const std::vector<float>* queue : {&d.askQueue, &d.bidQueue}) {
        uint16_t n = 0;
        ASSERT_TRUE(r.U16(n));
        ASSERT_EQ(n, queue->size());
        for (float want : *queue) {
            float got = 0;
            ASSERT_TRUE(r.F32(got));
            EXPECT_EQ(got, want);
        }
    }
    // Nothing may follow the bid queue, so a field added to the reply fails here until this test
    // reads it too.
    EXPECT_EQ(r.Remaining(), 0u);

    for (const SimStock& index : market.Stocks()) {
        if (!index.isIndex) continue;
        EXPECT_FALSE(DepthReply(market, IdBody(index.id))) << index.codeText;
        break;
    }
    EXPECT_FALSE(DepthReply(market, "abc")) << "a request shorter than a stock id";
    EXPECT_FALSE(DepthReply(market, IdBody(999999))) << "an unknown stock";
}

}  // namespace
