#pragma once
// Bodies of the intraday chart's requests and replies. Quote-server bodies are big-endian;
// a price is 2 bytes of hundredths for stocks with type bits 0x2002, else a 4-byte float.
// Precious-metals bodies are little-endian.
//
// Every reader checks the bytes it holds before it reads: a record count times the record
// size must lie inside the body, or the reply is refused whole (false) and nothing is taken.

#include "src/intradaychart/MinuteData.h"

#include "src/stockdb/StockRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace intraday {

// ---- 2006: minutes of one day ----

constexpr uint16_t kMinuteType = 2006;

struct MinuteRequest {
    int32_t stockId = 0;
    int16_t dataType = 0;
    int32_t date = 0;      // 0 today, else yyyymmdd
    int16_t daysBack = 0;  // 0 live, n the n-th trading day before the date
};
constexpr size_t kMinuteRequestSize = 12;
std::string EncodeMinuteRequest(const MinuteRequest& r);

// Which reader takes the records: the live one, the past-day one or an overlay's.
enum class MinuteReader { Live, PastDay, Overlay };

struct RecordForm {
    bool shortPrice = false;  // type bits 0x2002
    bool isIndex = false;
    bool shWarrant = false;  // past-day values A and B of types 1 and 3 are in hundreds
    MinuteReader reader = MinuteReader::Live;
};

struct MinuteReplyHead {
    int32_t stockId = 0;
    int16_t dataType = 0;
    int32_t date = 0;
    float dayValues[5] = {};  // previous close, open, high, low, volume-ratio base
    uint8_t update = 0;
    int16_t first = 0;
    int16_t count = 0;
};

// Bytes one record takes for a reply of that data type.
size_t MinuteRecordSize(int dataType, const RecordForm& form);
// Reads a reply: the head and its count's records in wire order (record k of the reply is
// records[k], its values placed in a zeroed Minute). False: cut short, or the count's records
// do not lie inside the body.
bool ReadMinuteReply(const char* body, size_t length, const RecordForm& form, MinuteReplyHead& head,
                     std::vector<Minute>& records);

// ---- precious-metals 2006 and 2004/802 (little-endian) ----

constexpr size_t kMetalsMinuteRequestSize = 18;
constexpr size_t kMetalsSnapshotRequestSize = 21;
constexpr uint32_t kMetalsSnapshotKind = 802;
constexpr size_t kMetalsCountOffset = 38;
constexpr size_t kMetalsRecordsOffset = 43;
constexpr size_t kMetalsRecordSize = 32;
constexpr size_t kMetalsSnapshotOffset = 44;

std::string EncodeMetalsMinuteRequest(signed char market, int32_t stockId);
std::string EncodeMetalsSnapshotRequest(signed char market, int16_t sortField, uint8_t ascend,
                                        int32_t stockId);

struct MetalsMinuteRecord {
    uint32_t time = 0;  // seconds of the clock the metals server keeps
    float r[6] = {};
};
// The records of a metals minute reply. False when the body is shorter than its count's records.
bool ReadMetalsMinutes(const char* body, size_t length, std::vector<MetalsMinuteRecord>& records);
// The little-endian 4-byte value at offset 4 of a received frame: its data id (an answer that
// carries the snapshot slot's data id there is not a minute reply). False when shorter.
bool PeekMetalsTag(const char* body, size_t length, uint32_t& value);

struct MetalsSnapshot {
    int32_t stockId = 0;
    uint32_t time = 0;
    float preClose = 0;
    float high = 0;
    float low = 0;
    float last = 0;
    float volume = 0;
    float amount = 0;
};
bool ReadMetalsSnapshot(const char* body, size_t length, MetalsSnapshot& out);

// ---- 2115: one-minute bars ----

constexpr uint16_t kOneMinuteType = 2115;
constexpr size_t kOneMinuteRequestSize = 10;
std::string EncodeOneMinuteRequest(int32_t stockId, int32_t sinceDate, int16_t count);

struct OneMinuteReplyHead {
    int32_t stockId = 0;
    int32_t date = 0;
    uint8_t update = 0;
    int16_t count = 0;
};
// Bars: time in m_lDate (yymmddhhmm bits), open, high, low, close, amount, volume.
bool ReadOneMinuteReply(const char* body, size_t length, bool shortPrice, OneMinuteReplyHead& head,
                        std::vector<CHisDay>& bars);

// ---- 2003: field cells ----

constexpr uint16_t kFieldCellType = 2003;
constexpr size_t kStockNameBytes = 22;
std::string EncodeFieldRequest(int32_t stockId, const std::vector<int16_t>& fieldIds);

struct FieldReplyCell {
    char name[kStockNameBytes] = {};  // name cells: at most 21 bytes, terminated
    float value = 0;
};
// The reply's stock and count; when the count equals fieldIds' size the cells, a name (22
// bytes) for field id -1, else a float. False: cut short (a count other than the chart's
// reads only the head and returns true with no cells).
bool ReadFieldReply(const char* body, size_t length, const std::vector<int16_t>& fieldIds, int32_t& stockId,
                    int16_t& count, std::vector<FieldReplyCell>& cells);

// ---- 2120: call-auction minutes ----

constexpr uint16_t kBidType = 2120;
constexpr size_t kBidRequestSize = 6;
std::string EncodeBidRequest(int32_t stockId);

struct BidReplyHead {
    int32_t stockId = 0;
    float preClose = 0;
    float values[3] = {};  // call-auction high, low and a third value
    uint8_t update = 0;
    int16_t first = 0;
    int16_t count = 0;
};
// Entries carry price and volume so far.
bool ReadBidReply(const char* body, size_t length, bool shortPrice, BidReplyHead& head,
                  std::vector<Minute>& entries);

}  // namespace intraday
