// Start-up over an injected environment: the command line, installed updater or its copy, the
// server list, no, normal or forced update and the answer decide which boxes are shown, whether
// the copy starts (with the same command line), how many close passes run, whether the dialogs
// run, and what the log says.
#include "src/patcher/Log.h"
#include "src/patcher/PatcherStartup.h"
#include "src/patcher/UpdateWork.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/UpdateServer.h"

#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Spawn.h"
#include "platform/core/Sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using patchertest::ProgramFolder;
namespace fs = std::filesystem;

// Servers::None empties the server list that the update server publishes; Servers::One keeps the
// one that UpdateServerConfig starts with.
enum class Servers { None, One };
// The installed version is 1.0. None lists a file under [1.0] only, which is not newer, so nothing
// is due; Normal and Forced list it under [1.1], and Forced also sets force_update=1.
enum class Update { None, Normal, Forced };

// One call of the ask callback, kept as it was passed so that the tests can check text, caption
// and style flags separately.
struct Box {
    std::string text;
    std::string caption;
    unsigned type;
};

// What a run did, gathered by the callbacks of Go() while it runs. The log is copied in at the
// end, since the program folder object does not outlive Go().
struct Outcome {
    std::vector<std::string> copies;  // command lines the copy was started with
    std::vector<Box> boxes;
    int dialogRuns = 0;
    int sleeps = 0;
    std::vector<std::string> log;  // the texts of the log lines, without their stamps
};

// The texts of the log's lines ("<stamp>: <text>"); a bare line break is an empty text.
std::vector<std::string> LogTexts(const std::string& bytes) {
    // Example: "\r\n(stamp): abc\r\n" gives "" and "abc". A last line without a break is kept too.
    std::vector<std::string> texts;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        // The stamp ends with "): ", three characters, hence the + 3 below. A line without that
        // mark is kept whole, so an unstamped line is not lost.
        const size_t colon = line.find("): ");
        texts.push_back(colon == std::string::npos ? line : line.substr(colon + 3));
        // Steps over the two-byte break. After an unfinished last line this lands beyond the size,
        // which ends the loop.
        start = end + 2;
    }
    return texts;
}

// One start-up to try. The defaults are the installed updater run silently with a server but no
// newer version, so a test sets only the fields in which its case differs.
struct StartupRun {
    std::string commandLine = "/main /s";
    bool copy = false;
    Servers servers = Servers::One;
    Update update = Update::None;
    int answer = IDYES;
    bool canAnswer = true;
    int debug = 1;
    bool sleeper = false;  // a listed program of the program folder runs
    // Makes the startCopy callback report failure; the attempt is still recorded in
    // Outcome::copies.
    bool copyFails = false;

    // Builds a fresh folder, server, engine and log for each call, runs the start-up to its end
    // and returns what was observed. Runs therefore share no files, and one StartupRun can be used
    // again.
    Outcome Go() const {
        ProgramFolder folder;
        quotesim::HttpServer http;
        http.Start();
        quotesim::UpdateServerConfig config;
        config.signingSeedHex = patchertest::TestSeed();
        if (servers == Servers::None) config.servers.clear();
        const char* force = update == Update::Forced ? "1" : "0";
        // The same list serves every case: force_update and the version section vary, while
        // mktdesk.exe is always to be closed. That entry matters only when the sleeper below is
        // running.
        config.updateFiles = std::string("[BASEINFO]\r\nforce_update=") + force +
                             "\r\n[MUST_CLOSE_PROCESS]\r\n1=mktdesk.exe\r\n" +
                             (update == Update::None ? "[1.0]\r\n" : "[1.1]\r\n") + "1=data/a.dat\r\n";
        config.files = {{"data/a.dat", "data B"}};
        quotesim::InstallUpdateServer(http, config);
        folder.WriteUpdateIni("1.0", http.BaseUrl() + config.listPath);
        // Appended to what WriteUpdateIni just wrote, so the version and the list address stay in
        // place.
        folder.Write("update.ini", folder.Read("update.ini") + "debug=" + std::to_string(debug) + "\r\n");
        folder.WriteKeys(patchertest::TestPublicKey());

        HANDLE running = nullptr;
        // Puts a copy of sleep into the program folder under the listed name, so that a real
        // process is there to be closed. Its 30 seconds are longer than the test needs, so it does
        // not end by itself first.
        if (sleeper) {
            const fs::path program = folder / "mktdesk";
            fs::copy_file("/bin/sleep", program);
            fs::permissions(program, fs::perms(0755));
            const std::string path = platform::ToWindowsPath(program.string());
            // A named string rather than a temporary, because CreateProcess takes the command line
            // as a writable buffer.
            std::string line = "\"" + path + "\" 30";
            STARTUPINFO startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION info{};
            if (CreateProcess(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info)) {
                // Only the process handle is needed later, to see that the program has ended.
                CloseHandle(info.hThread);
                running = info.hProcess;
            }
            // Gives the new process time to be up before the engine looks for it.
            Sleep(100);
        }

        CUpdateWork engine(folder.Windows().c_str());
        CLog log;
        Outcome out;
        patcher::StartupEnvironment env;
        // The file name is all that tells the copy from the installed updater here: patcher_temp
        // makes the run a copy, patcher an installed one.
        env.modulePath = folder.Windows() + (copy ? "patcher_temp" : "patcher");
        env.commandLine = commandLine;
        env.engine = &engine;
        env.log = &log;
        // Records the line before answering, so a failed start still counts as an attempt.
        env.startCopy = [&out, this](const std::string& line) {
            out.copies.push_back(line);
            return !copyFails;
        };
        // Counts instead of opening windows, so the decision is tested without a dialog.
        env.runDialogs = [&out] { ++out.dialogRuns; };
        // Answers at once. The mask leaves only the button set, so a box with just an OK button
        // yields IDOK whatever the case's answer is, and a yes/no question yields that answer.
        env.ask = [&out, this](const char* text, const char* caption, unsigned type) {
            out.boxes.push_back({text, caption, type});
            return (type & MB_TYPEMASK) == MB_OK ? IDOK : answer;
        };
        env.canAnswer = [this] { return canAnswer; };
        env.joinWorkers = [] {};
        // Counts the pauses between close passes without really waiting; the length asked for has
        // to be 30 ms.
        env.sleep = [&out](unsigned ms) {
            EXPECT_EQ(ms, 30u);
            ++out.sleeps;
        };
        patcher::RunStartup(env);
        if (running) {
            // The program would have slept for 30 seconds, so its end within 2 shows that the
            // start-up closed it.
            EXPECT_EQ(WaitForSingleObject(running, 2000), WAIT_OBJECT_0);
            CloseHandle(running);
        }
        // Without a log file the log stays empty, which is how a run with logging off shows
        // itself.
        if (folder.Exists("patcher_exe.log")) out.log = LogTexts(folder.Read("patcher_exe.log"));
        return out;
    }
};

constexpr const char* kBegin = "=============begin ==============";
constexpr const char* kEnd = "=============end ==============";
// The silent check logs this before the line with the server's address.
constexpr const char* kSilent = "else 背后检查版本=g_UpdateWorkObj.SetCallBackFuncAddr";

// Each row is one start-up, with the copies, boxes and dialog runs it has to cause. It covers both
// command line modes, the installed updater and its copy, and the answers.
TEST(Startup, DecisionTable) {
    struct Case {
        const char* name;
        StartupRun run;
        std::vector<std::string> copies;
        std::vector<std::string> boxTexts;
        int dialogRuns;
        // False where the run passes the work to a copy or finds no server; those logs stop
        // without the closing line.
        bool endLine;
    };
    // Applies a row's changes to a default StartupRun, so the row shows only what matters to it.
    auto run = [](auto change) {
        StartupRun r;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"no /main",
         run([](StartupRun& r) { r.commandLine = "/s"; }),
         {},
         {"只有主程序能启动该模块!"},
         0,
         true},
        {"interactive, installed",
         run([](StartupRun& r) { r.commandLine = "/main"; }),
         {"/main"},
         {},
         0,
         false},
        {"interactive, copy",
         run([](StartupRun& r) {
             r.commandLine = "/main";
             r.copy = true;
         }),
         {},
         {},
         1,
         true},
        {"interactive, copy, nobody to answer",
         run([](StartupRun& r) {
             // With nobody to answer, the copy opens no dialogs but still ends in order, with the
             // end line.
             r.commandLine = "/main";
             r.copy = true;
             r.canAnswer = false;
         }),
         {},
         {},
         0,
         true},
        {"silent, empty server list",
         run([](StartupRun& r) { r.servers = Servers::None; }),
         {},
         {},
         0,
         false},
        {"silent, no update, switches swapped",
         run([](StartupRun& r) { r.commandLine = "/s /main"; }),
         {},
         {},
         0,
         true},
        {"silent, update, installed",
         run([](StartupRun& r) { r.update = Update::Normal; }),
         {"/main /s"},
         {},
         0,
         false},
        {"silent word contains /s",
         run([](StartupRun& r) {
             // "/silent" begins with "/s". The copy has to get the line exactly as typed, not
             // rebuilt from the switches.
             r.commandLine = "/silent /main";
             r.update = Update::Normal;
         }),
         {"/silent /main"},
         {},
         0,
         false},
        {"silent, update, copy, yes",
         run([](StartupRun& r) {
             r.update = Update::Normal;
             r.copy = true;
         }),
         {},
         {"发现有新版本是否立即更新?"},
         1,
         true},
        {"silent, update, copy, no",
         run([](StartupRun& r) {
             // Same run as the row before except for the answer: the question is shown, No keeps
             // the dialogs from running, and the end line is still logged.
             r.update = Update::Normal;
             r.copy = true;
             r.answer = IDNO;
         }),
         {},
         {"发现有新版本是否立即更新?"},
         0,
         true},
        {"silent, update, copy, nobody to answer",
         run([](StartupRun& r) {
             // The question is not put at all, and the update is not started in its place.
             r.update = Update::Normal;
             r.copy = true;
             r.canAnswer = false;
         }),
         {},
         {},
         0,
         true},
        {"forced, copy",
         run([](StartupRun& r) {
             // The box has only an OK button, so there is no declining: the dialogs run after it.
             r.update = Update::Forced;
             r.copy = true;
         }),
         {},
         {"有新版本需要更新，点击确定进行升级"},
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = c.run.Go();
        EXPECT_EQ(out.copies, c.copies);
        std::vector<std::string> texts;
        for (const Box& box : out.boxes) texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxTexts);
        EXPECT_EQ(out.dialogRuns, c.dialogRuns);
        // An assertion, not an expectation, because the lines below index the first three entries.
        ASSERT_GE(out.log.size(), 3u);
        EXPECT_EQ(out.log[0], "");
        EXPECT_EQ(out.log[1], kBegin);
        EXPECT_EQ(out.log[2], "strCmdLine=" + c.run.commandLine);
        // Compares both ways, so an end line that should not be there fails as well as a missing
        // one.
        EXPECT_EQ(out.log.back() == kEnd, c.endLine);
        for (const Box& box : out.boxes) {
            EXPECT_EQ(box.caption, "提示");
            const bool question = box.text == std::string("发现有新版本是否立即更新?");
            const bool forced = box.text == std::string("有新版本需要更新，点击确定进行升级");
            // The silent check's questions come up above the windows a person works in.
            const UINT inFront = question || forced ? MB_TOPMOST | MB_SETFOREGROUND : 0;
            // Three styles result: the question has yes/no buttons and an icon and comes in front,
            // the forced notice has OK and comes in front, and the box for a missing /main is a
            // plain OK box.
            EXPECT_EQ(box.type, (question ? MB_YESNO | MB_ICONQUESTION : MB_OK) | inFront);
        }
    }
}

// The seven lines are the empty one, begin, the command line, two of the check, the verdict and
// end. The table test covers the first three, so this one starts at index 3.
TEST(Startup, SilentRunWithoutUpdateLogsEachStep) {
    const Outcome out = StartupRun{}.Go();
    ASSERT_EQ(out.log.size(), 7u);
    EXPECT_EQ(out.log[3], kSilent);
    // rfind with position 0 tests for a prefix; the port after it belongs to the server of this
    // run.
    EXPECT_EQ(out.log[4].rfind("else 背后检查版本=http://127.0.0.1:", 0), 0u) << out.log[4];
    EXPECT_EQ(out.log[5], "不需要升级");
    EXPECT_EQ(out.log[6], kEnd);

    StartupRun quiet;
    quiet.debug = 2;  // only exactly 1 switches the log on
    EXPECT_TRUE(quiet.Go().log.empty());
}

// Both ways to a copy are tried, the interactive one and the silent one that found an update. The
// copy is attempted once, and the failure is the last line logged.
TEST(Startup, FailedCopyIsLoggedAndNothingRuns) {
    for (const char* line : {"/main", "/main /s"}) {
        SCOPED_TRACE(line);
        StartupRun r;
        r.commandLine = line;
        r.update = Update::Normal;
        r.copyFails = true;
        const Outcome out = r.Go();
        EXPECT_EQ(out.copies.size(), 1u);
        EXPECT_EQ(out.dialogRuns, 0);
        EXPECT_TRUE(out.boxes.empty());
        ASSERT_FALSE(out.log.empty());
        EXPECT_EQ(out.log.back(), "启动临时副本失败");
    }
}

// The reason is the last line, which is why the table expects no end line for this case.
TEST(Startup, EmptyServerListEndsWithoutEndLine) {
    StartupRun r;
    r.servers = Servers::None;
    const Outcome out = r.Go();
    ASSERT_FALSE(out.log.empty());
    EXPECT_EQ(out.log.back(), "else 背后检查版本=m_ProxyUrlArray.GetSize() <= 0 return FALSE ");
}

// Closing happens in the installed updater as well as in the copy, before the one starts its copy
// and the other runs the dialogs.
TEST(Startup, ForcedUpdateClosesTheListedProgramsFirst) {
    // Go() copies that program, and copy_file throws when it is absent.
    if (!fs::exists("/bin/sleep")) GTEST_SKIP() << "no sleep program";
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "installed");
        StartupRun r;
        r.update = Update::Forced;
        r.copy = copy;
        r.sleeper = true;
        const Outcome out = r.Go();
        // One pass closed the program (then the pause), the next found none.
        EXPECT_EQ(out.sleeps, 1);
        // Closing the programs does not change what follows: the installed updater still starts
        // one copy, and the copy goes on to its dialogs.
        EXPECT_EQ(out.copies.size(), copy ? 0u : 1u);
        EXPECT_EQ(out.dialogRuns, copy ? 1 : 0);
    }
}

// Letters become lower case, and colon, backslash and dot each become an underscore, so "D:\\"
// gives "d__" with one underscore for each character. An empty path gives an empty name.
TEST(Startup, MutexNamesFromTheModulePath) {
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"D:\\Soft\\Mk\\patcher.exe", "d__soft_mk_patcher_exe"},
        {"\\tmp\\Home\\patcher_temp", "_tmp_home_patcher_temp"},
        // GBK characters whose trail bytes are '\' (0x5C) and 'A' (0x41) stay whole.
        {"C:\\\x95\x5C\\\x81\x41.EXE", "c__\x95\x5C_\x81\x41_exe"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(patcher::MutexNameFromPath(c.path), c.name) << c.path;
}

}  // namespace
