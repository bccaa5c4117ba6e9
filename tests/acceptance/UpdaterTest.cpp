// The updater as a person meets it, against the demonstration update of quotesim (version 1.10,
// signed with a key made for the run, its public half in the program folder's settings), with
// the terminal and its updater laid out in the program folder as installed.
//
// At start the terminal starts its updater silently: the question "发现有新版本是否立即更新?" comes
// up above the terminal's windows while a person works in them, and a click answers it. 系统 → 自动升级
// starts it again: the server is chosen, the version offered is downloaded and installed, the running
// terminal is ended to be replaced, and 是 to the last question starts it again, one terminal, at 1.10. A
// list whose signature does not match the folder's key is refused with one message, without "立即更新", and
// nothing of the program changes.
//
// The updater is a program of its own: the scenarios look at its windows and give it a person's
// input through a control channel of its own (the terminal's is another). On GTK they run under
// a window manager, which stacks the windows of the two programs as it sees fit.

#include "tests/acceptance/Harness.h"
#include "tests/platform_gtk/GtkTestSupport.h"
#include "tools/quotesim/DemoUpdate.h"

#include "platform/core/Profile.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace acceptance {

namespace {

namespace fs = std::filesystem;

// Button ids of the message boxes and dialogs.
constexpr int kUpdaterOk = 1;
constexpr int kUpdaterYes = 6;
constexpr int kUpdaterNo = 7;

std::string UpdaterSetting(const fs::path& folder, const char* file, const char* section, const char* key) {
    char value[256] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value,
                            (platform::ToWindowsPath((folder / file).string())).c_str());
    return value;
}

// The updater's temporary copies still there (each removes its private folder at its end).
int UpdaterCopies(const fs::path& folder) {
    int copies = 0;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(folder, failed))
        if (entry.path().filename().string().rfind("patcher-", 0) == 0) ++copies;
    return copies;
}

}  // namespace

class Updating : public Acceptance {
protected:
    // A program folder with the programs, offered the demonstration update.
    bool ServeDemoUpdate() {
        installPrograms = true;
        if (!servers->Start()) return false;
        PrepareFolder();
        keepFolder = true;  // the start uses the folder laid out here
        std::string why;
        if (!quotesim::InstallDemoUpdate(servers->http, Folder().string(), &demo, &why)) {
            ADD_FAILURE() << why;
            return false;
        }
        return true;
    }

    // 系统 → 自动升级, then the updater's server dialog, its server chosen with 确定; the download
    // dialog's window once it shows (empty when it does not).
    Window StartAutoUpdate() {
        // The channel the silent check's updater left: the next updater takes its path.
        if (!WaitFor([&] { return UpdaterCopies(TemporaryFolder()) == 0; }, 60000)) {
            ADD_FAILURE() << "the updater started at the terminal's start did not end";
            return {};
        }
        ForgetUpdater();
        if (!OpenMenuBar(U8(u8"系统")) || !ChooseMenuItem(U8(u8"自动升级"))) {
            ADD_FAILURE() << "no 自动升级 in the 系统 menu";
            return {};
        }
        if (!ConnectUpdater()) {
            ADD_FAILURE() << "no updater after 自动升级";
            return {};
        }
        AskUpdater(true);
        Window servers;
        if (!WaitFor([&] {
                servers = TopLevel(U8(u8"系统自动更新程序 V1.0"));
                return servers && Child(servers, "Button", kUpdaterOk).enabled;
            })) {
            ADD_FAILURE() << "no server list";
            return {};
        }
        EXPECT_TRUE(ShownOnTop(servers));
        ShownPng(servers, "servers");
        ClickCentre(Child(servers, "Button", kUpdaterOk));
        Window download;
        if (!WaitFor([&] { return bool(download = TopLevel(U8(u8"检查下载更新文件"))); })) {
            ADD_FAILURE() << "no download dialog";
            return {};
        }
        return download;
    }

    quotesim::DemoUpdate demo;
};
INSTANTIATE_TEST_SUITE_P(Displays, Updating, ::testing::Values(Display::Headless, Display::GtkWindowManager),
                         DisplayName);

TEST_P(Updating, AutoUpdateInstallsTheNewVersionAndRestartsTheTerminal) {
    ASSERT_TRUE(ServeDemoUpdate());
    // The list answers once the person works in the terminal: the updater the terminal started
    // silently asks its question while the terminal has the keyboard, as on a slow network.
    auto answer = std::make_shared<std::atomic<bool>>(false);
    const std::string listRoute = demo.config.basePath + "/updatefiles.ini";
    servers->http.Route(listRoute, [answer, list = servers->http.Handler(listRoute)](
                                       const quotesim::HttpRequestInfo& request) {
        for (int waited = 0; !answer->load() && waited < 60000; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return list(request);
    });
    ASSERT_TRUE(LogIn());
    const pid_t first = ProgramPid();
    ASSERT_TRUE(QuoteTableView());  // a click on the terminal's first tab
    ASSERT_TRUE(Idle());
    answer->store(true);

    // The question comes up above the terminal, and a click on 否 answers it.
    ASSERT_TRUE(ConnectUpdater());
    AskUpdater(true);
    Window question;
    ASSERT_TRUE(
        WaitFor([&] { return bool(question = MessageBox(U8(u8"发现有新版本是否立即更新?"))); }, 60000));
    EXPECT_TRUE(ShownOnTop(question));
    ShownPng(question, "start_question");
    if (IsGtk()) {
        // What the screen shows around it: the terminal's window under it.
        const RECT around{std::max(0, question.rect.left - 300), std::max(0, question.rect.top - 200),
                          question.rect.right + 300, question.rect.bottom + 200};
        const fs::path picture = testsupport::PictureFolder() / "acceptance" /
                                 "AutoUpdate_GtkWindowManager_start_question_over_terminal.png";
        EXPECT_TRUE(gtktest::SaveScreenPng(around, picture.string()));
    }
    ClickCentre(Child(question, "Button", kUpdaterNo));
    EXPECT_TRUE(WaitFor([&] { return Windows().empty(); })) << "the question was not answered by the click";
    AskUpdater(false);
    EXPECT_EQ(UpdaterSetting(Folder(), "update.ini", "Common", "Version"), "1.00");

    // 自动升级 from the running terminal: the version offered and its files listed.
    const Window download = StartAutoUpdate();
    ASSERT_TRUE(download);
    EXPECT_TRUE(WaitFor([&] { return DrawnJoined(download).find("1.10") != std::string::npos; }))
        << DrawnJoined(download);

    // Installed: the terminal was ended to be replaced, and 是 starts it again.
    Window restart;
    ASSERT_TRUE(
        WaitFor([&] { return bool(restart = MessageBox(U8(u8"更新完成,是否立刻启动主程序?"))); }, 90000));
    EXPECT_TRUE(TerminalProcesses().empty()) << "the running terminal was not ended before the update";
    EXPECT_TRUE(ShownOnTop(restart));
    ShownPng(restart, "restart_question");
    ClickCentre(Child(restart, "Button", kUpdaterYes));
    EXPECT_TRUE(WaitFor([&] { return Windows().empty(); }));
    AskUpdater(false);

    // One terminal, the new one, which is not told that another runs.
    ASSERT_TRUE(AdoptRestartedProgram());
    EXPECT_NE(ProgramPid(), first);
    EXPECT_EQ(TerminalProcesses().size(), 1u);
    ASSERT_TRUE(SignIn());
    EXPECT_FALSE(MessageBox(U8(u8"行情客户端已经运行")));
    EXPECT_EQ(TerminalProcesses().size(), 1u);

    // At the new version: the files are there and 系统状态信息 says 1.10.
    EXPECT_EQ(UpdaterSetting(Folder(), "update.ini", "Common", "Version"), "1.10");
    EXPECT_TRUE(fs::exists(Folder() / "data/demo/update-1.10.txt"));
    EXPECT_TRUE(fs::exists(Folder() / "data/demo/samples/readme.txt"));
    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")) && ChooseMenuItem(U8(u8"系统状态信息")));
    Window state;
    ASSERT_TRUE(WaitFor([&] { return bool(state = TopLevel(U8(u8"状态信息"))); }));
    EXPECT_TRUE(WaitFor([&] { return DrawnJoined(state).find("1.10") != std::string::npos; }))
        << DrawnJoined(state);
    Png(state, "state_after_update");
    Key(keys::Escape);
    EXPECT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"状态信息")); }));

    // Nothing of the updater is left behind: every temporary copy removed its folder.
    EXPECT_TRUE(WaitFor([&] { return UpdaterCopies(TemporaryFolder()) == 0; }));
}

TEST_P(Updating, AListWhoseSignatureDoesNotMatchChangesNothing) {
    ASSERT_TRUE(ServeDemoUpdate());
    // The folder trusts another key than the one that signed the list.
    const quotesim::UpdateSigningKey other = quotesim::MakeRandomUpdateSigningKey();
    ASSERT_FALSE(other.publicKeyHex.empty());
    WritePrivateProfileString("patcher", "UpdatePublicKey", other.publicKeyHex.c_str(),
                              platform::ToWindowsPath((Folder() / "config_keys.ini").string()).c_str());
    const std::string settings = testsupport::ReadBytes(Folder() / "update.ini");
    ASSERT_TRUE(LogIn());
    const pid_t terminal = ProgramPid();

    const Window download = StartAutoUpdate();
    ASSERT_TRUE(download);
    // One message, saying what failed; the download dialog offers no 立即更新.
    Window tip;
    ASSERT_TRUE(WaitFor([&] { return bool(tip = TopLevel(U8(u8"升级有错误发生"))); }));
    EXPECT_TRUE(ShownOnTop(tip));
    EXPECT_NE(DrawnJoined(tip).find(U8(u8"更新列表的签名不正确")), std::string::npos) << DrawnJoined(tip);
    EXPECT_FALSE(Child(download, "Button", kUpdaterOk).enabled);
    ShownPng(tip, "refused_message");
    Png(download, "refused_download");
    ClickCentre(Child(tip, "Button", kUpdaterOk));
    // Read, the message ends the update: no second one, and the updater's windows go.
    EXPECT_TRUE(WaitFor([&] { return Windows().empty(); }));
    AskUpdater(false);

    // The program is as it was, and the terminal runs on.
    EXPECT_EQ(testsupport::ReadBytes(Folder() / "update.ini"), settings);
    EXPECT_FALSE(fs::exists(Folder() / "data/demo"));
    EXPECT_TRUE(Running());
    EXPECT_EQ(ProgramPid(), terminal);
    EXPECT_EQ(TerminalProcesses().size(), 1u);
    EXPECT_TRUE(MainFrame());
}

}  // namespace acceptance
