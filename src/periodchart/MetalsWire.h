#pragma once
// Bodies of the precious-metals server's period data, as the K-line controllers send and read
// them on the precious-metals connection. Every answer slot there holds the whole frame: the
// 20-byte little-endian header, then the body; the readers take that frame and its received
// length, and refuse it whole when the header's body length exceeds what arrived or a count
// claims more records than the body holds.
//
// Period data (2012 pages, 2115 newest page), little-endian, slot header marks 0x0111/0x4000:
//   request 18 bytes: +0 i16 3, +6 i32 stock, +10 i16 period code, +16 i16 offset (bars of
//   this series already received); answer: +6 i32 stock, +10 i16 code, +16 i16 count, +18 i32
//   total, records of 32 bytes from +23: u32 time (seconds since 1970), f32 open, low, high,
//   close, volume, amount, 4 unused bytes.
// Latest quote (2004 sub-kind 805), little-endian: request 21 bytes: +0 i16 3, +2 i32 805, +6
//   i16 (stock - 20000001) cut to 16 bits, +8 i16 1; answer: a 24-byte block, then records of
//   156 bytes (as many as body length / 156): +0 stock, +4 time, +56 open, +60 high, +64 low,
//   +68 last, +72 volume, +76 amount.
// Series of 1 minute (3809) and 5 minutes (38013), and days (3808): slot header marks
//   0x0443/0x0001 and big-endian bodies. 3809/38013 request: i32 stock, i32 oldest key, i16
//   older-page flag; answer: i32 stock, i32 time (the page's day, yyyymmdd), i32
//   kind, 4 unused, u8 update, 2 unused, i16 count, records of 20 bytes (i32 key yymmddhhmm,
//   f32 open, high, low, close). 3808 request: the 2012 body of the quote server; answer: the
//   2012 head (i32 stock, i16 kind, u8 update, i16 total, i16 start, i16 count) and records of
//   28 bytes (i32 yyyymmdd, f32 open, high, low, close, two 32-bit values).

#include "src/periodchart/PeriodWire.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CClientSocket;

namespace periodchart {

constexpr uint16_t kGjsPeriodType = 2012;
constexpr uint16_t kGjsMinuteType = 2115;
constexpr uint16_t kGjsQuoteType = 2004;
constexpr uint16_t kGjsDayType = 3808;
constexpr uint16_t kGjs1MinType = 3809;
constexpr uint16_t kGjs5MinType = 38013;
constexpr uint32_t kGjsLatestKind = 805;
constexpr int32_t kGjsQuoteIdBase = 20000001;

constexpr size_t kGjsFrameHead = 20;
constexpr size_t kGjsPeriodRequestSize = 18;
constexpr size_t kGjsQuoteRequestSize = 21;
constexpr size_t kGjsPeriodRecordsAt = 23;
constexpr size_t kGjsPeriodRecordSize = 32;
constexpr size_t kGjsQuoteBlockSize = 24;
constexpr size_t kGjsQuoteRecordSize = 156;
constexpr size_t kGjsSeriesHeadSize = 21;
constexpr size_t kGjsSeriesRecordSize = 20;
constexpr size_t kGjsDayHeadSize = 13;
constexpr size_t kGjsDayRecordSize = 28;

// The server's code of a chart period 1..10 (100..500 for day to year, 1/5/15/30/60 for the
// minute periods); 0 for anything else.
int16_t GjsPeriodCode(int period);
// The chart period 1..10 of a code, 0 when the code is not in the table.
int GjsCodeIndex(int16_t code);
// Every code but 100, 200, 300, 400 and 500 counts as a minute code.
bool IsDataTypeMin(int16_t code);
// The length in seconds of a minute code's bar (60 .. 3600), 0 for the day-based codes.
int GjsCodeSeconds(int16_t code);

// Sends a request of the big-endian family (3808, 3809, 38013) on a slot of the precious-metals
// connection: the header carries the marks 0x0443/0x0001 and is written big-endian, as the
// server reads frames with those marks. False when the connection takes no slot.
bool SendGjsMarkedRequest(CClientSocket* socket, DWORD id, WORD type, const std::string& body);
// The 3809/38013 request body: the 2115 body of the quote server (stock, oldest key held,
// older-page flag set when a key is held).
std::string EncodeGjsSeriesRequest(int32_t stockId, uint32_t oldest);

std::string EncodeGjsPeriodRequest(int32_t stockId, int16_t code, int16_t offset);
std::string EncodeGjsQuoteRequest(int32_t stockId);
// Writes a period request into an existing 18-byte body (the timer's rewrite).
void PutGjsPeriodRequest(char* body, int32_t stockId, int16_t code, int16_t offset);

struct GjsPeriodAnswer {
    int32_t stockId = 0;
    int16_t code = 0;
    int16_t count = 0;
    int32_t total = 0;
};
struct GjsPeriodRecord {
    uint32_t time = 0;  // seconds since 1970 (UTC)
    float open = 0, low = 0, high = 0, close = 0;
    float volume = 0, amount = 0;
};
bool ReadGjsPeriodAnswer(const char* frame, size_t length, GjsPeriodAnswer& head,
                         std::vector<GjsPeriodRecord>& records);

struct GjsLatestQuote {
    int32_t stockId = 0;
    uint32_t time = 0;
    float open = 0, high = 0, low = 0, last = 0;
    float volume = 0, amount = 0;
};
bool ReadGjsLatestQuotes(const char* frame, size_t length, std::vector<GjsLatestQuote>& quotes);

struct GjsSeriesHead {
    int32_t stockId = 0;
    int32_t time = 0;
    int32_t kind = 0;
    uint8_t update = 0;
    int16_t count = 0;
};
struct GjsSeriesRecord {
    uint32_t key = 0;  // yymmddhhmm
    float open = 0, high = 0, low = 0, close = 0;
};
bool ReadGjsSeries(const char* frame, size_t length, GjsSeriesHead& head,
                   std::vector<GjsSeriesRecord>& records);

// The day records' head is the quote server's 2012 head.
using GjsDayHead = PeriodReplyHead;
struct GjsDayRecord {
    int32_t date = 0;  // yyyymmdd
    float open = 0, high = 0, low = 0, close = 0;
    uint32_t value1 = 0, value2 = 0;
};
bool ReadGjsDays(const char* frame, size_t length, GjsDayHead& head, std::vector<GjsDayRecord>& records);

}  // namespace periodchart
