#pragma once
// Bodies of the period-data request and reply (2012) of the K-line chart and its overlays. The
// one-minute series (2115) and the field values (2003) share the intraday chart's bodies
// (src/intradaychart/MinuteWire.h).
//
// Bodies are big-endian. A reply's record count is checked against the body before anything is
// read: a reply claiming more records than its body holds is refused whole.

#include "src/stockdb/StockRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class ByteReader;
}

namespace periodchart {

constexpr uint16_t kPeriodDataType = 2012;
constexpr size_t kPeriodRequestSize = 10;
constexpr size_t kPeriodReplyHeadSize = 13;
constexpr size_t kShortRecordSize = 24;  // prices as 2-byte hundredths
constexpr size_t kFloatRecordSize = 32;  // prices as 4-byte floats
constexpr int16_t kDayKind = 1;
constexpr int16_t kFiveMinuteKind = 6;

// Stock id, kind (1 day bars, 6 five-minute bars), count, want.
std::string EncodePeriodRequest(int32_t stockId, int16_t kind, int16_t count, int16_t want);

struct PeriodReplyHead {
    int32_t stockId = 0;
    int16_t kind = 0;
    uint8_t update = 0;  // non-zero: a pushed update, not a page of the request
    int16_t total = 0;   // bars the server holds; negative: none
    int16_t start = 0;   // server index of the first record
    int16_t count = 0;
};

struct PeriodRecord {
    uint32_t key = 0;  // yyyymmdd, or yymmddhhmm for 5-minute bars
    float open = 0, high = 0, low = 0, close = 0;
    float amount = 0, volume = 0;
    uint32_t extra = 0;  // index: an integer; stock: a price as float bits
};

// Reads the 13-byte head from the reader's place; the reader keeps any failure.
void ReadPeriodReplyHead(platform::ByteReader& reader, PeriodReplyHead& head);

// A source bar of a record: key, prices, amount and volume; the further fields 0.
CHisDay SourceBar(const PeriodRecord& record);

// The head and its count's records. False (nothing taken) when the head is cut short, the
// count is negative or count records do not fit in the body.
bool ReadPeriodReply(const char* body, size_t length, bool shortPrice, PeriodReplyHead& head,
                     std::vector<PeriodRecord>& records);

}  // namespace periodchart
