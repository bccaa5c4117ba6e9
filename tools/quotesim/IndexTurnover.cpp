/*
 * Works out which securities each index counts, and what each index trades by summing or sharing
 * out their turnover. IndexMembers builds the lists; the IndexTurnover constructor joins equal
 * lists into groups, and the queries turn a slot into its group and read tables filled on first
 * request. Today's figures are sums over the members' minutes or clock steps, a past day's total
 * is spread over the index's own minutes. The public queries that touch those tables take m_mutex;
 * the private helpers expect it to be held and return references into the tables, to be read
 * before it is released.
 */
#include "tools/quotesim/IndexTurnover.h"

#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quotesim {

namespace {

// The shares an index of an exchange counts: their type bits, and whether it takes a sample.
struct ExchangeRule {
    // A share belongs when its SnapshotTypeBits have at least one bit in common with these.
    uint32_t bits = 0;
    bool sample = false;
};

// Every market other than Shanghai falls through to the Shenzhen codes, so IndexMembers leaves out
// sector indices before asking.
ExchangeRule RuleOf(const SimStock& index) {
    if (index.market == Exchange::Shanghai) {
        switch (index.code) {
            case 1:
                return {kShanghaiA | kShanghaiB};
            case 2:
                return {kShanghaiA};
            case 3:
                return {kShanghaiB};
            default:
                return {kShanghaiA, true};
        }
    }
    switch (index.code) {
        case 399001:
        case 399106:
            return {kShenzhenA | kShenzhenB};
        case 399002:
        case 399107:
            return {kShenzhenA};
        case 399003:
        case 399108:
            return {kShenzhenB};
        case 399005:
        case 399101:
            return {kSmallAndMedium};
        case 399006:
            return {kGrowth};
        case 399300:
            return {kShanghaiA | kShenzhenA, true};
        default:
            return {kShenzhenA, true};
    }
}

}  // namespace

// The result has one list per stock, at the same place as in market.Stocks(), so a security's
// place serves as its slot; shares keep an empty list.
std::vector<std::vector<size_t>> IndexMembers(const Market& market) {
    const std::vector<SimStock>& stocks = market.Stocks();
    std::vector<std::vector<size_t>> members(stocks.size());
    std::map<uint32_t, size_t> place;
    for (size_t p = 0; p < stocks.size(); ++p) place[stocks[p].id] = p;
    // Turns ids into places. An index id or a member id the market does not have is passed over,
    // and so is a member that is itself an index.
    auto add = [&](uint32_t index, const std::vector<uint32_t>& ids) {
        const auto at = place.find(index);
        if (at == place.end()) return;
        for (uint32_t id : ids) {
            const auto member = place.find(id);
            if (member != place.end() && !stocks[member->second].isIndex)
                members[at->second].push_back(member->second);
        }
    };
    // The sector indices count their blocks; a concept index its constituents, not the whole
    // concept's block.
    for (const NamedBlock& block : NamedBlocks(market))
        if (block.className != "概念") add(block.indexId, block.ids);
    for (const NamedBlock& block : ConceptIndexBlocks(market)) add(block.indexId, block.ids);
    for (size_t p = 0; p < stocks.size(); ++p) {
        const SimStock& index = stocks[p];
        if (!index.isIndex || index.market == Exchange::Sector) continue;
        const ExchangeRule rule = RuleOf(index);
        for (size_t m = 0; m < stocks.size(); ++m) {
            const SimStock& s = stocks[m];
            if (s.isIndex || !(SnapshotTypeBits(s) & rule.bits)) continue;
            // Index 16 of Shanghai counts shares 600002, 600005 and so on: 600002 + 16 = 600018
            // divides by 3, 600000 + 16 and 600001 + 16 do not.
            if (rule.sample && (s.code + index.code) % 3 != 0) continue;
            members[p].push_back(m);
        }
    }
    // Sorted, so that lists with the same members compare equal and fall into one group in the
    // constructor of IndexTurnover.
    for (std::vector<size_t>& list : members) std::sort(list.begin(), list.end());
    return members;
}

IndexTurnover::IndexTurnover(const std::vector<SimStock>& stocks,
                             const std::vector<std::vector<size_t>>& members, uint32_t tradeDate,
                             int stepsPerMinute)
    : m_slots(members),
      m_groupOf(members.size()),
      m_tradeDate(tradeDate),
      m_stepsPerMinute(std::max(stepsPerMinute, 1)) {
    // Indices of the same members trade the same (the sample indices of a residue class): they
    // are worked out once, as a group.
    std::map<std::vector<size_t>, int> groupOf;
    // A new list gets the number of groups so far, a known one keeps its own: the lists {1, 4},
    // {}, {1, 4} give groups 0, 1, 0. All slots without members share one empty group.
    for (size_t slot = 0; slot < members.size(); ++slot) {
        const auto [at, fresh] = groupOf.emplace(members[slot], static_cast<int>(groupOf.size()));
        m_groupOf[slot] = at->second;
    }
    m_groupMembers.resize(groupOf.size());
    m_usualDays.resize(groupOf.size());
    // Each security once, with every group that counts it, so that a minute is one walk over them.
    constexpr size_t kNone = static_cast<size_t>(-1);
    // Leads from a place in `stocks` to the place in m_members, or kNone while the security has
    // not been met.
    std::vector<size_t> memberAt(stocks.size(), kNone);
    m_members.reserve(stocks.size());
    for (const auto& [list, group] : groupOf) {
        for (size_t p : list) {
            // A place beyond the stock list is dropped, so it adds nothing to the sums.
            if (p >= stocks.size()) continue;
            if (memberAt[p] == kNone) {
                memberAt[p] = m_members.size();
                Member m;
                // Only the fields set here are carried over, and the stock is filled before
                // PlanOfDay reads it. Later changes of the market's stocks do not reach these
                // copies.
                m.stock.id = stocks[p].id;
                m.stock.market = stocks[p].market;
                m.stock.code = stocks[p].code;
                m.stock.prevClose = stocks[p].prevClose;
                m.stock.tradeDate = tradeDate;
                // A share already traded on the trade date has its plan.
                m.today = stocks[p].tradeDate == tradeDate ? stocks[p].today : PlanOfDay(m.stock, 0);
                m_members.push_back(std::move(m));
            }
            // Both directions are kept: the walks over all members need a member's groups, the
            // work on a single group needs its members.
            m_members[memberAt[p]].groups.push_back(group);
            m_groupMembers[static_cast<size_t>(group)].push_back(memberAt[p]);
        }
    }
}

const std::vector<size_t>& IndexTurnover::MembersOf(int slot) const {
    // One lasting empty list, so that a reference can be returned for an unknown slot too.
    static const std::vector<size_t> none;
    return slot >= 0 && static_cast<size_t>(slot) < m_slots.size() ? m_slots[static_cast<size_t>(slot)]
                                                                   : none;
}

// Extends the table from the first minute not yet summed and leaves the earlier ones alone. Asked
// for minute 0 first it works out 0 to 29, asked for 30 next it goes on to 59; the end of the day
// limits the last stretch.
const IndexTurnover::Pairs& IndexTurnover::TodayMinutes(int through) const {
    if (through < m_todayMinutesOut) return m_todayMinutes;
    // The minutes from the first not yet worked out, half an hour of them at least: the market
    // clock asks for one more at a time.
    constexpr int kAtLeast = 30;
    through = std::clamp(std::max(through, m_todayMinutesOut + kAtLeast - 1), 0, kDayPositions - 1);
    if (m_todayMinutes.empty()) m_todayMinutes.assign(m_groupMembers.size() * kDayPositions * 2, 0);
    const int from = m_todayMinutesOut;
    int64_t lots[kDayPositions];
    int64_t amounts[kDayPositions];
    for (const Member& m : m_members) {
        // A plan that does not span the whole day would not line up with the kDayPositions places
        // of a group's row.
        if (m.today.last + 1 != kDayPositions) continue;
        DayMinutes(m.stock, m.today, from, through, lots, amounts);
        for (int group : m.groups) {
            // Start of the group's row: kDayPositions pairs for each group, one group after the
            // other.
            int64_t* out = m_todayMinutes.data() + static_cast<size_t>(group) * kDayPositions * 2;
            for (int k = from; k <= through; ++k) {
                out[2 * k] += lots[k];
                out[2 * k + 1] += amounts[k];
            }
        }
    }
    // Moved on only after all members are added: the sums grow by +=, so a minute walked twice
    // would count double.
    m_todayMinutesOut = through + 1;
    return m_todayMinutes;
}

// One walk over the members gives the minute for all groups at once, so quoting every index in the
// same minute costs a single pass.
const IndexTurnover::Pairs& IndexTurnover::MinuteOfSteps(int position) const {
    const auto kept = m_stepsOfMinute.find(position);
    if (kept != m_stepsOfMinute.end()) return kept->second;
    // The minute being traded and the one before it are kept.
    while (m_stepsOfMinute.size() >= 2) {
        // Drops the earliest minute, or the latest when the one asked for lies before it. With 10
        // and 11 kept, asking for 12 drops 10, and asking for 5 drops 11.
        auto oldest = m_stepsOfMinute.begin();
        if (oldest->first > position) oldest = std::prev(m_stepsOfMinute.end());
        m_stepsOfMinute.erase(oldest);
    }
    const size_t steps = static_cast<size_t>(m_stepsPerMinute);
    Pairs sums(m_groupMembers.size() * steps * 2, 0);
    std::vector<int64_t> lots(steps);
    std::vector<int64_t> amounts(steps);
    for (const Member& m : m_members) {
        MinuteSteps(m.stock, m.today, position, m_stepsPerMinute, lots.data(), amounts.data());
        for (size_t step = 0; step < steps; ++step) {
            if (lots[step] == 0) continue;
            for (int group : m.groups) {
                // With 20 steps a minute, step 4 of group 3 starts at (3 * 20 + 4) * 2 = 128.
                int64_t* out = sums.data() + (static_cast<size_t>(group) * steps + step) * 2;
                out[0] += lots[step];
                out[1] += amounts[step];
            }
        }
    }
    // A std::map does not move its entries, so the reference holds until this minute is dropped.
    return m_stepsOfMinute.emplace(position, std::move(sums)).first->second;
}

// The locking entry to TodayMinutes. Both results are zeroed first, so an unknown slot reads as no
// trade.
void IndexTurnover::TodayMinute(int slot, int position, int64_t& lots, int64_t& amount) const {
    lots = 0;
    amount = 0;
    if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t at = static_cast<size_t>(m_groupOf[static_cast<size_t>(slot)]) * kDayPositions +
                      static_cast<size_t>(std::clamp(position, 0, kDayPositions - 1));
    const Pairs& minutes = TodayMinutes(position);
    lots = minutes[2 * at];
    amount = minutes[2 * at + 1];
}

// Reads from the group's whole day when KeepSteps has stored it, otherwise from the table of that
// one minute. An unknown slot or step gives zero, while a position beyond the day is moved to its
// nearest end.
void IndexTurnover::Step(int slot, int position, int step, int64_t& lots, int64_t& amount) const {
    lots = 0;
    amount = 0;
    if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size() || step < 0 || step >= m_stepsPerMinute)
        return;
    position = std::clamp(position, 0, kDayPositions - 1);
    const size_t steps = static_cast<size_t>(m_stepsPerMinute);
    const int group = m_groupOf[static_cast<size_t>(slot)];
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto whole = m_stepsOfGroup.find(group);
    if (whole != m_stepsOfGroup.end()) {
        // This table holds one group and runs by position, the one below holds one minute and runs
        // by group; the two offsets must not be exchanged.
        const size_t at = static_cast<size_t>(position) * steps + static_cast<size_t>(step);
        lots = whole->second[2 * at];
        amount = whole->second[2 * at + 1];
        return;
    }
    const Pairs& minute = MinuteOfSteps(position);
    const size_t at = static_cast<size_t>(group) * steps + static_cast<size_t>(step);
    lots = minute[2 * at];
    amount = minute[2 * at + 1];
}

// Works out all steps of the day for one group up front, so that a walk through an index's trades
// does not rebuild the minute tables. Other slots of the same group profit as well, and a repeated
// call returns at once.
void IndexTurnover::KeepSteps(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size()) return;
    const int group = m_groupOf[static_cast<size_t>(slot)];
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stepsOfGroup.count(group)) return;
    // The indices whose trades were asked for last are kept.
    constexpr size_t kKeptGroups = 16;
    if (m_stepsOfGroup.size() >= kKeptGroups) m_stepsOfGroup.erase(m_stepsOfGroup.begin());
    const size_t steps = static_cast<size_t>(m_stepsPerMinute);
    Pairs sums(static_cast<size_t>(kDayPositions) * steps * 2, 0);
    std::vector<int64_t> lots(steps);
    std::vector<int64_t> amounts(steps);
    // These places point into m_members, not into the market's stock list.
    for (size_t place : m_groupMembers[static_cast<size_t>(group)]) {
        const Member& m = m_members[place];
        if (m.today.last + 1 != kDayPositions) continue;
        for (int k = 0; k < kDayPositions; ++k) {
            MinuteSteps(m.stock, m.today, k, m_stepsPerMinute, lots.data(), amounts.data());
            int64_t* out = sums.data() + static_cast<size_t>(k) * steps * 2;
            for (size_t step = 0; step < steps; ++step) {
                out[2 * step] += lots[step];
                out[2 * step + 1] += amounts[step];
            }
        }
    }
    m_stepsOfGroup.emplace(group, std::move(sums));
}

// Expects a checked slot and the lock held. The days grow with the furthest one asked for: back 3
// makes room for 8 numbers and uses places 6 and 7; new places hold -1 until they are worked out.
void IndexTurnover::UsualDay(int slot, int back, int64_t& lots, int64_t& amount) const {
    const size_t group = static_cast<size_t>(m_groupOf[static_cast<size_t>(slot)]);
    Pairs& days = m_usualDays[group];
    const size_t at = static_cast<size_t>(back);
    if (days.size() < 2 * (at + 1)) days.resize(2 * (at + 1), -1);
    if (days[2 * at] < 0) {
        std::vector<const SimStock*> stocks;
        stocks.reserve(m_groupMembers[group].size());
        // The pointers stay valid because m_members no longer changes after the constructor.
        for (size_t place : m_groupMembers[group]) stocks.push_back(&m_members[place].stock);
        UsualDayTurnover(stocks, back, days[2 * at], days[2 * at + 1]);
    }
    lots = days[2 * at];
    amount = days[2 * at + 1];
}

void IndexTurnover::Day(int slot, uint32_t date, int64_t& lots, int64_t& amount) const {
    lots = 0;
    amount = 0;
    if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size()) return;
    const int back = TradingDaysBetween(date, m_tradeDate);
    // The count of trading days has to lead back to the very same date; a date it does not lead
    // back to, or one after the trade date, trades nothing.
    if (back < 0 || TradingDaysBack(m_tradeDate, back) != date) return;
    // UsualDay and TodayMinutes rely on this lock and take none. Calling TodayMinute from here
    // instead would lock the same mutex twice.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (back > 0) {
        UsualDay(slot, back, lots, amount);
        return;
    }
    // Added up from the same table that TodayMinute reads, so the day always equals the sum of its
    // minutes.
    const int64_t* minutes = TodayMinutes(kDayPositions - 1).data() +
                             static_cast<size_t>(m_groupOf[static_cast<size_t>(slot)]) * kDayPositions * 2;
    for (int k = 0; k < kDayPositions; ++k) {
        lots += minutes[2 * k];
        amount += minutes[2 * k + 1];
    }
}

const IndexTurnover::Pairs& IndexTurnover::PastMinutes(const SimStock& index, const DayPlan& plan) const {
    // Slot in the upper 32 bits, date in the lower. It goes by slot rather than group because the
    // split follows the index's own usual minutes. The plan itself is not part of the key, so
    // callers must pass the same plan for the same day.
    const uint64_t key = (static_cast<uint64_t>(index.turnoverSlot) << 32) | plan.date;
    const auto kept = m_pastMinutes.find(key);
    if (kept != m_pastMinutes.end()) return kept->second;
    // The past days asked for last are kept: a chart's five-minute bars and the history window
    // ask for the latest days again and again.
    constexpr size_t kKeptDays = 64;
    if (m_pastMinutes.size() >= kKeptDays) m_pastMinutes.erase(m_pastMinutes.begin());
    int64_t dayLots = 0;
    int64_t dayAmount = 0;
    UsualDay(index.turnoverSlot, TradingDaysBetween(plan.date, m_tradeDate), dayLots, dayAmount);
    // The day's turnover shared out by the index's usual minute lots, the amount with the lots.
    std::vector<int64_t> weights(static_cast<size_t>(plan.last) + 2, 0);
    for (int k = 0; k <= plan.last; ++k)
        weights[static_cast<size_t>(k) + 1] =
            weights[static_cast<size_t>(k)] + UsualMinuteLots(index, plan, k);
    const int64_t whole = weights.back();
    Pairs running(weights.size() * 2, 0);
    for (size_t k = 1; k < weights.size(); ++k) {
        // Shares are taken of running totals rather than of single minutes, so rounding cannot
        // pile up: totals of 33, 66 and 100 lots give minutes of 33, 33 and 34, again 100
        // together.
        running[2 * k] = ShareOf(dayLots, whole, weights[k]);
        // Follows the lots already shared out, not the weights: a minute whose running lots do not
        // rise gets no amount either.
        running[2 * k + 1] = ShareOf(dayAmount, dayLots, running[2 * k]);
    }
    return m_pastMinutes.emplace(key, std::move(running)).first->second;
}

void IndexTurnover::Minute(const SimStock& index, const DayPlan& plan, int position, int64_t& lots,
                           int64_t& amount) const {
    lots = 0;
    amount = 0;
    if (index.turnoverSlot < 0 || static_cast<size_t>(index.turnoverSlot) >= m_slots.size()) return;
    if (plan.date == m_tradeDate) {
        // Called before the lock below is taken, since TodayMinute locks the mutex itself.
        TodayMinute(index.turnoverSlot, position, lots, amount);
        return;
    }
    const int back = TradingDaysBetween(plan.date, m_tradeDate);
    if (back <= 0 || TradingDaysBack(m_tradeDate, back) != plan.date) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Pairs& running = PastMinutes(index, plan);
    // Shifted by one for the leading zero: minute 0 is running total 1 less running total 0. A
    // position outside the plan reads its first or last minute.
    const size_t k = static_cast<size_t>(std::clamp(position, 0, plan.last)) + 1;
    lots = running[2 * k] - running[2 * (k - 1)];
    amount = running[2 * k + 1] - running[2 * (k - 1) + 1];
}

}  // namespace quotesim
