// The web engine's processes failing on the desktop: a web process that cannot reach the display
// (its server's socket file is not there, as when another server took the number), and one that
// dies while its page is shown. The terminal stays up and answers, the sign-in page's place says
// why no page is shown, and the login dialog stays up for the person: without its page the web
// login cannot take place, which the notice says.

#include "tests/acceptance/Harness.h"
#include "tests/platform_gtk/GtkTestSupport.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The engine's web process (its command name, cut to 15 characters by the kernel).
constexpr const char* kWebProcessName = "WebKitWebProces";

// The parent of a process, -1 when it is gone.
pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

std::string NameOf(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The web processes the program started (through the engine's sandbox: its descendants).
std::vector<pid_t> WebProcessesOf(pid_t program) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || NameOf(static_cast<pid_t>(pid)) != kWebProcessName) continue;
        for (pid_t up = ParentOf(static_cast<pid_t>(pid)); up > 1; up = ParentOf(up)) {
            if (up != program) continue;
            found.push_back(static_cast<pid_t>(pid));
            break;
        }
    }
    closedir(proc);
    return found;
}

}  // namespace

// The program's display is reached only through its abstract socket: the program connects, a web
// process in the engine's sandbox (no network, the socket file lent) could not. No web process is
// started; the terminal stays up with the login dialog, whose page says why it is not shown.
TEST_P(Acceptance, PageEngineWithoutTheDisplaysSocketFileLeavesTheTerminalUp) {
    if (!IsGtk() || HasWindowManager()) GTEST_SKIP() << "the web engine runs on the GTK display";
    gtktest::SecondServer server({"-nolisten", "unix"});
    ASSERT_EQ(server.Problem(), "");
    extraEnvironment.push_back("DISPLAY=" + server.Name());
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(StartProgram());
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = LoginDialog()); }, 60000));
    const Window content = Child(dialog, "Internet Explorer_Server");
    ASSERT_TRUE(content);
    const std::string notice = U8(u8"网页组件无法运行，页面无法显示。");
    EXPECT_TRUE(WaitFor([&] { return DrawnJoined(content).find(notice) != std::string::npos; }, 20000))
        << DrawnJoined(content);
    EXPECT_TRUE(TraceHas("no web process is started: the display's socket")) << "the reason is not traced";
    Png(dialog, "no_web_process");
    // Still up and answering a while later, no web process started, the dialog still there.
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Running());
    EXPECT_TRUE(WebProcessesOf(ProgramPid()).empty());
    EXPECT_TRUE(LoginDialog());
    KillProgram();
}

// The web processes of a signed-in terminal die (killed, as a crash ends them): the terminal goes
// on, its pages' places show the notice, and it still answers.
TEST_P(Acceptance, PageEngineWebProcessThatDiesLeavesTheTerminalUp) {
    if (!IsGtk() || HasWindowManager()) GTEST_SKIP() << "the web engine runs on the GTK display";
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    ASSERT_TRUE(frame);
    // The signed-in user's page has loaded in its web process.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const std::string& line : Trace(0))
                if (line.find("load finished http") != std::string::npos &&
                    line.find("Index/index/index") != std::string::npos)
                    return true;
            return false;
        },
        60000));
    const std::vector<pid_t> web = WebProcessesOf(ProgramPid());
    ASSERT_FALSE(web.empty()) << "no web process of the program";
    for (pid_t pid : web) kill(pid, SIGKILL);
    // The shown page says why it is gone (a page made after the kill gets a new web process).
    const std::string notice = U8(u8"网页组件无法运行，页面无法显示。");
    std::string drawn;
    EXPECT_TRUE(WaitFor(
        [&] {
            int shown = 0, noticed = 0;
            drawn.clear();
            for (const Window& w : Children(frame)) {
                if (w.cls != "Internet Explorer_Server" || !w.visible) continue;
                ++shown;
                const std::string text = DrawnJoined(w);
                drawn += text + "\n";
                if (text.find(notice) != std::string::npos) ++noticed;
            }
            return shown > 0 && noticed > 0;
        },
        20000))
        << drawn;
    EXPECT_TRUE(TraceHas("the page is no longer shown"));
    Png(frame, "web_process_died");
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Running());
    EXPECT_TRUE(MainFrame());
    KillProgram();
}

}  // namespace acceptance
