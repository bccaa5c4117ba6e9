/*
 * Pins the byte layout of packet fields: big-endian integers and fixed-width GBK text padded with
 * spaces. Each codec call returns the width it was given, not the number of useful bytes. Tests
 * encode into a buffer and compare raw bytes or decode them again. Buffers are often filled with
 * 0x55 beforehand, so a byte written past the field shows up.
 */
#include "src/appstate/PacketCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes a list of numbers so that bytes above 0x7F and embedded NULs can be given. Building a
// std::string from a plain literal would stop at the first NUL.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST(PacketCodecTest, IntegersAreBigEndianAndReturnTheWidth) {
    char buf[8] = {};
    const int32_t v32 = 0x01020304;
    EXPECT_EQ(g_MyInt2Buf(buf, &v32, 4), 4);
    EXPECT_EQ(std::string(buf, 4), Bytes({0x01, 0x02, 0x03, 0x04}));

    std::memset(buf, 0x55, sizeof buf);
    const int16_t v16 = 0x0A0B;
    EXPECT_EQ(g_MyInt2Buf(buf, &v16, 2), 2);
    EXPECT_EQ(std::string(buf, 3), Bytes({0x0A, 0x0B, 0x55}));

    // Any width other than 4 moves two bytes but is returned as given.
    std::memset(buf, 0x55, sizeof buf);
    EXPECT_EQ(g_MyInt2Buf(buf, &v16, 3), 3);
    EXPECT_EQ(std::string(buf, 3), Bytes({0x0A, 0x0B, 0x55}));
    int16_t back16 = 0;
    EXPECT_EQ(g_MyBuf2Int(&back16, buf, 3), 3);
    EXPECT_EQ(back16, 0x0A0B);
}

TEST(PacketCodecTest, IntegersRoundTripIncludingSignAndHighBits) {
    // Bytes of 0x80 and above are negative where char is signed, and a decoder that joined them
    // unmasked would spoil the higher bytes. 1399001 is 0x001558D9, so its last byte is such a
    // case.
    for (int32_t v : {0, 1, -1, 0x7FFFFFFF, INT32_MIN, 1399001, static_cast<int32_t>(0x80000001u)}) {
        char buf[4];
        g_MyInt2Buf(buf, &v, 4);
        int32_t back = 0;
        EXPECT_EQ(g_MyBuf2Int(&back, buf, 4), 4);
        EXPECT_EQ(back, v);
    }
    for (int16_t v : {int16_t{0}, int16_t{-1}, int16_t{0x7FFF}, int16_t{-32768}, int16_t{1800}}) {
        char buf[2];
        g_MyInt2Buf(buf, &v, 2);
        int16_t back = 0;
        EXPECT_EQ(g_MyBuf2Int(&back, buf, 2), 2);
        EXPECT_EQ(back, v);
    }
    // A 2-byte read writes only the low 16 bits of the target.
    int32_t target = 0x11110000;
    const char two[2] = {0x12, 0x34};
    g_MyBuf2Int(&target, two, 2);
    // Only the low half is compared. It is the half that changes because the low bytes come first
    // in memory on a little-endian machine.
    EXPECT_EQ(static_cast<uint32_t>(target) & 0xFFFFu, 0x1234u);
}

// The field is a std::string with its own length because some cases hold a NUL in the middle.
struct DecodeCase {
    const char* what;
    std::string field;
    std::string expected;
};

TEST(PacketCodecTest, TextDecodingTable) {
    // A lead byte is kept only together with a valid trail byte. Otherwise the lead alone is
    // dropped and the next byte is judged afresh: B0 31 gives 1, B0 20 41 gives A, and B0 00 ends
    // the text at the NUL.
    const DecodeCase cases[] = {
        {"spaces and apostrophes dropped, NUL ends", Bytes({0x41, 0x42, 0x20, 0x43, 0x27, 0x44, 0x00, 0x45}),
         "ABCD"},
        {"lone lead byte at the end dropped", Bytes({0xB0, 0xA1, 0xB0}), Bytes({0xB0, 0xA1})},
        {"trail byte 0x41 kept with its lead", Bytes({0xB0, 0x41}), Bytes({0xB0, 0x41})},
        {"trail byte in 0x40-0x7E kept", Bytes({0x81, 0x41, 0x81, 0x7E, 0x81, 0x40}),
         Bytes({0x81, 0x41, 0x81, 0x7E, 0x81, 0x40})},
        {"lead byte before a space is dropped", Bytes({0xB0, 0x20, 0x41}), "A"},
        {"lead byte before an apostrophe is dropped", Bytes({0xB0, 0x27, 0x41}), "A"},
        {"lead byte before a NUL is dropped", Bytes({0xB0, 0x00, 0xB0, 0xA1}), ""},
        {"lead byte before a digit (not a trail byte) is dropped", Bytes({0xB0, 0x31}), "1"},
        {"padding spaces vanish", std::string("600000    "), "600000"},
        {"mixed text", std::string("浦发银行 A") + Bytes({0x27}), std::string("浦发银行A")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old content must be replaced even when the decoded text is empty.
        CString text("old");
        EXPECT_EQ(g_MyBuf2String(text, c.field.data(), static_cast<int>(c.field.size())),
                  static_cast<LONG>(c.field.size()));
        EXPECT_EQ(text.ToStdString(), c.expected);
        EXPECT_EQ(g_MyBuf2String(c.field.data(), static_cast<int>(c.field.size())).ToStdString(), c.expected);
    }
}

TEST(PacketCodecTest, GbkCharactersWithAsciiRangeTrailBytesSurvive) {
    // Trail bytes that look like ASCII: '@', 'A', 'a', 'z', '~' and '\\'.
    const std::string name = "丂丄乤亃亊乗";
    // Fails first if the literal was not compiled as GBK, in which case the round trip below would
    // test other bytes.
    ASSERT_EQ(name, Bytes({0x81, 0x40, 0x81, 0x41, 0x81, 0x61, 0x81, 0x7A, 0x81, 0x7E, 0x81, 0x5C}));
    char field[16];
    // Six characters fill 12 of the 16 bytes. The four padding spaces disappear again on decoding.
    g_MyString2Buf(field, CString(name.c_str()), sizeof field);
    EXPECT_EQ(g_MyBuf2String(field, sizeof field).ToStdString(), name);
}

TEST(PacketCodecTest, TextEncodingPadsWithSpacesAndWritesNoNul) {
    char buf[8];
    std::memset(buf, 0x55, sizeof buf);
    EXPECT_EQ(g_MyString2Buf(buf, CString("ABC"), 6), 6);
    EXPECT_EQ(std::string(buf, 7), std::string("ABC   ") + '\x55');

    std::memset(buf, 0x55, sizeof buf);
    EXPECT_EQ(g_MyString2Buf(buf, CString("ABCDEFG"), 4), 4);
    EXPECT_EQ(std::string(buf, 5), std::string("ABCD") + '\x55');

    // A two-byte character cut by the field's end is left out rather than halved.
    std::memset(buf, 0x55, sizeof buf);
    EXPECT_EQ(g_MyString2Buf(buf, CString("A浦发"), 4), 4);
    // A and 浦 take three bytes and 发 would need the fourth and fifth, so the fourth becomes a
    // space.
    EXPECT_EQ(std::string(buf, 4), std::string("A浦 "));
}

TEST(PacketCodecTest, TextRoundTripOfAStockName) {
    char field[22];
    g_MyString2Buf(field, CString("中国平安"), sizeof field);
    EXPECT_EQ(g_MyBuf2String(field, sizeof field), CString("中国平安"));
    // A zero width writes and reads nothing.
    EXPECT_EQ(g_MyString2Buf(field, CString("X"), 0), 0);
    // 0xD6 is the first byte of 中 from the earlier write, which shows that the call with width 0
    // left the field alone.
    EXPECT_EQ(field[0], static_cast<char>(0xD6));
    EXPECT_TRUE(g_MyBuf2String(field, 0).IsEmpty());
}

}  // namespace
