#include "src/pickpool/PoolFilter.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Profile.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr const char* kSection = "过滤条件";
constexpr int kTextBuffer = 260;
// More digits than any stock id has.
constexpr int kMaxIdDigits = 10;

struct PoolTitle {
    int32_t key;
    const char* title;
};
// Scanned from the first entry, in this order.
constexpr PoolTitle kTitles[kPoolKeyCount] = {
    {0, "序号"},  {1, "股票代码"}, {2, "股票名称"},     {3, "涨幅"},      {4, "量比"},      {5, "换手率"},
    {7, "天数"},  {8, "次数"},     {9, "最近机构日期"}, {10, "热点日期"}, {11, "入选日期"}, {12, "入选时间"},
    {13, "行业"}, {14, "风格"},    {15, "概念"},        {6, "多空状态"},  {16, "形态分析"}, {17, "获利"},
};

bool IsFloatKey(int key) {
    return key == kPoolRise || key == kPoolVolumeRatio || key == kPoolTurnover || key == kPoolStage ||
           key == kPoolProfit;
}

CString Key(int key, const char* suffix) {
    return PoolFilter::GetPoolTitle(key) + suffix;
}

// Text of a filter file as a number: what strtod / strtol make of its start, 0 for anything
// else; integers clamped to the int range.
float ToFloat(const char* text) {
    return static_cast<float>(std::strtod(text, nullptr));
}
int32_t ToInt(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int32_t>(v);
}

bool IsBlockOfKind(int32_t id, BlockKind kind) {
    CStock* stock = g_MyGetStock(id);
    if (!stock) return false;
    const DWORD bit = kind == BlockKind::Industry ? STOCK_INDUSTRY_INDEX : STOCK_CONCEPT_INDEX;
    return (stock->m_dwType & bit) != 0;
}

}  // namespace

PoolFilter::PoolFilter(int auto_) : isAuto(auto_) {
    Reset();
    Load();
}

void PoolFilter::Reset() {
    upper = PoolRow{};
    lower = PoolRow{};
    for (int32_t& flag : ignore) flag = 1;
    hotDateDays = selectDateDays = orgDateDays = 0;
}

CString PoolFilter::GetFilePath() const {
    CString path;
    path.Format("%sdefineuser\\autostock\\%s", g_MyExePath,
                isAuto ? "OptPool_filter_Auto.dat" : "OptPool_filter_User.dat");
    return path;
}

CString PoolFilter::GetPoolTitle(int key) {
    for (const PoolTitle& t : kTitles)
        if (t.key == key) return t.title;
    return "其他";
}

float* PoolFilter::FloatField(PoolRow& row, int key) {
    return const_cast<float*>(FloatField(static_cast<const PoolRow&>(row), key));
}
const float* PoolFilter::FloatField(const PoolRow& row, int key) {
    switch (key) {
        case kPoolRise:
            return &row.rise;
        case kPoolVolumeRatio:
            return &row.volumeRatio;
        case kPoolTurnover:
            return &row.turnover;
        case kPoolStage:
            return &row.stage;
        case kPoolProfit:
            return &row.profit;
        default:
            return nullptr;
    }
}
int32_t* PoolFilter::IntField(PoolRow& row, int key) {
    return const_cast<int32_t*>(IntField(static_cast<const PoolRow&>(row), key));
}
const int32_t* PoolFilter::IntField(const PoolRow& row, int key) {
    switch (key) {
        case kPoolSerial:
            return &row.position;
        case kPoolCode:
            return &row.stockId;
        case kPoolDays:
            return &row.daysLong;
        case kPoolOrgCount:
            return &row.orgCount;
        case kPoolOrgDate:
            return &row.orgDate;
        case kPoolHotDate:
            return &row.hotDate;
        case kPoolSelectDate:
            return &row.selectDate;
        case kPoolSelectTime:
            return &row.selectTime;
        default:
            return nullptr;
    }
}

void PoolFilter::Load() {
    const CString file = GetFilePath();
    if (_access(file, 0) != 0) return;
    for (int key = kPoolRise; key <= kPoolConcept; ++key) {
        if (key == kPoolLongShort) continue;
        ignore[key] = static_cast<int32_t>(GetPrivateProfileInt(kSection, Key(key, "_ignore"), 1, file));
        char maxText[kTextBuffer] = {};
        char minText[kTextBuffer] = {};
        GetPrivateProfileString(kSection, Key(key, "_max"), "0", maxText, kTextBuffer, file);
        GetPrivateProfileString(kSection, Key(key, "_min"), "0", minText, kTextBuffer, file);
        switch (key) {
            case kPoolRise:
            case kPoolVolumeRatio:
            case kPoolTurnover:
                *FloatField(upper, key) = ToFloat(maxText);
                *FloatField(lower, key) = ToFloat(minText);
                break;
            case kPoolDays:
            case kPoolOrgCount:
                *IntField(upper, key) = ToInt(maxText);
                *IntField(lower, key) = ToInt(minText);
                break;
            case kPoolOrgDate:
            case kPoolHotDate:
            case kPoolSelectDate: {
                int32_t& days = key == kPoolOrgDate   ? orgDateDays
                                : key == kPoolHotDate ? hotDateDays
                                                      : selectDateDays;
                days = ToInt(maxText);
                *IntField(lower, key) = ToInt(minText);
                break;
            }
            case kPoolIndustry:
            case kPoolConcept: {
                char ids[kTextBuffer] = {};
                GetPrivateProfileString(kSection, Key(key, "_ids"), "", ids, kTextBuffer, file);
                CString rejected;
                ParseBlockIdList(ids, key == kPoolIndustry ? industryIds : conceptIds,
                                 key == kPoolIndustry ? BlockKind::Industry : BlockKind::Concept, rejected);
                break;
            }
            default:  // 入选时间 and 风格: only the ignore flag is kept
                break;
        }
    }
}

void PoolFilter::Save() const {
    const CString file = GetFilePath();
    auto write = [&](int key, const char* suffix, const CString& value) {
        WritePrivateProfileString(kSection, Key(key, suffix), value, file);
    };
    auto number = [](const char* format, auto v) {
        CString s;
        s.Format(format, v);
        return s;
    };
    for (int key : {kPoolRise, kPoolVolumeRatio, kPoolTurnover}) {
        write(key, "_max", number("%.3f", static_cast<double>(*FloatField(upper, key))));
        write(key, "_min", number("%.3f", static_cast<double>(*FloatField(lower, key))));
        write(key, "_ignore", number("%d", ignore[key]));
    }
    for (int key : {kPoolDays, kPoolOrgCount}) {
        write(key, "_max", number("%d", *IntField(upper, key)));
        write(key, "_min", number("%d", *IntField(lower, key)));
        write(key, "_ignore", number("%d", ignore[key]));
    }
    for (int key : {kPoolOrgDate, kPoolHotDate, kPoolSelectDate}) {
        const int32_t days = key == kPoolOrgDate   ? orgDateDays
                             : key == kPoolHotDate ? hotDateDays
                                                   : selectDateDays;
        write(key, "_max", number("%d", days));
        write(key, "_min", number("%d", *IntField(lower, key)));
        write(key, "_ignore", number("%d", ignore[key]));
    }
    write(kPoolSelectTime, "_max", number("%d", upper.selectTime));
    write(kPoolSelectTime, "_min", number("%d", lower.selectTime));
    write(kPoolSelectTime, "_ignore", number("%d", ignore[kPoolSelectTime]));
    write(kPoolIndustry, "_ids", FormatBlockIdList(industryIds));
    write(kPoolIndustry, "_ignore", number("%d", ignore[kPoolIndustry]));
    write(kPoolConcept, "_ids", FormatBlockIdList(conceptIds));
    write(kPoolConcept, "_ignore", number("%d", ignore[kPoolConcept]));
}

bool PoolFilter::CheckBounds(int& failedKey) const {
    for (int key = 0; key < kPoolKeyCount; ++key) {
        if (ignore[key] != 0) continue;
        bool fails = false;
        if (IsFloatKey(key)) {
            fails = *FloatField(lower, key) > *FloatField(upper, key);
        } else if (const int32_t* lo = IntField(lower, key)) {
            fails = *lo > *IntField(upper, key);
        } else if (key == kPoolLongShort) {
            fails = lower.longShort > upper.longShort;
        }
        if (fails) {
            failedKey = key;
            return false;
        }
    }
    return true;
}

bool PoolFilter::BlockNameMatches(const std::vector<int32_t>& ids, const char* text) const {
    for (int32_t id : ids) {
        CStock* block = g_MyGetStock(id);
        if (block && _mbsicmp(text, block->GetName()) == 0) return true;
    }
    return false;
}

bool PoolFilter::Accepts(const PoolRow& row) const {
    for (int key = 0; key < kPoolKeyCount; ++key) {
        if (ignore[key] != 0) continue;
        switch (key) {
            case kPoolRise:
            case kPoolVolumeRatio:
            case kPoolTurnover:
            case kPoolProfit: {
                const float v = *FloatField(row, key);
                if (v < *FloatField(lower, key) || v > *FloatField(upper, key)) return false;
                break;
            }
            case kPoolDays:
            case kPoolOrgCount: {
                const int32_t v = *IntField(row, key);
                if (v < *IntField(lower, key) || v > *IntField(upper, key)) return false;
                break;
            }
            case kPoolOrgDate:
                if (!IsInDayWindow(row.orgDate, orgDateDays)) return false;
                break;
            case kPoolHotDate:
                if (!IsInDayWindow(row.hotDate, hotDateDays)) return false;
                break;
            case kPoolSelectDate:
                if (!IsInDayWindow(row.selectDate, selectDateDays)) return false;
                break;
            case kPoolIndustry: {
                char industry[sizeof(row.industry) + 1] = {};
                std::memcpy(industry, row.industry, sizeof(row.industry));
                if (!BlockNameMatches(industryIds, industry)) return false;
                break;
            }
            case kPoolConcept: {
                // Words separated by blanks; the first that names a listed concept passes the row.
                const std::string text(row.concepts, strnlen(row.concepts, sizeof(row.concepts)));
                bool found = false;
                size_t at = 0;
                while (!found && at < text.size()) {
                    const size_t end = std::min(text.find(' ', at), text.size());
                    if (end > at) found = BlockNameMatches(conceptIds, text.substr(at, end - at).c_str());
                    at = end + 1;
                }
                if (!found) return false;
                break;
            }
            default:
                break;
        }
    }
    return true;
}

bool PoolFilter::ParseBlockIdList(const char* text, std::vector<int32_t>& list, BlockKind kind,
                                  CString& rejected) {
    list.clear();
    rejected.Empty();
    if (!text) return true;
    long long number = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            rejected += *p;
            number = number * 10 + (*p - '0');
            if (++digits > kMaxIdDigits || number > INT_MAX) return false;
            continue;
        }
        if (!IsBlockOfKind(static_cast<int32_t>(number), kind)) return false;
        list.push_back(static_cast<int32_t>(number));
        rejected.Empty();
        number = 0;
        digits = 0;
    }
    if (number == 0 && digits == 0) return true;
    if (!IsBlockOfKind(static_cast<int32_t>(number), kind)) return false;
    list.push_back(static_cast<int32_t>(number));
    rejected.Empty();
    return true;
}

CString PoolFilter::FormatBlockIdList(const std::vector<int32_t>& list) {
    CString text;
    for (int32_t id : list) {
        if (!g_MyGetStock(id)) continue;
        CString one;
        one.Format(text.IsEmpty() ? "%d" : ";%d", id);
        text += one;
    }
    return text;
}

bool PoolFilter::IsInDayWindow(int32_t date, int32_t days) {
    if (days == 0) return true;
    const int32_t today = g_MyCurTradeDate;
    return DateMinusDays(today, days) <= date && date <= today;
}

int32_t PoolFilter::DateMinusDays(int32_t date, int32_t days) {
    const int year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (year < 2000 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Counted from local noon: from midnight, a day of 23 hours (daylight saving starting)
    // between the two dates would land on the evening two days back.
    t.tm_hour = 12;
    t.tm_isdst = -1;
    const std::time_t noon = std::mktime(&t);
    if (noon == static_cast<std::time_t>(-1)) return 0;
    const std::time_t then = noon - static_cast<std::time_t>(days) * 86400;
    std::tm out{};
    if (!localtime_r(&then, &out)) return 0;
    const long long result = (out.tm_year + 1900LL) * 10000 + (out.tm_mon + 1) * 100 + out.tm_mday;
    return result > INT_MAX || result < 0 ? 0 : static_cast<int32_t>(result);
}

namespace {
struct PoolFilters {
    PoolFilter user{0};
    PoolFilter autoFilter{1};
};
PoolFilters& Filters() {
    static PoolFilters filters;
    return filters;
}
}  // namespace

PoolFilter& g_PoolFilterUser() {
    return Filters().user;
}
PoolFilter& g_PoolFilterAuto() {
    return Filters().autoFilter;
}
