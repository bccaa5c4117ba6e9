#include "src/stockdb/Sessions.h"
#include "src/stockdb/Stock.h"

#include "platform/core/Time.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
    char market;
    int in;
    int out;
};

TEST(SessionsTest, TimeToPositionAtTheSessionBoundaries) {
    const Conversion cases[] = {
        // A shares: the lunch break folds onto 119, the close onto 240.
        {0, 925, 0},
        {0, 930, 0},
        {0, 931, 1},
        {0, 1129, 119},
        {0, 1130, 119},
        {0, 1245, 119},
        {0, 1259, 119},
        {0, 1300, 120},
        {0, 1301, 121},
        {0, 1459, 239},
        {0, 1500, 240},
        {0, 1530, 240},
        {1, 1300, 120},
        {9, 1500, 240},
        // Hong Kong.
        {2, 959, 0},
        {2, 1000, 0},
        {2, 1229, 149},
        {2, 1300, 149},
        {2, 1429, 149},
        {2, 1430, 150},
        {2, 1600, 240},
        {2, 1601, 240},
        // Precious metals: 06:00 to 05:15 of the next day, after midnight written as hours 24-29.
        {3, 600, 0},
        {3, 601, 1},
        {3, 2400, 1080},
        {4, 2515, 1155},
        {4, 2915, 1395},
        {4, 2916, 0},
        {4, 115, 0},
        {3, 559, 0},
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(CStock::Time2Pos(static_cast<short>(c.in), c.market), c.out)
            << int(c.market) << " " << c.in;
    }
}

TEST(SessionsTest, PositionToTimeAtTheSessionBoundaries) {
    const Conversion cases[] = {
        {0, 0, 930},    {0, 119, 1129}, {0, 120, 1130}, {0, 121, 1301}, {0, 240, 1500},
        {0, 241, 0},    {0, -1, 0},     {2, -1, 1000},  {2, 0, 1000},   {2, 149, 1229},
        {2, 150, 1430}, {2, 240, 1600}, {2, 300, 1600}, {3, 0, 600},    {3, 1079, 2359},
        {3, 1080, 0},   {4, 1155, 115}, {4, 1395, 515}, {4, 1396, 0},
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(CStock::Pos2Time(static_cast<short>(c.in), c.market), c.out)
            << int(c.market) << " " << c.in;
    }
}

TEST(SessionsTest, SecondsClampedIntoTheDay) {
    const Conversion cases[] = {
        {0, 80000, 930},   {0, 93000, 930},   {0, 112959, 1129}, {0, 113000, 1129}, {0, 123000, 1129},
        {0, 130000, 1300}, {0, 150000, 1500}, {0, 153000, 1500}, {2, 90000, 1000},  {2, 122859, 1228},
        {2, 123000, 1229}, {2, 143000, 1430}, {2, 170000, 1600}, {3, 10000, 100},   {4, 235959, 2359},
    };
    for (const Conversion& c : cases) EXPECT_EQ(CStock::Sec2Min(c.in, c.market), c.out) << c.in;
}

TEST(SessionsTest, MinuteBarEnds) {
    struct Case {
        LONGLONG time;
        int period;
        LONGLONG end;
    };
    const Case cases[] = {
        // 5 minutes (any period other than 1, 2, 3).
        {930, 0, 935},
        {931, 0, 935},
        {935, 0, 935},
        {936, 0, 940},
        {1300, 0, 1130},
        {1301, 0, 1305},
        {1500, 5, 1500},
        // 15, 30 and 60 minutes.
        {1016, 1, 1030},
        {1001, 2, 1030},
        {1031, 3, 1130},
        {1301, 3, 1400},
        {1500, 3, 1500},
        // Dates in front of hhmm are kept, also yymmddhhmm stamps past the signed 32-bit range.
        {201012310931LL, 0, 201012310935LL},
        {2212311301LL, 3, 2212311400LL},
        {4012311459LL, 0, 4012311500LL},
    };
    for (const Case& c : cases) EXPECT_EQ(CStock::Time2Time(c.time, c.period, 0), c.end) << c.time;
}

TEST(SessionsTest, FiveMinuteStampToDay) {
    EXPECT_EQ(CStock::Min5Time2Day(1012311500LL), 20101231);
    EXPECT_EQ(CStock::Min5Time2Day(2512311500LL), 20251231);  // beyond 2^31 as unsigned
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(CStock::Min5Time2Day(12311500), now.wYear * 10000 + 1231);  // mmddhhmm: this year
}

TEST(SessionsTest, DayShapeOfEachMarket) {
    EXPECT_EQ(CStock::get_total_minute(0), 240);
    EXPECT_EQ(CStock::get_total_minute(2), 240);
    EXPECT_EQ(CStock::get_total_minute(3), 1395);
    EXPECT_EQ(CStock::get_total_minute(4), 1395);
    EXPECT_EQ(CStock::get_ml_step(1), 60);
    EXPECT_EQ(CStock::get_ml_step(3), 120);
    EXPECT_EQ(CStock::get_ml_segment(0), 5);
    EXPECT_EQ(CStock::get_ml_segment(4), 12);
}

TEST(SessionsTest, SessionArrays) {
    const minute_span_s spans[] = {{570, 690}, {780, 900}};
    EXPECT_EQ(ml_get_total(spans, 2), 240);
    EXPECT_EQ(ml_get_seq_from_minute(569, spans, 2), 0);
    EXPECT_EQ(ml_get_seq_from_minute(690, spans, 2), 120);
    EXPECT_EQ(ml_get_seq_from_minute(700, spans, 2), 0);  // in the break
    EXPECT_EQ(ml_get_seq_from_minute(781, spans, 2), 121);
    EXPECT_EQ(ml_get_seq_from_minute(901, spans, 2), 0);
    EXPECT_EQ(ml_get_minute_from_seq(120, spans, 2), 690);
    EXPECT_EQ(ml_get_minute_from_seq(121, spans, 2), 781);
    EXPECT_EQ(ml_get_minute_from_seq(241, spans, 2), 0);
    WORD hour = 0;
    WORD minute = 0;
    ml_get_minute_hu(1755, &hour, &minute);
    EXPECT_EQ(hour, 5);
    EXPECT_EQ(minute, 15);
}

TEST(SessionsTest, PreciousMetalsClock) {
    // Day start at a server time past 2^31 seconds, so unsigned arithmetic matters.
    const DWORD start = 0x90000000u;
    tagTimeAck ack{start + 3629, start, 0};
    set_time(0, &ack);
    EXPECT_EQ(get_minute(0), 60u);  // 60.48 minutes, rounded
    ack.dwCurrent = start + 3630;
    set_time(0, &ack);
    EXPECT_EQ(get_minute(0), 61u);  // 60.5 rounds up
    EXPECT_EQ(get_minute_from_time(0, start - 1), -1);
    EXPECT_EQ(get_minute_from_time(0, start), 0);
    EXPECT_EQ(get_minute_from_time(0, start + 59), 0);
    EXPECT_EQ(get_minute_from_time(0, start + 60), 1);
    EXPECT_EQ(get_seq_from_time(0, start + 600), 10);
    EXPECT_EQ(get_minute_from_seq(0, 0), 360);
    EXPECT_EQ(get_minute_from_seq(0, 1395), 1755);
    EXPECT_EQ(get_minute_from_seq(0, 1396), 0);
    EXPECT_EQ(get_minute_from_seq(0, -1), 0);
}

TEST(SessionsTest, MinuteDataId) {
    set_minute_data_id(0, 4711);
    EXPECT_EQ(get_minute_data_id(0), 4711);
}

}  // namespace
