/*
 * Checks calendar and clock conversions against fixed instants: local times and spans, FILETIME
 * counts of 100 ns units since 1601, the system's clocks and counters, and a China-time clock that
 * ignores the machine's zone. FILETIME values pass through Value and FromValue so that they can be
 * compared and built as single 64-bit numbers. The expected local times are right only while TZ
 * names Shanghai. The last test changes TZ for the whole process, so it must restore it for
 * whatever runs afterwards.
 */
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The tests run with TZ=Asia/Shanghai (UTC+8; daylight saving only in 1986-1991).

namespace {

// Takes plain ints and checks nothing, so impossible dates such as month 13 can be built on
// purpose. wDayOfWeek stays 0 whatever the date is, so the conversions under test have to work
// without it.
SYSTEMTIME MakeSystemTime(int y, int mo, int d, int h, int mi, int s, int ms) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

uint64_t Value(const FILETIME& ft) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FromValue(uint64_t v) {
    // The low half comes first in FILETIME, and the narrowing cast keeps just the lower 32 bits.
    // 0x8000000000000000 gives low 0 and high 0x80000000.
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

}  // namespace

TEST(CTime, LocalFieldsInShanghai) {
    CTime t(2024, 1, 15, 9, 30, 5);
    EXPECT_EQ(t.GetTime(), 1705282205);  // 2024-01-15 01:30:05 UTC
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 1);
    EXPECT_EQ(t.GetDay(), 15);
    EXPECT_EQ(t.GetHour(), 9);
    EXPECT_EQ(t.GetMinute(), 30);
    EXPECT_EQ(t.GetSecond(), 5);
    EXPECT_EQ(t.GetDayOfWeek(), 2);  // Monday (1 = Sunday)

    // Local midnight, and the day normalised as mktime does.
    EXPECT_EQ(CTime(1970, 1, 1, 8, 0, 0).GetTime(), 0);
    // A day up to 31 is accepted in any month and carried over: February 2024 has 29 days, so the
    // 31st becomes 2 March.
    EXPECT_EQ(CTime(2024, 2, 31, 0, 0, 0), CTime(2024, 3, 2, 0, 0, 0));
    // 64-bit seconds: beyond 2038.
    EXPECT_EQ(CTime(2040, 6, 1, 8, 0, 0).GetTime(), 2222121600LL);

    // Each row puts exactly one field just outside its range. Such input is not normalised but
    // gives the time -1.
    struct Bad {
        int y, mo, d, h, mi, s;
    } bad[] = {{1899, 1, 1, 0, 0, 0},  {2024, 0, 1, 0, 0, 0},  {2024, 13, 1, 0, 0, 0},
               {2024, 1, 0, 0, 0, 0},  {2024, 1, 32, 0, 0, 0}, {2024, 1, 1, 24, 0, 0},
               {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}};
    for (const auto& b : bad)
        EXPECT_EQ(CTime(b.y, b.mo, b.d, b.h, b.mi, b.s).GetTime(), -1) << b.y << "-" << b.mo << "-" << b.d;

    SYSTEMTIME empty{};
    // An all-zero SYSTEMTIME gives time 0, not -1, although month 0 is refused when the fields are
    // passed one by one.
    EXPECT_EQ(CTime(empty).GetTime(), 0);
    SYSTEMTIME st = MakeSystemTime(2024, 1, 15, 9, 30, 5, 999);
    // The 999 milliseconds are dropped, not rounded up to the next second.
    EXPECT_EQ(CTime(st), t);
    SYSTEMTIME back{};
    ASSERT_TRUE(t.GetAsSystemTime(back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wHour, 9);
    EXPECT_EQ(back.wDayOfWeek, 1);  // SYSTEMTIME counts from 0 = Sunday
    EXPECT_EQ(back.wMilliseconds, 0);

    struct tm tm {};
    // The result is the caller's own buffer, and a null buffer gives null back instead of a shared
    // one.
    ASSERT_EQ(t.GetLocalTm(&tm), &tm);
    EXPECT_EQ(tm.tm_hour, 9);
    EXPECT_EQ(t.GetLocalTm(nullptr), nullptr);
    ASSERT_EQ(t.GetGmtTm(&tm), &tm);
    // 09:30 in Shanghai is 01:30 in UTC.
    EXPECT_EQ(tm.tm_hour, 1);
}

TEST(CTime, FormatTable) {
    CTime t(2024, 3, 5, 14, 7, 9);
    // gmt selects FormatGmt, which turns 14:07 local time into 06:07. In "%%%d%%" the pairs are
    // consumed from the left: a percent sign, the day 05, and another percent sign.
    struct Case {
        const char* format;
        const char* expected;
        bool gmt;
    } cases[] = {
        {"%Y-%m-%d %H:%M:%S", "2024-03-05 14:07:09", false},
        {"%Y%m%d", "20240305", false},
        {"%H:%M", "06:07", true},
        {"%Y年%m月%d日 %A", "2024年03月05日 Tuesday", false},  // GBK bytes pass through
        {"%%%d%%", "%05%", false},
        {"%p", "PM", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        CString text = c.gmt ? t.FormatGmt(c.format) : t.Format(c.format);
        EXPECT_STREQ(static_cast<LPCSTR>(text), c.expected) << c.format;
    }
    // The result has 304 characters, so formatting must not cut off at a small fixed buffer.
    std::string longFormat(300, 'x');
    longFormat += "%Y";
    EXPECT_EQ(std::string(static_cast<LPCSTR>(t.Format(longFormat.c_str()))), std::string(300, 'x') + "2024");
}

TEST(CTime, ArithmeticWithSpans) {
    CTime start(2024, 2, 28, 23, 0, 0);
    CTimeSpan span(1, 2, 3, 4);
    // 86400 + 7200 + 180 + 4 seconds.
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    CTime later = start + span;
    EXPECT_EQ(later.Format("%Y-%m-%d %H:%M:%S"), CString("2024-03-01 01:03:04"));  // leap day crossed
    EXPECT_EQ(later - start, span);
    EXPECT_EQ(later - span, start);
    EXPECT_TRUE(start < later);
    EXPECT_TRUE(later >= start);
    EXPECT_TRUE(start != later);
    CTime moving = start;
    // 23:00 on the 28th plus one hour is midnight on the 29th, and two hours less is 22:00 on the
    // 28th again.
    moving += CTimeSpan(0, 1, 0, 0);
    EXPECT_EQ(moving.GetDay(), 29);
    moving -= CTimeSpan(0, 2, 0, 0);
    EXPECT_EQ(moving.GetHour(), 22);

    // Hours, minutes and seconds are what remains after the larger units, while the totals cover
    // the whole span. 25 h 61 min 61 s is 93721 seconds: 1 day, 2 h, 2 min and 1 s, or 26 whole
    // hours. Negative spans truncate toward zero, so -5400 seconds gives -1 hour and -30 minutes,
    // and Format repeats the sign on each of these parts.
    struct Case {
        CTimeSpan span;
        LONGLONG days;
        LONG hours, minutes, seconds;
        LONGLONG totalHours, totalMinutes;
        const char* formatted;
    } cases[] = {
        {CTimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 26, 1563, "1 02:03:04 %"},
        {CTimeSpan(0, 0, 0, 59), 0, 0, 0, 59, 0, 0, "0 00:00:59 %"},
        {CTimeSpan(0, 25, 61, 61), 1, 2, 2, 1, 26, 1562, "1 02:02:01 %"},
        {-CTimeSpan(0, 1, 30, 0), 0, -1, -30, 0, -1, -90, "0 -1:-30:00 %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.GetDays(), c.days);
        EXPECT_EQ(c.span.GetHours(), c.hours);
        EXPECT_EQ(c.span.GetMinutes(), c.minutes);
        EXPECT_EQ(c.span.GetSeconds(), c.seconds);
        EXPECT_EQ(c.span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(c.span.GetTotalMinutes(), c.totalMinutes);
        EXPECT_STREQ(static_cast<LPCSTR>(c.span.Format("%D %H:%M:%S %%")), c.formatted);
    }
    EXPECT_EQ(CTimeSpan(10) + CTimeSpan(5), CTimeSpan(15));
    EXPECT_EQ(CTimeSpan(10) - CTimeSpan(15), CTimeSpan(-5));
    // A code that spans do not know is copied unchanged, and the text after it is still formatted.
    EXPECT_STREQ(static_cast<LPCSTR>(CTimeSpan(3).Format("%X %S")), "%X 03");
}

TEST(FileTime, SystemTimeRoundTrips) {
    // One second is 10,000,000 units, so the 500 ms in the third row add 5,000,000. The first row
    // is the start of the count, and the last uses 30827, the highest year a SYSTEMTIME supports.
    struct Case {
        SYSTEMTIME st;
        uint64_t value;
        WORD dayOfWeek;
    } cases[] = {
        {MakeSystemTime(1601, 1, 1, 0, 0, 0, 0), 0, 1},
        {MakeSystemTime(1970, 1, 1, 0, 0, 0, 0), 116444736000000000ULL, 4},
        {MakeSystemTime(2000, 2, 29, 12, 0, 0, 500), 125962992005000000ULL, 2},
        {MakeSystemTime(2024, 12, 31, 23, 59, 59, 999), 133801631999990000ULL, 2},
        {MakeSystemTime(30827, 12, 31, 23, 59, 59, 999), 0x7FFF35F4F06C58F0ULL, 5},
    };
    for (const auto& c : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st.wYear;
        EXPECT_EQ(Value(ft), c.value) << c.st.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        // Compared with the table because the input's own weekday is always 0: it has to be worked
        // out from the date.
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.st.wYear;
    }

    // Unlike CTime, this conversion refuses a day that the month does not have instead of carrying
    // it over. The other rows are a year before 1601, month 13, hour 24 and millisecond 1000.
    SYSTEMTIME bad[] = {
        MakeSystemTime(1600, 12, 31, 0, 0, 0, 0), MakeSystemTime(2023, 2, 29, 0, 0, 0, 0),
        MakeSystemTime(2024, 4, 31, 0, 0, 0, 0),  MakeSystemTime(2024, 13, 1, 0, 0, 0, 0),
        MakeSystemTime(2024, 1, 1, 24, 0, 0, 0),  MakeSystemTime(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (const auto& st : bad) {
        FILETIME ft{123, 456};
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // The smallest value with the top bit set, which the conversion refuses.
    FILETIME tooLarge = FromValue(0x8000000000000000ULL);
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &st));

    // CTime from a FILETIME is the UTC instant.
    FILETIME ft = FromValue(116444736000000000ULL + 1705282205ULL * 10000000ULL + 1234567);
    EXPECT_EQ(CTime(ft).GetTime(), 1705282205);

    // The comparison must be unsigned: as a signed number tooLarge would be negative and sort
    // before ft.
    EXPECT_EQ(CompareFileTime(&ft, &tooLarge), -1);
    EXPECT_EQ(CompareFileTime(&tooLarge, &ft), 1);
    EXPECT_EQ(CompareFileTime(&ft, &ft), 0);
}

TEST(FileTime, LocalConversionUsesTheOffsetOfThatInstant) {
    // The offset has to come from the converted instant, not from today's rule: July 1988 needs 9
    // hours, January 1988 only 8. The 1969 row falls before 1970 in UTC but after it in local
    // time, at 04:00 on 1 January.
    struct Case {
        SYSTEMTIME utc;
        int offsetHours;
    } cases[] = {
        {MakeSystemTime(2024, 7, 1, 12, 0, 0, 250), 8},
        {MakeSystemTime(1988, 7, 1, 12, 0, 0, 0), 9},  // China observed daylight saving in 1988
        {MakeSystemTime(1988, 1, 1, 12, 0, 0, 0), 8},
        {MakeSystemTime(1969, 12, 31, 20, 0, 0, 0), 8},  // before 1970
    };
    for (const auto& c : cases) {
        FILETIME utc{}, local{}, back{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        EXPECT_EQ(static_cast<int64_t>(Value(local) - Value(utc)), c.offsetHours * 3600LL * 10000000LL)
            << c.utc.wYear;
        // The way back gets only the local time, and must still find the same offset to arrive at
        // the original instant.
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(Value(back), Value(utc)) << c.utc.wYear;
    }
}

TEST(SystemClock, LocalAndUtcAndCounters) {
    SYSTEMTIME local{}, utc{};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    FILETIME lf{}, uf{};
    SystemTimeToFileTime(&local, &lf);
    SystemTimeToFileTime(&utc, &uf);
    int64_t diffSeconds = static_cast<int64_t>(Value(lf) - Value(uf)) / 10000000;
    // The two clocks are read one after the other, so a difference of up to two seconds from the 8
    // hours is accepted.
    EXPECT_NEAR(diffSeconds, 8 * 3600, 2);
    EXPECT_LT(local.wMilliseconds, 1000);

    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    EXPECT_NEAR(static_cast<double>(CTime(now).GetTime()),
                static_cast<double>(CTime::GetCurrentTime().GetTime()), 2);

    SetLastError(0);
    // Setting the clock is refused, so callers must expect FALSE with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(SetLocalTime(&local));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetSystemTime(&utc));

    DWORD t0 = GetTickCount();
    ULONGLONG t64 = GetTickCount64();
    EXPECT_EQ(static_cast<DWORD>(t64) - t0, 0u) << "same clock, within a millisecond";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DWORD t1 = GetTickCount();
    EXPECT_GE(t1 - t0, 20u);  // unsigned difference: right also across the 49.7-day wrap
    EXPECT_LT(t1 - t0, 2000u);
    // Subtracting t0 makes sense only because timeGetTime must count from the same origin as
    // GetTickCount.
    EXPECT_GE(timeGetTime() - t0, 20u);

    LARGE_INTEGER frequency{}, c0{}, c1{};
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    QueryPerformanceCounter(&c0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QueryPerformanceCounter(&c1);
    // At 10,000,000 counts a second, 5 ms are 50,000 counts.
    EXPECT_GE(c1.QuadPart - c0.QuadPart, 50000);
}

TEST(SystemClock, LocalTmIsThreadSafe) {
    // Several threads converting different times at once each get their own answer.
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int i = 0; i < 4; ++i) {
        // i is copied because the loop changes it while threads run. wrong is shared by reference,
        // which holds up because all threads are joined before it goes out of scope.
        threads.emplace_back([i, &wrong] {
            // Thread i works one hour after thread i - 1, giving local hours 9 to 12 and UTC hours
            // 1 to 4. An answer taken from another thread's conversion would therefore show a
            // wrong hour.
            time_t t = 1705282205 + i * 3600;
            for (int k = 0; k < 2000; ++k) {
                std::tm tm = platform::LocalTm(t);
                if (tm.tm_hour != 9 + i || tm.tm_year != 124) ++wrong;
                std::tm g = platform::GmtTm(t);
                if (g.tm_hour != 1 + i) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The markets' clock does not follow the machine's zone: a machine on UTC, or in New York
// (daylight saving in July), reads the same exchange times as one in Shanghai.
TEST(ExchangeClock, IsChinaTimeInEveryMachineZone) {
    struct Case {
        time_t instant;
        int year, month, day, hour, minute;
    } cases[] = {
        {1705282205, 2024, 1, 15, 9, 30},  // 01:30:05 UTC
        {1720025400, 2024, 7, 4, 0, 50},   // 16:50 UTC the day before: the exchange's date moves on
        {1720079940, 2024, 7, 4, 15, 59},
        {583693200, 1988, 7, 1, 1, 0},  // no daylight saving on the exchange's clock, even in 1988
    };
    const char* before = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    for (const char* zone : {"Asia/Shanghai", "UTC", "America/New_York"}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ before any conversion runs.
        tzset();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.instant));
            const std::tm tm = platform::ExchangeTm(c.instant);
            EXPECT_EQ(tm.tm_year + 1900, c.year);
            EXPECT_EQ(tm.tm_mon + 1, c.month);
            EXPECT_EQ(tm.tm_mday, c.day);
            EXPECT_EQ(tm.tm_hour, c.hour);
            EXPECT_EQ(tm.tm_min, c.minute);
            // The way back must read the fields as China time too, whatever zone the machine is
            // set to.
            EXPECT_EQ(platform::ExchangeTimeOf(tm), c.instant);
        }
        // Fields out of range normalise as mktime does: 31 February is 2 March in 2024.
        std::tm fields{};
        fields.tm_year = 124;
        fields.tm_mon = 1;
        fields.tm_mday = 31;
        fields.tm_hour = 9;
        // Must have no effect: if the flag were honoured as mktime does, the hour could come back
        // shifted from 9.
        fields.tm_isdst = 1;
        const std::tm back = platform::ExchangeTm(platform::ExchangeTimeOf(fields));
        EXPECT_EQ(back.tm_mon + 1, 3);
        EXPECT_EQ(back.tm_mday, 2);
        EXPECT_EQ(back.tm_hour, 9);

        SYSTEMTIME now{};
        // With TZ set to UTC, a clock that followed the machine's zone would be 8 hours behind the
        // expected time here.
        platform::GetExchangeTime(&now);
        const std::tm expected = platform::ExchangeTm(std::time(nullptr));
        EXPECT_EQ(now.wDay, expected.tm_mday);
        EXPECT_EQ(now.wHour, expected.tm_hour);
    }
    // A variable that was not set before is removed again instead of being left behind as an empty
    // one.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Without this, later local conversions could go on using New York, the last zone of the loop.
    tzset();
}
