// The selection dialogs' small rules as tables: period codes, the join expression, typed
// parameter values, the local-data question, the result text, the composite condition text,
// its row label and the duplicate test of conditions.

#include "src/condselect/CondStocks.h"
#include "src/condselect/SelRules.h"

#include "src/formulakit/Indicator.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/Profile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace condselect;

// In these rows indexes 0 to 4 give the index plus 6 and indexes 5 to 9 give the index minus 4, so
// the codes start again at 1 halfway down the list. With nothing selected (-1) the result is 5,
// the same code as index 9, so a code cannot be turned back into one index.
TEST(SelRules, PeriodBoxIndexGivesTheEngineCode) {
    const struct {
        int index;
        short code;
    } cases[] = {{-1, 5}, {0, 6}, {1, 7}, {4, 10}, {5, 1}, {6, 2}, {8, 4}, {9, 5}};
    for (const auto& c : cases) EXPECT_EQ(c.code, PeriodCodeFromIndex(c.index)) << c.index;
    // Ties the entry constant to its text, so reordering the texts without moving kDayEntry fails
    // here.
    EXPECT_STREQ("日线", kPeriodTexts[kDayEntry]);
}

// No rows gives the same text as one row, so the expression is not empty even for an empty list.
// The joining word goes between numbers: three rows with join 1 give two ANDs.
TEST(SelRules, JoinExpressionNumbersTheRows) {
    const struct {
        int rows;
        int join;
        const char* text;
    } cases[] = {{0, 1, "{1}"},
                 {1, 2, "{1}"},
                 {2, 2, "{1}OR{2}"},
                 {3, 1, "{1}AND{2}AND{3}"},
                 {2, 7, "{1}OR{2}"}};  // any join but 1 reads as OR
    for (const auto& c : cases) EXPECT_EQ(JoinExpression(c.rows, c.join), c.text) << c.rows << " " << c.join;
}

// The value is parsed as a 32-bit number and then cut to a short: 70000 - 65536 = 4464, and 65536
// leaves 0. Leading blanks are skipped, parsing stops at the first character that is no digit, and
// two minus signs cancel. Saturation comes before the sign: 2147483647 is 0x7FFFFFFF, whose low
// half 0xFFFF reads as -1, while its negation 0x80000001 leaves 1.
TEST(SelRules, TypedParameterKeepsTheLow16BitsOfA32BitLong) {
    const struct {
        const char* text;
        short value;
    } cases[] = {
        {"12", 12},
        {"  12x", 12},
        {"", 0},
        {"abc", 0},
        {"-5", -5},
        {"--3", 3},
        {"70000", 4464},
        {"-70000", -4464},
        {"+7", 7},
        {"65536", 0},
        {"99999999999", -1},  // saturates at
                              // 2147483647
        {"-99999999999", 1},  // minus the saturated value: 0x80000001
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, ParseParamText(c.text)) << '"' << c.text << '"';
}

// Out-of-range values move to the nearer limit and the return value reports that they were
// changed; the limits themselves are accepted as they are. The 4464 row is what typing 70000
// yields after parsing, so with these limits it ends up as 100.
TEST(SelRules, StoredParameterIsKeptWithinItsLimits) {
    const struct {
        short typed;
        short stored;
        bool corrected;
    } cases[] = {{50, 50, false},   {0, 1, true},  {150, 100, true},
                 {4464, 100, true}, {1, 1, false}, {100, 100, false}};
    for (const auto& c : cases) {
        CParam param;
        param.m_nMin = 1;
        param.m_nMax = 100;
        EXPECT_EQ(c.corrected, StoreParamDefault(param, c.typed)) << c.typed;
        EXPECT_EQ(c.stored, param.m_nDefault) << c.typed;
    }
}

// Zero means "no date". The text needs eight digits that form a real calendar day, so month 13 and
// February 29 of 2023 give 0, while anything after the eighth digit is ignored.
TEST(SelRules, StoredDateTextIsReadByItsFields) {
    const struct {
        const char* text;
        LONG date;
    } cases[] = {{"20120101", 20120101},
                 {"", 0},
                 {"2012", 0},
                 {"20121340", 0},
                 {"20240229", 20240229},
                 {"20230229", 0},
                 {"2012010199", 20120101}};
    for (const auto& c : cases) EXPECT_EQ(c.date, StoredDate(c.text)) << c.text;
    // The result is the first date minus the second in calendar days, not a difference of the
    // yyyymmdd numbers, which would be 72 here.
    EXPECT_EQ(1, DaysBetween(20240301, 20240229));
    // From 2023-01-19 to 2024-01-19 is 365 days, plus one more day; the sign is negative because
    // the first date is the earlier one.
    EXPECT_EQ(-366, DaysBetween(20230119, 20240120));
}

// config_main.ini as a map; a key that is absent takes the caller's default.
struct FakeIni {
    std::map<std::string, std::string> values;  // "Section/Key" -> value
    IniReader Reader() const {
        // The lambda captures this, so the FakeIni must outlive the reader it hands out.
        return [this](const char* section, const char* key, const char* fallback) {
            const auto it = values.find(std::string(section) + "/" + key);
            // A key stored with an empty value returns the empty text, not the fallback; the
            // "stored empty" and "key missing" rows depend on that difference.
            return CString(it == values.end() ? fallback : it->second.c_str());
        };
    }
};

// Without a history range, the data may end one day before today; two days behind raises the
// question. With a range, the data must reach its end, again with one day of slack (20240109
// covers 20240110), and must not begin after its start. Minute periods take the end from Min5Item
// but the begin from DayItem. A range of today alone asks nothing for Select, yet still asks for
// IntoGroup.
TEST(SelRules, LocalDataQuestionFollowsButtonPeriodAndHistory) {
    constexpr LONG kToday = 20240119;
    constexpr int kMinute = 0, kDay = 5;
    const RunButton run = RunButton::Select, into = RunButton::IntoGroup;
    const struct {
        const char* name;
        RunButton button;
        int period;
        bool history;
        // Rows without history pass zero for both dates.
        LONG begin, end;
        std::map<std::string, std::string> ini;
        const char* text;  // null: no question
        // An empty caption is an expected value too; of the rows here, the minute questions of
        // Select without history carry a title.
        const char* caption;
    } cases[] = {
        {"minutes up to yesterday",
         run,
         kMinute,
         false,
         0,
         0,
         {{"Min5Item/EndTime", "20240118"}},
         nullptr,
         nullptr},
        {"minutes two days old",
         run,
         kMinute,
         false,
         0,
         0,
         {{"Min5Item/EndTime", "20240117"}},
         kAskDayData,
         "提示"},
        {"minutes key missing: 2007", run, kMinute, false, 0, 0, {}, kAskDayData, "提示"},
        {"minutes stored empty", run, kMinute, false, 0, 0, {{"Min5Item/EndTime", ""}}, kAskDayData, "提示"},
        {"days two days old", run, kDay, false, 0, 0, {{"DayItem/EndTime", "20240117"}}, kAskDayData, ""},
        {"days up to today", run, kDay, false, 0, 0, {{"DayItem/EndTime", "20240119"}}, nullptr, nullptr},
        {"into group, minutes, missing", into, kMinute, false, 0, 0, {}, kAskData, ""},
        {"into group, minutes, fresh",
         into,
         kMinute,
         false,
         0,
         0,
         {{"Min5Item/EndTime", "20240119"}},
         nullptr,
         nullptr},
        {"into group, days, missing", into, kDay, false, 0, 0, {}, kAskDayData, ""},
        {"history of today only", run, kDay, true, kToday, kToday, {}, nullptr, nullptr},
        {"history of today, into group", into, kDay, true, kToday, kToday, {}, kAskDayData, ""},
        {"history covered",
         run,
         kDay,
         true,
         20230101,
         20240110,
         {{"DayItem/EndTime", "20240109"}, {"DayItem/BeginTime", "20220101"}},
         nullptr,
         nullptr},
        {"history begins before the data",
         run,
         kDay,
         true,
         20230101,
         20240110,
         {{"DayItem/EndTime", "20240109"}, {"DayItem/BeginTime", "20230601"}},
         kAskDayData,
         ""},
        {"history ends after the data",
         run,
         kDay,
         true,
         20230101,
         20240110,
         {{"DayItem/EndTime", "20240105"}, {"DayItem/BeginTime", "20220101"}},
         kAskDayData,
         ""},
        {"history with day defaults (2007)", run, kDay, true, 20230101, 20240110, {}, kAskDayData, ""},
        {"minute history: end missing",
         run,
         kMinute,
         true,
         20240102,
         20240110,
         {{"DayItem/BeginTime", "20000101"}},
         kAskDayData,
         ""},
        {"minute history: begin missing",
         run,
         kMinute,
         true,
         20240102,
         20240110,
         {{"Min5Item/EndTime", "20240110"}},
         kAskDayData,
         ""},
        {"minute history covered",
         run,
         kMinute,
         true,
         20240102,
         20240110,
         {{"Min5Item/EndTime", "20240110"}, {"DayItem/BeginTime", "20000101"}},
         nullptr,
         nullptr},
        {"a stored value that is no date",
         run,
         kDay,
         false,
         0,
         0,
         {{"DayItem/EndTime", "2024-1-19"}},
         kAskDayData,
         ""},
        {"no period selected", run, -1, false, 0, 0, {}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept as a named local because the reader passed below points back into it.
        FakeIni ini{c.ini};
        const std::optional<DataQuestion> asked =
            LocalDataQuestion(c.button, c.period, c.history, c.begin, c.end, kToday, ini.Reader());
        if (!c.text) {
            EXPECT_FALSE(asked.has_value());
            // Rows without a question have null texts, so the comparisons below must not be
            // reached for them.
            continue;
        }
        // ASSERT leaves the test here, before an empty optional would be dereferenced.
        ASSERT_TRUE(asked.has_value());
        EXPECT_STREQ(c.text, asked->text);
        EXPECT_STREQ(c.caption, asked->caption);
    }
}

// Works on real ini files in the program folder, so both are removed before and after: a leftover
// date would change the first expectation or those of other tests.
TEST(SelRules, TheEndOfADownloadOverAllStocksIsLocalData) {
    const std::filesystem::path folder = testsupport::ProgramFolder();
    // The full path matters: the profile functions look for a bare file name in the Windows
    // directory.
    const CString main = CString(g_MyExePath) + "config_main.ini";
    const CString custom = CString(g_MyExePath) + "config_custom.ini";
    std::filesystem::remove(folder / "config_main.ini");
    std::filesystem::remove(folder / "config_custom.ini");
    // Only the delivered dates: the defaults, or what config_main.ini says.
    EXPECT_EQ(ReadLocalDataDates("DayItem", "EndTime", "20070101"), "20070101");
    // The ends the history download recorded.
    ::WritePrivateProfileString("DayItem", "EndTime", "20240119", custom);
    ::WritePrivateProfileString("MInuteItem", "EndTime", "20240118", custom);
    // The later of the two ends wins: 20240119 from the download record against the default
    // 20070101.
    EXPECT_EQ(ReadLocalDataDates("DayItem", "EndTime", "20070101"), "20240119");
    // The end for Min5Item is taken from the record stored under MInuteItem.
    EXPECT_EQ(ReadLocalDataDates("Min5Item", "EndTime", ""), "20240118");
    // The begin date is unaffected by the recorded ends and keeps the caller's default.
    EXPECT_EQ(ReadLocalDataDates("DayItem", "BeginTime", "20070101"), "20070101");
    // Passes the real reader in place of the fake one: data up to 20240119 with the same day as
    // today leaves nothing to ask.
    EXPECT_FALSE(
        LocalDataQuestion(RunButton::Select, 5, false, 0, 0, 20240119, ReadLocalDataDates).has_value());
    // A later delivered date stands; a record that is no date counts for nothing.
    ::WritePrivateProfileString("DayItem", "EndTime", "20240120", main);
    EXPECT_EQ(ReadLocalDataDates("DayItem", "EndTime", "20070101"), "20240120");
    ::WritePrivateProfileString("MInuteItem", "EndTime", "soon", custom);
    // With the record rejected and no delivered date, the caller's empty default comes back.
    EXPECT_EQ(ReadLocalDataDates("Min5Item", "EndTime", ""), "");
    std::filesystem::remove(folder / "config_main.ini");
    std::filesystem::remove(folder / "config_custom.ini");
}

// The global trade date replaces the calendar day once it is set; zero means it is not known yet.
// Counted from the Sunday, data ending on Friday the 19th would be two days old and raise the
// question, while counted from the trade date it is current.
TEST(SelRules, TheLocalDataDayIsTheMarketsDay) {
    const LONG kept = g_MyCurTradeDate;
    g_MyCurTradeDate = 0;
    EXPECT_EQ(LocalDataDay(20240121), 20240121);
    g_MyCurTradeDate = 20240119;  // a Friday, asked on the Sunday after it
    EXPECT_EQ(LocalDataDay(20240121), 20240119);
    // Restored because the global is shared with other tests; the checks above are EXPECTs, so a
    // failed one still gets here.
    g_MyCurTradeDate = kept;
}

TEST(SelRules, ResultTextShowsCountsAndRatio) {
    EXPECT_EQ(ResultText(0, 10), "选中数量: 0,总数: 10\r\n选中比例: 0.00%");
    EXPECT_EQ(ResultText(1, 3), "选中数量: 1,总数: 3\r\n选中比例: 33.33%");
    // A total of zero shows 0.00% instead of a division by zero.
    EXPECT_EQ(ResultText(0, 0), "选中数量: 0,总数: 0\r\n选中比例: 0.00%");
    EXPECT_EQ(ResultText(5, 5), "选中数量: 5,总数: 5\r\n选中比例: 100.00%");
}

// Codes 3 and 4 both become CROSS, with the operands swapped for the downward case. A code outside
// 0 to 4 gives an empty text.
TEST(SelRules, ConditionTextOfEachComparison) {
    const struct {
        int compare;
        const char* second;
        const char* text;
    } cases[] = {{0, "B", "A=B"},        {1, "B", "A>B"}, {2, "20", "A<20"}, {3, "B", "CROSS(A,B)"},
                 {4, "B", "CROSS(B,A)"}, {5, "B", ""},    {-1, "B", ""}};
    for (const auto& c : cases) EXPECT_EQ(ConditionText("A", c.second, c.compare), c.text) << c.compare;
    // The display texts are indexed by the same codes, so the order of kCompareTexts must match
    // the cases above.
    EXPECT_STREQ("上穿", kCompareTexts[3]);
    EXPECT_STREQ("下破", kCompareTexts[4]);
}

// The date is shown with a two-digit year and a padded month but an unpadded day, so 20240101
// becomes 24-01-1. An empty value list drops the parentheses altogether.
TEST(SelRules, ConditionRowLabels) {
    EXPECT_EQ(ConditionRowLabel(20140307, "MACD", {12, 26, 9}, "DIF", "上穿", "DEA"),
              "14-03-7 MACD(12,26,9):DIF上穿DEA");
    EXPECT_EQ(ConditionRowLabel(20051120, "X", {}, "A", "大于", "20"), "05-11-20 X:A大于20");
    EXPECT_EQ(ConditionRowLabel(20240101, "Y", {-5}, "A", "等于", "B"), "24-01-1 Y(-5):A等于B");
    EXPECT_EQ(ConditionListText("MA", {5, 10}), "MA(5,10)");
    EXPECT_EQ(ConditionListText("KD", {}), "KD");
}

// A composite record: formula name, parameter defaults, start date and condition line.
std::unique_ptr<IndicatorCondInfo> Record(const char* name, std::vector<short> values, LONG date,
                                          const char* line) {
    auto record = std::make_unique<IndicatorCondInfo>();
    record->m_strName = name;
    record->m_lStartDate = date;
    for (short v : values) {
        auto* param = new CParam;
        param->m_strName = "N";
        param->m_nMin = -100;
        param->m_nMax = 100;
        param->m_nDefault = v;
        record->m_arParam.Add(param);
    }
    // A named output line comes first in each record; the condition line follows it with an empty
    // name, and a null line leaves the record with the output alone.
    record->m_arExp.Add(new CExpression("DIF", "CLOSE"));
    if (line) record->m_arExp.Add(new CExpression("", line));
    return record;
}

// Each row after the first changes one thing against the stored record. The name comparison is
// case-sensitive, and swapping the operands of CROSS makes a different condition.
TEST(SelRules, SameConditionNeedsDateNameValuesAndConditionLine) {
    const auto stored = Record("MACD", {12, 26}, 20140307, "CROSS(DIF,DEA)");
    const struct {
        const char* name;
        std::unique_ptr<IndicatorCondInfo> other;
        bool same;
    } cases[] = {
        {"identical", Record("MACD", {12, 26}, 20140307, "CROSS(DIF,DEA)"), true},
        {"another date", Record("MACD", {12, 26}, 20140308, "CROSS(DIF,DEA)"), false},
        {"another name", Record("macd", {12, 26}, 20140307, "CROSS(DIF,DEA)"), false},
        {"another value", Record("MACD", {12, 27}, 20140307, "CROSS(DIF,DEA)"), false},
        {"fewer parameters", Record("MACD", {12}, 20140307, "CROSS(DIF,DEA)"), false},
        {"another condition", Record("MACD", {12, 26}, 20140307, "CROSS(DEA,DIF)"), false},
        {"no condition line", Record("MACD", {12, 26}, 20140307, nullptr), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.same, stored->IsSameCondition(*c.other)) << c.name;
    // A record with nothing filled in does not even equal itself, so two blank records do not
    // count as duplicates.
    IndicatorCondInfo empty;
    EXPECT_FALSE(empty.IsSameCondition(empty));
}

}  // namespace
