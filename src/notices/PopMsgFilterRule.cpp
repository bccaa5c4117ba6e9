/*
 * Reads announcements from one keyed database and keeps a read history in a second one, which
 * together decide whether a message still has to pop up. Loading fills a queue of records that the
 * caller then empties one at a time. The show flags are cached in memory per message id, and the
 * history is opened only to fill that cache or to write a change. Each database operation opens
 * its own short session, closed when it goes out of scope, and database exceptions end here as a
 * trace line. Times are written and read as exchange-time text through one replaceable clock.
 */
#include "src/notices/PopMsgFilterRule.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"
#include "platform/core/Time.h"

#include <cstdio>
#include <cstring>

namespace notices {

namespace {

time_t SystemNow() {
    return std::time(nullptr);
}

Clock g_clock = SystemNow;

// One or two digits at text[i]; advances past them and one separator.
bool Field(const char* text, size_t length, size_t& i, int& value) {
    // The index may already stand past the end, because the previous call skips a separator
    // without looking for one; this test turns that into a failure.
    if (i >= length || text[i] < '0' || text[i] > '9') return false;
    value = text[i++] - '0';
    if (i < length && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    ++i;  // the separator
    return true;
}

}  // namespace

void SetClock(Clock clock) {
    // A null clock puts the system clock back.
    g_clock = clock ? clock : SystemNow;
}

time_t Now() {
    return g_clock();
}

// Reads "2024-05-06 09:30:15" as exchange time. Null, text shorter than 19 characters, a missing
// digit, a field out of range or a failed conversion all give `now`, so the caller gets a usable
// time and no error. Separators are skipped unchecked, and text after the seconds is ignored.
time_t ReadDateTime(const char* text, time_t now) {
    if (!text) return now;
    const size_t length = std::strlen(text);
    if (length < 19) return now;
    int high = 0, low = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    size_t i = 0;
    // The year: two pairs of digits.
    for (int k = 0; k < 4; ++k)
        if (text[k] < '0' || text[k] > '9') return now;
    high = (text[0] - '0') * 10 + (text[1] - '0');
    low = (text[2] - '0') * 10 + (text[3] - '0');
    // Index 4 holds the separator after the year, so the month starts at 5.
    i = 5;
    if (!Field(text, length, i, month) || !Field(text, length, i, day) || !Field(text, length, i, hour) ||
        !Field(text, length, i, minute) || !Field(text, length, i, second))
        return now;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return now;
    std::tm parts{};
    // tm_year counts from 1900: "2024" gives 20 * 100 + 24 - 1900 = 124.
    parts.tm_year = high * 100 + low - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    const time_t when = platform::ExchangeTimeOf(parts);
    return when == static_cast<time_t>(-1) ? now : when;
}

// For a four-digit year the text has the 19 characters that ReadDateTime asks for, so stored times
// can be read back.
std::string FormatDateTime(time_t when) {
    const std::tm parts = platform::ExchangeTm(when);
    char text[80];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// Joins the date part and a time of packed digits: "2024-05-06 00:00:00" and "0930" give
// "2024-05-06 09:30". An empty or null part, or 200 characters and more together, gives an empty
// text.
std::string ListTimeText(const char* pubDate, const char* pubTime) {
    if (!pubDate || !pubTime || !*pubDate || !*pubTime) return {};
    if (std::strlen(pubDate) + std::strlen(pubTime) >= 200) return {};
    std::string date = pubDate;
    const size_t space = date.find(' ');
    if (space != std::string::npos) date.resize(space);
    // Adds at least one space, then pads to 11 characters, so the time starts in the same column
    // after a shorter date such as "2024-5-6".
    do date += ' ';
    while (date.size() < 11);
    const std::string time = pubTime;
    return date + time.substr(0, 2) + ":" + (time.size() > 2 ? time.substr(2, 2) : std::string());
}

void CopyField(char* field, size_t size, const char* text) {
    if (!size) return;
    // Zeroing the whole field first ends the text with a null even when strncpy fills all size - 1
    // characters, and leaves no stale bytes for the copy of the whole record in take_record.
    std::memset(field, 0, size);
    if (text) std::strncpy(field, text, size - 1);
}

}  // namespace notices

// ---- CPopMsgDbQuery ---------------------------------------------------------------------------

CPopMsgDbQuery::CPopMsgDbQuery(std::string path, std::string key)
    : m_strPath(std::move(path)), m_strKey(std::move(key)) {}

CPopMsgDbQuery::~CPopMsgDbQuery() {
    close();
}

// Opens the file only if it is already there; a missing file or an empty key gives false. Calling
// it on an open session is harmless and returns true.
bool CPopMsgDbQuery::open_existing() {
    if (m_bOpen) return true;
    if (m_strKey.empty() || ::GetFileAttributes(m_strPath.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    m_bOpen = m_db.open(m_strPath.c_str(), m_strKey.c_str());
    return m_bOpen;
}

// Acts only while the file is absent. OpenHistory calls open_existing right after it, which either
// confirms this open or opens the file that was already there.
void CPopMsgDbQuery::create_if_missing() {
    if (::GetFileAttributes(m_strPath.c_str()) != INVALID_FILE_ATTRIBUTES || m_bOpen || m_strKey.empty())
        return;
    m_bOpen = m_db.open(m_strPath.c_str(), m_strKey.c_str());
}

void CPopMsgDbQuery::close() {
    if (!m_bOpen) return;
    m_db.close();
    m_bOpen = false;
}

// ---- CPopMsgFilterRule ------------------------------------------------------------------------

CPopMsgFilterRule::CPopMsgFilterRule() {
    // Each database has its own key. If one stays empty, its database is not opened: Load then
    // returns false, or the show flags live in memory only.
    util::GetConfigKey("notices", "AnnouncementKey", m_strAnnouncementKey);
    util::GetConfigKey("notices", "ReadHistoryKey", m_strHistoryKey);
}

CPopMsgFilterRule::~CPopMsgFilterRule() = default;

std::string CPopMsgFilterRule::AnnouncementPath() {
    // The path is joined without a separator, so g_MyExePath has to end with one.
    return std::string(g_MyExePath) + "data\\news\\static\\popmsg_Agent.db";
}

std::string CPopMsgFilterRule::HistoryPath() {
    return std::string(g_MyExePath) + "data\\news\\static\\popmsg_Agent_RHis.db";
}

bool CPopMsgFilterRule::load_recent() {
    return Load(notices::Now() - notices::kListDays * 24 * 60 * 60);
}

bool CPopMsgFilterRule::load_today() {
    // Midnight is taken on the exchange's calendar, not in the time zone of the PC.
    std::tm parts = platform::ExchangeTm(notices::Now());
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    return Load(platform::ExchangeTimeOf(parts));
}

// Replaces the queue with the announcements dated after `since`, highest pub_id first. True means
// that at least one record was loaded; false covers an empty result as well as a database that
// could not be opened or read.
bool CPopMsgFilterRule::Load(time_t since) {
    // Declared before the statement and the rows, so it is destroyed after them and the database
    // closes last.
    CPopMsgDbQuery session(AnnouncementPath(), m_strAnnouncementKey);
    try {
        if (!session.open_existing()) {
            // A file that is there but does not open (cut, or not under our key) is worth a word.
            if (::GetFileAttributes(AnnouncementPath().c_str()) != INVALID_FILE_ATTRIBUTES)
                TRACE0("pop-up messages: the announcements cannot be opened\n");
            return false;
        }
        CRecordstoreStatement statement = session.Db().compileStatement(
            "select * from tab_pubinfo where pub_date>datetime(?) order by pub_id DESC");
        statement.bind(1, notices::FormatDateTime(since).c_str());
        CRecordstoreQuery rows = statement.execQuery();
        // Cleared only once the query has run, so a failure before this point leaves the earlier
        // records in the queue although the result is false.
        m_loaded.clear();
        for (; !rows.eof(); rows.nextRow()) {
            auto record = std::make_unique<tagPubInfo>();
            record->pub_id = rows.getIntField("pub_id", 0);
            notices::CopyField(record->pub_title, sizeof record->pub_title,
                               rows.getStringField("pub_title", ""));
            notices::CopyField(record->pub_author, sizeof record->pub_author,
                               rows.getStringField("pub_author", ""));
            notices::CopyField(record->pub_date, sizeof record->pub_date,
                               rows.getStringField("pub_date", ""));
            notices::CopyField(record->pub_time, sizeof record->pub_time,
                               rows.getStringField("pub_time", ""));
            notices::CopyField(record->pub_text, sizeof record->pub_text,
                               rows.getStringField("pub_text", ""));
            m_loaded.push_back(std::move(record));
        }
        rows.finalize();
    } catch (const CRecordstoreException& e) {
        TRACE1("pop-up messages: the announcements: %s\n", e.errorMessage());
        return false;
    }
    return !m_loaded.empty();
}

bool CPopMsgFilterRule::take_record(tagPubInfo& record) {
    if (m_loaded.empty()) return false;
    // A bytewise copy, so tagPubInfo has to stay plain data with its texts in fixed arrays.
    std::memcpy(&record, m_loaded.front().get(), sizeof record);
    m_loaded.pop_front();
    return true;
}

// Makes the history ready for use: folders, file, table, then removal of expired rows. The
// database calls can throw, so callers keep this inside their try block.
bool CPopMsgFilterRule::OpenHistory(CPopMsgDbQuery& session) {
    // The folder of the file, as an installation has it.
    const std::string base(g_MyExePath);
    for (const char* folder : {"data", "data\\news", "data\\news\\static"})
        ::CreateDirectory((base + folder).c_str(), nullptr);
    session.create_if_missing();
    if (!session.open_existing()) return false;
    CRecordstoreDB& db = session.Db();
    if (!db.tableExists(notices::kHistoryTable))
        db.execDML(
            "create table jiadfjll (ID            INTEGER not null PRIMARY KEY autoincrement,\t\tpub_id\t\t"
            "INTEGER not null,\t\tveiwflag\t\tINTEGER not null,\t\tSEND_TIME\t\tDATE not null);");
    // Runs at every opening, which keeps the history bounded without a separate clean-up.
    CRecordstoreStatement purge = db.compileStatement("DELETE FROM jiadfjll WHERE  SEND_TIME< datetime(?)");
    purge.bind(1, notices::FormatDateTime(notices::Now() - notices::kHistoryDays * 24 * 60 * 60).c_str());
    purge.execDML();
    return true;
}

void CPopMsgFilterRule::mark_opened(const tagPubInfo& record) {
    // Set before the database is touched, so the message counts as read in this run even if the
    // history cannot be written.
    m_showFlags[record.pub_id] = 0;
    CPopMsgDbQuery session(HistoryPath(), m_strHistoryKey);
    try {
        if (!OpenHistory(session)) return;
        CRecordstoreDB& db = session.Db();
        CRecordstoreStatement lookup = db.compileStatement("select * from jiadfjll where pub_id=?");
        lookup.bind(1, record.pub_id);
        CRecordstoreQuery rows = lookup.execQuery();
        const bool found = !rows.eof();
        // The lookup is finished before the same table is written.
        rows.finalize();
        lookup.finalize();
        if (!found) {
            CRecordstoreStatement add = db.compileStatement(
                "INSERT INTO jiadfjll(pub_id,veiwflag,SEND_TIME) VALUES (?,?,datetime(?))");
            add.bind(1, record.pub_id);
            add.bind(2, 0);
            const time_t now = notices::Now();
            // The row carries the message's own publication time, or the present time if that
            // cannot be read; the purge and the age test in load_show_flag count from it.
            add.bind(3, notices::FormatDateTime(notices::ReadDateTime(record.pub_date, now)).c_str());
            add.execDML();
        } else {
            CRecordstoreStatement update =
                db.compileStatement("UPDATE  jiadfjll SET veiwflag=?  WHERE pub_id=?");
            update.bind(1, 0);
            update.bind(2, record.pub_id);
            update.execDML();
        }
        m_opened[record.pub_id] = 1;
    } catch (const CRecordstoreException& e) {
        TRACE1("pop-up messages: the read history: %s\n", e.errorMessage());
    }
}

unsigned char CPopMsgFilterRule::get_show_flag(int32_t id) {
    auto cached = m_showFlags.find(id);
    if (cached != m_showFlags.end()) return cached->second;
    load_show_flag(id);
    cached = m_showFlags.find(id);
    // Without a readable history the message counts as unread. That answer is not cached, so the
    // next call tries the database again.
    return cached != m_showFlags.end() ? cached->second : 1;
}

void CPopMsgFilterRule::load_show_flag(int32_t id) {
    CPopMsgDbQuery session(HistoryPath(), m_strHistoryKey);
    try {
        if (!OpenHistory(session)) return;
        CRecordstoreStatement lookup = session.Db().compileStatement("select * from jiadfjll where pub_id=?");
        lookup.bind(1, id);
        CRecordstoreQuery rows = lookup.execQuery();
        // An id without a row has not been seen and is to be shown.
        unsigned char flag = 1;
        if (!rows.eof()) {
            const time_t now = notices::Now();
            const time_t limit = now - notices::kListDays * 24 * 60 * 60;
            const time_t sent = notices::ReadDateTime(rows.getStringField("SEND_TIME", ""), now);
            // Only a recent row still marked 1 keeps the flag. A row marked 1 but older than
            // kListDays gives 0, as does any row marked 0; an unreadable time becomes `now` and
            // counts as recent.
            flag = sent > limit && rows.getIntField("veiwflag", 0) == 1 ? 1 : 0;
        }
        rows.finalize();
        m_showFlags[id] = flag;
    } catch (const CRecordstoreException& e) {
        TRACE1("pop-up messages: the read history: %s\n", e.errorMessage());
    }
}

// Marks the ids as to be shown. If the history does not open, the flags are still set in memory; a
// database exception ends the loop, leaving the remaining ids as they were.
void CPopMsgFilterRule::add_to_show(const std::vector<int32_t>& ids) {
    if (ids.empty()) return;
    CPopMsgDbQuery session(HistoryPath(), m_strHistoryKey);
    try {
        const bool open = OpenHistory(session);
        for (const int32_t id : ids) {
            if (open) {
                CRecordstoreStatement add = session.Db().compileStatement(
                    "INSERT INTO jiadfjll(pub_id,veiwflag,SEND_TIME) VALUES (?,?,?)");
                add.bind(1, id);
                add.bind(2, 1);
                add.bind(3, notices::FormatDateTime(notices::Now()).c_str());
                add.execDML();
            }
            m_showFlags[id] = 1;
        }
    } catch (const CRecordstoreException& e) {
        TRACE1("pop-up messages: the read history: %s\n", e.errorMessage());
    }
}

bool CPopMsgFilterRule::is_to_pop(int32_t id) {
    // The second test keeps a message quiet once mark_opened has recorded it in this run, even if
    // add_to_show later sets its flag back to 1.
    return get_show_flag(id) != 0 && m_opened.find(id) == m_opened.end();
}
