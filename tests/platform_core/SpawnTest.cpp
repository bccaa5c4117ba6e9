/*
 * Runs real system programs through the Win32-style process calls and checks how they are found,
 * started, listed and ended; command-line splitting, opening web addresses, sound and the crash
 * handler are tested as well. Bare program names are looked up in the program folder only, so
 * several tests first copy a system program there under a new name. Results come back as exit
 * codes or as files written by the started program, and a test must wait for the process or the
 * file before it reads them.
 */
#include "platform/core/Spawn.h"

#include "platform/core/KernelObject.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Turns a native path into the form that the Win32-style calls take and return.
std::string SpawnTestWindowsPath(const fs::path& native) {
    return platform::FromNativePath(native.string());
}

// Starts a program and waits for it; its exit code, or -1 when it could not be started.
long long RunAndWait(const char* application, std::string commandLine) {
    // The return type is wider than DWORD so that -1 cannot be mistaken for an exit code:
    // 0xFFFFFFFF would come back as 4294967295.
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // An empty command line is passed as null, which leaves the application name as the only
    // source. The string is taken by value because the call wants a writable buffer.
    if (!CreateProcess(application, commandLine.empty() ? nullptr : commandLine.data(), nullptr, nullptr,
                       FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    // Starts as STILL_ACTIVE, so a call that failed to fill it in would not read as exit code 0.
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // Both handles belong to the caller after a successful start, so the thread handle is closed
    // although it is never used.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

bool WaitForFile(const fs::path& path) {
    // Allows 500 steps of 10 ms, about 5 seconds. Only existence is tested, so a writer should
    // move a finished file into place, as the opener script of ShellExecuteTest does.
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(path);
}

fs::path ProgramFolder() {
    return fs::path(platform::NativeProgramFolder());
}

// A copy of a system program in the program folder, as one of this product's programs.
fs::path InstallProgram(const char* from, const char* name) {
    fs::path to = ProgramFolder() / name;
    // Overwriting lets several tests install the same name, as two of them do with "helper".
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // Sets the mode to 0700, so the copy can be executed and also overwritten later, whatever mode
    // the source had.
    fs::permissions(to, fs::perms::owner_all);
    return to;
}

TEST(SplitCommandLine, SplitsAsWindowsProgramsDo) {
    // In the row with two backslashes before a quote, the pair becomes one backslash and the quote
    // then opens a quoted part, so "b c" joins the same argument. In the "say" row each doubled
    // quote inside the quotes yields one literal quote, and the last single one closes the
    // argument.
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" /main /s", {"C:\\Program Files\\x.exe", "/main", "/s"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\b c\\d", {"p", "a\\\\b", "c\\d"}},     // backslashes alone are literal
        {"p \\\"x\\\"", {"p", "\"x\""}},                // \" is a quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},            // \\" is a backslash, then quoting
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},  // "" inside quotes
        {"p \"\"", {"p", ""}},
        {"p \"unterminated arg", {"p", "unterminated arg"}},
        {"p 表\\\"", {"p", "表\""}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.args) << c.line;
    // A trail byte equal to '\' is part of its character, not an escape: 0x815C then a quote.
    EXPECT_EQ(platform::SplitCommandLine("p \"\x81\x5C\" x"),
              (std::vector<std::string>{"p", "\x81\x5C", "x"}));
}

TEST(CreateProcess, RunsProgramsAndReportsExitCodes) {
    // The program is named by the application argument alone here and by the first word of the
    // command line below. Paths with backslashes and with slashes both work.
    EXPECT_EQ(RunAndWait("\\bin\\true", ""), 0);
    EXPECT_EQ(RunAndWait(nullptr, "\\bin\\false"), 1);
    EXPECT_EQ(RunAndWait(nullptr, "/bin/sh -c \"exit 7\""), 7);

    // Arguments arrive exactly as split, with nothing interpreted by a shell.
    fs::path out = testsupport::MakeTempDir("spawn") / "args.txt";
    // The "sh" after the script becomes $0, so "$@" holds only the words after it, and printf
    // repeats its format for each one. Single quotes mean nothing to the splitter, so 'single
    // quoted' arrives as two arguments, each keeping its quote character.
    std::string line = "\\bin\\sh -c \"printf '%s|' \\\"$@\\\" > '" + out.string() +
                       "'\" sh \"a b\" \"c\\\"d\" \";touch x\" 'single quoted' $HOME 中文";
    ASSERT_EQ(RunAndWait(nullptr, line), 0);
    EXPECT_EQ(testsupport::ReadBytes(out),
              "a b|c\"d|;touch x|'single|quoted'|$HOME|" + testsupport::U8(u8"中文") + "|");
}

// Descriptors of this process never reach a started program, inheritable or not.
TEST(CreateProcess, ChildGetsNoOtherDescriptors) {
    // A plain fork and exec would hand this descriptor down, so the test passes only if the start
    // code closes it itself.
    int fd = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
    // Numbers 0 to 2 are the standard streams, which a child may well have open for its own
    // reasons.
    ASSERT_GE(fd, 3);
    std::string line = "\\bin\\sh -c \"test -e /proc/self/fd/" + std::to_string(fd) + "\"";
    // Exit code 1 is the shell's test command answering that the path does not exist.
    EXPECT_EQ(RunAndWait(nullptr, line), 1);
    close(fd);
}

TEST(CreateProcess, BareNamesComeFromTheProgramFolderOnly) {
    SetLastError(0);
    EXPECT_EQ(RunAndWait(nullptr, "true"), -1);  // on the search path, not in the program folder
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    InstallProgram("/bin/true", "helper");
    // The file is installed as "helper": the .exe ending is dropped in the search, and in the next
    // check letter case is ignored too.
    EXPECT_EQ(RunAndWait(nullptr, "helper.exe --flag"), 0);
    EXPECT_EQ(RunAndWait("HELPER.EXE", "helper"), 0);
    testsupport::WriteBytes(ProgramFolder() / "notes.txt", "text");
    EXPECT_EQ(RunAndWait(nullptr, "notes.txt"), -1);  // not executable
    EXPECT_EQ(RunAndWait(nullptr, "\\no\\such\\program"), -1);
}

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeTempDir("shell");
        log = dir / "opened.txt";
        fs::path opener = dir / "opener.sh";
        // The script writes the argument count and then each argument on its own line. It writes
        // to a .tmp file and renames it, so the log is complete from the moment it exists, which
        // is all that WaitForFile looks for.
        testsupport::WriteBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + log.string() +
                                            ".tmp'\nmv '" + log.string() + ".tmp' '" + log.string() + "'\n");
        fs::permissions(opener, fs::perms::owner_all);
        // The setting lives outside the fixture, so TearDown has to replace it; later tests would
        // otherwise still run this script.
        platform::SetUrlOpenerForTesting(opener.string());
    }
    void TearDown() override { platform::SetUrlOpenerForTesting(""); }

    static INT_PTR Open(const char* verb, const char* file, const char* params = nullptr) {
        // The returned handle is really a number: above 32 means success, 32 or less is an error
        // code.
        return reinterpret_cast<INT_PTR>(ShellExecute(nullptr, verb, file, params, nullptr, 1));
    }

    fs::path dir;
    fs::path log;
};

TEST_F(ShellExecuteTest, WebAddressGoesToTheOpenerAsOneArgument) {
    // Holds quotes, a semicolon, a variable and backticks. The log must show a count of 1 and the
    // same text, which proves that no shell split or expanded it.
    const char* address = "https://example.com/a?b=1&c=\"x\";touch${IFS}pwned|`id`";
    EXPECT_GT(Open("open", address), 32);
    ASSERT_TRUE(WaitForFile(log));
    EXPECT_EQ(testsupport::ReadBytes(log), std::string("1\n") + address + "\n");

    // The browser program with an address as its parameter.
    fs::remove(log);
    // The old log is removed first, because WaitForFile would accept it at once. The program name
    // itself is not passed on; the opener sees just the address.
    EXPECT_GT(Open(nullptr, "IExplore.exe", "http://example.com/"), 32);
    ASSERT_TRUE(WaitForFile(log));
    EXPECT_EQ(testsupport::ReadBytes(log), "1\nhttp://example.com/\n");
}

TEST_F(ShellExecuteTest, AnythingElseIsRefused) {
    // The helper and the text file really exist, so their rows are refused for the verb or the
    // file type and not because nothing was found.
    InstallProgram("/bin/true", "helper");
    testsupport::WriteBytes(ProgramFolder() / "readme.txt", "text");
    struct Case {
        const char* verb;
        const char* file;
        const char* params;
    } cases[] = {
        {"print", "http://example.com/", nullptr},
        {"runas", "helper.exe", nullptr},
        {"edit", "readme.txt", nullptr},
        {"open", "readme.txt", nullptr},   // a document
        {"open", "\\bin\\true", nullptr},  // a program outside the program folder
        {"open", "file:///etc/passwd", nullptr},
        {"open", "javascript:alert(1)", nullptr},
        {"open", "ftp://example.com/", nullptr},
        {"open", "http://", nullptr},
        {"open", "http://example.com/a b", nullptr},  // not one address
        {"open", "iexplore.exe", "file:///etc/passwd"},
        {"open", "iexplore.exe", "http://a/ http://b/"},
        {"open", "missing.exe", nullptr},
        {"open", "", nullptr},
    };
    for (const Case& c : cases) EXPECT_LE(Open(c.verb, c.file, c.params), 32) << c.verb << " " << c.file;
    EXPECT_EQ(Open("open", "missing.exe"), SE_ERR_FNF);
    EXPECT_EQ(Open("open", "\\bin\\true"), SE_ERR_ACCESSDENIED);
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(ShellExecuteTest, ProgramInTheProgramFolderStarts) {
    // A copy of the shell, so that the started program can leave a file as proof that it ran.
    InstallProgram("/bin/sh", "runner");
    fs::path out = dir / "ran.txt";
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    // Asks for the process handle, which the caller must then close. Waiting on it means the
    // output is complete when it is read, without polling for the file.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "open";
    info.lpFile = "runner.exe";
    // Kept in a named string because lpParameters only points at the text, which must live until
    // the call returns.
    std::string params = "-c \"echo started > '" + out.string() + "'\"";
    info.lpParameters = params.c_str();
    ASSERT_TRUE(ShellExecuteEx(&info));
    EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32);
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    EXPECT_EQ(testsupport::ReadBytes(out), "started\n");
}

// Only this product's programs (executables in the program folder) are listed, opened and ended.
TEST(Processes, OnlyOurProgramsAreListedOpenedAndEnded) {
    InstallProgram("/bin/sleep", "quotesvc");
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION ours{}, foreign{};
    // Thirty seconds keeps both processes alive during the checks. The test ends them itself, and
    // if it stops early they run out on their own.
    std::string oursLine = "quotesvc 30", foreignLine = "\\bin\\sleep 30";
    ASSERT_TRUE(
        CreateProcess(nullptr, oursLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &ours));
    ASSERT_TRUE(CreateProcess(nullptr, foreignLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                              &foreign));

    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    std::vector<DWORD> listed;
    PROCESSENTRY32 entry{};
    // The size must be set before the first call, which uses it to recognise the structure.
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snapshot, &entry); ok; ok = Process32Next(snapshot, &entry)) {
        listed.push_back(entry.th32ProcessID);
        if (entry.th32ProcessID == ours.dwProcessId) {
            EXPECT_STREQ(entry.szExeFile, "quotesvc");
            EXPECT_EQ(entry.th32ParentProcessID, static_cast<DWORD>(getpid()));
        }
    }
    // Shows that the loop stopped at the end of the list and not on another error. No call that
    // sets the last error may come in between.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    CloseHandle(snapshot);
    EXPECT_NE(std::find(listed.begin(), listed.end(), ours.dwProcessId), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), foreign.dwProcessId), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), static_cast<DWORD>(getpid())), listed.end());

    DWORD ids[64];
    DWORD bytes = 0;
    ASSERT_TRUE(EnumProcesses(ids, sizeof ids, &bytes));
    // The call reports bytes, not entries: one process gives 4, which divides to a count of 1.
    std::vector<DWORD> enumerated(ids, ids + bytes / sizeof(DWORD));
    // Compares order as well as content, so both ways of listing must agree exactly.
    EXPECT_EQ(enumerated, listed);

    // Processes of other programs cannot be opened (the parent of this test, init).
    for (DWORD other : {static_cast<DWORD>(getppid()), 1u}) {
        SetLastError(0);
        EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, FALSE, other), nullptr) << other;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << other;
    }
    // A made-up handle value has to be refused, not acted on.
    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x7777), 0));

    HANDLE opened = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ours.dwProcessId);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(GetProcessId(opened), ours.dwProcessId);
    char path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameEx(opened, nullptr, path, MAX_PATH), 0u);
    EXPECT_EQ(std::string(path), SpawnTestWindowsPath(fs::canonical(ProgramFolder() / "quotesvc")));
    // A zero time-out only asks: the process must still be running, or the termination below would
    // prove nothing.
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(opened, 0));
    EXPECT_EQ(WaitForSingleObject(opened, 10000), WAIT_OBJECT_0);
    CloseHandle(opened);

    // The handle from CreateProcess is enough to end a program outside the program folder; the
    // refusals above concern OpenProcess.
    EXPECT_TRUE(TerminateProcess(foreign.hProcess, 1));
    EXPECT_EQ(WaitForSingleObject(foreign.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(foreign.hProcess, &code));
    // The exit code 1 asked for is not what comes back. The process is ended by SIGKILL, signal 9,
    // and is reported as 128 + 9 = 137.
    EXPECT_EQ(code, 128u + SIGKILL);
    for (HANDLE h : {ours.hProcess, ours.hThread, foreign.hProcess, foreign.hThread}) CloseHandle(h);
}

TEST(PlaySound, FailsQuietlyWithoutASoundToPlay) {
    fs::path dir = testsupport::MakeTempDir("sound");
    testsupport::WriteBytes(dir / "not.wav", "ID3 this is not a wave file");
    // A null name asks for any playing sound to stop, which succeeds even when none is playing.
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    EXPECT_FALSE(PlaySound(SpawnTestWindowsPath(dir / "missing.wav").c_str(), nullptr,
                           SND_FILENAME | SND_SYNC | SND_NODEFAULT));
    // Even with SND_ASYNC a file that is not a wave must be reported in the return value, so it
    // has to be checked before the call returns.
    EXPECT_FALSE(PlaySound(SpawnTestWindowsPath(dir / "not.wav").c_str(), nullptr,
                           SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(PlaySound("SystemAsterisk", nullptr, SND_ALIAS));
    // A valid (silent) wave file plays where there is audio, and fails quickly where there is none.
    std::string wav(
        "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0data\0\0\0\0", 44);
    // The file is 44 bytes of headers with an empty data chunk; the RIFF size 0x24 is 36, that is
    // 44 - 8. The explicit length is needed because the literal is full of NULs.
    testsupport::WriteBytes(dir / "silence.wav", wav);
    auto start = std::chrono::steady_clock::now();
    // The result is ignored because it depends on the machine having audio. Only the time taken is
    // checked.
    PlaySound(SpawnTestWindowsPath(dir / "silence.wav").c_str(), nullptr,
              SND_FILENAME | SND_SYNC | SND_NODEFAULT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// A crash leaves a private report in the folder and still ends the process by its signal.
TEST(CrashHandler, WritesAPrivateReportAndEndsByTheSignal) {
    // The two inner folders are not created by the test, so the handler has to make them before a
    // report can be written there.
    fs::path dir = testsupport::MakeTempDir("crash") / "data" / "bugdmp";
    // The crash happens in a forked child, so the handler and the signal never touch the test
    // process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Uses _exit so that the child does not run the test program's exit code a second time.
        // Status 3 means the handler was not installed and 4 that the signal did not end the
        // process; the message below shows which.
        if (!platform::InstallCrashHandler(SpawnTestWindowsPath(dir).c_str(), "Mktdesk_1")) _exit(3);
        raise(SIGSEGV);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(dir)) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string name = reports[0].filename().string();
    // With a start position of 0, rfind matches only at the beginning, so this tests for a prefix.
    EXPECT_EQ(name.rfind("Mktdesk_1_", 0), 0u) << name;
    EXPECT_EQ(reports[0].extension(), ".dmp");
    struct stat st {};
    ASSERT_EQ(stat(reports[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = testsupport::ReadBytes(reports[0]);
    EXPECT_NE(text.find("signal 11 SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("time "), std::string::npos);
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos);
    // The heading is 11 characters long, so at least 10 more must follow it.
    EXPECT_GT(text.size(), text.find("backtrace:\n") + 20);  // at least one frame

    EXPECT_FALSE(platform::InstallCrashHandler(nullptr, "x"));
}

}  // namespace
