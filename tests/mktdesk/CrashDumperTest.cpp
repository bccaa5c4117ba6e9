// Crash reports of forked children: each way of crashing gives exactly one private report and
// the parent sees the signal; reports land in the program folder until start-up names the
// dump folder; a report that cannot be written is told on standard error.

#include "src/appstate/GlobalState.h"
#include "src/mktdesk/CrashDumper.h"

#include "platform/core/Path.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Provokes real crashes in forked children and judges them from the parent by the signal that
// ended the child, the text it left on standard error and the .dmp files on disk. RunChild forks
// and collects the first two, and Reports lists the third. The CCrashDumper is built inside the
// child, so its handling stays out of the test process. Folder paths are chosen before the fork so
// that both sides know them.
struct ChildResult {
    int signal = 0;  // 0 when the child exited normally
    std::string errors;
};

// Runs body in a forked child with its standard error captured.
ChildResult RunChild(const std::function<void()>& body) {
    int err[2];
    // A failed pipe returns signal 0, which the callers' signal checks then turn into a test
    // failure.
    if (pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(err[1], 2);
        close(err[0]);
        // Outside the test framework's handlers, as in the program: an exception that escapes
        // ends the process.
        [&]() noexcept { body(); }();
        // Unlike exit, _exit skips the exit handlers and stream buffers inherited from the parent,
        // which would otherwise run or be written twice.
        _exit(0);
    }
    // The parent must drop its copy of the write end, or the read below would never meet end of
    // file.
    close(err[1]);
    ChildResult result;
    char buffer[512];
    ssize_t n;
    // The pipe is drained before waitpid: a child blocked on a full pipe could not end while the
    // parent waited for it.
    while ((n = read(err[0], buffer, sizeof buffer)) > 0)
        result.errors.append(buffer, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::vector<fs::path> Reports(const fs::path& folder) {
    std::vector<fs::path> out;
    // A folder that was never made counts as no reports; directory_iterator would throw on it.
    if (!fs::exists(folder)) return out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".dmp") out.push_back(e.path());
    return out;
}

std::string WindowsFolder(const fs::path& folder) {
    return platform::FromNativePath(folder.string()) + "\\";
}

void WriteThroughNull() {
    // Both volatiles matter: the pointer is really loaded and the store really made, so the
    // compiler cannot drop the write it would see as undefined.
    volatile int* volatile p = nullptr;
    *p = 1;
}

DWORD WINAPI CrashingThread(LPVOID) {
    WriteThroughNull();
    return 0;
}

// Volatile, so the compiler cannot settle at build time whether the recursion ends.
volatile bool g_keepRecursing = true;

// Each call takes at least 4096 bytes of stack, so the 256 KB asked for in RunOnPlatformThread are
// used up within 64 calls. Adding pad[0] after the inner call keeps it from becoming a tail call
// that needs no new frame.
int Recurse(int depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    return g_keepRecursing ? Recurse(depth + 1) + pad[0] : 0;
}

DWORD WINAPI OverflowingThread(LPVOID) {
    return static_cast<DWORD>(Recurse(0));
}

void RunOnPlatformThread(LPTHREAD_START_ROUTINE start) {
    HANDLE thread = CreateThread(nullptr, 256 * 1024, start, nullptr, 0, nullptr);
    // Without the wait the child could reach _exit(0) before the thread crashes and show no
    // signal.
    WaitForSingleObject(thread, INFINITE);
}

TEST(CrashDumper, EachWayOfCrashingGivesOnePrivateReport) {
    struct Case {
        const char* name;
        std::function<void()> crash;
        int signal;
    };
    const Case cases[] = {
        {"null write", WriteThroughNull, SIGSEGV},
        {"abort", [] { std::abort(); }, SIGABRT},
        {"uncaught exception", [] { throw std::runtime_error("escaped"); }, SIGABRT},
        {"worker thread", [] { RunOnPlatformThread(CrashingThread); }, SIGSEGV},
        {"stack overflow on a worker thread", [] { RunOnPlatformThread(OverflowingThread); }, SIGSEGV},
        {"two threads at once",
         [] {
             // Created suspended so that neither thread can crash while the other is still being
             // made. Once resumed, they race the calling thread's own write, and one report is
             // expected whoever is first.
             HANDLE a = CreateThread(nullptr, 0, CrashingThread, nullptr, CREATE_SUSPENDED, nullptr);
             HANDLE b = CreateThread(nullptr, 0, CrashingThread, nullptr, CREATE_SUSPENDED, nullptr);
             ResumeThread(a);
             ResumeThread(b);
             WriteThroughNull();
         },
         SIGSEGV},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case lets the count below be exactly 1.
        const fs::path folder = testsupport::MakeTempDir("dumps") / "data" / "bugdmp";
        const ChildResult result = RunChild([&] {
            CCrashDumper dumper(true);
            dumper.SetDumpFolder(WindowsFolder(folder).c_str());
            dumper.SetFilePrefix("Mktdesk_700");
            c.crash();
        });
        EXPECT_EQ(result.signal, c.signal) << c.name << "\n" << result.errors;
        const std::vector<fs::path> reports = Reports(folder);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].filename().string().rfind("Mktdesk_700_", 0), 0u) << reports[0];
        struct stat st {};
        ASSERT_EQ(stat(reports[0].c_str(), &st), 0);
        // Mode 0600 means that the owner alone may read and write the report.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;
        const std::string text = testsupport::ReadBytes(reports[0]);
        EXPECT_NE(text.find("signal " + std::to_string(c.signal)), std::string::npos) << c.name << "\n"
                                                                                      << text;
        EXPECT_NE(text.find("thread "), std::string::npos);
        EXPECT_NE(text.find("backtrace:"), std::string::npos);
    }
}

// Before start-up names the folder, a report lands in the program folder under the program's
// own file name.
TEST(CrashDumper, EarlyCrashLandsInTheProgramFolder) {
    ASSERT_TRUE(appstate::InitExePath());
    // The program folder is shared and may hold older reports, so the new one is found by
    // comparing the lists before and after, and only that one is removed.
    const std::vector<fs::path> before = Reports(testsupport::ProgramFolder());
    const ChildResult result = RunChild([] {
        CCrashDumper dumper(true);
        WriteThroughNull();
    });
    EXPECT_EQ(result.signal, SIGSEGV);
    std::vector<fs::path> after = Reports(testsupport::ProgramFolder());
    ASSERT_EQ(after.size(), before.size() + 1);
    for (const fs::path& report : after) {
        if (std::find(before.begin(), before.end(), report) != before.end()) continue;
        EXPECT_EQ(report.filename().string().rfind("test_mktdesk_", 0), 0u) << report;
        fs::remove(report);
    }
}

TEST(CrashDumper, AReportThatCannotBeWrittenIsToldOnStandardError) {
    const fs::path folder = testsupport::MakeTempDir("gone") / "bugdmp";
    const ChildResult result = RunChild([&] {
        CCrashDumper dumper(true);
        dumper.SetDumpFolder(WindowsFolder(folder).c_str());
        // Removed after the dumper has taken the path, so the failure comes when the report is
        // opened during the crash.
        fs::remove_all(folder);
        WriteThroughNull();
    });
    EXPECT_EQ(result.signal, SIGSEGV);
    EXPECT_NE(result.errors.find("Failed to create the mini-dump file '"), std::string::npos)
        << result.errors;
    // Error 2 is ENOENT, the missing folder.
    EXPECT_NE(result.errors.find("(error 2)"), std::string::npos) << result.errors;
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
