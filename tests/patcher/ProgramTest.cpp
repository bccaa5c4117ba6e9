// The built program: a second instance, a second temporary copy and a silent run on the
// headless display, each as a process of its own.
#include "src/patcher/Launch.h"
#include "src/patcher/PatcherStartup.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/UpdateServer.h"

#include "tests/support/TestSupport.h"

#include "platform/core/Process.h"
#include "platform/core/Sync.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using patchertest::ProgramFolder;
namespace fs = std::filesystem;

// The updater the build made.
std::string PatcherProgram() {
    return (testsupport::BuildProgramFolder() / "patcher").string();
}

// Runs the program with the folder as MKTDESK_HOME on the headless display; its exit code.
int RunPatcher(const ProgramFolder& folder, const std::string& arguments) {
    const std::string command = "MKTDESK_DISPLAY=headless MKTDESK_HOME='" + folder.Native().string() + "' '" +
                                PatcherProgram() + "' " + arguments;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The single-instance name the program takes in that folder under that file name.
std::string MutexFor(const ProgramFolder& folder, const char* fileName) {
    return patcher::MutexNameFromPath(platform::ToWindowsPath(folder.Native().string()) + "\\" + fileName);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void EnableLog(const ProgramFolder& folder, const std::string& proxyServer = {}) {
    folder.WriteUpdateIni("1.0", proxyServer);
    folder.Write("update.ini", folder.Read("update.ini") + "debug=1\r\n");
}

// An update to 1.1 of data/a.dat, signed with the test key the folder trusts, with the log on.
void ServeUpdate(quotesim::HttpServer& http, const ProgramFolder& folder) {
    http.Start();
    quotesim::UpdateServerConfig config;
    config.signingSeedHex = patchertest::TestSeed();
    config.updateFiles = "[1.1]\r\n1=data/a.dat\r\n";
    config.files = {{"data/a.dat", "data B"}};
    quotesim::InstallUpdateServer(http, config);
    EnableLog(folder, http.BaseUrl() + config.listPath);
    folder.WriteKeys(patchertest::TestPublicKey());
}

TEST(Program, SecondInstanceEndsWithZeroAndLogsNothing) {
    ProgramFolder folder;
    EnableLog(folder);
    HANDLE held = CreateMutex(nullptr, TRUE, MutexFor(folder, "patcher").c_str());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(RunPatcher(folder, "/main /s"), 0);
    EXPECT_FALSE(folder.Exists("patcher_exe.log"));
    CloseHandle(held);

    // Free again: the same run logs.
    EXPECT_EQ(RunPatcher(folder, "/main /s"), 0);
    EXPECT_TRUE(folder.Exists("patcher_exe.log"));
}

TEST(Program, SecondCopyEndsAtItsMutexAndRemovesItsFolder) {
    ProgramFolder folder;
    EnableLog(folder);
    HANDLE held = CreateMutex(nullptr, TRUE, MutexFor(folder, "patcher_temp").c_str());
    ASSERT_NE(held, nullptr);
    patcher::TemporaryCopy copy;
    ASSERT_TRUE(patcher::StartTemporaryCopy(PatcherProgram(), "/main", folder.Native().string(), &copy));
    const fs::path privateFolder = fs::path(copy.path).parent_path();
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(privateFolder); }, 10000)) << privateFolder;
    EXPECT_FALSE(folder.Exists("patcher_exe.log"));
    CloseHandle(held);
}

TEST(Program, SilentRunWithAnUpdateOnTheHeadlessDisplayDeclines) {
    ProgramFolder folder;
    quotesim::HttpServer http;
    ServeUpdate(http, folder);
    folder.Write("data/a.dat", "data A");

    EXPECT_EQ(RunPatcher(folder, "/main /s"), 0);
    // The installed updater started its copy and ended; the copy asks nobody and ends.
    const std::string end = "=============end ==============";
    EXPECT_TRUE(
        WaitFor([&] { return folder.Read("patcher_exe.log").find(end) != std::string::npos; }, 10000));
    const std::string log = folder.Read("patcher_exe.log");
    EXPECT_NE(log.find("按不更新处理"), std::string::npos);
    EXPECT_EQ(folder.Read("data/a.dat"), "data A");
    EXPECT_FALSE(folder.Exists("UploadTmpDir/DownFiles"));
}

// The copy that asks the silent check's question is ended by a signal (the session that started
// the terminal ends, Ctrl+C): it removes its private folder as it ends.
TEST(Program, ACopyEndedByASignalRemovesItsFolder) {
    ProgramFolder folder;
    quotesim::HttpServer http;
    ServeUpdate(http, folder);

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::remove(folder / "patcher_exe.log");
        // Someone to answer its windows (a control channel), so that the copy asks and waits.
        const fs::path channel = folder / ("channel-" + std::to_string(signal));
        const char* display = std::getenv("MKTDESK_DISPLAY");
        const std::string displayBefore = display ? display : "";
        setenv("MKTDESK_PATCHER_CONTROL", channel.c_str(), 1);
        setenv("MKTDESK_DISPLAY", "headless", 1);
        patcher::TemporaryCopy copy;
        const bool started =
            patcher::StartTemporaryCopy(PatcherProgram(), "/main /s", folder.Native().string(), &copy);
        unsetenv("MKTDESK_PATCHER_CONTROL");
        if (display)
            setenv("MKTDESK_DISPLAY", displayBefore.c_str(), 1);
        else
            unsetenv("MKTDESK_DISPLAY");
        ASSERT_TRUE(started);
        const fs::path privateFolder = fs::path(copy.path).parent_path();
        // It asks once it has checked: the address is logged twice, the second time just before.
        const std::string checked = "else 背后检查版本=" + http.BaseUrl();
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::string log = folder.Read("patcher_exe.log");
                const size_t first = log.find(checked);
                return first != std::string::npos && log.find(checked, first + 1) != std::string::npos;
            },
            10000));
        ASSERT_TRUE(fs::exists(privateFolder));
        ASSERT_EQ(kill(static_cast<pid_t>(copy.processId), signal), 0);
        EXPECT_TRUE(WaitFor([&] { return !fs::exists(privateFolder); }, 10000)) << privateFolder;
        EXPECT_FALSE(folder.Exists("data/a.dat"));
    }
}

}  // namespace
