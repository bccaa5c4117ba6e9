// The market monitor's rules on short runs of one stock's pushes: each rule fires at its edge,
// once per move (not at every push that still shows it), again only after the move fell back;
// a limit reached is followed by its opening; a stock's first push only sets its state; the log
// shows the ticked kinds newest first.
#include "views/tapewatch/MonitorModel.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/MarketValuesFeed.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using tapewatch::MoveEvent;
using tapewatch::MoveKind;
using tapewatch::StockQuote;

// Drives tapewatch::MoveRules with short, hand-written series of quotes and compares the events
// that come out, push by push, with the expected ones. Each table row is a Case; RunCase turns its
// pushes into StockQuotes, feeds them in order to one rules object and checks kind, figure, time
// and stock of the events. The later tests leave RunCase aside and exercise the session clock, the
// capped event log, the stored kind mask, the figure texts and the reading of a feed row into a
// quote. The rules remember earlier pushes, so their order matters.
constexpr LONG kStock = 600036;

// One push: time, last price, the day's volume and the last trade's volume (shares), the rise of
// the last five minutes in per cent.
struct Push {
    // Clock time with hours, minutes and seconds as the digits of one integer: 93001 is 09:30:01,
    // so 93100 lies 60 seconds after 93000, not 100.
    int32_t time;
    float last;
    double volume;
    double lastVolume;
    float speed;
};

struct Expected {
    int push;  // the push that makes it
    MoveKind kind;
    // The unit follows the kind: per cent for the rapid moves, a price for the limits, lots for
    // the large trades, a multiple of the average minute for a surge.
    float figure;
};

struct Case {
    const char* what;
    std::vector<Push> pushes;
    std::vector<Expected> events;
    // These bracket the prices near 10 used in the cases; a row passes 0 for both to stand for a
    // stock without limits.
    float limitUp = 11.00f;
    float limitDown = 9.00f;
    // Set when the volumes already count lots. Otherwise they are shares, 100 to the lot, so a
    // trade of 60000 gives the figure 600.
    bool handUnit = false;
};

std::string Describe(const std::vector<MoveEvent>& events) {
    std::string text;
    for (const MoveEvent& e : events)
        text += std::to_string(e.time) + " " + std::to_string(static_cast<int>(e.kind)) + " " +
                std::to_string(e.figure) + "; ";
    return text;
}

// Each case gets a fresh MoveRules, so no state leaks from one row into the next. The events are
// compared only after the last push, because a push may add none, one or several.
void RunCase(const Case& c) {
    SCOPED_TRACE(c.what);
    tapewatch::MoveRules rules;
    std::vector<MoveEvent> got;
    std::vector<int> madeBy;
    for (size_t i = 0; i < c.pushes.size(); ++i) {
        const Push& p = c.pushes[i];
        StockQuote q;
        q.stockId = kStock;
        q.time = p.time;
        q.last = p.last;
        q.volume = p.volume;
        q.lastVolume = p.lastVolume;
        q.riseSpeed = p.speed;
        q.limitUp = c.limitUp;
        q.limitDown = c.limitDown;
        q.handUnit = c.handUnit;
        const size_t before = got.size();
        rules.Observe(q, got);
        // Observe appends to got, so whatever lies past the old size came from push i. In the
        // first rapid-rise row pushes 2 and 7 add one event each and madeBy ends as {2, 7}.
        for (size_t k = before; k < got.size(); ++k) madeBy.push_back(static_cast<int>(i));
    }
    // Has to be fatal: the loop below indexes c.events by positions in got and would read past its
    // end if got were longer.
    ASSERT_EQ(got.size(), c.events.size()) << Describe(got);
    for (size_t k = 0; k < got.size(); ++k) {
        const Expected& e = c.events[k];
        EXPECT_EQ(madeBy[k], e.push) << k;
        EXPECT_EQ(got[k].kind, e.kind) << k;
        EXPECT_FLOAT_EQ(got[k].figure, e.figure) << k;
        EXPECT_EQ(got[k].time, c.pushes[static_cast<size_t>(e.push)].time) << k;
        EXPECT_EQ(got[k].stockId, kStock);
    }
}

TEST(MonitorRulesTest, RapidMovesFireAtTheThresholdOncePerMove) {
    // Firing and re-arming have different thresholds. A rise fires at exactly 2.00 but not at
    // 1.99, and can fire again only after the speed fell below one. In the first row 1.10 is not
    // low enough, so 2.40 stays silent, while 0.90 re-arms the rule and 2.10 fires. In the last
    // row the first push at 3.0 counts as a move already under way.
    const Case cases[] = {
        {"a rise reaches two per cent, stays up, falls back below one and rises again",
         {{100000, 10.0f, 1000, 0, 0.5f},
          {100003, 10.1f, 1000, 0, 1.99f},
          {100006, 10.2f, 1000, 0, 2.00f},
          {100009, 10.3f, 1000, 0, 2.60f},
          {100012, 10.3f, 1000, 0, 1.10f},
          {100015, 10.3f, 1000, 0, 2.40f},
          {100018, 10.3f, 1000, 0, 0.90f},
          {100021, 10.5f, 1000, 0, 2.10f}},
         {{2, MoveKind::RapidRise, 2.00f}, {7, MoveKind::RapidRise, 2.10f}}},
        {"a fall: the same in the other direction",
         {{100000, 10.0f, 1000, 0, -1.0f},
          {100003, 9.8f, 1000, 0, -2.00f},
          {100006, 9.7f, 1000, 0, -3.00f},
          {100009, 9.7f, 1000, 0, -0.50f},
          {100012, 9.6f, 1000, 0, -2.20f}},
         {{1, MoveKind::RapidFall, -2.00f}, {4, MoveKind::RapidFall, -2.20f}}},
        {"first seen inside a rise: nothing until it fell back and rose again",
         {{100000, 10.0f, 1000, 0, 3.0f},
          {100003, 10.0f, 1000, 0, 2.5f},
          {100006, 10.0f, 1000, 0, 0.5f},
          {100009, 10.3f, 1000, 0, 2.2f}},
         {{3, MoveKind::RapidRise, 2.2f}}},
    };
    for (const Case& c : cases) RunCase(c);
}

TEST(MonitorRulesTest, LimitsReachedThenOpened) {
    // An event marks a change of state, so the second 11.00 in a row adds nothing. An opening
    // carries the price that left the limit, 10.95 in the first row, not the limit itself. In the
    // last row the same sort of prices meet limits of 0 and must not be compared with them.
    const Case cases[] = {
        {"up: reached, held, opened, reached again",
         {{100000, 10.80f, 1000, 0, 0},
          {100003, 11.00f, 1000, 0, 0},
          {100006, 11.00f, 1000, 0, 0},
          {100009, 10.95f, 1000, 0, 0},
          {100012, 11.00f, 1000, 0, 0}},
         {{1, MoveKind::LimitUp, 11.00f},
          {3, MoveKind::LimitUpOpened, 10.95f},
          {4, MoveKind::LimitUp, 11.00f}}},
        {"down: reached and opened",
         {{140000, 9.10f, 1000, 0, 0}, {140003, 9.00f, 1000, 0, 0}, {140006, 9.02f, 1000, 0, 0}},
         {{1, MoveKind::LimitDown, 9.00f}, {2, MoveKind::LimitDownOpened, 9.02f}}},
        {"first seen at the limit: only its opening",
         {{100000, 11.00f, 1000, 0, 0}, {100003, 11.00f, 1000, 0, 0}, {100006, 10.99f, 1000, 0, 0}},
         {{2, MoveKind::LimitUpOpened, 10.99f}}},
        {"a cent below the limit is not the limit",
         {{100000, 10.98f, 1000, 0, 0}, {100003, 10.99f, 1000, 0, 0}, {100006, 9.01f, 1000, 0, 0}},
         {}},
        {"a stock without limits has no limit events",
         {{100000, 10.80f, 1000, 0, 0}, {100003, 11.00f, 1000, 0, 0}, {100006, 9.00f, 1000, 0, 0}},
         {},
         0.0f,
         0.0f},
    };
    for (const Case& c : cases) RunCase(c);
}

TEST(MonitorRulesTest, LargeTradesAreNewTradesOfFiveHundredLots) {
    // A trade is new when the day's volume has moved on, which is why the repeated push with 52000
    // gives no second event. 49900 shares are 499 lots and stay below the edge; 50000 are 500 and
    // fire. The side comes from the latest price change: the last push of the first row trades at
    // an unchanged 10.00 and is still a sell, because the price last moved down from 10.02.
    const Case cases[] = {
        {"by the price move before it; at the edge; the same trade not twice",
         {{100000, 10.00f, 1000, 100, 0},
          {100003, 10.01f, 2000, 49900, 0},
          {100006, 10.02f, 52000, 50000, 0},
          {100006, 10.02f, 52000, 50000, 0},
          {100009, 10.00f, 130000, 78000, 0},
          {100012, 10.00f, 190000, 60000, 0}},
         {{2, MoveKind::BigBuy, 500}, {4, MoveKind::BigSell, 780}, {5, MoveKind::BigSell, 600}}},
        {"no price move known yet: no side, no event",
         {{100000, 10.00f, 1000, 100, 0}, {100003, 10.00f, 90000, 89000, 0}},
         {}},
        {"an index counts its volume in lots",
         {{100000, 3000.0f, 1000, 1, 0}, {100003, 3001.0f, 1600, 600, 0}},
         {{1, MoveKind::BigBuy, 600}},
         0.0f,
         0.0f,
         true},
    };
    for (const Case& c : cases) RunCase(c);
}

TEST(MonitorRulesTest, VolumeSurgesAgainstTheDaysMinutes) {
    // A push a minute at 1,000 lots a minute (100,000 shares) from the opening.
    std::vector<Push> steady;
    // Pushes 0 to 9 run from 93000 to 93900 while the day's volume grows from 100,000 to
    // 1,000,000, so the first push of a tail has index 10 in the expected events.
    for (int m = 0; m <= 9; ++m) steady.push_back({93000 + m * 100, 10.0f, 100000.0 * (m + 1), 100, 0});
    // Works on a copy, so each row starts from the same ten steady minutes.
    auto with = [&](std::vector<Push> tail) {
        std::vector<Push> all = steady;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The figure is the latest minute's volume over the day's average minute before it. At 94000
    // ten minutes have passed: 500,000 against 1,000,000 / 10 is 5.0, and 499,000 would be 4.99.
    // At 94300 thirteen have passed: 900,000 against 2,200,000 / 13 is about 5.32. In the last row
    // 1,800,000 against 100,000 would be 18 times, but two minutes are too short a base.
    const Case cases[] = {
        {"five times the minute before it is a surge; the next surging minute is not another",
         with({{94000, 10.1f, 1000000 + 500000, 100, 0},
               {94100, 10.2f, 1500000 + 600000, 100, 0},
               {94200, 10.2f, 2100000 + 100000, 100, 0},
               {94300, 10.3f, 2200000 + 900000, 100, 0}}),
         {{10, MoveKind::VolumeSurge, 5.0f}, {13, MoveKind::VolumeSurge, 900000.0f / (2200000.0f / 13.0f)}}},
        {"just under five times: nothing", with({{94000, 10.1f, 1000000 + 499000, 100, 0}}), {}},
        {"the first minutes of the session are not judged",
         {{93000, 10.0f, 100000, 100, 0}, {93100, 10.0f, 200000, 100, 0}, {93200, 10.0f, 2000000, 100, 0}},
         {}},
    };
    for (const Case& c : cases) RunCase(c);
}

TEST(MonitorRulesTest, SessionSecondsSkipTheMiddayBreak) {
    // Times outside trading clamp to the nearest session edge: 0 before 09:30, 7200 throughout the
    // break, 14400 after the close. 130100 is the morning's 7200 seconds plus 60.
    EXPECT_EQ(tapewatch::SessionSeconds(92500), 0);
    EXPECT_EQ(tapewatch::SessionSeconds(93001), 1);
    EXPECT_EQ(tapewatch::SessionSeconds(113000), 7200);
    EXPECT_EQ(tapewatch::SessionSeconds(120000), 7200);
    EXPECT_EQ(tapewatch::SessionSeconds(130100), 7260);
    EXPECT_EQ(tapewatch::SessionSeconds(150500), 14400);
}

// The log keeps every event; the ticked kinds are shown, newest first, equal times in the order
// they came; unticking hides, ticking again shows them again.
TEST(MonitorRulesTest, TheLogShowsTheTickedKindsNewestFirst) {
    // Events are added out of time order on purpose: stock 3 arrives after stock 2 but belongs
    // before it. Of the two at 100500 the one added later, stock 4, is shown first.
    tapewatch::MoveLog log;
    log.Add({100000, 1, MoveKind::BigBuy, 600});
    log.Add({100500, 2, MoveKind::LimitUp, 11});
    log.Add({100300, 3, MoveKind::RapidFall, -2.5f});  // a later push of an earlier trade
    log.Add({100500, 4, MoveKind::BigSell, 700});
    auto ids = [](const std::vector<MoveEvent>& shown) {
        std::vector<LONG> out;
        for (const MoveEvent& e : shown) out.push_back(e.stockId);
        return out;
    };
    EXPECT_EQ(ids(log.Shown(tapewatch::kAllMoveKinds)), (std::vector<LONG>{4, 2, 3, 1}));
    const uint32_t noTrades = tapewatch::kAllMoveKinds & ~tapewatch::KindBit(MoveKind::BigBuy) &
                              ~tapewatch::KindBit(MoveKind::BigSell);
    EXPECT_EQ(ids(log.Shown(noTrades)), (std::vector<LONG>{2, 3}));
    EXPECT_EQ(ids(log.Shown(0)), std::vector<LONG>{});
    // Size counts what is stored, whatever mask was last shown.
    EXPECT_EQ(log.Size(), 4u);

    // As many further events as the log can hold push out the BigBuy, which was both first in and
    // earliest. The modulo keeps the seconds between 00 and 59.
    for (int i = 0; i < static_cast<int>(tapewatch::MoveLog::kMaxEvents); ++i)
        log.Add({110000 + i % 60, 9, MoveKind::VolumeSurge, 6});
    EXPECT_EQ(log.Size(), tapewatch::MoveLog::kMaxEvents);
    EXPECT_EQ(log.Shown(tapewatch::KindBit(MoveKind::BigBuy)).size(), 0u) << "the oldest went first";
}

// The kinds ticked are kept in the settings across sessions; unwritten, every kind is ticked.
TEST(MonitorRulesTest, TickedKindsAreKeptInTheSettings) {
    appstate::InitExePath();
    EXPECT_EQ(tapewatch::LoadTickedKinds(), tapewatch::kAllMoveKinds);
    const uint32_t some = tapewatch::KindBit(MoveKind::LimitUp) | tapewatch::KindBit(MoveKind::VolumeSurge);
    tapewatch::SaveTickedKinds(some);
    EXPECT_EQ(tapewatch::LoadTickedKinds(), some);
    // Puts the full mask back, so a later run on the same settings still meets the first
    // expectation.
    tapewatch::SaveTickedKinds(tapewatch::kAllMoveKinds);
    EXPECT_EQ(tapewatch::LoadTickedKinds(), tapewatch::kAllMoveKinds);
}

// The figures as the list shows them.
TEST(MonitorRulesTest, FiguresCarryTheirUnits) {
    // 2.345f is stored slightly above 2.345, hence the rounding up to 2.35. Only the rapid moves
    // carry a sign.
    struct Row {
        MoveKind kind;
        float figure;
        const char* text;
    } const rows[] = {
        {MoveKind::RapidRise, 2.345f, "+2.35%"}, {MoveKind::RapidFall, -3.1f, "-3.10%"},
        {MoveKind::LimitUp, 11.06f, "11.06"},    {MoveKind::LimitDownOpened, 9.02f, "9.02"},
        {MoveKind::BigBuy, 856, "856手"},        {MoveKind::VolumeSurge, 6.24f, "6.2倍"},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(tapewatch::MonitorModel::FigureText({100000, 1, r.kind, r.figure}).GetString(), r.text);
}

// A row of the live table whose price or trade time is no number the rules can read (NaN, beyond
// the int range) is no quote: the monitor passes it over instead of reading a time from it.
TEST(MonitorRulesTest, ADamagedRowIsNoQuote) {
    // The stock sits in the global table for the length of the test; the test never deletes it
    // itself but clears the table at the end.
    auto* stock = new CStock;
    stock->m_cMarket = 0;
    stock->m_lCode = kStock;
    stock->Init();
    stock->m_fValue[0] = 10.0f;
    g_MyInsetStock(stock);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        float price, time;
        bool quote;
    } const rows[] = {
        {"sound", 10.2f, 101500, true},
        {"time NaN", 10.2f, kNaN, false},
        {"time beyond the int range", 10.2f, 1e12f, false},
        {"time infinite", 10.2f, std::numeric_limits<float>::infinity(), false},
        {"price NaN", kNaN, 101500, false},
        {"no price yet", 0, 101500, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new feed for each row, so a damaged row cannot be answered with values left by the
        // sound one.
        datalink::MarketValuesFeed feed(datalink::MoveFields());
        // Price comes first and time third. Converting NaN, infinity or 1e12 to an int is
        // undefined in C++, so such a time has to be refused before the conversion.
        const float values[] = {r.price, 5000, r.time, 100, 0.5f};
        feed.Put(kStock, values);
        const std::optional<StockQuote> quote = datalink::MoveColumns(feed).QuoteOfRow(0);
        // Fatal, because the sound row dereferences the optional next.
        ASSERT_EQ(quote.has_value(), r.quote);
        if (r.quote) {
            EXPECT_EQ(quote->time, 101500);
        }
    }
    g_MyRemoveStocks();
}

}  // namespace
