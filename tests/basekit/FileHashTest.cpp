/*
 * Checks reading a size and SHA-256 pair from a line of text, computing that pair from data, and
 * splitting a relative path into its parts. The first and last tests walk a table of inputs, where
 * an expected result that is empty means the input is refused. The middle test hashes the same
 * bytes in pieces, in one call and from a temporary file, and expects the same answer each way.
 */
#include "src/basekit/FileHash.h"

#include "platform/core/Path.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The SHA-256 of "abc".
constexpr const char* kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(FileHash, HashLinesAreSizeCommaAndSixtyFourHexDigits) {
    const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    struct Case {
        std::string line;
        std::optional<util::FileHash> expected;
    } cases[] = {
        {std::string("3,") + kAbc, util::FileHash{3, kAbc}},
        {" 3 , " + upper + "\r\n", util::FileHash{3, kAbc}},  // blanks around the parts, any case
        {std::string("0,") + kAbc, util::FileHash{0, kAbc}},
        {std::string("18446744073709551615,") + kAbc, util::FileHash{UINT64_MAX, kAbc}},
        {std::string("18446744073709551616,") + kAbc, std::nullopt},  // does not fit
        {std::string(",") + kAbc, std::nullopt},
        {std::string("-3,") + kAbc, std::nullopt},
        {std::string("3 4,") + kAbc, std::nullopt},
        {"3," + std::string(kAbc).substr(2), std::nullopt},  // 62 digits
        {std::string("3,") + kAbc + "00", std::nullopt},     // 66 digits
        {"3," + std::string(kAbc).replace(5, 1, "g"), std::nullopt},
        {kAbc, std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(util::ParseFileHash(c.line), c.expected) << c.line;
}

TEST(FileHash, StreamFileAndBytesAgree) {
    // 204807 bytes are no multiple of 1000, so the loop sends 204 full pieces and a last one of
    // 807.
    const std::string bytes(200 * 1024 + 7, 'q');
    util::Sha256Stream stream;
    for (size_t at = 0; at < bytes.size(); at += 1000)
        stream.Update(bytes.data() + at, std::min<size_t>(1000, bytes.size() - at));
    const util::FileHash pieces = stream.Finish();
    EXPECT_EQ(pieces.size, bytes.size());
    EXPECT_EQ(pieces.sha256, util::Sha256Hex(bytes));
    const auto dir = testsupport::MakeTempDir("hash");
    testsupport::WriteBytes(dir / "f.bin", bytes);
    EXPECT_EQ(util::HashFile(platform::FromNativePath((dir / "f.bin").string()).c_str()), pieces);
    // A file that does not exist gives an empty optional, not the hash of zero bytes.
    EXPECT_FALSE(util::HashFile(platform::FromNativePath((dir / "none").string()).c_str()).has_value());
    // Finish starts the stream again.
    stream.Update("abc", 3);
    // Size 3 and the digest of "abc" show that neither the byte count nor the hash state of the
    // earlier data is carried over.
    EXPECT_EQ(stream.Finish(), (util::FileHash{3, kAbc}));
}

TEST(FileHash, RelativePathsStayBelowTheirFolder) {
    struct Case {
        const char* path;
        std::vector<std::string> parts;  // empty: refused
    } cases[] = {
        {"setup\\go.exe", {"setup", "go.exe"}},
        {"a/b\\c", {"a", "b", "c"}},
        {"程序\\安装.exe", {"程序", "安装.exe"}},
        {"..\\x", {}},
        {"a\\..\\..\\x", {}},
        {"\\abs", {}},
        {"a\\\\b", {}},
        {"a\\", {}},
        {".", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto parts = util::SplitRelativePath(c.path);
        // An empty list marks a refusal. In the other branch value_or turns an unexpected refusal
        // into an empty list, which then fails the comparison instead of throwing.
        if (c.parts.empty())
            EXPECT_FALSE(parts.has_value()) << c.path;
        else
            EXPECT_EQ(parts.value_or(std::vector<std::string>{}), c.parts) << c.path;
    }
}

}  // namespace
