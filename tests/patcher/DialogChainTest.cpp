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
#include "platform/core/Process.h"
#include "platform/core/Spawn.h"
#include "platform/core/Sync.h"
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
#include <functional>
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

    // Whether every dialog of the chain is gone.
    static bool ChainGone() {
        for (UINT id :
             {IDD_CHECK_SERVER, IDD_PATCHER_DIALOG, IDD_UNPACK_ALL, IDD_UPDATE_FILES, IDD_ERROR_INFO_TIP})
            if (patchertest::DialogWindow(id)) return false;
        return true;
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
    // Once the main program started the update is over: the chain ends by itself.
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_TRUE(ChainGone());
    ASSERT_TRUE(m_boxes.Shown("是否立刻启动主程序"));
    EXPECT_EQ(m_boxes.Boxes().back().caption, "提示");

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
    // Told it is up to date, the person has nothing left to do: the download dialog goes.
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_TRUE(ChainGone());
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "你的程序已经是最新版本，无需更新!");
    EXPECT_EQ(boxes[0].caption, "提示:");
    EXPECT_EQ(boxes[0].type, MB_ICONINFORMATION);
    EXPECT_EQ(m_folder.Read("data/a.dat"), "data A");
}

TEST_F(DialogChain, AboutComesFromTheSystemMenu) {
    // A file that does not come: the download dialog stays, to be tried again.
    m_config.missingFiles = {"mktdesk"};
    ServeUpdate();
    std::string item;
    LRESULT dragIcon = 0;
    DialogScript script;
    ChooseServer(script);
    script.Then(
        "download failed", [] { return patchertest::ShownDialog(IDD_ERROR_INFO_TIP) != nullptr; },
        [] { patchertest::ClickItem(IDD_ERROR_INFO_TIP, IDOK); });
    script.Then(
        "download dialog idle",
        [] {
            return patchertest::ShownDialog(IDD_PATCHER_DIALOG) &&
                   patchertest::IsEnabledItem(IDD_PATCHER_DIALOG, IDOK);
        },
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
    EXPECT_EQ(boxes[0].caption, "提示");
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
    EXPECT_EQ(boxes[0].text, "错误:获取服务器列表文件失败!");
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    // The state says what failed, not the step that was under way.
    EXPECT_EQ(state, "当前状态:获取服务器列表文件失败!");
    EXPECT_EQ(m_shell.Programs().size(), 0u);
}

TEST_F(DialogChain, UnpackErrorShowsOneBoxAndEndsTheUpdate) {
    m_config.updateFiles = "[1.1]\r\n1=bad.zip\r\n";
    m_config.files = {{"bad.zip", quotesim::MakeZipArchive({{"../escape.dat", "x"}})}};
    quotesim::InstallUpdateServer(m_http, m_config);
    std::string step;
    m_boxes.OnBox([&](const patchertest::BoxRecord&) {
        step = patchertest::ItemText(IDD_UNPACK_ALL, IDC_UNPACK_STEP);
        SavePicture(IDD_UNPACK_ALL, "patcher_unpack_refused.png");
    });
    DialogScript script;
    ChooseServer(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    // One message, naming the refused entry (the archive's failure that follows from it is not
    // a second box); the update is over and nothing was installed.
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "压缩文件[bad.zip]中的[../escape.dat]不是程序目录内的普通文件，拒绝解压!");
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(step, boxes[0].text);
    EXPECT_TRUE(ChainGone());
    EXPECT_FALSE(m_folder.Exists("escape.dat"));
    EXPECT_EQ(m_folder.Read("data/a.dat"), "data A");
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
    std::string step;
    bool retryOffered = false;
    std::pair<int, int> bars{-1, -1};
    script.Then(
        "error dialog", [] { return patchertest::ShownDialog(IDD_ERROR_INFO_TIP) != nullptr; },
        [&] {
            errorText = patchertest::ItemText(IDD_ERROR_INFO_TIP, IDC_ERROR_TEXT);
            char buffer[64] = {};
            ::GetWindowText(patchertest::DialogWindow(IDD_ERROR_INFO_TIP), buffer, sizeof buffer);
            caption = buffer;
            step = patchertest::ItemText(IDD_PATCHER_DIALOG, IDC_CURRENT_STEP);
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
    // A file that did not come may come on another try: "立即更新" is offered again.
    script.Then(
        "back at the download dialog",
        [] {
            return patchertest::ShownDialog(IDD_PATCHER_DIALOG) &&
                   !patchertest::DialogWindow(IDD_ERROR_INFO_TIP);
        },
        [&] {
            retryOffered = patchertest::IsEnabledItem(IDD_PATCHER_DIALOG, IDOK);
            bars = {patchertest::ProgressPos(IDD_PATCHER_DIALOG, IDC_FILE_PROGRESS),
                    patchertest::ProgressPos(IDD_PATCHER_DIALOG, IDC_TOTAL_PROGRESS)};
            patchertest::ClickItem(IDD_PATCHER_DIALOG, IDCANCEL);
        });
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_EQ(caption, "升级有错误发生:");
    EXPECT_EQ(errorText, "获取文件[mktdesk]失败!");
    EXPECT_EQ(step, errorText);
    EXPECT_TRUE(retryOffered);
    EXPECT_EQ(bars, (std::pair{0, 0}));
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
        ASSERT_TRUE(RunChain(script)) << script.Failure();
        EXPECT_TRUE(ChainGone());
        const auto shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), 2u);  // the question, then its outcome
        EXPECT_EQ(shown[0].text, "升级程序遇到异常，是否恢复原始版本保证至少还能用?");
        EXPECT_EQ(shown[0].caption, "提示");
        EXPECT_EQ(shown[1].caption, "系统自动更新程序");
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

TEST_F(DialogChain, FailedBackupShowsOneErrorAndEndsTheUpdate) {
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
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    ::close(sock);
    // The file that failed, once (not also the backup as a whole); nothing was copied, nothing
    // is to be restored, and the update is over.
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "备份文件[a.dat]失败!");
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_TRUE(ChainGone());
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

    // Through the listener, from a worker, into the bar of an open download dialog (while the
    // second file keeps the download waiting).
    ServeUpdate();
    m_http.SetFault(quotesim::UpdateFileRoute(m_config, "mktdesk"), quotesim::HttpFault{.delayMs = 3000});
    m_boxes.Answer("是否立刻启动主程序", IDNO);
    DialogScript script;
    ChooseServer(script);
    script.Then(
        "downloading the second file",
        [] {
            return patchertest::ItemText(IDD_PATCHER_DIALOG, IDC_CURRENT_STEP) == "正准备下载文件[mktdesk]";
        },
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
    ASSERT_TRUE(RunChain(script)) << script.Failure();
}

// What the server sent is refused: one message says why, while the download dialog shows the
// refusal in its status line with empty bars and offers no "立即更新" (the same server would send
// the same again); once it is read the update is over, with the program as it was.
TEST_F(DialogChain, ARefusalShowsOneMessageAndEndsTheUpdate) {
    const struct {
        const char* name;
        std::function<void()> setUp;
        const char* message;
    } cases[] = {
        {"list changed after signing", [this] { m_config.tamperList = true; },
         "更新列表的签名不正确(文件可能被篡改)，拒绝升级!"},
        {"no key", [this] { m_folder.WriteKeys(""); },
         "没有配置升级公钥(config_keys.ini [patcher] UpdatePublicKey)，无法校验更新列表，拒绝升级!"},
        {"a file unlike its hash", [this] { m_config.tamperFiles = {"mktdesk"}; },
         "文件[mktdesk]与更新列表的大小或SHA-256不符，拒绝升级!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_config.tamperList = false;
        m_config.tamperFiles.clear();
        m_folder.WriteKeys(patchertest::TestPublicKey());
        c.setUp();
        ServeUpdate();
        std::string message, step;
        bool retryOffered = true;
        std::pair<int, int> bars{-1, -1};
        int tips = 0;
        DialogScript script;
        ChooseServer(script);
        script.Then(
            "the refusal shown", [] { return patchertest::ShownDialog(IDD_ERROR_INFO_TIP) != nullptr; },
            [&] {
                ++tips;
                message = patchertest::ItemText(IDD_ERROR_INFO_TIP, IDC_ERROR_TEXT);
                step = patchertest::ItemText(IDD_PATCHER_DIALOG, IDC_CURRENT_STEP);
                retryOffered = patchertest::IsEnabledItem(IDD_PATCHER_DIALOG, IDOK);
                bars = {patchertest::ProgressPos(IDD_PATCHER_DIALOG, IDC_FILE_PROGRESS),
                        patchertest::ProgressPos(IDD_PATCHER_DIALOG, IDC_TOTAL_PROGRESS)};
                if (tips == 1) SavePicture(IDD_PATCHER_DIALOG, "patcher_refused_download.png");
                patchertest::ClickItem(IDD_ERROR_INFO_TIP, IDOK);
            });
        // A second message for the same refusal would stay open here, and the run fail.
        ASSERT_TRUE(RunChain(script)) << script.Failure();
        EXPECT_EQ(tips, 1);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(step, c.message);
        EXPECT_FALSE(retryOffered);
        EXPECT_EQ(bars, (std::pair{0, 0}));
        EXPECT_TRUE(ChainGone());
        EXPECT_TRUE(m_boxes.Boxes().empty());
        EXPECT_EQ(m_folder.Read("data/a.dat"), "data A");
        EXPECT_EQ(m_folder.Read("mktdesk"), "main A");
        EXPECT_TRUE(m_shell.Programs().empty());
    }
}

// A file that did not come, then "立即更新" once the server has it: the second run starts afresh (its
// steps shown, not the failure of the first) and installs.
TEST_F(DialogChain, TryingAgainAfterAFailedDownloadInstalls) {
    m_config.missingFiles = {"mktdesk"};
    ServeUpdate();
    std::string step;
    m_boxes.OnBox([&](const patchertest::BoxRecord&) {
        step = patchertest::ItemText(IDD_PATCHER_DIALOG, IDC_CURRENT_STEP);
    });
    DialogScript script;
    ChooseServer(script);
    script.Then(
        "download failed", [] { return patchertest::ShownDialog(IDD_ERROR_INFO_TIP) != nullptr; },
        [] { patchertest::ClickItem(IDD_ERROR_INFO_TIP, IDOK); });
    script.Then(
        "offered to try again",
        [] {
            return patchertest::ShownDialog(IDD_PATCHER_DIALOG) &&
                   patchertest::IsEnabledItem(IDD_PATCHER_DIALOG, IDOK);
        },
        [this] {
            m_config.missingFiles.clear();
            ServeUpdate();
            patchertest::ClickItem(IDD_PATCHER_DIALOG, IDOK);
        });
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_TRUE(m_boxes.Shown("是否立刻启动主程序"));
    EXPECT_EQ(step, "完成对[mktdesk]的下载!");
    EXPECT_TRUE(ChainGone());
    EXPECT_EQ(m_folder.Read("mktdesk"), "main B");
}

// "否" to starting the main program: the update is in place and the updater's windows go.
TEST_F(DialogChain, DecliningTheRestartEndsTheUpdate) {
    ServeUpdate();
    m_boxes.Answer("是否立刻启动主程序", IDNO);
    DialogScript script;
    ChooseServer(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_TRUE(m_boxes.Shown("是否立刻启动主程序"));
    EXPECT_TRUE(ChainGone());
    EXPECT_EQ(m_folder.Read("mktdesk"), "main B");
    EXPECT_TRUE(m_shell.Programs().empty());
    EXPECT_TRUE(m_shell.Exits().empty());
}

// The main program runs from the program folder while it is updated (the terminal that started
// the update): it is ended before its files are replaced, and only then started again, so one
// runs afterwards, at the new version.
TEST_F(DialogChain, TheRunningMainProgramIsEndedAndStartedAgain) {
    if (!fs::exists("/bin/sleep")) GTEST_SKIP() << "no sleep program";
    // A program that runs as the main program does: "mktdesk" of the program folder.
    fs::copy_file("/bin/sleep", m_folder / "mktdesk", fs::copy_options::overwrite_existing);
    fs::permissions(m_folder / "mktdesk", fs::perms(0755));
    const std::string path = platform::ToWindowsPath((m_folder / "mktdesk").string());
    std::string line = "\"" + path + "\" 30";
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION running{};
    ASSERT_TRUE(CreateProcess(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &running));
    CloseHandle(running.hThread);
    ASSERT_TRUE(platform::ui::PumpUntil([&] { return m_engine.IsMainProgramRunning(); }, 5000));
    ServeUpdate();
    m_boxes.Answer("是否立刻启动主程序", IDYES);
    bool endedBeforeAsked = false;
    m_boxes.OnBox([&](const patchertest::BoxRecord&) {
        endedBeforeAsked = WaitForSingleObject(running.hProcess, 0) == WAIT_OBJECT_0;
    });
    DialogScript script;
    ChooseServer(script);
    ASSERT_TRUE(RunChain(script)) << script.Failure();
    EXPECT_TRUE(endedBeforeAsked);
    EXPECT_FALSE(m_engine.IsMainProgramRunning());
    // Asked to start it (not told that one still runs), and started.
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "更新完成,是否立刻启动主程序?");
    EXPECT_EQ(m_folder.Read("mktdesk"), "main B");
    EXPECT_EQ(m_shell.Programs(), std::vector<std::string>{m_folder.Windows() + "mktdesk.exe"});
    if (WaitForSingleObject(running.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(running.hProcess, 0);
    CloseHandle(running.hProcess);
}

}  // namespace
