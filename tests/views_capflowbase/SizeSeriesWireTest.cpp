// The order-size series on the wire: the simulator's answer of kind 14 read by the fund-flow
// reader, for an index (whose kinds 12 and 13 carry prices only) and for a share with 16-bit
// prices; the split agrees with the older panel's statistics and with the quote fields 140
// to 145.
#include "views/capflowbase/SizeFlow.h"

#include "src/capflow/FundFlowWire.h"

#include "tools/quotesim/FundFlow.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/Snapshot.h"

#include <gtest/gtest.h>

namespace {

TEST(SizeSeriesWire, IndicesAndSharesReadBack) {
    const quotesim::Market market(3, 40);
    struct Case {
        uint32_t id;
        bool shortPrice;
        bool index;
    } cases[] = {{1, false, true}, {600000, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const quotesim::SimStock& s = *market.Find(c.id);
        const quotesim::SimMinuteDay day = quotesim::LiveMinuteDay(s);
        const int count = static_cast<int>(day.minutes.size());
        const std::string body =
            quotesim::MinuteReplyBody(s, day, quotesim::kSizeFlowKind, 0, 0, 0, count, false);
        capflow::SeriesReply reply;
        ASSERT_TRUE(capflow::ReadSeriesReply(body.data(), body.size(), capflow::kSizeSeriesKind, c.shortPrice,
                                             c.index, reply));
        ASSERT_TRUE(reply.stored);
        ASSERT_EQ(reply.records.size(), static_cast<size_t>(count));
        capflowbase::SizeFlowSeries series;
        series.Store(reply);
        const quotesim::SizeFlow sim = quotesim::TodaySizeFlow(s);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(series.Latest().buy[i], sim.buy[i]);
            EXPECT_FLOAT_EQ(series.Latest().sell[i], sim.sell[i]);
        }
        // What changed hands in the sizes is the day's amount.
        EXPECT_NEAR(series.Latest().Buy() + series.Latest().Sell(), day.minutes.back().amount,
                    day.minutes.back().amount * 1e-4);
        // The net inflow of the quote fields: 万 yuan, by size from small (142) to extra-large.
        EXPECT_FLOAT_EQ(quotesim::SnapshotValue(s, 140), sim.Net() / 10000.0f);
        for (int size = 0; size < 4; ++size)
            EXPECT_FLOAT_EQ(
                quotesim::SnapshotValue(s, static_cast<int16_t>(145 - size)),
                (sim.buy[static_cast<size_t>(size)] - sim.sell[static_cast<size_t>(size)]) / 10000.0f);
        // A reply one byte short is refused whole.
        capflow::SeriesReply cut;
        EXPECT_FALSE(capflow::ReadSeriesReply(body.data(), body.size() - 1, capflow::kSizeSeriesKind,
                                              c.shortPrice, c.index, cut));
    }
    // An index's kind 12 stays its prices alone.
    const quotesim::SimStock& index = *market.Find(1);
    const quotesim::SimMinuteDay day = quotesim::LiveMinuteDay(index);
    const std::string prices = quotesim::MinuteReplyBody(index, day, quotesim::kMarketFlowKind, 0, 0, 0,
                                                         static_cast<int>(day.minutes.size()), false);
    capflow::SeriesReply reply;
    ASSERT_TRUE(capflow::ReadSeriesReply(prices.data(), prices.size(), capflow::kMarketSeriesKind, false,
                                         true, reply));
    EXPECT_FALSE(reply.stored);
}

TEST(SizeSeriesWire, TheOlderPanelsRetailIsTheSmallAndMediumOrders) {
    const quotesim::Market market(3, 40);
    const quotesim::SimStock& s = *market.Find(600000);
    const std::vector<float> stats = quotesim::StatFieldValues(market, s.id);
    const quotesim::SizeFlow sim = quotesim::TodaySizeFlow(s);
    // Two blocks of sixteen (60 % and 40 %), each: buy amounts of retail 1, retail 2, private
    // funds, institutions, in 万.
    const float bought[4] = {sim.buy[3], sim.buy[2], sim.buy[1], sim.buy[0]};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR((stats[static_cast<size_t>(i)] + stats[static_cast<size_t>(16 + i)]) * 10000.0f,
                    bought[i], bought[i] * 1e-4 + 1)
            << i;
    EXPECT_NE(sim.buy[2], sim.buy[3]) << "medium and small orders are not halves of the retail";
}

}  // namespace
