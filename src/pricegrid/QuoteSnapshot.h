#pragma once
// The body of the quote snapshot request (message type 2004) and of its reply: one page of a
// stock list, sorted by the server, with one value per requested column for every row.
//
// Request, in order: the group part (kind 1: int16 kind, int32 group id; kind 16: int16 kind,
// the 36 name bytes of the block; kind 256: int16 kind, the 36 name bytes, int16 n, n int32
// stock ids; the formula sort: a single int32 0), int16 sort field, int8 direction, int16
// rows, int16 first row, int16 column count, the column count's int16 field ids.
//
// Reply, in order: int16 kind, the group data (kind 1: int32 id, other kinds: 36 name bytes),
// int16 sort field, int8 direction, int16 rows, int16 first row, int16 column count, int16
// total, int8 update flag, int16 row count, then per row the int32 stock id and one 32-bit
// float per column. Everything is big-endian.
//
// Reading is bounded: the row count is cut to kMaxReplyRows and those rows must lie inside
// the body, or nothing is read. Names are fixed 36-byte fields, copied and compared whole.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace pricegrid {

constexpr WORD kSnapshotType = 2004;
constexpr int kGroupNameBytes = 36;
constexpr int kMaxListIds = 2020;
constexpr int kMaxReplyRows = 100;
constexpr short kFormulaSort = -100;

enum GroupKind : short { kSystemGroupKind = 1, kNamedBlockKind = 16, kExplicitListKind = 256 };

using GroupName = std::array<char, kGroupNameBytes>;

// A name as its fixed field: the bytes of text (cut at 36), the rest zero.
GroupName MakeGroupName(const char* text);

// Field ids the server fills: 1 to 89 and 100 to 200.
bool IsSendableField(int id);
// The finance fields, 90 to 113, read from the local finance table.
constexpr bool IsFinanceField(int id) {
    return id >= 90 && id <= 113;
}
// Sort fields the server is not asked to sort by: below -199, 90 to 113, -15 to -11, -2.
bool IsLocalOrderSort(int sortField);
// Sort fields whose explicit list carries only the page: 90 to 113, -15 to -11, -2.
bool IsPageListSort(int sortField);
// Sort fields whose request starts at row 0: -15 to -11, -2.
bool IsFirstRowZeroSort(int sortField);

struct QuoteSnapshotRequest {
    bool formulaSort = false;  // the group part is four zero bytes
    short kind = kSystemGroupKind;
    LONG groupId = 0;
    GroupName groupName{};
    std::vector<LONG> ids;  // kind 256 only
    short sortField = 0;
    signed char direction = 0;
    short rows = 0;
    short firstRow = 0;
    std::vector<short> fieldIds;

    // Bytes the body takes.
    size_t Size() const;
    // Writes the body into buf (capacity bytes); the bytes written, or -1 (nothing written)
    // when it does not fit.
    int Write(char* buf, size_t capacity) const;
    std::string Bytes() const;
    // Reads a body (the server's side); false when it is cut short or carries more than
    // kMaxListIds ids.
    static bool Read(const char* body, size_t length, QuoteSnapshotRequest& out);
};

struct QuoteSnapshotRow {
    LONG stockId = 0;
    std::vector<float> values;
};

struct QuoteSnapshotReply {
    short kind = kSystemGroupKind;
    LONG groupId = 0;
    GroupName groupName{};
    short sortField = 0;
    signed char direction = 0;
    short rows = 0;
    short firstRow = 0;
    short columnCount = 0;
    short total = 0;
    unsigned char update = 0;  // 0 full page, other: rows already shown
    std::vector<QuoteSnapshotRow> lines;

    // The body, with every line carrying columnCount values (missing ones 0, extra ones left
    // out) and the row count as the number of lines.
    std::string Bytes() const;
    // Reads a body. The row count is cut to kMaxReplyRows; false (out unspecified) when the
    // head or those rows do not lie inside the body.
    static bool Read(const char* body, size_t length, QuoteSnapshotReply& out);
};

// What a grid holds that the request is built from.
struct SnapshotRequestInputs {
    CString className;
    LONG groupId = 0;
    GroupName headerName{};     // the 36 name bytes of the group file's header
    std::vector<LONG> members;  // in the group's current order
    short sortField = 0;
    signed char direction = 0;
    short rowsPerPage = 50;
    bool twoColumn = false;
    short firstRow = 0;
    std::vector<short> columnIds;  // every column, sendable or not
};

QuoteSnapshotRequest BuildSnapshotRequest(const SnapshotRequestInputs& in);

}  // namespace pricegrid
