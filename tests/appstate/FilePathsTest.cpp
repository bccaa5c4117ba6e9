/*
 * Checks how file types map to paths below the program folder and how g_MyCreateDir builds folders
 * there. Expected paths are written in Windows form with backslashes, while the results on disk
 * are looked up through std::filesystem in native form. The tests work in the same program folder,
 * so each folder test uses names that the others leave alone.
 */
#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"

#include "tests/support/TestSupport.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(FilePathsTest, EveryFileTypeUnderTheProgramFolder) {
    const std::string home = platform::ToWindowsPath(testsupport::ProgramFolder().string()) + "\\";
    struct Case {
        int type;
        const char* relative;
    };
    const Case cases[] = {
        {FILE_FINANCE, "data\\base\\Finance.dat"},
        {FILE_POWER, "data\\base\\power.dat"},
        {FILE_GROUP_DIR, "data\\group\\"},
        {FILE_CONFIG_SVR, "config_svr.ini"},
        {FILE_HQBASE_ZIP, "tmpfile\\HqBaseFile.zip"},
        {FILE_CWORD, "data\\base\\cword.dat"},
        {FILE_PPWORD, "data\\base\\ppword.dat"},
        {FILE_SINDI, "defineuser\\indi\\sindi.dat"},
        {FILE_UINDI, "defineuser\\indi\\uindi.dat"},
        {FILE_RELATION_XML, "data\\news\\static\\relation.xml"},
        {FILE_REFER_XML, "data\\news\\static\\refer.xml"},
        {FILE_WORKSPACE_DIR, "defineuser\\workspace\\"},
        {FILE_CONFIG_MAIN, "config_main.ini"},
        {FILE_CONFIG_SYS, "config_sys.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(g_MyGetFilePath(c.type).ToStdString(), home + c.relative);
    }
    // Asked again after all the other types, the answer must be the same.
    EXPECT_EQ(g_MyGetFilePath(FILE_CONFIG_SYS).ToStdString(), home + "config_sys.ini");
}

TEST(FilePathsTest, TypesWithoutAFileGiveAnEmptyString) {
    // An unknown type, negative and large ones included, gives an empty string and not the bare
    // program folder, so a caller can tell that there is no file.
    for (int type : {5, 6, 0, -1, 17, 1000}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(g_MyGetFilePath(type).IsEmpty());
    }
}

TEST(FilePathsTest, FolderTypesTakeAFileNameDirectly) {
    g_MyCreateDir("data\\group\\");
    // The folder path already ends in a backslash, so the name is appended without a separator.
    // The Chinese name must reach the disk as the same UTF-8 name.
    const CString path = g_MyGetFilePath(FILE_GROUP_DIR) + "自选股.blk";
    FILE* f = platform::OpenCFile(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(
        fs::exists(testsupport::ProgramFolder() / "data" / "group" / testsupport::U8(u8"自选股.blk")));
}

TEST(FilePathsTest, CreateDirMakesTheMissingLevels) {
    const fs::path home = testsupport::ProgramFolder();
    fs::create_directories(home / "data");
    // Only data may exist at this point. If day were already there, the call would not have to
    // create two levels at once.
    ASSERT_FALSE(fs::exists(home / "data" / "day"));
    g_MyCreateDir("data\\day\\sh");
    EXPECT_TRUE(fs::is_directory(home / "data" / "day" / "sh"));

    g_MyCreateDir("data\\day\\sh");  // existing levels are fine
    EXPECT_TRUE(fs::is_directory(home / "data" / "day" / "sh"));

    // The trailing backslash ends the last level and does not ask for a further one.
    g_MyCreateDir("defineuser\\股票池\\");
    EXPECT_TRUE(fs::is_directory(home / "defineuser" / testsupport::U8(u8"股票池")));

    // A null path must simply return; there is no result to check.
    g_MyCreateDir(nullptr);
}

TEST(FilePathsTest, CreateDirStopsAtALevelThatIsAFile) {
    const fs::path home = testsupport::ProgramFolder();
    testsupport::WriteBytes(home / "blocked", "file");
    g_MyCreateDir("blocked\\inner\\deeper");
    EXPECT_TRUE(fs::is_regular_file(home / "blocked"));
    // Had the call skipped the blocked level and gone on from the program folder, inner would have
    // appeared here.
    EXPECT_FALSE(fs::exists(home / "inner"));
}

}  // namespace
