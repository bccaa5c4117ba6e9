#include "views/sectorwatch/BlockData.h"

#include "src/appstate/FinanceData.h"
#include "src/stockdb/Stock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace sectorwatch {

namespace {

constexpr int kSharesField = 90;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The classes that hold no market blocks: the user's own, the strategy tables and the classes of
// index securities.
bool IsLeftOut(const CString& name) {
    for (const char* other : {"自选", "自定义", "决策", "Talmere指数", "概念指数"})
        if (name.CompareNoCase(other) == 0) return true;
    return false;
}

// Only the chosen class of a source.
class OneClass : public blocksets::GroupStatSource {
public:
    OneClass(blocksets::GroupStatSource& source, const CString& className)
        : m_source(source), m_className(className) {}
    void Classes(CStringArray& out) override {
        out.RemoveAll();
        out.Add(m_className);
    }
    void Groups(const CString& className, CStringArray& out) override { m_source.Groups(className, out); }
    void Members(const CString& className, const CString& groupName, CPtrArray& out) override {
        m_source.Members(className, groupName, out);
        FillShares(out);
    }

private:
    blocksets::GroupStatSource& m_source;
    CString m_className;
};

}  // namespace

std::vector<CString> BlockClasses(blocksets::GroupStatSource& source) {
    CStringArray all;
    source.Classes(all);
    std::vector<CString> classes;
    for (const char* first : {"行业", "概念", "地区"}) {
        for (INT_PTR i = 0; i < all.GetSize(); ++i)
            if (all[i].CompareNoCase(first) == 0) classes.push_back(all[i]);
    }
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
        if (IsLeftOut(all[i]) || std::find(classes.begin(), classes.end(), all[i]) != classes.end()) continue;
        classes.push_back(all[i]);
    }
    return classes;
}

void FillShares(const CPtrArray& members) {
    for (INT_PTR i = 0; i < members.GetSize(); ++i) {
        auto* stock = static_cast<CStock*>(members[i]);
        if (stock && stock->m_fValue[kSharesField] == 0)
            stock->m_fValue[kSharesField] = stock->GetFinanceValue(kSharesField);
    }
}

void BuildBlockBars(blocksets::GroupStatSource& source, const CString& className,
                    std::vector<GROUPSTAT>& out) {
    OneClass one(source, className);
    blocksets::BuildGroupStats(one, blocksets::MarketAmount(), out);
    std::stable_sort(out.begin(), out.end(), [](const GROUPSTAT& a, const GROUPSTAT& b) {
        return a.fWeightedRise > b.fWeightedRise;
    });
}

// ---- Rotation -----------------------------------------------------------------------------------

std::vector<DayChange> DailyChanges(const std::vector<CHisDay>& bars, const std::vector<CPowerData>& events) {
    std::vector<const CPowerData*> sorted;
    for (const CPowerData& e : events) sorted.push_back(&e);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CPowerData* a, const CPowerData* b) { return a->m_lDate < b->m_lDate; });
    std::vector<DayChange> changes;
    const CHisDay* before = nullptr;
    for (const CHisDay& bar : bars) {
        if (before && bar.m_lDate <= before->m_lDate) continue;
        if (before && before->m_fClose > 0 && bar.m_fClose > 0) {
            float reference = before->m_fClose;
            for (const CPowerData* e : sorted) {
                if (e->m_lDate > before->m_lDate && e->m_lDate <= bar.m_lDate) {
                    const float adjusted = e->AdjustPrice(reference);
                    // An event that would leave no price keeps the close as it was.
                    if (adjusted > 0 && std::isfinite(adjusted)) reference = adjusted;
                }
            }
            changes.push_back({bar.m_lDate, static_cast<double>(bar.m_fClose) / reference - 1.0});
        }
        before = &bar;
    }
    return changes;
}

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

Rotation BuildRotation(const std::vector<RotationBlock>& blocks, int days) {
    Rotation table;
    std::vector<int32_t> all;
    for (const RotationBlock& block : blocks)
        for (const RotationMember& member : block.members)
            for (const DayChange& d : member.days) all.push_back(d.date);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    const size_t n = std::min(all.size(), static_cast<size_t>(std::max(days, 0)));
    table.dates.assign(all.end() - static_cast<std::ptrdiff_t>(n), all.end());

    std::map<int32_t, size_t> column;
    for (size_t c = 0; c < table.dates.size(); ++c) column[table.dates[c]] = c;
    for (const RotationBlock& block : blocks) {
        RotationRow row;
        row.name = block.name;
        std::vector<double> sum(n, 0.0), weights(n, 0.0);
        for (const RotationMember& member : block.members) {
            const double w = member.weight > 0 ? member.weight : 1.0;
            for (const DayChange& d : member.days) {
                const auto at = column.find(d.date);
                if (at == column.end()) continue;
                sum[at->second] += w * d.change;
                weights[at->second] += w;
            }
        }
        row.change.assign(n, kNone);
        double compounded = 1.0;
        bool any = false;
        for (size_t c = 0; c < n; ++c) {
            if (weights[c] <= 0) continue;
            row.change[c] = sum[c] / weights[c];
            compounded *= 1.0 + row.change[c];
            any = true;
        }
        row.total = any ? compounded - 1.0 : kNone;
        table.rows.push_back(std::move(row));
    }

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
        if (a.totalRank == 0 || b.totalRank == 0) return a.totalRank != 0 && b.totalRank == 0;
        return a.totalRank < b.totalRank;
    });
    return table;
}

}  // namespace sectorwatch
