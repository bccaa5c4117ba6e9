/*
 * Runs a CProxy_CThreadDownLoadFile against an HTTP server started by the test itself and checks
 * the result code, the report and the file left on disk. Requests wait in a queue until
 * ResumeDownLoad; their outcome comes back through Reports::Callback, and the tests poll
 * Reports::Count before they collect with Reports::Take. That store is static, so leftovers are
 * taken out before a test queues anything. Server faults such as delays and small pieces hold a
 * transfer open long enough to remove, stop or destroy it midway.
 */
#include "src/fetchpack/ThreadDownLoadFile.h"

#include "src/fetchpack/DataServerFetch.h"
#include "platform/core/Sync.h"
#include "tests/fetchpack/FetchTestUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

namespace {

namespace fs = std::filesystem;
using namespace fetchtest;
using quotesim::DataServer;
using quotesim::HttpFault;

class ThreadDownLoadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.Install(http);
        ASSERT_TRUE(http.Start());
        dir = testsupport::MakeTempDir("dl");
        // Drops reports left by an earlier test; FetchOne would otherwise count them and return
        // the wrong one.
        Reports::Take();
        // Uses the running server's port, so it has to follow Start.
        loader.InitServerInfo("127.0.0.1", http.Port());
    }

    // Queues one request for serverPath into dir/name and waits for its report.
    Report FetchOne(const std::string& serverPath, const std::string& name, LONG size = 0, LONG time = 0,
                    int waitMs = 5000) {
        const std::string local = WinPath(dir / name);
        loader.AddDownLoadFileToList_GetFileByPath_Moudle(this, Reports::Callback, serverPath.c_str(),
                                                          local.c_str(), size, time, 1, false, false, 0);
        loader.ResumeDownLoad();
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value. After a timeout the list is empty and a default Report goes back.
        EXPECT_TRUE(WaitFor([] { return Reports::Count() >= 1; }, waitMs));
        auto reports = Reports::Take();
        return reports.empty() ? Report{} : reports.front();
    }

    // Members are destroyed in reverse order, so the loader goes first, while the server and its
    // data still exist.
    DataServer data;
    quotesim::HttpServer http;
    fs::path dir;
    CProxy_CThreadDownLoadFile loader;
};

TEST_F(ThreadDownLoadFileTest, DownloadReplacesFileAndStampsServerTime) {
    data.SetFile("f10\\600000.txt", "company text", 1700000000);
    testsupport::WriteBytes(dir / "sub" / "600000.txt", "old");
    Report r = FetchOne("f10\\600000.txt", "sub/600000.txt");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.msg, 7024);
    EXPECT_EQ(r.owner, this);
    EXPECT_EQ(r.path, WinPath(dir / "sub/600000.txt"));
    EXPECT_EQ(testsupport::ReadBytes(dir / "sub" / "600000.txt"), "company text");
    struct stat st;
    ASSERT_EQ(stat((dir / "sub" / "600000.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1700000000);

    // The next request sends that size and time, and the server has nothing newer.
    int32_t size = 0, time = 0;
    // Size and time are read back from the file on disk, so the second request depends on what the
    // first one really stored: 12 bytes of "company text" and the stamped time.
    fetchpack::LocalFileInfo(r.path.c_str(), size, time);
    Report again = FetchOne("f10\\600000.txt", "sub/600000.txt", size, time);
    EXPECT_EQ(again.result, 0);
    // The first download left a query as well; back() picks the latest.
    const std::string query = data.Queries().back();
    EXPECT_NE(query.find("GetFileByPath&f10%5C600000.txt&12&1700000000&0&"), std::string::npos) << query;
}

// One scripted answer per result code; the local file's old content survives every failure.
TEST_F(ThreadDownLoadFileTest, ResultCodes) {
    // The first two MakeHead arguments steer the outcome. 0 and 0 means nothing newer (result 0),
    // while 0 with 10 is an error (-1). A head announcing 100 with only 10 bytes behind it gives
    // -3; one announcing 4 and followed by the 4 bytes "junk" has the right length but cannot be
    // unpacked, hence -1.
    const std::string big = DataServer::MakeHead(50000001, 10, 0);
    const std::string negative = DataServer::MakeHead(-5, 10, 0);
    const std::string zeroPacked = DataServer::MakeHead(0, 10, 0);
    const std::string badStream = DataServer::MakeHead(4, 10, 0) + "junk";
    const std::string shortBody = DataServer::MakeHead(100, 100, 0) + std::string(10, 'x');
    struct Case {
        const char* path;
        std::string body;
        int status;
        int expected;
    } cases[] = {
        {"nothing", DataServer::MakeHead(0, 0, 0), 200, 0},
        {"missing", "", 404, -1},
        {"oversized", big, 200, -3},
        {"negative", negative, 200, -3},
        {"zeropacked", zeroPacked, 200, -1},
        {"badstream", badStream, 200, -1},
        {"short", shortBody, 200, -3},
    };
    for (const Case& c : cases) {
        // The path names the scripted answer and the local file alike, so the cases do not touch
        // each other's files.
        data.SetRawAnswer("GetFileByPath", c.path, c.body, c.status);
        testsupport::WriteBytes(dir / c.path, "keep");
        EXPECT_EQ(FetchOne(c.path, c.path).result, c.expected) << c.path;
        EXPECT_EQ(testsupport::ReadBytes(dir / c.path), "keep") << c.path;
    }

    // A local file that cannot be replaced: its folder is a file.
    data.SetFile("x.txt", "x", 1);
    testsupport::WriteBytes(dir / "plain", "");
    // The server's answer is good here, so -7 comes from storing the file and not from the
    // transfer.
    EXPECT_EQ(FetchOne("x.txt", "plain/x.txt").result, -7);
}

TEST_F(ThreadDownLoadFileTest, AHostThatNamesItsPortIsReachedThere) {
    // The web address of the settings carries its port; the configured port is not added again.
    data.SetFile("f10\\600000.txt", "company text", 1700000000);
    // Replaces the address set in SetUp. If 80 were appended or used instead of the port in the
    // host text, the request would miss the test server and the result could not be 1.
    loader.InitServerInfo(("127.0.0.1:" + std::to_string(http.Port())).c_str(), 80);
    EXPECT_EQ(FetchOne("f10\\600000.txt", "600000.txt").result, 1);
    EXPECT_EQ(testsupport::ReadBytes(dir / "600000.txt"), "company text");
}

TEST_F(ThreadDownLoadFileTest, ConnectionRefusedIsOpenFailure) {
    // Read before Stop, so that the loader is pointed at a port where this server no longer
    // listens.
    const uint16_t port = http.Port();
    http.Stop();
    loader.InitServerInfo("127.0.0.1", port);
    EXPECT_EQ(FetchOne("any", "any").result, -4);
}

// A server that takes the request and answers nothing within the transfer limits: the report says
// it timed out (not that the address could not be opened), and the local copy stays.
TEST_F(ThreadDownLoadFileTest, AServerThatDoesNotAnswerInTimeIsReportedAsATimeOut) {
    data.SetFile("late.db", "new", 1700000000);
    // The answer is held back for 7000 ms and the report must arrive within 6900 ms, so it can
    // only come from the loader's own limit. FetchOne waits up to 10000 ms, so a loader that sat
    // out the delay would show a wrong result and duration rather than a missing report.
    http.SetFault(DataServer::kPath, {.delayMs = 7000});
    testsupport::WriteBytes(dir / "late.db", "keep");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchOne("late.db", "late.db", 0, 0, 10000).result, -2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6900));
    EXPECT_EQ(testsupport::ReadBytes(dir / "late.db"), "keep");
}

TEST_F(ThreadDownLoadFileTest, QueueOrderHeadAndReplaceSameKey) {
    for (const char* p : {"a", "b", "c", "d"}) data.SetFile(p, p, 1);
    auto add = [&](const char* p, int key, bool head, bool replace) {
        loader.AddDownLoadFileToList_GetFileByPath_Moudle(
            this, Reports::Callback, p, WinPath(dir / p).c_str(), 0, 0, key, head, replace, 0);
    };
    // The queue grows to a, b, c; d goes in front, giving d, a, b, c; the replacing c takes the
    // place of b and the older c leaves, so d, a, c remain.
    add("a", 1, false, false);
    add("b", 2, false, false);
    add("c", 2, false, false);
    add("d", 3, true, false);  // to the head
    add("c", 2, false, true);  // replaces "b" in place and drops the second key-2 request
    EXPECT_EQ(loader.GetQueuedCount(), 3);
    // Gives a worker that started too early the time to deliver a report, which the next check
    // would catch.
    Sleep(100);
    EXPECT_EQ(Reports::Count(), 0u);  // nothing is served before ResumeDownLoad
    loader.ResumeDownLoad();
    ASSERT_TRUE(WaitFor([] { return Reports::Count() >= 3; }));
    auto reports = Reports::Take();
    ASSERT_EQ(reports.size(), 3u);
    // One loader serves the queue in order, so the order of the reports is the order of the queue.
    EXPECT_EQ(reports[0].path, WinPath(dir / "d"));
    EXPECT_EQ(reports[1].path, WinPath(dir / "a"));
    EXPECT_EQ(reports[2].path, WinPath(dir / "c"));
}

TEST_F(ThreadDownLoadFileTest, RemoveWhileServingSuppressesItsReport) {
    data.SetFile("slow", std::string(20000, 's'), 1);
    // 20000 bytes in pieces of 2000 make 10 pieces, 60 ms apart: roughly 600 ms in which the
    // removal can hit a running transfer.
    http.SetFault(DataServer::kPath, HttpFault{.pieceBytes = 2000, .pieceDelayMs = 60});
    // Only its address matters: it is a second owner, different from the fixture.
    int other = 0;
    loader.AddDownLoadFileToList_GetFileByPath_Moudle(
        this, Reports::Callback, "slow", WinPath(dir / "slow").c_str(), 0, 0, 1, false, false, 0);
    loader.AddDownLoadFileToList_GetFileByPath_Moudle(
        &other, Reports::Callback, "slow", WinPath(dir / "other").c_str(), 0, 0, 2, false, false, 0);
    loader.ResumeDownLoad();
    // Once the server has seen the request, it is being served and no longer just queued; removing
    // it earlier would test a different case.
    ASSERT_TRUE(http.WaitForRequests(1, 5000));
    loader.RemoveDownLoadFileToList_GetFileByPath_Moudle(this);
    // The other owner's request is untouched and served after the first transfer completed.
    ASSERT_TRUE(WaitFor([] { return Reports::Count() >= 1; }, 10000));
    // Leaves room for an unwanted report of the removed request to turn up before the count is
    // checked.
    Sleep(100);
    auto reports = Reports::Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].owner, &other);
    EXPECT_EQ(reports[0].result, 1);
    EXPECT_EQ(testsupport::ReadBytes(dir / "slow").size(), 20000u);  // the removed one completed
}

TEST_F(ThreadDownLoadFileTest, StopCutsTransferWithinOneChunk) {
    data.SetFile("slow", std::string(200000, 's'), 1);
    // 200 pieces at 200 ms each would take about 40 s, so a report within 1000 ms shows that the
    // transfer was cut and not finished.
    http.SetFault(DataServer::kPath, HttpFault{.pieceBytes = 1000, .pieceDelayMs = 200});
    testsupport::WriteBytes(dir / "slow", "old");
    loader.AddDownLoadFileToList_GetFileByPath_Moudle(
        this, Reports::Callback, "slow", WinPath(dir / "slow").c_str(), 0, 0, 1, false, false, 0);
    loader.ResumeDownLoad();
    ASSERT_TRUE(http.WaitForRequests(1, 5000));
    Sleep(100);
    const auto start = std::chrono::steady_clock::now();
    loader.StopDownLoad();
    // Waits for the report instead of reading it at once, since StopDownLoad may return before the
    // callback has run.
    ASSERT_TRUE(WaitFor([] { return Reports::Count() >= 1; }, 2000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(Reports::Take()[0].result, -6);
    EXPECT_EQ(testsupport::ReadBytes(dir / "slow"), "old");
}

// Works without the fixture, because the loader must be destroyed in the middle of the test while
// server and data live on; a unique_ptr makes that moment explicit.
TEST(ThreadDownLoadFileLifetime, DestroyDuringTransferReturnsPromptly) {
    DataServer data;
    quotesim::HttpServer http;
    data.Install(http);
    ASSERT_TRUE(http.Start());
    data.SetFile("slow", std::string(200000, 's'), 1);
    http.SetFault(DataServer::kPath, HttpFault{.pieceBytes = 1000, .pieceDelayMs = 200});
    fs::path dir = testsupport::MakeTempDir("dl");
    Reports::Take();
    auto loader = std::make_unique<CProxy_CThreadDownLoadFile>();
    loader->InitServerInfo("127.0.0.1", http.Port());
    int owner = 0;
    loader->AddDownLoadFileToList_GetFileByPath_Moudle(
        &owner, Reports::Callback, "slow", WinPath(dir / "slow").c_str(), 0, 0, 1, false, false, 0);
    loader->AddDownLoadFileToList_GetFileByPath_Moudle(
        &owner, Reports::Callback, "slow", WinPath(dir / "second").c_str(), 0, 0, 2, false, false, 0);
    loader->ResumeDownLoad();
    ASSERT_TRUE(http.WaitForRequests(1, 5000));
    const auto start = std::chrono::steady_clock::now();
    loader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    // Taken without waiting: the report of the running request must be in by the time the
    // destructor has returned, as its owner could be gone soon after.
    auto reports = Reports::Take();
    ASSERT_EQ(reports.size(), 1u);  // the running one, cut off; the queued one dropped
    EXPECT_EQ(reports[0].result, -6);
}

TEST(EncodeUrlPath, KeepsMarksAndEscapesEverythingElse) {
    // A backslash becomes %5C, a space becomes + and the byte B9 becomes %B9 in capital hex
    // digits. In the literal, the hex escape ends at the hyphen, which is no hex digit.
    EXPECT_EQ(fetchpack::EncodeUrlPath("a\\b c\xB9-_.!~*'()Z9"), "a%5Cb+c%B9-_.!~*'()Z9");
    // Each backslash grows to 3 bytes, 87 x 3 = 261. The result is then empty, not a path cut
    // short.
    EXPECT_EQ(fetchpack::EncodeUrlPath(std::string(87, '\\')), std::string());  // 261 encoded bytes
}

}  // namespace
