/*
 * Checks the byte reader through its results alone: each test lays out bytes in a string, wraps
 * them in a reader with a chosen byte order, and compares the values, the position and the failed
 * state after the reads. Most checks are tables of cases run by one loop, with the case's name
 * streamed into the message. Reads move one shared position forward, so their order within a case
 * matters. A read that does not fit puts the reader into a failed state that lasts, which is why
 * the loops build a new reader for every case.
 */
#include "platform/core/ByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace {

using platform::ByteOrder;
using platform::ByteReader;

const char* Name(ByteOrder order) {
    return order == ByteOrder::Big ? "big" : "little";
}

TEST(ByteReader, IntegersAndFloatsOfEachWidthAndOrder) {
    // Eight different byte values, so a wrong width or order cannot give the right number by
    // chance: the first two read as 0x0102 (258) big-endian and 0x0201 (513) little-endian.
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    struct Case {
        const char* what;
        ByteOrder order;
        std::function<bool(ByteReader&, uint64_t&)> read;
        size_t width;
        uint64_t expected;
    };
    // Makes a reading function for the type of the sample, whose value is not used. The result is
    // widened to uint64_t so that one table can hold all the widths, and a failed read leaves the
    // output alone.
    auto unsignedRead = [](auto sample) {
        return [](ByteReader& r, uint64_t& out) {
            decltype(sample) v{};
            if (!r.Int(v)) return false;
            out = v;
            return true;
        };
    };
    const Case cases[] = {
        {"u8", ByteOrder::Big, unsignedRead(uint8_t{}), 1, 0x01},
        {"u8", ByteOrder::Little, unsignedRead(uint8_t{}), 1, 0x01},
        {"u16", ByteOrder::Big, unsignedRead(uint16_t{}), 2, 0x0102},
        {"u16", ByteOrder::Little, unsignedRead(uint16_t{}), 2, 0x0201},
        {"u32", ByteOrder::Big, unsignedRead(uint32_t{}), 4, 0x01020304},
        {"u32", ByteOrder::Little, unsignedRead(uint32_t{}), 4, 0x04030201},
        {"u64", ByteOrder::Big, unsignedRead(uint64_t{}), 8, 0x0102030405060708},
        {"u64", ByteOrder::Little, unsignedRead(uint64_t{}), 8, 0x0807060504030201},
    };
    for (const Case& c : cases) {
        ByteReader r(bytes, c.order);
        uint64_t value = 0;
        ASSERT_TRUE(c.read(r, value)) << c.what << ' ' << Name(c.order);
        EXPECT_EQ(value, c.expected) << c.what << ' ' << Name(c.order);
        // The string is longer than all but the 64-bit reads, so the position shows that just the
        // value's own bytes were consumed.
        EXPECT_EQ(r.Position(), c.width) << c.what << ' ' << Name(c.order);
        EXPECT_TRUE(r.Ok());
    }

    // Signed values keep their sign; floats are their IEEE bits in the reader's order.
    struct SignedCase {
        // An i16, an i32 and a float back to back, 2 + 4 + 4 = 10 bytes. The explicit length is
        // needed because the literal holds zero bytes, which would otherwise end the string early.
        std::string bytes;
        ByteOrder order;
        int16_t i16;
        int32_t i32;
        float f32;
    };
    // In the big-endian row FF FE is -2, FF FE FF FF is -65537, and 41 48 00 00 is 1.5625 * 2^3 =
    // 12.5. The second row holds the same values with each one's bytes reversed on its own, not
    // the row as a whole.
    const SignedCase signedCases[] = {
        {std::string("\xFF\xFE\xFF\xFE\xFF\xFF\x41\x48\x00\x00", 10), ByteOrder::Big, -2, -65537, 12.5f},
        {std::string("\xFE\xFF\xFF\xFF\xFE\xFF\x00\x00\x48\x41", 10), ByteOrder::Little, -2, -65537, 12.5f},
    };
    for (const SignedCase& c : signedCases) {
        ByteReader r(c.bytes, c.order);
        int16_t i16 = 0;
        int32_t i32 = 0;
        float f32 = 0;
        ASSERT_TRUE(r.I16(i16) && r.I32(i32) && r.F32(f32)) << Name(c.order);
        EXPECT_EQ(i16, c.i16) << Name(c.order);
        EXPECT_EQ(i32, c.i32) << Name(c.order);
        EXPECT_EQ(f32, c.f32) << Name(c.order);
        EXPECT_TRUE(r.AtEnd());
    }
    for (ByteOrder order : {ByteOrder::Big, ByteOrder::Little}) {
        std::string bits("\x40\x29\x00\x00\x00\x00\x00\x00", 8);  // 12.5 as a double
        // There is one value here, so reversing the whole string gives its little-endian form,
        // ending in 29 40.
        if (order == ByteOrder::Little) bits.assign(bits.rbegin(), bits.rend());
        ByteReader r(bits, order);
        double f64 = 0;
        ASSERT_TRUE(r.F64(f64)) << Name(order);
        EXPECT_EQ(f64, 12.5) << Name(order);
    }
}

// Once a read does not fit, it and every later read fail, even reads that would fit; the
// position and the outputs stay as they were.
TEST(ByteReader, AReadPastTheEndFailsAndStaysFailed) {
    // The function returns true when something went wrong: either the call reported success or it
    // left an unexpected output. One EXPECT_FALSE on it therefore checks both the result and the
    // output.
    struct Step {
        const char* what;
        std::function<bool(ByteReader&)> read;
    };
    const Step laterReads[] = {
        {"u8",
         [](ByteReader& r) {
             // The 7 is a marker: one byte is still unread when this runs, so this read would fit,
             // and only the earlier failure may stop it.
             uint8_t v = 7;
             return r.U8(v) || v != 7;
         }},
        {"u16",
         [](ByteReader& r) {
             uint16_t v = 7;
             return r.U16(v) || v != 7;
         }},
        {"f32",
         [](ByteReader& r) {
             float v = 7;
             return r.F32(v) || v != 7;
         }},
        {"no bytes",
         [](ByteReader& r) {
             std::string_view v;
             return r.Bytes(0, v);
         }},
        {"skip nothing", [](ByteReader& r) { return r.Skip(0); }},
        {"skip up to", [](ByteReader& r) { return r.SkipUpTo(1); }},
        {"text",
         [](ByteReader& r) {
             std::string v = "kept";
             return r.FixedText(1, v) || v != "kept";
         }},
        {"text up to",
         [](ByteReader& r) {
             char dst[4] = "abc";
             // A character buffer differs from the other outputs: on failure it must become the
             // empty string, so that a caller printing it does not show old text. The std::string
             // in the step before keeps its value.
             return r.FixedTextUpTo(1, dst, sizeof dst) || dst[0] != '\0';
         }},
        {"no elements", [](ByteReader& r) { return r.Fits(0, 1); }},
        {"magic", [](ByteReader& r) { return r.Expect(""); }},
        {"rest", [](ByteReader& r) { return !r.Rest().empty(); }},
    };
    // Ways to run past the end of five bytes after a 4-byte read.
    const Step overruns[] = {
        {"u16",
         [](ByteReader& r) {
             uint16_t v = 9;
             return r.U16(v) || v != 9;
         }},
        {"u64",
         [](ByteReader& r) {
             uint64_t v = 9;
             return r.U64(v) || v != 9;
         }},
        {"bytes",
         [](ByteReader& r) {
             std::string v = "kept";
             return r.Bytes(2, v) || v != "kept";
         }},
        {"skip", [](ByteReader& r) { return r.Skip(std::numeric_limits<size_t>::max()); }},
        {"text",
         [](ByteReader& r) {
             char dst[4] = "abc";
             return r.FixedText(8, dst, sizeof dst) || dst[0] != '\0';
         }},
        {"magic", [](ByteReader& r) { return r.Expect("xy"); }},
        {"elements", [](ByteReader& r) { return r.Fits(2, 1); }},
    };
    // The 32-bit read takes 00 00 00 2A (42) and leaves one byte, so each overrun asks for at
    // least two. For the skip by the largest size_t, a plain sum of position and length would wrap
    // from 4 round to 3 and seem to fit.
    const std::string body("\x00\x00\x00\x2A\x05", 5);
    for (const Step& overrun : overruns) {
        for (const Step& later : laterReads) {
            // Every pair of overrun and later read needs its own reader, since a failure is never
            // undone.
            ByteReader r(body, ByteOrder::Big);
            uint32_t first = 0;
            ASSERT_TRUE(r.U32(first));
            EXPECT_EQ(first, 42u);
            EXPECT_FALSE(overrun.read(r)) << overrun.what;
            EXPECT_TRUE(r.Failed()) << overrun.what;
            EXPECT_FALSE(later.read(r)) << overrun.what << " then " << later.what;
            EXPECT_FALSE(r.Ok()) << overrun.what << " then " << later.what;
            EXPECT_EQ(r.Position(), 4u) << overrun.what << " then " << later.what;
            // The unread byte still counts as remaining after the failure, although Rest() hands
            // out nothing in that state.
            EXPECT_EQ(r.Remaining(), 1u) << overrun.what << " then " << later.what;
        }
    }

    // No bytes at all, and a null pointer with a size, hold nothing.
    for (ByteReader r :
         {ByteReader(std::string_view(), ByteOrder::Big), ByteReader(nullptr, 100, ByteOrder::Big)}) {
        uint8_t v = 0;
        EXPECT_EQ(r.Remaining(), 0u);
        EXPECT_FALSE(r.U8(v));
        EXPECT_TRUE(r.Failed());
    }
}

TEST(ByteReader, CountedArraysWhoseCountExceedsTheBytes) {
    struct Case {
        const char* what;
        std::string bytes;  // a big-endian u16 count, then the elements' bytes
        // Zero is treated as one, so five elements of no size do not fit in four bytes.
        size_t elementBytes;
        bool fits;
    };
    const Case cases[] = {
        {"three of four bytes in twelve", std::string("\x00\x03", 2) + std::string(12, 'e'), 4, true},
        {"three of four bytes in eleven", std::string("\x00\x03", 2) + std::string(11, 'e'), 4, false},
        {"none in nothing", std::string("\x00\x00", 2), 36, true},
        {"one in nothing", std::string("\x00\x01", 2), 1, false},
        {"the largest count of 36-byte records in 100 bytes",
         std::string("\xFF\xFF", 2) + std::string(100, 'e'), 36, false},
        {"elements of no size count as one byte", std::string("\x00\x05", 2) + std::string(4, 'e'), 0, false},
    };
    for (const Case& c : cases) {
        ByteReader r(c.bytes, ByteOrder::Big);
        // A marker that no case uses as its count, so a refused count that was stored anyway would
        // show.
        uint16_t count = 0xBEEF;
        EXPECT_EQ(r.Count(count, c.elementBytes), c.fits) << c.what;
        EXPECT_EQ(r.Ok(), c.fits) << c.what;
        if (c.fits) {
            // Count consumes just its own two bytes. The equality holds because the fitting cases
            // carry exactly their elements, 3 * 4 = 12 and 0 * 36 = 0; a fitting case with spare
            // bytes would break it.
            EXPECT_EQ(count * c.elementBytes, r.Remaining()) << c.what;
        } else {
            EXPECT_EQ(count, 0xBEEF) << c.what << ": the count is not handed out";
        }
    }
    // A count whose product with the element size would wrap around is refused all the same.
    const std::string elements(64, 'e');
    ByteReader huge(elements, ByteOrder::Big);
    // Half the range plus one, times two, wraps to 0, which would pass a check made on the
    // product.
    EXPECT_FALSE(huge.Fits(std::numeric_limits<size_t>::max() / 2 + 1, 2));

    // Length-prefixed bytes: refused past the bytes held or past the caller's limit.
    struct Prefixed {
        std::string bytes;
        size_t limit;
        bool ok;
        std::string text;
    };
    // The literals are split after the length because a hex escape takes in all the hex digits
    // that follow it, and "abc" would become part of the last one. The refused rows are a length
    // of 3 with two bytes there, a length of 3 over a limit of 2, and a length beyond both.
    const Prefixed prefixed[] = {
        {std::string("\x03\x00\x00\x00"
                     "abc",
                     7),
         3, true, "abc"},
        {std::string("\x03\x00\x00\x00"
                     "ab",
                     6),
         3, false, ""},
        {std::string("\x03\x00\x00\x00"
                     "abc",
                     7),
         2, false, ""},
        {std::string("\xFF\xFF\xFF\xFF"
                     "abc",
                     7),
         1u << 20, false, ""},
    };
    for (const Prefixed& p : prefixed) {
        ByteReader r(p.bytes, ByteOrder::Little);
        std::string text;
        EXPECT_EQ(r.CountedBytes<uint32_t>(text, p.limit), p.ok) << p.bytes.size() << ' ' << p.limit;
        EXPECT_EQ(text, p.text);
    }
}

TEST(ByteReader, FixedWidthGbkText) {
    struct Case {
        const char* what;
        std::string field;
        // Includes the terminating zero: a size of 8 leaves 7 bytes, room for three two-byte
        // characters, and a size of 6 leaves 5, room for two.
        size_t dstSize;
        std::string expected;
    };
    const std::string bank = "浦发银行";  // 8 bytes
    const Case cases[] = {
        {"zero-padded", bank + std::string(4, '\0'), 17, bank},
        {"filling the field", bank, 17, bank},
        {"ends at the first zero", std::string("AB\0CD", 5), 17, "AB"},
        {"cut to the buffer on a character boundary", bank, 8, "浦发银"},
        {"a character is never halved", bank, 6, "浦发"},
        // 乗 is 81 5C: the trail byte looks like a backslash and still goes with its lead byte.
        {"a trail byte in the ASCII range", "a乗b", 3, "a"},
        {"a trail byte in the ASCII range kept whole", "a乗b", 4, "a乗"},
        {"a buffer of one byte", bank, 1, ""},
    };
    for (const Case& c : cases) {
        // The extra letter marks the first byte after the field.
        const std::string body = c.field + "Z";
        ByteReader r(body, ByteOrder::Big);
        char dst[32];
        // Filled with non-zero bytes so that the end of the text has to come from the terminator
        // FixedText writes.
        std::memset(dst, 'x', sizeof dst);
        ASSERT_TRUE(r.FixedText(c.field.size(), dst, c.dstSize)) << c.what;
        EXPECT_EQ(std::string(dst), c.expected) << c.what;
        // The whole field is consumed whatever the text's length.
        std::string_view tail;
        ASSERT_TRUE(r.Bytes(1, tail)) << c.what;
        EXPECT_EQ(tail, "Z") << c.what;
    }

    // As a string: the GBK bytes as they are, up to the first zero.
    const std::string padded = bank + std::string("\0\xB0\xA1", 3) + "!";
    ByteReader r(padded, ByteOrder::Little);
    std::string text;
    // The field is 8 bytes of text, a zero and 2 more bytes. The text stops at the zero, while the
    // position still moves over all 11.
    ASSERT_TRUE(r.FixedText(11, text));
    EXPECT_EQ(text, bank);
    EXPECT_EQ(r.Position(), 11u);

    // A trailing field that the sender cut short gives what is there; nothing left gives "".
    const std::string reply = std::string("\x01") + "公告";
    ByteReader shortReply(reply, ByteOrder::Big);
    uint8_t flags = 0;
    char notice[16];
    char after[16] = "unchanged";
    ASSERT_TRUE(shortReply.U8(flags));
    EXPECT_TRUE(shortReply.FixedTextUpTo(256, notice, sizeof notice));
    EXPECT_EQ(std::string(notice), "公告");
    // Nothing is left to read, yet this succeeds and overwrites the old text with an empty string,
    // unlike FixedText, which fails when the field is not all there.
    EXPECT_TRUE(shortReply.FixedTextUpTo(256, after, sizeof after));
    EXPECT_EQ(std::string(after), "");
    EXPECT_TRUE(shortReply.Ok());
}

TEST(ByteReader, MagicIsComparedAndConsumed) {
    const std::string file = std::string("MKREG\0\0\1", 8) + "rest";
    ByteReader good(file, ByteOrder::Little);
    EXPECT_TRUE(good.Expect(std::string_view("MKREG\0\0\1", 8)));
    // Rest() also consumes what it returns, so the reader is at its end afterwards.
    EXPECT_EQ(good.Rest(), "rest");
    EXPECT_TRUE(good.AtEnd());

    ByteReader other(file, ByteOrder::Little);
    // The two differ only in the last byte, after the zeros, so a comparison that stopped at the
    // first zero would wrongly match. On a mismatch nothing is consumed.
    EXPECT_FALSE(other.Expect(std::string_view("MKREG\0\0\2", 8)));
    EXPECT_EQ(other.Position(), 0u);
    EXPECT_TRUE(other.Failed());
}

}  // namespace
