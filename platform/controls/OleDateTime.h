#pragma once
// COleDateTime: a date and time as the OLE DATE value (days since 1899-12-30, the time of day
// as the fraction; before that day the fraction still counts forward, as OLE keeps it). The
// date-time picker and its data exchange use it. Valid from year 100 to 9999; out-of-range
// fields leave the value invalid (GetStatus() == invalid), as the class library does.

#include "platform/core/WinDef.h"

#include <ctime>

class CString;

using DATE = double;

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE value) : m_dt(value) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    COleDateTime(const SYSTEMTIME& time);
    COleDateTime(time_t time);  // local time

    static COleDateTime GetCurrentTime();

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    // 0 on success; 1 (and status invalid) for fields out of range.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday … 7 = Saturday
    int GetDayOfYear() const;
    bool GetAsSystemTime(SYSTEMTIME& time) const;

    // strftime codes (%Y %m %d %H %M %S %y %j %w %%), GBK text copied as it is.
    CString Format(LPCTSTR format) const;

    bool operator==(const COleDateTime& o) const { return m_dt == o.m_dt && m_status == o.m_status; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
    bool operator>(const COleDateTime& o) const { return m_dt > o.m_dt; }

private:
    bool Fields(SYSTEMTIME& st) const;
};
