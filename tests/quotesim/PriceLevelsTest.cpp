// Volume by price in the simulator: the quote server's levels are the day's trades summed by
// price, laid out as the answer says; the precious-metals records and the 807 quote after them.
#include "tools/quotesim/PriceLevels.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/Ticks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using quotesim::BodyReader;
using quotesim::BodyWriter;
using quotesim::ByteOrder;

TEST(PriceLevelsTest, TheQuoteServersLevelsSumTheDaysTradesByPrice) {
    quotesim::Market market{5, 60};
    for (int i = 0; i < 40; ++i) market.Step();
    const quotesim::SimStock& stock = market.Stocks().front();
    const auto levels = quotesim::PriceLevelsAt(stock);
    ASSERT_FALSE(levels.empty());
    double traded = 0, ask = 0;
    for (const quotesim::SimTick& t : quotesim::TicksOf(stock)) {
        traded += t.volume;
        if (t.side > 0) ask += t.volume;
    }
    // The day's trades so far are the day's volume.
    EXPECT_DOUBLE_EQ(traded, static_cast<double>(stock.volume));
    double levelSum = 0, askSum = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        levelSum += levels[i].volume;
        askSum += levels[i].askVolume;
        if (i > 0) {
            EXPECT_LT(levels[i - 1].price, levels[i].price) << "one level per price, lowest first";
        }
    }
    EXPECT_DOUBLE_EQ(levelSum, traded);
    EXPECT_DOUBLE_EQ(askSum, ask);

    // The answer: stock, previous close, largest volume, flag, total, first, count, levels.
    const std::string body = quotesim::PriceLevelsBody(stock);
    BodyReader r(body, ByteOrder::Big);
    uint32_t id = 0;
    float preClose = 0, largest = 0, price = 0;
    uint8_t flag = 9;
    uint16_t total = 0, first = 9, count = 0;
    ASSERT_TRUE(r.U32(id) && r.F32(preClose) && r.F32(largest) && r.U8(flag) && r.U16(total) &&
                r.U16(first) && r.U16(count));
    EXPECT_EQ(id, stock.id);
    EXPECT_FLOAT_EQ(preClose, stock.prevClose);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(total, levels.size());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, levels.size());
    EXPECT_EQ(r.Remaining(), 12 * levels.size());
    ASSERT_TRUE(r.F32(price));
    EXPECT_FLOAT_EQ(price, levels.front().price);
    float most = 0;
    for (const auto& l : levels) most = std::max(most, l.volume);
    EXPECT_FLOAT_EQ(largest, most);
}

TEST(PriceLevelsTest, PreciousMetalsRecordsAndTheQuoteAfterThem) {
    quotesim::Market market{5, 60};
    const auto contracts = quotesim::RankingGjsContracts();
    BodyWriter request(ByteOrder::Little);
    request.U16(3).U32(0).I32(contracts[0].id);
    const auto body = quotesim::GjsPriceLevelsReply(contracts, market, request.Take());
    ASSERT_TRUE(body.has_value());
    const auto levels =
        quotesim::GjsPriceLevelsAt(*market.FindMetals(static_cast<uint32_t>(contracts[0].id)));
    // Packet offsets 26 (stock), 30 (count) and 35 (records) are body offsets 6, 10 and 15.
    ASSERT_EQ(body->size(), 15 + 24 * levels.size());
    int32_t id = 0, n = 0;
    float price = 0, volume = 0;
    std::memcpy(&id, body->data() + 6, 4);
    std::memcpy(&n, body->data() + 10, 4);
    std::memcpy(&price, body->data() + 15 + 4, 4);
    std::memcpy(&volume, body->data() + 15 + 12, 4);
    EXPECT_EQ(id, contracts[0].id);
    EXPECT_EQ(n, static_cast<int32_t>(levels.size()));
    EXPECT_FLOAT_EQ(price, levels[0].price);
    EXPECT_FLOAT_EQ(volume, levels[0].volume * 100) << "hundredths";

    BodyWriter quote(ByteOrder::Little);
    quote.U16(4).U32(quotesim::kLevelQuoteKind).U16(0).U16(1).U16(0).U8(0).I32(contracts[0].id);
    const auto reply = quotesim::GjsQuoteReply(contracts, market, quote.Take());
    ASSERT_TRUE(reply.has_value()) << "807 is a kind of the 2004 answers";
    ASSERT_EQ(reply->size(), 24u + 160u);
    int16_t sequence = 0;
    std::memcpy(&sequence, reply->data() + 6, 2);
    EXPECT_EQ(sequence, quotesim::kLevelQuoteSequence);
    EXPECT_EQ(reply->substr(24), quotesim::GjsQuoteRecord(contracts[0], market, 0));

    BodyWriter unknown(ByteOrder::Little);
    unknown.U16(3).U32(0).I32(12345);
    EXPECT_FALSE(quotesim::GjsPriceLevelsReply(contracts, market, unknown.Take()).has_value());
    EXPECT_FALSE(quotesim::GjsPriceLevelsReply(contracts, market, std::string(6, '\0')).has_value());
}

}  // namespace
