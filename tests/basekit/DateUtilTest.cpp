/*
 * Checks util::GetDate, which formats a time in seconds since 1970 by a pattern of single letters.
 * LocalTime builds the inputs in the machine's current zone, so it has to run while that zone is
 * still China time; the formatted result must not depend on the zone.
 */
#include "src/basekit/DateUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Seconds since 1970 of a local time (the tests run in Asia/Shanghai).
int32_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies; the result must fit 32 bits, which
    // ends in January 2038.
    t.tm_isdst = -1;
    return static_cast<int32_t>(std::mktime(&t));
}

TEST(DateUtilTest, PatternsOfTheSystem) {
    // Month, day, hour, minute and second are all single digits, so a lost leading zero shows.
    // Characters that are not pattern letters, Chinese text included, are copied as they are.
    const int32_t when = LocalTime(2016, 3, 5, 9, 7, 8);
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"Ymd", "20160305"},
        {"Y-m-d", "2016-03-05"},
        {"ymdHi", "1603050907"},
        {"His", "090708"},
        {"H:i", "09:07"},
        {"Y年m月d日 s秒", "2016年03月05日 08秒"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(util::GetDate(c.pattern, &when), c.expected);
    }
}

TEST(DateUtilTest, TwoDigitFieldsArePaddedAndYearWraps) {
    const int32_t when = LocalTime(2001, 1, 2, 0, 0, 9);
    EXPECT_EQ(util::GetDate("y m d H i s", &when), "01 01 02 00 00 09");
    const int32_t lateEvening = LocalTime(2023, 12, 31, 23, 59, 59);
    EXPECT_EQ(util::GetDate("YmdHis", &lateEvening), "20231231235959");
}

// A machine on UTC (or any other zone) formats a market time as the exchange reads it: the
// metals tick at 10:05 China time is 10:05, not 02:05.
TEST(DateUtilTest, MarketTimesReadTheExchangesClockInEveryMachineZone) {
    // Both times are computed before TZ changes, as LocalTime would give other seconds under
    // another zone.
    const int32_t tick = LocalTime(2024, 1, 15, 10, 5, 30);
    const int32_t nearMidnight = LocalTime(2024, 1, 16, 0, 30, 0);  // 16:30 UTC the day before
    const char* before = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv.
    const std::string saved = before ? before : "";
    for (const char* zone : {"UTC", "America/New_York", "Asia/Shanghai"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(util::GetDate("H:i:s", &tick), "10:05:30");
        EXPECT_EQ(util::GetDate("YmdHi", &nearMidnight), "202401160030");
    }
    // An unset TZ is restored as unset, not as empty. The checks above use EXPECT, which carries
    // on after a failure, so this restoring is still reached.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(DateUtilTest, NullTimeIsNowAndNullPatternIsEmpty) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Only the year is compared, since the clock moves on between the two readings.
    EXPECT_EQ(util::GetDate("Y"), std::to_string(local.tm_year + 1900));
    EXPECT_EQ(util::GetDate(nullptr), "");
}

}  // namespace
