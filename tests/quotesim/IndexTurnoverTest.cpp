// An index trades what its members trade: on the trade date its volume and amount are their sums
// in every reply that carries them, at every clock step; on a day before, their usual turnover of
// that day; and a block of indices never trades more than the market.
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/DayTicks.h"
#include "tools/quotesim/IndexTurnover.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/ReplayDay.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

using quotesim::Market;
using quotesim::SimStock;

const std::vector<size_t>& MembersOf(const SimStock& index) {
    static const std::vector<size_t> none;
    return index.turnover ? index.turnover->MembersOf(index.turnoverSlot) : none;
}

// A day's running lots and amounts, minute by minute.
struct Running {
    std::vector<int64_t> lots;
    std::vector<int64_t> yuan;
};

Running RunningOf(const quotesim::SimMinuteDay& day) {
    Running r;
    for (const quotesim::SimMinute& m : day.minutes) {
        r.lots.push_back(m.lots);
        r.yuan.push_back(m.yuan);
    }
    return r;
}

// The members' running figures added up, minute by minute.
Running SumOf(const Market& market, const std::vector<size_t>& members,
              quotesim::SimMinuteDay (*day)(const SimStock&, int), int back) {
    Running sum;
    for (size_t p : members) {
        const Running r = RunningOf(day(market.Stocks()[p], back));
        sum.lots.resize(std::max(sum.lots.size(), r.lots.size()));
        sum.yuan.resize(std::max(sum.yuan.size(), r.yuan.size()));
        for (size_t k = 0; k < r.lots.size(); ++k) {
            sum.lots[k] += r.lots[k];
            sum.yuan[k] += r.yuan[k];
        }
    }
    return sum;
}

quotesim::SimMinuteDay Live(const SimStock& s, int) {
    return quotesim::LiveMinuteDay(s);
}

// The usual turnover of a day of the members added up.
void UsualSum(const Market& market, const std::vector<size_t>& members, int back, int64_t& lots,
              int64_t& yuan) {
    std::vector<const SimStock*> stocks;
    for (size_t p : members) stocks.push_back(&market.Stocks()[p]);
    quotesim::UsualDayTurnover(stocks, back, lots, yuan);
}

// Every kind of index of the market, whole minutes traded: its quote, today's minutes, its
// ticks and the replay's snapshots carry its members' sums; a past day's minutes, day bar, ticks
// and five-minute bars their usual turnover of that day, close to what they traded; and its own
// replies agree with each other.
TEST(IndexTurnoverTest, AnIndexTradesWhatItsMembersTradeInEveryReply) {
    Market market(5, 300);
    for (int i = 0; i < 40; ++i) market.Step();
    const struct {
        const char* what;
        uint32_t id;
    } cases[] = {
        {"the Shanghai composite", 1}, {"the Shenzhen component", 1399001},
        {"the Shanghai A shares", 2},  {"the growth board", 1399006},
        {"a sample index", 10},        {"an industry", 9393001},
        {"a region", 9391001},         {"a concept index", 9392001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SimStock* index = market.Find(c.id);
        ASSERT_NE(index, nullptr);
        const std::vector<size_t>& members = MembersOf(*index);
        ASSERT_FALSE(members.empty());

        // The quote: lots of the index, shares of its members.
        int64_t lots = 0;
        double amount = 0;
        for (size_t p : members) {
            lots += market.Stocks()[p].tape.lots;
            amount += market.Stocks()[p].amount;
        }
        EXPECT_EQ(index->volume, static_cast<uint64_t>(lots));
        EXPECT_EQ(index->amount, amount);
        EXPECT_EQ(quotesim::SnapshotValue(*index, 5), static_cast<float>(lots));
        EXPECT_EQ(quotesim::SnapshotValue(*index, 6), static_cast<float>(amount));

        // Today's minutes so far.
        const Running today = RunningOf(quotesim::LiveMinuteDay(*index));
        const Running todaySum = SumOf(market, members, Live, 0);
        EXPECT_EQ(today.lots, todaySum.lots);
        EXPECT_EQ(today.yuan, todaySum.yuan);
        EXPECT_EQ(today.lots.back(), lots);

        // A past day's minutes run up to its day bar: the members' usual turnover of that day,
        // within a few per cent of what they traded (the more members, the closer), at an
        // average price among theirs. A year back too.
        const quotesim::SimMinuteDay past = quotesim::MinuteDay(*index, 3);
        ASSERT_EQ(past.minutes.size(), 241u);
        const quotesim::SimDayBar bar0 = quotesim::DayBarBack(*index, 0);
        EXPECT_EQ(bar0.volume, static_cast<float>(lots));
        EXPECT_EQ(bar0.amount, static_cast<float>(amount));
        for (int back : {1, 3, 250}) {
            SCOPED_TRACE(back);
            int64_t usualLots = 0, usualYuan = 0;
            UsualSum(market, members, back, usualLots, usualYuan);
            int64_t tradedLots = 0, tradedYuan = 0;
            float low = 1e9f, high = 0;
            for (size_t p : members) {
                const SimStock& m = market.Stocks()[p];
                const quotesim::DayPlan plan = quotesim::PlanOfDay(m, back);
                int64_t l = 0, a = 0;
                quotesim::DayTotals(m, plan, l, a);
                tradedLots += l;
                tradedYuan += a;
                low = std::min(low, plan.low);
                high = std::max(high, plan.high);
            }
            const quotesim::SimDayBar bar = quotesim::DayBarBack(*index, back);
            EXPECT_EQ(bar.volume, static_cast<float>(usualLots));
            EXPECT_EQ(bar.amount, static_cast<float>(usualYuan));
            const double tolerance = members.size() >= 100 ? 0.03 : 0.15;
            EXPECT_NEAR(static_cast<double>(usualLots) / tradedLots, 1.0, tolerance);
            EXPECT_NEAR(static_cast<double>(usualYuan) / tradedYuan, 1.0, tolerance);
            EXPECT_GE(static_cast<double>(usualYuan) / usualLots, low * 100.0);
            EXPECT_LE(static_cast<double>(usualYuan) / usualLots, high * 100.0);
        }
        const quotesim::SimDayBar bar3 = quotesim::DayBarBack(*index, 3);
        EXPECT_EQ(past.minutes.back().volume, bar3.volume);
        EXPECT_EQ(past.minutes.back().amount, bar3.amount);
        int64_t minuteLots = 0;
        for (size_t k = 0; k < past.minutes.size(); ++k) {
            EXPECT_GE(past.minutes[k].lots, minuteLots) << k;
            minuteLots = past.minutes[k].lots;
        }

        // Ticks: today's so far add up to the quote, a past day's to its day bar.
        double ticked = 0;
        for (const quotesim::SimTick& t : quotesim::TicksOf(*index)) ticked += t.volume;
        EXPECT_EQ(ticked, static_cast<double>(lots));
        double pastTicked = 0;
        for (const quotesim::SimDayTick& t : quotesim::DayTicks(*index, past.date)) pastTicked += t.volume;
        EXPECT_EQ(pastTicked, static_cast<double>(past.minutes.back().lots));

        // Five-minute bars: the past day's add up to its volume.
        double fives = 0;
        for (const quotesim::SimDayBar& b : quotesim::FiveMinuteBars(*index))
            if (static_cast<uint32_t>(b.date) / 10000 == past.date % 1000000) fives += b.volume;
        EXPECT_EQ(fives, static_cast<double>(past.minutes.back().lots));

        // The replay's last snapshot of a minute holds the members' running volume.
        const quotesim::SimMinuteDay whole = quotesim::MinuteDay(*index, 0);
        const Running wholeSum = SumOf(market, members, quotesim::MinuteDay, 0);
        for (int minute : {1, 60, 200}) {
            const quotesim::SimReplayRecord r = quotesim::ReplayRecordAt(
                *index, whole,
                (minute - 1) * quotesim::kReplaySnapshotsPerMinute + quotesim::kReplaySnapshotsPerMinute - 1);
            EXPECT_FLOAT_EQ(r.values[3], static_cast<float>(wholeSum.lots[static_cast<size_t>(minute)]))
                << minute;
        }
    }
}

// Within a minute, at a real server's push rate, the indices' quotes are their members' trades
// so far: the industry indices together (every A share is in one industry) never trade more than
// the market, the Shanghai composite and the Shenzhen component together, in a market of A shares
// only or with B shares and funds too.
TEST(IndexTurnoverTest, ABlockOfIndicesNeverTradesMoreThanTheMarket) {
    Market small(3, 300);
    Market whole(Market::Full{}, 3);
    const struct {
        const char* what;
        Market& market;
    } cases[] = {{"three hundred A shares", small}, {"the whole market", whole}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Market& market = c.market;
        market.SetStepsPerMinute(20);
        for (int step : {7, 20, 13}) {
            for (int i = 0; i < step; ++i) market.Step();
            SCOPED_TRACE(market.ClockTime());
            for (const SimStock& index : market.Stocks()) {
                if (!index.isIndex) continue;
                int64_t lots = 0;
                double amount = 0;
                for (size_t p : MembersOf(index)) {
                    lots += market.Stocks()[p].tape.lots;
                    amount += market.Stocks()[p].amount;
                }
                ASSERT_EQ(index.volume, static_cast<uint64_t>(lots)) << index.codeText;
                ASSERT_EQ(index.amount, amount) << index.codeText;
                ASSERT_EQ(quotesim::LiveMinuteDay(index).minutes.back().lots, lots) << index.codeText;
            }
            // The trades so far, one an index's every step, are the quote.
            for (uint32_t id : {1u, 9393001u}) {
                const SimStock& index = *market.Find(id);
                double ticked = 0;
                for (const quotesim::SimTick& t : quotesim::TicksOf(index)) ticked += t.volume;
                EXPECT_EQ(ticked, static_cast<double>(index.volume)) << id;
            }
            double industries = 0;
            for (uint32_t id : quotesim::IndustryIndexIds(market)) industries += market.Find(id)->amount;
            const double all = market.Find(1)->amount + market.Find(1399001)->amount;
            EXPECT_GT(industries, 0.5 * all);
            EXPECT_LE(industries, all);
        }
        // A day before and a year before as well.
        for (int back : {1, 250}) {
            double industries = 0;
            for (uint32_t id : quotesim::IndustryIndexIds(market))
                industries += quotesim::DayBarBack(*market.Find(id), back).amount;
            const double all = quotesim::DayBarBack(*market.Find(1), back).amount +
                               quotesim::DayBarBack(*market.Find(1399001), back).amount;
            // The day bars carry 32-bit floats.
            EXPECT_GT(industries, 0.5 * all) << back;
            EXPECT_LE(industries, all * (1 + 1e-6)) << back;
        }
    }
}

// What an index counts: the composites their exchange's every share, a sector index the members
// of its block as the block files list them; an index without members (no B shares listed)
// trades nothing while its level moves.
TEST(IndexTurnoverTest, TheMembersOfTheIndices) {
    Market whole(Market::Full{}, 7);
    std::map<uint32_t, std::set<uint32_t>> blocks;
    for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(whole))
        if (b.className != "概念") blocks[b.indexId].insert(b.ids.begin(), b.ids.end());
    for (const quotesim::NamedBlock& b : quotesim::ConceptIndexBlocks(whole))
        blocks[b.indexId].insert(b.ids.begin(), b.ids.end());
    auto exchange = [&whole](quotesim::Exchange market) {
        std::set<uint32_t> ids;
        for (const SimStock& s : whole.Stocks())
            if (s.market == market && !s.isIndex &&
                (quotesim::SnapshotTypeBits(s) & (0x2 | 0x4 | 0x2000 | 0x4000)))
                ids.insert(s.id);
        return ids;
    };
    const struct {
        const char* what;
        uint32_t index;
        std::set<uint32_t> members;
    } cases[] = {
        {"the Shanghai composite", 1, exchange(quotesim::Exchange::Shanghai)},
        {"the Shenzhen component", 1399001, exchange(quotesim::Exchange::Shenzhen)},
        {"an industry", 9393001, blocks[9393001]},
        {"a region", 9391005, blocks[9391005]},
        {"a concept index", 9392002, blocks[9392002]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SimStock* index = whole.Find(c.index);
        ASSERT_NE(index, nullptr);
        std::set<uint32_t> counted;
        for (size_t p : MembersOf(*index)) counted.insert(whole.Stocks()[p].id);
        EXPECT_FALSE(counted.empty());
        EXPECT_EQ(counted, c.members);
    }

    Market small(7, 300);
    const SimStock* bShares = small.Find(3);
    ASSERT_NE(bShares, nullptr);
    EXPECT_TRUE(MembersOf(*bShares).empty());
    EXPECT_EQ(bShares->volume, 0u);
    EXPECT_EQ(bShares->amount, 0.0);
    const quotesim::SimMinuteDay day = quotesim::LiveMinuteDay(*bShares);
    std::set<float> prices;
    for (const quotesim::SimMinute& m : day.minutes) {
        EXPECT_EQ(m.lots, 0);
        prices.insert(m.price);
    }
    EXPECT_GT(prices.size(), 3u);
}

}  // namespace
