#include "src/stockdb/HistoryDownload.h"

#include "src/appstate/GlobalState.h"
#include "platform/core/Profile.h"
#include "tests/stockdb/StockTestUtil.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace stocktest;
using quotesim::DataServer;
using quotesim::HttpFault;

CTime Day(int yyyymmdd) {
    CTime t;
    EXPECT_TRUE(DateToTime(yyyymmdd, t));
    return t;
}

std::vector<LONG> Keys(const std::string& dayBytes) {
    std::vector<LONG> keys;
    for (const CHisDay& bar : Records<CHisDay>(dayBytes)) keys.push_back(bar.m_lDate);
    return keys;
}

std::string DayFile(std::initializer_list<LONG> keys, float tag) {
    std::vector<CHisDay> bars;
    for (LONG key : keys) bars.push_back(KeyBar(key, tag));
    return Bytes(bars);
}

std::string ExtFile(std::initializer_list<DWORD> dates, float tag) {
    std::vector<CExtDay> records;
    for (DWORD date : dates) {
        CExtDay r{};
        r.m_dwDate = date;
        r.m_fValue[63] = tag;
        records.push_back(r);
    }
    return Bytes(records);
}

std::string EndTime(const char* section) {
    char value[32] = {};
    GetPrivateProfileString(section, "EndTime", "", value, sizeof(value),
                            CString(g_MyExePath) + "config_custom.ini");
    return value;
}

class HistoryDownloadTest : public StockTableTest {
protected:
    void SetUp() override {
        StockTableTest::SetUp();
        data.Install(http);
        ASSERT_TRUE(http.Start());
        std::snprintf(g_MyWebDataAddr, sizeof(g_MyWebDataAddr), "127.0.0.1");
        g_MyWebDataPort = static_cast<SHORT>(http.Port());
        g_MyCurTradeDate = 20240415;
        WritePrivateProfileString("DayItem", nullptr, nullptr, CString(g_MyExePath) + "config_custom.ini");
        sh = Insert(0, 600000, "浦发银行");
        sz = Insert(1, 1, "平安银行");
        other = Insert(0, 600004, "白云机场");
        engine = std::make_unique<CGetbjDlg>();
        engine->SetProgressHook([this](const char* text, int success) {
            texts.emplace_back(text);
            successes.push_back(success);
        });
    }
    void TearDown() override {
        engine.reset();
        http.Stop();
        for (CStock* s : {sh, sz, other}) {
            RemoveFile(s->GetDayFilePath());
            RemoveFile(s->GetExtDayFilePath());
            RemoveFile(s->GetMin5FilePath());
            RemoveFile(s->GetMinuteFilePath());
        }
        StockTableTest::TearDown();
    }

    static CStock* Insert(signed char market, LONG code, const char* name) {
        CStock* stock = NewStock(market, code, name);
        g_MyInsetStock(stock);
        return stock;
    }

    // One run as the dialog drives it.
    void StartRun(int kind, int from, int to, int allStocks = 0) {
        engine->StopDownload();
        engine->ClearCount();
        engine->SetNotifyWnd(nullptr);
        engine->ResetStop();
        engine->SetDateRange(Day(from), Day(to));
        engine->SetDownType(kind);
        engine->m_nRecordEndDate = allStocks;
    }

    DataServer data;
    quotesim::HttpServer http;
    CStock* sh = nullptr;
    CStock* sz = nullptr;
    CStock* other = nullptr;
    std::unique_ptr<CGetbjDlg> engine;
    std::vector<std::string> texts;
    std::vector<int> successes;
};

// Downloaded records arrive out of order and replace the local records of their range; local
// records before and after it survive (day, extended day and 5-minute files).
TEST_F(HistoryDownloadTest, MergesDownloadedRecordsIntoLocalFiles) {
    // Day: local before, inside and after the range; the server's records in descending order.
    WriteFile(sh->GetDayFilePath(), DayFile({20240215, 20240305, 20240410}, 1));
    data.SetHistory(DataServer::kDay, 600000, DayFile({20240320, 20240311, 20240304}, 2));
    StartRun(CGetbjDlg::kDay, 20240301, 20240331);
    engine->DownDayData(sh->GetID(), 0, 3);
    EXPECT_EQ(engine->GetLastResult(), 1);
    const std::string day = ReadFile(sh->GetDayFilePath());
    EXPECT_EQ(Keys(day), (std::vector<LONG>{20240215, 20240304, 20240311, 20240320, 20240410}));
    EXPECT_EQ(Records<CHisDay>(day)[0].m_fClose, 1);
    EXPECT_EQ(Records<CHisDay>(day)[2].m_fClose, 2);
    // The next start is the day after the newest record of the file: no second pass.
    EXPECT_EQ(engine->GetNextStart().GetTime(), Day(20240411).GetTime());
    ASSERT_EQ(data.Queries().size(), 1u);
    EXPECT_EQ(data.Queries()[0].rfind("GetHisDayByDate&0600000&20240301&20240331&", 0), 0u);

    // Extended day records of a Shenzhen stock: stock field 1 followed by the six code digits.
    WriteFile(sz->GetExtDayFilePath(), ExtFile({20240102, 20240110}, 1));
    data.SetHistory(DataServer::kDayExt, 1000001, ExtFile({20240108, 20240105}, 2));
    engine->SetDownType(CGetbjDlg::kDayExt);
    engine->SetDateRange(Day(20240103), Day(20240109));
    engine->DownDayExtData(sz->GetID(), 1, 3);
    EXPECT_EQ(engine->GetLastResult(), 1);
    std::vector<DWORD> extDates;
    for (const CExtDay& r : Records<CExtDay>(ReadFile(sz->GetExtDayFilePath())))
        extDates.push_back(r.m_dwDate);
    EXPECT_EQ(extDates, (std::vector<DWORD>{20240102, 20240105, 20240108, 20240110}));
    EXPECT_EQ(data.Queries().back().rfind("GetHisDayextByDate&1000001&20240103&20240109&", 0), 0u);

    // 5-minute bars: stamps yymmddhhmm beyond the signed 32-bit range, the downloaded ones inside
    // the local range.
    const LONG a = static_cast<LONG>(2404081000u), b = static_cast<LONG>(2404091030u),
               c = static_cast<LONG>(2404091035u), d = static_cast<LONG>(2404121500u);
    WriteFile(other->GetMin5FilePath(), DayFile({a, b, d}, 1));
    data.SetHistory(DataServer::kMin5, 600004, DayFile({c, b}, 2));
    engine->SetDownType(CGetbjDlg::kMin5);
    engine->SetDateRange(Day(20240409), Day(20240409));
    const CTime nextBefore = engine->GetNextStart();
    engine->DownMin5Data(other->GetID(), 2, 3);
    EXPECT_EQ(engine->GetLastResult(), 1);
    const std::string min5 = ReadFile(other->GetMin5FilePath());
    EXPECT_EQ(Keys(min5), (std::vector<LONG>{a, b, c, d}));
    EXPECT_EQ(Records<CHisDay>(min5)[1].m_fClose, 2);
    EXPECT_EQ(engine->GetNextStart().GetTime(), nextBefore.GetTime());  // 5-minute bars leave it

    EXPECT_EQ(engine->GetSuccessCount(), 3);
    EXPECT_EQ(engine->GetFailCount(), 0);
}

// Local files whose records are out of order (written by older versions or other tools) are
// sorted before the merge: the downloaded range replaces exactly the local records of its dates,
// and the rest keep their place in date order.
TEST_F(HistoryDownloadTest, LocalRecordsAreSortedBeforeTheMerge) {
    const LONG m1 = static_cast<LONG>(2404081000u), m2 = static_cast<LONG>(2404091030u),
               m3 = static_cast<LONG>(2404091035u), m4 = static_cast<LONG>(2404121500u),
               m5 = static_cast<LONG>(2404091032u);  // inside the downloaded range
    struct Case {
        int kind;
        std::vector<LONG> local;       // as the local file holds them
        std::vector<LONG> downloaded;  // as the server sends them
        std::vector<LONG> expected;
        LONG nextStart;  // 0: left as it was
    };
    const Case cases[] = {
        {CGetbjDlg::kDay,
         {20240410, 20240215, 20240305, 20240101},
         {20240304, 20240311, 20240320},
         {20240101, 20240215, 20240304, 20240311, 20240320, 20240410},
         20240411},
        // Both out of order; the newest local record lies inside the downloaded range.
        {CGetbjDlg::kDay,
         {20240320, 20240102},
         {20240325, 20240301},
         {20240102, 20240301, 20240325},
         20240326},
        {CGetbjDlg::kDayExt,
         {20240110, 20240102, 20240106},
         {20240105, 20240108},
         {20240102, 20240105, 20240108, 20240110},
         20240111},
        // Minute stamps beyond the signed range, compared as unsigned numbers.
        {CGetbjDlg::kMin5, {m4, m5, m1}, {m3, m2}, {m1, m2, m3, m4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " first local " << c.local[0]);
        const bool ext = c.kind == CGetbjDlg::kDayExt;
        auto bytes = [ext](const std::vector<LONG>& keys, float tag) {
            std::string out;
            for (LONG key : keys) {
                if (ext) {
                    out += ExtFile({static_cast<DWORD>(key)}, tag);
                } else {
                    out += DayFile({key}, tag);
                }
            }
            return out;
        };
        const CString path = ext                          ? sh->GetExtDayFilePath()
                             : c.kind == CGetbjDlg::kMin5 ? sh->GetMin5FilePath()
                                                          : sh->GetDayFilePath();
        WriteFile(path, bytes(c.local, 1));
        std::string answer = bytes(c.downloaded, 2);
        CGetbjDlg fresh;  // a new engine: its next start is 0 until a day merge sets it
        fresh.SetDownType(c.kind);
        ASSERT_EQ(fresh.MergeToFile(answer.data(), static_cast<int>(answer.size()), path), 1);

        const std::string merged = ReadFile(path);
        std::vector<LONG> keys;
        std::vector<float> tags;
        if (ext) {
            for (const CExtDay& r : Records<CExtDay>(merged)) {
                keys.push_back(static_cast<LONG>(r.m_dwDate));
                tags.push_back(r.m_fValue[63]);
            }
        } else {
            for (const CHisDay& bar : Records<CHisDay>(merged)) {
                keys.push_back(bar.m_lDate);
                tags.push_back(bar.m_fClose);
            }
        }
        EXPECT_EQ(keys, c.expected);
        // Each record is whole: a downloaded date carries the downloaded record.
        for (size_t i = 0; i < keys.size(); ++i) {
            const bool downloaded =
                std::find(c.downloaded.begin(), c.downloaded.end(), keys[i]) != c.downloaded.end();
            EXPECT_EQ(tags[i], downloaded ? 2 : 1) << keys[i];
        }
        EXPECT_EQ(fresh.GetNextStart().GetTime(), c.nextStart ? Day(c.nextStart).GetTime() : 0);
        RemoveFile(path);
    }
}

// A day answer that ends before the range end makes one more request from the day after the
// newest record; an answer with nothing newer ends the paging.
TEST_F(HistoryDownloadTest, DayDownloadPagesUntilNothingNewer) {
    data.SetHistory(DataServer::kDay, 600000, DayFile({20240102, 20240215, 20240329}, 3));
    StartRun(CGetbjDlg::kDay, 20240101, 20240430);
    engine->DownDayData(sh->GetID(), 0, 1);
    const auto queries = data.Queries();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[1].rfind("GetHisDayByDate&0600000&20240330&20240430&", 0), 0u);
    EXPECT_EQ(Keys(ReadFile(sh->GetDayFilePath())), (std::vector<LONG>{20240102, 20240215, 20240329}));
    EXPECT_EQ(engine->GetSuccessCount(), 1);
    EXPECT_EQ(engine->GetPassCount(), 2);
}

// Broken answers and local files that cannot be replaced are failures: the local file stays as it
// was and the end date of an all-stocks run is not recorded. Nothing new is a success.
TEST_F(HistoryDownloadTest, FailuresLeaveFileAndEndTimeAlone) {
    const std::string local = DayFile({20240102, 20240103}, 1);
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool directoryInTheWay;
        int result;
    } cases[] = {
        {"nothing new", DataServer::MakeHead(0, 0, 0), 200, false, 0},
        {"41 bytes", DataServer::MakeAnswer(std::string(41, 'x'), 1), 200, false, -3},
        {"half a record", DataServer::MakeAnswer(DayFile({20240110}, 2).substr(0, 20), 1), 200, false, -3},
        {"not found", "", 404, false, -3},
        {"negative size", DataServer::MakeHead(-5, 10, 0), 200, false, -3},
        {"oversized", DataServer::MakeHead(50000001, 10, 0), 200, false, -3},
        {"short body", DataServer::MakeHead(100, 100, 0) + std::string(10, 'x'), 200, false, -3},
        {"file not replaceable", DataServer::MakeAnswer(DayFile({20240110}, 2), 1), 200, true,
         CGetbjDlg::kLocalFileFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePrivateProfileString("DayItem", nullptr, nullptr, CString(g_MyExePath) + "config_custom.ini");
        data.SetRawAnswer("GetHisDayByDate", "0600000", c.body, c.status);
        RemoveFile(sh->GetDayFilePath());
        std::filesystem::remove_all(Native(sh->GetDayFilePath()));
        if (c.directoryInTheWay)
            std::filesystem::create_directories(Native(sh->GetDayFilePath()));
        else
            WriteFile(sh->GetDayFilePath(), local);
        StartRun(CGetbjDlg::kDay, 20240101, 20240131, 1);
        engine->DownDayData(sh->GetID(), 0, 1);
        EXPECT_EQ(engine->GetLastResult(), c.result);
        EXPECT_EQ(engine->GetFailCount(), c.result < 0 ? 1 : 0);
        EXPECT_EQ(engine->GetSuccessCount(), c.result < 0 ? 0 : 1);
        if (!c.directoryInTheWay) {
            EXPECT_EQ(ReadFile(sh->GetDayFilePath()), local);
        }
        EXPECT_EQ(EndTime("DayItem"), c.result < 0 ? "" : "20240131");
    }
    std::filesystem::remove_all(Native(sh->GetDayFilePath()));
}

// A local file whose first record has an impossible year is replaced by the downloaded records.
TEST_F(HistoryDownloadTest, DamagedLocalFileIsReplaced) {
    WriteFile(sh->GetDayFilePath(), DayFile({19691231, 20240105, 20240301}, 1));
    data.SetHistory(DataServer::kDay, 600000, DayFile({20240103, 20240104}, 2));
    StartRun(CGetbjDlg::kDay, 20240103, 20240104);
    engine->DownDayData(sh->GetID(), 0, 1);
    EXPECT_EQ(Keys(ReadFile(sh->GetDayFilePath())), (std::vector<LONG>{20240103, 20240104}));
}

// The last stock of a run reports the counts; one failure keeps the end date unrecorded. Every
// other stock reports its name and position.
TEST_F(HistoryDownloadTest, ProgressTextsAndEndTime) {
    data.SetSyntheticDays(true);
    data.SetRawAnswer("GetHisDayByDate", "1000001", "", 404);
    StartRun(CGetbjDlg::kDay, 20240101, 20240110, 1);
    engine->DownDayData(sh->GetID(), 0, 3);
    engine->DownDayData(424242, 1, 3);  // not in the table: skipped silently
    engine->DownDayData(sz->GetID(), 1, 3);
    engine->DownDayData(other->GetID(), 2, 3);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "正在下载:浦发银行 600000.dat 共下载3个文件，当前第1个");
    // A failure is said, with how many and why.
    EXPECT_EQ(texts[2], "下载结束. 共下载3个文件，成功2个，失败1个(数据服务器的应答有误或不完整)。");
    EXPECT_EQ(successes, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(EndTime("DayItem"), "");

    // The same run without failures records the range end.
    data.SetRawAnswer("GetHisDayByDate", "1000001", DataServer::MakeHead(0, 0, 0));
    StartRun(CGetbjDlg::kDay, 20240101, 20240110, 1);
    CStock* const stocks[] = {sh, sz, other};
    for (int i = 0; i < 3; ++i) engine->DownDayData(stocks[i]->GetID(), i, 3);
    EXPECT_EQ(texts.back(), "下载完成. 共下载3个文件，成功3个。");
    EXPECT_EQ(EndTime("DayItem"), "20240110");
}

// A stop during a slow transfer ends it within a chunk as a failure, the file untouched; the next
// stock downloads normally.
TEST_F(HistoryDownloadTest, StopCutsOffRunningTransfer) {
    std::vector<CHisDay> many;
    for (int i = 0; i < 1000; ++i) many.push_back(KeyBar(20200101 + i, 1));
    data.SetRawAnswer("GetHisDayByDate", "0600000", DataServer::MakeAnswer(Bytes(many), 1));
    http.SetFault(DataServer::kPath, HttpFault{.pieceBytes = 1000, .pieceDelayMs = 200});
    const std::string local = DayFile({20240102}, 1);
    WriteFile(sh->GetDayFilePath(), local);
    StartRun(CGetbjDlg::kDay, 20200101, 20240131);
    const auto started = std::chrono::steady_clock::now();
    std::thread worker([&] { engine->DownDayData(sh->GetID(), 0, 2); });
    ASSERT_TRUE(http.WaitForRequests(1, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    engine->StopDownload();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(engine->GetLastResult(), -2);
    EXPECT_EQ(engine->GetPassCount(), -1);
    EXPECT_EQ(engine->GetFailCount(), 1);
    EXPECT_EQ(ReadFile(sh->GetDayFilePath()), local);

    http.ClearFaults();
    data.SetHistory(DataServer::kDay, 600004, DayFile({20240105}, 2));
    engine->DownDayData(other->GetID(), 1, 2);
    EXPECT_EQ(engine->GetSuccessCount(), 1);
    EXPECT_EQ(Keys(ReadFile(other->GetDayFilePath())), (std::vector<LONG>{20240105}));
}

// The file fetcher: the minute file by its own request, and a file by server path.
TEST_F(HistoryDownloadTest, FileFetcherDownloadsMinuteAndPathFiles) {
    CFileFetcher fetcher;
    char url[260];
    ASSERT_TRUE(MakeHisMinUrl(sh, 20240415, 0, 0, url, sizeof(url)));
    data.SetRawAnswer("GetHisMinByDate", "0600000", DataServer::MakeAnswer("minute bytes", 1700000000));
    EXPECT_EQ(fetcher.DownloadUrl(url, sh->GetMinuteFilePath()), 1);
    EXPECT_EQ(ReadFile(sh->GetMinuteFilePath()), "minute bytes");
    EXPECT_EQ(data.Queries().back().rfind("GetHisMinByDate&0600000&20240415&0&0&", 0), 0u);
    EXPECT_FALSE(MakeHisMinUrl(sh, 20240415, 0, 0, url, 30));  // never a cut address

    data.SetFile("newhqdata\\data\\drawtoolsys\\sh\\600000.td1", "tool", 1700000000);
    const std::string server = "127.0.0.1:" + std::to_string(http.Port());
    EXPECT_EQ(
        fetcher.DownloadByPath(server.c_str(), sh->GetSysToolFilePathRemote(), sh->GetSysToolFilePathLocal()),
        1);
    EXPECT_EQ(ReadFile(sh->GetSysToolFilePathLocal()), "tool");
    EXPECT_EQ(
        fetcher.DownloadByPath(server.c_str(), sh->GetSysToolFilePathRemote(), sh->GetSysToolFilePathLocal()),
        0);
    EXPECT_EQ(fetcher.DownloadByPath(server.c_str(), "no\\such.file", sh->GetSysToolFilePathLocal()), -3);
    RemoveFile(sh->GetSysToolFilePathLocal());
}

// The minute file of a trading date against the local copy's size and time in the query: a
// missing copy (0 and 0) or a changed file downloads, an equal copy is left alone, a stock or
// date the server does not hold fails and leaves the copy as it was.
TEST_F(HistoryDownloadTest, MinuteFileQueryCarriesTheLocalCopy) {
    data.SetMinuteFile(600000, 20240415, "minutes of the day", 1700000000);
    struct Case {
        const char* what;
        CStock* stock;
        int date;
        int32_t size, time;
        int result;
        const char* local;  // the local file afterwards
    };
    const Case cases[] = {
        {"missing copy", sh, 20240415, 0, 0, 1, "minutes of the day"},
        {"same copy", sh, 20240415, 18, 1700000000, 0, "minutes of the day"},
        {"older copy", sh, 20240415, 18, 1699999999, 1, "minutes of the day"},
        {"other date", sh, 20240412, 18, 1700000000, -3, "minutes of the day"},
        {"other stock", other, 20240415, 0, 0, -3, ""},
    };
    CFileFetcher fetcher;
    for (const Case& c : cases) {
        char url[260];
        ASSERT_TRUE(MakeHisMinUrl(c.stock, c.date, c.size, c.time, url, sizeof(url)));
        EXPECT_EQ(fetcher.DownloadUrl(url, c.stock->GetMinuteFilePath()), c.result) << c.what;
        EXPECT_EQ(ReadFile(c.stock->GetMinuteFilePath()), c.local) << c.what;
        char expected[80];
        std::snprintf(expected, sizeof(expected), "GetHisMinByDate&%d%06d&%d&%d&%d&", c.stock->m_cMarket,
                      static_cast<int>(c.stock->m_lCode), c.date, c.size, c.time);
        EXPECT_EQ(data.Queries().back().rfind(expected, 0), 0u) << c.what << ": " << data.Queries().back();
    }
}

TEST(HistoryDateTest, DateToTimeChecksFieldsFirst) {
    struct {
        int date;
        bool ok;
    } cases[] = {{19700101, true},  {20301231, true},  {19691231, false}, {20310101, false},
                 {20240001, false}, {20241301, false}, {20240100, false}, {20240132, false}};
    for (auto c : cases) {
        CTime t(7);
        EXPECT_EQ(DateToTime(c.date, t), c.ok) << c.date;
        if (c.ok) {
            EXPECT_EQ(t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay(), c.date);
            EXPECT_EQ(t.GetHour(), 0);
        } else {
            EXPECT_EQ(t.GetTime(), 7);
        }
    }
}

}  // namespace
