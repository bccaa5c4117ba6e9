#pragma once
// What the block monitor and the block rotation compute, apart from their windows.
//
// Blocks are the groups of the terminal's block files, by class (行业, 概念, 地区, ...). A block's
// change of a day is the change of its members weighted by their total shares, as the hot-sector
// report reckons it (blocksets/BlockStat.h): today's from the members' live quotes, a past day's
// from their day bars, each day measured from the close before it as the exchange takes it (the
// close adjusted by the stock's ex-rights events of that day).

#include "src/blocksets/BlockStat.h"

#include "src/stockdb/StockRecords.h"

#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

class CPowerData;

namespace sectorwatch {

// The classes a user chooses blocks from: those of the group folder that hold market blocks, in
// the order 行业, 概念, 地区 first, then the others as listed. The user's own classes (自选,
// 自定义), the strategy tables (决策) and the classes of index securities (Talmere指数, 概念指数) are
// left out.
std::vector<CString> BlockClasses(blocksets::GroupStatSource& source);

// Fills the stocks' total shares (field 90) from the finance table where no reply gave them, so
// that the weights are known without asking the server.
void FillShares(const CPtrArray& members);

// The blocks of one class as bars: each block's row (weighted change, leading stock, ...), the
// best first; equal changes keep the class's order.
void BuildBlockBars(blocksets::GroupStatSource& source, const CString& className,
                    std::vector<GROUPSTAT>& out);

// ---- Rotation -----------------------------------------------------------------------------------

// A stock's change on a trading day: close over the close before (adjusted), less one.
struct DayChange {
    int32_t date = 0;  // yyyymmdd
    double change = 0;
};
// The changes of the bars after the first (oldest first; bars not in date order are skipped).
// events: the stock's ex-rights events in any order; an event dated after one bar and on or
// before the next adjusts the close the next bar is measured from.
std::vector<DayChange> DailyChanges(const std::vector<CHisDay>& bars, const std::vector<CPowerData>& events);

struct RotationMember {
    double weight = 0;  // total shares
    std::vector<DayChange> days;
};
struct RotationBlock {
    CString name;
    std::vector<RotationMember> members;
};
struct RotationRow {
    CString name;
    std::vector<double> change;  // per date of the table; NaN where no member traded that day
    std::vector<int> rank;       // per date: 1 the best block of the day, 0 none
    double total = 0;            // the days' changes compounded; NaN when the block has none
    int totalRank = 0;
};
struct Rotation {
    std::vector<int32_t> dates;  // oldest first
    std::vector<RotationRow> rows;
};

// Ranks of values, 1 for the largest; equal values share the better rank and the next rank
// counts them (1, 2, 2, 4); a NaN gets 0 and is not counted.
std::vector<int> Ranks(const std::vector<double>& values);

// The table of the last `days` dates on which any member traded: each block's change of each
// date (the members that traded that day, weighted), the ranks of each date, each block's total
// over the days; the rows ordered by the total, the best first, blocks without a total last,
// equal totals in the blocks' order. A member without weight counts as one share.
Rotation BuildRotation(const std::vector<RotationBlock>& blocks, int days);

}  // namespace sectorwatch
