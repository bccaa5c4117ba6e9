/*
 * Converts between calendar fields and the OLE DATE number by way of a day count from 1970-01-01.
 * The constructors that take fields pass through SetDateTime, which checks them and sets the
 * status. The getters, GetAsSystemTime and Format read back through Fields, which fails unless the
 * status is valid. Time of day is kept to whole seconds on both paths.
 */
#include "platform/controls/OleDateTime.h"

#include "platform/core/CString.h"
#include "platform/core/Time.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day at the end, so month lengths follow one formula.
    // 400 years hold 146097 days, and 719468 shifts day 0 to 1970-01-01. That date becomes year
    // 1969, day 306: 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int* y, int* m, int* d) {
    z += 719468;
    // Negative counts are lowered first so that the division rounds down and doe stays within 0 to
    // 146096.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long yy = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0) to February (11). The month must be stored before the year,
    // since January and February belong to the next civil year.
    unsigned mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yy + (*m <= 2));
}

const long long kOleEpochDays = DaysFromCivil(1899, 12, 30);

int DaysIn(int year, int month) {
    // The month must be 1 to 12; SetDateTime tests it before the day for that reason.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& t) {
    SetDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

COleDateTime::COleDateTime(time_t time) {
    std::tm tm = platform::LocalTm(time);
    SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

COleDateTime COleDateTime::GetCurrentTime() {
    return COleDateTime(std::time(nullptr));
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    long long days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpochDays;
    // 18:00 gives 0.75. For 1899-12-29 06:00 the day is -1 and the stored value -1.25, since the
    // fraction is taken away from a negative day.
    double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the fraction still counts forward from the day's start.
    m_dt = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    m_status = valid;
    return 0;
}

bool COleDateTime::Fields(SYSTEMTIME& st) const {
    if (m_status != valid) return false;
    // Rounding toward zero undoes that form: -1.25 splits into day -1 and 0.25, which is 06:00.
    double whole = m_dt >= 0 ? std::floor(m_dt) : std::ceil(m_dt);
    double fraction = std::fabs(m_dt - whole);
    long long seconds = std::llround(fraction * 86400.0);
    long long days = static_cast<long long>(whole);
    // Rounding to seconds can fill up a day: 45000.999999 gives 86400 seconds and becomes midnight
    // of day 45001.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += m_dt >= 0 ? 1 : -1;
    }
    int y, m, d;
    CivilFromDays(days + kOleEpochDays, &y, &m, &d);
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(seconds / 3600);
    st.wMinute = static_cast<WORD>(seconds / 60 % 60);
    st.wSecond = static_cast<WORD>(seconds % 60);
    long long z = days + kOleEpochDays;
    // The remainder may be negative, hence the added 7; the 4 stands for Thursday at day 0.
    // 1899-12-30 has z = -25569, remainder -5, and (-5 + 7 + 4) % 7 = 6, a Saturday.
    st.wDayOfWeek = static_cast<WORD>(((z % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    return true;
}

int COleDateTime::GetYear() const {
    SYSTEMTIME st;
    return Fields(st) ? st.wYear : -1;
}
int COleDateTime::GetMonth() const {
    SYSTEMTIME st;
    return Fields(st) ? st.wMonth : -1;
}
int COleDateTime::GetDay() const {
    SYSTEMTIME st;
    return Fields(st) ? st.wDay : -1;
}
int COleDateTime::GetHour() const {
    SYSTEMTIME st;
    return Fields(st) ? st.wHour : -1;
}
int COleDateTime::GetMinute() const {
    SYSTEMTIME st;
    return Fields(st) ? st.wMinute : -1;
}
int COleDateTime::GetSecond() const {
    SYSTEMTIME st;
    return Fields(st) ? st.wSecond : -1;
}
int COleDateTime::GetDayOfWeek() const {
    SYSTEMTIME st;
    // SYSTEMTIME counts Sunday as 0, while callers here get 1.
    return Fields(st) ? st.wDayOfWeek + 1 : -1;
}
int COleDateTime::GetDayOfYear() const {
    SYSTEMTIME st;
    if (!Fields(st)) return -1;
    // 1 January is day 1, so 1 March 2024 gives 31 + 29 + 1 = 61.
    return static_cast<int>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) - DaysFromCivil(st.wYear, 1, 1)) + 1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const {
    return Fields(time);
}

CString COleDateTime::Format(LPCTSTR format) const {
    SYSTEMTIME st;
    if (!Fields(st) || !format) return CString();
    std::string out;
    char buf[16];
    for (const char* p = format; *p; ++p) {
        // A percent sign at the very end is copied as it is. Scanning bytes does not split GBK
        // characters, whose second byte is 0x40 or higher and so cannot be '%'.
        if (*p != '%' || !p[1]) {
            out.push_back(*p);
            continue;
        }
        ++p;
        switch (*p) {
            case 'Y':
                std::snprintf(buf, sizeof buf, "%04d", st.wYear);
                break;
            case 'y':
                std::snprintf(buf, sizeof buf, "%02d", st.wYear % 100);
                break;
            case 'm':
                std::snprintf(buf, sizeof buf, "%02d", st.wMonth);
                break;
            case 'd':
                std::snprintf(buf, sizeof buf, "%02d", st.wDay);
                break;
            case 'H':
                std::snprintf(buf, sizeof buf, "%02d", st.wHour);
                break;
            case 'M':
                std::snprintf(buf, sizeof buf, "%02d", st.wMinute);
                break;
            case 'S':
                std::snprintf(buf, sizeof buf, "%02d", st.wSecond);
                break;
            case 'j':
                std::snprintf(buf, sizeof buf, "%03d", GetDayOfYear());
                break;
            case 'w':
                std::snprintf(buf, sizeof buf, "%d", st.wDayOfWeek);
                break;
            case '%':
                std::snprintf(buf, sizeof buf, "%%");
                break;
            default:
                // An unknown code is put out unchanged with its percent sign.
                std::snprintf(buf, sizeof buf, "%%%c", *p);
                break;
        }
        out += buf;
    }
    return CString(out.c_str());
}
