/*
 * Exercises the path layer that lets code written for Windows paths work on a case-sensitive
 * native file system. Windows-side strings are GBK with backslashes and native ones are UTF-8 with
 * slashes, so the tests build a real folder tree, convert between the two forms and compare
 * results with the files on disk. A recurring case is the two-byte character 0x81 0x5C, whose
 * second byte equals a backslash and must not be taken for a separator. The atomic-write tests
 * also check that a refused or failed write leaves the old file and no leftovers.
 */
#include "platform/core/Path.h"

#include "platform/core/FileSystem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testsupport::U8;

// Turns a native path into the GBK backslash form that the functions under test take as input.
std::string Win(const fs::path& native) {
    return platform::FromNativePath(native.string());
}

// A folder tree under the program folder with mixed-case and Chinese names.
class PathMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::MakeTempDir("mapping");
        // The same folder seen from the program folder, for the case that passes a path without a
        // leading separator.
        m_relative = fs::relative(m_dir, testsupport::ProgramFolder());
        testsupport::WriteBytes(m_dir / "Data" / "Images" / U8(u8"日线") / "Foo.TXT", "x");
        // Two files that differ only in case. "A.txt" matches neither exactly, so the smallest
        // name is taken: 'A' is 0x41 and 'a' is 0x61, which makes it A.TXT.
        testsupport::WriteBytes(m_dir / "Both" / "a.txt", "lower");
        testsupport::WriteBytes(m_dir / "Both" / "A.TXT", "upper");
    }

    fs::path m_dir;
    fs::path m_relative;
};

TEST_F(PathMappingTest, MapsWindowsPathsToExistingNativeEntries) {
    const std::string root = Win(m_dir);
    const std::string rel = Win(m_relative);
    const fs::path foo = m_dir / "Data" / "Images" / U8(u8"日线") / "Foo.TXT";
    // The third case joins several rules: doubled separators collapse, "." is dropped, "x/.."
    // cancels out although no folder x exists, and the trailing backslash goes. What remains is
    // matched without regard to case, component by component.
    struct Case {
        std::string windows;
        fs::path native;
    } cases[] = {
        {root + "\\Data\\Images\\日线\\Foo.TXT", foo},             // GBK name to UTF-8
        {root + "\\data\\IMAGES\\日线\\foo.txt", foo},             // case differs per component
        {root + "//Data\\\\images/./x/..\\日线\\FOO.txt\\", foo},  // separators, dots, trailing '\\'
        {rel + "\\DATA\\Images\\日线\\Foo.txt", foo},              // relative to the program folder
        {root + "\\DATA\\new folder\\New.Txt",
         m_dir / "Data" / "new folder" / "New.Txt"},         // rest kept as given
        {root + "\\both\\A.TXT", m_dir / "Both" / "A.TXT"},  // an exact match wins
        {root + "\\both\\a.txt", m_dir / "Both" / "a.txt"},
        {root + "\\both\\A.txt", m_dir / "Both" / "A.TXT"},  // else the smallest name
        {m_dir.string() + "/Data", m_dir / "Data"},          // native form accepted
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ToNativePath(c.windows), c.native.string()) << c.windows;
    EXPECT_EQ(platform::ToNativePath(""), "");
    EXPECT_EQ(platform::ToNativePath(static_cast<const char*>(nullptr)), "");
    // The root is itself a trailing separator, so dropping trailing separators must stop short of
    // turning it into an empty path.
    EXPECT_EQ(platform::ToNativePath("\\"), "/");
}

TEST_F(PathMappingTest, CaseFallbackSeesFoldersCreatedJustBefore) {
    // A lookup that misses must not hide a folder created right after it.
    const std::string root = Win(m_dir);
    // Nothing matches yet, so the name comes back as given, in lower case. This lookup also gives
    // a folder cache the chance to remember the listing without the new folder.
    EXPECT_EQ(platform::ToNativePath(root + "\\fresh\\x.txt"), (m_dir / "fresh" / "x.txt").string());
    ASSERT_TRUE(CreateDirectory((root + "\\Fresh").c_str(), nullptr));
    // FRESH can reach Fresh only through the case fallback. With a stale listing the result would
    // keep the spelling FRESH.
    EXPECT_EQ(platform::ToNativePath(root + "\\FRESH\\x.txt"), (m_dir / "Fresh" / "x.txt").string());
}

TEST_F(PathMappingTest, LookupsGoOnAfterTheFolderCacheIsReleased) {
    // A module frees the cache when it is unloaded; anything still mapping paths rebuilds it.
    const fs::path foo = m_dir / "Data" / "Images" / U8(u8"日线") / "Foo.TXT";
    // The second round releases a cache that the first round's lookup has filled again, so both
    // release and rebuild are repeated.
    for (int round = 0; round < 2; ++round) {
        platform::ReleaseFolderCache();
        EXPECT_EQ(platform::ToNativePath(Win(m_dir) + "\\data\\IMAGES\\日线\\foo.txt"), foo.string());
    }
}

TEST(PathNames, FromNativePathGivesGbkWithBackslashes) {
    EXPECT_EQ(platform::FromNativePath(U8(u8"/tmp/x/行情/a.ini")), "\\tmp\\x\\行情\\a.ini");
    std::string native = U8(u8"/tmp/所有股票");
    // The round trip gives back the same bytes because these characters exist in both GBK and
    // UTF-8.
    EXPECT_EQ(platform::ToNativePath(platform::FromNativePath(native)), native);
}

TEST(PathNames, SafeNameCheck) {
    // One byte over the limit, paired with a name exactly at the limit, so that an off-by-one in
    // the length check shows up on either side.
    const std::string tooLong(platform::MaxSafeNameBytes + 1, 'a');
    const std::string longest(platform::MaxSafeNameBytes, 'a');
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"abc.txt", true},
        {"行情.ini", true},
        {"a..b", true},
        {longest, true},
        {"\x81\x5C.dat", true},  // a trail byte equal to '\\' is part of a character
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"..\\x", false},
        {"c:x", false},
        {"a\tb", false},
        {"a\nb", false},
        {std::string("a\0b", 3), false},
        {"a\x7F", false},
        {tooLong, false},
        {"ab\x81", false},  // a lead byte without its trail byte
        {"a*b", false},
        {"a?b", false},
        {"a|b", false},
        {"a<b", false},
        {"a\"b", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or the ERROR_INVALID_NAME left by one refused name would let the
        // next one pass without setting it.
        SetLastError(0);
        EXPECT_EQ(platform::IsSafeName(c.name), c.safe) << c.name;
        if (!c.safe) {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME) << c.name;
        }
    }
    // Exactly one separator ends up between folder and name, whether or not the folder already
    // ends in one.
    EXPECT_EQ(platform::SafeJoin("\\data", "x.txt"), std::optional<std::string>("\\data\\x.txt"));
    EXPECT_EQ(platform::SafeJoin("\\data\\", "x.txt"), std::optional<std::string>("\\data\\x.txt"));
    // The folder ends in a character whose trail byte is 0x5C: a separator is still needed.
    EXPECT_EQ(platform::SafeJoin("\\\x81\x5C", "x"), std::optional<std::string>("\\\x81\x5C\\x"));
    // An unsafe name gives no path at all; it is not cleaned up and joined.
    EXPECT_EQ(platform::SafeJoin("\\data", ".."), std::nullopt);
    EXPECT_EQ(platform::SafeJoin("\\data", "..\\..\\etc\\passwd"), std::nullopt);
}

class AtomicWriteTest : public ::testing::Test {
protected:
    // Starts with a single entry in the folder, which is why the tests below expect EntryCount to
    // be 1 when nothing was left behind.
    void SetUp() override {
        m_dir = testsupport::MakeTempDir("atomic");
        m_target = m_dir / "config.ini";
        testsupport::WriteBytes(m_target, "old contents");
    }

    // Counts everything beside the target, so a temporary file left there by a write shows up as
    // an extra entry.
    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
    fs::path m_target;
};

TEST_F(AtomicWriteTest, ReplacesContentsAndKeepsPermissions) {
    // An unusual mode on purpose: a replacement file created with default permissions would not
    // have 0640.
    ASSERT_EQ(chmod(m_target.c_str(), 0640), 0);
    ASSERT_TRUE(platform::WriteFileAtomically(Win(m_target).c_str(), "new contents"));
    EXPECT_EQ(testsupport::ReadBytes(m_target), "new contents");
    struct stat st;
    ASSERT_EQ(stat(m_target.c_str(), &st), 0);
    // The mask keeps the permission bits together with the set-id and sticky bits, and drops the
    // file type.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(), 1u);
    // A new file in an existing folder.
    ASSERT_TRUE(platform::WriteFileAtomically(Win(m_dir / "fresh.dat").c_str(), std::string("a\0b", 3)));
    // The embedded zero byte shows that the length of the string counts, not its first NUL.
    EXPECT_EQ(testsupport::ReadBytes(m_dir / "fresh.dat"), std::string("a\0b", 3));
}

TEST_F(AtomicWriteTest, OldFileSurvivesAFailedWrite) {
    // The file-size limit makes the write fail half way, as a full disk would (root included).
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write call fail with an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 bytes against a limit of 4096, so the data cannot be written in full.
    bool written = platform::WriteFileAtomically(Win(m_target).c_str(), std::string(100000, 'x'));
    // Read before the limit and the signal handler are put back, so that those calls cannot
    // disturb the value. Both are restored before the first expectation, because a failure report
    // may itself write to a file.
    DWORD error = GetLastError();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, ERROR_DISK_FULL);
    EXPECT_EQ(testsupport::ReadBytes(m_target), "old contents");
    EXPECT_EQ(EntryCount(), 1u);  // the temporary file is gone
}

TEST_F(AtomicWriteTest, RefusesPathsItCannotReplace) {
    struct Case {
        fs::path target;
        DWORD error;
    } cases[] = {
        {m_dir / "missing" / "x.ini", ERROR_PATH_NOT_FOUND},  // folder does not exist
        {m_target / "x.ini", ERROR_PATH_NOT_FOUND},           // a file where a folder should be
        {m_dir, ERROR_ACCESS_DENIED},                         // the target is a folder
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(platform::WriteFileAtomically(Win(c.target).c_str(), "data")) << c.target;
        EXPECT_EQ(GetLastError(), c.error) << c.target;
    }
    // The second case used the target as if it were a folder, so its contents are checked as well.
    EXPECT_EQ(testsupport::ReadBytes(m_target), "old contents");
    EXPECT_EQ(EntryCount(), 1u);

    // A read-only file stays as it is, even for a user the permissions would not stop.
    ASSERT_EQ(chmod(m_target.c_str(), 0444), 0);
    EXPECT_FALSE(platform::WriteFileAtomically(Win(m_target).c_str(), "data"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(testsupport::ReadBytes(m_target), "old contents");
}

TEST(PathHelpers, ShellFunctionsOnGbkPaths) {
    char buffer[MAX_PATH];
    // Refills the shared buffer and returns it, so a call can edit the text in place and the next
    // line can inspect it. Each use wipes the previous result, and the text must fit in MAX_PATH
    // bytes with its NUL.
    auto set = [&](const char* text) {
        std::strcpy(buffer, text);
        return buffer;
    };
    EXPECT_STREQ(PathFindFileName(set("\\a\\b\\file.txt")), "file.txt");
    EXPECT_STREQ(PathFindFileName(set("\\a\\\x81\x5C")), "\x81\x5C");  // 0x5C trail byte is no separator
    EXPECT_STREQ(PathFindFileName(set("name")), "name");
    EXPECT_STREQ(PathFindExtension(set("\\a.b\\file.tar.gz")), ".gz");
    // The dot belongs to the folder a.b, not to the last component. Without an extension the
    // result is an empty string, not null.
    EXPECT_STREQ(PathFindExtension(set("\\a.b\\file")), "");
    // A space after the dot means that the rest is not an extension.
    EXPECT_STREQ(PathFindExtension(set("\\a\\x. y")), "");

    PathRemoveExtension(set("\\a\\file.txt"));
    EXPECT_STREQ(buffer, "\\a\\file");
    EXPECT_TRUE(PathRenameExtension(set("\\a\\file.txt"), ".bak"));
    EXPECT_STREQ(buffer, "\\a\\file.bak");

    EXPECT_TRUE(PathRemoveFileSpec(set("\\a\\b\\file.txt")));
    EXPECT_STREQ(buffer, "\\a\\b");
    // The leading backslash stays: removing the last component of a path directly under the root
    // leaves the root.
    EXPECT_TRUE(PathRemoveFileSpec(set("\\file.txt")));
    EXPECT_STREQ(buffer, "\\");
    // The two-byte character is the whole file name. A search by bytes would take its 0x5C for the
    // last separator and leave half a character behind.
    EXPECT_TRUE(PathRemoveFileSpec(set("\\\x81\x5C")));
    EXPECT_STREQ(buffer, "\\");

    // The result points at the new terminating NUL: "\a" becomes the three characters "\a\", hence
    // buffer + 3.
    EXPECT_EQ(PathAddBackslash(set("\\a")), buffer + 3);
    EXPECT_STREQ(buffer, "\\a\\");
    // A path that already ends in a separator is left alone.
    PathAddBackslash(buffer);
    EXPECT_STREQ(buffer, "\\a\\");
    // The last byte is 0x5C but only as a trail byte, so a separator is still added.
    PathAddBackslash(set("\\\x81\x5C"));
    EXPECT_STREQ(buffer, "\\\x81\x5C\\");

    EXPECT_TRUE(PathCanonicalize(buffer, "\\a\\.\\b\\..\\c\\\\d"));
    EXPECT_STREQ(buffer, "\\a\\c\\d");
    // Appending also resolves dots: "\a\b" with "..\c.txt" loses b and gives "\a\c.txt".
    EXPECT_TRUE(PathAppend(set("\\a\\b"), "..\\c.txt"));
    EXPECT_STREQ(buffer, "\\a\\c.txt");
    EXPECT_TRUE(PathAppend(set("\\a\\"), "\\c"));
    EXPECT_STREQ(buffer, "\\a\\c");
    // MAX_PATH characters leave no room even for the NUL, let alone the folder in front.
    std::string tooLong(MAX_PATH, 'x');
    EXPECT_FALSE(PathAppend(set("\\a"), tooLong.c_str()));
}

TEST(PathHelpers, FoldersAndTemporaryNames) {
    const fs::path dir = testsupport::MakeTempDir("helpers");
    const std::string root = Win(dir);

    // Folders are made only up to the last separator, so file.txt is taken as a file name and not
    // created.
    ASSERT_TRUE(MakeSureDirectoryPathExists((root + "\\one\\二\\three\\file.txt").c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "one" / U8(u8"二") / "three"));
    EXPECT_FALSE(fs::exists(dir / "one" / U8(u8"二") / "three" / "file.txt"));
    EXPECT_TRUE(PathIsDirectory((root + "\\ONE").c_str()));
    EXPECT_FALSE(PathIsDirectory((root + "\\one\\missing").c_str()));
    EXPECT_TRUE(PathFileExists((root + "\\one").c_str()));
    EXPECT_FALSE(PathFileExists((root + "\\none").c_str()));
    testsupport::WriteBytes(dir / "plain", "x");
    // "plain" is a file, so no folder can be made below it.
    EXPECT_FALSE(MakeSureDirectoryPathExists((root + "\\plain\\sub\\f").c_str()));

    char name[MAX_PATH];
    // With 0 the function picks the number itself and creates the file to reserve the name. Only
    // three characters of the prefix are used, so "mkdesk" becomes "mkd".
    UINT unique = GetTempFileName(root.c_str(), "mkdesk", 0, name);
    ASSERT_NE(unique, 0u);
    EXPECT_EQ(std::string(name).rfind(root + "\\mkd", 0), 0u);
    EXPECT_TRUE(PathFileExists(name));
    EXPECT_NE(GetTempFileName(root.c_str(), "mkd", 0, name), unique);  // the first one now exists
    // A number other than 0 is used as it is and written in hexadecimal: 0x1AB gives x1AB.TMP.
    EXPECT_EQ(GetTempFileName(root.c_str(), "x", 0x1AB, name), 0x1ABu);
    EXPECT_EQ(std::string(name), root + "\\x1AB.TMP");
    EXPECT_EQ(GetTempFileName((root + "\\missing").c_str(), "x", 0, name), 0u);

    char temp[MAX_PATH];
    DWORD n = GetTempPath(sizeof(temp), temp);
    ASSERT_GT(n, 1u);
    EXPECT_EQ(temp[n - 1], '\\');
    // On success the length leaves out the NUL; with too small a buffer the result is the size
    // needed, one more.
    EXPECT_EQ(GetTempPath(1, temp), n + 1);
}

// A damaged file set aside keeps its bytes under the first free ".bak" name; an earlier copy is
// never replaced. The names shown to a person use '/' but keep a trail byte that is '\\'.
TEST(PathHelpers, FilesAreSetAsideWithoutReplacingEarlierCopies) {
    const fs::path dir = testsupport::MakeTempDir("aside");
    const std::string file = Win(dir) + "\\用户.dat";
    // The three rounds take the names .bak, .bak2 and .bak3; there is no .bak1. Different contents
    // per round show which copy landed where.
    for (int round = 1; round <= 3; ++round) {
        testsupport::WriteBytes(dir / U8(u8"用户.dat"), "damaged " + std::to_string(round));
        const std::optional<std::string> kept = platform::KeepFileAside(file.c_str());
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(*kept, file + (round == 1 ? ".bak" : ".bak" + std::to_string(round)));
        EXPECT_FALSE(fs::exists(dir / U8(u8"用户.dat")));
    }
    EXPECT_EQ(testsupport::ReadBytes(dir / U8(u8"用户.dat.bak")), "damaged 1");
    EXPECT_EQ(testsupport::ReadBytes(dir / U8(u8"用户.dat.bak3")), "damaged 3");
    EXPECT_FALSE(platform::KeepFileAside((Win(dir) + "\\missing.dat").c_str()).has_value());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_EQ(platform::ShownPath("\\tmp\\x\\a.dat"), "/tmp/x/a.dat");
    // "\x81\x5C" is one character whose trail byte is '\\'.
    EXPECT_EQ(platform::ShownPath("\\d\\\x81\x5C\\f"), "/d/\x81\x5C/f");
}

TEST(PathHelpers, FullPathNamesStartAtTheProgramFolder) {
    const std::string folder = Win(testsupport::ProgramFolder());
    char buffer[MAX_PATH];
    LPSTR filePart = nullptr;
    // "sub\.." cancels out without a folder sub being created here, and filePart is set to the
    // last component inside buffer.
    DWORD n = GetFullPathName("sub\\..\\config.ini", sizeof(buffer), buffer, &filePart);
    EXPECT_EQ(std::string(buffer), folder + "\\config.ini");
    // The separator and the ten characters of config.ini make 11.
    EXPECT_EQ(n, folder.size() + 11);
    EXPECT_STREQ(filePart, "config.ini");
    EXPECT_EQ(GetFullPathName("\\a\\.\\b", sizeof(buffer), buffer, nullptr), 4u);
    EXPECT_STREQ(buffer, "\\a\\b");
    EXPECT_EQ(GetFullPathName("\\a\\b", 3, buffer, nullptr), 5u);  // size needed with the NUL
}

}  // namespace
