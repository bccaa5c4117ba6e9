// The trade-log store: entries written, listed newest first, changed and deleted through the
// database and the body file; the texts read back through the records' locators; the stylesheet
// and the entry pages; the time texts; and the diary reaching the charts' data objects.

#include "src/newsmarks/MineInfo.h"
#include "src/newsmarks/TradeLogStore.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/recordstore/Recordstore.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/UserFile.h"
#include "platform/display/Headless.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(TradeLogTexts, ColoursAndTimes) {
    EXPECT_EQ(std::string(ColorToHtmlText(RGB(0, 0, 0)).GetString()), "#000000");
    EXPECT_EQ(std::string(ColorToHtmlText(RGB(0xC0, 0x0A, 0xF1)).GetString()), "#C00AF1");

    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"2014-03-05 10:00:00", true},  {"2014/3/5 9:7:6", true},
        {"1950-01-01 00:00:00", true},  {"2014-13-05 10:00:00", false},
        {"1949-12-31 10:00:00", false}, {"2014-03-05 24:00:00", false},
        {"2014-03-05 10:60:00", false}, {"2014-03-32 10:00:00", false},
        {"2014-03-05 10:00", false},    {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLogTime(c.text).has_value(), c.valid) << c.text;
    // Local time (the tests run in Asia/Shanghai) both ways.
    const std::optional<int64_t> t = ParseLogTime("2014-03-05 09:07:06");
    ASSERT_TRUE(t);
    EXPECT_EQ(std::string(FormatLogTime(*t).GetString()), "2014-03-05 09:07:06");
    EXPECT_EQ(*ParseLogTime("2014/3/5 9:7:6"), *t);

    char title[] = R"(say "hi" and 'bye')";
    ReplaceDoubleQuotes(title);
    EXPECT_STREQ(title, "say 'hi' and 'bye'");
}

TEST(TradeLogTexts, PageKeepsTheEditorsMarkupAndDisarmsTheRest) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"买入<br>理由<p align=center>一</p>", "买入<br>理由<p align=\"center\">一</p>"},
        {"<a href=\"http://x.cn/a?b=1\" onclick=\"steal()\">链接</a>",
         "<a href=\"http://x.cn/a?b=1\">链接</a>"},
        {"<A HREF='javascript:alert(1)'>x</A>", "<a>x</a>"},
        {"<img src=file:///tmp/k.png width=20 onerror=alert(1)>",
         "<img src=\"file:///tmp/k.png\" width=\"20\">"},
        {"<img src=\"data:image/png;base64,AAA\">", "<img>"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"<style>body{}</style><iframe src=http://x>",
         "&lt;style&gt;body{}&lt;/style&gt;&lt;iframe src=http://x&gt;"},
        {"<font color=red style=\"x:expression(1)\">红</font>", "<font color=\"red\">红</font>"},
        {"a < b and c > d", "a &lt; b and c &gt; d"},
        {"不完整<b", "不完整&lt;b"},
        {"&nbsp;1 &amp; 2", "&nbsp;1 &amp; 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeTradeLogHtml(c.in), c.out) << c.in;
}

void PutLogStock(LONG id, const char* name) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    g_MyInsetStock(stock);
}

class TradeLogStoreTest : public ::testing::Test {
protected:
    static constexpr LONG kSh = 600000, kSz = 1000002, kHk = 2000700;

    void SetUp() override {
        platform::display::InstallHeadless();
        testsupport::InstallConfigKeys();
        appstate::InitExePath();
        g_MyRemoveStocks();
        PutLogStock(kSh, "浦发银行");
        PutLogStock(kSz, "万科A");
        PutLogStock(kHk, "港股");
        for (const char* folder : {"data", "data\\tradelog", "data\\tradelog\\sh", "data\\tradelog\\sz"})
            ::CreateDirectory(CString(g_MyExePath) + folder, nullptr);
        for (LONG id : {kSh, kSz, kHk}) {
            store.SetStockID(id);
            ::DeleteFile(store.GetDbFilePath());
            ::DeleteFile(store.GetBodyFilePath());
        }
        store.CloseDB();
        saved = {g_MyUiColor[0], g_MyUiColor[3], g_MyUiColor[12], g_MyUiColor[14]};
    }
    void TearDown() override {
        g_MyUiColor[0] = saved[0];
        g_MyUiColor[3] = saved[1];
        g_MyUiColor[12] = saved[2];
        g_MyUiColor[14] = saved[3];
        g_MyRemoveStocks();
    }
    static int64_t At(const char* text) { return *ParseLogTime(text); }
    std::string Body() {
        return testsupport::ReadBytes(platform::ToNativePath(store.GetBodyFilePath().GetString()));
    }
    bool Exists(const CString& path) { return _access(path, 0) == 0; }
    std::vector<MINE_INDEX_RECORD> List() {
        std::vector<MINE_INDEX_RECORD> list;
        store.FillMineRecords(list);
        return list;
    }
    static std::string Locator(const MINE_INDEX_RECORD& r) { return r.server_path; }
    static std::string Id(const MINE_INDEX_RECORD& r) { return r.server_path + kTradeLogIdOffset; }

    CTradeLogStore store;
    std::vector<DWORD> saved;
};

// An entry whose text cannot be written (a body file the user may not write) is not added, and
// the user is told which file and why; the entries of before stay as they were.
TEST_F(TradeLogStoreTest, AnEntryThatCannotBeWrittenIsSaid) {
    store.SetStockID(kSh);
    store.AddLog("first", "one", At("2013-03-01 09:30:00"));
    ASSERT_EQ(store.GetLogCount(), 1);
    const std::string body = platform::ToNativePath(store.GetBodyFilePath().GetString());
    std::filesystem::permissions(body, std::filesystem::perms::owner_read);
    platform::TakeUserFileNotices();
    {
        const testsupport::WithoutFileOverride asUser;
        store.AddLog("second", "two", At("2013-03-02 09:30:00"));
    }
    std::filesystem::permissions(body,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(store.GetLogCount(), 1);
    EXPECT_EQ(Body(), std::string("one") + '\0');
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].text.find(platform::ShownPath(store.GetBodyFilePath().GetString()) + " 无法写入"),
              std::string::npos)
        << notices[0].text;
}

TEST_F(TradeLogStoreTest, EntriesRoundTripThroughTheDatabaseAndTheBodyFile) {
    // Looking at a stock creates nothing.
    store.SetStockID(kSh);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(Exists(store.GetDbFilePath()));

    store.AddLog("首篇 \"买入\"", "第一段<br>正文", At("2013-03-01 09:30:00"));
    ASSERT_TRUE(store.IsOpen());
    EXPECT_TRUE(Exists(store.GetDbFilePath()));
    store.AddLog("第二篇", "second", At("2013-03-02 14:00:05"));
    EXPECT_EQ(store.GetLogCount(), 2);
    const std::string first = "第一段<br>正文";
    EXPECT_EQ(Body(), first + '\0' + "second" + '\0');

    // Newest first, with the locator and the id where the readers look for them.
    std::vector<MINE_INDEX_RECORD> list = List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].title, "第二篇");
    EXPECT_EQ(list[0].pub_date, 20130302);
    EXPECT_EQ(list[0].pub_time, 140005);
    EXPECT_EQ(Locator(list[0]), std::to_string(first.size() + 1) + "_7");
    EXPECT_STREQ(list[1].title, "首篇 '买入'");  // double quotes are stored as single ones
    EXPECT_EQ(Locator(list[1]), "0_" + std::to_string(first.size() + 1));
    EXPECT_NE(Id(list[0]), Id(list[1]));
    EXPECT_EQ(list[1].local_path[0], 0);
    EXPECT_STREQ(store.ReadLogText(list[1]), first.c_str());

    CString title, text;
    store.GetLogTitleAndText(title, text, list[0]);
    EXPECT_EQ(std::string(title.GetString()), "第二篇");
    EXPECT_EQ(std::string(text.GetString()), "second");

    // A change appends the new text; twice leaves three copies, the last one referenced.
    store.ModifyLog("第二篇改", "v2", At("2013-03-03 10:00:00"), list[0]);
    list = List();
    store.ModifyLog("第二篇再改", "v3", At("2013-03-04 10:00:00"), list[0]);
    list = List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].title, "第二篇再改");
    EXPECT_STREQ(store.ReadLogText(list[0]), "v3");
    EXPECT_EQ(Body(), first + '\0' + "second" + '\0' + "v2" + '\0' + "v3" + '\0');

    // Deleting one of two keeps the body; the last one takes it; the database stays.
    store.DeleteLog(list[1]);
    EXPECT_EQ(store.GetLogCount(), 1);
    EXPECT_TRUE(Exists(store.GetBodyFilePath()));
    store.DeleteLog(List()[0]);
    EXPECT_EQ(store.GetLogCount(), 0);
    EXPECT_FALSE(Exists(store.GetBodyFilePath()));
    EXPECT_TRUE(Exists(store.GetDbFilePath()));

    store.AddLog("a", "1", At("2013-03-05 10:00:00"));
    store.AddLog("b", "2", At("2013-03-06 10:00:00"));
    store.DeleteAllLog();
    EXPECT_TRUE(List().empty());
    EXPECT_FALSE(Exists(store.GetBodyFilePath()));
}

// The machine set to another zone (UTC) for the time of a test.
class MachineZone {
public:
    explicit MachineZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) m_saved = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~MachineZone() {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

// A diary entry carries the market's time, as the information mines beside it on the charts do:
// an entry made at 11:51 on the exchange's clock reads 11:51 and stands at that minute, also on a
// machine set to UTC (where the clock on the wall says 03:51).
TEST_F(TradeLogStoreTest, EntriesKeepTheExchangesTimeWhateverTheMachinesZone) {
    const MachineZone utc("UTC");
    const int64_t instant = 1362109860;  // 2013-03-01 03:51:00 UTC, 11:51 in Shanghai
    EXPECT_EQ(std::string(FormatLogTime(instant).GetString()), "2013-03-01 11:51:00");
    EXPECT_EQ(ParseLogTime("2013-03-01 11:51:00"), std::optional<int64_t>(instant));
    store.SetStockID(kSh);
    store.AddLog("午盘", "text", instant);
    const std::vector<MINE_INDEX_RECORD> list = List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].pub_date, 20130301);
    EXPECT_EQ(list[0].pub_time, 115100);
}

TEST_F(TradeLogStoreTest, FilesOfEachMarketAndBadRowsAndLocators) {
    const std::string home = g_MyExePath;
    store.SetStockID(kSz);
    EXPECT_EQ(std::string(store.GetDbFilePath().GetString()),
              home + "data\\tradelog\\sz\\tradelog_000002.db");
    store.SetStockID(kHk);
    EXPECT_EQ(std::string(store.GetBodyFilePath().GetString()),
              home + "data\\tradelog\\sz\\HK0700_tradelog.tlog");
    store.SetStockID(kSh);
    char buffer[20];
    ASSERT_TRUE(store.GetTlogFilePath(buffer, sizeof buffer));
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
    store.SetStockID(600999);  // unknown: no paths, nothing opens or stores
    EXPECT_FALSE(store.GetTlogFilePath(buffer, sizeof buffer));
    store.AddLog("t", "x", At("2013-03-05 10:00:00"));
    EXPECT_FALSE(store.IsOpen());

    // A row whose time is not valid is listed with the current time.
    store.SetStockID(kSh);
    store.AddLog("坏时间", "x", At("2013-03-05 10:00:00"));
    store.m_db.execDML("update TRADELOG_TAB set LOG_TIME = '2014-13-05 10:00:00'");
    const time_t before = std::time(nullptr);
    std::vector<MINE_INDEX_RECORD> list = List();
    ASSERT_EQ(list.size(), 1u);
    struct tm now {};
    localtime_r(&before, &now);
    EXPECT_GE(list[0].pub_date, (now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday);

    // Locators that give no text: no '_' in the first 100 bytes, a length of 0, a negative start.
    for (const char* locator : {"12", "0_0", "-1_3"}) {
        MINE_INDEX_RECORD r = list[0];
        std::memset(r.server_path, 0, kTradeLogIdOffset);
        std::snprintf(r.server_path, kTradeLogIdOffset, "%s", locator);
        EXPECT_EQ(store.ReadLogText(r), nullptr) << locator;
    }
    MINE_INDEX_RECORD far = list[0];
    std::memset(far.server_path, '1', sizeof far.server_path);
    EXPECT_EQ(store.ReadLogText(far), nullptr);
    // A locator past the end of the body reads what is there.
    MINE_INDEX_RECORD past = list[0];
    std::snprintf(past.server_path, kTradeLogIdOffset, "%s", "0_500");
    EXPECT_STREQ(store.ReadLogText(past), "x");
    // So does one that names the largest length a row can hold, without making room for it
    // (the peak memory of the process does not grow by the 2 GB it names); a start past the end
    // reads nothing.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss;
    std::snprintf(past.server_path, kTradeLogIdOffset, "%s", "0_2147483647");
    EXPECT_STREQ(store.ReadLogText(past), "x");
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakBefore, 64 * 1024) << "kB";
    std::snprintf(past.server_path, kTradeLogIdOffset, "%s", "2147483000_2147483647");
    EXPECT_STREQ(store.ReadLogText(past), "");
}

TEST_F(TradeLogStoreTest, StylesheetAndPages) {
    g_MyUiColor[0] = RGB(0, 0, 0);
    g_MyUiColor[14] = RGB(0xC0, 0xC0, 0xC0);
    g_MyUiColor[12] = RGB(0, 0x80, 0);
    g_MyUiColor[3] = RGB(0, 0xFF, 0);
    DeleteTradeLogCss();
    store.SetStockID(kSh);
    store.AddLog("页", "<b>正文</b>\r\n第二行", At("2013-03-05 10:00:00"));
    const MINE_INDEX_RECORD r = List()[0];

    ResetTradeLogPageNumber();
    const CString page = store.MakeLogHtmlPage(r);
    EXPECT_EQ(std::string(page.GetString()),
              std::string(TradeLogWorkFolder().GetString()) + "\\info101.html");
    const std::string css = testsupport::ReadBytes(platform::ToNativePath(TradeLogCssPath().GetString()));
    EXPECT_EQ(css.rfind("body {background-color:#000000;color:#C0C0C0;scrollbar-face-color:#000000;", 0), 0u)
        << css;
    EXPECT_NE(css.find("table {\tbackground-color:#008000;}td {\tbackground-color:#000000;}"),
              std::string::npos);
    EXPECT_EQ(css.find("##"), std::string::npos);
    size_t links = 0;
    for (size_t at = css.find("color:#00FF00"); at != std::string::npos;
         at = css.find("color:#00FF00", at + 1))
        ++links;
    EXPECT_EQ(links, 4u);

    const std::string html = testsupport::ReadBytes(platform::ToNativePath(page.GetString()));
    const std::string expected =
        std::string(
            "<html><head><meta http-equiv='Content-Type' content='text/html; charset=gb2312'><link href=\"") +
        TradeLogCssPath().GetString() +
        "\" rel=\"stylesheet\" type=\"text/css\"><style "
        "type=\"text/css\">body{margin-top:5px;}</style></head><body "
        "><font face=\"宋体\" style=\"font-size:14px;line-height:22px;\"><b>正文</b>\r\n第二行</body></html>";
    EXPECT_EQ(html, expected);

    // The stylesheet is kept until removed: a new scheme shows only after that.
    g_MyUiColor[0] = RGB(1, 2, 3);
    store.MakeLogHtmlPage(r);
    EXPECT_EQ(testsupport::ReadBytes(platform::ToNativePath(TradeLogCssPath().GetString())), css);
    DeleteTradeLogCss();
    store.MakeLogHtmlPage(r);
    EXPECT_NE(testsupport::ReadBytes(platform::ToNativePath(TradeLogCssPath().GetString())).find("#010203"),
              std::string::npos);

    // Pages run 101 … 151, then 100, 101: the 53rd page takes the first one's name.
    ResetTradeLogPageNumber();
    std::vector<std::string> names;
    for (int i = 0; i < 53; ++i) {
        const std::string p = store.MakeLogHtmlPage(r).GetString();
        names.push_back(p.substr(p.rfind('\\') + 1));
    }
    EXPECT_EQ(names[50], "info151.html");
    EXPECT_EQ(names[51], "info100.html");
    EXPECT_EQ(names[52], names[0]);
}

TEST_F(TradeLogStoreTest, DiaryChangesReachTheChartsOfTheStock) {
    CMineInfoDownload& mine = g_MineInfoDownload();
    const MINE_INDEX_RECORD none{};
    // Without a chart of the stock nothing happens.
    mine.AddTradeLog(kSz, "无图", "x", At("2013-03-05 10:00:00"));
    store.SetStockID(kSz);
    EXPECT_FALSE(Exists(store.GetDbFilePath()));

    CMineInfoDataObj chart;
    chart.SetStockID(kSz);
    mine.AddTradeLog(kSz, "日志", "正文", At("2013-03-05 10:00:00"));
    ASSERT_EQ(chart.m_logRecords.size(), 1u);
    EXPECT_STREQ(chart.m_logRecords[0].title, "日志");
    CString title, text;
    mine.GetTradeLogTitleAndText(kSz, title, text, chart.m_logRecords[0]);
    EXPECT_EQ(std::string(text.GetString()), "正文");
    mine.ModifyTradeLog(kSz, "日志改", "新正文", At("2013-03-06 10:00:00"), chart.m_logRecords[0]);
    EXPECT_STREQ(chart.m_logRecords[0].title, "日志改");
    EXPECT_FALSE(mine.MakeTradeLogPage(kSz, chart.m_logRecords[0]).IsEmpty());
    mine.DeleteTradeLog(kSz, chart.m_logRecords[0]);
    EXPECT_TRUE(chart.m_logRecords.empty());
    mine.DeleteTradeLog(kSz, none);
    chart.SetStockID(kSh);
}

}  // namespace
