// The bodies of the intraday chart's requests and replies: what each data type carries per
// minute, prices in hundredths, index breadth, and replies whose count or length is wrong.
#include "src/intradaychart/MinuteWire.h"

#include "tools/quotesim/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using intraday::MinuteReader;
using intraday::RecordForm;

// A 2006 reply head (big-endian) for stock 600000, type t, with the given update, first, count.
std::string Head(int16_t type, uint8_t update, int16_t first, uint16_t count) {
    // The fixed head takes 35 bytes: 4 for the id, 2 for the type, 4 zero bytes, five floats (20),
    // then 1 for update, 2 for first and 2 for count. The order and widths have to match what
    // ReadMinuteReply expects, since nothing in the body marks where a field starts.
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(600000).U16(static_cast<uint16_t>(type)).U32(0);
    w.F32(10.0f).F32(10.1f).F32(10.5f).F32(9.8f).F32(3.0f);
    // The count is written as given and never compared with the records a test appends, which lets
    // a test announce more records than it sends. The cast keeps the bit pattern of a negative
    // first.
    w.U8(update).U16(static_cast<uint16_t>(first)).U16(count);
    return w.Take();
}

// The record size depends on the type together with the form, so one type can have several sizes.
// Type 0 takes 12 bytes for a stock, 10 when the price shrinks from a 4-byte float to 2 bytes, and
// 8 for an index. The reader matters too: type 16 takes 16 bytes by default but 4 for a past day.
// The unlisted type 99 still yields 4 rather than 0.
TEST(MinuteWireTest, RecordSizesFollowTheDataTypeAndTheStock) {
    const RecordForm stock{};
    const RecordForm index{.isIndex = true};
    const RecordForm shortStock{.shortPrice = true};
    const RecordForm pastIndex{.isIndex = true, .reader = MinuteReader::PastDay};
    const RecordForm pastStock{.reader = MinuteReader::PastDay};
    const RecordForm overlayIndex{.isIndex = true, .reader = MinuteReader::Overlay};
    struct Case {
        int type;
        RecordForm form;
        size_t size;
    } cases[] = {
        {0, stock, 12},  {0, index, 8},     {0, shortStock, 10}, {2, index, 8},        {1, stock, 20},
        {1, index, 16},  {3, pastIndex, 8}, {3, index, 16},      {4, stock, 28},       {5, stock, 20},
        {6, stock, 16},  {16, stock, 16},   {16, pastStock, 4},  {64, index, 20},      {65, index, 36},
        {66, index, 28}, {67, index, 24},   {99, stock, 4},      {1, overlayIndex, 4}, {0, overlayIndex, 8},
    };
    // The failure message names only the type. Several rows share a type, so the expected size is
    // needed to tell which form failed.
    for (const Case& c : cases)
        EXPECT_EQ(intraday::MinuteRecordSize(c.type, c.form), c.size) << "type " << c.type;
}

TEST(MinuteWireTest, ShortPricesAreHundredthsAndBreadthIsAPercentage) {
    // Stock with type bits 0x2000: a price of 1234 on the wire is 12.34.
    std::string body = Head(0, 0, 0, 1);
    quotesim::BodyWriter rec(quotesim::ByteOrder::Big);
    // Only the price is a 2-byte integer here; volume and amount stay floats and are not divided
    // by 100, so 617000 comes back unchanged. The record is 2 + 4 + 4 = 10 bytes.
    rec.U16(1234).F32(500.0f).F32(617000.0f);
    body += rec.Take();
    intraday::MinuteReplyHead head;
    std::vector<Minute> minutes;
    ASSERT_TRUE(intraday::ReadMinuteReply(body.data(), body.size(), {.shortPrice = true}, head, minutes));
    ASSERT_EQ(minutes.size(), 1u);
    EXPECT_FLOAT_EQ(minutes[0].fPrice, 12.34f);
    EXPECT_FLOAT_EQ(minutes[0].fAmount, 617000.0f);
    EXPECT_FLOAT_EQ(head.dayValues[4], 3.0f);

    // Index type 64: counts u/d 30/10 give 75, 0/0 gives -1.
    body = Head(64, 0, 0, 2);
    quotesim::BodyWriter idx(quotesim::ByteOrder::Big);
    // Four floats and two 16-bit counts make the 20 bytes of a type 64 index record. The breadth
    // is 100 * 30 / (30 + 10) = 75; with both counts zero there is nothing to divide by, and -1
    // marks the minute as having no value.
    idx.F32(3000.0f).F32(1.0f).F32(2990.0f).F32(-12.0f).U16(30).U16(10);
    idx.F32(3001.0f).F32(2.0f).F32(2991.0f).F32(5.0f).U16(0).U16(0);
    body += idx.Take();
    ASSERT_TRUE(intraday::ReadMinuteReply(body.data(), body.size(), {.isIndex = true}, head, minutes));
    EXPECT_FLOAT_EQ(minutes[0].fAvgPrice, 2990.0f);
    EXPECT_FLOAT_EQ(minutes[0].fStrength, -12.0f);
    EXPECT_FLOAT_EQ(minutes[0].fValueA, 75.0f);
    EXPECT_FLOAT_EQ(minutes[1].fValueA, -1.0f);
}

// The scaling belongs to the past-day reader, not to the warrant flag alone: 2500 becomes 25 and
// 700 becomes 7, while the default reader leaves the same bytes at 2500.
TEST(MinuteWireTest, PastDayWarrantValuesAreInHundreds) {
    std::string body = Head(1, 0, 0, 1);
    quotesim::BodyWriter rec(quotesim::ByteOrder::Big);
    rec.F32(1.5f).F32(100.0f).F32(150.0f).F32(2500.0f).F32(700.0f);
    body += rec.Take();
    intraday::MinuteReplyHead head;
    std::vector<Minute> minutes;
    const RecordForm past{.shWarrant = true, .reader = MinuteReader::PastDay};
    ASSERT_TRUE(intraday::ReadMinuteReply(body.data(), body.size(), past, head, minutes));
    EXPECT_FLOAT_EQ(minutes[0].fValueA, 25.0f);
    EXPECT_FLOAT_EQ(minutes[0].fValueB, 7.0f);
    ASSERT_TRUE(intraday::ReadMinuteReply(body.data(), body.size(), {.shWarrant = true}, head, minutes));
    EXPECT_FLOAT_EQ(minutes[0].fValueA, 2500.0f);
}

// The unaltered body must pass first, so that each refusal below comes from the one thing changed.
// It holds 35 + 2 * 12 = 59 bytes; a count of 3 would need 71.
TEST(MinuteWireTest, RepliesThatDoNotHoldTheirRecordsAreRefused) {
    quotesim::BodyWriter two(quotesim::ByteOrder::Big);
    two.F32(10.0f).F32(1.0f).F32(10.0f).F32(10.1f).F32(2.0f).F32(20.2f);
    const std::string records = two.Take();
    const std::string good = Head(0, 0, 0, 2) + records;
    intraday::MinuteReplyHead head;
    std::vector<Minute> minutes;
    ASSERT_TRUE(intraday::ReadMinuteReply(good.data(), good.size(), {}, head, minutes));

    const std::string cases[] = {
        Head(0, 0, 0, 3) + records,       // count beyond the body
        Head(0, 0, 0, 0xFFFF) + records,  // a negative count
        good.substr(0, good.size() - 1),  // the last record cut short
        good.substr(0, 20),               // the head cut short
        std::string(),                    // nothing
    };
    for (const std::string& body : cases) {
        intraday::MinuteReplyHead h;
        // The id 77 and the one-element vector are markers: a reader that filled its outputs
        // before checking the length would overwrite them.
        h.stockId = 77;
        std::vector<Minute> m(1);
        EXPECT_FALSE(intraday::ReadMinuteReply(body.data(), body.size(), {}, h, m));
        EXPECT_EQ(h.stockId, 77);  // nothing taken
        EXPECT_EQ(m.size(), 1u);
    }
}

// The expected strings carry explicit lengths because they contain zero bytes, at which a plain
// literal would end. Byte order shows in the ids: 600000 is 00 09 27 C0 in the big-endian
// requests, while 4000001 is 01 09 3D 00 in the metals ones.
TEST(MinuteWireTest, RequestBodiesAreBigEndianAndLittleEndianForMetals) {
    EXPECT_EQ(intraday::EncodeMinuteRequest({600000, 64, 20240103, 2}),
              std::string("\x00\x09\x27\xC0\x00\x40\x01\x34\xD6\xE7\x00\x02", 12));
    EXPECT_EQ(intraday::EncodeOneMinuteRequest(1, 20240105, 1),
              std::string("\x00\x00\x00\x01\x01\x34\xD6\xE9\x00\x01", 10));
    EXPECT_EQ(intraday::EncodeFieldRequest(1399001, {-1, 52}),
              std::string("\x00\x15\x58\xD9\x00\x02\xFF\xFF\x00\x34", 10));
    EXPECT_EQ(intraday::EncodeBidRequest(600000), std::string("\x00\x09\x27\xC0\x00\x00", 6));
    EXPECT_EQ(intraday::EncodeMetalsMinuteRequest(4, 4000001),
              std::string("\x04\x00\x02\x00\x00\x00\x01\x09\x3D\x00\x63\x00\x00\x00\x00\x00\x00\x00", 18));
    EXPECT_EQ(intraday::EncodeMetalsSnapshotRequest(3, 7, 1, 3000002),
              std::string("\x03\x00\x22\x03\x00\x00\x00\x00\x01\x00\x07\x00\x01\xC2\xC6\x2D\x00", 17) +
                  std::string(4, '\0'));
}

// Field -1 occupies 22 bytes of text and field 52 a 4-byte float. A name filling all 22 bytes has
// no terminator on the wire, so 21 characters are kept and the value after it must still be read
// from the right offset.
TEST(MinuteWireTest, FieldNamesAreCutAndTerminated) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(600000).U16(2).Bytes(std::string(22, 'A')).F32(12.5f);
    const std::string body = w.Take();
    int32_t id = 0;
    int16_t count = 0;
    std::vector<intraday::FieldReplyCell> cells;
    ASSERT_TRUE(intraday::ReadFieldReply(body.data(), body.size(), {-1, 52}, id, count, cells));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(std::string(cells[0].name), std::string(21, 'A'));
    EXPECT_FLOAT_EQ(cells[1].value, 12.5f);
    // A count other than the chart's gives no cells; a body short of its cells is refused.
    ASSERT_TRUE(intraday::ReadFieldReply(body.data(), body.size(), {-1}, id, count, cells));
    EXPECT_TRUE(cells.empty());
    EXPECT_FALSE(intraday::ReadFieldReply(body.data(), body.size() - 1, {-1, 52}, id, count, cells));
}

}  // namespace
