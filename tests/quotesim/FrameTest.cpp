#include "tools/quotesim/Frame.h"

#include <gtest/gtest.h>

namespace {

using quotesim::BodyReader;
using quotesim::BodyWriter;
using quotesim::ByteOrder;
using quotesim::FrameHeader;

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(FrameTest, HeaderBytesInEachOrder) {
    FrameHeader head;
    head.dataId = 5;
    head.type = 2000;
    EXPECT_EQ(Hex(quotesim::EncodeFrame(head, "", ByteOrder::Big)),
              "01 11 40 00 00 00 00 05 07 D0 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(quotesim::EncodeFrame(head, std::string(21, 'x'), ByteOrder::Little).substr(0, 20)),
              "11 01 00 40 05 00 00 00 D0 07 15 00 00 00 00 00 00 00 00 00");
}

TEST(FrameTest, DetectsTheThreeHeaderForms) {
    struct Case {
        const char* first4;
        std::optional<ByteOrder> order;
    } cases[] = {
        {"\x01\x11\x40\x00", ByteOrder::Big}, {"\x11\x01\x00\x40", ByteOrder::Little},
        {"\x04\x43\x00\x01", ByteOrder::Big},  // precious-metals login
        {"\x43\x04\x01\x00", std::nullopt},   {"GET ", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotesim::DetectByteOrder(reinterpret_cast<const uint8_t*>(c.first4)), c.order)
            << Hex(std::string_view(c.first4, 4));
    }
}

TEST(FrameTest, HeaderRoundTrip) {
    FrameHeader head;
    head.dataId = 0xA1B2C3D4;
    head.type = 3203;
    head.length = 0x1A000;
    head.compress = 1;
    head.orgLength = 123456;
    for (ByteOrder order : {ByteOrder::Big, ByteOrder::Little}) {
        uint8_t wire[quotesim::kHeaderSize];
        quotesim::EncodeHeader(head, order, wire);
        FrameHeader back = quotesim::DecodeHeader(wire, order);
        EXPECT_EQ(back.mark, head.mark);
        EXPECT_EQ(back.mark2, head.mark2);
        EXPECT_EQ(back.dataId, head.dataId);
        EXPECT_EQ(back.type, head.type);
        EXPECT_EQ(back.length, head.length);
        EXPECT_EQ(back.compress, head.compress);
        EXPECT_EQ(back.orgLength, head.orgLength);
    }
}

TEST(FrameTest, BodyReaderStopsAtTheEnd) {
    std::string body =
        BodyWriter(ByteOrder::Big).U16(7).U32(0x01020304).F32(12.5f).FixedText("浦发", 8).Take();
    ASSERT_EQ(body.size(), 18u);
    BodyReader reader(body, ByteOrder::Big);
    uint16_t a = 0;
    uint32_t b = 0;
    float c = 0;
    std::string name;
    ASSERT_TRUE(reader.U16(a));
    ASSERT_TRUE(reader.U32(b));
    ASSERT_TRUE(reader.F32(c));
    ASSERT_TRUE(reader.FixedText(8, name));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 0x01020304u);
    EXPECT_EQ(c, 12.5f);
    EXPECT_EQ(name, "浦发");
    uint8_t extra;
    EXPECT_FALSE(reader.U8(extra));
    EXPECT_EQ(reader.Position(), 18u);

    BodyReader shortReader(std::string_view(body).substr(0, 3), ByteOrder::Big);
    EXPECT_TRUE(shortReader.U16(a));
    EXPECT_FALSE(shortReader.U32(b));
    EXPECT_EQ(shortReader.Remaining(), 1u);  // a failed read leaves the position
}

}  // namespace
