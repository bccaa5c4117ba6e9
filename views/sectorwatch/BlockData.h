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
#include <map>
#include <vector>

class CPowerData;

namespace datalink {
class MarketValuesFeed;
}

namespace sectorwatch {

// The classes a user chooses blocks from: those of the group folder that hold market blocks, in
// the order 行业, 概念, 地区 first, then the others as listed. The user's own classes (自选,
// 自定义), the strategy tables (决策) and the classes of index securities (Talmere指数, 概念指数) are
// left out.
std::vector<CString> BlockClasses(blocksets::GroupStatSource& source);

// Fills the stocks' total shares (field 90) from the finance table where no reply gave them, so
// that the weights are known without asking the server.
void FillShares(const CPtrArray& members);

// Takes the rows' values of a live table into the stock table, where the blocks' rows read them.
// A value that is not a number (a damaged figure) is not taken: the stock keeps the one it had,
// for the stock table is every page's.
void StoreQuotes(const datalink::MarketValuesFeed& feed, const std::vector<size_t>& rows);

// The blocks of one class as bars: each block's row (weighted change, leading stock, ...), the
// best first; equal changes keep the class's order, and a block whose change is not a number
// (a member's figure from the server was none) comes after every other.
void BuildBlockBars(blocksets::GroupStatSource& source, const CString& className,
                    std::vector<GROUPSTAT>& out);
// Sorts bars by their weighted change as BuildBlockBars does.
void SortBlockBars(std::vector<GROUPSTAT>& bars);

// The blocks of one class and their members as the source gave them at one time (their shares
// filled), for a page that follows the market with every push and need not ask the source (the
// block files) again each time.
struct ClassBlocks {
    CString className;
    std::vector<CString> names;
    std::vector<CPtrArray> members;  // by block, as names
};
ClassBlocks ReadClassBlocks(blocksets::GroupStatSource& source, const CString& className);
// The bars of the blocks held, as BuildBlockBars makes them.
void BuildBlockBars(const ClassBlocks& blocks, std::vector<GROUPSTAT>& out);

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

// A block's change of one date as sums over the members that traded that day: their changes
// weighted by their shares, and their shares. The change is weighted / weight.
struct DaySums {
    double weighted = 0;
    double weight = 0;
};
// A block's sums by date (yyyymmdd).
using BlockDays = std::map<int32_t, DaySums>;
// Adds a member's changes to its block's sums; a member without weight counts as one share, and a
// change that is not a number is left out.
void AddMember(BlockDays& sums, const RotationMember& member);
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
// The same table from the blocks' sums (names and sums by block, in the blocks' order): a page
// that keeps each block's sums need not walk every member's days again for each table.
Rotation BuildRotation(const std::vector<CString>& names, const std::vector<BlockDays>& sums, int days);

}  // namespace sectorwatch
