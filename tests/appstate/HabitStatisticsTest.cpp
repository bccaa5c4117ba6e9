/*
 * Covers the store of habit rows: one keyed database file per user and date, filled through
 * AddRecorde. The fixture writes the config file and sets the global user code, date and time
 * first, because a statistics object settles its key and its file name when it is built. Tests
 * then read the file back through ReadRows, a separate connection that shares nothing with the
 * object but the path and the key. Other tests leave out the key or spoil the user code, and
 * expect an object that stays closed and ignores its rows.
 */
#include "src/appstate/HabitStatistics.h"

#include "src/appstate/GlobalState.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTestKey = "habit-test-key-0123456789";

// A fresh statistics object per test; the process-wide one is made only once.
class FreshStatistics : public CHabitStatistics {
public:
    FreshStatistics() = default;
};

// ReadRows fills this by position, so the order of the members must match its braces. The six ints
// would swap without a compiler error.
struct HabitRow {
    int module, date, time, op, edition, upload;
    std::string describe, user;
};

class HabitStatisticsTest : public testing::Test {
protected:
    // The folder is emptied first because every test starts with the same user and date, and so
    // with the same file name. Rows left from an earlier run would be added to and upset the row
    // counts.
    void SetUp() override {
        fs::remove_all(StatFolder());
        WriteKeys(std::string("[appstate]\r\nHabitStatisticsKey=") + kTestKey + "\r\n");
        std::strcpy(g_MyUserCode, "u1001");
        g_MySystemDate = 20240105;
        g_MySystemTime = 93015;
        g_MySysVerType = 15;
    }
    // The globals are shared by the whole process, so they go back to zero for whatever test runs
    // next.
    void TearDown() override {
        fs::remove_all(StatFolder());
        fs::remove(testsupport::ProgramFolder() / "config_keys.ini");
        std::memset(g_MyUserCode, 0, sizeof g_MyUserCode);
        g_MySystemDate = 0;
        g_MySystemTime = 0;
        g_MySysVerType = 0;
    }

    // Tests that need another key call this again before they build their object, since SetUp has
    // already written a working one.
    static void WriteKeys(const std::string& text) {
        testsupport::WriteBytes(testsupport::ProgramFolder() / "config_keys.ini", text);
    }
    static fs::path StatFolder() { return testsupport::ProgramFolder() / "data" / "modelStat"; }
    // Names the same folder as StatFolder, but in the program's backslash form that the database
    // class is given. StatFolder serves the std::filesystem calls.
    static CString DbPath(const char* name) { return CString(g_MyExePath) + "data\\modelStat\\" + name; }

    // A database that does not open gives an empty list, the same as an empty table, so callers
    // check the size before they trust a row.
    static std::vector<HabitRow> ReadRows(const char* name, const char* key) {
        std::vector<HabitRow> rows;
        CRecordstoreDB db;
        if (!db.open(DbPath(name), key)) return rows;
        // The tests pick rows by index, which works only if ID order is the order of insertion.
        CRecordstoreQuery q = db.execQuery("select * from habit_table order by ID");
        while (!q.eof()) {
            rows.push_back({q.getIntField("MOUDLE_ID"), q.getIntField("D_DATE"), q.getIntField("D_TIME"),
                            q.getIntField("OPA_TYPE"), q.getIntField("SYS_VAR_TYPE"),
                            q.getIntField("UPLOAD_FLAG"), q.getStringField("DESCRIBE"),
                            q.getStringField("USER_CODE")});
            q.nextRow();
        }
        q.finalize();
        db.close();
        return rows;
    }
};

// The inner scopes destroy each object before the file is opened again. The first object writes
// five rows and the second one, so rows[5] is the proof that reopening keeps what was there.
TEST_F(HabitStatisticsTest, RowsAreStoredAndReadBackWithTheKey) {
    {
        FreshStatistics stats;
        ASSERT_TRUE(stats.IsOpen());
        stats.AddRecorde(7, static_cast<EN_HABIT_S>(3), "看盘");
        stats.AddRecorde(8, static_cast<EN_HABIT_S>(1), "abcdefghijklmnopqrstuvwxyz0123");  // 30 characters
        // The quote and the semicolons would end or break a statement built by pasting the text
        // into it. The row must survive as plain data, cut to 19 bytes like any other.
        stats.AddRecorde(9, static_cast<EN_HABIT_S>(2), "it's; drop table habit_table;--");
        // A null description still makes a row, with an empty text.
        stats.AddRecorde(10, static_cast<EN_HABIT_S>(4), nullptr);
        // The 19-byte limit falls between the two bytes of the tenth character, so that character
        // is left out whole.
        stats.AddRecorde(11, static_cast<EN_HABIT_S>(5), "一二三四五六七八九十");  // 20 bytes
    }
    {
        FreshStatistics again;  // the file and its table exist: rows are added
        again.AddRecorde(12, static_cast<EN_HABIT_S>(6), "x");
    }
    ASSERT_TRUE(fs::exists(StatFolder() / "u1001_20240105.db"));
    const std::vector<HabitRow> rows = ReadRows("u1001_20240105.db", kTestKey);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].module, 7);
    EXPECT_EQ(rows[0].op, 3);
    EXPECT_EQ(rows[0].date, 20240105);
    EXPECT_EQ(rows[0].time, 93015);
    EXPECT_EQ(rows[0].edition, 15);
    EXPECT_EQ(rows[0].upload, 1);
    EXPECT_EQ(rows[0].user, "u1001");
    EXPECT_EQ(rows[0].describe, "看盘");
    EXPECT_EQ(rows[1].describe, "abcdefghijklmnopqrs");  // the first 19
    EXPECT_EQ(rows[2].describe, "it's; drop table ha");  // stored as given, quotes and all
    EXPECT_EQ(rows[3].describe, "");
    EXPECT_EQ(rows[4].describe, "一二三四五六七八九");  // 18 bytes: no half character
    EXPECT_EQ(rows[5].module, 12);
}

TEST_F(HabitStatisticsTest, TheFileIsUnreadableWithoutTheKey) {
    {
        FreshStatistics stats;
        stats.AddRecorde(1, static_cast<EN_HABIT_S>(1), "secret-ish");
    }
    const std::string bytes = testsupport::ReadBytes(StatFolder() / "u1001_20240105.db");
    // Without this check the two searches below would also pass on a missing or empty file.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("secret-ish"), std::string::npos);
    // The table name belongs to the schema, so this shows that the structure is hidden as well as
    // the row text.
    EXPECT_EQ(bytes.find("habit_table"), std::string::npos);

    CRecordstoreDB db;
    EXPECT_FALSE(db.open(DbPath("u1001_20240105.db"), nullptr));
    EXPECT_FALSE(db.open(DbPath("u1001_20240105.db"), "another-key"));
    // Opening with the right key afterwards shows that the refusals came from the key and that the
    // failed attempts did no damage.
    EXPECT_EQ(ReadRows("u1001_20240105.db", kTestKey).size(), 1u);
}

// The three configs are an empty file, a key with no value, and a value under the wrong section.
// AddRecorde must be harmless on the closed object and must not create the file later.
TEST_F(HabitStatisticsTest, WithoutAKeyStatisticsAreOff) {
    for (const std::string& keys : {std::string(), std::string("[appstate]\r\nHabitStatisticsKey=\r\n"),
                                    std::string("[datalink]\r\nHabitStatisticsKey=x\r\n")}) {
        WriteKeys(keys);
        FreshStatistics stats;
        EXPECT_FALSE(stats.IsOpen());
        stats.AddRecorde(1, static_cast<EN_HABIT_S>(1), "lost");
    }
    EXPECT_FALSE(fs::exists(StatFolder() / "u1001_20240105.db"));
}

TEST_F(HabitStatisticsTest, UserCodesThatCannotNameAFileTurnStatisticsOff) {
    for (const char* code : {"..\\..\\evil", "../evil", "a\\b", "..", "", "x:y"}) {
        SCOPED_TRACE(code);
        // strcpy writes only up to its terminator, so the buffer is cleared to keep the tail of a
        // longer code from staying behind.
        std::memset(g_MyUserCode, 0, sizeof g_MyUserCode);
        std::strcpy(g_MyUserCode, code);
        FreshStatistics stats;
        EXPECT_FALSE(stats.IsOpen());
        stats.AddRecorde(1, static_cast<EN_HABIT_S>(1), "lost");
    }
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "evil_20240105.db"));
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "data" / "evil_20240105.db"));
    // Either outcome is accepted: the folder was not created, or it was created and holds nothing.
    EXPECT_TRUE(!fs::exists(StatFolder()) || fs::is_empty(StatFolder()));

    // A user code of 31 bytes fills the buffer and still names its file.
    std::memset(g_MyUserCode, 'k', sizeof g_MyUserCode - 1);
    // The last byte of the buffer is still zero from the loop's clearing, and it terminates the 31
    // characters.
    FreshStatistics stats;
    EXPECT_TRUE(stats.IsOpen());
}

// The file is chosen at construction, while each row takes the date and time of its own call. The
// rows are read while the object is still alive, so a row must be visible without closing it
// first.
TEST_F(HabitStatisticsTest, ANewDayKeepsWritingIntoTheOpenFile) {
    FreshStatistics stats;
    g_MySystemDate = 20240106;
    g_MySystemTime = 100;
    stats.AddRecorde(2, static_cast<EN_HABIT_S>(2), "next day");
    const std::vector<HabitRow> rows = ReadRows("u1001_20240105.db", kTestKey);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, 20240106);
    EXPECT_EQ(rows[0].time, 100);
    EXPECT_FALSE(fs::exists(StatFolder() / "u1001_20240106.db"));
}

TEST_F(HabitStatisticsTest, TheShippedKeysFileCarriesTheKey) {
    const std::string shipped =
        testsupport::ReadBytes(testsupport::SourceDir() / "resources" / "config_keys.ini");
    ASSERT_FALSE(shipped.empty());
    WriteKeys(shipped);
    {
        FreshStatistics stats;
        ASSERT_TRUE(stats.IsOpen());
        stats.AddRecorde(3, static_cast<EN_HABIT_S>(1), "shipped");
    }
    CRecordstoreDB db;
    // If the object had used the fixture's key instead of the shipped one, this open would
    // succeed.
    EXPECT_FALSE(db.open(DbPath("u1001_20240105.db"), kTestKey));
    EXPECT_FALSE(db.open(DbPath("u1001_20240105.db"), nullptr));
}

TEST_F(HabitStatisticsTest, OneObjectPerProcess) {
    CHabitStatistics* first = get_habit_statistics_obj();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(get_habit_statistics_obj(), first);
}

}  // namespace
