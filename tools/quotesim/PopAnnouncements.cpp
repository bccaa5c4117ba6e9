#include "tools/quotesim/PopAnnouncements.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/InstallationKeys.h"
#include "tools/quotesim/ServerPaths.h"
#include "tools/quotesim/RecordstoreFile.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/core/Time.h"

#include <cstdio>
#include <string_view>

namespace quotesim {

namespace {

constexpr int32_t kAnnouncementFileTime = 1765760000;

std::string DateText(time_t when) {
    // The exchange's clock, whatever the zone of the machine the server runs on.
    const std::tm parts = platform::ExchangeTm(when);
    char text[64];  // room for any int the fields could hold
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

}  // namespace

std::vector<PopAnnouncement> PopAnnouncements(time_t now) {
    const struct {
        int id;
        const char* title;
        int days;
        const char* time;
        const char* text;
    } rows[] = {
        {3, "行情系统升级公告", 1, "1530",
         "本周六晚间行情系统升级，届时行情服务暂停约两小时，请提前做好安排。"},
        {2, "节假日休市安排", 4, "0900", "根据交易所通知，节假日期间休市，节后第一个交易日照常开市。"},
        {1, "新版客户端发布", 40, "1000", "新版客户端已发布，请在系统菜单中检查更新。"},
    };
    std::vector<PopAnnouncement> out;
    for (const auto& r : rows) {
        PopAnnouncement a;
        a.id = r.id;
        a.title = r.title;
        a.author = "客服中心";
        a.date = DateText(now - static_cast<time_t>(r.days) * 24 * 3600);
        a.time = r.time;
        a.text = r.text;
        out.push_back(std::move(a));
    }
    return out;
}

bool BuildPopAnnouncementDb(const std::vector<PopAnnouncement>& rows, const std::string& key,
                            std::string& bytes) {
    return MakeRecordstoreFile(
        key,
        [&rows](CRecordstoreDB& db) {
            db.execDML(
                "create table tab_pubinfo (pub_id INTEGER, pub_title TEXT, pub_author TEXT, pub_date TEXT, "
                "pub_time TEXT, pub_text TEXT)");
            for (const PopAnnouncement& a : rows) {
                CRecordstoreStatement st =
                    db.compileStatement("insert into tab_pubinfo values (?, ?, ?, ?, ?, ?)");
                st.bind(1, a.id);
                st.bind(2, a.title.c_str());
                st.bind(3, a.author.c_str());
                st.bind(4, a.date.c_str());
                st.bind(5, a.time.c_str());
                st.bind(6, a.text.c_str());
                st.execDML();
            }
        },
        bytes);
}

void InstallPopAnnouncements(DataServer& data, time_t now, std::string key) {
    if (key.empty()) key = InstallationKey("notices", "AnnouncementKey");
    if (key.empty()) return;
    data.SetFileSource(
        "pop-up announcements", [now, key](const std::string& path, std::string& bytes, int32_t& fileTime) {
            std::string_view rest = path, first, second;
            if (!(paths::Take(rest, "data/pop/") && paths::TakeDigits(rest, first) &&
                  paths::Take(rest, "_") && paths::TakeDigits(rest, second) && rest == ".db"))
                return false;
            if (!BuildPopAnnouncementDb(PopAnnouncements(now ? now : std::time(nullptr)), key, bytes))
                return false;
            fileTime = kAnnouncementFileTime;
            return true;
        });
}

}  // namespace quotesim
