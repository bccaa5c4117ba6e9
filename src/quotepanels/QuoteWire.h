#pragma once
// The request and reply bodies of the quote panels.
//
// Quote server (big-endian through the packet codec):
//   2003 field values: request int32 stock id, int16 n, n int16 field ids; reply int32 stock
//        id, int16 n, n 32-bit float bit patterns in the order of the request.
//   2007 ticks: request int32 stock id, int16 wanted; reply int32 stock id, int8 push flag,
//        int16 total, int16 start, int16 count, then the records (int32 hhmmss, the price as
//        int16 hundredths for A shares or a float otherwise, float volume, int8 side, int16
//        count), 15 or 17 bytes each.
// Precious-metals server (little-endian, replies keep their 20-byte header in the slot):
//   2004/801 a contract's quote record (21-byte body); 2004/806 the quote push (21 bytes);
//   2007 tick answers (14-byte request). One reader, ReadGjsQuoteRecord, serves every reply
//   that carries the 160-byte quote record at packet offset 44.
//
// Every reader checks the counts against the bytes it is given before it reads; a reply that
// fails is not read at all.

#include "src/shellhost/PanelLinks.h"

#include "platform/core/WinDef.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CCommData;
class CClientSocket;

namespace quotepanels {

constexpr WORD kFieldValueType = 2003;
constexpr WORD kTicksType = 2007;
constexpr WORD kGjsSnapshotType = 2004;
constexpr int kGjsQuoteKind = 801;
constexpr int kGjsPushKind = 806;
// The compact trade list subscribes to the same push under its own kind.
constexpr int kGjsCompactPushKind = 808;
constexpr int kMaxFieldIds = 52;

// ---- 2003 ---------------------------------------------------------------------------------------
// Writes the request into buf (at least 6 + 2 n bytes); returns the body length.
int WriteFieldValueRequest(char* buf, LONG stockId, const short* ids, int n);

struct FieldValueReply {
    LONG stockId = 0;
    std::vector<float> values;
};
// Reads a reply; nothing when its head is short or its n values are not all in the body.
std::optional<FieldValueReply> ReadFieldValueReply(const char* body, size_t length);

// ---- precious-metals quote record ----------------------------------------------------------------
constexpr size_t kGjsHeadSize = 20;
constexpr size_t kGjsRecordPacketOffset = 44;  // body offset 24
constexpr size_t kGjsRecordSize = 160;
constexpr size_t kGjsPushRecordSize = 156;  // from the record's time field on

// The fields of the 160-byte record the panels read.
struct GjsQuoteRecord {
    int32_t stockId = 0;
    int32_t time = 0;        // seconds since 1970 (at record offset 4)
    float prevClose = 0;     // the previous settlement price (36)
    float lastVolume = 0;    // the latest trade's lots (40)
    float openInterest = 0;  // (44)
    float settle = 0;        // today's settlement price, 0 before the contract is settled (48)
    float open = 0;
    float high = 0;
    float low = 0;
    float last = 0;
    float totalVolume = 0;
    float amount = 0;  // (76)
    float askPrice[5] = {};
    float askVolume[5] = {};
    float bidPrice[5] = {};
    float bidVolume[5] = {};
};
// Reads the record at packet offset 44 of a whole received packet (header included). At least
// 156 record bytes must have arrived (the push carries no more); a field past the received
// bytes reads 0.
std::optional<GjsQuoteRecord> ReadGjsQuoteRecord(const char* packet, size_t length);
// The record as bytes (the simulator's side and the tests').
std::string GjsQuoteRecordBytes(const GjsQuoteRecord& record);

// 801: market, kind, 0, 1, sort field, direction, stock id, 0 (21 bytes).
std::string GjsQuoteRequestBody(int market, short sortField, signed char direction, LONG stockId,
                                int kind = kGjsQuoteKind);
// 806 (or 808): 3, kind, (stock id - 20000001) cut to 16 bits, 1, 0, 0 (21 bytes).
std::string GjsPushRequestBody(LONG stockId, int kind = kGjsPushKind);
// 2011 on the precious-metals server: 3 at 0, stock id at 6 (10 bytes).
std::string GjsLevelsRequestBody(LONG stockId);
// The volume-by-price table's quote after its price levels: an 801 body of kind 807.
constexpr int kGjsLevelQuoteKind = 807;
// 2007 on the precious-metals server: 3 at 0, stock id at 6, remaining at 10 (14 bytes).
std::string GjsTickRequestBody(LONG stockId, int32_t remaining);

// ---- 2011 price levels ---------------------------------------------------------------------------
// Quote server (big-endian): int32 stock id, float previous close, float largest volume, int8
// flag, int16 total, int16 first, int16 count, then the levels first .. min(first + count,
// total) - 1 of 12 bytes each (price, volume, volume bought at the ask).
// Precious-metals server (little-endian, the whole packet): stock id at packet offset 26, the
// record count at 30, 24-byte records from 35.

#pragma pack(push, 1)
// One price level, also the record of the table's cache file (processor order).
struct PriceLevel {
    float price = 0;
    float volume = 0;     // shares as delivered
    float askVolume = 0;  // the part of the volume bought at the ask
};
#pragma pack(pop)
static_assert(sizeof(PriceLevel) == 12);

// The server's totals are 16-bit.
constexpr int kMaxPriceLevels = 32767;
constexpr int kMaxGjsLevelRecords = 4096;
constexpr size_t kGjsLevelRecordSize = 24;
constexpr size_t kGjsLevelOffset = 35;  // packet offset of the first record
constexpr WORD kPriceLevelsType = 2011;
using GjsLevelRecord = std::array<char, kGjsLevelRecordSize>;

struct PriceLevelReply {
    int32_t stockId = 0;
    float preClose = 0;
    float maxVolume = 0;
    int16_t total = 0;
    std::vector<PriceLevel> levels;
};
// Reads a quote-server reply; nothing when its head is short, the total or the first index is
// negative, or its levels are not all in the body.
std::optional<PriceLevelReply> ReadPriceLevelReply(const char* body, size_t length);

struct GjsLevelReply {
    int32_t stockId = 0;
    std::vector<GjsLevelRecord> records;
};
// Reads a precious-metals answer (the whole packet); nothing when it is short, its count is
// negative or above kMaxGjsLevelRecords, or its records are not all in the packet.
std::optional<GjsLevelReply> ReadGjsLevelReply(const char* packet, size_t length);

// ---- slots ---------------------------------------------------------------------------------------
// The terminal's quote-server and precious-metals sessions, those of the panels' child view;
// null while there is no child view.
using shellhost::ChildGjsSession;
using shellhost::ChildQuoteSession;
// The slot of a data id on a session, made and registered when absent: in raw-header mode
// (marks, data id and type little-endian in the raw header and the same values in the header)
// when raw is set. Null when the session refused it (not connected).
CCommData* FindOrAddSlot(CClientSocket& session, DWORD dataId, WORD type, bool raw);
// Copies a body into the slot and queues the data id; a body larger than a slot is refused.
void SendBody(CClientSocket& session, CCommData* slot, DWORD dataId, const std::string& body);
// Type 0 and length 0 in the header (and the raw header): the cancel; then queued. Nothing
// without the slot.
void CancelSlot(CClientSocket& session, DWORD dataId);
// The 2007 tick request in the data id's slot on the quote server: the stock and how many of
// its latest trades are wanted (kept within 0 .. 32767). Nothing without a session or slot.
void RequestTicks(CClientSocket* session, DWORD dataId, LONG stockId, int wanted);

}  // namespace quotepanels
