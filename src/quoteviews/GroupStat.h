#pragma once
// The hot-sector report's data: the rows of every block (blocksets/BlockStat.h) and what the
// report does with them without a window: reading a 2118 reply into the stock table, filtering
// by class, sorting and the text and colours of each cell.
//
// A 2118 reply is taken only whole: its fields per row equal to the request's, every row it
// announces present (9 + n x (4 + 4 x fields) bytes), first + n <= total <= kMaxGroupStatRows.
// Anything else is dropped with a trace and changes nothing.

#include "src/blocksets/BlockStat.h"

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CStock;

namespace quoteviews {

constexpr uint16_t kGroupStatType = 2118;
constexpr uint8_t kGroupStatSelector = 0xFF;
constexpr int kGroupStatColumns = 10;
constexpr int kMaxGroupStatRows = 30000;
// The quote fields the report asks for: price, volume, amount, P/E, turnover, total shares.
constexpr int16_t kGroupStatFields[] = {2, 5, 6, 70, 71, 90};
constexpr const char* kAllClassesTab = "所有";
constexpr const char* kHiddenClass = "Talmere指数";  // rows, but no tab of its own
constexpr const char* kStrategyClass = "决策";

// The request body of chosen fields: 0xFF, the field count and the field ids (big-endian),
// 3 + 2 x count bytes.
std::string ValuesByFieldsBody(const int16_t* fields, int count);
// The report's 15-byte request body: 0xFF, 6, the six field ids.
std::string GroupStatRequestBody();

// What a reply packet said.
struct GroupStatPacket {
    int total = 0;
    int first = 0;
    int count = 0;
    bool last() const { return first + count >= total; }
};
// Checks a reply body to a request of `count` fields and, when it is whole, stores each row's
// values in the known stocks (fields 0 to 199). Nothing for a body that fails a check.
std::optional<GroupStatPacket> ReadValuesByFieldsReply(const char* body, size_t length, const int16_t* fields,
                                                       int count);
// The same for the report's six fields.
std::optional<GroupStatPacket> ReadGroupStatReply(const char* body, size_t length);

// The report's tabs: "所有" first, then each class but the hidden one; captions get "板块"
// appended unless they hold it. classes gets the bare names in the same order.
void GroupStatTabs(blocksets::GroupStatSource& source, std::vector<CString>& captions,
                   std::vector<CString>& classes);
// The rows of a tab: every row for tab 0, else those of that tab's class, in order.
void FilterGroupStats(const std::vector<GROUPSTAT>& all, const std::vector<CString>& classes, int tab,
                      std::vector<GROUPSTAT>& shown);
// Sorts by a column's value (0 and 9 as text); ascending when ascending, else descending; a
// stable sort keeps equal rows in their order.
void SortGroupStats(std::vector<GROUPSTAT>& rows, int column, bool ascending);

// Text and colours of a cell of a row shown at index (its number is index + 1). favourite
// tells whether the leader is in the favourites.
struct GroupStatCell {
    CString text;
    COLORREF crText;
    COLORREF crBack;
};
GroupStatCell GroupStatCellOf(const GROUPSTAT& row, int index, int column, bool favouriteLeader);

}  // namespace quoteviews
