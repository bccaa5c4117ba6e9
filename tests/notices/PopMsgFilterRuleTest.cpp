// The message databases: date-time texts, the list's time column, the announcements of the last
// 15 days over a small database file, and the read history (created on first use, one row per
// announcement, old rows forgotten, show flags).

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"
#include "src/notices/PopMsgFilterRule.h"

#include "outside/recordstore/Recordstore.h"
#include "tests/support/TestSupport.h"

#include "platform/core/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

time_t RuleLocal(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm parts{};
    parts.tm_year = y - 1900;
    parts.tm_mon = mo - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = mi;
    parts.tm_sec = s;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

TEST(PopMsgTimeTest, DateTimeTextsNeedNineteenCharacters) {
    const time_t now = RuleLocal(2025, 12, 15, 12);
    const struct {
        const char* text;
        time_t expected;
    } cases[] = {
        {"2016-06-01 09:05:07", RuleLocal(2016, 6, 1, 9, 5, 7)},
        {"2016-6-1 9:5:7", now},  // 14 characters: too short
        {"2016-6-1 9:5:7     ", RuleLocal(2016, 6, 1, 9, 5, 7)},
        {"2016-06-01", now},
        {"20a6-06-01 09:05:07", now},
        {"2016-13-01 09:05:07", now},
        {"", now},
    };
    for (const auto& c : cases) EXPECT_EQ(notices::ReadDateTime(c.text, now), c.expected) << c.text;
    EXPECT_EQ(notices::ReadDateTime(nullptr, now), now);
    EXPECT_EQ(notices::FormatDateTime(RuleLocal(2016, 6, 1, 9, 5, 7)), "2016-06-01 09:05:07");
}

TEST(PopMsgTimeTest, TheListShowsTheDatePaddedAndTheTime) {
    const std::string longDate(190, '2');
    const struct {
        const char* date;
        const char* time;
        std::string text;
    } cases[] = {
        {"2016-06-21 09:30:00", "0930", "2016-06-21 09:30"},
        {"2016-06-21", "0930", "2016-06-21 09:30"},
        {"2016-6-1 08:00:00", "1505", "2016-6-1   15:05"},
        {"2016-06-21 09:30:00", "", ""},
        {"", "0930", ""},
        {longDate.c_str(), "0930123456", ""},  // 200 characters together
    };
    for (const auto& c : cases) EXPECT_EQ(notices::ListTimeText(c.date, c.time), c.text) << c.date;
}

time_t g_ruleNow = 0;
time_t RuleNow() {
    return g_ruleNow;
}

class PopMsgRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::InstallConfigKeys();
        g_ruleNow = RuleLocal(2025, 12, 15, 12);
        notices::SetClock(RuleNow);
        std::filesystem::create_directories(Native(CPopMsgFilterRule::AnnouncementPath()).parent_path());
        std::filesystem::remove(Native(CPopMsgFilterRule::AnnouncementPath()));
        std::filesystem::remove(Native(CPopMsgFilterRule::HistoryPath()));
        ASSERT_TRUE(util::GetConfigKey("notices", "ReadHistoryKey", m_historyKey));
        ASSERT_TRUE(util::GetConfigKey("notices", "AnnouncementKey", m_announcementKey));
    }
    void TearDown() override {
        notices::SetClock(nullptr);
        std::filesystem::remove(Native(CPopMsgFilterRule::AnnouncementPath()));
        std::filesystem::remove(Native(CPopMsgFilterRule::HistoryPath()));
    }
    static std::filesystem::path Native(const std::string& windowsPath) {
        return platform::ToNativePath(windowsPath);
    }
    static std::string DaysAgo(int days) { return notices::FormatDateTime(g_ruleNow - days * 24 * 3600); }
    void MakeAnnouncements() {
        CRecordstoreDB db;
        ASSERT_TRUE(db.open(CPopMsgFilterRule::AnnouncementPath().c_str(), m_announcementKey.c_str()));
        db.execDML(
            "create table tab_pubinfo (pub_id INTEGER, pub_title TEXT, pub_author TEXT, pub_date TEXT, "
            "pub_time TEXT, pub_text TEXT)");
        const std::string longTitle(250, 'T');
        const struct {
            int id;
            std::string title;
            int days;
        } rows[] = {{1, "old", 20}, {2, "yesterday", 1}, {3, longTitle, 2}, {4, "ten days", 10}};
        for (const auto& row : rows) {
            CRecordstoreStatement add = db.compileStatement("insert into tab_pubinfo values (?,?,?,?,?,?)");
            add.bind(1, row.id);
            add.bind(2, row.title.c_str());
            add.bind(3, "a");
            add.bind(4, DaysAgo(row.days).c_str());
            add.bind(5, "0930");
            add.bind(6, "text");
            add.execDML();
        }
        db.close();
    }
    // The read history's rows as (pub_id, veiwflag, SEND_TIME).
    std::vector<std::tuple<int, int, std::string>> History() {
        std::vector<std::tuple<int, int, std::string>> rows;
        CRecordstoreDB db;
        if (!std::filesystem::exists(Native(CPopMsgFilterRule::HistoryPath()))) return rows;
        EXPECT_TRUE(db.open(CPopMsgFilterRule::HistoryPath().c_str(), m_historyKey.c_str()));
        CRecordstoreQuery q =
            db.execQuery("select pub_id, veiwflag, SEND_TIME from jiadfjll order by pub_id");
        for (; !q.eof(); q.nextRow())
            rows.emplace_back(q.getIntField(0), q.getIntField(1), q.getStringField("SEND_TIME"));
        q.finalize();
        db.close();
        return rows;
    }
    void AddHistory(int id, int flag, int days) {
        CRecordstoreDB db;
        ASSERT_TRUE(db.open(CPopMsgFilterRule::HistoryPath().c_str(), m_historyKey.c_str()));
        CRecordstoreStatement add =
            db.compileStatement("INSERT INTO jiadfjll(pub_id,veiwflag,SEND_TIME) VALUES (?,?,?)");
        add.bind(1, id);
        add.bind(2, flag);
        add.bind(3, DaysAgo(days).c_str());
        add.execDML();
        db.close();
    }
    std::string m_historyKey;
    std::string m_announcementKey;
};

TEST_F(PopMsgRuleTest, RecentAnnouncementsComeNewestIdFirstWithTextsCut) {
    CPopMsgFilterRule rule;
    EXPECT_FALSE(rule.load_recent());  // no file yet
    EXPECT_FALSE(std::filesystem::exists(Native(CPopMsgFilterRule::AnnouncementPath())));
    MakeAnnouncements();
    ASSERT_TRUE(rule.load_recent());
    std::vector<int> ids;
    tagPubInfo record;
    std::string longTitle;
    while (rule.take_record(record)) {
        ids.push_back(record.pub_id);
        if (record.pub_id == 3) longTitle = record.pub_title;
    }
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 2}));  // the 20-day-old one is left out
    EXPECT_EQ(longTitle, std::string(199, 'T'));
    EXPECT_FALSE(rule.take_record(record));
    // Today only.
    ASSERT_FALSE(rule.load_today());
}

TEST_F(PopMsgRuleTest, TheReadHistoryKeepsOneRowPerAnnouncementAndForgetsOldOnes) {
    CPopMsgFilterRule rule;
    tagPubInfo opened;
    opened.pub_id = 7;
    std::strcpy(opened.pub_date, "2025-12-14 08:30:00");
    rule.mark_opened(opened);  // creates file and table
    auto rows = History();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], std::make_tuple(7, 0, std::string("2025-12-14 08:30:00")));
    rule.mark_opened(opened);
    EXPECT_EQ(History().size(), 1u);
    EXPECT_FALSE(rule.is_to_pop(7));

    // Rows: still to be shown (3 days), too old to show (20 days), done, and 101 days old.
    AddHistory(11, 1, 3);
    AddHistory(12, 1, 20);
    AddHistory(13, 0, 3);
    AddHistory(14, 1, 101);
    CPopMsgFilterRule fresh;
    const struct {
        int id;
        unsigned char flag;
    } cases[] = {{11, 1}, {12, 0}, {13, 0}, {7, 0}, {99, 1}};
    for (const auto& c : cases) EXPECT_EQ(fresh.get_show_flag(c.id), c.flag) << c.id;
    // The 101-day-old row went at the first opening.
    for (const auto& row : History()) EXPECT_NE(std::get<0>(row), 14);
    EXPECT_TRUE(fresh.is_to_pop(11));
    EXPECT_FALSE(fresh.is_to_pop(12));

    fresh.add_to_show({21, 22});
    EXPECT_EQ(fresh.get_show_flag(21), 1);
    rows = History();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return std::get<0>(r) == 22; }), 1);
}

}  // namespace
