/*
 * Turns block membership, live quotes and day bars into two tables: blocks sorted by today's
 * change, and blocks ranked by date over a span of days. For the first, StoreQuotes and FillShares
 * write into the shared CStock objects, and BuildBlockBars then makes rows from them, so a push
 * has to be stored before the bars are built. For the second, DailyChanges yields a stock's
 * changes, AddMember adds them to its block's sums, and BuildRotation divides, compounds, ranks
 * and sorts.
 */
#include "views/sectorwatch/BlockData.h"

#include "src/appstate/FinanceData.h"
#include "src/datalink/MarketValuesFeed.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/NumberOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace sectorwatch {

namespace {

constexpr int kSharesField = 90;
// Marks a missing change, which zero could not do because a flat day is a real result. Test it
// with std::isnan, since a NaN never equals itself.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The classes that hold no market blocks: the user's own, the strategy tables and the classes of
// index securities.
bool IsLeftOut(const CString& name) {
    for (const char* other : {"自选", "自定义", "决策", "Talmere指数", "概念指数"})
        if (name.CompareNoCase(other) == 0) return true;
    return false;
}

}  // namespace

void StoreQuotes(const datalink::MarketValuesFeed& feed, const std::vector<size_t>& rows) {
    const std::vector<int16_t>& fields = feed.Fields();
    for (size_t row : rows) {
        CStock* stock = g_MyGetStock(feed.IdAt(row));
        if (!stock) continue;
        // k is the column in the feed, while fields[k] is the slot in the stock's values.
        for (size_t k = 0; k < fields.size(); ++k) {
            const float value = feed.Value(row, static_cast<int>(k));
            if (std::isfinite(value)) stock->m_fValue[fields[k]] = value;
        }
    }
}

std::vector<CString> BlockClasses(blocksets::GroupStatSource& source) {
    CStringArray all;
    source.Classes(all);
    std::vector<CString> classes;
    // Looping over the fixed names outside and the source's list inside gives this order however
    // the source lists them.
    for (const char* first : {"行业", "概念", "地区"}) {
        for (INT_PTR i = 0; i < all.GetSize(); ++i)
            if (all[i].CompareNoCase(first) == 0) classes.push_back(all[i]);
    }
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
        // The search drops classes already placed above, and repeats of a name too.
        if (IsLeftOut(all[i]) || std::find(classes.begin(), classes.end(), all[i]) != classes.end()) continue;
        classes.push_back(all[i]);
    }
    return classes;
}

void FillShares(const CPtrArray& members) {
    for (INT_PTR i = 0; i < members.GetSize(); ++i) {
        auto* stock = static_cast<CStock*>(members[i]);
        // Zero stands for no figure yet, so shares that a reply has already set are kept.
        if (stock && stock->m_fValue[kSharesField] == 0)
            stock->m_fValue[kSharesField] = stock->GetFinanceValue(kSharesField);
    }
}

void BuildBlockBars(blocksets::GroupStatSource& source, const CString& className,
                    std::vector<GROUPSTAT>& out) {
    BuildBlockBars(ReadClassBlocks(source, className), out);
}

ClassBlocks ReadClassBlocks(blocksets::GroupStatSource& source, const CString& className) {
    ClassBlocks blocks;
    blocks.className = className;
    if (className.IsEmpty()) return blocks;
    CStringArray groups;
    source.Groups(className, groups);
    for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
        blocks.names.push_back(groups[g]);
        // Holds pointers to the stocks, not copies, so bars built later from the same ClassBlocks
        // show newer quotes. The reference is good only until the next emplace_back.
        CPtrArray& members = blocks.members.emplace_back();
        source.Members(className, groups[g], members);
        FillShares(members);
    }
    return blocks;
}

void BuildBlockBars(const ClassBlocks& blocks, std::vector<GROUPSTAT>& out) {
    out.clear();
    const float amount = blocksets::MarketAmount();
    for (size_t b = 0; b < blocks.names.size() && b < blocks.members.size(); ++b)
        out.push_back(blocksets::GroupStatRow(blocks.className, blocks.names[b], blocks.members[b], amount));
    SortBlockBars(out);
}

void SortBlockBars(std::vector<GROUPSTAT>& bars) {
    // A plain > would make a NaN equal to every number, which breaks the consistent ordering
    // stable_sort requires.
    std::stable_sort(bars.begin(), bars.end(), [](const GROUPSTAT& a, const GROUPSTAT& b) {
        return platform::DescendingNanLast(a.fWeightedRise, b.fWeightedRise);
    });
}

// ---- Rotation -----------------------------------------------------------------------------------

std::vector<DayChange> DailyChanges(const std::vector<CHisDay>& bars, const std::vector<CPowerData>& events) {
    std::vector<const CPowerData*> sorted;
    for (const CPowerData& e : events) sorted.push_back(&e);
    // Stable, because adjustments are applied one after another and events of the same day must
    // keep their given order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CPowerData* a, const CPowerData* b) { return a->m_lDate < b->m_lDate; });
    std::vector<DayChange> changes;
    const CHisDay* before = nullptr;
    for (const CHisDay& bar : bars) {
        if (before && bar.m_lDate <= before->m_lDate) continue;
        // A bar without a positive close gives no change but still becomes the next reference:
        // closes 10, 0, 11 yield nothing for either later day.
        if (before && before->m_fClose > 0 && bar.m_fClose > 0) {
            float reference = before->m_fClose;
            for (const CPowerData* e : sorted) {
                // Open at the earlier date and closed at the later, so an event counts for one bar
                // only, even across a gap in trading.
                if (e->m_lDate > before->m_lDate && e->m_lDate <= bar.m_lDate) {
                    const float adjusted = e->AdjustPrice(reference);
                    // An event that would leave no price keeps the close as it was.
                    if (adjusted > 0 && std::isfinite(adjusted)) reference = adjusted;
                }
            }
            // If an event takes a close of 10 to 5 and the bar closes at 5.5, the change is 0.10,
            // not -0.45.
            changes.push_back({bar.m_lDate, static_cast<double>(bar.m_fClose) / reference - 1.0});
        }
        before = &bar;
    }
    return changes;
}

// Counts the strictly larger values: 0.03, NaN, 0.05, 0.03 give 2, 0, 1, 2. The work grows with
// the square of the count.
std::vector<int> Ranks(const std::vector<double>& values) {
    std::vector<int> ranks(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i])) continue;
        int better = 0;
        for (double other : values)
            if (!std::isnan(other) && other > values[i]) ++better;
        ranks[i] = better + 1;
    }
    return ranks;
}

void AddMember(BlockDays& sums, const RotationMember& member) {
    const double w = member.weight > 0 ? member.weight : 1.0;
    for (const DayChange& d : member.days) {
        // Checked before the map is touched, since one NaN would spoil the day's sum for the whole
        // block.
        if (std::isnan(d.change)) continue;
        DaySums& day = sums[d.date];
        day.weighted += w * d.change;
        day.weight += w;
    }
}

Rotation BuildRotation(const std::vector<RotationBlock>& blocks, int days) {
    std::vector<CString> names;
    std::vector<BlockDays> sums;
    for (const RotationBlock& block : blocks) {
        names.push_back(block.name);
        // Added even for a block without members, so that sums stay in step with names.
        BlockDays& own = sums.emplace_back();
        for (const RotationMember& member : block.members) AddMember(own, member);
    }
    return BuildRotation(names, sums, days);
}

Rotation BuildRotation(const std::vector<CString>& names, const std::vector<BlockDays>& sums, int days) {
    Rotation table;
    std::vector<int32_t> all;
    for (const BlockDays& block : sums)
        for (const auto& [date, day] : block)
            if (day.weight > 0) all.push_back(date);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // A negative count is raised to zero before the cast, which would otherwise make it huge and
    // select the whole history.
    const size_t n = std::min(all.size(), static_cast<size_t>(std::max(days, 0)));
    table.dates.assign(all.end() - static_cast<std::ptrdiff_t>(n), all.end());

    const size_t count = std::min(names.size(), sums.size());
    for (size_t b = 0; b < count; ++b) {
        RotationRow row;
        row.name = names[b];
        row.change.assign(n, kNone);
        double compounded = 1.0;
        bool any = false;
        for (size_t c = 0; c < n; ++c) {
            const auto at = sums[b].find(table.dates[c]);
            if (at == sums[b].end() || at->second.weight <= 0) continue;
            // Changes of 0.10 on 100 shares and -0.02 on 300 give (10 - 6) / 400 = 0.01.
            row.change[c] = at->second.weighted / at->second.weight;
            // Days of 0.10 and -0.10 compound to 1.1 * 0.9 - 1 = -0.01. Days without a figure
            // leave the product alone.
            compounded *= 1.0 + row.change[c];
            any = true;
        }
        row.total = any ? compounded - 1.0 : kNone;
        table.rows.push_back(std::move(row));
    }

    // Ranks go back to rows by index, so this and the total ranks must be done before the rows are
    // sorted.
    for (size_t c = 0; c < n; ++c) {
        std::vector<double> day;
        for (const RotationRow& row : table.rows) day.push_back(row.change[c]);
        const std::vector<int> ranks = Ranks(day);
        for (size_t r = 0; r < table.rows.size(); ++r) table.rows[r].rank.push_back(ranks[r]);
    }
    std::vector<double> totals;
    for (const RotationRow& row : table.rows) totals.push_back(row.total);
    const std::vector<int> totalRanks = Ranks(totals);
    for (size_t r = 0; r < table.rows.size(); ++r) table.rows[r].totalRank = totalRanks[r];
    std::stable_sort(table.rows.begin(), table.rows.end(), [](const RotationRow& a, const RotationRow& b) {
        // Rank 0 means no total and would otherwise sort ahead of 1. Two such rows compare as
        // equal and keep their order.
        if (a.totalRank == 0 || b.totalRank == 0) return a.totalRank != 0 && b.totalRank == 0;
        return a.totalRank < b.totalRank;
    });
    return table;
}

}  // namespace sectorwatch
