// The real program as a process on the headless display: it starts, its login dialog logs in to
// the quote server of the program folder's server list with the installation's account, and a
// crash of the running program leaves one private report in data/bugdmp under the edition's
// prefix and ends it by the signal. And the application object's whole life with the real
// services: logged in through the login dialog and its web page's messages, closed cleanly.

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/datalink/LoginDlg.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/MktdeskApp.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/ProgramServices.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"

#include "outside/webhost/PageBridge.h"
#include "platform/afx/Frame.h"
#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A runtime folder of this run only (private, as the platform requires), so that the program's
// single-instance lock stands apart from other tests and from any terminal running here.
fs::path PrivateRuntimeFolder() {
    const fs::path folder = testsupport::MakeTempDir("runtime");
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    return folder;
}

// The program folder for a login through the login dialog: the shipped keys (the quote
// account), a server list of the one simulator, and the fastest-server search off, so that the
// dialog logs in at start to the listed server. `custom` is more of config_custom.ini.
void InstallLoginSettings(uint16_t port, const std::string& custom) {
    testsupport::InstallConfigKeys();
    const fs::path home = testsupport::ProgramFolder();
    testsupport::WriteBytes(home / "config_svr.ini",
                            "[行情服务器列表]\n模拟行情=127.0.0.1:" + std::to_string(port) + ":x;1\n");
    testsupport::WriteBytes(home / "config_custom.ini", "[登录配置]\n查找最快服务器=0\n" + custom);
}

bool Received(const quotesim::FrameServer& server, uint16_t type) {
    for (const auto& r : server.Received())
        if (r.frame.head.type == type) return true;
    return false;
}

TEST(TerminalProgram, StartsLogsInAndACrashLeavesOneReport) {
    quotesim::Market market{1, 60};
    quotesim::FrameServer server;
    quotesim::InstallQuoteSession(server, market);
    ASSERT_TRUE(server.Start());
    testsupport::InstallSkinImages();
    const fs::path home = testsupport::ProgramFolder();
    InstallLoginSettings(server.Port(), "");
    const fs::path runtime = PrivateRuntimeFolder();
    const fs::path dumps = home / "data" / "bugdmp";
    fs::remove_all(dumps);

    const fs::path errors = runtime / "stderr.txt";
    const std::string program = (testsupport::BuildProgramFolder() / "mktdesk").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (FILE* f = std::freopen(errors.c_str(), "w", stderr); !f) _exit(126);
        setenv("MKTDESK_DISPLAY", "headless", 1);
        setenv("MKTDESK_DEBUG", "1", 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Generous limits for a loaded machine; the waits end as soon as the program gets there.
    int early = 0;
    const bool loggedIn =
        WaitFor([&] { return Received(server, 2002) || waitpid(child, &early, WNOHANG) == child; }, 60000);
    if (!loggedIn || !Received(server, 2002)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "no code-list request from the program; its standard error:\n"
               << testsupport::ReadBytes(errors);
    }
    // The working folders were made, so the crash report has its folder.
    EXPECT_TRUE(WaitFor([&] { return fs::is_directory(dumps); }, 10000));

    kill(child, SIGSEGV);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(dumps)) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].filename().string().rfind("Mktdesk_700_", 0), 0u) << reports[0];
    EXPECT_EQ(reports[0].extension(), ".dmp");
    struct stat st {};
    ASSERT_EQ(stat(reports[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fs::remove(home / "config_custom.ini");
}

}  // namespace

namespace {

// The web service the login page comes from: page messages are obeyed from its origin only.
constexpr const char* kWebService = "http://127.0.0.1:9/";

CLoginDlgBase* LoginDialog() {
    auto* frame = dynamic_cast<CMainFrame*>(g_Skinshell);
    auto* view = frame ? dynamic_cast<CMyChildView*>(frame->ChildView()) : nullptr;
    return view ? view->m_LoginProxy.m_pLoginDlg : nullptr;
}

// Once the login dialog is over after the web login, the main window is closed and its exit
// prompt, which takes the main window's caption, answered with "退出".
void CloseWhenLoggedIn(UINT_PTR id, bool dialogOpen, bool webLoginDone) {
    static bool closeAsked = false;
    if (!dialogOpen && webLoginDone && !closeAsked) {
        closeAsked = true;
        ::PostMessage(g_Skinshell->m_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    if (closeAsked) {
        const HWND frame = g_Skinshell->m_hWnd;
        char caption[256] = {};
        ::GetWindowText(frame, caption, sizeof caption);
        HWND prompt = nullptr;
        while ((prompt = ::FindWindowEx(nullptr, prompt, nullptr, caption)) != nullptr) {
            if (prompt != frame && ::IsWindowVisible(prompt)) {
                KillTimer(nullptr, id);
                ::PostMessage(prompt, WM_COMMAND, IDOK, 0);
                return;
            }
        }
    }
}

// The login page's messages as the web layer delivers them: its web user, then the end of the
// web login; false when the bridge did not pass them on.
bool DeliverWebLogin() {
    const HWND frame = g_Skinshell->m_hWnd;
    const std::string origin = "http://127.0.0.1:9";
    return webhost::DeliverPageMessage(origin, R"({"msg":1230,"data":"ok","userid":"demo"})", frame) ==
               webhost::BridgeResult::Sent &&
           webhost::DeliverPageMessage(origin, R"({"msg":1226,"ok":1,"token":"tkdemo"})", frame) ==
               webhost::BridgeResult::Sent;
}

// The user's part, step by step: while the login dialog runs and the quote session has its first
// data, the login page tells its web user and the end of the web login; when the dialog is
// over, the main window is closed and its exit prompt answered with "退出".
void CALLBACK LogInThenClose(HWND, UINT, UINT_PTR id, DWORD) {
    static bool webLoginDone = false;
    if (!g_Skinshell) return;
    CLoginDlgBase* dialog = LoginDialog();
    const bool dialogOpen = dialog && ::IsWindow(dialog->GetSafeHwnd());
    if (dialogOpen && !webLoginDone && mktdesk::g_bQuoteInitialDataReceived) {
        webLoginDone = true;
        if (!DeliverWebLogin()) _exit(4);
        return;
    }
    CloseWhenLoggedIn(id, dialogOpen, webLoginDone);
}

// The write end of the pipe on which the child tells the server that the web login is done.
int g_webLoginDoneFd = -1;

// As LogInThenClose, but the login page answers as soon as the login dialog is open, before the
// quote session has its code list (which the server holds back until it is told the web login
// is done).
void CALLBACK LogInEarlyThenClose(HWND, UINT, UINT_PTR id, DWORD) {
    static bool webLoginDone = false;
    if (!g_Skinshell) return;
    CLoginDlgBase* dialog = LoginDialog();
    const bool dialogOpen = dialog && ::IsWindow(dialog->GetSafeHwnd());
    if (dialogOpen && !webLoginDone) {
        webLoginDone = true;
        if (mktdesk::g_bQuoteInitialDataReceived) _exit(5);  // not the order under test
        if (!DeliverWebLogin()) _exit(4);
        const char done = 1;
        if (write(g_webLoginDoneFd, &done, 1) != 1) _exit(7);
        return;
    }
    CloseWhenLoggedIn(id, dialogOpen, webLoginDone);
}

// The whole life of the application object in a child process: start-up with the real
// services, the login through the login dialog, the message loop, a close of the frame, the
// exit and the teardown, which must all end (the module-message and download threads stopped
// and joined) and write the settings.
TEST(TerminalProgram, RunsAndClosesCleanly) {
    quotesim::Market market{1, 60};
    quotesim::FrameServer server;
    quotesim::InstallQuoteSession(server, market);
    ASSERT_TRUE(server.Start());
    testsupport::InstallSkinImages();
    ASSERT_TRUE(appstate::InitExePath());
    const fs::path home = testsupport::ProgramFolder();
    const fs::path custom = home / "config_custom.ini";
    InstallLoginSettings(server.Port(), "[基本配置]\n交易日期=20240105\n");
    testsupport::WriteBytes(home / "vexourl.ini", std::string("[VEXOURL]\nMSGSERVER=") + kWebService + "\n");
    const fs::path runtime = PrivateRuntimeFolder();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        alarm(30);  // a teardown that hangs ends by the alarm, not by success
        // As in a fresh process (earlier tests of this one may have left it set).
        mktdesk::g_bQuoteInitialDataReceived = false;
        platform::display::InstallHeadless();
        {
            mktdesk::ProgramServices services;
            CMktdeskApp app(&services);
            SetTimer(nullptr, 0, 50, LogInThenClose);
            const int code = platform::ui::RunApplication();
            if (code != 0) _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const CINIOperater ini(mktdesk::CustomFileOfProgram());
    EXPECT_EQ(std::string(ini.GetString("基本配置", "交易日期", "").GetString()), "20240105");
    EXPECT_EQ(std::string(ini.GetString("用户自定义", "配色方案", "").GetString()), "传统配色");
    EXPECT_NE(std::string(ini.GetString("主窗体", "Left", "").GetString()), "");
    EXPECT_TRUE(Received(server, 2002));
    fs::remove(custom);
    fs::remove(home / "vexourl.ini");
}

// The web login finishes before the quote session has its code list, as it often does on a fast
// web service: the login waits for the list and goes on, without the login failure box.
TEST(TerminalProgram, WebLoginBeforeTheCodeListStillLogsIn) {
    quotesim::Market market{1, 60};
    quotesim::FrameServer server;
    quotesim::InstallQuoteSession(server, market);
    int gate[2] = {-1, -1};
    ASSERT_EQ(pipe(gate), 0);
    // The code list is answered only once the child has finished its web login.
    server.OnMessage(2002,
                     [&market, readEnd = gate[0]](quotesim::Session& s, const quotesim::Frame& request) {
                         pollfd wait{readEnd, POLLIN, 0};
                         poll(&wait, 1, 30000);
                         std::vector<quotesim::CodeListRecord> records;
                         {
                             std::lock_guard<std::mutex> lock(market.Mutex());
                             records = quotesim::CodeListRecords(market, 0);
                         }
                         for (const std::string& body : quotesim::CodeListBodies(records, 1000))
                             s.Send(2002, request.head.dataId, quotesim::Compress(body), 1,
                                    static_cast<uint32_t>(body.size()));
                     });
    ASSERT_TRUE(server.Start());
    testsupport::InstallSkinImages();
    ASSERT_TRUE(appstate::InitExePath());
    const fs::path home = testsupport::ProgramFolder();
    InstallLoginSettings(server.Port(), "[基本配置]\n交易日期=20240105\n");
    testsupport::WriteBytes(home / "vexourl.ini", std::string("[VEXOURL]\nMSGSERVER=") + kWebService + "\n");
    const fs::path runtime = PrivateRuntimeFolder();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(gate[0]);
        g_webLoginDoneFd = gate[1];
        // As in a fresh process (earlier tests of this one may have left it set).
        mktdesk::g_bQuoteInitialDataReceived = false;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        alarm(60);  // a login that hangs ends by the alarm, not by success
        platform::display::InstallHeadless();
        {
            // The login failure box ends the run at once.
            platform::ui::ScopedMessageBoxResponder failed([](const platform::ui::MessageBoxInfo& box) {
                if (box.text == "行情服务器登录失败") _exit(6);
                return IDOK;
            });
            mktdesk::ProgramServices services;
            CMktdeskApp app(&services);
            SetTimer(nullptr, 0, 50, LogInEarlyThenClose);
            const int code = platform::ui::RunApplication();
            if (code != 0) _exit(3);
        }
        _exit(0);
    }
    close(gate[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(gate[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "4: page messages refused, 5: code list came first, 6: login failed";
    EXPECT_TRUE(Received(server, 2002));
    server.Stop();
    fs::remove(home / "config_custom.ini");
    fs::remove(home / "vexourl.ini");
}

}  // namespace
