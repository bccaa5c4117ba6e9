// The K-line chart's single-stock day downloader against the simulator's data server, with the
// test program folder as the terminal's.
#include "src/periodchart/DayDownloader.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/HistoryDownload.h"
#include "src/stockdb/RecordFileMerge.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Profile.h"
#include "platform/user/MessageLoop.h"

#include "tests/stockdb/StockTestUtil.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/DayRecords.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PeriodBars.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

namespace {

using periodchart::CGetbjDlg;
using platform::ui::PumpUntil;
using quotesim::BrokenDayAnswer;
using quotesim::DataServer;
using stocktest::Bytes;
using stocktest::Exists;
using stocktest::KeyBar;
using stocktest::NewStock;
using stocktest::ReadFile;
using stocktest::Records;
using stocktest::RemoveFile;
using stocktest::StockTableTest;
using stocktest::WriteFile;

constexpr LONG kA = 600000;
constexpr LONG kB = 600004;

std::string Days(std::initializer_list<LONG> dates, float tag) {
    std::vector<CHisDay> bars;
    for (LONG date : dates) bars.push_back(KeyBar(date, tag));
    return Bytes(bars);
}

std::vector<std::pair<LONG, float>> DatesAndTags(const std::string& bytes) {
    std::vector<std::pair<LONG, float>> out;
    for (const CHisDay& d : Records<CHisDay>(bytes)) out.emplace_back(d.m_lDate, d.m_fClose);
    return out;
}

int DayAfter(LONG date) {
    using namespace std::chrono;
    const year_month_day ymd{year{static_cast<int>(date / 10000)},
                             month{static_cast<unsigned>(date / 100 % 100)},
                             day{static_cast<unsigned>(date % 100)}};
    const year_month_day next{sys_days{ymd} + days{1}};
    return static_cast<int>(next.year()) * 10000 +
           static_cast<int>(static_cast<unsigned>(next.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(next.day()));
}

std::string SettingsFile() {
    return std::string(g_MyExePath) + "config_stock_down_time.ini";
}

std::string DayItem(const CStock* stock) {
    char value[32] = {};
    GetPrivateProfileString("DayItem", stock->GetSHSZCode(), "", value, sizeof(value),
                            SettingsFile().c_str());
    return value;
}

void SetDayItem(const CStock* stock, const char* value) {
    WritePrivateProfileString("DayItem", stock->GetSHSZCode(), value, SettingsFile().c_str());
}

class DayDownloaderTest : public StockTableTest {
protected:
    void SetUp() override {
        StockTableTest::SetUp();
        data.Install(http);
        ASSERT_TRUE(http.Start());
        std::snprintf(g_MyWebDataAddr, sizeof(g_MyWebDataAddr), "127.0.0.1");
        g_MyWebDataPort = static_cast<SHORT>(http.Port());
        g_MyCurTradeDate = 20240108;
        WritePrivateProfileString("DayItem", nullptr, nullptr, SettingsFile().c_str());
        a = Insert(kA);
        b = Insert(kB);
    }
    void TearDown() override {
        loader.reset();
        http.Stop();
        for (CStock* s : {a, b}) RemoveFile(s->GetDayFilePath());
        WritePrivateProfileString("DayItem", nullptr, nullptr, SettingsFile().c_str());
        StockTableTest::TearDown();
    }
    static CStock* Insert(LONG id) {
        CStock* stock = NewStock(static_cast<signed char>(id / 1000000), id % 1000000, "股票");
        g_MyInsetStock(stock);
        return g_MyGetStock(id);
    }
    void Start() {
        loader = std::make_unique<CGetbjDlg>([this](LONG id) { notices.push_back(id); });
        static CWnd target;
        loader->SetNotifyWnd(&target);
    }
    // Requests the stock and waits for its notice.
    bool DownloadAndWait(LONG id, size_t noticesBefore = 0) {
        loader->RequestStock(id);
        return PumpUntil([&] { return notices.size() > noticesBefore; }, 8000);
    }
    std::vector<std::string> DayQueries() const {
        std::vector<std::string> out;
        for (const std::string& q : data.Queries())
            if (q.rfind("GetHisDayByDate&", 0) == 0) out.push_back(q);
        return out;
    }

    DataServer data;
    quotesim::HttpServer http;
    CStock* a = nullptr;
    CStock* b = nullptr;
    std::unique_ptr<CGetbjDlg> loader;
    std::vector<LONG> notices;
};

TEST(DayDownloaderRules, StartDatePlausibleDatesAndAcceptedRecords) {
    const struct {
        const char* stored;
        int start;
    } starts[] = {{"", 19900101},         {"20240105", 20240105}, {"2024010", 19900101},
                  {"2024O105", 19900101}, {"20240230", 19900101}, {"19691231", 19900101},
                  {"21000101", 21000101}, {"21010101", 19900101}};
    for (const auto& c : starts) EXPECT_EQ(CGetbjDlg::StartDate(c.stored), c.start) << c.stored;

    auto record = [](LONG date, float open, float close, float volume = 1) {
        CHisDay d = stocktest::Bar(date, open, open, open, close, 1, volume);
        return Bytes(std::vector<CHisDay>{d});
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        std::string bytes;
        bool accepted;
        const char* what;
    } answers[] = {
        {record(20240103, 1, 2), true, "ordinary"},
        {record(20240103, 0, 0), true, "zero prices"},
        {record(20240102, 1, 2), false, "before the range"},
        {record(20240109, 1, 2), false, "after the range"},
        {record(20240231, 1, 2), false, "no such day"},
        {record(20240103, -1, 2), false, "negative price"},
        {record(20240103, 1, nan), false, "NaN close"},
        {record(20240103, inf, 2), false, "infinite open"},
        {record(20240103, 1, 2, nan), false, "NaN volume"},
        {record(20240103, 1, 2).substr(0, 39), false, "partial record"},
        {std::string(), false, "empty"},
    };
    for (const auto& c : answers)
        EXPECT_EQ(CGetbjDlg::AcceptableRecords(c.bytes.data(), c.bytes.size(), 20240103, 20240108),
                  c.accepted)
            << c.what;
}

// A stock never downloaded asks from 1990-01-01 and gets the history the quote server's day bars
// show; the key then holds the day after the last record, and the next request starts there.
TEST_F(DayDownloaderTest, FirstDownloadThenResumesAtTheStoredDay) {
    quotesim::Market market(1, 6);
    quotesim::InstallDayRecords(data, market);
    const quotesim::SimStock* sim = nullptr;
    for (const quotesim::SimStock& s : market.Stocks())
        if (!s.isIndex && !sim) sim = &s;
    ASSERT_NE(sim, nullptr);
    CStock* stock = g_MyGetStock(static_cast<LONG>(sim->id)) ? g_MyGetStock(static_cast<LONG>(sim->id))
                                                             : Insert(static_cast<LONG>(sim->id));
    const std::string history = quotesim::TradedDayRecords(*sim);
    ASSERT_GE(history.size(), 400u);
    const std::vector<CHisDay> bars = Records<CHisDay>(history);
    // The records are the quote server's day bars as traded, ex-rights gaps included.
    for (int i : {0, 1, static_cast<int>(bars.size()) - 1}) {
        const quotesim::SimDayBar b = quotesim::TradedDayBar(*sim, i);
        EXPECT_EQ(bars[static_cast<size_t>(i)].m_lDate, b.date);
        EXPECT_FLOAT_EQ(bars[static_cast<size_t>(i)].m_fClose, b.close);
    }
    const LONG last = bars[bars.size() - 5].m_lDate;
    g_MyCurTradeDate = last;
    Start();
    ASSERT_TRUE(DownloadAndWait(static_cast<LONG>(sim->id)));
    std::vector<std::string> queries = DayQueries();
    ASSERT_GE(queries.size(), 1u);
    char prefix[80];
    std::snprintf(prefix, sizeof(prefix), "GetHisDayByDate&%01d%06d&19900101&%d&",
                  static_cast<int>(sim->id / 1000000), static_cast<int>(sim->id % 1000000),
                  static_cast<int>(last));
    EXPECT_EQ(queries[0].rfind(prefix, 0), 0u) << queries[0];
    EXPECT_EQ(ReadFile(stock->GetDayFilePath()), history.substr(0, (bars.size() - 4) * 40));
    EXPECT_EQ(DayItem(stock), std::to_string(DayAfter(last)));
    EXPECT_EQ(notices, std::vector<LONG>{static_cast<LONG>(sim->id)});
    RemoveFile(stock->GetDayFilePath());

    // A stored 5 January asks from 5 January.
    SetDayItem(b, "20240105");
    g_MyCurTradeDate = 20240108;
    data.SetHistory(DataServer::kDay, static_cast<int>(kB), Days({20240105, 20240108}, 7));
    ASSERT_TRUE(DownloadAndWait(kB, 1));
    queries = DayQueries();
    EXPECT_NE(queries.back().find("&20240105&20240108&"), std::string::npos) << queries.back();
    EXPECT_EQ(DayItem(b), "20240109");
}

// The merge of downloaded and local records, by the range of each.
TEST_F(DayDownloaderTest, MergeTables) {
    const struct {
        std::string local;
        const char* stored;
        std::string server;
        int tradeDate;
        std::vector<std::pair<LONG, float>> file;
        const char* nextDay;
    } cases[] = {
        // Local 1..5, downloaded 3..8: 1, 2 local, then 3..8 downloaded.
        {Days({20240101, 20240102, 20240103, 20240104, 20240105}, 1),
         "20240103",
         Days({20240103, 20240104, 20240105, 20240106, 20240107, 20240108}, 2),
         20240108,
         {{20240101, 1},
          {20240102, 1},
          {20240103, 2},
          {20240104, 2},
          {20240105, 2},
          {20240106, 2},
          {20240107, 2},
          {20240108, 2}},
         "20240109"},
        // Local 6..9, downloaded 3..7: 3..7 downloaded, then 8, 9 local.
        {Days({20240106, 20240107, 20240108, 20240109}, 1),
         "20240103",
         Days({20240103, 20240104, 20240105, 20240106, 20240107}, 2),
         20240109,
         {{20240103, 2},
          {20240104, 2},
          {20240105, 2},
          {20240106, 2},
          {20240107, 2},
          {20240108, 1},
          {20240109, 1}},
         "20240110"},
        // Local 1..5 and 9 (days after the download stay), downloaded 3..6.
        {Days({20240101, 20240105, 20240109}, 1),
         "20240103",
         Days({20240103, 20240106}, 2),
         20240108,
         {{20240101, 1}, {20240103, 2}, {20240106, 2}, {20240109, 1}},
         "20240110"},
        // A local file whose first record is no date is replaced by the download.
        {Days({5, 20240102}, 1),
         "20240103",
         Days({20240103, 20240104}, 2),
         20240108,
         {{20240103, 2}, {20240104, 2}},
         "20240105"},
    };
    Start();
    LONG id = kA;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextDay);
        // Each case on a fresh stock: a stock asked twice in a row is not downloaded again.
        CStock* stock = g_MyGetStock(id) ? g_MyGetStock(id) : Insert(id);
        WriteFile(stock->GetDayFilePath(), c.local);
        SetDayItem(stock, c.stored);
        g_MyCurTradeDate = c.tradeDate;
        data.SetHistory(DataServer::kDay, static_cast<int>(id), c.server);
        const size_t before = notices.size();
        ASSERT_TRUE(DownloadAndWait(id, before));
        EXPECT_EQ(DatesAndTags(ReadFile(stock->GetDayFilePath())), c.file);
        EXPECT_EQ(DayItem(stock), c.nextDay);
        RemoveFile(stock->GetDayFilePath());
        id += 2;
    }
}

// Every broken answer leaves the file and the key as they were; the stock still ends with its
// notice (the next pass makes no progress).
TEST_F(DayDownloaderTest, BrokenAnswersLeaveFileAndKey) {
    const std::string local = Days({20240102, 20240103}, 1);
    const std::string fresh = Days({20240104, 20240105}, 2);
    auto raw = [&](const std::string& records) { return DataServer::MakeAnswer(records, 0); };
    CHisDay nanBar = KeyBar(20240104, 2);
    nanBar.m_fHigh = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::function<void(int field)> script;
    } cases[] = {
        {"server error",
         [&](int f) { ScriptBrokenDayAnswer(data, http, f, BrokenDayAnswer::ServerError, fresh); }},
        {"short body",
         [&](int f) { ScriptBrokenDayAnswer(data, http, f, BrokenDayAnswer::ShortBody, fresh); }},
        {"nothing new",
         [&](int f) { ScriptBrokenDayAnswer(data, http, f, BrokenDayAnswer::NothingNew, fresh); }},
        {"partial record",
         [&](int f) { ScriptBrokenDayAnswer(data, http, f, BrokenDayAnswer::PartialRecord, fresh); }},
        {"oversized",
         [&](int f) { ScriptBrokenDayAnswer(data, http, f, BrokenDayAnswer::Oversized, fresh); }},
        {"date outside the range",
         [&](int f) { data.SetRawAnswer("GetHisDayByDate", std::to_string(f), raw(Days({20240201}, 2))); }},
        {"NaN price",
         [&](int f) {
             data.SetRawAnswer("GetHisDayByDate", std::to_string(f),
                               raw(Bytes(std::vector<CHisDay>{nanBar})));
         }},
        {"not inflatable",
         [&](int f) {
             data.SetRawAnswer("GetHisDayByDate", std::to_string(f),
                               DataServer::MakeHead(8, 80, 0) + std::string(8, '\x55'));
         }},
    };
    Start();
    LONG id = kA;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStock* stock = g_MyGetStock(id) ? g_MyGetStock(id) : Insert(id);
        WriteFile(stock->GetDayFilePath(), local);
        SetDayItem(stock, "20240104");
        http.ClearFaults();
        c.script(static_cast<int>(id));
        const size_t before = notices.size();
        ASSERT_TRUE(DownloadAndWait(id, before));
        EXPECT_EQ(ReadFile(stock->GetDayFilePath()), local);
        EXPECT_EQ(DayItem(stock), "20240104");
        EXPECT_EQ(notices.back(), id);
        RemoveFile(stock->GetDayFilePath());
        id += 2;
    }
    http.ClearFaults();
}

// A newer request supersedes the running one: A finishes without a notice, B is notified.
TEST_F(DayDownloaderTest, OnlyTheLastRequestedStockIsNotified) {
    std::vector<LONG> dates;
    for (LONG d = 20230102; d <= 20230131; ++d) dates.push_back(d);
    std::string slow;
    for (LONG d : dates) slow += Days({d}, 1);
    data.SetHistory(DataServer::kDay, static_cast<int>(kA), slow);
    data.SetHistory(DataServer::kDay, static_cast<int>(kB), Days({20240105}, 2));
    http.SetFault(DataServer::kPath, {.pieceBytes = 400, .pieceDelayMs = 60});
    Start();
    loader->RequestStock(kA);
    ASSERT_TRUE(http.WaitForRequests(1, 4000));
    loader->RequestStock(kB);
    ASSERT_TRUE(PumpUntil([&] { return !notices.empty(); }, 10000));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(notices, std::vector<LONG>{kB});
    EXPECT_EQ(Records<CHisDay>(ReadFile(a->GetDayFilePath())).size(), dates.size());
    EXPECT_EQ(DayItem(b), "20240106");
    http.ClearFaults();
}

// A stop while a slow body is read ends the transfer before its next piece: no notice, no file,
// and the downloader is gone within a second.
TEST_F(DayDownloaderTest, StopDuringSlowBodyJoinsPromptly) {
    std::string records;
    for (LONG d = 20230102; d <= 20230131; ++d) records += Days({d}, 1);
    ScriptBrokenDayAnswer(data, http, static_cast<int>(kA), BrokenDayAnswer::SlowBody, records);
    Start();
    loader->RequestStock(kA);
    ASSERT_TRUE(http.WaitForRequests(1, 4000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto began = std::chrono::steady_clock::now();
    loader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(Exists(a->GetDayFilePath()));
    EXPECT_EQ(DayItem(a), "");
    http.ClearFaults();
}

// The history engine and the day downloader merging one file at the same time: every record
// either of them merged is in the file at the end, none twice.
TEST_F(DayDownloaderTest, ConcurrentMergesOfOneFileKeepBothSides) {
    const CString path = a->GetDayFilePath();
    constexpr int kRounds = 60;
    ::CGetbjDlg engine;
    engine.SetDownType(::CGetbjDlg::kDay);
    std::thread history([&] {
        for (int i = 0; i < kRounds; ++i) {
            std::string one = Days({static_cast<LONG>(20220101 + i % 28 + (i / 28) * 100)}, 1);
            EXPECT_EQ(engine.MergeToFile(one.data(), static_cast<int>(one.size()), path), 1);
        }
    });
    CHisBufList buffers;
    stockdb::RecordFileMerge how;
    for (int i = 0; i < kRounds; ++i) {
        const std::string one = Days({static_cast<LONG>(20230101 + i % 28 + (i / 28) * 100)}, 2);
        EXPECT_EQ(stockdb::MergeRecordsIntoFile(one.data(), static_cast<int>(one.size()), path, how, buffers,
                                                nullptr),
                  stockdb::kMergeDone);
    }
    history.join();
    const std::vector<CHisDay> merged = Records<CHisDay>(ReadFile(path));
    ASSERT_EQ(merged.size(), 2u * kRounds);
    for (size_t i = 1; i < merged.size(); ++i) EXPECT_LT(merged[i - 1].m_lDate, merged[i].m_lDate);
}

}  // namespace
