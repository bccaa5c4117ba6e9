// Volumes reach the terminal in its own units: shares for stocks, lots for indices, so that the
// quote table's amount, volume and average price agree (amount = shares x average price), and
// every reply counts the same security in the same unit.
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Security {
    uint32_t id;
    double sharesPerUnit;  // how the terminal turns one volume unit into shares
};

// The average price of `amount` yuan over `volume` wire units must lie within the day's range.
void ExpectAveragePrice(double amount, double volume, const Security& sec, float low, float high,
                        const char* what) {
    ASSERT_GT(volume, 0) << what << ' ' << sec.id;
    const double average = amount / (volume * sec.sharesPerUnit);
    EXPECT_GE(average, low - 0.011) << what << ' ' << sec.id;
    EXPECT_LE(average, high + 0.011) << what << ' ' << sec.id;
}

TEST(VolumeUnitsTest, EveryReplyCountsASecurityInTheTerminalsUnit) {
    quotesim::Market market(7, 40);
    for (int i = 0; i < 30; ++i) market.Step();
    const Security cases[] = {
        {600000, 1},   // Shanghai stock: shares
        {1000001, 1},  // Shenzhen stock: shares
        {1, 100},      // Shanghai composite: lots
        {1399001, 100},
    };
    // An index trades what its members trade: its amount over its shares is their average price,
    // somewhere among the shares' prices, far below its level.
    float shareLow = 1e9f, shareHigh = 0;
    for (const quotesim::SimStock& s : market.Stocks()) {
        if (s.isIndex) continue;
        shareLow = std::min(shareLow, s.prevClose * 0.7f);
        shareHigh = std::max(shareHigh, s.prevClose * 1.3f);
    }
    for (const Security& sec : cases) {
        const quotesim::SimStock* s = market.Find(sec.id);
        ASSERT_NE(s, nullptr) << sec.id;
        auto v = [s](int16_t f) { return static_cast<double>(quotesim::SnapshotValue(*s, f)); };
        auto lowOf = [&](float low) { return s->isIndex ? shareLow : low; };
        auto highOf = [&](float high) { return s->isIndex ? shareHigh : high; };

        // Snapshot: amount over volume is the average price (field 60), inside the day's range;
        // an index's average is its level's.
        ExpectAveragePrice(v(6), v(5), sec, lowOf(s->low), highOf(s->high), "snapshot");
        if (s->isIndex) {
            EXPECT_GE(v(60), s->low) << sec.id;
            EXPECT_LE(v(60), s->high) << sec.id;
            double shares = 0;
            for (const quotesim::SimStock& m : market.Stocks())
                if (!m.isIndex && m.market == s->market) shares += static_cast<double>(m.volume);
            EXPECT_EQ(v(5) * sec.sharesPerUnit, shares) << sec.id;
        } else {
            EXPECT_NEAR(v(6) / (v(5) * sec.sharesPerUnit), v(60), 0.01) << sec.id;
        }
        EXPECT_FLOAT_EQ(static_cast<float>(v(51) + v(66)), static_cast<float>(v(5))) << sec.id;
        // The last trade and the book levels are counted like the day's volume: a stock's in
        // whole lots of shares, and never more than the day's volume.
        for (int16_t f : {int16_t(48), int16_t(9), int16_t(19), int16_t(47)}) {
            EXPECT_LE(v(f), v(5)) << sec.id << " field " << f;
            if (sec.sharesPerUnit == 1) {
                EXPECT_EQ(std::fmod(v(f), 100.0), 0.0) << sec.id << " field " << f;
            }
        }

        // The day's minutes: running amount over running volume is the minute average price.
        const quotesim::SimMinuteDay day = quotesim::MinuteDay(*s, 0);
        const quotesim::SimMinute& last = day.minutes.back();
        float low = day.prevClose * 0.9f, high = day.prevClose * 1.1f;
        ExpectAveragePrice(last.amount, last.volume, sec, lowOf(low), highOf(high), "minutes");
        if (!s->isIndex) {
            EXPECT_NEAR(last.amount / last.volume, last.average, 0.02) << sec.id;
        }

        // Day, five-minute bars and ticks.
        const quotesim::SimDayBar bar = quotesim::DayBarAt(*s, 10);
        ExpectAveragePrice(bar.amount, bar.volume, sec, lowOf(bar.low), highOf(bar.high), "day bar");
        const quotesim::SimDayBar five = quotesim::FiveMinuteBar(*s, 3);
        ExpectAveragePrice(five.amount, five.volume, sec, lowOf(five.low), highOf(five.high),
                           "five-minute bar");
        // The trades so far are counted as the day's volume.
        double traded = 0;
        for (const quotesim::SimTick& t : quotesim::TicksOf(*s)) {
            if (sec.sharesPerUnit == 1) {
                EXPECT_EQ(std::fmod(t.volume, 100.0f), 0.0f) << sec.id << " tick at " << t.time;
            }
            traded += t.volume;
        }
        EXPECT_DOUBLE_EQ(traded, v(5)) << sec.id;
    }
}

}  // namespace
