/*
 * Checks path helpers that take Windows-style paths while the effects are verified on the native
 * file system. Each test builds its tree under a temporary folder, converts the root to Windows
 * form, appends a backslash tail and passes the result on. The outcome is then read back through
 * std::filesystem with native paths. Null pointers are passed as well and must be harmless.
 */
#include "src/basekit/PathUtil.h"

#include "tests/support/TestSupport.h"

#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string WindowsPath(const fs::path& native) {
    return platform::ToWindowsPath(native.string());
}

TEST(PathUtilTest, ModulePathIsTheProgramFolderWithABackslash) {
    const std::string expected = WindowsPath(testsupport::ProgramFolder()) + "\\";
    EXPECT_EQ(std::string(util::GetModulePath()), expected);
    EXPECT_EQ(util::GetModulePathEx("config_sys.ini"), expected + "config_sys.ini");
    EXPECT_EQ(util::GetModulePathEx(nullptr), expected);
    // Ties the test to its program name: the module name comes without folder or extension, so
    // renaming the test program breaks this line.
    EXPECT_EQ(std::string(util::GetModuleName()), "test_basekit");
}

TEST(PathUtilTest, FileDirFromPathTable) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // The result keeps its last backslash, and a path without one gives empty text. A forward
    // slash does not separate here, so "a/b" has no folder part.
    const Case cases[] = {
        {"file.txt", ""},
        {"a\\b\\", "a\\b\\"},
        {"\\data\\day\\sh\\600000.day", "\\data\\day\\sh\\"},
        {"\\data\\乗.txt", "\\data\\"},  // the trail byte of 乗 is 0x5C and is no separator
        {"\\data\\乗", "\\data\\"},
        {"a/b", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(util::GetFileDirFromPath(c.path), c.expected);
    }
    EXPECT_EQ(util::GetFileDirFromPath(nullptr), "");
}

TEST(PathUtilTest, MakeSureDirectoryExistsCreatesFoldersNotTheFileName) {
    const fs::path root = testsupport::MakeTempDir("mkdir");
    // Mixes both slashes, and both separate folders here. The closing backslash makes the last
    // name a folder as well; in the next call file.dat has none and is left out.
    util::MakeSureDirectoryExists((WindowsPath(root) + "\\x/y\\数据\\").c_str());
    EXPECT_TRUE(fs::is_directory(root / "x" / "y" / testsupport::U8(u8"数据")));

    util::MakeSureDirectoryExists((WindowsPath(root) + "\\p\\q\\file.dat").c_str());
    EXPECT_TRUE(fs::is_directory(root / "p" / "q"));
    EXPECT_FALSE(fs::exists(root / "p" / "q" / "file.dat"));
    util::MakeSureDirectoryExists(nullptr);
}

TEST(PathUtilTest, DeleteFileAndDirectoryRemovesEmptyFoldersUpToTheFirstNonEmptyOne) {
    const fs::path root = testsupport::MakeTempDir("delete");
    testsupport::WriteBytes(root / "a" / "b" / "c" / "file.txt", "x");
    // This file stops the upward clean-up: c and b become empty and go, while a stays.
    testsupport::WriteBytes(root / "a" / "keep.txt", "y");

    util::DeleteFileAndDirectory((WindowsPath(root) + "\\a\\b\\c\\file.txt").c_str());
    EXPECT_FALSE(fs::exists(root / "a" / "b"));
    EXPECT_TRUE(fs::exists(root / "a" / "keep.txt"));
    EXPECT_TRUE(fs::exists(root));

    // A missing file still lets empty folders above it go, as far as they are empty.
    fs::create_directories(root / "e" / "f");
    util::DeleteFileAndDirectory((WindowsPath(root) + "\\e\\f\\gone.txt").c_str());
    // The climb ends at the root because folder a is still in it.
    EXPECT_FALSE(fs::exists(root / "e"));
    EXPECT_TRUE(fs::exists(root / "a"));
    util::DeleteFileAndDirectory(nullptr);
}

}  // namespace
