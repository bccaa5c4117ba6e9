/*
 * Checks the Base64 and AES helpers against known answers, round trips and bad input. Base64 is
 * tested in both directions and for what decoding ignores. The AES helpers take a 16-byte key
 * through a bare pointer, use a fixed IV and pad to whole blocks, and report failure by an empty
 * string. Hex and Unhex turn binary keys and ciphers into readable text and back.
 */
#include "src/basekit/Crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The loop variable is unsigned so that bytes from 0x80 up give an index of 0 to 15: 0xa9 becomes
// "a9". A signed char would shift to a negative index.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Takes digits in pairs; an odd last digit is dropped, and std::stoi throws when a pair does not
// begin with a number.
std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The key begins with a zero byte, so it must be passed as data() with its fixed length and never
// treated as a C string.
const std::string kKey = Unhex("000102030405060708090a0b0c0d0e0f");

TEST(Base64Test, Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"ab", "YWI="},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(util::base64Encode(plain), encoded);
        EXPECT_EQ(util::base64Decode(encoded), plain);
    }
}

TEST(Base64Test, LongInputStaysOnOneLineAndBinaryRoundTrips) {
    const std::string hundred(100, 'x');
    const std::string encoded = util::base64Encode(hundred);
    // 100 bytes make 34 groups of three, the last one padded, and 34 * 4 = 136 characters with no
    // room for line breaks.
    EXPECT_EQ(encoded.size(), 136u);
    EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);

    std::string binary;
    // All 256 byte values, zero included, so a length taken from a terminator would cut the data
    // short.
    for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
    EXPECT_EQ(util::base64Decode(util::base64Encode(binary)), binary);
}

TEST(Base64Test, DecodeSkipsForeignCharactersAndDropsPartialBits) {
    EXPECT_EQ(util::base64Decode("YW\r\nJj"), "abc");
    EXPECT_EQ(util::base64Decode(" Y*W J\tj "), "abc");
    EXPECT_EQ(util::base64Decode("YWJjZ"), "abc");  // six bits left over: no byte
    EXPECT_EQ(util::base64Decode("!!!"), "");
}

TEST(AesTest, KnownAnswersWithTheFixedIv) {
    // Computed with an independent AES-128-CBC tool, IV 3c9e07b1d45a8f26e1c07b93a5d2486f.
    EXPECT_EQ(Hex(util::AesEncrypt(kKey.data(), std::string("abc"))), "a9e85fe37fcd12a12ae4a88028dbc624");
    // Empty input still gives one block, made up of padding alone.
    EXPECT_EQ(Hex(util::AesEncrypt(kKey.data(), std::string())), "1fdad0cf5308c9b05876ee92a2d231d8");
    EXPECT_EQ(Hex(util::AesEncrypt(kKey.data(), std::string("0123456789abcdef"))),
              "d4df1f48e9e7631bd09705c3653ba0520dc92d7993cfe13f186662022f36bfe1");
}

TEST(AesTest, Rfc3602FirstCaseThroughTheFixedIv) {
    // RFC 3602 case 1 uses its own IV; XOR-ing the difference of the two IVs into the plaintext
    // gives the same first cipher block under the fixed IV.
    const std::string key = Unhex("06a9214036b8a15b512e03d534120006");
    const std::string adjusted =
        Unhex("5258d39425a11b74398dc278a9209749");  // "Single block msg" ^ IVrfc ^ IVfixed
    const std::string cipher = util::AesEncrypt(key.data(), adjusted);
    // The input fills one block exactly, so padding adds a second. Only the first block can be
    // compared with the RFC's answer, and the assertion keeps substr in range.
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(Hex(cipher.substr(0, 16)), "e353779c1079aeb82708942dbe77181a");
    EXPECT_EQ(util::AesDecrypt(key.data(), cipher), adjusted);
}

TEST(AesTest, LengthsPaddingAndRoundTrips) {
    // Lengths 0 to 33 cross two block boundaries: 15 gives 16 bytes, 16 gives 32 and 32 gives 48,
    // as a full block always gets another block of padding.
    for (size_t length = 0; length <= 33; ++length) {
        SCOPED_TRACE(length);
        std::string data;
        for (size_t i = 0; i < length; ++i) data.push_back(static_cast<char>(i * 37));
        const std::string cipher = util::AesEncrypt(kKey.data(), data.data(), data.size());
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
        EXPECT_EQ(util::AesDecrypt(kKey.data(), cipher.data(), cipher.size()), data);
    }
}

// The two keys agree up to their first zero byte, so code that stopped there would encrypt alike
// under both.
TEST(AesTest, KeyIsSixteenBytesWhateverZerosItHolds) {
    const char withZero[16] = {'k', 0, 'e', 'y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const char truncated[16] = {'k', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::string data = "payload";
    EXPECT_NE(util::AesEncrypt(withZero, data), util::AesEncrypt(truncated, data));
    EXPECT_EQ(util::AesDecrypt(withZero, util::AesEncrypt(withZero, data)), data);
}

TEST(AesTest, FailuresGiveAnEmptyResult) {
    const std::string cipher = util::AesEncrypt(kKey.data(), std::string("secret text"));
    const std::string otherKey(16, 'z');
    // Only inequality is checked, because garbled output can end in valid padding by chance and
    // then is not empty.
    EXPECT_NE(util::AesDecrypt(otherKey.data(), cipher), "secret text");
    EXPECT_EQ(util::AesDecrypt(kKey.data(), cipher + '\x01'), "");  // 17 bytes: not whole blocks
    EXPECT_EQ(util::AesDecrypt(kKey.data(), std::string()), "");
    EXPECT_EQ(util::AesEncrypt(nullptr, std::string("x")), "");
    EXPECT_EQ(util::AesDecrypt(nullptr, cipher), "");
    // A damaged last block fails its padding check rather than giving part of the plaintext.
    std::string damaged = cipher;
    // The text and its padding share one block, and changing any cipher byte garbles the whole
    // block on decryption, padding included.
    damaged[damaged.size() - 1] ^= 0x5A;
    EXPECT_EQ(util::AesDecrypt(kKey.data(), damaged), "");
}

}  // namespace
