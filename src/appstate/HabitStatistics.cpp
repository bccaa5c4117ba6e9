/*
 * Records user operations as rows of a keyed database file chosen by user code and date. The
 * constructor finds the folder, the key and the user code, opens the file and creates the table if
 * needed; a failure at one of these steps leaves m_bOpen false. AddRecorde then snapshots the
 * global date, time, edition and user code into a record, and write_struct_to_db inserts it if the
 * database is open. Because the file name is fixed at construction, login and the server date must
 * be in place before get_habit_statistics_obj is first called.
 */
#include "src/appstate/HabitStatistics.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/ConfigKeys.h"

#include "platform/core/CString.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Used for the existence test only; the two statements below spell the name out again, so all
// three must change together.
constexpr const char* kTable = "habit_table";

// Runs only when the table is missing. A file that already has the table keeps its old columns, so
// a changed column list does not reach it.
constexpr const char* kCreateTable =
    "create table habit_table("
    "ID integer primary key autoincrement, "
    "MOUDLE_ID integer not null, "
    "D_DATE integer not null, "
    "D_TIME integer not null, "
    "OPA_TYPE integer not null, "
    "DESCRIBE VARCHAR2(20) not null, "
    "SYS_VAR_TYPE integer not null, "
    "USER_CODE VARCHAR2(32) not null, "
    "UPLOAD_FLAG integer not null)";

// The seven placeholders are bound by position in write_struct_to_db, so column order and bind
// numbers must stay in step. The literal 1 marks the row as not uploaded, and ID is left to the
// table.
constexpr const char* kInsertRow =
    "insert into habit_table(MOUDLE_ID, D_DATE, D_TIME, OPA_TYPE, DESCRIBE, SYS_VAR_TYPE, USER_CODE, "
    "UPLOAD_FLAG) values(?, ?, ?, ?, ?, ?, ?, 1)";

// Copies at most size - 1 bytes of text with a terminator, never ending inside a double-byte
// character.
void CopyWhole(char* dst, size_t size, const char* text) {
    // Clearing the whole field supplies the terminator and leaves no stale bytes behind the text.
    std::memset(dst, 0, size);
    if (!text) return;
    // The scan stops after size bytes, so a long text is not read to its end.
    const std::string_view s(text, strnlen(text, size));
    size_t end = 0;
    while (end < s.size()) {
        const size_t n = platform::GbkCharLen(s, end);
        // With size 20, a double-byte character starting at byte 18 would need 18 + 2 = 20 bytes,
        // more than the 19 available, so the copy ends at 18.
        if (end + n > size - 1) break;
        end += n;
    }
    std::memcpy(dst, s.data(), end);
}

void ReportOff(const char* why) {
    std::fprintf(stderr, "mktdesk: usage statistics are off: %s\n", why);
}

}  // namespace

// The checks that can switch statistics off come before the folder is created, so a missing key or
// unusable user code leaves nothing on disk.
CHabitStatistics::CHabitStatistics() {
    // The folder of the running program file.
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileName(nullptr, program, sizeof program);
    // GetModuleFileName reports a cut path by returning the buffer size, hence the test for length
    // as well as for zero.
    if (length == 0 || length >= sizeof program) {
        ReportOff("the program folder is not known");
        return;
    }
    PathRemoveFileSpec(program);

    std::string key;
    if (!util::GetConfigKey(appstate::kHabitKeySection, appstate::kHabitKeyName, key)) {
        ReportOff("no database key in config_keys.ini");
        return;
    }
    // The user code typed at login names the file.
    const std::string userCode(g_MyUserCode, strnlen(g_MyUserCode, sizeof g_MyUserCode));
    if (!platform::IsSafeName(userCode)) {
        ReportOff("the user code cannot be a file name");
        return;
    }

    CString folder;
    folder.Format("%s\\data\\modelStat", program);
    CString path;
    path.Format("%s\\%s_%d.db", folder.GetString(), userCode.c_str(), static_cast<int>(g_MySystemDate));
    // Takes the whole file path but creates only the folders up to the last backslash; the
    // database file itself is left to open.
    MakeSureDirectoryPathExists(path);

    try {
        if (!open(path, key.c_str())) {
            ReportOff("the database cannot be opened");
            return;
        }
        if (!tableExists(kTable)) execDML(kCreateTable);
        // Set last, so that a failure while opening or creating the table leaves the object
        // switched off.
        m_bOpen = true;
    } catch (const CRecordstoreException& e) {
        ReportOff(e.errorMessage());
        close();
    }
}

CHabitStatistics::~CHabitStatistics() {
    upload_data();
    // The flag is false when construction stopped early or had already closed the database.
    if (m_bOpen) close();
}

// The record is built even while statistics are off; write_struct_to_db then drops it. Its result
// is ignored, so callers never learn of a lost row.
void CHabitStatistics::AddRecorde(int moduleId, EN_HABIT_S opType, const char* describe) {
    ST_HABIT_S record{};
    record.nModuleID = moduleId;
    record.nDate = static_cast<int>(g_MySystemDate);
    record.nTime = static_cast<int>(g_MySystemTime);
    record.nSysVerType = g_MySysVerType;
    record.nOpType = static_cast<int>(opType);
    CopyWhole(record.szDescribe, sizeof record.szDescribe, describe);
    CopyWhole(record.szUserCode, sizeof record.szUserCode, g_MyUserCode);
    write_struct_to_db(record);
}

void CHabitStatistics::upload_data() {}

bool CHabitStatistics::write_struct_to_db(const ST_HABIT_S& record) {
    // Keeps a statement from being compiled on a database that was never opened.
    if (!m_bOpen) return false;
    try {
        CRecordstoreStatement insert = compileStatement(kInsertRow);
        insert.bind(1, record.nModuleID);
        insert.bind(2, record.nDate);
        insert.bind(3, record.nTime);
        insert.bind(4, record.nOpType);
        // The text stays in the caller's record, which outlives the statement.
        insert.bind(5, record.szDescribe);
        insert.bind(6, record.nSysVerType);
        insert.bind(7, record.szUserCode);
        insert.execDML();
        return true;
    } catch (const CRecordstoreException& e) {
        TRACE("usage statistics: a row was not stored: %s\n", e.errorMessage());
        return false;
    }
}

// The object is built once even if opening fails, so a later call returns the same switched-off
// object and does not try again.
CHabitStatistics* get_habit_statistics_obj() {
    static CHabitStatistics statistics;
    return &statistics;
}
