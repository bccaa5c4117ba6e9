#pragma once
// The fund-flow exchanges with the quote server and the record they fill.
//
//   2006 series of today: request u32 stock, u16 series kind (12 market statistics, 13 one
//        stock), u32 date (0 today), u16 0. Reply u32 stock, u16 kind, u32 date, five 32-bit
//        day values, u8 complete, i16 first (negative counts as 0), u16 count, then per record
//        the minute's price (2 bytes for stocks with type bits 0x2002, else 4) followed, for
//        kind 12, by eight floats (slots 3-6, 9-12) and, for kind 13, by six floats (slots 3-6,
//        9, 10) and two i16 order counts (slots 11, 12). Kind 14 (order sizes, indices
//        included) carries eight floats like kind 12: the amounts bought in extra-large, large,
//        medium and small orders (slots 3-6), then those sold (slots 9-12).
//   2203 daily records: request u32 stock, u16 owner (0 market statistics, 1 one stock), u32
//        begin date. Reply u32 stock, u16 owner, u32 begin, i16 count (negative: nothing),
//        count x 36 bytes (i32 date, eight floats into slots 3-6, 9-12).
//   2003 field values: request u32 stock, u16 n, n x i16 field ids; reply u32 stock, u16 n,
//        n floats in the order asked.
//
// Every body is big-endian. The readers check the whole reply against the bytes received
// before anything is handed out: a head cut short or a count whose records are not all in the
// body refuses the reply (false), and the caller changes nothing.

#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CClientSocket;
class CStock;

#pragma pack(push, 1)
// One series or daily record: slot 0 the date (daily records), slots 3-6 and 9-12 the values
// the replies fill, the others left as the owner cleared them.
struct FundFlowRecord {
    int32_t date = 0;
    int32_t spare1 = 0;
    int32_t spare2 = 0;
    float values[14] = {};  // slots 3 .. 16

    float Slot(int slot) const { return (slot >= 3 && slot <= 16) ? values[slot - 3] : 0.0f; }
    void SetSlot(int slot, float v) {
        if (slot >= 3 && slot <= 16) values[slot - 3] = v;
    }
};
#pragma pack(pop)
static_assert(sizeof(FundFlowRecord) == 68);

namespace capflow {

constexpr WORD kSeriesType = 2006;
constexpr WORD kDailyType = 2203;
constexpr WORD kFieldValueType = 2003;
constexpr int16_t kMarketSeriesKind = 12;
constexpr int16_t kStockSeriesKind = 13;
constexpr int16_t kSizeSeriesKind = 14;
constexpr int16_t kMarketOwner = 0;
constexpr int16_t kStockOwner = 1;
// Series positions at or beyond this are not stored.
constexpr int kSeriesLimit = 240;
constexpr int kSeriesCapacity = 242;
constexpr int kDailyCapacity = 240;
constexpr int kDailyMaxCapacity = 640;
constexpr size_t kDailyRecordSize = 36;
// The eight value slots a series (kind 12) or daily record carries, in wire order.
constexpr int kValueSlots[8] = {3, 4, 5, 6, 9, 10, 11, 12};

std::string EncodeSeriesRequest(LONG stockId, int16_t kind, int32_t date);
std::string EncodeDailyRequest(LONG stockId, int16_t owner, int32_t beginDate);
std::string EncodeFieldRequest(LONG stockId, const std::vector<int16_t>& ids);

struct SeriesReply {
    int32_t stockId = 0;
    int16_t kind = 0;
    int32_t date = 0;
    uint8_t complete = 0;
    int first = 0;  // negative on the wire counts as 0
    int count = 0;
    bool stored = false;                  // the records carry values for this receiver
    std::vector<FundFlowRecord> records;  // count records when stored, else none
};
// Reads a series reply for a receiver of series kind `ownKind`. The price field is 2 bytes
// when shortPrice; values are taken only when the reply's kind is ownKind and, for kinds 12
// and 13, the stock is not an index (otherwise each record is its price field alone).
bool ReadSeriesReply(const char* body, size_t length, int16_t ownKind, bool shortPrice, bool isIndex,
                     SeriesReply& reply);

struct DailyReply {
    int32_t stockId = 0;
    int16_t owner = 0;
    int32_t beginDate = 0;
    int count = 0;  // negative: the reply carries nothing
    std::vector<FundFlowRecord> records;
};
bool ReadDailyReply(const char* body, size_t length, DailyReply& reply);

struct FieldReply {
    int32_t stockId = 0;
    std::vector<float> values;
};
// n values; false when the count differs from `expected` or the values are not all there.
bool ReadFieldReply(const char* body, size_t length, size_t expected, FieldReply& reply);

// The price field of a stock's series records is 2 bytes for the A-share classes.
bool UsesShortPrice(const CStock* stock);

// ---- storing into a module's arrays ----------------------------------------------------------

// Puts a read series reply into records[0 .. limit) at positions first + i and returns the new
// held count: first + count, at most limit.
int StoreSeries(const SeriesReply& reply, FundFlowRecord* records, int limit);
// Appends daily records after `held` (up to capacity) and returns the new held count.
int AppendDaily(const DailyReply& reply, FundFlowRecord* records, int held, int capacity);
// The indexes of a date range among held daily records: first takes the first record with a
// date, then the record dated beginDate; last the record dated endDate, else held - 1; both -1
// when no record has a date.
void LocateDays(const FundFlowRecord* records, int held, int32_t beginDate, int32_t endDate, int& first,
                int& last);

// ---- sending ---------------------------------------------------------------------------------

// The quote session of the terminal's child view, or null (shellhost::ChildQuoteSession).
CClientSocket* QuoteSession();
// Sends a body on the slot of dataId (made when missing, with the request type); nothing
// without a session or when the slot cannot be registered.
bool Send(DWORD dataId, WORD type, const std::string& body);
// Request type 0 and length 0 in the slot, queued: the server stops answering. Nothing when
// the session holds no such slot.
void Cancel(DWORD dataId);

}  // namespace capflow
