#include "src/quoteviews/GroupStat.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/appstate/PacketCodec.h"
#include "src/blocksets/Group.h"
#include "src/datalink/ValuesByFields.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace quoteviews {

namespace {

constexpr int kFieldCount = static_cast<int>(std::size(kGroupStatFields));
constexpr int kPrevCloseField = 0;
constexpr int kPriceField = 2;
constexpr int kVolumeField = 5;
constexpr int kAmountField = 6;
constexpr int kPEField = 70;
constexpr int kTurnoverField = 71;
constexpr int kSharesField = 90;
constexpr int kMaxCount = 32767;

void CopyName(char* dst, size_t size, const char* text) {
    platform::CopyGbkFieldText(dst, size, text, std::strlen(text));
}

int16_t Saturated(int count) {
    return static_cast<int16_t>(std::min(count, kMaxCount));
}

// The value a column sorts by.
double SortValue(const GROUPSTAT& row, int column) {
    switch (column) {
        case 1:
            return row.fAvgRise;
        case 2:
            return row.fWeightedRise;
        case 3:
            return row.nUpCount;
        case 4:
            return row.fVolume;
        case 5:
            return row.fAmount;
        case 6:
            return row.fMarketRatio;
        case 7:
            return row.fTurnover;
        case 8:
            return row.fPE;
        default:
            return 0;
    }
}

COLORREF RiseColour(float value) {
    if (value > 0) return g_MyUiColor[3];
    if (value < 0) return g_MyUiColor[4];
    return g_MyUiColor[5];
}

CString Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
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

// ---- Request and reply --------------------------------------------------------------------------

std::string ValuesByFieldsBody(const int16_t* fields, int count) {
    return datalink::ValuesByFieldsBody(fields, count);
}

std::string GroupStatRequestBody() {
    return ValuesByFieldsBody(kGroupStatFields, kFieldCount);
}

std::optional<GroupStatPacket> ReadValuesByFieldsReply(const char* body, size_t length,
                                                       const int16_t* fieldIds, int fieldCount) {
    const auto page = datalink::ReadValuesByFieldsReply(body, length, fieldIds, fieldCount);
    if (!page) return std::nullopt;
    return GroupStatPacket{page->total, page->first, page->count};
}

std::optional<GroupStatPacket> ReadGroupStatReply(const char* body, size_t length) {
    return ReadValuesByFieldsReply(body, length, kGroupStatFields, kFieldCount);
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
    CopyName(row.szClass, sizeof row.szClass, className.GetString());
    CopyName(row.szName, sizeof row.szName, groupName.GetString());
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
        CopyName(row.szLeaderName, sizeof row.szLeaderName, leader->GetName().GetString());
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

void GroupStatTabs(GroupStatSource& source, std::vector<CString>& captions, std::vector<CString>& classes) {
    captions = {kAllClassesTab};
    classes = {kAllClassesTab};
    CStringArray all;
    source.Classes(all);
    for (int i = 0; i < all.GetSize(); ++i) {
        if (all[i].CompareNoCase(kHiddenClass) == 0) continue;
        classes.push_back(all[i]);
        captions.push_back(all[i].Find("板块") >= 0 ? all[i] : all[i] + "板块");
    }
}

void FilterGroupStats(const std::vector<GROUPSTAT>& all, const std::vector<CString>& classes, int tab,
                      std::vector<GROUPSTAT>& shown) {
    if (tab <= 0 || tab >= static_cast<int>(classes.size())) {
        shown = all;
        return;
    }
    shown.clear();
    for (const GROUPSTAT& row : all) {
        if (classes[tab] == row.szClass) shown.push_back(row);
    }
}

void SortGroupStats(std::vector<GROUPSTAT>& rows, int column, bool ascending) {
    auto less = [column](const GROUPSTAT& a, const GROUPSTAT& b) {
        if (column == 0) return std::strcmp(a.szName, b.szName) < 0;
        if (column == 9) return std::strcmp(a.szLeaderName, b.szLeaderName) < 0;
        return SortValue(a, column) < SortValue(b, column);
    };
    if (ascending)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&less](const GROUPSTAT& a, const GROUPSTAT& b) { return less(b, a); });
}

GroupStatCell GroupStatCellOf(const GROUPSTAT& row, int index, int column, bool favouriteLeader) {
    GroupStatCell cell{CString(), g_MyUiColor[10], g_MyUiColor[0]};
    char text[128];
    switch (column) {
        case 0:
            std::snprintf(text, sizeof text, "%3d  %s", index + 1, row.szName);
            cell.text = text;
            cell.crText = g_MyUiColor[8];
            break;
        case 1:
            cell.text = Format("%.2f", row.fAvgRise * 100.0);
            cell.crText = RiseColour(row.fAvgRise);
            break;
        case 2:
            cell.text = row.fWeightedRise == 0 && row.fAvgRise != 0
                            ? CString("－")
                            : Format("%.2f", row.fWeightedRise * 100.0);
            cell.crText = RiseColour(row.fWeightedRise);
            break;
        case 3:
            std::snprintf(text, sizeof text, "%d/%d", row.nUpCount, row.nStockCount);
            cell.text = text;
            break;
        case 4:
            cell.text = g_MyformatVolume(1, 0, row.fVolume);
            cell.crText = g_MyUiColor[8];
            break;
        case 5:
            cell.text = g_MyformatVolume(1, 0, row.fAmount);
            cell.crText = g_MyUiColor[8];
            break;
        case 6:
            cell.text = Format("%.2f", row.fMarketRatio * 100.0);
            break;
        case 7:
            cell.text = Format("%.2f", row.fTurnover);
            break;
        case 8:
            cell.text = Format("%.2f", row.fPE);
            break;
        case 9:
            std::snprintf(text, sizeof text, "  %s", row.szLeaderName);
            cell.text = text;
            if (favouriteLeader) cell.crText = g_MyUiColor[2];
            break;
        default:
            break;
    }
    return cell;
}

}  // namespace quoteviews
