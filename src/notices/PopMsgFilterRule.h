#pragma once
// The message databases and their rules, in "data\news\static" of the program folder:
//
//   popmsg_Agent.db       the announcements (table tab_pubinfo), provided by the data server and
//                         only read here: the list window shows those of the last 15 days
//   popmsg_Agent_RHis.db  the read history (table jiadfjll: pub_id, veiwflag, SEND_TIME), kept by
//                         the terminal: per announcement whether it is still to be shown;
//                         rows older than 100 days are forgotten whenever it is opened
//
// The databases' keys come from "config_keys.ini" [notices] (AnnouncementKey, ReadHistoryKey);
// without them the databases stay closed and the rules answer as for missing files. Every
// statement binds its values. Times are local "YYYY-MM-DD HH:MM:SS" texts; a text shorter than
// 19 characters or not a date counts as now.

#include "outside/recordstore/Recordstore.h"

#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct tagPubInfo {
    int32_t pub_id = 0;
    char pub_title[200] = {};
    char pub_author[200] = {};
    char pub_date[100] = {};
    char pub_time[50] = {};
    char pub_text[8192] = {};
};

namespace notices {

constexpr int64_t kListDays = 15;
constexpr int64_t kHistoryDays = 100;
constexpr const char* kHistoryTable = "jiadfjll";

// A date-time text as local time (see the file comment); `now` for a short or invalid text.
time_t ReadDateTime(const char* text, time_t now);
// Local time as "YYYY-MM-DD HH:MM:SS".
std::string FormatDateTime(time_t when);
// The list's time column: the date part of pub_date (up to its first space), spaces up to 11
// characters (at least one), then "HH:MM" from pub_time; "" when either is missing or they are
// 200 characters or more together.
std::string ListTimeText(const char* pubDate, const char* pubTime);
// Copies text into a fixed field: cut to its size less one, NUL-terminated.
void CopyField(char* field, size_t size, const char* text);

// The clock of the rules (tests set one).
using Clock = time_t (*)();
void SetClock(Clock clock);
time_t Now();

}  // namespace notices

// One database session: opened for one operation, closed when it ends.
class CPopMsgDbQuery {
public:
    CPopMsgDbQuery(std::string path, std::string key);
    ~CPopMsgDbQuery();
    CPopMsgDbQuery(const CPopMsgDbQuery&) = delete;
    CPopMsgDbQuery& operator=(const CPopMsgDbQuery&) = delete;

    bool open_existing();
    void create_if_missing();
    void close();
    bool IsOpen() const { return m_bOpen; }
    CRecordstoreDB& Db() { return m_db; }

private:
    std::string m_strPath;
    std::string m_strKey;
    bool m_bOpen = false;
    CRecordstoreDB m_db;
};

class CPopMsgFilterRule {
public:
    CPopMsgFilterRule();
    virtual ~CPopMsgFilterRule();

    static std::string AnnouncementPath();
    static std::string HistoryPath();

    bool load_recent();
    bool load_today();
    bool take_record(tagPubInfo& record);
    void mark_opened(const tagPubInfo& record);
    virtual unsigned char get_show_flag(int32_t id);
    void load_show_flag(int32_t id);
    void add_to_show(const std::vector<int32_t>& ids);
    bool is_to_pop(int32_t id);

    size_t LoadedCount() const { return m_loaded.size(); }

private:
    bool Load(time_t since);
    // Opens the read history, creating file and table, and forgets rows older than 100 days.
    bool OpenHistory(CPopMsgDbQuery& session);

    std::string m_strAnnouncementKey;
    std::string m_strHistoryKey;
    std::map<int32_t, unsigned char> m_showFlags;
    std::map<int32_t, unsigned char> m_opened;
    std::list<std::unique_ptr<tagPubInfo>> m_loaded;
};
