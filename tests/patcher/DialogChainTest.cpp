// The dialog chain against the loopback update server, driven through the real message loop on
// the headless display: a person's clicks, message boxes answered by text, the browser and the
// program starter recorded. Every dialog and box must run on the main thread.
#include "src/patcher/PatcherResources.h"
#include "src/patcher/UpdateDialogs.h"
#include "src/patcher/UpdateWork.h"
#include "tests/patcher/DialogDriver.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/UpdateServer.h"

#include "platform/controls/Menu.h"
#include "platform/controls/RichEdit.h"
#include "platform/core/Thread.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace patcher;
using patchertest::BoxAnswers;
using patchertest::DialogScript;
using patchertest::ProgramFolder;
using patchertest::ShellRecorder;
namespace fs = std::filesystem;

class DialogChain : public ::testing::Test {
protected:
    DialogChain() : m_engine(m_folder.Windows().c_str()) {
        platform::display::InstallHeadless();
        testsupport::InstallSkinImages();
        m_http.Start();
        m_folder.WriteUpdateIni("1.0", m_http.BaseUrl() + m_config.listPath);
        m_folder.WriteKeys(patchertest::TestPublicKey());
        m_folder.Write("mktdesk", "main A");
        m_folder.Write("data/a.dat", "data A");
        m_config.signingSeedHex = patchertest::TestSeed();
        m_config.errorNotes = quotesim::kErrorNotesWithLinks;
        SetEngine(&m_engine);
        m_mainThread = ::GetCurrentThreadId();
    }

    ~DialogChain() override {
        m_engine.SetCallBackFuncAddr(nullptr, nullptr);
        m_engine.Reset();
        EXPECT_TRUE(JoinWorkers(5000));
        SetEngine(nullptr);
    }

    // An update from 1.0 to 1.1 of data/a.dat and the main program.
    void ServeUpdate() {
        m_config.updateFiles =
            "[BASEINFO]\r\nforce_update=0\r\n"
            "[INFO_TIP]\r\ntext=B 版本\\r\\n修正了行情显示\r\n"
            "[1.1]\r\n1=data/a.dat\r\n2=mktdesk\r\n";
        m_config.files = {{"data/a.dat", "data B"}, {"mktdesk", "main B"}};
        quotesim::InstallUpdateServer(m_http, m_config);
    }

    // Opens the server dialog and chooses the first server.
    void ChooseServer(DialogScript& script) {
        script.Then(
            "server list shown",
            [] {
                return patchertest::ShownDialog(IDD_CHECK_SERVER) &&
                       patchertest::IsEnabledItem(IDD_CHECK_SERVER, IDOK);
            },
            [] { patchertest::ClickItem(IDD_CHECK_SERVER, IDOK); });
    }

    // Leaves the download dialog with "退出更新" once the chain came back to it.
    void LeaveWhenBack(DialogScript& script) {
        script.Then(
            "back at the download dialog",
            [] {
                return patchertest::ShownDialog(IDD_PATCHER_DIALOG) &&
                       !patchertest::DialogWindow(IDD_UNPACK_ALL) &&
                       !patchertest::DialogWindow(IDD_UPDATE_FILES) &&
                       !patchertest::DialogWindow(IDD_ERROR_INFO_TIP);
            },
            [] { patchertest::ClickItem(IDD_PATCHER_DIALOG, IDCANCEL); });
    }

    bool RunChain(DialogScript& script) {
        return script.Run([] {
            CCheckServerDialog dialog;
            dialog.DoModal();
        });
    }

    void SavePicture(UINT templateId, const char* name) {
        HWND window = patchertest::DialogWindow(templateId);
        if (!window) return;
        platform::display::headless::PumpPending(500);
        platform::display::headless::SaveWindowPng(window, (testsupport::PictureFolder() / name).string());
    }

    ProgramFolder m_folder;
    CUpdateWork m_engine;
    quotesim::HttpServer m_http;
    quotesim::UpdateServerConfig m_config;
    BoxAnswers m_boxes;
    ShellRecorder m_shell;
    DWORD m_mainThread = 0;
    std::vector<UINT> m_offMain;
};

TEST_F(DialogChain, FullUpdateEndsWithTheMainProgram) {
    ServeUpdate();
    m_boxes.Answer("是否立刻启动主程序", IDYES);
    bool closeGone = false;
    bool closeRefused = false;
    std::string notes;
    std::vector<std::string> files;
    int filePosition = -1;
    int totalPosition = -1;
    bool downloadEnabled = true;
    m_boxes.OnBox([&](const patchertest::BoxRecord& box) {
        if (box.text.find("是否立刻启动主程序") == std::string::npos) return;
        // The whole chain is open now, each dialog on the main thread.
        for (UINT id : {IDD_CHECK_SERVER, IDD_PATCHER_DIALOG, IDD_UNPACK_ALL, IDD_UPDATE_FILES})
            if (patchertest::DialogThread(id) != m_mainThread) m_offMain.push_back(id);
        notes = patchertest::ItemText(IDD_PATCHER_DIALOG, IDC_NOTES);
        files = patchertest::ListItems(IDD_PATCHER_DIALOG, IDC_FILE_LIST);
        filePosition = patchertest::ProgressPos(IDD_PATCHER_DIALOG, IDC_FILE_PROGRESS);
        totalPosition = patchertest::ProgressPos(IDD_PATCHER_DIALOG, IDC_TOTAL_PROGRESS);
        downloadEnabled = patchertest::IsEnabledItem(IDD_PATCHER_DIALOG, IDOK);
        SavePicture(IDD_PATCHER_DIALOG, "patcher_download.png");
        SavePicture(IDD_UNPACK_ALL, "patcher_unpack.png");
        SavePicture(IDD_UPDATE_FILES, "patcher_update_files.png");
        // Installing began (code 13): the install dialog has no Close command and WM_CLOSE
        // does not end it.
        HWND install = patchertest::DialogWindow(IDD_UPDATE_FILES);
        HMENU system = install ? ::GetSystemMenu(install, FALSE) : nullptr;
        closeGone = system && ::GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) == static_cast<UINT>(-1);
        ::SendMessage(install, WM_CLOSE, 0, 0);
        closeRefused = ::IsWindow(install) && ::IsWindowVisible(install);
    });

    DialogScript script;
    script.Then(
        "server dialog pictured",
        [] {
            return patchertest::ShownDialog(IDD_CHECK_SERVER) &&
                   patchertest::IsEnabledItem(IDD_CHECK_SERVER, IDOK);
        },
        [this] { SavePicture(IDD_CHECK_SERVER, "patcher_check_server.png"); });
    ChooseServer(script);
    script.Then("asked to start the main program", [this] { return m_boxes.Shown("是否立刻启动主程序"); });
    LeaveWhenBack(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();

    EXPECT_EQ(notes, "B 版本\r\n修正了行情显示");
    EXPECT_EQ(files, (std::vector<std::string>{"data/a.dat", "mktdesk"}));
    EXPECT_EQ(filePosition, 100);
    EXPECT_EQ(totalPosition, 100);
    EXPECT_FALSE(downloadEnabled);
    EXPECT_TRUE(closeGone);
    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(m_folder.Read("data/a.dat"), "data B");
    EXPECT_EQ(m_folder.Read("mktdesk"), "main B");
    EXPECT_EQ(m_shell.Programs(), std::vector<std::string>{m_folder.Windows() + "mktdesk.exe"});
    EXPECT_EQ(m_shell.Exits(), std::vector<int>{0});
    EXPECT_TRUE(m_offMain.empty());
    for (const auto& box : m_boxes.Boxes()) EXPECT_TRUE(box.onMainThread) << box.text;
}

TEST_F(DialogChain, NoUpdateSaysSoAndOpensNoUnpacking) {
    m_config.updateFiles = "[1.0]\r\n1=data/a.dat\r\n";
    m_config.files = {{"data/a.dat", "data A"}};
    quotesim::InstallUpdateServer(m_http, m_config);
    DialogScript script;
    ChooseServer(script);
    script.Then("told it is up to date",
                [this] { return m_boxes.Shown("你的程序已经是最新版本，无需更新!"); });
    LeaveWhenBack(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "提示:");
    EXPECT_EQ(boxes[0].type, MB_ICONINFORMATION);
    EXPECT_EQ(m_folder.Read("data/a.dat"), "data A");
}

TEST_F(DialogChain, AboutComesFromTheSystemMenu) {
    m_config.updateFiles = "[1.0]\r\n1=data/a.dat\r\n";
    m_config.files = {{"data/a.dat", "data A"}};
    quotesim::InstallUpdateServer(m_http, m_config);
    std::string item;
    LRESULT dragIcon = 0;
    DialogScript script;
    ChooseServer(script);
    script.Then(
        "download dialog idle", [this] { return m_boxes.Shown("无需更新"); },
        [&] {
            HWND dialog = patchertest::DialogWindow(IDD_PATCHER_DIALOG);
            char text[64] = {};
            ::GetMenuString(::GetSystemMenu(dialog, FALSE), IDM_ABOUTBOX, text, sizeof text, MF_BYCOMMAND);
            item = text;
            dragIcon = ::SendMessage(dialog, 0x0037, 0, 0);  // WM_QUERYDRAGICON
            ::PostMessage(dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        });
    script.Then(
        "about shown", [] { return patchertest::ShownDialog(IDD_ABOUTBOX) != nullptr; },
        [this] {
            SavePicture(IDD_ABOUTBOX, "patcher_about.png");
            patchertest::ClickItem(IDD_ABOUTBOX, IDOK);
        });
    LeaveWhenBack(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_EQ(item, "关于 patcher(&A)...");
    EXPECT_NE(dragIcon, 0);
}

TEST_F(DialogChain, EmptyServerListLeavesNothingToChoose) {
    m_config.servers.clear();
    quotesim::InstallUpdateServer(m_http, m_config);
    DialogScript script;
    script.Then(
        "list fetched",
        [] {
            return patchertest::ShownDialog(IDD_CHECK_SERVER) &&
                   patchertest::IsEnabledItem(IDD_CHECK_SERVER, IDOK);
        },
        [] { patchertest::ClickItem(IDD_CHECK_SERVER, IDOK); });
    script.Then(
        "asked to choose", [this] { return m_boxes.Shown("请选择你要使用哪个服务器更新软件!"); },
        [] { patchertest::ClickItem(IDD_CHECK_SERVER, IDCANCEL); });
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "InfoTip");
    EXPECT_EQ(boxes[0].type, MB_ICONINFORMATION);
}

TEST_F(DialogChain, ServerListErrorLeavesOnlyCancel) {
    m_folder.WriteUpdateIni("1.0", m_http.BaseUrl() + "/update/missing.ini");
    quotesim::InstallUpdateServer(m_http, m_config);
    std::string state;
    DialogScript script;
    script.Then(
        "error shown", [this] { return m_boxes.Shown("错误:"); },
        [&] {
            state = patchertest::ItemText(IDD_CHECK_SERVER, IDC_SERVER_STATE);
            EXPECT_FALSE(patchertest::IsEnabledItem(IDD_CHECK_SERVER, IDOK));
        });
    script.Then(
        "worker done", [] { return RunningWorkers() == 0 && patchertest::ShownDialog(IDD_CHECK_SERVER); },
        [] { patchertest::ClickItem(IDD_CHECK_SERVER, IDCANCEL); });
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(state.rfind("当前状态:", 0), 0u) << state;
    EXPECT_EQ(m_shell.Programs().size(), 0u);
}

TEST_F(DialogChain, UnpackErrorShowsABoxAndTheDialogStaysOpen) {
    m_config.updateFiles = "[1.1]\r\n1=bad.zip\r\n";
    m_config.files = {{"bad.zip", quotesim::MakeZipArchive({{"../escape.dat", "x"}})}};
    quotesim::InstallUpdateServer(m_http, m_config);
    DialogScript script;
    ChooseServer(script);
    script.Then("unpack errors shown", [this] { return m_boxes.Shown("解压缩文件[bad.zip]失败!"); });
    script.Then(
        "unpack dialog still open", [] { return patchertest::ShownDialog(IDD_UNPACK_ALL) != nullptr; },
        [] { ::PostMessage(patchertest::DialogWindow(IDD_UNPACK_ALL), WM_CLOSE, 0, 0); });
    LeaveWhenBack(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 2u);  // the refused entry, then the failed archive
    EXPECT_NE(boxes[0].text.find("[../escape.dat]"), std::string::npos);
    EXPECT_EQ(boxes[1].text, "解压缩文件[bad.zip]失败!");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.type, MB_ICONERROR);
    }
    EXPECT_FALSE(m_folder.Exists("escape.dat"));
    EXPECT_EQ(patchertest::DialogWindow(IDD_UPDATE_FILES), nullptr);
}

// The character position of a byte offset of GBK text, as the rich edit counts ("\r\n" is one).
int CharIndex(const std::string& text, size_t byteOffset) {
    int index = 0;
    for (size_t i = 0; i < byteOffset && i < text.size(); ++i, ++index) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x81 && c <= 0xFE) || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ++i;
    }
    return index;
}

// Clicks the link that begins with `start` in the error dialog's notes.
void ClickLink(const std::string& start) {
    HWND notes = patchertest::Item(IDD_ERROR_INFO_TIP, IDC_NOTES);
    const std::string text = patchertest::ItemText(IDD_ERROR_INFO_TIP, IDC_NOTES);
    const size_t at = text.find(start);
    if (!notes || at == std::string::npos) return;
    POINTL point{};
    ::SendMessage(notes, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point),
                  static_cast<LPARAM>(CharIndex(text, at) + 3));
    const POINT client{point.x + 2, point.y + 6};
    platform::display::headless::ClickClient(notes, client);
}

TEST_F(DialogChain, FailedDownloadShowsTheNotesWithTheirLinks) {
    m_config.missingFiles = {"mktdesk"};
    ServeUpdate();
    DialogScript script;
    ChooseServer(script);
    std::string errorText;
    std::string caption;
    script.Then(
        "error dialog", [] { return patchertest::ShownDialog(IDD_ERROR_INFO_TIP) != nullptr; },
        [&] {
            errorText = patchertest::ItemText(IDD_ERROR_INFO_TIP, IDC_ERROR_TEXT);
            char buffer[64] = {};
            ::GetWindowText(patchertest::DialogWindow(IDD_ERROR_INFO_TIP), buffer, sizeof buffer);
            caption = buffer;
            EXPECT_TRUE(patchertest::IsEnabledItem(IDD_PATCHER_DIALOG, IDOK));
            SavePicture(IDD_ERROR_INFO_TIP, "patcher_error_info_tip.png");
            SavePicture(IDD_PATCHER_DIALOG, "patcher_download_failed.png");
            ClickLink("http://");
            ClickLink("file:");
        });
    // On a machine where no browser opens it, the link says so.
    script.Then(
        "links clicked", [this] { return !m_shell.Links().empty(); },
        [this] {
            m_shell.RefuseLinks();
            ClickLink("http://");
        });
    script.Then(
        "a link not opened", [this] { return m_shell.Links().size() == 2; },
        [] { patchertest::ClickItem(IDD_ERROR_INFO_TIP, IDOK); });
    LeaveWhenBack(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_EQ(caption, "升级有错误发生:");
    EXPECT_FALSE(errorText.empty());
    EXPECT_EQ(m_shell.Links(), (std::vector<std::string>{"http://127.0.0.1/help/update.html",
                                                         "http://127.0.0.1/help/update.html"}));
    // Each link that was not opened told the person why.
    EXPECT_TRUE(m_boxes.Shown("这个链接不是网页地址，无法打开：file:"));
    EXPECT_TRUE(m_boxes.Shown("无法打开这个链接：http://127.0.0.1/help/update.html"));
    EXPECT_EQ(m_folder.Read("data/a.dat"), "data A");
}

TEST_F(DialogChain, FailedInstallAsksToRestore) {
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        ProgramFolder folder;
        CUpdateWork engine(folder.Windows().c_str());
        SetEngine(&engine);
        folder.WriteUpdateIni("1.0", m_http.BaseUrl() + m_config.listPath);
        folder.WriteKeys(patchertest::TestPublicKey());
        folder.Write("data/a.dat", "old a");
        folder.Write("zlast/c.dat", "old c");
        fs::permissions(folder / "zlast/c.dat", fs::perms(0444));  // the copy fails here
        m_config.updateFiles = "[1.1]\r\n1=data/a.dat\r\n2=zlast/c.dat\r\n";
        m_config.files = {{"data/a.dat", "new a"}, {"zlast/c.dat", "new c"}};
        quotesim::InstallUpdateServer(m_http, m_config);
        BoxAnswers boxes;
        boxes.Answer("是否恢复原始版本", answer);

        DialogScript script;
        ChooseServer(script);
        script.Then("asked to restore", [&] { return boxes.Shown("是否恢复原始版本"); });
        LeaveWhenBack(script);
        ASSERT_TRUE(RunChain(script)) << script.Failure();
        EXPECT_TRUE(boxes.Shown("升级程序遇到异常，是否恢复原始版本保证至少还能用?"));
        if (answer == IDYES) {
            EXPECT_TRUE(boxes.Shown("已经恢复到原始版本"));
            EXPECT_EQ(folder.Read("data/a.dat"), "old a");
        } else {
            EXPECT_FALSE(boxes.Shown("已经恢复到原始版本"));
            EXPECT_TRUE(boxes.Shown("\n  升级失败              \n"));
            EXPECT_EQ(folder.Read("data/a.dat"), "new a");
        }
        EXPECT_TRUE(m_shell.Programs().empty());
        engine.SetCallBackFuncAddr(nullptr, nullptr);
        engine.Reset();
        EXPECT_TRUE(JoinWorkers(5000));
        SetEngine(&m_engine);
    }
}

TEST_F(DialogChain, FailedBackupShowsTheErrorAndStaysOpen) {
    ServeUpdate();
    // A socket where the program file should be: it cannot be read, so the backup fails.
    fs::remove(m_folder / "data/a.dat");
    const std::string socketPath = (m_folder / "data/a.dat").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    DialogScript script;
    ChooseServer(script);
    script.Then("backup error shown", [this] { return m_boxes.Shown("备份文件失败!"); });
    script.Then(
        "install dialog still open", [] { return patchertest::ShownDialog(IDD_UPDATE_FILES) != nullptr; },
        [] { ::PostMessage(patchertest::DialogWindow(IDD_UPDATE_FILES), WM_CLOSE, 0, 0); });
    LeaveWhenBack(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    ::close(sock);
    for (const auto& box : m_boxes.Boxes()) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.type, MB_ICONERROR);
    }
    EXPECT_FALSE(m_boxes.Shown("是否恢复原始版本"));
    EXPECT_EQ(m_folder.Read("mktdesk"), "main A");
}

TEST_F(DialogChain, CancellingASlowServerListEndsAtOnce) {
    m_config.listDelayMs = 1500;
    quotesim::InstallUpdateServer(m_http, m_config);
    std::chrono::steady_clock::time_point pressed;
    DialogScript script;
    script.Then(
        "asking for the list", [] { return patchertest::ShownDialog(IDD_CHECK_SERVER) != nullptr; },
        [&] {
            // Pressed at once, before the worker's request may have gone out.
            pressed = std::chrono::steady_clock::now();
            patchertest::ClickItem(IDD_CHECK_SERVER, IDCANCEL);
        });
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    // Well before the server's answer would come: the chain did not wait for it (the bound leaves
    // room for a loaded machine's scheduling).
    const auto took = std::chrono::steady_clock::now() - pressed;
    EXPECT_LT(took, std::chrono::milliseconds(m_config.listDelayMs / 2));
    EXPECT_EQ(RunningWorkers(), 0);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(DialogChain, LeavingDuringTheDownloadReachesNoWindowAfterwards) {
    ServeUpdate();
    m_http.SetFault(quotesim::UpdateFileRoute(m_config, "mktdesk"), quotesim::HttpFault{.delayMs = 600});
    DialogScript script;
    ChooseServer(script);
    script.Then(
        "downloading",
        [] {
            return patchertest::ShownDialog(IDD_PATCHER_DIALOG) &&
                   !patchertest::ListItems(IDD_PATCHER_DIALOG, IDC_FILE_LIST).empty();
        },
        [] { patchertest::ClickItem(IDD_PATCHER_DIALOG, IDCANCEL); });
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_GT(RunningWorkers(), 0);  // the download worker goes on
    // Its later reports (the download failing after the reset) find no window.
    m_engine.Reset();
    EXPECT_TRUE(JoinWorkers(5000));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(patchertest::DialogWindow(IDD_ERROR_INFO_TIP), nullptr);
    EXPECT_EQ(patchertest::DialogWindow(IDD_UNPACK_ALL), nullptr);
}

TEST_F(DialogChain, ProgressAboveAHundredStaysAtAHundred) {
    const struct {
        const char* text;
        int position;
    } cases[] = {{"完成比:150", 100}, {"完成比:100", 100}, {"完成比:37", 37},
                 {"完成比:-5", 0},    {"完成比:", -1},     {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(PercentOf(c.text), c.position) << c.text;

    // Through the listener, from a worker, into the bar of an open download dialog.
    m_config.updateFiles = "[1.0]\r\n1=data/a.dat\r\n";
    m_config.files = {{"data/a.dat", "data A"}};
    quotesim::InstallUpdateServer(m_http, m_config);
    DialogScript script;
    ChooseServer(script);
    script.Then(
        "download dialog idle", [this] { return m_boxes.Shown("无需更新"); },
        [] {
            CWnd* dialog = CPatcherDialog::FindLive(IDD_PATCHER_DIALOG);
            for (const auto& [text, position] : {std::pair{"完成比:150", 100}, std::pair{"完成比:40", 40}}) {
                std::thread worker(
                    [dialog, text] { CPatcherDialog::Listener(UpdateNotify::FilePercent, text, dialog); });
                platform::ui::PumpUntil([] { return false; }, 100);
                worker.join();
                EXPECT_EQ(patchertest::ProgressPos(IDD_PATCHER_DIALOG, IDC_FILE_PROGRESS), position);
            }
        });
    LeaveWhenBack(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
}

}  // namespace
