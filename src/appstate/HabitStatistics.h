#pragma once
// Usage statistics: what the user does (module, kind of operation) as rows of a local,
// encrypted database per user and day, "data\modelStat\<user code>_<date>.db" in the folder of
// the running program, table "habit_table", each row marked for a later upload (the upload
// step itself does nothing yet).
//
// The database key is the setting "HabitStatisticsKey" of section [appstate] in
// "config_keys.ini"; without it, or when the user code cannot be a file name
// (platform::IsSafeName), statistics are off: a message says why once and every
// AddRecorde does nothing. Values reach the database only as bound statement parameters.
//
// One object per process, reached through get_habit_statistics_obj(); it keeps writing into
// the file it opened at construction, also after the date changes. Not for use from several
// threads at once.

#include "outside/recordstore/Recordstore.h"

#include "platform/core/WinDef.h"

// Operation types of a row; the modules that record operations define their values.
enum EN_HABIT_S : int {};

// The values of one row.
struct ST_HABIT_S {
    int nID;  // not filled in (the table numbers its rows)
    int nModuleID;
    int nDate;        // yyyymmdd
    int nTime;        // hhmmss
    int nSysVerType;  // edition number
    int nOpType;      // EN_HABIT_S
    char szDescribe[20];
    char szUserCode[32];
};

class CHabitStatistics : public CRecordstoreDB {
public:
    ~CHabitStatistics() override;

    // Stores one row: the module, the operation, the description (at most 19 bytes, never a
    // double-byte character cut in two; null gives an empty one) and the current date, time,
    // edition and user code. Nothing happens while statistics are off; a failing insert loses
    // that row only.
    void AddRecorde(int moduleId, EN_HABIT_S opType, const char* describe);
    // Sending the rows is not implemented; rows stay marked as not uploaded.
    void upload_data();

    // Whether the database is open and its table usable.
    bool IsOpen() const { return m_bOpen; }

protected:
    // Opens (creating when needed) the database of g_MyUserCode and g_MySystemDate. Protected
    // so that the single object is made only by get_habit_statistics_obj (and by tests).
    CHabitStatistics();

private:
    friend CHabitStatistics* get_habit_statistics_obj();
    bool write_struct_to_db(const ST_HABIT_S& record);

    bool m_bOpen = false;
};

// The single object, made at the first call and destroyed when the process ends.
CHabitStatistics* get_habit_statistics_obj();

namespace appstate {

// Where the database key lives in "config_keys.ini".
constexpr const char* kHabitKeySection = "appstate";
constexpr const char* kHabitKeyName = "HabitStatisticsKey";

}  // namespace appstate
