// The fund-flow bodies: requests byte for byte, and the readers' refusals of replies whose head
// or records are not all in the body.
#include "src/capflow/FundFlowWire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

std::string BeInt(int64_t v, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

std::string BeFloat(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    return BeInt(bits, 4);
}

// A series reply head: stock, kind, date, five day values, complete, first, count.
std::string SeriesHead(int32_t stock, int16_t kind, int32_t date, int complete, int16_t first,
                       uint16_t count) {
    return BeInt(stock, 4) + BeInt(kind, 2) + BeInt(date, 4) + std::string(20, '\0') + BeInt(complete, 1) +
           BeInt(first, 2) + BeInt(count, 2);
}

// A kind-12 record: a 2-byte price and eight values base + 0 .. base + 7.
std::string MarketRecord(float base) {
    std::string out = BeInt(1000, 2);
    for (int i = 0; i < 8; ++i) out += BeFloat(base + static_cast<float>(i));
    return out;
}

TEST(FundFlowWire, RequestBodies) {
    EXPECT_EQ(capflow::EncodeSeriesRequest(600000, 12, 0),
              Bytes({0, 0x09, 0x27, 0xC0, 0, 12, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(capflow::EncodeSeriesRequest(1000001, 13, 0),
              Bytes({0, 0x0F, 0x42, 0x41, 0, 13, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(capflow::EncodeDailyRequest(600000, 1, 20240105),
              Bytes({0, 0x09, 0x27, 0xC0, 0, 1, 0x01, 0x34, 0xD6, 0xE9}));
    // The market module's nine fields, for a stock without an industry index (-1).
    const std::vector<int16_t> fields{-3, -5, -4, 6, 67, 63, 61, 70, 71};
    EXPECT_EQ(capflow::EncodeFieldRequest(-1, fields),
              Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 9,  0xFF, 0xFD, 0xFF, 0xFB, 0xFF, 0xFC,
                     0,    6,    0,    67,   0, 63, 0,    61,   0,    70,   0,    71}));
    EXPECT_EQ(capflow::EncodeFieldRequest(600000, std::vector<int16_t>(34, 131)).size(), 74u);
}

TEST(FundFlowWire, SeriesReplyPositionsAndKinds) {
    // first = -5 counts as 0; a kind-12 reply at its own receiver carries the values.
    std::string body = SeriesHead(600000, 12, 0, 1, -5, 2) + MarketRecord(1) + MarketRecord(100);
    capflow::SeriesReply reply;
    ASSERT_TRUE(capflow::ReadSeriesReply(body.data(), body.size(), 12, true, false, reply));
    EXPECT_EQ(reply.first, 0);
    EXPECT_EQ(reply.count, 2);
    EXPECT_TRUE(reply.stored);
    ASSERT_EQ(reply.records.size(), 2u);
    EXPECT_FLOAT_EQ(reply.records[1].Slot(3), 100);
    EXPECT_FLOAT_EQ(reply.records[1].Slot(12), 107);
    EXPECT_FLOAT_EQ(reply.records[1].Slot(7), 0);  // slots 7 and 8 stay clear

    std::vector<FundFlowRecord> records(capflow::kSeriesCapacity);
    EXPECT_EQ(capflow::StoreSeries(reply, records.data(), capflow::kSeriesLimit), 2);
    EXPECT_FLOAT_EQ(records[0].Slot(4), 2);

    // Kind 13 at the market receiver, or an index: only the prices are consumed, nothing is
    // stored, yet the held count follows first + count.
    const std::string prices = SeriesHead(600000, 13, 0, 1, 3, 4) + std::string(8, '\x01');
    ASSERT_TRUE(capflow::ReadSeriesReply(prices.data(), prices.size(), 12, true, false, reply));
    EXPECT_FALSE(reply.stored);
    records.assign(capflow::kSeriesCapacity, FundFlowRecord{});
    EXPECT_EQ(capflow::StoreSeries(reply, records.data(), capflow::kSeriesLimit), 7);
    EXPECT_FLOAT_EQ(records[3].Slot(3), 0);
    const std::string index = SeriesHead(1, 12, 0, 0, 0, 2) + std::string(8, '\x02');  // 4-byte prices
    ASSERT_TRUE(capflow::ReadSeriesReply(index.data(), index.size(), 12, false, true, reply));
    EXPECT_FALSE(reply.stored);

    // Positions at 240 and beyond are not stored; the count stops there.
    std::string late = SeriesHead(600000, 12, 0, 1, 238, 4);
    for (int i = 0; i < 4; ++i) late += MarketRecord(static_cast<float>(i));
    ASSERT_TRUE(capflow::ReadSeriesReply(late.data(), late.size(), 12, true, false, reply));
    EXPECT_EQ(capflow::StoreSeries(reply, records.data(), capflow::kSeriesLimit), 240);
    EXPECT_FLOAT_EQ(records[239].Slot(3), 1);
    EXPECT_FLOAT_EQ(records[240].Slot(3), 0);
}

TEST(FundFlowWire, StockSeriesRecordsCarryTwoCounts) {
    std::string body = SeriesHead(1000001, 13, 0, 1, 0, 1) + BeInt(1234, 2);
    for (int i = 0; i < 6; ++i) body += BeFloat(10.0f * (i + 1));
    body += BeInt(-7, 2) + BeInt(300, 2);
    capflow::SeriesReply reply;
    ASSERT_TRUE(capflow::ReadSeriesReply(body.data(), body.size(), 13, true, false, reply));
    ASSERT_EQ(reply.records.size(), 1u);
    const FundFlowRecord& r = reply.records[0];
    EXPECT_FLOAT_EQ(r.Slot(3), 10);
    EXPECT_FLOAT_EQ(r.Slot(10), 60);
    EXPECT_FLOAT_EQ(r.Slot(11), -7);
    EXPECT_FLOAT_EQ(r.Slot(12), 300);
}

TEST(FundFlowWire, RepliesShorterThanTheirCountsAreRefused) {
    capflow::SeriesReply series;
    capflow::DailyReply daily;
    capflow::FieldReply fields;
    const std::string seriesShort = SeriesHead(600000, 12, 0, 1, 0, 3) + MarketRecord(1) + MarketRecord(2);
    const std::string seriesHead = SeriesHead(600000, 12, 0, 1, 0, 0).substr(0, 34);
    // A 4-byte price read as 2 bytes still needs the whole record: a count of 65535 is refused.
    const std::string seriesHuge = SeriesHead(600000, 12, 0, 1, 0, 65535) + MarketRecord(1);
    const std::string dailyShort = BeInt(600000, 4) + BeInt(0, 2) + BeInt(20240102, 4) + BeInt(2, 2) +
                                   BeInt(20240102, 4) + std::string(32, '\0') + BeInt(20240103, 4);
    const std::string fieldsMismatch = BeInt(880001, 4) + BeInt(8, 2) + std::string(32, '\0');
    const std::string fieldsShort = BeInt(880001, 4) + BeInt(9, 2) + std::string(32, '\0');
    EXPECT_FALSE(capflow::ReadSeriesReply(seriesShort.data(), seriesShort.size(), 12, true, false, series));
    EXPECT_FALSE(capflow::ReadSeriesReply(seriesHead.data(), seriesHead.size(), 12, true, false, series));
    EXPECT_FALSE(capflow::ReadSeriesReply(seriesHuge.data(), seriesHuge.size(), 12, true, false, series));
    EXPECT_FALSE(capflow::ReadDailyReply(dailyShort.data(), dailyShort.size(), daily));
    EXPECT_FALSE(capflow::ReadFieldReply(fieldsMismatch.data(), fieldsMismatch.size(), 9, fields));
    EXPECT_FALSE(capflow::ReadFieldReply(fieldsShort.data(), fieldsShort.size(), 9, fields));
    EXPECT_FALSE(capflow::ReadFieldReply(nullptr, 0, 9, fields));

    // A negative daily count is read as such and carries nothing.
    const std::string negative = BeInt(600000, 4) + BeInt(0, 2) + BeInt(20240102, 4) + BeInt(-1, 2);
    ASSERT_TRUE(capflow::ReadDailyReply(negative.data(), negative.size(), daily));
    EXPECT_EQ(daily.count, -1);
    EXPECT_TRUE(daily.records.empty());
}

TEST(FundFlowWire, DailyRecordsAppendUpToCapacityAndLocateTheRange) {
    std::vector<FundFlowRecord> days(4);
    capflow::DailyReply reply;
    for (int32_t d : {20240102, 20240103, 20240104}) {
        FundFlowRecord r;
        r.date = d;
        reply.records.push_back(r);
    }
    int held = capflow::AppendDaily(reply, days.data(), 0, 4);
    EXPECT_EQ(held, 3);
    held = capflow::AppendDaily(reply, days.data(), held, 4);
    EXPECT_EQ(held, 4);  // one more fits
    EXPECT_EQ(days[3].date, 20240102);

    const struct {
        int held;
        int32_t begin, end;
        int first, last;
    } cases[] = {
        {3, 20240103, 20240104, 1, 2},
        {3, 20240101, 20240103, 0, 1},  // begin not held: the first dated record
        {3, 20240103, 20240131, 1, 2},  // end not held: the last held record
        {0, 20240103, 20240104, -1, -1},
    };
    for (const auto& c : cases) {
        int first = 0, last = 0;
        capflow::LocateDays(days.data(), c.held, c.begin, c.end, first, last);
        EXPECT_EQ(first, c.first) << c.begin;
        EXPECT_EQ(last, c.last) << c.begin;
    }
    std::vector<FundFlowRecord> undated(3);
    int first = 0, last = 0;
    capflow::LocateDays(undated.data(), 3, 20240103, 20240104, first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}

}  // namespace
