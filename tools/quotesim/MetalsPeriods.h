#pragma once
// The precious-metals server's period data for the K-line charts.
//
//   2012 / 2115  request (little-endian, 18 bytes): +0 i16 3, +6 i32 contract, +10 i16 code
//         (100 day, 200 week, 300 month, 400 quarter, 500 year; 1, 5, 15, 30, 60 minutes),
//         +16 i16 offset (bars the client holds). Answered once: the `pageBars` bars before the
//         newest `offset` ones, so day pages come newest first. Answer (little-endian): +0 i16 3,
//         +6 i32 contract, +10 i16 code, +16 i16 count, +18 i32 total, one unread byte, records
//         of 32 bytes from +23: u32 time, f32 open, low, high, close, volume, amount, 4 unused.
//         Day bars are the trading days before the trade date (today's bar is the latest
//         quote's), timed 12:00 UTC; weeks, months, quarters and years gather them and carry
//         their last day's time. Minute bars are the slots of the metals days from 06:00 whose
//         minutes are all out, today's included, and carry the end of their slot (a day's last
//         slot ends at 05:15).
//   2004 / 805  the latest quote of a contract named by (id - 20000001) cut to 16 bits: the
//         24-byte head and the first 156 bytes of the quote record (GjsQuotes.h), a standing
//         request answered again after every market step.
//   3808  days (request and answer big-endian, header marks 0x0443/0x0001 in the request):
//         request i32 contract, i16 kind, i16 count C, i16 want W; answer pages of the newest
//         min(total, C + W) day bars (the `dayBars` days up to today, today's so far), newest
//         page first: i32 contract, i16 kind, u8 update,
//         i16 total, i16 start, i16 count, then 28-byte records (i32 yyyymmdd, f32 open, high,
//         low, close, u32 volume, u32 amount).
//   3809 / 38013  the 1-minute and 5-minute series (big-endian, marks 0x0443/0x0001): request
//         i32 contract, i32 oldest key, i16 older-page flag; answer i32 contract, i32 the page's
//         day (yyyymmdd), i32 kind (6 for 1 minute, 7 for 5 minutes), 4 unused, u8 update, 2
//         unused, i16 count, then 20-byte records (i32 key yymmddhhmm, f32 open, high, low,
//         close) keyed by the beginning of their slot. The trade date's metals day and the two
//         before it have their records, the small hours included, today's up to the clock; a
//         page holds the `seriesPageRecords` records before the oldest key (the newest without
//         the flag) of one calendar day.
// Every price, volume and amount is the contract's market path's (MetalsMarket.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct GjsContract;
struct SimStock;

constexpr uint16_t kMetalsDaysType = 3808;
constexpr uint16_t kMetals1MinSeriesType = 3809;
constexpr uint16_t kMetals5MinSeriesType = 38013;
constexpr uint32_t kGjsLatestKind = 805;

struct MetalsPeriodOptions {
    int dayBars = 1000;
    // The day pages end with today's day so far (a server that keeps today's bar with the days,
    // timed 12:00 UTC, after the latest quote).
    bool withToday = false;
    int pageBars = 500;
    int minuteBars = 600;
    int seriesPageRecords = 200;
};

struct MetalsBar {
    uint32_t time = 0;  // seconds since 1970
    float open = 0, high = 0, low = 0, close = 0, volume = 0, amount = 0;
};

// The whole series of a code, oldest first (empty for a code the server does not know).
std::vector<MetalsBar> MetalsPeriodSeries(const SimStock& contract, int16_t code,
                                          const MetalsPeriodOptions& options);
// The answer body of a 2012/2115 request, or nothing for a short request or an unknown contract.
std::optional<std::string> MetalsPeriodAnswer(const std::string& requestBody, const Market& market,
                                              const MetalsPeriodOptions& options);
// The latest quotes' clock for the market as it is now (seconds since 1970).
uint32_t MetalsClock(const Market& market);

struct MetalsSeriesRecord {
    uint32_t key = 0;  // yymmddhhmm (Shanghai time)
    float open = 0, high = 0, low = 0, close = 0;
};
// The bars of `length` minutes of the metals day `back` trading days before the trade date whose
// minutes are all out, oldest first, each carrying the end of its slot.
std::vector<MetalsBar> MetalsSlotBars(const SimStock& contract, int back, int length);
// yymmddhhmm in Shanghai of a time in seconds since 1970.
uint32_t MinuteKey(int64_t time);

// The 1-minute (step 1) or 5-minute (step 5) series of a contract up to the clock, oldest first.
std::vector<MetalsSeriesRecord> MetalsSeries(const SimStock& contract, int step);

void InstallMetalsPeriods(FrameServer& server, Market& market, MetalsPeriodOptions options = {});

}  // namespace quotesim
