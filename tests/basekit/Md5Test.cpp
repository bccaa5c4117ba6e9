/*
 * Checks an MD5 class that returns lowercase hex text, for strings, keyed digests and whole files.
 * Fixed published vectors cover the known cases, and small helpers built on Crypto++ supply the
 * expected digest for lengths and keys that have no vector. String inputs go in as bare pointers
 * and so end at the first zero byte, while the file path has to digest such bytes too. String
 * results live in one buffer shared between objects, so each is compared before the next call.
 */
#include "src/basekit/Md5.h"

#include "platform/core/File.h"
#include "tests/support/TestSupport.h"

// Must stand before the Crypto++ headers: without it md5.h does not provide the CryptoPP::Weak
// namespace that both helpers use.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/hex.h>
#include <crypto++/hmac.h>
#include <crypto++/md5.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// An independent implementation, as the oracle for lengths around the block boundaries.
std::string OracleMd5(const std::string& data) {
    CryptoPP::Weak::MD5 md5;
    std::string out;
    // With true as second argument the source pushes all data through during construction, so the
    // digest is in out when the statement ends. Each filter owns the one attached to it; md5 and
    // out are only referenced and must outlive the chain. The false asks for lowercase hex.
    CryptoPP::StringSource(
        data, true,
        new CryptoPP::HashFilter(md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out), false)));
    return out;
}

std::string OracleHmac(const std::string& key, const std::string& data) {
    // The key length is passed explicitly, so a zero byte inside a key would count here.
    CryptoPP::HMAC<CryptoPP::Weak::MD5> hmac(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
    std::string out;
    CryptoPP::StringSource(
        data, true,
        new CryptoPP::HashFilter(hmac, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out), false)));
    return out;
}

TEST(Md5Test, Rfc1321Suite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // One object serves every case, so a call that kept state from the previous text would fail
    // the next comparison.
    CMd5A md5;
    for (const auto& [text, digest] : cases) {
        SCOPED_TRACE(text);
        EXPECT_STREQ(md5.MDString(text), digest);
    }
}

TEST(Md5Test, LengthsAroundThePaddingBoundaryMatchAnIndependentDigest) {
    CMd5A md5;
    // MD5 appends at least one byte plus an 8-byte length and fills blocks of 64. So 55 + 9 = 64
    // still fits one block and 56 needs a second; 119 + 9 = 128 fits two and 120 needs a third.
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        SCOPED_TRACE(length);
        std::string text;
        // Gives character codes 33 to 122, never zero, because MDString receives no length and
        // would stop early.
        for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('!' + i % 90));
        EXPECT_EQ(md5.MDString(text.c_str()), OracleMd5(text));
    }
}

TEST(Md5Test, ResultBufferIsSharedAndOverwritten) {
    CMd5A a;
    CMd5A b;
    char* first = a.MDString("abc");
    char* second = b.MDString("a");
    EXPECT_EQ(first, second);
    // first pointed at the digest of "abc", but now reads as the digest of "a": the buffer belongs
    // to no single object, so a caller must copy a result it wants to keep.
    EXPECT_STREQ(first, "0cc175b9c0f1b6a831c399e269772661");
}

TEST(Md5Test, HmacRfc2104And2202Cases) {
    struct Case {
        std::string key;
        std::string text;
        const char* code;
    };
    const Case cases[] = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18"
         "\x19",
         std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    CMd5A md5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(md5.hmac_md5(c.text.c_str(), c.key.c_str()), c.code);
    }
}

TEST(Md5Test, HmacKeysAroundTheBlockSize) {
    // A key of 65 bytes or more is replaced by its digest; 64 bytes is used as it is.
    CMd5A md5;
    for (size_t length : {1u, 63u, 64u, 65u, 100u}) {
        SCOPED_TRACE(length);
        const std::string key(length, 'k');
        // The left side is a char pointer, but the right side is a std::string, so this compares
        // contents and not addresses.
        EXPECT_EQ(md5.hmac_md5("text", key.c_str()), OracleHmac(key, "text"));
    }
    // Key and text end at their first zero byte.
    EXPECT_STREQ(md5.hmac_md5("Hi There", std::string("Jefe\0more", 9).c_str()),
                 OracleHmac("Jefe", "Hi There").c_str());
}

TEST(Md5Test, FileDigests) {
    const auto folder = testsupport::MakeTempDir("md5");
    testsupport::WriteBytes(folder / "empty.bin", "");
    std::string content;
    // The cast wraps the values, so the content holds zero bytes, the first one at i = 0. The file
    // digest must therefore go by length. 3000 bytes make two full chunks of 1024 and a rest of
    // 952.
    for (int i = 0; i < 3000; ++i) content.push_back(static_cast<char>(i * 7));  // crosses 1024-byte chunks
    testsupport::WriteBytes(folder / "data.bin", content);

    CMd5A md5;
    EXPECT_EQ(std::string(md5.MDFile(CString((folder / "empty.bin").c_str()))),
              "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(std::string(md5.MDFile(CString((folder / "data.bin").c_str()))), OracleMd5(content));
}

TEST(Md5Test, MissingFileShowsTheMessageAndGivesEmptyText) {
    // Static, so that the lambda below can write to it without a capture. It also survives a
    // repeated run of the test, hence the clear.
    static std::string shown;
    shown.clear();
    const auto saved = platform::g_exceptionReporter;
    platform::g_exceptionReporter = [](LPCSTR message, UINT) {
        shown = message;
        return 1;
    };
    CMd5A md5;
    const CString digest = md5.MDFile(CString((testsupport::MakeTempDir("md5") / "missing.bin").c_str()));
    // The reporter is global to the program, so it is put back before the checks.
    platform::g_exceptionReporter = saved;
    EXPECT_TRUE(digest.IsEmpty());
    EXPECT_EQ(shown, "open file error");
}

}  // namespace
