// The trades of a past day (2110): consistent with the day's minute path, pages counted back
// from the last trade, little-endian records inside the big-endian body, and the faulty forms.
#include "tools/quotesim/DayTicks.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kDay = 20240104;

// hhmm of the minute that holds a trade at hhmmss (a minute ends at its clock time); the
// opening minute's trade is the opening auction's, before 9:30.
uint32_t MinuteOf(int32_t hhmmss) {
    const int seconds = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
    const int end = (seconds + 59) / 60;
    return static_cast<uint32_t>(end / 60 * 100 + end % 60);
}

TEST(DayTicksTest, TradesFollowTheMinutePath) {
    quotesim::Market market(3, 20);
    for (const quotesim::SimStock& s : market.Stocks()) {
        const quotesim::SimMinuteDay day = quotesim::MinuteDayOf(s, kDay);
        const std::vector<quotesim::SimDayTick> ticks = quotesim::DayTicks(s, kDay);
        ASSERT_GE(ticks.size(), day.minutes.size()) << s.id;
        // Per minute: the volumes add up to the minute's volume, the last trade is at its price.
        size_t k = 0;
        for (size_t p = 0; p < day.minutes.size(); ++p) {
            const uint32_t clock = quotesim::PositionTime(static_cast<int>(p));
            double volume = 0;
            float last = 0;
            while (k < ticks.size() && (p == 0 ? ticks[k].time < 93000 : MinuteOf(ticks[k].time) == clock)) {
                volume += ticks[k].volume;
                last = ticks[k].price;
                if (k > 0) {
                    EXPECT_GE(ticks[k].time, ticks[k - 1].time) << s.id << " " << k;
                }
                ++k;
            }
            const double minuteVolume = day.minutes[p].volume - (p > 0 ? day.minutes[p - 1].volume : 0.0f);
            EXPECT_NEAR(volume, minuteVolume, 1.0) << s.id << " minute " << p;
            EXPECT_FLOAT_EQ(last, day.minutes[p].price) << s.id << " minute " << p;
        }
        EXPECT_EQ(k, ticks.size()) << s.id;
    }
}

TEST(DayTicksTest, AnswersCountBackFromTheLastTradeAndCarryTheFaultyForms) {
    quotesim::Market market(3, 20);
    const quotesim::SimStock& s = market.Stocks().front();
    const std::vector<quotesim::SimDayTick> ticks = quotesim::DayTicks(s, kDay);
    const int total = static_cast<int>(ticks.size());
    struct Case {
        const char* what;
        int wanted;
        quotesim::DayTicksFault fault;
        int total, first, count, records;
    } cases[] = {
        {"nine", 9, quotesim::DayTicksFault::None, total, total - 9, 9, 9},
        {"all and more", total + 5, quotesim::DayTicksFault::None, total, 0, total, total},
        {"none", 0, quotesim::DayTicksFault::None, total, total, 0, 0},
        {"count beyond body", 9, quotesim::DayTicksFault::CountBeyondBody, total, total - 9, 11, 9},
        {"negative total", 9, quotesim::DayTicksFault::NegativeTotal, -1, total - 9, 9, 9},
        {"negative first", 9, quotesim::DayTicksFault::NegativeFirst, total, -1, 9, 9},
        {"oversized total", 9, quotesim::DayTicksFault::OversizedTotal, 32760, total - 9, 9, 9},
    };
    for (const Case& c : cases) {
        const std::string body = quotesim::DayTicksBody(s, kDay, c.wanted, {c.fault});
        quotesim::BodyReader r(body, quotesim::ByteOrder::Big);
        uint32_t id = 0, date = 0;
        float ref = 0;
        int16_t t = 0, first = 0;
        uint16_t count = 0;
        ASSERT_TRUE(r.U32(id) && r.U32(date) && r.F32(ref) && r.I16(t) && r.I16(first) && r.U16(count))
            << c.what;
        EXPECT_EQ(id, s.id) << c.what;
        EXPECT_EQ(date, kDay) << c.what;
        EXPECT_FLOAT_EQ(ref, quotesim::MinuteDayOf(s, kDay).prevClose) << c.what;
        EXPECT_EQ(t, c.total) << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        ASSERT_EQ(body.size(), 18u + 16u * static_cast<size_t>(c.records)) << c.what;
        if (c.records == 0) continue;
        // The first record, little-endian, is trade total - records.
        const quotesim::SimDayTick& want = ticks[static_cast<size_t>(total - c.records)];
        quotesim::BodyReader rec(std::string_view(body).substr(18), quotesim::ByteOrder::Little);
        int32_t time = 0;
        float price = 0, volume = 0;
        uint8_t side = 0;
        ASSERT_TRUE(rec.I32(time) && rec.F32(price) && rec.F32(volume) && rec.U8(side));
        EXPECT_EQ(time, want.time) << c.what;
        EXPECT_FLOAT_EQ(price, want.price) << c.what;
        EXPECT_FLOAT_EQ(volume, want.volume) << c.what;
        EXPECT_EQ(side, want.side) << c.what;
    }
}

}  // namespace
