#include "tools/quotesim/HotNews.h"
#include "tools/quotesim/RecordstoreFile.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/InstallationKeys.h"
#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/ServerPaths.h"

#include "outside/recordstore/Recordstore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <string_view>

namespace quotesim {

namespace {

// The file time of the news texts, which never change.
constexpr int32_t kNewsFileTime = 1700000000;

// yyyymmdd moved by `days` calendar days.
int32_t AddDays(int32_t yyyymmdd, int days) {
    struct tm tm {};
    tm.tm_year = yyyymmdd / 10000 - 1900;
    tm.tm_mon = yyyymmdd / 100 % 100 - 1;
    tm.tm_mday = yyyymmdd % 100 + days;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    mktime(&tm);
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// "data/news/stocknews/SH/B<code>_hotnews.db" (or SZ/A): the code, six digits.
bool NewsPath(std::string_view path, std::string_view& code) {
    using namespace paths;
    return Take(path, "data/news/stocknews/") && (Take(path, "SH/B") || Take(path, "SZ/A")) &&
           TakeDigits(path, code, 6) && path == "_hotnews.db";
}

// "data/new_data/Context/<yyyymmdd>/<id>.txt", with either separator.
bool ContentPath(std::string_view path, std::string_view& date, std::string_view& id) {
    using namespace paths;
    return Take(path, "data") && TakeSeparator(path) && Take(path, "new_data") && TakeSeparator(path) &&
           Take(path, "Context") && TakeSeparator(path) && TakeDigits(path, date, 8) && TakeSeparator(path) &&
           TakeDigits(path, id) && path == ".txt";
}

// One row of every stock's database: its day (counted back from the trading date), its time
// (hhmmss; whether the text shows the seconds), its sources and the end of its title.
struct RowPlan {
    int daysBack;
    uint32_t time;
    bool seconds;
    const char* author;
    const char* firstPub;
    const char* title;
};
constexpr RowPlan kRows[] = {
    {30, 153000, false, "本报记者", "证券时报", " 发布年度报告"},
    {7, 84500, false, "", "上海证券报", " 召开股东大会"},
    {1, 190000, false, "", "中国证券报", " 获机构调研"},
    {0, 93512, true, "快讯", "", " 盘中异动"},
    {0, 130500, false, "", "", " 公告：重大合同"},
};

std::string When(int32_t date, uint32_t time, bool seconds) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02u:%02u", date / 10000, date / 100 % 100, date % 100,
                  time / 10000, time / 100 % 100);
    std::string text = buf;
    if (seconds) {
        std::snprintf(buf, sizeof buf, ":%02u", time % 100);
        text += buf;
    }
    return text;
}

}  // namespace

std::vector<HotNewsRow> HotNewsRows(const std::string& code, int32_t today, uint32_t clock) {
    // The item's id names its code and its row, so that its text can name its headline.
    const int base = std::atoi(code.c_str()) % 1000000 * 10;
    std::vector<HotNewsRow> rows;
    int number = 0;
    for (const RowPlan& plan : kRows) {
        ++number;
        if (plan.daysBack == 0 && plan.time > clock) continue;  // not published yet
        const int32_t date = AddDays(today, -plan.daysBack);
        const int64_t published = DayNumber(static_cast<uint32_t>(date)) * 86400 + plan.time / 10000 * 3600 +
                                  plan.time / 100 % 100 * 60 + plan.time % 100 - 8 * 3600;
        rows.push_back({When(date, plan.time, plan.seconds), plan.author, plan.firstPub, code + plan.title,
                        base + number, published});
    }
    return rows;
}

std::string HotNewsContent(int obId, const std::string& date) {
    // The headline, the date and time of the item and its sources, then the text.
    const int number = obId % 10;
    char code[8];
    std::snprintf(code, sizeof code, "%06d", obId / 10 % 1000000);
    std::string head = "资讯";
    std::string when;
    if (number >= 1 && number <= static_cast<int>(std::size(kRows)) && date.size() == 8) {
        const RowPlan& plan = kRows[number - 1];
        head = code + std::string(plan.title);
        char text[64];
        std::snprintf(text, sizeof text, "%.4s年%.2s月%.2s日 %02u:%02u", date.c_str(), date.c_str() + 4,
                      date.c_str() + 6, plan.time / 10000, plan.time / 100 % 100);
        when = text;
        const std::string source = *plan.firstPub ? plan.firstPub : plan.author;
        if (!source.empty()) when += "　来源：" + source;
    }
    return head + "\r\n" + when +
           "\r\n\r\n    公司公告、机构观点与市场动态的摘要：公司经营情况正常，相关事项将按规定及时披露。\r\n "
           "   "
           "投资有风险，入市需谨慎。";
}

bool BuildHotNewsDb(const std::vector<HotNewsRow>& rows, const std::string& key, std::string& bytes) {
    return MakeRecordstoreFile(
        key,
        [&rows](CRecordstoreDB& db) {
            db.execDML(
                "create table _hot_news(Pub_date_time text, news_autor text, news_first_pub text, news_title "
                "text, "
                "ob_id integer)");
            for (const HotNewsRow& r : rows) {
                CRecordstoreStatement st = db.compileStatement("insert into _hot_news values(?, ?, ?, ?, ?)");
                st.bind(1, r.when.c_str());
                st.bind(2, r.author.c_str());
                st.bind(3, r.firstPub.c_str());
                st.bind(4, r.title.c_str());
                st.bind(5, r.obId);
                st.execDML();
            }
        },
        bytes);
}

void InstallHotNews(DataServer& data, int32_t today, std::string key, std::function<uint32_t()> clock) {
    if (key.empty()) key = InstallationKey("newsmarks", "HotNewsKey");
    if (key.empty()) return;
    data.SetFileSource(
        "hot news",
        [today, key, clock](const std::string& path, std::string& bytes, int32_t& fileTime) {
            std::string_view date, id;
            if (ContentPath(path, date, id)) {
                bytes = HotNewsContent(std::atoi(std::string(id).c_str()), std::string(date));
                fileTime = kNewsFileTime;
                return true;
            }
            std::string_view code;
            if (!NewsPath(path, code)) return false;
            const std::vector<HotNewsRow> rows =
                HotNewsRows(std::string(code), today, clock ? clock() : kWholeDay);
            if (!BuildHotNewsDb(rows, key, bytes)) return false;
            // The newest row's moment: a copy fetched before a later row came out
            // is older than the database that holds it.
            int64_t newest = 0;
            for (const HotNewsRow& r : rows) newest = std::max(newest, r.published);
            fileTime = static_cast<int32_t>(newest);
            return true;
        },
        DataServer::FileKeeping::AskEachTime);
}

}  // namespace quotesim
