// The trading-software downloader against the loopback peer: the list file, installed programs
// through the registry, and downloads that are verified before anything runs.
#include "src/mktdesk/TradeSoft.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/WebFileMgr.h"
#include "src/mktdesk/TradeDownloadDlg.h"
#include "src/mktdesk/TradeTransfer.h"
#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/TradePack.h"
#include "tools/quotesim/UpdateServer.h"

#include "platform/controls/MessageBox.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Registry.h"
#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/afx/Wnd.h"
#include "platform/core/Sync.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace hl = platform::display::headless;
using mktdesk::TradeSoftList;

constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Win(const fs::path& native) {
    return platform::FromNativePath(native.string());
}

void SetInstallValue(const std::string& guid, const std::string& name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, (kUninstall + guid).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

// One entry of tradedl.ini, as the deployment writes it.
struct IniEntry {
    std::string name = "测试行情";
    std::string exe = "bin\\run.sh";
    std::string guid;
    std::string install = "InstallLocation";
    std::string dlurl;
    std::string pack = "pack";
    std::string setup;
    std::string sha256;
};

std::string MakeIni(const std::vector<IniEntry>& entries, const std::string& readme = "") {
    std::string text = "[trade]\r\ntotal=" + std::to_string(entries.size()) + "\r\n";
    for (size_t n = 0; n < entries.size(); ++n) {
        const std::string i = std::to_string(n + 1);
        const IniEntry& e = entries[n];
        text += "name" + i + "=" + e.name + "\r\nexe" + i + "=" + e.exe + "\r\nguid" + i + "=" + e.guid +
                "\r\ninstall" + i + "=" + e.install + "\r\ndlurl" + i + "=" + e.dlurl + "\r\npack" + i + "=" +
                e.pack + "\r\nsetup" + i + "=" + e.setup + "\r\nsha256" + i + "=" + e.sha256 + "\r\n";
    }
    if (!readme.empty()) text += "readme=" + readme + "\r\n";
    return text;
}

class TradeSoftTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::display::InstallHeadless();
        // The unzip module is loaded by absolute path from the program folder.
        const fs::path bin = fs::path(platform::NativeExecutablePath()).parent_path().parent_path() / "bin";
        const fs::path folder = platform::NativeProgramFolder();
        fs::remove(folder / "unzdll.so");
        if (fs::exists(bin / "unzdll.so")) fs::create_symlink(bin / "unzdll.so", folder / "unzdll.so");
    }

    void SetUp() override {
        ASSERT_TRUE(http.Start());
        dir = testsupport::MakeTempDir("trade");
        fs::remove_all(testsupport::ProgramFolder() / "tradepack");
        platform::ui::TakeMessageBoxLog();
    }
    void TearDown() override {
        hl::DestroyThreadWindows();
        http.Stop();
    }

    void Load(const std::vector<IniEntry>& entries, const std::string& readme = "") {
        testsupport::WriteBytes(dir / "tradedl.ini", MakeIni(entries, readme));
        list.Load(Win(dir / "tradedl.ini").c_str());
    }
    std::string Url(const std::string& name) const { return http.BaseUrl() + quotesim::TradePackRoute(name); }
    // An entry whose download is served with these bytes under name (pack "pack" + the last
    // four characters of the name).
    IniEntry Served(const std::string& name, const std::string& bytes, int status = 200) {
        quotesim::InstallTradePack(http, {{name, bytes, status}});
        IniEntry e;
        e.dlurl = Url(name);
        e.sha256 = quotesim::TradePackHashLine(bytes);
        return e;
    }
    fs::path Marker(const std::string& name) const { return dir / name; }
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : platform::ui::TakeMessageBoxLog()) texts.push_back(box.text);
        return texts;
    }
    static std::vector<fs::path> TradePackFiles() {
        std::vector<fs::path> files;
        const fs::path folder = testsupport::ProgramFolder() / "tradepack";
        if (!fs::exists(folder)) return files;
        for (const auto& item : fs::recursive_directory_iterator(folder)) files.push_back(item.path());
        return files;
    }
    // The started program runs on its own; its marker is looked for every 10 ms.
    static bool WaitForFile(const fs::path& path) {
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(path) && fs::file_size(path) > 0) return true;
            Sleep(10);
        }
        return false;
    }

    quotesim::HttpServer http;
    fs::path dir;
    TradeSoftList list;
    platform::ui::ScopedMessageBoxResponder answerOk{
        [](const platform::ui::MessageBoxInfo&) { return IDOK; }};
};

// ---- the list and the installed programs ----

TEST_F(TradeSoftTest, ReadsEntriesWithPackSuffixAndReadme) {
    IniEntry a;
    a.name = "甲行情";
    a.guid = "{A}";
    a.dlurl = "https://example.com/x/quote.zip";
    a.pack = "quote";
    a.setup = "setup\\go.exe";
    IniEntry b;
    b.name = "乙交易";
    b.dlurl = "ab";  // shorter than four characters: the whole address is the suffix
    b.pack = "short";
    Load({a, b}, "https://example.com/readme.html");
    ASSERT_EQ(list.Entries().size(), 2u);
    const auto& first = list.Entries().at(1);
    EXPECT_EQ(first.name, "甲行情");
    EXPECT_EQ(first.guid, "{A}");
    EXPECT_EQ(first.pack, "quote.zip");
    EXPECT_EQ(first.setup, "setup\\go.exe");
    EXPECT_EQ(list.Entries().at(2).pack, "shortab");
    EXPECT_EQ(list.Readme(), "https://example.com/readme.html");
}

TEST_F(TradeSoftTest, TotalZeroGivesNoEntriesAndLookupsAddEmptyOnes) {
    Load({});
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.InstalledPath(1), "");
    EXPECT_EQ(list.Entries().size(), 1u);
    // Downloading an entry without an address is refused before any dialog or request.
    EXPECT_FALSE(list.DownloadAndInstall(1).has_value());
    EXPECT_EQ(http.RequestCount(), 0u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "tradepack"));
}

TEST_F(TradeSoftTest, InstalledPathFollowsTheUninstallRecord) {
    const std::string folder = Win(dir / "inst");
    struct Case {
        const char* what;
        std::string guid, value, exe;
        bool writeValue;
        std::string expected;
    } cases[] = {
        {"no trailing backslash", "{P1}", folder, "bin\\run.exe", true, folder + "\\bin\\run.exe"},
        {"trailing backslash kept single", "{P2}", folder + "\\", "run.exe", true, folder + "\\run.exe"},
        {"no key", "{NONE}", "", "run.exe", false, ""},
        {"no value", "{P3}", "", "run.exe", false, ""},
        {"exe climbs out", "{P4}", folder, "..\\..\\bin\\sh", true, ""},
        {"relative folder", "{P5}", "inst", "run.exe", true, ""},
        {"empty value", "{P6}", "", "run.exe", true, ""},
    };
    std::vector<IniEntry> entries;
    for (const Case& c : cases) {
        if (c.writeValue) SetInstallValue(c.guid, "InstallLocation", c.value);
        if (c.guid == "{P3}") SetInstallValue(c.guid, "Other", folder);
        IniEntry e;
        e.guid = c.guid;
        e.exe = c.exe;
        entries.push_back(e);
    }
    Load(entries);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(list.InstalledPath(static_cast<int>(i + 1)), cases[i].expected.c_str()) << cases[i].what;
}

TEST_F(TradeSoftTest, AnInstalledProgramIsStartedWithoutDownloading) {
    fs::create_directories(dir / "inst");
    const fs::path program = dir / "inst" / "run.sh";
    testsupport::WriteBytes(program, quotesim::TradePackProgram(Marker("installed").string()));
    fs::permissions(program, fs::perms::owner_all);
    SetInstallValue("{RUN}", "InstallLocation", Win(dir / "inst"));
    IniEntry e;
    e.guid = "{RUN}";
    e.exe = "run.sh";
    Load({e});
    EXPECT_EQ(list.DownloadAndInstall(1), std::optional<bool>(true));
    EXPECT_TRUE(WaitForFile(Marker("installed")));
    EXPECT_EQ(http.RequestCount(), 0u);
}

// ---- downloads ----

TEST_F(TradeSoftTest, AProgramIsDownloadedVerifiedMadeExecutableAndStarted) {
    IniEntry e = Served("trade.exe", quotesim::TradePackProgram(Marker("exe").string()));
    e.pack = "trade";
    Load({e});
    EXPECT_EQ(list.DownloadAndInstall(1), std::optional<bool>(true));
    EXPECT_TRUE(WaitForFile(Marker("exe")));
    const fs::path stored = testsupport::ProgramFolder() / "tradepack" / "trade.exe";
    ASSERT_TRUE(fs::exists(stored));
    EXPECT_EQ(fs::status(stored).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(TradePackFiles().size(), 1u);  // no temporary file left
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TradeSoftTest, AnArchiveIsUnpackedIntoItsFolderAndItsSetupStarted) {
    const std::string archive = quotesim::MakeZipArchive(
        {{"setup/", "", 040755},
         {"setup/install.sh", quotesim::TradePackProgram(Marker("zip").string()), 0100755},
         {"setup/readme.txt", "说明", 0100644}});
    IniEntry e = Served("quote.zip", archive);
    e.pack = "quote";
    e.setup = "setup\\install.sh";
    Load({e});
    EXPECT_EQ(list.DownloadAndInstall(1), std::optional<bool>(true));
    EXPECT_TRUE(WaitForFile(Marker("zip")));
    const fs::path unpacked = testsupport::ProgramFolder() / "tradepack" / "quote";
    EXPECT_TRUE(fs::exists(unpacked / "setup" / "readme.txt"));
    EXPECT_TRUE(fs::exists(testsupport::ProgramFolder() / "tradepack" / "quote.zip"));
}

TEST_F(TradeSoftTest, ATransferThatDoesNotVerifyLeavesNothingAndStartsNothing) {
    const std::string program = quotesim::TradePackProgram(Marker("bad").string());
    struct Case {
        const char* what;
        int status;
        std::string listedBytes;  // what the list's hash line describes
        std::optional<quotesim::HttpFault> fault;
    } cases[] = {
        {"wrong hash", 200, std::string(program.size(), 'x'), std::nullopt},
        {"wrong size", 200, program + "more", std::nullopt},
        {"404", 404, program, std::nullopt},
        {"500", 500, program, std::nullopt},
        {"cut body", 200, program, quotesim::HttpFault{.cutAfter = 10}},
        {"cut chunked body", 200, program, quotesim::HttpFault{.cutAfter = 10, .chunked = true}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(++n) + ".exe";
        IniEntry e = Served(name, program, c.status);
        e.sha256 = quotesim::TradePackHashLine(c.listedBytes);
        e.pack = "bad";
        if (c.fault) http.SetFault(quotesim::TradePackRoute(name), *c.fault);
        Load({e});
        EXPECT_FALSE(list.DownloadAndInstall(1).has_value()) << c.what;
        EXPECT_EQ(Messages().size(), 1u) << c.what;
        EXPECT_TRUE(TradePackFiles().empty()) << c.what;
    }
    hl::PumpPending(200);
    EXPECT_FALSE(fs::exists(Marker("bad")));
}

TEST_F(TradeSoftTest, ABodyWithoutLengthStillVerifiesButMovesNoProgress) {
    const std::string program = quotesim::TradePackProgram(Marker("chunked").string());
    quotesim::InstallTradePack(http, {{"chunked.exe", program}, {"sized.exe", program}});
    http.SetFault(quotesim::TradePackRoute("chunked.exe"), {.pieceBytes = 16, .chunked = true});
    http.SetFault(quotesim::TradePackRoute("sized.exe"), {.pieceBytes = 16});
    const auto expected = *util::ParseFileHash(quotesim::TradePackHashLine(program));
    for (const char* name : {"chunked.exe", "sized.exe"}) {
        std::vector<int> percents;
        const std::string file = Win(dir / name);
        const mktdesk::TransferReport report = mktdesk::TradeTransfer::Run(
            Url(name).c_str(), file.c_str(), expected, {}, [&](int p) { percents.push_back(p); });
        EXPECT_EQ(report.outcome, mktdesk::TransferOutcome::Verified) << name;
        EXPECT_EQ(testsupport::ReadBytes(dir / name), program) << name;
        if (std::string(name) == "chunked.exe") {
            EXPECT_TRUE(percents.empty());
        } else {
            ASSERT_FALSE(percents.empty());
            EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
            EXPECT_EQ(percents.back(), 100);
        }
    }
}

// Closes the download dialog once its bar has moved, as a person pressing Escape midway; its
// timer runs inside the dialog's modal loop.
class CloseWhenMoving : public CWnd {
public:
    HWND closed = nullptr;

    CloseWhenMoving() {
        CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
        SetTimer(1, 20, nullptr);
    }
    ~CloseWhenMoving() override { DestroyWindow(); }

protected:
    void OnTimer(UINT_PTR) override {
        HWND dialog = ::FindWindow(nullptr, "安装程序下载");
        if (!dialog || closed) return;

        HWND bar = ::GetDlgItem(dialog, trade_download_dlg::kProgressId);
        if (bar && ::SendMessage(bar, PBM_GETPOS, 0, 0) > 0) {
            closed = dialog;
            hl::SaveWindowPng(dialog, (testsupport::PictureFolder() / "trade_download_dlg.png").string());
            ::PostMessage(dialog, WM_CLOSE, 0, 0);
        }
    }
};

TEST_F(TradeSoftTest, ClosingTheDialogMidwayCancelsAndLeavesNoFile) {
    const std::string program =
        quotesim::TradePackProgram(Marker("cancel").string()) + std::string(4000, '#');
    IniEntry e = Served("slow.exe", program);
    e.pack = "slow";
    http.SetFault(quotesim::TradePackRoute("slow.exe"), {.pieceBytes = 100, .pieceDelayMs = 50});
    Load({e});
    CloseWhenMoving closer;
    EXPECT_FALSE(list.DownloadAndInstall(1).has_value());
    EXPECT_NE(closer.closed, nullptr);
    EXPECT_TRUE(TradePackFiles().empty());
    EXPECT_TRUE(Messages().empty());  // a cancel is the user's choice, not an error
    EXPECT_FALSE(fs::exists(Marker("cancel")));
}

// Takes the transfer's progress as the download dialog does, but stays busy after each
// message, as a window repainting on a loaded machine would.
class SlowProgressWindow : public CWnd {
public:
    explicit SlowProgressWindow(DWORD busyMs) : m_busyMs(busyMs) {
        CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    }
    ~SlowProgressWindow() override { DestroyWindow(); }

    mktdesk::TradeTransfer transfer;
    std::vector<int> shown;  // every percentage taken, in order
    int queuedBehind = 0;    // progress messages found waiting behind the one being handled
    bool finished = false;
    bool cancelOnFirst = false;
    std::chrono::steady_clock::time_point cancelledAt;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == mktdesk::TradeTransfer::kMsgProgress) {
            MSG next;
            if (::PeekMessage(&next, GetSafeHwnd(), message, message, PM_NOREMOVE)) ++queuedBehind;
            shown.push_back(transfer.TakeProgress());
            if (cancelOnFirst && shown.size() == 1) {
                transfer.Cancel();
                cancelledAt = std::chrono::steady_clock::now();
            }
            Sleep(m_busyMs);
            return 0;
        }
        if (message == mktdesk::TradeTransfer::kMsgFinished) {
            finished = true;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    DWORD m_busyMs;
};

TEST_F(TradeSoftTest, ProgressWaitsOneAtATimeIsSpacedGrowsAndEndsAtHundred) {
    // The body arrives in far more pieces than the bar has percentages.
    std::string body(2 * 1024 * 1024, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 % 251);
    quotesim::InstallTradePack(http, {{"fast.exe", body}});
    http.SetFault(quotesim::TradePackRoute("fast.exe"), {.pieceBytes = 4096});
    const auto expected = *util::ParseFileHash(quotesim::TradePackHashLine(body));
    const std::string file = Win(dir / "fast.exe");

    for (DWORD busyMs : {0u, 15u}) {
        SCOPED_TRACE(busyMs);
        SlowProgressWindow window(busyMs);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(
            window.transfer.Start(Url("fast.exe").c_str(), file.c_str(), expected, window.GetSafeHwnd()));
        ASSERT_TRUE(platform::ui::PumpUntil([&] { return window.finished; }, 30000));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(window.transfer.Wait().outcome, mktdesk::TransferOutcome::Verified);
        EXPECT_EQ(window.queuedBehind, 0);
        ASSERT_FALSE(window.shown.empty());
        EXPECT_GE(window.shown.front(), 0);
        EXPECT_TRUE(std::is_sorted(window.shown.begin(), window.shown.end()));
        EXPECT_EQ(window.shown.back(), 100);
        // At most one message per gap, and the final one.
        const auto gaps = took / std::chrono::milliseconds(mktdesk::TradeTransfer::kProgressGapMs);
        EXPECT_LE(static_cast<long>(window.shown.size()), static_cast<long>(gaps) + 2);
        // Nothing is left to take after the end.
        EXPECT_EQ(window.transfer.TakeProgress(), 100);
        MSG stray;
        EXPECT_FALSE(::PeekMessage(&stray, window.GetSafeHwnd(), mktdesk::TradeTransfer::kMsgProgress,
                                   mktdesk::TradeTransfer::kMsgFinished, PM_NOREMOVE));
        fs::remove(dir / "fast.exe");
    }
}

TEST_F(TradeSoftTest, ACancelFromABusyWindowEndsPromptlyAndLeavesNoFile) {
    const std::string body(200 * 1000, 'b');
    quotesim::InstallTradePack(http, {{"slow.exe", body}});
    // About four seconds of body.
    http.SetFault(quotesim::TradePackRoute("slow.exe"), {.pieceBytes = 1000, .pieceDelayMs = 20});
    const auto expected = *util::ParseFileHash(quotesim::TradePackHashLine(body));
    const std::string file = Win(dir / "slow.exe");

    SlowProgressWindow window(50);
    window.cancelOnFirst = true;
    ASSERT_TRUE(window.transfer.Start(Url("slow.exe").c_str(), file.c_str(), expected, window.GetSafeHwnd()));
    ASSERT_TRUE(platform::ui::PumpUntil([&] { return window.finished; }, 30000));
    const auto took = std::chrono::steady_clock::now() - window.cancelledAt;
    EXPECT_EQ(window.transfer.Wait().outcome, mktdesk::TransferOutcome::Cancelled);
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    for (const auto& item : fs::directory_iterator(dir)) ADD_FAILURE() << "left behind: " << item.path();
}

TEST_F(TradeSoftTest, UnsafeOrUnverifiableEntriesAreRefusedBeforeDownloading) {
    const std::string program = quotesim::TradePackProgram(Marker("refused").string());
    const std::string hash = quotesim::TradePackHashLine(program);
    quotesim::InstallTradePack(http, {{"p.exe", program}, {"p.EXE", program}, {"p.rar", program}});
    struct Case {
        const char* what;
        std::string dlurl, pack, setup, sha256;
    } cases[] = {
        {"no hash", Url("p.exe"), "p", "", ""},
        {"malformed hash", Url("p.exe"), "p", "", "12,abc"},
        {"no address", "", "p", "", hash},
        {"plain http elsewhere", "http://example.com/p.exe", "p", "", hash},
        {"not a web address", "file:///bin/sh.exe", "p", "", hash},
        {"capital EXE", Url("p.EXE"), "p", "", hash},
        {"rar", Url("p.rar"), "p", "", hash},
        {"pack climbs out", Url("p.exe"), "..\\..\\p", "", hash},
        {"setup climbs out", Url("p.zip"), "p", "..\\..\\bin\\sh", hash},
        {"absolute setup", Url("p.zip"), "p", "\\bin\\sh", hash},
    };
    for (const Case& c : cases) {
        IniEntry e;
        e.dlurl = c.dlurl;
        e.pack = c.pack;
        e.setup = c.setup;
        e.sha256 = c.sha256;
        Load({e});
        EXPECT_FALSE(list.DownloadAndInstall(1).has_value()) << c.what;
        EXPECT_EQ(Messages().size(), 1u) << c.what;
    }
    EXPECT_EQ(http.RequestCount(), 0u);
    EXPECT_TRUE(TradePackFiles().empty());
}

TEST_F(TradeSoftTest, ATraversalArchiveIsRefusedWhole) {
    const std::string archive = quotesim::MakeZipArchive(
        {{"setup/install.sh", quotesim::TradePackProgram(Marker("zip").string()), 0100755},
         {"../escaped.sh", "#!/bin/sh\n", 0100755}});
    IniEntry e = Served("evil.zip", archive);
    e.pack = "evil";
    e.setup = "setup\\install.sh";
    Load({e});
    EXPECT_FALSE(list.DownloadAndInstall(1).has_value());
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "tradepack" / "escaped.sh"));
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "tradepack" / "evil" / "setup"));
    hl::PumpPending(200);
    EXPECT_FALSE(fs::exists(Marker("zip")));
}

TEST_F(TradeSoftTest, AnArchiveThatDoesNotUnpackLeavesTheBaseDataUpdateRunning) {
    // A base-data update is downloading from the web server.
    quotesim::HttpServer web;
    quotesim::InstallBaseDataPackage(web, quotesim::BuildZip(quotesim::DefaultBaseDataPackage()));
    web.SetFault(quotesim::kBaseDataPackagePath, {.delayMs = 20000});
    ASSERT_TRUE(web.Start());
    std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "127.0.0.1:%u", static_cast<unsigned>(web.Port()));
    CWebFileMgr().InitData();
    ASSERT_TRUE(web.WaitForRequests(1, 5000));

    IniEntry e = Served("broken.zip", "these bytes are no zip archive");
    e.pack = "broken";
    e.setup = "setup\\install.sh";
    Load({e});
    EXPECT_FALSE(list.DownloadAndInstall(1).has_value());
    EXPECT_EQ(Messages(), std::vector<std::string>{"安装包解压失败，无法安装。"});
    // The update still runs: a second one does not start beside it.
    EXPECT_EQ(CWebFileMgr::m_bRunning.load(), 1);
    CWebFileMgr().InitData();
    hl::PumpPending(100);
    EXPECT_EQ(web.RequestCount(), 1u);
    EXPECT_TRUE(CWebFileMgr::StopAndWait(4000));
}

TEST_F(TradeSoftTest, OnlyExactLowerCaseEndingsAreInstalled) {
    const fs::path folder = testsupport::ProgramFolder() / "tradepack";
    fs::create_directories(folder);
    mktdesk::TradeSoftEntry entry;
    entry.setup = "install.sh";
    for (const char* name : {"x.EXE", "x.ZIP", "x.Zip", "x.txt"}) {
        testsupport::WriteBytes(folder / name, quotesim::TradePackProgram(Marker("upper").string()));
        EXPECT_FALSE(list.InstallDownloaded(Win(folder / name).c_str(), entry).has_value()) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "x"));
    hl::PumpPending(200);
    EXPECT_FALSE(fs::exists(Marker("upper")));
}

TEST_F(TradeSoftTest, DownloadAddressesAreHttpsOrLoopbackHttp) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com/a.exe", true},
        {"HTTPS://example.com/a.exe", true},
        {"http://127.0.0.1:8080/a.exe", true},
        {"http://localhost/a.exe", true},
        {"http://[::1]:80/a.exe", true},
        {"http://example.com/a.exe", false},
        {"http://127.0.0.1.example.com/a", false},
        {"ftp://127.0.0.1/a.exe", false},
        {"", false},
        {"https://", false},
    };
    for (const Case& c : cases) EXPECT_EQ(mktdesk::IsDownloadAddress(c.url), c.ok) << c.url;
}

}  // namespace
