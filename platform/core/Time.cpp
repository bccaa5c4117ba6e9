/*
 * Implements calendar and clock arithmetic on top of the C library, with time held in three forms:
 * whole seconds since 1970, broken-down calendar fields, and 100-nanosecond ticks since 1601.
 * Conversions between SYSTEMTIME and FILETIME use pure integer arithmetic and never consult a time
 * zone, while local times go through localtime_r and mktime and so follow the machine's zone. The
 * exchange functions shift by a fixed offset and use only the UTC routines, so the machine's zone
 * cannot affect them. Calendar output reads the real-time clock; the tick and performance counters
 * read the monotonic one, so their values suit measuring intervals, not telling the time of day.
 */
#include "platform/core/Time.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;
// Used both as the FILETIME scale and as the performance counter frequency, so changing it would
// alter both.
constexpr int64_t kTicksPerSecond = 10000000LL;

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined. A
// time with its top bit set comes out negative.
int64_t FileTimeValue(const FILETIME& time) {
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// Inverse of FileTimeValue. Going through uint64_t keeps the bit pattern of a negative value and
// makes the right shift bring in zeros.
FILETIME MakeFileTime(int64_t value) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) >> 32);
    return time;
}

// Division rounding towards minus infinity, where C++ rounds towards zero: FloorDiv(-1, 10) is -1,
// not 0. Instants before 1970 need this to land in the second that contains them.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    // January and February count as the end of the previous year, which puts the leap day last, so
    // the month offsets below need no leap-year case.
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March,
    // 31 for April, 61 for May.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. That date gives
    // era 4, year of era 369 and day of year 306, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

// Undoes DaysFromCivil step by step; floor division keeps dayOfEra within 0 to 146096 for negative
// day numbers too.
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The corrections take out the leap days before dividing by 365. Day 0 has dayOfEra 135080, so
    // (135080 - 92 + 3 - 0) / 365 gives year of era 369.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 were counted in the previous year, so they get one back: 369 + 1600 + 1 =
    // 1970.
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be known to lie in 1 to 12, since it indexes the table directly.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// tm counts years from 1900 and months from 0, while the weekday numbering (0 is Sunday) is the
// same on both sides. An all-zero tm therefore becomes year 1900, month 1, day 0, which is not a
// real date.
void TmToSystemTime(const std::tm& tm, WORD milliseconds, SYSTEMTIME& time) {
    time.wYear = static_cast<WORD>(tm.tm_year + 1900);
    time.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    time.wDay = static_cast<WORD>(tm.tm_mday);
    time.wHour = static_cast<WORD>(tm.tm_hour);
    time.wMinute = static_cast<WORD>(tm.tm_min);
    time.wSecond = static_cast<WORD>(tm.tm_sec);
    time.wMilliseconds = milliseconds;
}

timespec Now(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now;
}

// strftime into a growing buffer; an empty result is told apart from a failure by a trailing
// space added to the format and removed again.
CString FormatTm(const std::tm& tm, LPCSTR format) {
    // Handled before the space is added, so a null format is never turned into a std::string.
    if (!format || !*format) return CString();
    std::string pattern = std::string(format) + ' ';
    std::vector<char> buffer(128);
    for (;;) {
        size_t n = std::strftime(buffer.data(), buffer.size(), pattern.c_str(), &tm);
        // Drops the added space. A code that expands to nothing still yields n = 1 and so an empty
        // string, without another round of the loop.
        if (n > 0) return CString(buffer.data(), static_cast<int>(n - 1));
        // Bounds the retries: the buffer grows from 128 bytes by factors of four, and the last
        // attempt is made with 131072 bytes.
        if (buffer.size() >= 64 * 1024) return CString();
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace

namespace platform {

// Failure is folded into an all-zero result, so callers that must detect it use CTime::GetLocalTm,
// which returns null instead.
std::tm LocalTm(time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) tm = std::tm{};
    return tm;
}

std::tm GmtTm(time_t t) {
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) tm = std::tm{};
    return tm;
}

std::tm ExchangeTm(time_t t) {
    // Checked before the addition, because signed overflow is undefined. The offset is positive,
    // so only the upper end needs a guard.
    if (t > std::numeric_limits<time_t>::max() - kExchangeUtcOffset) return std::tm{};
    // Shifting the instant and then reading it as UTC yields UTC+8 fields: t = 0 shows as 08:00 on
    // 1970-01-01.
    std::tm tm = GmtTm(t + kExchangeUtcOffset);
    tm.tm_isdst = 0;
    return tm;
}

time_t ExchangeTimeOf(const std::tm& fields) {
    // timegm normalises the structure it is given, so it works on a copy and the caller's fields
    // stay as they were.
    std::tm copy = fields;
    copy.tm_isdst = 0;
    const time_t utc = timegm(&copy);
    if (utc == -1) return -1;
    // The fields were read as if they were UTC, so the offset comes off again: 09:30 on 1970-01-02
    // is 120600 as UTC, and 120600 - 28800 = 91800.
    return utc - kExchangeUtcOffset;
}

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// CTimeSpan

CString CTimeSpan::Format(LPCSTR format) const {
    CString result;
    if (!format) return result;
    std::string out;
    char number[32];
    for (const char* p = format; *p; ++p) {
        // A percent sign at the very end is copied as text; without the p[1] test the ++p below
        // would reach the terminator and the loop would run past it.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
            case '%':
                out += '%';
                break;
            case 'D':
                std::snprintf(number, sizeof number, "%lld", static_cast<long long>(GetDays()));
                out += number;
                break;
            case 'H':
                std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetHours()));
                out += number;
                break;
            case 'M':
                std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetMinutes()));
                out += number;
                break;
            case 'S':
                std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetSeconds()));
                out += number;
                break;
            default:  // not a span code: kept as written
                out += '%';
                out += *p;
                break;
        }
    }
    return CString(std::move(out));
}

// ---------------------------------------------------------------------------------------------
// CTime

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    // The day is tested only against 31, leaving shorter months to mktime's normalising.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_time = -1;
        return;
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = dst;
    m_time = mktime(&tm);
}

// Only a year below 1900 gives 0; other bad fields pass to the calendar constructor and give -1.
// The weekday and milliseconds are not used.
CTime::CTime(const SYSTEMTIME& time, int dst) {
    if (time.wYear < 1900) {
        m_time = 0;  // an empty SYSTEMTIME
        return;
    }
    *this = CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst);
}

// Half a second before 1970 is -5000000 ticks and becomes -1, not 0. The dst argument is ignored
// because the input is already UTC.
CTime::CTime(const FILETIME& time, int) {
    m_time = static_cast<time_t>(FloorDiv(FileTimeValue(time) - kFileTimeUnixEpoch, kTicksPerSecond));
}

CTime CTime::GetCurrentTime() {
    return CTime(::time(nullptr));
}

// Each field getter converts the time anew, and a failed conversion reads as zero fields, here
// 1900. GetLocalTm gets all the fields from one conversion.
int CTime::GetYear() const {
    return platform::LocalTm(m_time).tm_year + 1900;
}
int CTime::GetMonth() const {
    return platform::LocalTm(m_time).tm_mon + 1;
}
int CTime::GetDay() const {
    return platform::LocalTm(m_time).tm_mday;
}
int CTime::GetHour() const {
    return platform::LocalTm(m_time).tm_hour;
}
int CTime::GetMinute() const {
    return platform::LocalTm(m_time).tm_min;
}
int CTime::GetSecond() const {
    return platform::LocalTm(m_time).tm_sec;
}
int CTime::GetDayOfWeek() const {
    return platform::LocalTm(m_time).tm_wday + 1;
}

// Null reflects a failed conversion only: a stored -1 is converted like any other value, as the
// last second before 1970 UTC.
struct tm* CTime::GetLocalTm(struct tm* tm) const {
    if (!tm) return nullptr;
    time_t t = m_time;
    return localtime_r(&t, tm);
}

struct tm* CTime::GetGmtTm(struct tm* tm) const {
    if (!tm) return nullptr;
    time_t t = m_time;
    return gmtime_r(&t, tm);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& time) const {
    std::tm tm{};
    if (!GetLocalTm(&tm)) return false;
    // The range is tested on the int value, before TmToSystemTime narrows the year to a WORD; on
    // failure the caller's structure is left untouched.
    if (tm.tm_year + 1900 < 1601 || tm.tm_year + 1900 > 30827) return false;
    TmToSystemTime(tm, 0, time);
    return true;
}

CString CTime::Format(LPCSTR format) const {
    std::tm tm{};
    if (!GetLocalTm(&tm)) return CString();
    return FormatTm(tm, format);
}

CString CTime::FormatGmt(LPCSTR format) const {
    std::tm tm{};
    if (!GetGmtTm(&tm)) return CString();
    return FormatTm(tm, format);
}

// ---------------------------------------------------------------------------------------------
// System time and counters

void GetLocalTime(LPSYSTEMTIME time) {
    if (!time) return;
    // Seconds and milliseconds come from a single clock reading, so they belong to the same
    // instant.
    timespec now = Now(CLOCK_REALTIME);
    std::tm tm{};
    localtime_r(&now.tv_sec, &tm);
    TmToSystemTime(tm, static_cast<WORD>(now.tv_nsec / 1000000), *time);
}

void platform::GetExchangeTime(LPSYSTEMTIME time) {
    if (!time) return;
    timespec now = Now(CLOCK_REALTIME);
    TmToSystemTime(ExchangeTm(now.tv_sec), static_cast<WORD>(now.tv_nsec / 1000000), *time);
}

void GetSystemTime(LPSYSTEMTIME time) {
    if (!time) return;
    timespec now = Now(CLOCK_REALTIME);
    std::tm tm{};
    gmtime_r(&now.tv_sec, &tm);
    TmToSystemTime(tm, static_cast<WORD>(now.tv_nsec / 1000000), *time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
    if (!time) return;
    timespec now = Now(CLOCK_REALTIME);
    *time = MakeFileTime(kFileTimeUnixEpoch + static_cast<int64_t>(now.tv_sec) * kTicksPerSecond +
                         now.tv_nsec / 100);
}

BOOL SetLocalTime(const SYSTEMTIME*) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL SetSystemTime(const SYSTEMTIME*) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

ULONGLONG GetTickCount64() {
    timespec now = Now(CLOCK_MONOTONIC);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000u + static_cast<ULONGLONG>(now.tv_nsec) / 1000000u;
}

DWORD GetTickCount() {
    // Keeps the low 32 bits. Unsigned subtraction still gives the right interval across one wrap:
    // from 4294967290 to 10 is 16 ms.
    return static_cast<DWORD>(GetTickCount64());
}

DWORD timeGetTime() {
    return GetTickCount();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timespec now = Now(CLOCK_MONOTONIC);
    // Must use the same scale that QueryPerformanceFrequency reports; 2.5 seconds on the clock is
    // a count of 25000000.
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    frequency->QuadPart = kTicksPerSecond;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// FILETIME conversions

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
    if (!systemTime || !fileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& st = *systemTime;
    // The month test has to come before DaysInMonth, which would otherwise index outside its
    // table. The year limit also keeps the result from going negative, as 1601-01-01 maps to 0.
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t seconds =
        DaysFromCivil(st.wYear, st.wMonth, st.wDay) * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
    *fileTime = MakeFileTime(kFileTimeUnixEpoch + seconds * kTicksPerSecond + st.wMilliseconds * 10000LL);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    // Times with the top bit set are refused, so the value below is not negative and plain
    // division and remainder are enough.
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t value = FileTimeValue(*fileTime);
    int64_t seconds = value / kTicksPerSecond;  // since 1601, not negative
    // 134774 is the number of days from 1601-01-01 to 1970-01-01, so earlier dates give negative
    // day numbers.
    int64_t days = seconds / 86400 - 134774;    // since 1970
    int64_t secondOfDay = seconds % 86400;
    int64_t year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    systemTime->wDay = static_cast<WORD>(day);
    // The first 7 keeps the sum positive for days before 1970: day -1 gives (-1 + 7 + 4) % 7 = 3,
    // a Wednesday.
    systemTime->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    systemTime->wHour = static_cast<WORD>(secondOfDay / 3600);
    systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
    // Anything finer than a millisecond is dropped, so converting back with SystemTimeToFileTime
    // may not restore the exact value.
    systemTime->wMilliseconds = static_cast<WORD>(value % kTicksPerSecond / 10000);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    if (!fileTime || !localFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t value = FileTimeValue(*fileTime);
    // The whole second serves only to look up the zone offset. That offset is added to the full
    // value, so the sub-second part survives.
    time_t seconds = static_cast<time_t>(FloorDiv(value - kFileTimeUnixEpoch, kTicksPerSecond));
    std::tm tm{};
    if (!localtime_r(&seconds, &tm)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *localFileTime = MakeFileTime(value + static_cast<int64_t>(tm.tm_gmtoff) * kTicksPerSecond);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    if (!localFileTime || !fileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t value = FileTimeValue(*localFileTime);
    int64_t localSeconds = FloorDiv(value - kFileTimeUnixEpoch, kTicksPerSecond);
    // Floor division keeps this within 0 to 9999999 even before 1970: half a second earlier splits
    // into second -1 and fraction 5000000.
    int64_t fraction = value - kFileTimeUnixEpoch - localSeconds * kTicksPerSecond;
    // The local calendar fields, then the UTC instant that shows them.
    time_t fields = static_cast<time_t>(localSeconds);
    std::tm tm{};
    // gmtime_r is used just to split the local reading into calendar fields without applying a
    // zone; mktime then applies the machine's zone.
    if (!gmtime_r(&fields, &tm)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // gmtime_r sets this to 0, which would make mktime assume standard time; -1 lets it decide for
    // that date.
    tm.tm_isdst = -1;
    // -1 is also the valid second before 1970, so only errno tells a failure apart, and it must be
    // cleared first to hide an older error.
    errno = 0;
    time_t utc = mktime(&tm);
    if (utc == static_cast<time_t>(-1) && errno != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = MakeFileTime(kFileTimeUnixEpoch + static_cast<int64_t>(utc) * kTicksPerSecond + fraction);
    return TRUE;
}

// Compares as unsigned, so times with the top bit set sort last, unlike with FileTimeValue. Both
// pointers must be non-null.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
    uint64_t a = (static_cast<uint64_t>(first->dwHighDateTime) << 32) | first->dwLowDateTime;
    uint64_t b = (static_cast<uint64_t>(second->dwHighDateTime) << 32) | second->dwLowDateTime;
    return a < b ? -1 : (a > b ? 1 : 0);
}
