/*
 * Checks the Windows-style process services: module names and handles, debug output, environment
 * and user names, and child processes as waitable handles. Much of it is about buffer rules, which
 * differ from call to call in whether a returned size counts the NUL and in what happens to a
 * buffer that is too small. The environment and standard error belong to the whole process, so two
 * scope helpers change them and put them back when a test ends, even after a failed assertion.
 */
#include "platform/core/Process.h"

#include "platform/core/Sync.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Handed to posix_spawn so that the child inherits the current environment.
extern char** environ;

namespace {

// Sets (or unsets, with nullopt) an environment variable for the scope.
class ScopedEnv {
public:
    // The old value is copied, because setenv may invalidate the text that getenv returned. The
    // name is kept only as a pointer and must outlive the object; the tests pass literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A variable that was unset before is unset again rather than left empty. Nested scopes for
    // one variable unwind in reverse order, so the outermost restores the original.
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Captures what the process writes to standard error while it lives.
class StderrCapture {
public:
    StderrCapture() {
        m_path = (testsupport::MakeTempDir("stderr") / "err.txt").string();
        m_file = open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Flushed before the switch, so that text buffered earlier still goes to the real standard
        // error and not into the capture.
        fflush(stderr);
        m_saved = dup(2);
        dup2(m_file, 2);
    }
    ~StderrCapture() { Restore(); }
    // Ends the capture before reading the file, so it must come after the last output of interest;
    // later output goes to the real standard error.
    std::string Text() {
        Restore();
        return testsupport::ReadBytes(m_path);
    }

private:
    // Runs once at most: m_saved becomes -1, so the destructor does nothing after Text. The flush
    // has to come while descriptor 2 still leads to the file, or buffered text would miss the
    // capture.
    void Restore() {
        if (m_saved < 0) return;
        fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        close(m_file);
        m_saved = -1;
    }
    std::string m_path;
    int m_file = -1;
    int m_saved = -1;
};

// Without a '/' the search gives npos, and npos + 1 wraps to 0, so the whole string is returned.
std::string ExeName() {
    std::string exe = platform::NativeExecutablePath();
    return exe.substr(exe.find_last_of('/') + 1);
}

}  // namespace

TEST(ModuleFileName, HonoursTheProgramFolder) {
    // A program folder with a Chinese name: the module path comes back in GBK with backslashes.
    std::string native = (testsupport::ProgramFolder() / testsupport::U8(u8"行情 终端")).string();
    // The added slash must not show up in the results below. The folder itself is not created
    // here; only the name matters.
    ScopedEnv home("MKTDESK_HOME", native + "/");
    std::string windows = platform::ToWindowsPath(native);
    EXPECT_EQ(windows.find('/'), std::string::npos);
    EXPECT_NE(windows.find("\\行情 终端"), std::string::npos);  // GBK literal

    char buffer[MAX_PATH] = {};
    DWORD n = GetModuleFileName(nullptr, buffer, MAX_PATH);
    std::string expected = windows + "\\" + ExeName();
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(platform::ProgramFolder(), windows);  // no trailing backslash
    EXPECT_EQ(platform::NativeProgramFolder(), native);

    // The same through the executable's module handle.
    char viaHandle[MAX_PATH] = {};
    GetModuleFileName(GetModuleHandle(nullptr), viaHandle, MAX_PATH);
    EXPECT_STREQ(viaHandle, buffer);

    // Without MKTDESK_HOME: the executable's own folder.
    ScopedEnv unset("MKTDESK_HOME", std::nullopt);
    GetModuleFileName(nullptr, buffer, MAX_PATH);
    EXPECT_EQ(std::string(buffer), platform::ToWindowsPath(platform::NativeExecutablePath()));
}

TEST(ModuleFileName, BufferSizeRules) {
    char full[1024] = {};
    DWORD length = GetModuleFileName(nullptr, full, sizeof full);
    // Longer than 3, so that the cases with sizes 3 and 1 really are too small.
    ASSERT_GT(length, 3u);

    // A truncated result returns the buffer size and keeps one byte for the NUL: size 3 returns 3
    // and holds 2 characters. A size equal to the length is already too small by one.
    struct Case {
        DWORD size;
        DWORD result;
        DWORD error;
        size_t copied;  // characters before the NUL
    } cases[] = {
        {length + 1, length, ERROR_SUCCESS, length}, {length, length, ERROR_INSUFFICIENT_BUFFER, length - 1},
        {3, 3, ERROR_INSUFFICIENT_BUFFER, 2},        {1, 1, ERROR_INSUFFICIENT_BUFFER, 0},
        {0, 0, ERROR_INSUFFICIENT_BUFFER, 0},
    };
    for (const auto& c : cases) {
        // Eight spare bytes filled with 'Z' make a write past the stated size visible.
        std::vector<char> buffer(c.size + 8, 'Z');
        // An odd starting value, so that success must actively set ERROR_SUCCESS to pass.
        SetLastError(12345);
        DWORD r = GetModuleFileName(nullptr, buffer.data(), c.size);
        EXPECT_EQ(r, c.result) << c.size;
        EXPECT_EQ(GetLastError(), c.error) << c.size;
        // With size 0 nothing is written, not even a NUL, so strlen would run off the unterminated
        // filler.
        if (c.size > 0) {
            EXPECT_EQ(std::strlen(buffer.data()), c.copied) << c.size;
            EXPECT_EQ(std::string(buffer.data()), std::string(full, c.copied));
        }
        EXPECT_EQ(buffer[c.size], 'Z') << "nothing written past the buffer, size " << c.size;
    }
}

TEST(ModuleHandle, RegisteredModulesByName) {
    HMODULE exe = GetModuleHandle(nullptr);
    EXPECT_NE(exe, nullptr);
    EXPECT_EQ(GetModuleHandle(nullptr), exe);
    EXPECT_EQ(GetModuleHandle((ExeName() + ".exe").c_str()), exe);

    // A made-up handle value: the registry is tested without loading a library.
    HMODULE module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7000));
    platform::RegisterModulePath(module, "/opt/mk/libnotices.so");
    // The lookup ignores case, the "lib" prefix, the extension and, in the third call, the folder,
    // so all three spellings reach libnotices.so.
    EXPECT_EQ(GetModuleHandle("Notices.dll"), module);
    EXPECT_EQ(GetModuleHandleA("notices"), module);
    EXPECT_EQ(GetModuleHandle("C:\\Program\\NOTICES.DLL"), module);
    char buffer[MAX_PATH] = {};
    EXPECT_EQ(GetModuleFileName(module, buffer, MAX_PATH), 21u);
    EXPECT_STREQ(buffer, "\\opt\\mk\\libnotices.so");

    // Both directions must forget the module, name to handle and handle to path.
    platform::UnregisterModule(module);
    SetLastError(0);
    EXPECT_EQ(GetModuleHandle("notices.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetModuleFileName(module, buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(DebugOutput, WritesUtf8LinesOnlyWhenEnabled) {
    {
        ScopedEnv off("MKTDESK_DEBUG", std::nullopt);
        StderrCapture capture;
        OutputDebugString("silent");
        TRACE("silent %d", 1);
        EXPECT_EQ(capture.Text(), "");
    }
    ScopedEnv on("MKTDESK_DEBUG", "1");
    StderrCapture capture;
    OutputDebugString("GetExitCodeThread error!");
    OutputDebugString("行情服务器登录失败\r\n");  // GBK in, UTF-8 out, one line
    OutputDebugString("a\nb\x1b[2J");             // inner line breaks and escapes cannot fake lines
    OutputDebugString("\r\n VR m_MainType= 0");   // a leading line break starts no empty line
    TRACE("%s=%d", "count", 42);
    TRACE0("plain\n");
    TRACE2("%d-%d", 1, 2);
    OutputDebugString(nullptr);
    // One line per call, except that the null pointer adds none. A break at either end is dropped,
    // while an inner one is written as the two characters \n and the escape byte as \x1B.
    std::string expected = "GetExitCodeThread error!\n" + testsupport::U8(u8"行情服务器登录失败") +
                           "\na\\nb\\x1B[2J\n VR m_MainType= 0\ncount=42\nplain\n1-2\n";
    EXPECT_EQ(capture.Text(), expected);
}

TEST(DebugOutput, ConcurrentCallsKeepLinesWhole) {
    ScopedEnv on("MKTDESK_DEBUG", "1");
    StderrCapture capture;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] {
            std::string line(200, static_cast<char>('a' + i));
            for (int k = 0; k < 50; ++k) OutputDebugString(line.c_str());
        });
    // All writers must be done before Text puts standard error back.
    for (auto& t : threads) t.join();
    std::string text = capture.Text();
    size_t lines = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(pos, end - pos);
        ASSERT_EQ(line.size(), 200u);
        // A line holds one letter repeated 200 times, so a second letter in it would mean that two
        // threads' output was mixed.
        EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos);
        pos = end + 1;
        ++lines;
    }
    // 4 threads with 50 calls each.
    EXPECT_EQ(lines, 200u);
}

TEST(ProcessInfo, EnvironmentAndNamesFollowBufferRules) {
    ScopedEnv value("MK_TEST_VALUE", testsupport::U8(u8"深圳"));
    char buffer[16];
    EXPECT_EQ(GetEnvironmentVariable("MK_TEST_VALUE", buffer, sizeof buffer), 4u);  // GBK: 2 bytes each
    EXPECT_STREQ(buffer, "深圳");
    // The filler shows that a call with too small a buffer leaves it untouched: 4 bytes cannot
    // hold 4 characters' bytes and the NUL.
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(GetEnvironmentVariable("MK_TEST_VALUE", buffer, 4), 5u);  // size needed with the NUL
    EXPECT_EQ(buffer[0], 'Z');
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariable("MK_TEST_SURELY_UNSET", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

    char name[256];
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerName(name, &size));
    // On success this size leaves out the NUL, but after the failure below it is the size needed,
    // with the NUL.
    EXPECT_EQ(size, std::strlen(name));
    DWORD small = 1;
    EXPECT_FALSE(GetComputerName(name, &small));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(small, size + 1);

    size = sizeof name;
    ASSERT_TRUE(GetUserName(name, &size));
    // Unlike GetComputerName, this call counts the NUL on success too, so success and failure
    // report the same number.
    EXPECT_EQ(size, std::strlen(name) + 1);
    small = 1;
    EXPECT_FALSE(GetUserName(name, &small));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small, size);

    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(ChildProcess, HandleIsSignaledWithTheExitCode) {
    pid_t pid = -1;
    // The shell blocks in read until its input ends, which keeps it alive for as long as the test
    // holds the pipe open.
    char sh[] = "/bin/sh", dashC[] = "-c", script[] = "read line; exit 3";
    char* argv[] = {sh, dashC, script, nullptr};
    int in[2];
    // Close-on-exec keeps the child from inheriting the write end. If it held a copy, its own read
    // would never see the end of input.
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    ASSERT_EQ(posix_spawn(&pid, sh, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy as standard input; the parent needs only the write end.
    close(in[0]);

    HANDLE process = platform::RegisterChildProcess(pid);
    ASSERT_NE(process, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    // No exit code exists yet, so the call succeeds with the STILL_ACTIVE value.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(process, 20), WAIT_TIMEOUT);
    close(in[1]);  // the child reads end of input and exits
    EXPECT_EQ(WaitForSingleObject(process, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 3u);
    CloseHandle(process);

    EXPECT_EQ(platform::RegisterChildProcess(1), nullptr);  // not our child
    EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);
}
