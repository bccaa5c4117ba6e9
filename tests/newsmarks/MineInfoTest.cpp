// The information mine: reading a news row's time, ordering records, the databases' paths, the
// hot-news database into history and today's records, sharing one entry per stock among the
// charts' data objects, the download reports, a real download from the data server, and the
// markers' captions.

#include "src/newsmarks/MainInfoBar.h"
#include "src/newsmarks/MineInfo.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HotNews.h"
#include "tools/quotesim/HttpServer.h"

#include "outside/recordstore/Recordstore.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

// ---- pure helpers ------------------------------------------------------------------------------------

TEST(MineRecords, PublicationTimeIsReadFieldByField) {
    const struct {
        const char* text;
        MINE_DATETIME t;
    } cases[] = {
        {"2013-03-25 10:30:45", {2013, 3, 25, 10, 30, 0}},  // seconds never count
        {"2013-03-25 10:30", {2013, 3, 25, 10, 30, 0}},
        {"2013-3-5", {2013, 3, 5, 0, 0, 0}},  // the end of the text: the rest is 0
        {"", {0, 0, 0, 0, 0, 0}},
        {"20a3-01-02", {2493, 1, 2, 0, 0, 0}},  // every character counts as a digit
        {"2014:07:08-09 10", {2014, 7, 8, 9, 10, 0}},
    };
    for (const auto& c : cases) {
        const MINE_DATETIME t = ParseMineDateTime(c.text);
        EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  std::vector<int>({c.t.year, c.t.month, c.t.day, c.t.hour, c.t.minute, c.t.second}))
            << c.text;
    }
    const MINE_DATETIME none = ParseMineDateTime(nullptr);
    EXPECT_EQ(none.year * 10000 + none.month * 100 + none.day, 20120101);
    // A run of garbage as long as the text does not overflow into undefined behaviour.
    ParseMineDateTime(std::string(400, 'z').c_str());

    EXPECT_EQ(FormatDateFolder({2013, 3, 25, 0, 0, 0}), "20130325");
    EXPECT_EQ(FormatDateFolder({2013, 12, 5, 0, 0, 0}), "20131205");
}

MINE_INDEX_RECORD Rec(int32_t date, int32_t time, const char* title = "") {
    MINE_INDEX_RECORD r{};
    r.pub_date = date;
    r.pub_time = time;
    std::snprintf(r.title, sizeof r.title, "%s", title);
    return r;
}

TEST(MineRecords, RecordsOrderByDateThenTime) {
    const struct {
        MINE_INDEX_RECORD a, b;
        bool before;
    } cases[] = {
        {Rec(20130324, 150000), Rec(20130325, 93000), true},
        {Rec(20130325, 93000), Rec(20130324, 150000), false},
        {Rec(20130325, 93000), Rec(20130325, 93100), true},
        {Rec(20130325, 93100), Rec(20130325, 93000), false},
        {Rec(20130325, 93000), Rec(20130325, 93000), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareMineRecords(c.a, c.b), c.before) << c.a.pub_date << " " << c.a.pub_time;
}

// ---- the stocks' databases ----------------------------------------------------------------------------

void PutMineStock(LONG id, const char* name) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    g_MyInsetStock(stock);
}

struct NewsRow {
    std::string when;
    std::string author;
    std::string firstPub;
    std::string title;
    int obId;
};

// Writes a hot-news database as the data server offers it.
void WriteHotNews(const CString& path, const std::vector<NewsRow>& rows) {
    ::DeleteFile(path);
    std::string key;
    ASSERT_TRUE(util::GetConfigKey("newsmarks", "HotNewsKey", key));
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path, key.c_str()));
    db.execDML(
        "create table _hot_news(Pub_date_time text, news_autor text, news_first_pub text, news_title text, "
        "ob_id integer)");
    for (const NewsRow& r : rows) {
        CRecordstoreStatement st = db.compileStatement("insert into _hot_news values(?, ?, ?, ?, ?)");
        st.bind(1, r.when.c_str());
        st.bind(2, r.author.c_str());
        st.bind(3, r.firstPub.c_str());
        st.bind(4, r.title.c_str());
        st.bind(5, r.obId);
        st.execDML();
    }
    db.close();
}

// The information bar, as far as the data objects drive it.
class FakeMineBar : public IMineBarLink {
public:
    bool IsBarShown() override { return shown; }
    CMineInfoDataObj* GetCurrentMineData() override { return current; }
    short get_main_type() override { return 1; }
    short get_data_type() override { return 0; }
    void HiLightItem(int mainType, int dataType, int index) override {
        calls.push_back("HiLightItem " + std::to_string(mainType) + " " + std::to_string(dataType) + " " +
                        std::to_string(index));
    }
    void update_data_from_MineData() override { calls.push_back("update"); }

    bool shown = false;
    CMineInfoDataObj* current = nullptr;
    std::vector<std::string> calls;
};

class MineInfoTest : public ::testing::Test {
protected:
    static constexpr LONG kSh = 600000, kSz = 1000001, kShIndex = 1, kUnknown = 600999;

    void SetUp() override {
        platform::display::InstallHeadless();
        testsupport::InstallConfigKeys();
        appstate::InitExePath();
        g_MyRemoveStocks();
        PutMineStock(kSh, "浦发银行");
        PutMineStock(kSz, "平安银行");
        PutMineStock(kShIndex, "上证指数");
        g_MyCurTradeDate = 20130325;
        g_MyIsConnectedInfoSvr = 0;
        g_MyThreadDownFileNews = nullptr;
        for (const char* folder : {"data", "data\\mine", "data\\mine\\his", "data\\mine\\his\\SH",
                                   "data\\mine\\his\\SZ", "data\\mine\\his\\index"})
            ::CreateDirectory(CString(g_MyExePath) + folder, nullptr);
        // The program folder is the whole run's: a news database another test downloaded, or a
        // diary another test wrote, for one of these stocks would fill lists a test expects empty.
        CTradeLogStore diary;
        for (LONG id : {kSh, kSz, kShIndex}) {
            ::DeleteFile(LocalDb(id));
            diary.SetStockID(id);
            diary.CloseDB();
            ::DeleteFile(diary.GetDbFilePath());
            ::DeleteFile(diary.GetBodyFilePath());
        }
        g_pMineBarLink = &bar;
    }
    void TearDown() override {
        g_pMineBarLink = nullptr;
        g_MyThreadDownFileNews = nullptr;
        g_MyIsConnectedInfoSvr = 0;
        g_MyRemoveStocks();
        EXPECT_TRUE(g_MineInfoDownload().m_entries.empty()) << "a data object was left subscribed";
    }
    static CString LocalDb(LONG id) {
        MINE_STOCK_ENTRY e;
        e.stock_id = id;
        return e.GetLocalPath();
    }
    static std::vector<std::string> Titles(const std::vector<MINE_INDEX_RECORD>& list) {
        std::vector<std::string> titles;
        for (const MINE_INDEX_RECORD& r : list)
            titles.emplace_back(r.title, strnlen(r.title, sizeof r.title));
        return titles;
    }

    FakeMineBar bar;
};

TEST_F(MineInfoTest, PathsOfTheNewsDatabases) {
    const std::string home = g_MyExePath;
    const struct {
        LONG id;
        std::string local, server;
    } cases[] = {
        {kSh, home + "\\data\\mine\\his\\SH\\B600000_hotnews.db",
         "data/news/stocknews/SH/B600000_hotnews.db"},
        {kSz, home + "\\data\\mine\\his\\SZ\\A000001_hotnews.db",
         "data/news/stocknews/SZ/A000001_hotnews.db"},
        // An index reads its own file but downloads its market's stock file into it.
        {kShIndex, home + "\\data\\mine\\his\\index\\1.db", "data/news/stocknews/SH/B000001_hotnews.db"},
        {kUnknown, "", ""},
    };
    for (const auto& c : cases) {
        MINE_STOCK_ENTRY e;
        e.stock_id = c.id;
        EXPECT_EQ(std::string(e.GetLocalPath().GetString()), c.local) << c.id;
        EXPECT_EQ(std::string(e.GetServerPath().GetString()), c.server) << c.id;
    }
}

TEST_F(MineInfoTest, NewsDatabaseFillsHistoryAndTodaysRecords) {
    const std::string longTitle(200, 'T'), longAuthor(80, 'A');
    WriteHotNews(LocalDb(kSh), {
                                   {"2013-03-25 10:30:45", "记者", "证券时报", "今日第二条", 7},
                                   {"2013-03-22 14:00", longAuthor, "", longTitle, 5},
                                   {"2013-03-25 09:35", "", "", "今日第一条", 6},
                                   {"2013-03-24 08:00", "", "", "昨日", 4},
                               });
    CMineInfoDataObj obj;
    obj.SetStockID(kSh);
    EXPECT_EQ(Titles(obj.m_hisRecords),
              (std::vector<std::string>{std::string(127, 'T'), "昨日", "今日第一条", "今日第二条"}));
    EXPECT_EQ(Titles(obj.m_realRecords), (std::vector<std::string>{"今日第一条", "今日第二条"}));
    EXPECT_TRUE(obj.m_logRecords.empty());

    const MINE_INDEX_RECORD& r = obj.m_hisRecords[3];
    EXPECT_EQ(r.pub_date, 20130325);
    EXPECT_EQ(r.pub_time, 103000);
    EXPECT_STREQ(r.author, "记者");
    EXPECT_STREQ(r.first_pub, "证券时报");
    EXPECT_STREQ(r.server_path, "data\\new_data\\Context\\20130325\\7.txt");
    EXPECT_EQ(std::string(r.local_path),
              std::string(g_MyExePath) + "data\\mine\\his\\sh\\content\\20130325\\7.txt");
    // A field filled to its size is not terminated; the byte behind it is the next field's.
    const MINE_INDEX_RECORD& first = obj.m_hisRecords[0];
    EXPECT_EQ(std::string(first.author, 64), std::string(64, 'A'));
    EXPECT_EQ(first.title[127], 0);
    // Every byte no text covers is zero.
    EXPECT_EQ(std::memcmp(first.reserved, "\0\0\0", 3), 0);
    EXPECT_EQ(first.server_path[sizeof first.server_path - 1], 0);
}

TEST_F(MineInfoTest, UnreadableDatabasesLeaveTheListsEmpty) {
    CMineInfoDataObj obj;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty file", ""}, {"not a database", std::string(4096, 'x')}};
    for (const auto& c : cases) {
        testsupport::WriteBytes(platform::ToNativePath(std::string(LocalDb(kSz).GetString())), c.bytes);
        obj.SetStockID(kSz);
        EXPECT_TRUE(obj.m_hisRecords.empty()) << c.name;
        obj.SetStockID(kSh);  // leaves the entry, so the next case reads again
    }
    // The empty file was never opened (a database open would have written its header).
    testsupport::WriteBytes(platform::ToNativePath(std::string(LocalDb(kSz).GetString())), "");
    obj.SetStockID(kSz);
    EXPECT_EQ(testsupport::ReadBytes(platform::ToNativePath(std::string(LocalDb(kSz).GetString()))), "");
    // Written under another key.
    {
        CRecordstoreDB db;
        ::DeleteFile(LocalDb(kShIndex));
        ASSERT_TRUE(db.open(LocalDb(kShIndex), "another key"));
        db.execDML("create table _hot_news(Pub_date_time text)");
        db.execDML("insert into _hot_news values('2013-03-25 10:00')");
    }
    obj.SetStockID(kShIndex);
    EXPECT_TRUE(obj.m_hisRecords.empty());
}

TEST_F(MineInfoTest, ChartsOfOneStockShareOneEntry) {
    WriteHotNews(LocalDb(kSh), {{"2013-03-25 10:30", "", "", "浦发", 1}});
    CMineInfoDownload& mine = g_MineInfoDownload();
    auto a = std::make_unique<CMineInfoDataObj>();
    auto b = std::make_unique<CMineInfoDataObj>();
    EXPECT_EQ(*a->m_pStockId, -1);
    a->SetStockID(kSh);
    b->SetStockID(kSh);
    ASSERT_EQ(mine.m_entries.size(), 1u);
    EXPECT_EQ(mine.m_entries[0].subscribers, (std::vector<CMineInfoDataObj*>{a.get(), b.get()}));
    EXPECT_EQ(Titles(b->m_hisRecords), std::vector<std::string>{"浦发"});

    // Closing one chart keeps the entry; switching the other away removes it before the new
    // stock's entry is made.
    a.reset();
    ASSERT_EQ(mine.m_entries.size(), 1u);
    b->SetStockID(kSz);
    ASSERT_EQ(mine.m_entries.size(), 1u);
    EXPECT_EQ(mine.m_entries[0].stock_id, kSz);
    EXPECT_TRUE(b->m_hisRecords.empty());

    // The same stock again, or a negative id, changes nothing and tells the bar nothing.
    bar.current = b.get();
    bar.shown = true;
    b->SetStockID(kSz);
    b->SetStockID(-5);
    EXPECT_TRUE(bar.calls.empty());
    EXPECT_EQ(*b->m_pStockId, kSz);
    // A real switch refills the bar's list (no record chosen) when the object is its current one.
    b->SetStockID(kSh);
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"HiLightItem 1 0 -1", "update"}));
    bar.current = nullptr;
    b.reset();
    EXPECT_TRUE(mine.m_entries.empty());
}

TEST_F(MineInfoTest, DownloadReportsReloadOnlyForANewFileOfAnEntry) {
    WriteHotNews(LocalDb(kSh), {{"2013-03-25 10:30", "", "", "旧的", 1}});
    CMineInfoDataObj obj;
    obj.SetStockID(kSh);
    WriteHotNews(LocalDb(kSh),
                 {{"2013-03-25 10:30", "", "", "旧的", 1}, {"2013-03-25 11:00", "", "", "新的", 2}});
    CMineInfoDownload& mine = g_MineInfoDownload();
    ASSERT_TRUE(::IsWindow(mine.GetSafeHwnd()));
    const std::string path = LocalDb(kSh).GetString();
    const std::string other = LocalDb(kSz).GetString();
    mine.SendMessage(7024, reinterpret_cast<WPARAM>(path.c_str()), 0);   // no newer file
    mine.SendMessage(7024, reinterpret_cast<WPARAM>(path.c_str()), -3);  // failed
    mine.SendMessage(7024, reinterpret_cast<WPARAM>(other.c_str()), 1);  // no entry
    mine.SendMessage(7024, 0, 1);
    EXPECT_EQ(obj.m_hisRecords.size(), 1u);
    mine.SendMessage(7024, reinterpret_cast<WPARAM>(path.c_str()), 1);
    EXPECT_EQ(Titles(obj.m_realRecords), (std::vector<std::string>{"旧的", "新的"}));
}

// The simulator's data server with its news databases (made on request under the shipped key,
// as its clock gives them out), and the news download thread on it.
struct NewsServer {
    bool Start(std::function<uint32_t()> clock = {}) {
        quotesim::InstallHotNews(data, g_MyCurTradeDate, "", std::move(clock));
        data.Install(http);
        if (!http.Start()) return false;
        loader.InitServerInfo("127.0.0.1", http.Port());
        loader.ResumeDownLoad();
        g_MyThreadDownFileNews = &loader;
        return true;
    }
    quotesim::DataServer data;
    quotesim::HttpServer http;
    CProxy_CThreadDownLoadFile loader;
};

TEST_F(MineInfoTest, NewsDatabaseIsDownloadedFromTheDataServer) {
    NewsServer server;
    ASSERT_TRUE(server.Start());
    quotesim::DataServer& data = server.data;
    CProxy_CThreadDownLoadFile& loader = server.loader;

    // Not connected: nothing is asked for; connected: the first chart of the stock asks.
    ::DeleteFile(LocalDb(kSz));
    {
        CMineInfoDataObj offline;
        offline.SetStockID(kSz);
        hl::PumpPending(200);
    }
    EXPECT_NE(_access(LocalDb(kSz), 0), 0);
    g_MyIsConnectedInfoSvr = 1;
    CMineInfoDataObj obj;
    obj.SetStockID(kSz);
    ASSERT_TRUE(hl::PumpUntil([&] { return obj.m_realRecords.size() == 2; }, 15000));
    EXPECT_EQ(Titles(obj.m_realRecords),
              (std::vector<std::string>{"000001 盘中异动", "000001 公告：重大合同"}));
    EXPECT_EQ(obj.m_realRecords[0].pub_time, 93500);
    ASSERT_EQ(obj.m_hisRecords.size(), 5u);
    EXPECT_EQ(obj.m_hisRecords[0].pub_date, 20130223);  // a month before
    EXPECT_EQ(obj.m_hisRecords[2].pub_date, 20130324);
    // The database was asked for once: by the first chart of the stock while connected.
    EXPECT_EQ(data.Queries().size(), 1u);

    // The information bar opens today's newest item: its text comes from the same server.
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    auto infoBar = std::make_unique<CMainInfoBar>();
    ASSERT_TRUE(infoBar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &host, 300));
    infoBar->show_mine_wnd(1);
    infoBar->m_pMineData = &obj;
    infoBar->HiLightItem(0, 0, 1);
    g_MyThreadDownFileHQ = &loader;
    for (const char* folder :
         {"data\\mine\\his\\sh", "data\\mine\\his\\sh\\content", "data\\mine\\his\\sh\\content\\20130325"})
        ::CreateDirectory(CString(g_MyExePath) + folder, nullptr);
    ::DeleteFile(obj.m_realRecords[1].local_path);
    OnViewButton(infoBar.get());
    const std::string expected = quotesim::HotNewsContent(15, "20130325");  // ob_id 1 * 10 + 5
    auto text = [&] {
        CString s;
        infoBar->m_view.pText->GetWindowText(s);
        return std::string(s.GetString());
    };
    EXPECT_EQ(text(), CMainInfoBar::kWaitingText);
    ASSERT_TRUE(hl::PumpUntil([&] { return text() == expected; }, 15000)) << text();
    loader.RemoveDownLoadFileToList_GetFileByPath(infoBar->GetSafeHwnd());
    g_MyThreadDownFileHQ = nullptr;
    infoBar->m_pMineData = nullptr;
    infoBar.reset();
    host.DestroyWindow();

    obj.SetStockID(kSh);
    loader.RemoveDownLoadFileToList_GetFileByPath(g_MineInfoDownload().GetSafeHwnd());
    g_MyThreadDownFileNews = nullptr;
}

TEST_F(MineInfoTest, TodaysNewsComesOutAsTheServersClockPassesIt) {
    // The simulator's clock at 10:40: the afternoon's item is not published yet.
    std::atomic<uint32_t> clock{104000};
    NewsServer server;
    ASSERT_TRUE(server.Start([&clock] { return clock.load(); }));
    g_MyIsConnectedInfoSvr = 1;
    ::DeleteFile(LocalDb(kSz));

    CMineInfoDataObj obj;
    obj.SetStockID(kSz);
    ASSERT_TRUE(hl::PumpUntil([&] { return obj.m_hisRecords.size() == 4; }, 15000));
    EXPECT_EQ(Titles(obj.m_realRecords), (std::vector<std::string>{"000001 盘中异动"}));

    // Once the clock passed 13:05, the ten-minute renewal brings the new item: the server's file
    // is newer than the copy fetched in the morning, whatever their sizes.
    clock = 131000;
    CMineInfoDownload& mine = g_MineInfoDownload();
    mine.SendMessage(WM_TIMER, CMineInfoDownload::kRenewTimer, 0);
    ASSERT_TRUE(hl::PumpUntil([&] { return obj.m_realRecords.size() == 2; }, 15000));
    EXPECT_EQ(Titles(obj.m_realRecords),
              (std::vector<std::string>{"000001 盘中异动", "000001 公告：重大合同"}));
    EXPECT_EQ(obj.m_realRecords[1].pub_time, 130500);
    EXPECT_EQ(obj.m_hisRecords.size(), 5u);

    obj.SetStockID(kSh);
    server.loader.RemoveDownLoadFileToList_GetFileByPath(mine.GetSafeHwnd());
    g_MyThreadDownFileNews = nullptr;
}

TEST_F(MineInfoTest, CaptionsOfTheMarkers) {
    CMineInfoDataObj obj;
    const std::string t127(127, 'x');
    for (int i = 0; i < 7; ++i) obj.m_hisRecords.push_back(Rec(20130325, 90000 + i, t127.c_str()));
    obj.m_hisRecords.push_back(Rec(20130326, 90000, "other day"));
    obj.m_realRecords.push_back(Rec(20130325, 93500, "盘中消息"));
    obj.m_logRecords.push_back(Rec(20130301, 100000, "日志一"));
    obj.m_logRecords.push_back(Rec(20130301, 110000, "日志二"));
    obj.m_logRecords.push_back(Rec(20130228, 110000, "日志三"));

    // Seven titles of 127 bytes on one date: the budget of 700 takes five.
    std::string expected = "历史信息地雷(双击进入查看)";
    for (int i = 0; i < 5; ++i) expected += "\n" + t127;
    EXPECT_EQ(std::string(obj.GetMineCaption(0, 1, 6).GetString()), expected);
    EXPECT_EQ(std::string(obj.GetMineCaption(0, 1, 7).GetString()), "历史信息地雷(双击进入查看)\nother day");
    EXPECT_EQ(std::string(obj.GetMineCaption(1, 0, 1).GetString()), "投资日志(双击进入查看)\n日志一\n日志二");
    EXPECT_EQ(std::string(obj.GetMineCaption(0, 0, 0).GetString()),
              "实时信息地雷(双击进入查看)\n09:35  盘中消息");
    // The history flag must be exactly 1: any other value picks today's list.
    EXPECT_EQ(std::string(obj.GetMineCaption(0, 2, 0).GetString()),
              "实时信息地雷(双击进入查看)\n09:35  盘中消息");
    for (auto [log, his, index] : {std::tuple{0, 1, 8}, std::tuple{1, 0, -1}, std::tuple{0, 0, 1}})
        EXPECT_TRUE(obj.GetMineCaption(log, his, index).IsEmpty()) << log << his << index;
}

}  // namespace
