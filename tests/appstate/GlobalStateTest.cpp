/*
 * Checks the process-wide state: its initial values and buffer sizes, the main view pointer, and
 * how InitExePath turns the folder in MKTDESK_HOME into g_MyExePath. The globals are shared by all
 * tests of the process, so a test that changes one puts it back. For the program folder
 * ProgramFolderOverride does this when it goes out of scope, also after a failed assertion.
 */
#include "src/appstate/GlobalData.h"
#include "src/appstate/GlobalState.h"

#include "tests/support/TestSupport.h"

#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

std::string ProgramFolderWindows() {
    return platform::ToWindowsPath(testsupport::ProgramFolder().string()) + "\\";
}

TEST(GlobalStateTest, ExePathIsTheProgramFolderWithATrailingBackslash) {
    EXPECT_EQ(std::string(g_MyExePath), ProgramFolderWindows());
}

// Holds only as long as no test run earlier in the process leaves one of these globals changed.
TEST(GlobalStateTest, InitialValues) {
    EXPECT_EQ(g_MyHQType, 1);
    EXPECT_EQ(g_MyMainFrameToolBarHight, 35);
    EXPECT_EQ(g_need_scroll, 1);
    EXPECT_TRUE(g_show_layoutview_bar);
    EXPECT_EQ(g_MyProxyPort, 1080);
    EXPECT_EQ(g_MyF10Port, 80);
    EXPECT_EQ(g_MyCurStockID, 1);
    EXPECT_EQ(g_MyPeriod, 30218);
    EXPECT_EQ(g_MyFuQuanType, 30210);
    EXPECT_EQ(g_MyMultiDaysType, 30200);
    EXPECT_EQ(static_cast<int>(g_MyMultiOLType), 0);
    EXPECT_EQ(g_MySysVerType, 0);
    EXPECT_EQ(g_MySystemDate, 0);
    EXPECT_STREQ(g_MyConfigFile, "");
    EXPECT_EQ(g_MyChildView, nullptr);
    EXPECT_EQ(g_MyGetMainView(), nullptr);
    EXPECT_FALSE(static_cast<bool>(g_cbWebClose));
    EXPECT_EQ(g_TradeDatesArray.GetSize(), 0);
    EXPECT_EQ(g_MyElfGroupArray.GetSize(), 0);
    // The fixed sizes other libraries copy into.
    EXPECT_EQ(sizeof g_MyExePath, 260u);
    EXPECT_EQ(sizeof g_MyExtStr, 512u);
    EXPECT_EQ(sizeof g_MyUiColor, 64u * 4u);
    EXPECT_EQ(sizeof g_MyProxyPort, 2u);
    EXPECT_EQ(sizeof g_MySystemDate, 4u);
}

TEST(GlobalStateTest, MainViewIsTheChildViewPointer) {
    int dummy = 0;
    // The pointer is only compared and never followed, so the address of an int is enough. It is
    // reset below because it would dangle once dummy is gone.
    g_MyChildView = reinterpret_cast<CChildView*>(&dummy);
    EXPECT_EQ(g_MyGetMainView(), &dummy);
    g_MyChildView = nullptr;
}

// Restores MKTDESK_HOME and g_MyExePath after a test points them elsewhere.
class ProgramFolderOverride {
public:
    // Sets only the variable. g_MyExePath stays as it was until the test calls InitExePath, whose
    // return value it can then check.
    explicit ProgramFolderOverride(const std::string& folder) {
        if (const char* saved = std::getenv("MKTDESK_HOME")) m_saved = saved;
        setenv("MKTDESK_HOME", folder.c_str(), 1);
    }
    ~ProgramFolderOverride() {
        setenv("MKTDESK_HOME", m_saved.c_str(), 1);
        // Must come after the variable is restored, since it builds g_MyExePath from it. Without
        // this call later tests would go on with the overridden folder.
        appstate::InitExePath();
    }

private:
    std::string m_saved;
};

TEST(GlobalStateTest, LongProgramFolderIsKeptWhole) {
    // Well beyond 127 bytes, within the 260-byte buffer.
    const auto base = testsupport::MakeTempDir("long");
    auto folder = base / std::string(60, 'a') / std::string(60, 'b') / testsupport::U8(u8"目录");
    std::filesystem::create_directories(folder);
    ProgramFolderOverride override(folder.string());
    ASSERT_TRUE(appstate::InitExePath());
    const std::string expected = platform::ToWindowsPath(folder.string()) + "\\";
    // Guards the premise: with a shorter path the test would pass without showing anything about
    // long ones.
    ASSERT_GT(expected.size(), 127u);
    EXPECT_EQ(std::string(g_MyExePath), expected);
    // The file paths follow the new program folder at once, with no further call.
    EXPECT_EQ(g_MyGetFilePath(FILE_CONFIG_SYS), CString((expected + "config_sys.ini").c_str()));
}

TEST(GlobalStateTest, ProgramFolderTooLongForTheBufferFailsLoudly) {
    // 305 characters cannot fit the 260-byte buffer. The folder is not created, as the length
    // alone decides.
    const std::string folder = "/tmp/" + std::string(300, 'x');
    ProgramFolderOverride override(folder);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(appstate::InitExePath());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("program folder"), std::string::npos);
    // The buffer is left empty rather than holding a cut path, which could name some other folder.
    EXPECT_STREQ(g_MyExePath, "");
}

TEST(GlobalStateTest, CurrentDirectoryIsNeverChanged) {
    // Relative paths used anywhere in the process depend on the current directory, so neither
    // finding the program folder nor creating levels in it may move it.
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    appstate::InitExePath();
    g_MyCreateDir("cwdcheck\\a\\b");
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

}  // namespace
