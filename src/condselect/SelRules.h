#pragma once
// The small rules the selection dialogs share, kept apart from the windows so that they are
// tested as tables: the period box's codes, the join expression, reading a typed parameter
// value, the local-data question asked before a run, the result text, and the composite
// dialog's condition text and row label.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <functional>
#include <optional>
#include <vector>

class CParam;

namespace condselect {

// The ten entries of the period boxes, in box order.
constexpr int kPeriodEntries = 10;
extern const char* const kPeriodTexts[kPeriodEntries];
constexpr int kDayEntry = 5;  // "日线", selected at start
// The engine period code of a box index: index + 6 for 0..4, index - 4 for 5..9; -1 (no
// entry, possible when the box takes typed text) gives 5, a year run.
short PeriodCodeFromIndex(int index);
// Minute periods are the box indexes 0 to 4.
inline bool IsMinuteEntry(int index) {
    return index >= 0 && index <= 4;
}

// The join expression shown for `rows` conditions: "{1}" below two rows, else
// "{1}AND{2}..." (join 1) or "{1}OR{2}..." (any other join).
CString JoinExpression(int rows, int join);

// A parameter value as typed: a leading '-' negates the number read from the rest; the
// number is read as the C library reads a 32-bit long (leading blanks, an optional sign,
// decimal digits up to the first other character; no digits give 0; out of range saturates),
// and the low 16 bits are kept.
short ParseParamText(const char* text);
// Stores value as the parameter's default, raised to its minimum or lowered to its maximum;
// true when it had to be corrected.
bool StoreParamDefault(CParam& param, short value);

// Dates as yyyymmdd numbers. Whole days from b to a (negative when a is earlier); 0 when
// either is not a calendar date.
int DaysBetween(LONG a, LONG b);
bool IsCalendarDate(LONG date);
// The yyyymmdd number of a stored date text: year from its first four characters, month and
// day from the next two each, as decimal numbers; 0 when the text is empty or no date.
LONG StoredDate(const CString& text);

// The download question asked before a run, when the local data may not reach far enough.
enum class RunButton { Select, IntoGroup };
struct DataQuestion {
    const char* text;
    const char* caption;
};
extern const char* const kAskDayData;  // "本地日线数据可能不全..."
extern const char* const kAskData;     // "本地数据可能不全..."
// Reads a value of config_main.ini: section, key, default when the key is missing.
using IniReader = std::function<CString(const char* section, const char* key, const char* fallback)>;
// The question for a run, or none. begin/end are the history range's dates (after the
// corrections of the run), today the local date; periodIndex is the period box's selection.
// A stored value that is empty or not a date always asks.
std::optional<DataQuestion> LocalDataQuestion(RunButton button, int periodIndex, bool history, LONG begin,
                                              LONG end, LONG today, const IniReader& read);
// The reader over config_main.ini in the program folder (16-byte values).
CString ReadMainIni(const char* section, const char* key, const char* fallback);
// The reader of the local-data check: config_main.ini's value, except that an end date
// ("EndTime" of "DayItem" or "Min5Item") gives way to the end the history download records in
// config_custom.ini when a download of that kind over all stocks went through ([DayItem] and
// [MInuteItem] "EndTime") and that end is the later date: data just downloaded are local data.
CString ReadLocalDataDates(const char* section, const char* key, const char* fallback);
// The day local data must reach: the market's current trading date when the quote server gave
// one, else the local date `today` (a weekend's or a holiday's data end on the last trading day).
LONG LocalDataDay(LONG today);

// "选中数量: %d,总数: %d\r\n选中比例: %0.2f%%"; the ratio is 0 when total is not positive.
CString ResultText(int hits, int total);

// The five comparisons of the composite dialog's comparison box, in box order.
constexpr int kCompareEntries = 5;
extern const char* const kCompareTexts[kCompareEntries];
// The condition text of two operands and a comparison index: "A=B", "A>B", "A<B",
// "CROSS(A,B)" (上穿) and "CROSS(B,A)" (下破); empty for another index.
CString ConditionText(const CString& first, const CString& second, int compare);
// The composite dialog's row label: "yy-mm-d name(v1,v2):first<comparison>second", the
// parameter list only when there are values.
CString ConditionRowLabel(LONG date, const CString& name, const std::vector<short>& values,
                          const CString& first, const CString& compare, const CString& second);
// The smart dialog's row text: "name(v1,v2)", or the name alone without values.
CString ConditionListText(const CString& name, const std::vector<short>& values);

}  // namespace condselect
