#include "src/datalink/Des.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(const std::string& hex) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Hex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// Known answers computed once by a separate model of the file's bit conventions (a FIPS DES on
// 64-bit integers, checked against a standard DES, with each byte's bits reversed at the edges,
// S-box values reversed within their four bits, and no final exchange).
TEST(DesTest, KnownAnswersOfTheFileConventions) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"c9bdb4a8bad3c1f7", "6162630000000000", "acae99e1cb368b1e"},  // the shipped key, "abc"
        {"0123456789abcdef", "0000000000000000", "25706ab8c73c7bf1"},
        // The textbook FIPS example (whose FIPS answer is 85e813540f0ab405) differs here.
        {"133457799bbcdff1", "0123456789abcdef", "d172a2135bdccb97"},
        {"0123456789abcdeffedcba9876543210", "70617373706f7274", "94c37a368221df6f"},  // triple, 16-byte key
        {"0123456789abcdeffedc", "70617373706f7274", "5d1df25e157b2e9e"},  // K2 completed with zeros
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto key = Bytes(c.key);
        const auto plain = Bytes(c.plain);
        unsigned char out[8] = {};
        DesEncrypt(out, plain.data(), 8, key.data(), static_cast<int32_t>(key.size()));
        EXPECT_EQ(Hex(out, 8), c.cipher);
        unsigned char back[8] = {};
        DesDecrypt(back, out, 8, key.data(), static_cast<int32_t>(key.size()));
        EXPECT_EQ(Hex(back, 8), c.plain);
    }
}

TEST(DesTest, BlocksAreIndependentAndInPlaceWorks) {
    const auto key = Bytes("c9bdb4a8bad3c1f7");
    unsigned char buffer[24];
    for (int i = 0; i < 24; ++i) buffer[i] = static_cast<unsigned char>(i % 8 == 0 ? 'a' : 0);
    buffer[0] = buffer[16] = 'x';
    DES des;
    ASSERT_TRUE(des.Run(buffer, buffer, 24, key.data(), 8, false));
    EXPECT_EQ(std::memcmp(buffer, buffer + 16, 8), 0);  // equal blocks give equal cipher blocks
    EXPECT_NE(std::memcmp(buffer, buffer + 8, 8), 0);
    ASSERT_TRUE(des.Run(buffer, buffer, 24, key.data(), 8, true));
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(buffer[8], 'a');
    EXPECT_EQ(buffer[9], 0);
}

TEST(DesTest, PartialBlockIsProcessedWhole) {
    const auto key = Bytes("0123456789abcdef");
    unsigned char in[16] = {'a', 'b', 'c', 0, 0, 0, 0, 0, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    unsigned char out[16];
    std::memset(out, 0xEE, sizeof out);
    DesEncrypt(out, in, 3, key.data(), 8);
    unsigned char whole[8];
    DesEncrypt(whole, in, 8, key.data(), 8);
    EXPECT_EQ(std::memcmp(out, whole, 8), 0);
    EXPECT_EQ(out[8], 0xEE);  // nothing past the rounded length
}

TEST(DesTest, RefusalsLeaveTheOutputAlone) {
    const auto key = Bytes("0123456789abcdef");
    unsigned char in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char out[8] = {};
    DES des;
    EXPECT_FALSE(des.Run(out, in, 0, key.data(), 8, false));
    EXPECT_FALSE(des.Run(out, in, -20, key.data(), 8, false));
    EXPECT_FALSE(des.Run(nullptr, in, 8, key.data(), 8, false));
    EXPECT_FALSE(des.Run(out, nullptr, 8, key.data(), 8, false));
    EXPECT_FALSE(des.Run(out, in, 8, nullptr, 8, false));
    DesEncrypt(out, in, 8, key.data(), 0);
    DesDecrypt(out, in, -1, key.data(), 8);
    for (unsigned char b : out) EXPECT_EQ(b, 0);
}

}  // namespace
