#pragma once
// What the indices of a market trade: an index's volume and amount are what its members trade,
// so that a block of indices never trades more than the market, and its minutes, ticks, day
// bars, replay and quotes all add up to each other.
//
// The members of an index (IndexMembers): a sector index counts the shares of its block (an
// industry's or a region's, a concept index its constituents); the Shanghai composite and the
// Shenzhen component and composite indices the whole of their exchange's shares, A and B (the
// exchanges publish their market's turnover with them, and the terminal adds the two for the
// market's amount); the A- and B-share indices those shares of their exchange; the board indices
// their board's shares; and the sample indices (上证50, 上证180, 沪深300 and every index without a
// rule of its own) every third A share of their exchange (沪深300 of both), from an offset of
// their own code. An index without members trades nothing; its level moves all the same.
//
// On the trade date an index trades at every clock step what its members trade in that step
// (MinuteSteps), so that its trades, its minutes and its quote are their sums at any time. On a
// day before the trade date it trades its members' usual turnover of that day (UsualDayTurnover:
// worked out from the day's close and mood, not minute by minute, so that an index's history of
// years comes at once), shared out over its own minutes by their usual lots; a block of indices
// stays within the market on those days too.
//
// What is worked out is kept: the trade date's minutes of every index (one walk over the members'
// minutes, on the first request), the steps of the minute being traded for every index, the steps
// of the whole trade date of the indices whose trades are asked for, and each index's past days.

#include "tools/quotesim/Market.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quotesim {

class IndexTurnover {
public:
    // members[slot]: the places in `stocks` of the securities that index `slot` counts; the
    // trade date is `tradeDate`, traded in `stepsPerMinute` clock steps a minute.
    IndexTurnover(const std::vector<SimStock>& stocks, const std::vector<std::vector<size_t>>& members,
                  uint32_t tradeDate, int stepsPerMinute);

    size_t Slots() const { return m_slots.size(); }
    const std::vector<size_t>& MembersOf(int slot) const;
    uint32_t TradeDate() const { return m_tradeDate; }
    int StepsPerMinute() const { return m_stepsPerMinute; }

    // The lots and amount (yuan) of minute `position` (0 the opening ... 240) of the day of
    // `plan` of index `index`: on the trade date its members', before it its share of the day's
    // turnover; 0 after the trade date.
    void Minute(const SimStock& index, const DayPlan& plan, int position, int64_t& lots,
                int64_t& amount) const;
    // The members' lots and amount of minute `position` of the trade date.
    void TodayMinute(int slot, int position, int64_t& lots, int64_t& amount) const;
    // What the members trade in clock step `step` (0 ... stepsPerMinute - 1) of minute `position`
    // of the trade date.
    void Step(int slot, int position, int step, int64_t& lots, int64_t& amount) const;
    // Keeps the steps of the whole trade date of index `slot`: its trades are asked for.
    void KeepSteps(int slot) const;
    // The lots and amount of a whole day: on the trade date its members', before it their usual
    // turnover of that day; 0 after the trade date.
    void Day(int slot, uint32_t date, int64_t& lots, int64_t& amount) const;

private:
    // One security some index counts: its path, its plan of the trade date, the groups of indices
    // counting it.
    struct Member {
        SimStock stock;
        DayPlan today;
        std::vector<int> groups;
    };
    // Lots and amounts side by side: [2 * i] lots, [2 * i + 1] yuan.
    using Pairs = std::vector<int64_t>;

    // The trade date's minutes of every group ([group * kDayPositions + position]), worked out
    // up to position `through` at least.
    const Pairs& TodayMinutes(int through) const;
    // The steps of a minute of the trade date of every group ([group * steps + step]).
    const Pairs& MinuteOfSteps(int position) const;
    // A day before the trade date of a slot, `back` trading days back.
    void UsualDay(int slot, int back, int64_t& lots, int64_t& amount) const;
    // A past day's minutes of an index, running sums ([position + 1]; [0] nothing).
    const Pairs& PastMinutes(const SimStock& index, const DayPlan& plan) const;

    std::vector<Member> m_members;
    std::vector<std::vector<size_t>> m_slots;
    // Indices of the same members form a group: the group of each slot, the members of each group
    // (places in m_members).
    std::vector<int> m_groupOf;
    std::vector<std::vector<size_t>> m_groupMembers;
    uint32_t m_tradeDate;
    int m_stepsPerMinute;
    mutable std::mutex m_mutex;
    mutable Pairs m_todayMinutes;
    mutable int m_todayMinutesOut = 0;                // the positions of m_todayMinutes worked out
    mutable std::map<int, Pairs> m_stepsOfMinute;     // by position
    mutable std::map<int, Pairs> m_stepsOfGroup;      // by group: [(position * steps + step)]
    mutable std::vector<Pairs> m_usualDays;           // by group: [back], -1 lots not worked out yet
    mutable std::map<uint64_t, Pairs> m_pastMinutes;  // by slot and date
};

// The members of every index of the market, in the order of its stock list: the places in
// market.Stocks() of the securities each index counts (see above); empty for a security that is
// no index.
std::vector<std::vector<size_t>> IndexMembers(const Market& market);

}  // namespace quotesim
