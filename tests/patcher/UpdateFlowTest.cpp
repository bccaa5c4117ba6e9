// Whole updates against the loopback update server: the good path from version A to B, a
// failed installation put back from the backup, and every refusal on the way.
#include "src/patcher/Log.h"
#include "src/patcher/UpdateWork.h"
#include "tests/patcher/PatcherFixture.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/UpdateServer.h"

#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using patchertest::ProgramFolder;
using patchertest::Recorder;
namespace fs = std::filesystem;

// One update server with its own program folder and engine.
struct Site {
    // The engine gets the folder's path here, while the body fills in what it reads later. The
    // server starts before its address goes into update.ini. No routes exist yet: a test first
    // changes config, then calls Serve().
    Site() : engine(folder.Windows().c_str()) {
        http.Start();
        folder.WriteUpdateIni("1.0", http.BaseUrl() + config.listPath);
        folder.WriteKeys(patchertest::TestPublicKey());
        config.signingSeedHex = patchertest::TestSeed();
        recorder.Attach(engine);
    }

    // Publishes config as it stands now, so settings have to be made before this call, while
    // faults and replaced routes come after it.
    void Serve() { quotesim::InstallUpdateServer(http, config); }
    // The address under which the published list names this server; it can be passed to the engine
    // without reading the list.
    std::string Address() const { return http.BaseUrl() + config.basePath; }

    // The server list, then the first server's version file.
    bool Check() {
        // The list has to be read first, since it supplies the addresses; the test for an empty
        // list guards front(). Needed by tests that call DownloadAllFiles directly instead of
        // CheckAndDownload.
        if (!engine.GetServerList() || engine.GetProxyUrls().empty()) return false;
        return engine.GetVersionInfo(engine.GetProxyUrls().front().strValue) != 0;
    }

    // Asks the server, not the engine: true once a request for that file's route has been
    // recorded. Tests use it to show that a file was not downloaded, or that a download is under
    // way.
    bool Fetched(const std::string& listedPath) const {
        const std::string route = quotesim::UpdateFileRoute(config, listedPath);
        const auto requests = http.Requests();
        return std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.path == route; });
    }

    quotesim::HttpServer http;
    ProgramFolder folder;
    // Has to stay below folder: members are constructed in the order of declaration, and the
    // engine's constructor uses the folder's path.
    CUpdateWork engine;
    Recorder recorder;
    quotesim::UpdateServerConfig config;
};

bool Contains(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Walks through the steps in the order the engine needs them: server list, check and download,
// unpack, install. The old files are chosen so that one is replaced, one kept and others removed.
TEST(UpdateFlow, UpdatesFromVersionAToB) {
    Site site;
    site.folder.Write("mktdesk", "main A");
    site.folder.Write("data/a.dat", "data A");
    site.folder.Write("data/keep.dat", "keep");
    site.folder.Write("obsolete/old.txt", "old");
    site.folder.Write("obsolete.dat", "x");
    // From 1.0, the sections 1.1 and 1.25 are due and 0.9 is not. data/a.dat stands in both due
    // sections, and the overdue names cover a folder and a file whose name has a space before it.
    site.config.updateFiles =
        "[BASEINFO]\r\nforce_update=0\r\n"
        "[INFO_TIP]\r\ntext=B 版本\\r\\n修正\r\n"
        "[ERROR_RAISE]\r\ntext=出错请访问 http://example.invalid/help\r\n"
        "[0.9]\r\n1=old.dat\r\n"
        "[1.1]\r\n1=data/a.dat\r\n2=b.zip\r\n"
        "[1.25]\r\n1=mktdesk\r\n2=data/a.dat\r\n"
        "[OVERDUE_FILE]\r\n1=obsolete\r\n2= obsolete.dat\r\n";
    // The archive entries carry Unix modes; the execute bit of bin/tool is checked after
    // installation.
    site.config.files = {
        {"data/a.dat", "data B"},
        {"b.zip", quotesim::MakeZipArchive(
                      {{"bin/", "", 040755}, {"bin/tool", "tool B", 0100755}, {"data/z.dat", "z B"}})},
        {"mktdesk", "main B"},
        {"old.dat", "old"},
    };
    site.Serve();

    ASSERT_EQ(site.engine.GetServerList(), 1);
    const auto servers = site.engine.GetProxyUrls();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].strKey, "loopback");
    EXPECT_EQ(servers[0].strValue, site.Address().c_str());
    EXPECT_FALSE(site.folder.Exists("UploadTmpDir/proxy.ini"));  // deleted once read

    // Returns nothing that is checked here: success and failure are seen through the notifications
    // in the recorder.
    site.engine.CheckAndDownload(site.Address().c_str());
    // Unpacking and installing need the downloaded files, so the test stops here if they did not
    // all arrive.
    ASSERT_TRUE(Contains(site.recorder.Codes(), UpdateNotify::DownloadsDone))
        << site.recorder.Texts(UpdateNotify::Error).size();
    // data/a.dat is reported once although two versions list it, at the place of its first
    // listing.
    EXPECT_EQ(site.recorder.Texts(UpdateNotify::FileListed),
              (std::vector<std::string>{"data/a.dat", "b.zip", "mktdesk"}));
    // The \\r\\n in the notes reaches the listener as those four characters, not as a line break.
    EXPECT_EQ(site.recorder.Texts(UpdateNotify::UpdateNotes), std::vector<std::string>{"B 版本\\r\\n修正"});
    EXPECT_EQ(site.engine.GetErrorNotes(), "出错请访问 http://example.invalid/help");
    EXPECT_EQ(site.recorder.Texts(UpdateNotify::TotalPercent).back(), "完成比:100");
    EXPECT_EQ(site.recorder.Texts(UpdateNotify::FilePercent).back(), "完成比:100");
    EXPECT_FALSE(site.Fetched("old.dat"));  // 0.9 is not newer than 1.0

    ASSERT_EQ(site.engine.UnpackAllFiles(), 1);
    // An archive is unpacked relative to its own listed folder; b.zip is listed at the top, so
    // bin/ lands directly in UnpakFiles.
    EXPECT_EQ(site.folder.Read("UploadTmpDir/UnpakFiles/bin/tool"), "tool B");
    EXPECT_FALSE(site.engine.CloseMustCloseProcesses());  // nothing listed
    ASSERT_EQ(site.engine.InstallFiles(), 1);

    EXPECT_EQ(site.folder.Read("mktdesk"), "main B");
    EXPECT_EQ(site.folder.Read("data/a.dat"), "data B");
    // Not in the list, so the installation leaves it alone although its neighbour in the same
    // folder is replaced.
    EXPECT_EQ(site.folder.Read("data/keep.dat"), "keep");
    EXPECT_EQ(site.folder.Read("data/z.dat"), "z B");
    EXPECT_EQ(site.folder.Read("bin/tool"), "tool B");
    // The mode stored in the archive has to survive both unpacking and the copy into the program
    // folder.
    EXPECT_NE(fs::status(site.folder / "bin/tool").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(site.folder.Exists("obsolete"));
    EXPECT_FALSE(site.folder.Exists("obsolete.dat"));
    EXPECT_FALSE(site.folder.Exists("old.dat"));
    // A completed installation removes its working folder, backup included; a failed one keeps it,
    // as the test of the failed installation shows.
    EXPECT_FALSE(site.folder.Exists("UploadTmpDir"));
    // The newest section installed becomes the program's version, so the next check starts from
    // 1.25.
    EXPECT_NE(site.folder.Read("update.ini").find("Version=1.25\r\n"), std::string::npos);

    // Only the first and last notifications are tied to a place; those between are checked for
    // presence, not for order.
    const auto codes = site.recorder.Codes();
    EXPECT_EQ(codes[0], UpdateNotify::ServerListBegin);
    for (int code : {UpdateNotify::ServerListReady, UpdateNotify::VersionFile, UpdateNotify::UnpackDone,
                     UpdateNotify::InstallBegin, UpdateNotify::InstallDone})
        EXPECT_TRUE(Contains(codes, code)) << code;
    EXPECT_FALSE(Contains(codes, UpdateNotify::Error));
    EXPECT_FALSE(Contains(codes, UpdateNotify::InstallFailed));
    EXPECT_TRUE(site.recorder.Has(UpdateNotify::Progress, "正在备份文件[a.dat]..."));
    EXPECT_EQ(codes.back(), UpdateNotify::InstallDone);
}

// Downloading, unpacking and installing have to keep the folder part of a path. If files were
// stored by name alone, the second x.dll would overwrite the first, and both would end with the
// same content.
TEST(UpdateFlow, SameNameInTwoFoldersStaysApart) {
    Site site;
    site.config.updateFiles = "[1.1]\r\n1=a/x.dll\r\n2=b/x.dll\r\n";
    site.config.files = {{"a/x.dll", "x of a"}, {"b/x.dll", "x of b"}};
    site.Serve();
    site.engine.CheckAndDownload(site.Address().c_str());
    ASSERT_EQ(site.engine.UnpackAllFiles(), 1);
    ASSERT_EQ(site.engine.InstallFiles(), 1);
    EXPECT_EQ(site.folder.Read("a/x.dll"), "x of a");
    EXPECT_EQ(site.folder.Read("b/x.dll"), "x of b");
}

// The installation stops halfway and does not undo itself: it reports failure and leaves the
// backup, and RestoreFiles is a separate step for the caller.
TEST(UpdateFlow, FailedInstallIsPutBackFromTheBackup) {
    Site site;
    site.folder.Write("data/a.dat", "old a");
    site.folder.Write("zlast/c.dat", "old c");
    fs::permissions(site.folder / "zlast/c.dat", fs::perms(0444));  // the copy fails here, after data\a.dat
    // Three kinds of file: an old one that is replaced, a new one without a predecessor, and one
    // that can be read for the backup but not overwritten.
    site.config.updateFiles = "[1.1]\r\n1=data/a.dat\r\n2=new/n.dat\r\n3=zlast/c.dat\r\n";
    site.config.files = {{"data/a.dat", "new a"}, {"new/n.dat", "new n"}, {"zlast/c.dat", "new c"}};
    site.Serve();

    const fs::path log = site.folder / "patcher_exe.log";
    // The engine logs through this global object, so the test points it into its own folder, and
    // it has to be switched off again afterwards.
    g_PatcherLog.Init(platform::ToWindowsPath(log.string()).c_str(), 2097152, 0);
    g_PatcherLog.m_nEnabled = 1;
    site.engine.CheckAndDownload(site.Address().c_str());
    ASSERT_EQ(site.engine.UnpackAllFiles(), 1);
    const int installed = site.engine.InstallFiles();
    // Switched off before the assertion, which would leave the test at once and let later tests
    // write to this log.
    g_PatcherLog.m_nEnabled = 0;
    ASSERT_EQ(installed, 0);

    const auto codes = site.recorder.Codes();
    EXPECT_TRUE(Contains(codes, UpdateNotify::InstallBegin));
    EXPECT_EQ(codes.back(), UpdateNotify::InstallFailed);
    EXPECT_FALSE(Contains(codes, UpdateNotify::InstallDone));
    // 5 is the Win32 error for access denied, here caused by the read-only target.
    EXPECT_NE(testsupport::ReadBytes(log).find("copy file fail.err=5"), std::string::npos);
    EXPECT_NE(testsupport::ReadBytes(log).find("(code:16)\r\n"), std::string::npos);
    // Partly installed; the old version number and the backup stay.
    EXPECT_EQ(site.folder.Read("data/a.dat"), "new a");
    EXPECT_NE(site.folder.Read("update.ini").find("Version=1.0\r\n"), std::string::npos);
    // The backup holds the content from before the update. new/n.dat had none, so it has no entry
    // there.
    EXPECT_EQ(site.folder.Read("UploadTmpDir/bakupfiles/data/a.dat"), "old a");
    EXPECT_FALSE(site.folder.Exists("UploadTmpDir/bakupfiles/new/n.dat"));

    // Copies the backed-up files over the installed ones. data/a.dat goes back from "new a" to
    // "old a", while zlast/c.dat still had its old content.
    site.engine.RestoreFiles();
    EXPECT_EQ(site.folder.Read("data/a.dat"), "old a");
    EXPECT_EQ(site.folder.Read("zlast/c.dat"), "old c");
    EXPECT_EQ(site.folder.Read("new/n.dat"), "new n");  // files the update added stay
}

// Each case spoils one thing in an otherwise valid update. The refusal has to come at the list,
// before data/a.dat is requested, and leave the installed file as it was.
TEST(UpdateFlow, RefusesListsItCannotTrust) {
    struct Case {
        const char* name;
        // Runs before Serve(), so that changes to config get into what is published.
        std::function<void(Site&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"no signature published", [](Site& s) { s.config.publishSignature = false; },
         "没有签名(updatefiles.ini.sig)"},
        {"list changed after signing", [](Site& s) { s.config.tamperList = true; }, "签名不正确"},
        {"signed with another key",
         [](Site& s) { s.config.signingSeedHex = quotesim::MakeUpdateSigningKey("intruder").seedHex; },
         "签名不正确"},
        {"no public key configured", [](Site& s) { s.folder.WriteKeys(""); }, "没有配置升级公钥"},
        {"no hashes", [](Site& s) { s.config.publishHashes = false; }, "校验信息"},
        {"path out of the program folder",
         [](Site& s) {
             // The list is signed and hashed as usual, so only the check of the path itself can
             // refuse it.
             s.config.updateFiles = "[1.1]\r\n1=../escape.dat\r\n";
             s.config.files = {{"escape.dat", "x"}};
         },
         "不在程序目录内"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        site.folder.Write("data/a.dat", "old a");
        site.config.updateFiles = "[1.1]\r\n1=data/a.dat\r\n";
        site.config.files = {{"data/a.dat", "new a"}};
        c.arrange(site);
        site.Serve();
        site.engine.CheckAndDownload(site.Address().c_str());
        // Compares a part of the message, since the full text may say more than the reason.
        EXPECT_TRUE(site.recorder.HasFragment(UpdateNotify::Error, c.message));
        EXPECT_FALSE(Contains(site.recorder.Codes(), UpdateNotify::DownloadsDone));
        // After a refusal no files remain in the list, so a later download step would find nothing
        // to fetch.
        EXPECT_TRUE(site.engine.GetUpdateList().empty());
        EXPECT_FALSE(site.Fetched("data/a.dat"));
        EXPECT_EQ(site.folder.Read("data/a.dat"), "old a");
    }
}

// The list is accepted in these cases; the file's reply is what differs from it. Some fail in the
// transfer and some at the hash, and the expected message tells which.
TEST(UpdateFlow, RefusesDownloadsThatDoNotMatchTheList) {
    // The listed file has 2000 bytes, and the cases send 700, 2004 or 1999 of them. Declared
    // before the sites because the route functions refer to it while a site's server is running.
    const std::string body(2000, 'n');
    struct Case {
        const char* name;
        std::function<void(Site&)> arrange;  // after the routes are installed
        const char* message;
    };
    const Case cases[] = {
        {"tampered file",
         [](Site& s) {
             s.config.tamperFiles = {"data/a.dat"};
             s.Serve();
         },
         "SHA-256不符"},
        {"404",
         [](Site& s) {
             // The list still names the file, but the server has no answer for it, so the transfer
             // itself fails.
             s.config.missingFiles = {"data/a.dat"};
             s.Serve();
         },
         "获取文件[a.dat]失败!"},
        {"truncated body",
         [](Site& s) {
             s.Serve();
             // Set after Serve(), so the signed list still describes the whole file: the
             // connection ends after 700 of 2000 bytes.
             s.http.SetFault(quotesim::UpdateFileRoute(s.config, "data/a.dat"), {.cutAfter = 700});
         },
         "获取文件[a.dat]失败!"},
        {"longer than listed",
         [&](Site& s) {
             s.Serve();
             // Replaces the route only; the list keeps the hash of the 2000 bytes. A reply of 2004
             // bytes is refused in the transfer, before a hash is compared.
             s.http.Route(quotesim::UpdateFileRoute(s.config, "data/a.dat"),
                          [&](const quotesim::HttpRequestInfo&) {
                              quotesim::HttpReply reply;
                              reply.body = body + "more";
                              return reply;
                          });
         },
         "获取文件[a.dat]失败!"},
        {"shorter than listed",
         [&](Site& s) {
             s.Serve();
             // A complete reply of 1999 bytes passes the transfer and is caught by the hash.
             s.http.Route(quotesim::UpdateFileRoute(s.config, "data/a.dat"),
                          [&](const quotesim::HttpRequestInfo&) {
                              quotesim::HttpReply reply;
                              reply.body = body.substr(1);
                              return reply;
                          });
         },
         "SHA-256不符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        site.folder.Write("data/a.dat", "old a");
        site.config.updateFiles = "[1.1]\r\n1=data/a.dat\r\n";
        site.config.files = {{"data/a.dat", body}};
        // Calls Serve() itself, because some cases have to act before it and others after it.
        c.arrange(site);
        site.engine.CheckAndDownload(site.Address().c_str());
        EXPECT_TRUE(site.recorder.HasFragment(UpdateNotify::Error, c.message));
        EXPECT_FALSE(Contains(site.recorder.Codes(), UpdateNotify::DownloadsDone));
        // A file that failed its check does not stay in the download folder, where unpacking would
        // pick it up.
        EXPECT_FALSE(site.folder.Exists("UploadTmpDir/DownFiles/data/a.dat"));
        EXPECT_EQ(site.folder.Read("data/a.dat"), "old a");
    }
}

// The archive is listed correctly and passes its hash, so the download succeeds; the bad entry
// comes to light only on unpacking.
TEST(UpdateFlow, RefusesAnArchiveEntryOutsideTheProgramFolder) {
    Site site;
    site.config.updateFiles = "[1.1]\r\n1=pack/b.zip\r\n";
    // From UnpakFiles/pack, the two steps up lead to UploadTmpDir, which is why escape.txt is
    // looked for there as well.
    site.config.files = {
        {"pack/b.zip", quotesim::MakeZipArchive({{"ok.txt", "ok"}, {"../../escape.txt", "x"}})}};
    site.Serve();
    site.engine.CheckAndDownload(site.Address().c_str());
    ASSERT_TRUE(Contains(site.recorder.Codes(), UpdateNotify::DownloadsDone));
    EXPECT_EQ(site.engine.UnpackAllFiles(), 0);
    // Two errors are reported: one names the entry, the other the archive that failed because of
    // it.
    EXPECT_TRUE(site.recorder.HasFragment(UpdateNotify::Error, "[../../escape.txt]不是程序目录内的普通文件"));
    EXPECT_TRUE(site.recorder.Has(UpdateNotify::Error, "解压缩文件[b.zip]失败!"));
    EXPECT_FALSE(Contains(site.recorder.Codes(), UpdateNotify::UnpackDone));
    // ok.txt comes before the bad entry and still is not there: an archive is refused as a whole.
    EXPECT_FALSE(site.folder.Exists("UploadTmpDir/UnpakFiles/pack/ok.txt"));
    EXPECT_FALSE(site.folder.Exists("UploadTmpDir/escape.txt"));
    EXPECT_FALSE(site.folder.Exists("escape.txt"));
}

// Two different ends: without an address the call fails, while a list that was fetched but names
// no servers counts as success.
TEST(UpdateFlow, ServerListEdges) {
    {
        Site site;
        // Overwrites the update.ini that Site() wrote, this time without an address.
        site.folder.WriteUpdateIni("1.0");  // no ProxyServer
        EXPECT_EQ(site.engine.GetServerList(), 0);
        EXPECT_EQ(site.recorder.Codes(),
                  (std::vector<int>{UpdateNotify::ServerListBegin, UpdateNotify::Error}));
        EXPECT_TRUE(site.recorder.Has(UpdateNotify::Error, "获取服务器列表文件失败!"));
    }
    {
        Site site;
        // Set by hand instead of through Serve(), to answer with a readable file that lacks the
        // expected section.
        site.http.Route(site.config.listPath, [](const quotesim::HttpRequestInfo&) {
            quotesim::HttpReply reply;
            reply.body = "[OTHER]\r\na=b\r\n";
            return reply;
        });
        EXPECT_EQ(site.engine.GetServerList(), 1);
        // A result of 1 therefore does not mean that there is an address; callers have to test for
        // an empty list, as Check() does.
        EXPECT_TRUE(site.engine.GetProxyUrls().empty());
        EXPECT_EQ(site.recorder.Codes().back(), UpdateNotify::ServerListReady);
    }
}

// Reset() is called from another thread than the one downloading. It has to end the transfer
// early, empty the update list and leave no partial file.
TEST(UpdateFlow, ResetStopsARunningDownload) {
    Site site;
    site.config.updateFiles = "[1.1]\r\n1=big.dat\r\n";
    site.config.files = {{"big.dat", std::string(100000, 'b')}};
    site.Serve();
    // 100000 bytes in pieces of 1000 with 200 ms between them take about 20 seconds, so the
    // download is surely still running when Reset() is called.
    site.http.SetFault(quotesim::UpdateFileRoute(site.config, "big.dat"),
                       {.pieceBytes = 1000, .pieceDelayMs = 200});
    ASSERT_TRUE(site.Check());
    // Neither of the engine's results 0 and 1, so a worker that did not store one would be
    // noticed. Read only after join().
    int result = -1;
    std::thread worker([&] { result = site.engine.DownloadAllFiles(site.Address().c_str()); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits until the server has seen the request, for at most 5 seconds; a Reset() before that
    // would not test a running download.
    while (!site.Fetched("big.dat") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    site.engine.Reset();
    worker.join();
    EXPECT_EQ(result, 0);
    // Includes the join. Two seconds are far below the 20 of a full transfer, so the worker was
    // stopped and did not run to its end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(site.engine.GetUpdateList().empty());
    EXPECT_FALSE(site.folder.Exists("UploadTmpDir/DownFiles/big.dat"));
}

}  // namespace
