// The values-by-field answer (2118): requests that are not answered, the packets over the whole
// market (at most 500 rows, first + rows reaching the total), the values in request order, and
// the sector indices alone for selector 9.
#include "tools/quotesim/GroupStat.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quotesim;

std::string Request(uint8_t selector, const std::vector<int16_t>& fields, int announced = -1) {
    BodyWriter w(ByteOrder::Big);
    w.U8(selector).U16(static_cast<uint16_t>(announced < 0 ? fields.size() : announced));
    for (int16_t f : fields) w.U16(static_cast<uint16_t>(f));
    return w.Take();
}

TEST(GroupStat, RequestsThatAreNotAnswered) {
    Market market(3, 40);
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"another selector", Request(0xFE, {2})},
        {"no field", Request(0xFF, {})},
        {"seventeen fields", Request(0xFF, std::vector<int16_t>(17, 2))},
        {"ids cut short", Request(0xFF, {2, 5}, 3)},
        {"head cut short", std::string("\xFF\x00", 2)},
    };
    for (const Case& c : cases) EXPECT_TRUE(GroupStatReplies(market, c.body).empty()) << c.what;
}

TEST(GroupStat, TheWholeMarketInPacketsOfAtMostFiveHundredRows) {
    Market market(Market::Full{}, 2);
    const std::vector<int16_t> fields{2, 5, 6, 70, 71, 90};
    const auto packets = GroupStatReplies(market, Request(0xFF, fields));
    const size_t total = market.Stocks().size();
    ASSERT_EQ(packets.size(), (total + kGroupStatRowsPerPacket - 1) / kGroupStatRowsPerPacket);
    size_t expectedFirst = 0;
    for (const std::string& body : packets) {
        BodyReader r(body, ByteOrder::Big);
        uint8_t unused = 0;
        uint16_t t = 0, first = 0, n = 0, perRow = 0;
        ASSERT_TRUE(r.U8(unused) && r.U16(t) && r.U16(first) && r.U16(n) && r.U16(perRow));
        EXPECT_EQ(t, total);
        EXPECT_EQ(first, expectedFirst);
        EXPECT_LE(n, kGroupStatRowsPerPacket);
        EXPECT_EQ(perRow, fields.size());
        ASSERT_EQ(body.size(), 9 + n * (4 + 4 * fields.size()));
        uint32_t id = 0;
        ASSERT_TRUE(r.U32(id));
        EXPECT_EQ(id, market.Stocks()[first].id);
        for (int16_t f : fields) {
            float v = 0;
            ASSERT_TRUE(r.F32(v));
            EXPECT_EQ(v, FieldValue(market, id, f)) << f;
        }
        expectedFirst += n;
    }
    EXPECT_EQ(expectedFirst, total);
}

TEST(GroupStat, SelectorNineAnswersTheSectorIndicesOnly) {
    Market full(Market::Full{}, 2);
    size_t sectors = 0;
    for (const SimStock& s : full.Stocks()) sectors += s.market == Exchange::Sector;
    ASSERT_GT(sectors, 0u);
    size_t rows = 0;
    for (const std::string& body :
         GroupStatReplies(full, Request(kGroupStatSectorSelector, std::vector<int16_t>{61, 53, 63}))) {
        BodyReader r(body, ByteOrder::Big);
        uint8_t unused = 0;
        uint16_t total = 0, first = 0, n = 0, perRow = 0;
        ASSERT_TRUE(r.U8(unused) && r.U16(total) && r.U16(first) && r.U16(n) && r.U16(perRow));
        EXPECT_EQ(total, sectors);
        for (uint16_t i = 0; i < n; ++i, ++rows) {
            uint32_t id = 0;
            float v = 0;
            ASSERT_TRUE(r.U32(id) && r.F32(v) && r.F32(v) && r.F32(v));
            EXPECT_EQ(id / 1000000, 9u) << id;
        }
    }
    EXPECT_EQ(rows, sectors);
    // A market without sector indices still gets one packet, of no rows.
    Market small(3, 40, false);
    const auto packets = GroupStatReplies(small, Request(kGroupStatSectorSelector, std::vector<int16_t>{61}));
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), 9u);
}

}  // namespace
