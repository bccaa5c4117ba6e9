/*
 * Supplies the steps between a quote reply and a cell of the ten-column block report, without
 * touching a window. A reply only updates the stock table; the rows computed from that table are
 * then sorted, filtered by tab and formatted one cell at a time. Sorting and formatting share the
 * column numbers 0 to 9, so a column that moves must move in both. Apart from the colour table it
 * reads, the code keeps no state between calls.
 */
#include "src/quoteviews/GroupStat.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/appstate/PacketCodec.h"
#include "src/datalink/ValuesByFields.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace quoteviews {

namespace {

// Taken from the array, so a field added there changes both the request and the count a reply is
// checked against.
constexpr int kFieldCount = static_cast<int>(std::size(kGroupStatFields));

// The value a column sorts by.
double SortValue(const GROUPSTAT& row, int column) {
    // Columns 0 and 9 never get here, because SortGroupStats compares them as text. An unknown
    // column gives 0 for each row, and the stable sort then leaves the order alone.
    switch (column) {
        case 1:
            return row.fAvgRise;
        case 2:
            return row.fWeightedRise;
        case 3:
            // The count of risers alone decides: 12/40 ranks above 10/11.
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

}  // namespace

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
    // With total 250, a packet of first 200 and count 50 is the last one, since 200 + 50 reaches
    // the total.
    return GroupStatPacket{page->total, page->first, page->count};
}

std::optional<GroupStatPacket> ReadGroupStatReply(const char* body, size_t length) {
    return ReadValuesByFieldsReply(body, length, kGroupStatFields, kFieldCount);
}

// ---- Rows ---------------------------------------------------------------------------------------

void GroupStatTabs(blocksets::GroupStatSource& source, std::vector<CString>& captions,
                   std::vector<CString>& classes) {
    captions = {kAllClassesTab};
    classes = {kAllClassesTab};
    CStringArray all;
    source.Classes(all);
    for (int i = 0; i < all.GetSize(); ++i) {
        // Skipped in both lists, so one tab index fits captions and classes alike.
        if (all[i].CompareNoCase(kHiddenClass) == 0) continue;
        classes.push_back(all[i]);
        captions.push_back(all[i].Find("板块") >= 0 ? all[i] : all[i] + "板块");
    }
}

void FilterGroupStats(const std::vector<GROUPSTAT>& all, const std::vector<CString>& classes, int tab,
                      std::vector<GROUPSTAT>& shown) {
    // An index outside the class list, such as -1 for no selection, shows all rows just as tab 0
    // does.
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
    // Descending order swaps the arguments instead of reversing the result, so ties keep their
    // order: A 2, B 3, C 2 becomes B, A, C.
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
            // Rises are held as fractions: 0.0123 prints as 1.23.
            cell.text = FixedDecimals(row.fAvgRise * 100.0, 2);
            cell.crText = RiseColour(row.fAvgRise);
            break;
        case 2:
            // A weighted rise of exactly 0 beside a non-zero average is shown as a dash; when both
            // are 0 the cell prints a plain zero.
            cell.text = row.fWeightedRise == 0 && row.fAvgRise != 0
                            ? CString("－")
                            : FixedDecimals(row.fWeightedRise * 100.0, 2);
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
            cell.text = FixedDecimals(row.fMarketRatio * 100.0, 2);
            break;
        case 7:
            // Printed as it stands, without the factor of 100 that the market ratio gets.
            cell.text = FixedDecimals(row.fTurnover, 2);
            break;
        case 8:
            cell.text = FixedDecimals(row.fPE, 2);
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
