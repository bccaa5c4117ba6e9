#include "src/blocksets/BlockStat.h"

#include "src/blocksets/Group.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace blocksets {

namespace {

constexpr int kPrevCloseField = 0;
constexpr int kPriceField = 2;
constexpr int kVolumeField = 5;
constexpr int kAmountField = 6;
constexpr int kPEField = 70;
constexpr int kTurnoverField = 71;
constexpr int kSharesField = 90;
constexpr int kMaxCount = 32767;

void BlockStatCopyName(char* dst, size_t size, const char* text) {
    platform::CopyGbkFieldText(dst, size, text, std::strlen(text));
}

int16_t Saturated(int count) {
    return static_cast<int16_t>(std::min(count, kMaxCount));
}

}  // namespace

// ---- Groups -------------------------------------------------------------------------------------

void GroupStatSource::Classes(CStringArray& out) {
    CGroup::GetClass(out);
}

void GroupStatSource::Groups(const CString& className, CStringArray& out) {
    CGroup::GetGroup(className, out);
}

void GroupStatSource::Members(const CString& className, const CString& groupName, CPtrArray& out) {
    CGroup::GetStock(className, groupName, out);
}

// ---- Rows ---------------------------------------------------------------------------------------

float MarketAmount() {
    float amount = 0;
    for (LONG index : {1L, 1399001L}) {
        if (const CStock* stock = g_MyGetStock(index)) amount += stock->m_fValue[kAmountField];
    }
    return amount;
}

GROUPSTAT GroupStatRow(const CString& className, const CString& groupName, const CPtrArray& members,
                       float marketAmount) {
    GROUPSTAT row;
    std::memset(&row, 0, sizeof row);
    BlockStatCopyName(row.szClass, sizeof row.szClass, className.GetString());
    BlockStatCopyName(row.szName, sizeof row.szName, groupName.GetString());
    const int n = static_cast<int>(members.GetSize());
    row.nStockCount = Saturated(n);

    // One walk over the members. Their values lie in three cache lines of each stock, and the
    // stocks all over the heap: the lines of a member a few places ahead are asked for while this
    // one is summed, so that the walk seldom waits for memory. The weighted rise is the sum of the
    // rises weighted by shares, over the shares of every member.
    double shares = 0, weightedSum = 0;
    int valid = 0, up = 0;
    double riseSum = 0, volume = 0, amount = 0, pe = 0, turnover = 0, best = 0;
    const CStock* leader = nullptr;  // its name is copied once, at the end
    constexpr int kAhead = 6;
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            if (const auto* next = static_cast<const CStock*>(members[i + kAhead])) {
                __builtin_prefetch(&next->m_fValue[kPrevCloseField]);
                __builtin_prefetch(&next->m_fValue[kPEField]);
                __builtin_prefetch(&next->m_fValue[kSharesField]);
            }
        }
        const auto* stock = static_cast<const CStock*>(members[i]);
        if (!stock) continue;
        const float memberShares = stock->m_fValue[kSharesField];
        shares += memberShares;
        const float prev = stock->m_fValue[kPrevCloseField];
        const float price = stock->m_fValue[kPriceField];
        if (prev == 0 || price == 0) continue;
        ++valid;
        const double rise = static_cast<double>(price) / prev - 1;
        riseSum += rise;
        if (rise > 0) ++up;
        if (rise > best) {
            best = rise;
            leader = stock;
        }
        weightedSum += rise * memberShares;
        volume += stock->m_fValue[kVolumeField];
        amount += stock->m_fValue[kAmountField];
        pe += stock->m_fValue[kPEField];
        turnover += stock->m_fValue[kTurnoverField];
    }
    const double weighted = shares > 0 ? weightedSum / shares : 0;
    if (leader) {
        row.nLeaderID = leader->GetID();
        BlockStatCopyName(row.szLeaderName, sizeof row.szLeaderName, leader->GetName().GetString());
    }
    row.nUpCount = Saturated(up);
    row.fWeightedRise = static_cast<float>(weighted);
    row.fVolume = static_cast<float>(volume);
    row.fAmount = static_cast<float>(amount);
    if (valid > 0) {
        row.fAvgRise = static_cast<float>(riseSum / valid);
        row.fPE = static_cast<float>(pe / valid);
        row.fTurnover = static_cast<float>(turnover / valid);
    }
    if (marketAmount > 0) row.fMarketRatio = static_cast<float>(amount / marketAmount);
    return row;
}

void BuildGroupStats(GroupStatSource& source, float marketAmount, std::vector<GROUPSTAT>& out) {
    out.clear();
    CStringArray classes;
    source.Classes(classes);
    for (int c = 0; c < classes.GetSize(); ++c) {
        CStringArray groups;
        source.Groups(classes[c], groups);
        for (int g = 0; g < groups.GetSize(); ++g) {
            CPtrArray members;
            source.Members(classes[c], groups[g], members);
            out.push_back(GroupStatRow(classes[c], groups[g], members, marketAmount));
        }
    }
}

}  // namespace blocksets
