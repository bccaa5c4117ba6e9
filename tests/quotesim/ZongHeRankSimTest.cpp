// The panorama's ranking request (2010) on the simulator: the groups of a market ranking, the
// indices of the panorama's own request with their kind byte, and selectors it does not know.
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/ZongHeRank.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ZongHeRequest(uint32_t selector) {
    return quotesim::BodyWriter(quotesim::ByteOrder::Big).U32(selector).Take();
}

TEST(ZongHeRankSimTest, MarketRankingsHoldFiveGroupsOfTheirOwnShares) {
    const quotesim::Market market(3, 80);
    for (uint32_t selector : {quotesim::kZongHeShanghai, quotesim::kZongHeShenzhen}) {
        SCOPED_TRACE(selector);
        const std::string reply = quotesim::ZongHeRankReply(market, ZongHeRequest(selector));
        quotesim::BodyReader r(reply, quotesim::ByteOrder::Big);
        uint32_t echoed = 0;
        uint8_t status = 9;
        int16_t count = 0;
        ASSERT_TRUE(r.U32(echoed) && r.U8(status) && r.I16(count));
        EXPECT_EQ(echoed, selector);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(count, 50);
        ASSERT_EQ(r.Remaining(), 50u * 13u);
        float previous = 0;
        for (int i = 0; i < 50; ++i) {
            uint8_t flag = 1;
            uint32_t id = 0;
            float price = 0, change = 0;
            ASSERT_TRUE(r.U8(flag) && r.U32(id) && r.F32(price) && r.F32(change));
            const quotesim::SimStock* s = market.Find(id);
            ASSERT_NE(s, nullptr) << i;
            EXPECT_FALSE(s->isIndex) << i;
            EXPECT_EQ(s->market == quotesim::Exchange::Shanghai, selector == quotesim::kZongHeShanghai) << i;
            EXPECT_EQ(price, s->last) << i;
            // Rises run down within groups 0-2, falls up within groups 3 and 4.
            if (i % 10) {
                if (i < 30) {
                    EXPECT_LE(change, previous) << i;
                } else {
                    EXPECT_GE(change, previous) << i;
                }
            }
            previous = change;
        }
    }
}

TEST(ZongHeRankSimTest, TheOwnRequestAndUnknownSelectors) {
    const quotesim::Market market(3, 80);
    const std::string own = quotesim::ZongHeRankReply(market, ZongHeRequest(quotesim::kZongHeOwn));
    quotesim::BodyReader r(own, quotesim::ByteOrder::Big);
    uint32_t selector = 0;
    uint8_t status = 9, kind = 9;
    int16_t count = 0;
    ASSERT_TRUE(r.U32(selector) && r.U8(status) && r.I16(count));
    EXPECT_EQ(count, 11);  // ten indices (the most a group holds) and the kind-1 byte
    r.Skip(3 * 13);
    ASSERT_TRUE(r.U8(kind));
    EXPECT_EQ(kind, 1);

    const std::string other = quotesim::ZongHeRankReply(market, ZongHeRequest(77));
    EXPECT_EQ(other, ZongHeRequest(77) + std::string(1, '\x01') + std::string(2, '\0'));
    EXPECT_TRUE(quotesim::ZongHeRankReply(market, "ab").empty());
}

}  // namespace
