// The base-data package: download from the simulator's web server, unpacking, replacing the
// block folders, and every way it must leave the local data alone.
#include "QuoteFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/WebFileMgr.h"
#include "tests/support/TestSupport.h"
#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/HttpServer.h"

#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using linktest::Pump;
using testsupport::ReadBytes;
using testsupport::U8;
using testsupport::WriteBytes;

class WebFileMgrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The unzip module is built beside the tests; the binding loads it from the program folder.
        const fs::path bin = fs::path(platform::NativeExecutablePath()).parent_path().parent_path() / "bin";
        const fs::path folder = testsupport::ProgramFolder();
        fs::remove(folder / "unzdll.so");
        fs::create_symlink(bin / "unzdll.so", folder / "unzdll.so");
    }

    void SetUp() override {
        data = testsupport::ProgramFolder() / "data";
        group = data / "group";
        fs::remove_all(data);
        fs::remove_all(testsupport::ProgramFolder() / "tmpfile");
        WriteBytes(group / U8(u8"自选") / "mine.blk", "600000\r\n");
        WriteBytes(group / U8(u8"自定义") / "custom.blk", "000001\r\n");
        WriteBytes(group / U8(u8"旧板块") / "old.blk", "600001\r\n");
        WriteBytes(group / "readme.txt", "kept");
        ASSERT_TRUE(http.Start());
        // No scheme: "http://" is put in front; the port travels inside the address.
        std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "127.0.0.1:%u", static_cast<unsigned>(http.Port()));
    }

    void Serve(const std::vector<quotesim::PackageEntry>& entries) {
        quotesim::InstallBaseDataPackage(http, quotesim::BuildZip(entries));
    }

    // Runs an update and waits for the worker to finish.
    void RunUpdate() {
        CWebFileMgr().InitData();
        ASSERT_TRUE(Pump([] { return CWebFileMgr::m_bRunning == 0; }, 10000));
        linktest::PumpFor(20);  // the posted message
    }

    bool Posted1122() const {
        return std::count(env.view.posted.begin(), env.view.posted.end(), CWebFileMgr::kMsgBaseFilesReady) >
               0;
    }

    void ExpectUntouched() {
        EXPECT_TRUE(fs::exists(group / U8(u8"旧板块") / "old.blk"));
        EXPECT_TRUE(fs::exists(group / U8(u8"自选") / "mine.blk"));
        EXPECT_FALSE(fs::exists(group / U8(u8"概念")));
        EXPECT_FALSE(Posted1122());
    }

    linktest::SessionEnvironment env;
    quotesim::HttpServer http;
    fs::path data;
    fs::path group;
};

TEST_F(WebFileMgrTest, PackageReplacesTheBlockFoldersButTheUsersOwn) {
    const std::vector<quotesim::PackageEntry> package = quotesim::DefaultBaseDataPackage();
    Serve(package);
    RunUpdate();
    EXPECT_TRUE(Posted1122());
    // The block file as packed (a block file's head and its ids).
    const auto packed = std::find_if(package.begin(), package.end(), [](const quotesim::PackageEntry& e) {
        return e.name == "group/概念/新能源.blk";
    });
    ASSERT_NE(packed, package.end());
    EXPECT_EQ(ReadBytes(group / U8(u8"概念") / U8(u8"新能源.blk")), packed->data);
    EXPECT_EQ(ReadBytes(data / "base" / "cword.dat"), "GPDM\r\n");
    EXPECT_FALSE(fs::exists(group / U8(u8"旧板块")));
    EXPECT_EQ(ReadBytes(group / U8(u8"自选") / "mine.blk"), "600000\r\n");
    EXPECT_EQ(ReadBytes(group / U8(u8"自定义") / "custom.blk"), "000001\r\n");
    EXPECT_EQ(ReadBytes(group / "readme.txt"), "kept");
    EXPECT_TRUE(fs::exists(testsupport::ProgramFolder() / "tmpfile" / "HqBaseFile.zip"));
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "tmpfile" / "zip_temp_file"));

    // One request, with a query that no cache can answer.
    const auto requests = http.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, quotesim::kBaseDataPackagePath);
    EXPECT_EQ(requests[0].query.rfind("tparam=", 0), 0u);
}

// The first login starts the update before the main window exists: the view that gets its
// window while the package is on its way is told when the new files are in place (it read the
// old ones at its creation).
TEST_F(WebFileMgrTest, AViewMadeDuringTheUpdateIsToldWhenTheFilesAreInPlace) {
    std::atomic<bool> release{false};
    const std::string package = quotesim::BuildZip(quotesim::DefaultBaseDataPackage());
    http.Route(quotesim::kBaseDataPackagePath, [&](const quotesim::HttpRequestInfo&) {
        for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return quotesim::HttpReply{200, package, "application/zip"};
    });
    CChildView* const view = g_MyChildView;
    g_MyChildView = nullptr;  // no main window yet
    CWebFileMgr().InitData();
    g_MyChildView = view;
    EXPECT_TRUE(http.WaitForRequests(1, 5000));
    CWebFileMgr::SetViewWindow(env.view.GetViewWindow());
    release = true;
    ASSERT_TRUE(Pump([] { return CWebFileMgr::m_bRunning == 0; }, 10000));
    EXPECT_TRUE(Pump([&] { return Posted1122(); }, 5000));
    EXPECT_TRUE(fs::exists(group / U8(u8"概念") / U8(u8"新能源.blk")));
}

// A failed update with no base files there (a first start without the web server) is told to
// the view, now or when it gets its window; with base files in place it is not worth a word.
TEST_F(WebFileMgrTest, AFailedUpdateWithoutBaseFilesIsTold) {
    auto told = [&] {
        return std::count(env.view.posted.begin(), env.view.posted.end(), CWebFileMgr::kMsgBaseFilesMissing);
    };
    quotesim::HttpServer none;  // answers every request with "not found"
    ASSERT_TRUE(none.Start());
    std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "127.0.0.1:%u", static_cast<unsigned>(none.Port()));
    RunUpdate();
    EXPECT_EQ(told(), 1);
    EXPECT_FALSE(Posted1122());

    // The first login's run: the view gets its window after the failure and is told then.
    CChildView* const view = g_MyChildView;
    g_MyChildView = nullptr;
    RunUpdate();
    g_MyChildView = view;
    EXPECT_EQ(told(), 1);
    CWebFileMgr::SetViewWindow(env.view.GetViewWindow());
    linktest::PumpFor(20);
    EXPECT_EQ(told(), 2);
    CWebFileMgr::SetViewWindow(env.view.GetViewWindow());  // told once
    linktest::PumpFor(20);
    EXPECT_EQ(told(), 2);

    WriteBytes(data / "base" / "cword.dat", "GPDM\r\n");
    RunUpdate();
    EXPECT_EQ(told(), 2);
}

TEST_F(WebFileMgrTest, FailuresLeaveTheDataAlone) {
    struct Case {
        const char* what;
        std::vector<quotesim::PackageEntry> entries;
        bool served;
    };
    const Case cases[] = {
        {"not found", {}, false},
        {"entry leaving the folder", {{"group/new/a.blk", "1"}, {"../escaped.txt", "x"}}, true},
        {"absolute entry", {{"/tmp/absolute.txt", "x"}}, true},
        {"empty package", {}, true},
    };
    for (const Case& c : cases) {
        quotesim::HttpServer server;
        if (c.served) quotesim::InstallBaseDataPackage(server, quotesim::BuildZip(c.entries));
        ASSERT_TRUE(server.Start());
        std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "http://127.0.0.1:%u",
                      static_cast<unsigned>(server.Port()));
        RunUpdate();
        SCOPED_TRACE(c.what);
        ExpectUntouched();
        EXPECT_FALSE(fs::exists(group / "new"));
        EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "escaped.txt"));
        EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "tmpfile" / "zip_temp_file"));
    }
    EXPECT_FALSE(fs::exists("/tmp/absolute.txt"));
}

TEST_F(WebFileMgrTest, LinksInBlockFoldersAreRemovedNotFollowed) {
    const fs::path outside = testsupport::MakeTempDir("outside");
    WriteBytes(outside / "precious.txt", "keep me");
    fs::create_directories(group / U8(u8"链接板块"));
    fs::create_directory_symlink(outside, group / U8(u8"链接板块") / "inner");
    fs::create_directory_symlink(outside, group / U8(u8"整个链接"));
    Serve(quotesim::DefaultBaseDataPackage());
    RunUpdate();
    EXPECT_TRUE(Posted1122());
    EXPECT_EQ(ReadBytes(outside / "precious.txt"), "keep me");
    EXPECT_FALSE(fs::exists(group / U8(u8"链接板块")));
    EXPECT_FALSE(fs::is_symlink(group / U8(u8"整个链接")));
}

TEST_F(WebFileMgrTest, OneRunAtATime) {
    Serve(quotesim::DefaultBaseDataPackage());
    http.SetFault(quotesim::kBaseDataPackagePath, {.delayMs = 200});
    CWebFileMgr().InitData();
    EXPECT_EQ(CWebFileMgr::m_bRunning, 1);
    CWebFileMgr().InitData();
    ASSERT_TRUE(Pump([] { return CWebFileMgr::m_bRunning == 0; }, 10000));
    EXPECT_EQ(http.RequestCount(), 1u);
}

TEST_F(WebFileMgrTest, FirstAcceptedLoginOfTheRunFetchesThePackage) {
    Serve(quotesim::DefaultBaseDataPackage());
    // An address given with its scheme in capitals is used as it is.
    std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "HTTP://127.0.0.1:%u", static_cast<unsigned>(http.Port()));
    quotesim::Market market(1, 20);
    quotesim::FrameServer quote;
    quotesim::InstallQuoteSession(quote, market);
    ASSERT_TRUE(quote.Start());
    CDataSocket session;
    session.m_hNotifyWnd = env.notify.hwnd();
    session.SetAddress("127.0.0.1", static_cast<short>(quote.Port()));
    session.ConnectSvr();
    ASSERT_TRUE(Pump([&] { return Posted1122() && CWebFileMgr::m_bRunning == 0; }, 10000));
    EXPECT_EQ(session.m_bFirstLogin, 0);
    // A second login in the same run does not fetch it again.
    session.DisConnect();
    const int before = env.view.requestData;
    session.ConnectSvr();
    ASSERT_TRUE(Pump([&] { return env.view.requestData > before; }));
    linktest::PumpFor(50);
    EXPECT_EQ(http.RequestCount(), 1u);
}

TEST_F(WebFileMgrTest, TheWebPortIsNotPartOfTheAddress) {
    Serve(quotesim::DefaultBaseDataPackage());
    const SHORT savedPort = g_MyWebPort;
    // The configured web port is never inserted: an address without a port goes to the scheme's
    // own port, and one with a port is used as it is whatever the web port says.
    g_MyWebPort = static_cast<SHORT>(http.Port());
    for (const char* form : {"127.0.0.1", "http://127.0.0.1"}) {
        SCOPED_TRACE(form);
        std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "%s", form);
        RunUpdate();
        EXPECT_EQ(http.RequestCount(), 0u);
        ExpectUntouched();
    }
    g_MyWebPort = 8080;
    std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "http://127.0.0.1:%u", static_cast<unsigned>(http.Port()));
    RunUpdate();
    EXPECT_EQ(http.RequestCount(), 1u);
    EXPECT_TRUE(Posted1122());
    g_MyWebPort = savedPort;
}

TEST_F(WebFileMgrTest, AStoppedUpdateChangesNothingAndTheNextRunsAsUsual) {
    // Without a run, stopping has nothing to wait for.
    EXPECT_TRUE(CWebFileMgr::StopAndWait(0));

    Serve(quotesim::DefaultBaseDataPackage());
    http.SetFault(quotesim::kBaseDataPackagePath, {.delayMs = 20000});
    CWebFileMgr().InitData();
    ASSERT_TRUE(http.WaitForRequests(1, 5000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CWebFileMgr::StopAndWait(4000));
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(3));  // cancelled, not waited out
    EXPECT_EQ(CWebFileMgr::m_bRunning, 0);
    linktest::PumpFor(20);
    ExpectUntouched();
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "tmpfile" / "HqBaseFile.zip"));

    // The stop belonged to that run: the next one installs the package.
    http.ClearFaults();
    RunUpdate();
    EXPECT_TRUE(Posted1122());
    EXPECT_FALSE(fs::exists(group / U8(u8"旧板块")));
}

}  // namespace
