/*
 * Checks two utilities from the outside: unpacking a zlib stream into a caller's buffer, and
 * deriving a serial string from a machine id. The unpacking tests pack generated records with zlib
 * itself and pass them through one wrapper, whose length argument carries the buffer's capacity in
 * and the inflated size out. The serial test feeds fixed ids to the pure derivation first, then
 * calls the function that uses the real machine.
 */
#include "outside/utilset/Utilset.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// compressBound gives the worst-case size, so compress2 cannot run out of room; it then overwrites
// size with the real packed length, to which the string is cut.
std::string Compress(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

// Rows differ only in the counter, so they pack well. The text is 188,890 bytes: 5000 rows of 34
// fixed characters plus 18,890 counter digits.
std::string SampleRecords() {
    std::string raw;
    for (int i = 0; i < 5000; ++i) raw += "20240102,10.50,10.80,10.20,10.66," + std::to_string(i) + "\n";
    return raw;
}

// Only length tells the callee how much room there is; the vector's own size is not passed, so a
// test may state less than it allocated.
bool Inflate(const std::string& packed, std::vector<unsigned char>& out, ULONG& length) {
    return myZipUnCompress(out.data(), &length, reinterpret_cast<const unsigned char*>(packed.data()),
                           static_cast<ULONG>(packed.size()));
}

TEST(MyZipUnCompress, InflatesIntoTheCallersBufferAndReportsTheLength) {
    const std::string raw = SampleRecords();
    const std::string packed = Compress(raw);
    std::vector<unsigned char> out(raw.size() + 64, 0);
    ULONG length = static_cast<ULONG>(out.size());
    ASSERT_TRUE(Inflate(packed, out, length));
    ASSERT_EQ(length, raw.size());
    EXPECT_EQ(std::memcmp(out.data(), raw.data(), raw.size()), 0);
    EXPECT_EQ(out[raw.size()], 0);  // nothing written past the inflated bytes

    // Exactly enough room is enough.
    std::vector<unsigned char> exact(raw.size());
    length = static_cast<ULONG>(exact.size());
    EXPECT_TRUE(Inflate(packed, exact, length));
}

// Failures never write past the buffer and leave the length as it was.
TEST(MyZipUnCompress, RefusesDamagedTruncatedAndOversizedStreams) {
    const std::string raw = SampleRecords();
    const std::string packed = Compress(raw);
    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x55;
    // A zlib stream ends with its Adler-32 checksum, so this changes the trailer while the line
    // above changes the packed data.
    damaged[damaged.size() - 1] ^= 0x55;  // the checksum as well
    struct Case {
        const char* what;
        std::string input;
        size_t room;
    } cases[] = {
        {"one byte short of room", packed, raw.size() - 1},
        {"truncated stream", packed.substr(0, packed.size() / 2), raw.size() + 64},
        {"damaged stream", damaged, raw.size() + 64},
        {"not a zlib stream", std::string("PK\x03\x04 plain bytes"), raw.size() + 64},
        {"header only", packed.substr(0, 2), raw.size() + 64},
    };
    for (const Case& c : cases) {
        // Sixteen guard bytes follow the stated room. With room 188,889, indices 188,889 to
        // 188,904 must still hold 0xAB after the call.
        std::vector<unsigned char> out(c.room + 16, 0xAB);
        ULONG length = static_cast<ULONG>(c.room);
        EXPECT_FALSE(Inflate(c.input, out, length)) << c.what;
        EXPECT_EQ(length, c.room) << c.what;
        for (size_t i = c.room; i < out.size(); ++i) ASSERT_EQ(out[i], 0xAB) << c.what;
    }

    std::vector<unsigned char> out(16);
    ULONG length = 16;
    const unsigned char byte = 0;
    EXPECT_FALSE(myZipUnCompress(nullptr, &length, &byte, 1));
    EXPECT_FALSE(myZipUnCompress(out.data(), nullptr, &byte, 1));
    EXPECT_FALSE(myZipUnCompress(out.data(), &length, nullptr, 1));
    EXPECT_FALSE(myZipUnCompress(out.data(), &length, &byte, 0));
}

TEST(GetMySoftSerial, IsStableHexAndHidesTheMachineId) {
    // Surrounding whitespace must not affect the serial, while a change in the last digit must.
    const std::string a = utilset::SoftSerialFromMachineId("0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(a, utilset::SoftSerialFromMachineId("  0123456789abcdef0123456789abcdef"));
    EXPECT_NE(a, utilset::SoftSerialFromMachineId("0123456789abcdef0123456789abcdee"));
    ASSERT_EQ(a.size(), static_cast<size_t>(utilset::kSoftSerialLength));
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(a.find("0123456789"), std::string::npos);
    EXPECT_TRUE(utilset::SoftSerialFromMachineId(" \n").empty());

    // The skip leaves the test here, so the fixed-id checks above run on every machine and the
    // rest only where an id file exists.
    if (!std::filesystem::exists("/etc/machine-id") && !std::filesystem::exists("/var/lib/dbus/machine-id"))
        GTEST_SKIP() << "this machine has no machine id";
    char first[70] = {};
    char second[70] = {};
    ASSERT_TRUE(GetMySoftSerial(first, sizeof first));
    ASSERT_TRUE(GetMySoftSerial(second, sizeof second));
    EXPECT_STREQ(first, second);
    EXPECT_EQ(std::strlen(first), static_cast<size_t>(utilset::kSoftSerialLength));

    char small[32];
    std::memset(small, 'z', sizeof small);
    EXPECT_FALSE(GetMySoftSerial(small, sizeof small));
    EXPECT_EQ(small[0], 'z');
    EXPECT_FALSE(GetMySoftSerial(nullptr, 70));
}

}  // namespace
