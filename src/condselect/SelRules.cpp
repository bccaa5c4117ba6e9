#include "src/condselect/SelRules.h"

#include "src/condselect/CondStocks.h"
#include "src/formulakit/Indicator.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/Profile.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace condselect {

const char* const kPeriodTexts[kPeriodEntries] = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线",
                                                  "日线",    "周线",    "月线",     "季线",     "年线"};

const char* const kAskDayData = "本地日线数据可能不全,本功能需要完整的日线数据,\r\n是否下载?";
const char* const kAskData = "本地数据可能不全,本功能需要完整的数据,\r\n是否下载?";

const char* const kCompareTexts[kCompareEntries] = {"等于", "大于", "小于", "上穿", "下破"};

short PeriodCodeFromIndex(int index) {
    if (index < 0) return 5;
    if (index <= 4) return static_cast<short>(index + 6);
    return static_cast<short>(index - 4);
}

CString JoinExpression(int rows, int join) {
    if (rows < 2) return "{1}";
    const char* op = join == 1 ? "AND" : "OR";
    CString text;
    for (int row = 1; row <= rows; ++row) {
        CString part;
        part.Format("{%d}", row);
        text += part;
        if (row < rows) text += op;
    }
    return text;
}

namespace {

// The C library's strtol over a 32-bit long: saturates at the limits.
int64_t ReadLong32(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= INT32_MAX) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return value;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DayNumber(int y, int m, int d) {
    const int yy = y - (m <= 2);
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

}  // namespace

short ParseParamText(const char* text) {
    if (!text) return 0;
    int64_t value = text[0] == '-' ? -ReadLong32(text + 1) : ReadLong32(text);
    // Kept in a 32-bit long, then in 16 bits, as the dialogs store it.
    const auto low32 = static_cast<uint32_t>(static_cast<uint64_t>(value));
    return static_cast<short>(static_cast<uint16_t>(low32 & 0xFFFF));
}

bool StoreParamDefault(CParam& param, short value) {
    param.m_nDefault = value;
    if (value < param.m_nMin) {
        param.m_nDefault = param.m_nMin;
        return true;
    }
    if (value > param.m_nMax) {
        param.m_nDefault = param.m_nMax;
        return true;
    }
    return false;
}

bool IsCalendarDate(LONG date) {
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

int DaysBetween(LONG a, LONG b) {
    if (!IsCalendarDate(a) || !IsCalendarDate(b)) return 0;
    return static_cast<int>(DayNumber(a / 10000, a / 100 % 100, a % 100) -
                            DayNumber(b / 10000, b / 100 % 100, b % 100));
}

LONG StoredDate(const CString& text) {
    if (text.GetLength() < 8) return 0;
    auto number = [&](int from, int count) {
        return std::atoi(CString(text.GetString() + from, count).GetString());
    };
    const LONG date = number(0, 4) * 10000 + number(4, 2) * 100 + number(6, 2);
    return IsCalendarDate(date) ? date : 0;
}

std::optional<DataQuestion> LocalDataQuestion(RunButton button, int periodIndex, bool history, LONG begin,
                                              LONG end, LONG today, const IniReader& read) {
    if (periodIndex < 0) return std::nullopt;
    const bool minutes = IsMinuteEntry(periodIndex);
    const bool run = button == RunButton::Select;
    const char* endSection = minutes ? "Min5Item" : "DayItem";
    if (!history) {
        // The newest local day against today.
        const char* fallback = run ? "20070101" : "";
        const LONG stored = StoredDate(read(endSection, "EndTime", fallback));
        if (stored != 0 && DaysBetween(today, stored) <= 1) return std::nullopt;
        if (run) return DataQuestion{kAskDayData, minutes ? "提示" : ""};
        return DataQuestion{minutes ? kAskData : kAskDayData, ""};
    }
    // A range that is only today needs no local history (执行选股 only).
    if (run && begin == today && end == today) return std::nullopt;
    const DataQuestion ask{kAskDayData, ""};
    const bool dayDefaults = run && !minutes;
    const LONG stored = StoredDate(read(endSection, "EndTime", dayDefaults ? "20070101" : ""));
    if (stored == 0 || DaysBetween(end, stored) > 1) return ask;
    const LONG first = StoredDate(read("DayItem", "BeginTime", dayDefaults ? "20070101" : ""));
    if (first == 0 || begin < first) return ask;
    return std::nullopt;
}

CString ReadMainIni(const char* section, const char* key, const char* fallback) {
    CString path;
    path.Format("%s\\config_main.ini", g_MyExePath);
    char value[16] = {};
    ::GetPrivateProfileString(section, key, fallback, value, sizeof value, path.GetString());
    return value;
}

CString ReadLocalDataDates(const char* section, const char* key, const char* fallback) {
    const CString value = ReadMainIni(section, key, fallback);
    if (std::strcmp(key, "EndTime") != 0) return value;
    const char* recordedSection = std::strcmp(section, "DayItem") == 0    ? "DayItem"
                                  : std::strcmp(section, "Min5Item") == 0 ? "MInuteItem"
                                                                          : nullptr;
    if (!recordedSection) return value;
    CString path;
    path.Format("%s\\config_custom.ini", g_MyExePath);
    char recorded[16] = {};
    ::GetPrivateProfileString(recordedSection, "EndTime", "", recorded, sizeof recorded, path.GetString());
    const LONG downloaded = StoredDate(recorded);
    return downloaded != 0 && downloaded > StoredDate(value) ? CString(recorded) : value;
}

LONG LocalDataDay(LONG today) {
    return IsCalendarDate(g_MyCurTradeDate) ? g_MyCurTradeDate : today;
}

CString ResultText(int hits, int total) {
    const float ratio = total > 0 ? static_cast<float>(hits * 1.0 / total) : 0.0f;
    CString text;
    text.Format("选中数量: %d,总数: %d\r\n选中比例: %0.2f%%", hits, total, ratio * 100);
    return text;
}

CString ConditionText(const CString& first, const CString& second, int compare) {
    static const char kSigns[] = {'=', '>', '<'};
    CString text;
    if (compare >= 0 && compare <= 2)
        text.Format("%s%c%s", first.GetString(), kSigns[compare], second.GetString());
    else if (compare == 3)
        text.Format("CROSS(%s,%s)", first.GetString(), second.GetString());
    else if (compare == 4)
        text.Format("CROSS(%s,%s)", second.GetString(), first.GetString());
    return text;
}

namespace {

CString ValueList(const std::vector<short>& values) {
    if (values.empty()) return CString();
    CString list = "(";
    for (size_t i = 0; i < values.size(); ++i) {
        CString value;
        value.Format(i + 1 < values.size() ? "%d," : "%d", values[i]);
        list += value;
    }
    return list + ")";
}

}  // namespace

CString ConditionListText(const CString& name, const std::vector<short>& values) {
    return name + ValueList(values);
}

CString ConditionRowLabel(LONG date, const CString& name, const std::vector<short>& values,
                          const CString& first, const CString& compare, const CString& second) {
    CString label;
    label.Format("%02d-%02d-%d %s", static_cast<int>(date / 10000 % 100), static_cast<int>(date / 100 % 100),
                 static_cast<int>(date % 100), name.GetString());
    return label + ValueList(values) + ":" + first + compare + second;
}

}  // namespace condselect

bool IndicatorCondInfo::IsSameCondition(const IndicatorCondInfo& other) const {
    if (m_lStartDate != other.m_lStartDate) return false;
    if (m_strName != other.m_strName) return false;
    if (m_arParam.GetSize() != other.m_arParam.GetSize()) return false;
    for (INT_PTR i = 0; i < m_arParam.GetSize(); ++i) {
        const CParam* a = m_arParam[i];
        const CParam* b = other.m_arParam[i];
        if (!a || !b || !(*a == *b)) return false;
    }
    const INT_PTR lines = m_arExp.GetSize();
    if (lines == 0 || lines != other.m_arExp.GetSize()) return false;
    const CExpression* a = m_arExp[lines - 1];
    const CExpression* b = other.m_arExp[lines - 1];
    return a && b && a->m_strName == b->m_strName && a->m_strExp == b->m_strExp;
}
