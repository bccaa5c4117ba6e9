// The values-by-field answer (2118): requests that are not answered, the packets over the whole
// market (at most 500 rows, first + rows reaching the total), the values in request order, and
// the sector indices alone for selector 9, and the live table of a market: the whole list of a
// type mask, then the changed rows only after each step, through the standing requests.
#include "tools/quotesim/GroupStat.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <gtest/gtest.h>

#include <map>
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

std::string LiveRequest(uint32_t mask, const std::vector<int16_t>& fields) {
    BodyWriter w(ByteOrder::Big);
    w.U8(kGroupStatLiveSelector).U32(mask).U16(static_cast<uint16_t>(fields.size()));
    for (int16_t f : fields) w.U16(static_cast<uint16_t>(f));
    return w.Take();
}

// The rows of a live answer's packets, checked packet by packet: one kind, one total, first
// counting up to it.
struct LiveAnswer {
    uint8_t kind = 0xEE;
    std::map<uint32_t, std::vector<float>> rows;
    std::vector<uint32_t> order;
};

LiveAnswer ReadLive(const std::vector<std::string>& packets, size_t fieldCount) {
    LiveAnswer out;
    size_t expectedFirst = 0;
    uint16_t total = 0;
    for (const std::string& body : packets) {
        BodyReader r(body, ByteOrder::Big);
        uint8_t kind = 0;
        uint16_t t = 0, first = 0, n = 0, perRow = 0;
        EXPECT_TRUE(r.U8(kind) && r.U16(t) && r.U16(first) && r.U16(n) && r.U16(perRow));
        if (out.kind != 0xEE) {
            EXPECT_EQ(kind, out.kind);
        }
        if (expectedFirst > 0) {
            EXPECT_EQ(t, total);
        }
        out.kind = kind;
        total = t;
        EXPECT_EQ(first, expectedFirst);
        EXPECT_LE(n, kGroupStatRowsPerPacket);
        EXPECT_EQ(perRow, fieldCount);
        for (uint16_t i = 0; i < n; ++i) {
            uint32_t id = 0;
            EXPECT_TRUE(r.U32(id));
            std::vector<float>& values = out.rows[id];
            values.resize(fieldCount);
            for (float& v : values) EXPECT_TRUE(r.F32(v));
            out.order.push_back(id);
        }
        EXPECT_TRUE(r.AtEnd());
        expectedFirst += n;
    }
    EXPECT_EQ(expectedFirst, total);
    return out;
}

TEST(GroupStatLive, TheWholeListOfAMaskThenOnlyTheChangedRows) {
    Market market(Market::Full{}, 4);
    market.SetStepsPerMinute(20);  // a step moves some prices, not all
    const std::vector<int16_t> fields{2, 63, 61};
    const std::string request = LiveRequest(0x2, fields);  // 上证Ａ股
    auto answer = MakeLiveGroupStatAnswer();
    EXPECT_TRUE(GroupStatReplies(market, request).empty()) << "the one-off answer does not take it";

    const LiveAnswer whole = ReadLive(answer(market, request), fields.size());
    EXPECT_EQ(whole.kind, kGroupStatWholeList);
    std::vector<uint32_t> expected;
    for (const SimStock& s : market.Stocks())
        if (SnapshotTypeBits(s) & 0x2) expected.push_back(s.id);
    ASSERT_GT(expected.size(), kGroupStatRowsPerPacket) << "the list takes several packets";
    EXPECT_EQ(whole.order, expected) << "market order, indices and other boards left out";
    for (uint32_t id : expected)
        for (size_t f = 0; f < fields.size(); ++f)
            EXPECT_EQ(whole.rows.at(id)[f], FieldValue(market, id, fields[f]))
                << id << " field " << fields[f];

    EXPECT_TRUE(answer(market, request).empty()) << "nothing changed: no packet";

    std::map<uint32_t, std::vector<float>> before = whole.rows;
    market.Step();
    const std::vector<std::string> packets = answer(market, request);
    std::vector<uint32_t> changed;
    for (uint32_t id : expected) {
        std::vector<float> now;
        for (int16_t f : fields) now.push_back(FieldValue(market, id, f));
        if (now != before.at(id)) changed.push_back(id);
    }
    ASSERT_FALSE(changed.empty()) << "a step moves prices";
    ASSERT_LT(changed.size(), expected.size()) << "some rows stay as they were";
    const LiveAnswer update = ReadLive(packets, fields.size());
    EXPECT_EQ(update.kind, kGroupStatChanges);
    EXPECT_EQ(update.order, changed);
    for (uint32_t id : changed)
        for (size_t f = 0; f < fields.size(); ++f)
            EXPECT_EQ(update.rows.at(id)[f], FieldValue(market, id, fields[f]));
}

TEST(GroupStatLive, RequestsThatAreNotAnswered) {
    Market market(3, 40);
    auto answer = MakeLiveGroupStatAnswer();
    BodyWriter cut(ByteOrder::Big);
    cut.U8(kGroupStatLiveSelector).U16(0x0002);  // the mask cut short
    for (const std::string& body : {LiveRequest(0x2, {}), LiveRequest(0x2, std::vector<int16_t>(17, 2)),
                                    cut.Take(), Request(0xFF, {2})})
        EXPECT_TRUE(answer(market, body).empty());
    // A mask no stock meets still answers: one packet of no rows.
    const auto packets = MakeLiveGroupStatAnswer()(market, LiveRequest(0x800, {2}));
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), 9u);
}

}  // namespace
