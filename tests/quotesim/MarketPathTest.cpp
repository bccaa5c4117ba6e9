// One market path: whatever reply a price reaches the terminal in, it is the same path. The
// snapshot is today's last minute and its last trade; a day's minutes end where its day bar
// does; the history ends at the previous close; the trades add up to the volumes; and the clock
// that moves it all is the trade date and time the server gives.
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/DayTicks.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

int Seconds(uint32_t hhmmss) {
    return static_cast<int>(hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100);
}

// Every figure of a stock's today agrees, at the market's clock as it is.
void ExpectTodayAgrees(const quotesim::Market& market, const quotesim::SimStock& s, const std::string& when) {
    const std::string what = when + " " + s.codeText;
    // The intraday minutes: the last one is the snapshot, the day's range is theirs.
    const quotesim::SimMinuteDay today = quotesim::LiveMinuteDay(s);
    ASSERT_EQ(static_cast<int>(today.minutes.size()), quotesim::LiveMinuteCount(market)) << what;
    const quotesim::SimMinute& last = today.minutes.back();
    EXPECT_FLOAT_EQ(last.price, s.last) << what;
    EXPECT_FLOAT_EQ(last.volume, static_cast<float>(s.volume)) << what;
    EXPECT_FLOAT_EQ(last.amount, static_cast<float>(s.amount)) << what;
    EXPECT_FLOAT_EQ(today.prevClose, s.prevClose) << what;
    EXPECT_FLOAT_EQ(today.minutes.front().price, s.open) << what;
    float high = 0, low = 1e9f;
    for (const quotesim::SimMinute& m : today.minutes) {
        high = std::max(high, m.barHigh);
        low = std::min(low, m.barLow);
        EXPECT_LE(m.price, s.high) << what;
        EXPECT_GE(m.price, s.low) << what;
    }
    EXPECT_FLOAT_EQ(high, s.high) << what;
    EXPECT_FLOAT_EQ(low, s.low) << what;
    EXPECT_LE(s.high, s.prevClose * 1.1f + 0.01f) << what;
    EXPECT_GE(s.low, s.prevClose * 0.9f - 0.01f) << what;

    // The trades: the newest is the last price, no later than the clock; together they are
    // the day's volume.
    const std::vector<quotesim::SimTick> ticks = quotesim::TicksOf(s);
    ASSERT_EQ(static_cast<int>(ticks.size()), quotesim::TickCountAt(s)) << what;
    ASSERT_FALSE(ticks.empty()) << what;
    EXPECT_FLOAT_EQ(ticks.back().price, s.last) << what;
    const int clock = Seconds(market.ClockTime());
    EXPECT_LE(Seconds(static_cast<uint32_t>(ticks.back().time)), clock) << what;
    EXPECT_GT(Seconds(static_cast<uint32_t>(ticks.back().time)), clock - 120) << what;
    double traded = 0;
    for (const quotesim::SimTick& t : ticks) traded += t.volume;
    EXPECT_DOUBLE_EQ(traded, static_cast<double>(s.volume)) << what;

    // The day bars: the newest is today's snapshot on the trade date, the one before it closes
    // at the previous close.
    const int total = quotesim::DayBarCount(s);
    const quotesim::SimDayBar bar = quotesim::TradedDayBar(s, total - 1);
    EXPECT_EQ(bar.date, static_cast<int32_t>(market.TradeDate())) << what;
    EXPECT_FLOAT_EQ(bar.open, s.open) << what;
    EXPECT_FLOAT_EQ(bar.high, s.high) << what;
    EXPECT_FLOAT_EQ(bar.low, s.low) << what;
    EXPECT_FLOAT_EQ(bar.close, s.last) << what;
    EXPECT_FLOAT_EQ(bar.volume, static_cast<float>(s.volume)) << what;
    const quotesim::SimDayBar yesterday = quotesim::TradedDayBar(s, total - 2);
    EXPECT_EQ(yesterday.date, static_cast<int32_t>(quotesim::TradingDaysBack(market.TradeDate(), 1))) << what;
    EXPECT_FLOAT_EQ(yesterday.close, s.prevClose) << what;

    // The five-minute bars: today's add up to the day so far and the newest ends at the last
    // price.
    const std::vector<quotesim::SimDayBar> fives = quotesim::FiveMinuteBars(s);
    ASSERT_EQ(static_cast<int>(fives.size()), quotesim::FiveMinuteCount(s)) << what;
    EXPECT_FLOAT_EQ(fives.back().close, s.last) << what;
    double fiveVolume = 0;
    const uint32_t yymmdd = market.TradeDate() % 1000000;
    for (const quotesim::SimDayBar& b : fives)
        if (static_cast<uint32_t>(b.date) / 10000 == yymmdd) fiveVolume += b.volume;
    EXPECT_DOUBLE_EQ(fiveVolume, static_cast<double>(s.volume)) << what;
}

TEST(MarketPathTest, EveryReplyOfTodayIsTheSamePath) {
    struct Case {
        const char* what;
        uint32_t stepsPerMinute;
        int steps;
    } const cases[] = {
        {"at the start", 1, 0},
        {"a minute a step, before noon", 1, 60},
        {"a minute a step, after lunch", 1, 150},
        {"seven steps a minute, within a minute", 7, 45},
        {"after the close", 1, 400},
    };
    for (const Case& c : cases) {
        quotesim::Market market(11, 40);
        market.SetStepsPerMinute(c.stepsPerMinute);
        for (int i = 0; i < c.steps; ++i) market.Step();
        for (uint32_t id : {600000u, 1000001u, 1u, 1399001u}) {
            const quotesim::SimStock* s = market.Find(id);
            ASSERT_NE(s, nullptr) << id;
            ExpectTodayAgrees(market, *s, c.what);
        }
    }
}

// A day before an ex-rights event (120 trading days back lies before two of them) traded at the
// prices of its day bar as the K-line's replies carry it: its minutes and its trades too.
TEST(MarketPathTest, APastDayIsOneDayWhateverAsksForIt) {
    quotesim::Market market(11, 40);
    for (uint32_t id : {600000u, 1000001u, 1u}) {
        const quotesim::SimStock& s = *market.Find(id);
        const int total = quotesim::DayBarCount(s);
        for (int back : {1, 2, 7, 120}) {
            const std::string what = s.codeText + " back " + std::to_string(back);
            const quotesim::SimDayBar bar = quotesim::TradedDayBar(s, total - 1 - back);
            const quotesim::SimMinuteDay day = quotesim::MinuteDay(s, back);
            ASSERT_EQ(day.minutes.size(), 241u) << what;
            EXPECT_EQ(static_cast<int32_t>(day.date), bar.date) << what;
            EXPECT_EQ(day.date, quotesim::TradingDaysBack(market.TradeDate(), back)) << what;
            EXPECT_FLOAT_EQ(day.open, bar.open) << what;
            EXPECT_FLOAT_EQ(day.high, bar.high) << what;
            EXPECT_FLOAT_EQ(day.low, bar.low) << what;
            EXPECT_FLOAT_EQ(day.minutes.back().price, bar.close) << what;
            EXPECT_FLOAT_EQ(day.minutes.back().volume, bar.volume) << what;
            EXPECT_FLOAT_EQ(day.minutes.back().amount, bar.amount) << what;
            // The day before closes where this one starts from.
            EXPECT_FLOAT_EQ(day.prevClose, quotesim::TradedDayBar(s, total - 2 - back).close) << what;
            // The history window's trades of that date are that day's.
            const std::vector<quotesim::SimDayTick> trades = quotesim::DayTicks(s, day.date);
            ASSERT_FALSE(trades.empty()) << what;
            double volume = 0;
            for (const quotesim::SimDayTick& t : trades) volume += t.volume;
            EXPECT_DOUBLE_EQ(volume, static_cast<double>(day.minutes.back().volume)) << what;
            EXPECT_FLOAT_EQ(trades.back().price, bar.close) << what;
            EXPECT_EQ(trades.back().time / 100, 1459) << what;
        }
        // No trades on a weekend or after the trade date.
        EXPECT_TRUE(quotesim::DayTicks(s, 20231230).empty());
        EXPECT_TRUE(quotesim::DayTicks(s, 20240108).empty());
    }
}

// The clock a run is given: the trade date, the time of the server's reply and the minutes out
// follow it, and the history ends the trading day before.
TEST(MarketPathTest, TheClockSetsTradeDateAndTime) {
    struct Case {
        uint32_t date;
        uint32_t hhmm;
        uint32_t tradeDate;
        int minutesOut;
        uint32_t clock;
    } const cases[] = {
        {20261216, 1000, 20261216, 31, 100000},  {20261216, 1342, 20261216, 163, 134200},
        {20261219, 1500, 20261218, 241, 150000}, {20261216, 1215, 20261216, 121, 113000},
        {20261216, 900, 20261216, 1, 92500},
    };
    for (const Case& c : cases) {
        quotesim::Market market(3, 20);
        market.SetClock(c.date, c.hhmm);
        EXPECT_EQ(market.TradeDate(), c.tradeDate) << c.date;
        EXPECT_EQ(quotesim::LiveMinuteCount(market), c.minutesOut) << c.date << " " << c.hhmm;
        EXPECT_EQ(market.ClockTime(), c.clock) << c.date << " " << c.hhmm;
        const quotesim::SimStock& s = *market.Find(600000);
        EXPECT_EQ(s.tradeDate, c.tradeDate);
        ExpectTodayAgrees(market, s, std::to_string(c.hhmm));
    }
}

// The limit prices are the previous close plus or minus ten per cent, to the cent, half a cent up.
TEST(MarketPathTest, LimitPricesRoundToTheCent) {
    struct Case {
        float prev;
        float up;
        float down;
    } const cases[] = {
        {10.00f, 11.00f, 9.00f}, {10.05f, 11.06f, 9.05f}, {3.33f, 3.66f, 3.00f},
        {9.99f, 10.99f, 8.99f},  {2.37f, 2.61f, 2.13f},   {56.78f, 62.46f, 51.10f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(quotesim::LimitUpPrice(c.prev), c.up) << c.prev;
        EXPECT_FLOAT_EQ(quotesim::LimitDownPrice(c.prev), c.down) << c.prev;
    }
}

// Now and then a stock's day runs up or down into its high or low within a few minutes on heavy
// volume, or touches its limit, holds it and falls back from it; every reply still tells the
// same path, and the snapshot's time is its last trade's.
TEST(MarketPathTest, ADaysMoveRunsHoldsAndOpensOnHeavyVolume) {
    using quotesim::DayMove;
    quotesim::Market market(11, 300);
    std::map<DayMove, const quotesim::SimStock*> found;
    for (const quotesim::SimStock& s : market.Stocks()) {
        if (s.isIndex) {
            EXPECT_EQ(s.today.move, DayMove::None) << s.codeText;
            continue;
        }
        if (s.today.move != DayMove::None) found.emplace(s.today.move, &s);
    }
    ASSERT_EQ(found.size(), 4u) << "every kind of move is on some stock of the day";

    for (const auto& [move, stock] : found) {
        const quotesim::SimStock& s = *stock;
        const quotesim::DayPlan& plan = s.today;
        const std::string what = s.codeText + " move " + std::to_string(static_cast<int>(move));
        const quotesim::MoveMinutes m = quotesim::MoveMinutesOf(plan);
        const bool up = move == DayMove::RunUp || move == DayMove::LimitUpOpened;
        const bool limit = move == DayMove::LimitUpOpened || move == DayMove::LimitDownOpened;
        const float extreme = up ? plan.high : plan.low;
        ASSERT_EQ(m.reached, up ? plan.highAt : plan.lowAt) << what;
        // The run: from runFrom the minute before it starts to the high or low when it ends, three
        // per cent of the previous close or more.
        EXPECT_FLOAT_EQ(quotesim::PathPrice(s, plan, m.runStart - 1), plan.runFrom) << what;
        EXPECT_FLOAT_EQ(quotesim::PathPrice(s, plan, m.reached), extreme) << what;
        EXPECT_GE(std::fabs(extreme - plan.runFrom), 0.03f * plan.prevClose - 0.011f) << what;
        EXPECT_LE(m.reached - m.runStart + 1, 4) << what;
        if (limit) {
            const float limitPrice =
                up ? quotesim::LimitUpPrice(plan.prevClose) : quotesim::LimitDownPrice(plan.prevClose);
            EXPECT_FLOAT_EQ(extreme, limitPrice) << what;
            for (int p = m.reached; p < m.opened; ++p)
                EXPECT_FLOAT_EQ(quotesim::PathPrice(s, plan, p), limitPrice) << what << " held at " << p;
            EXPECT_FLOAT_EQ(quotesim::PathPrice(s, plan, m.opened), plan.openedAt) << what;
            EXPECT_NE(plan.openedAt, limitPrice) << what;
            // Only the run reaches the limit: no other minute stands at it (the close excepted).
            for (int p = 0; p < plan.last; ++p) {
                if (p >= m.reached && p < m.opened) continue;
                EXPECT_NE(quotesim::PathPrice(s, plan, p), limitPrice) << what << " at " << p;
            }
        }
        // The run's minutes and the opening trade several times the day's usual minute.
        double ordinary = 0;
        int count = 0;
        for (int p = 1; p <= plan.last; ++p) {
            if ((p >= m.runStart && p <= m.reached) || p == m.opened) continue;
            ordinary += static_cast<double>(quotesim::MinuteLots(s, plan, p));
            ++count;
        }
        ordinary /= count;
        for (int p = m.runStart; p <= m.reached; ++p)
            EXPECT_GT(static_cast<double>(quotesim::MinuteLots(s, plan, p)), 5.0 * ordinary)
                << what << " at " << p;

        // Before, inside and after the move, every reply tells the same day.
        for (int at : {m.runStart - 1, m.reached, m.reached + 2, m.reached + 12}) {
            quotesim::Market live(11, 300);
            live.SetStepsPerMinute(3);
            live.SetClock(live.TradeDate(), quotesim::PositionTime(at));
            live.Step();
            const quotesim::SimStock& now = *live.Find(s.id);
            ExpectTodayAgrees(live, now, what + " at " + std::to_string(at));
            const std::vector<quotesim::SimTick> ticks = quotesim::TicksOf(now);
            ASSERT_FALSE(ticks.empty());
            EXPECT_EQ(quotesim::SnapshotValue(now, 7), static_cast<float>(ticks.back().time)) << what;
        }
    }
}

}  // namespace

namespace {

// A day's path as the charts show it: an index's level, the sum of many members' prices, never
// stands at its high or low for a while as a share's price may; and the minute before the close,
// the last a chart of several days draws of a day, lies near the close, also on a day whose
// limit opened late.
TEST(MarketPathTest, APathNeitherStallsAtItsEdgeNorJumpsIntoTheClose) {
    quotesim::Market market(1, 300);
    market.SetClock(20261218, 1500);
    for (const quotesim::SimStock& s : market.Stocks()) {
        for (int back = 1; back <= 60; ++back) {
            const quotesim::DayPlan plan = quotesim::PlanOfDay(s, back);
            const float beforeClose = quotesim::PathPrice(s, plan, plan.last - 1);
            EXPECT_LE(std::fabs(beforeClose - plan.close), plan.prevClose * 0.015f)
                << s.codeText << " back " << back;
        }
    }
    int indexDays = 0;
    for (const quotesim::SimStock& s : market.Stocks()) {
        for (int back = 1; s.isIndex && back <= 20; ++back) {
            const quotesim::DayPlan plan = quotesim::PlanOfDay(s, back);
            const std::string what = s.codeText + " back " + std::to_string(back);
            ++indexDays;
            int standing = 0;
            for (int p = 1; p <= plan.last; ++p) {
                const float price = quotesim::PathPrice(s, plan, p);
                const bool atEdge = price == plan.high || price == plan.low;
                standing = atEdge && price == quotesim::PathPrice(s, plan, p - 1) ? standing + 1 : 0;
                ASSERT_LT(standing, 5) << what << " at " << p;
            }
        }
    }
    EXPECT_GT(indexDays, 100);
}

}  // namespace
