#pragma once
// Time: CTime and CTimeSpan (64-bit seconds), SYSTEMTIME and FILETIME conversions, the tick
// counters and the performance counter.
//
// Local time is the machine's time zone (TZ); the C library decides daylight saving. The machine
// clock is never changed by this program: SetLocalTime and SetSystemTime refuse with
// ERROR_ACCESS_DENIED.
//
// FILETIME counts 100-nanosecond intervals since 1601-01-01 UTC. GetTickCount counts
// milliseconds on the monotonic clock since the machine started and wraps after 49.7 days.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <ctime>

namespace platform {
// Thread-safe local / UTC broken-down time of t (all fields 0 when t cannot be represented).
std::tm LocalTm(time_t t);
std::tm GmtTm(time_t t);

// The markets' clock. Shanghai, Shenzhen and the precious-metals exchange keep China Standard
// Time (UTC+8, no daylight saving), and every market time is read and written on it, whatever
// zone the machine is set to; the machine's zone stays for the user's own times (file times,
// logs).
constexpr time_t kExchangeUtcOffset = 8 * 3600;
// The exchange's broken-down time of an instant (all fields 0 when t cannot be represented).
std::tm ExchangeTm(time_t t);
// The instant of exchange calendar fields, normalised as mktime does (tm_isdst is ignored);
// -1 when the fields cannot be represented.
time_t ExchangeTimeOf(const std::tm& fields);
// Now on the exchange's clock.
void GetExchangeTime(LPSYSTEMTIME time);
}  // namespace platform

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t seconds) : m_timeSpan(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_timeSpan(seconds +
                     60 * (static_cast<time_t>(minutes) + 60 * (hours + static_cast<time_t>(24) * days))) {}

    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    time_t GetTimeSpan() const { return m_timeSpan; }

    // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign; other text as is.
    CString Format(LPCSTR format) const;

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_timeSpan + other.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_timeSpan - other.m_timeSpan); }
    CTimeSpan operator-() const { return CTimeSpan(-m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan other) {
        m_timeSpan += other.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan other) {
        m_timeSpan -= other.m_timeSpan;
        return *this;
    }
    bool operator==(CTimeSpan other) const { return m_timeSpan == other.m_timeSpan; }
    bool operator!=(CTimeSpan other) const { return m_timeSpan != other.m_timeSpan; }
    bool operator<(CTimeSpan other) const { return m_timeSpan < other.m_timeSpan; }
    bool operator>(CTimeSpan other) const { return m_timeSpan > other.m_timeSpan; }
    bool operator<=(CTimeSpan other) const { return m_timeSpan <= other.m_timeSpan; }
    bool operator>=(CTimeSpan other) const { return m_timeSpan >= other.m_timeSpan; }

private:
    time_t m_timeSpan = 0;
};

// A point in time as 64-bit seconds since 1970-01-01 UTC. Constructors from calendar fields
// take local time and normalise as mktime does (31 February is 3 March); fields out of their
// range (year before 1900, month outside 1-12, day outside 1-31, hour, minute or second outside
// theirs) or a time mktime cannot represent give -1, as a failed mktime does. A SYSTEMTIME with
// a year before 1900 (an empty one) gives 0.
class CTime {
public:
    CTime() = default;
    CTime(time_t time) : m_time(time) {}
    // dst: -1 lets the C library decide, 0 standard time, 1 daylight saving time.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& time, int dst = -1);  // local calendar fields
    CTime(const FILETIME& time, int dst = -1);    // a UTC instant (sub-second part dropped)

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday … 7 = Saturday

    // Fill *tm (and return it); null when tm is null or the time is invalid.
    struct tm* GetLocalTm(struct tm* tm) const;
    struct tm* GetGmtTm(struct tm* tm) const;
    // Local calendar fields with milliseconds 0; false for an invalid time.
    bool GetAsSystemTime(SYSTEMTIME& time) const;

    // strftime codes over local time (Format) or UTC (FormatGmt). The format is GBK text and
    // its bytes outside the codes are copied as they are.
    CString Format(LPCSTR format) const;
    CString FormatGmt(LPCSTR format) const;

    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span) {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span) {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    bool operator==(CTime other) const { return m_time == other.m_time; }
    bool operator!=(CTime other) const { return m_time != other.m_time; }
    bool operator<(CTime other) const { return m_time < other.m_time; }
    bool operator>(CTime other) const { return m_time > other.m_time; }
    bool operator<=(CTime other) const { return m_time <= other.m_time; }
    bool operator>=(CTime other) const { return m_time >= other.m_time; }

private:
    time_t m_time = 0;
};

void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
BOOL SetLocalTime(const SYSTEMTIME* time);   // always FALSE, ERROR_ACCESS_DENIED
BOOL SetSystemTime(const SYSTEMTIME* time);  // always FALSE, ERROR_ACCESS_DENIED

DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
// The counter ticks at 10 MHz on the monotonic clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Fields are checked as Windows checks them (year 1601-30827, a real day of the month, time of
// day in range, milliseconds below 1000; the day of the week is ignored on input and computed on
// output); a bad value fails with ERROR_INVALID_PARAMETER.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// UTC ↔ local with the offset the time zone has at that instant.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);
