// The broadcast's reply reader (whole or nothing) and its list: a first answer replaces, a push
// goes in front, newest first, and the list keeps its last kKeptTrades.
#include "views/capflowbase/BroadcastTrades.h"

#include "tools/quotesim/Frame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using capflowbase::BroadcastList;
using capflowbase::BroadcastReply;

// Builds a big-endian reply: a 3-byte head (push flag, 16-bit count), then 25 bytes per record.
// The count is passed apart from the number of records written, so a test can make the head
// promise more than follows. Ids and times both rise by one per record, so the last record is the
// newest.
std::string Body(bool push, int count, int records, int32_t firstTime = 100000) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U8(push ? 1 : 0).U16(static_cast<uint16_t>(count));
    for (int i = 0; i < records; ++i) {
        w.U32(600000 + static_cast<uint32_t>(i)).I32(firstTime + i).F32(10.5f).F32(10.0f);
        // Odd records get side -1, which goes out as the byte 255.
        w.F32(60000).F32(630000).U8(static_cast<uint8_t>(i % 2 ? -1 : 1));
    }
    return w.Take();
}

TEST(BroadcastReply, ReadWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::string body;
        bool ok;
        size_t trades;
    } cases[] = {
        {"three trades", Body(false, 3, 3), true, 3},
        {"no trades", Body(true, 0, 0), true, 0},
        {"count beyond the records", Body(false, 3, 2), false, 0},
        {"head cut short", Body(false, 1, 1).substr(0, 2), false, 0},
        {"a record cut short", Body(false, 1, 1).substr(0, 3 + 24), false, 0},
    };
    for (const auto& c : cases) {
        BroadcastReply reply;
        // Seven matches no case's count, so a reader that cleared or partly filled the list before
        // refusing would show in the size check below.
        reply.trades.resize(7);  // what a refused reply must leave alone
        EXPECT_EQ(capflowbase::ReadBroadcastReply(c.body.data(), c.body.size(), reply), c.ok) << c.name;
        EXPECT_EQ(reply.trades.size(), c.ok ? c.trades : 7u) << c.name;
    }
    BroadcastReply reply;
    const std::string body = Body(true, 2, 2);
    ASSERT_TRUE(capflowbase::ReadBroadcastReply(body.data(), body.size(), reply));
    EXPECT_TRUE(reply.push);
    EXPECT_EQ(reply.trades[1].stockId, 600001);
    EXPECT_EQ(reply.trades[1].time, 100001);
    // Holds only if the reader takes the side byte as signed; unsigned it would be 255.
    EXPECT_EQ(reply.trades[1].side, -1);
    // 10.5 against 10.0 is a rise of 5 percent.
    EXPECT_FLOAT_EQ(reply.trades[0].Change(), 5.0f);
}

TEST(BroadcastList, NewestFirstAndBounded) {
    BroadcastList list;
    BroadcastReply first;
    const std::string a = Body(false, 3, 3, 93000);
    ASSERT_TRUE(capflowbase::ReadBroadcastReply(a.data(), a.size(), first));
    EXPECT_EQ(list.Take(first), 3);
    // The body runs 93000 to 93002, so taking it reverses the order.
    EXPECT_EQ(list.Trades().front().time, 93002);
    BroadcastReply push;
    const std::string b = Body(true, 2, 2, 94000);
    ASSERT_TRUE(capflowbase::ReadBroadcastReply(b.data(), b.size(), push));
    EXPECT_EQ(list.Take(push), 2);
    ASSERT_EQ(list.Trades().size(), 5u);
    EXPECT_EQ(list.Trades()[0].time, 94001);
    EXPECT_EQ(list.Trades()[1].time, 94000);
    EXPECT_EQ(list.Trades()[2].time, 93002);
    // A first answer (after a reconnection) starts the list again.
    EXPECT_EQ(list.Take(first), 3);
    EXPECT_EQ(list.Trades().size(), 3u);
    // The list keeps its newest trades only.
    for (size_t i = 0; i < capflowbase::kKeptTrades; ++i) list.Take(push);
    // Each pass offers two trades, twice the limit in all, so the list must have dropped some.
    EXPECT_EQ(list.Trades().size(), capflowbase::kKeptTrades);
    // The newest still leads, so the excess leaves from the old end.
    EXPECT_EQ(list.Trades().front().time, 94001);
}

}  // namespace
