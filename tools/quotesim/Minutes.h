#pragma once
// The intraday data of the quote server: a deterministic minute path per stock and trading
// day, and the requests that read it.
//
//   2006  minutes of a day: request u32 stock, i16 data type, u32 date (0 today), i16 days
//         back. Days back 0 is a standing request: a page of the minutes out so far (update
//         flag 0), then after every market step the last minute again and the new ones (update
//         flag 1). Days back n answers once with the whole n-th trading day before the date.
//   2115  one-minute bars: request u32 stock, u32 since-date, i16 count flag. Since-date 0:
//         today's bars so far (update 0), then pushes of the last bar and the new ones; a
//         since-date above 0: once, the bars of the last trading day before it.
//   2120  call-auction minutes from 9:15: request u32 stock, i16 0; at most ten entries.
//
// Replies are big-endian; a price is 2 bytes of hundredths for stocks with type bits 0x2002
// (SnapshotTypeBits), else a float. The minutes are the stock's market path (MarketPath.h):
// a past day whole, today up to the market clock, its newest minute as far as it has traded, so
// that the last minute out is the stock's snapshot (price, cumulative volume and amount), and the
// minutes of a day end where its day bar does.

#include "tools/quotesim/MarketPath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kIntradayMinuteType = 2006;
constexpr uint16_t kOneMinuteBarType = 2115;
constexpr uint16_t kCallAuctionType = 2120;

struct MinuteOptions {
    // Faulty form: every reply's count says this many more records than it carries.
    uint16_t countBeyondBody = 0;
};

struct SimMinute {
    float price = 0;
    float volume = 0;  // cumulative
    float amount = 0;  // cumulative
    float a = 0, b = 0, c = 0, d = 0, e = 0;
    float average = 0;
    float strength = 0;
    uint16_t up = 0;  // index breadth counts (data type 64); both 0 every tenth minute
    uint16_t down = 0;
    int64_t lots = 0;       // cumulative, whole
    int64_t yuan = 0;       // cumulative amount, whole
    int64_t tradesOut = 0;  // trades since the opening
    // The minute's own trades: first, highest and lowest price (the price before the minute
    // when it has none yet).
    float barOpen = 0;
    float barHigh = 0;
    float barLow = 0;
};

struct SimMinuteDay {
    uint32_t date = 0;
    float prevClose = 0;
    float open = 0;
    float high = 0;
    float low = 0;
    float volumeBase = 0;
    std::vector<SimMinute> minutes;  // positions 0 to 240
};

// Well-mixed bits of a key (splitmix64): the seeded values of the minute paths.
uint64_t SeededBits(uint64_t key);
// A price rounded to whole cents, as the servers send prices.
float RoundCents(double v);
bool UsesShortPrice(const SimStock& stock);
// The minutes of a plan's day as far as the tape has come (positions 0 to its position).
SimMinuteDay MinutesOf(const SimStock& stock, const DayPlan& plan, const TapeState& upTo);
// The whole day `daysBack` trading days before the stock's trade date (0: the trade date).
SimMinuteDay MinuteDay(const SimStock& stock, int daysBack);
// The whole of a trading date up to the trade date; no minutes for a later date or a weekend.
SimMinuteDay MinuteDayOf(const SimStock& stock, uint32_t date);
// Today as far as it has traded: its last minute is the stock's snapshot.
SimMinuteDay LiveMinuteDay(const SimStock& stock);
// Minute positions out today for the market as it is now.
int LiveMinuteCount(const Market& market, const MinuteOptions& options = {});

// The 2006 reply body with records first .. first + count - 1 of the day.
std::string MinuteReplyBody(const SimStock& stock, const SimMinuteDay& day, int16_t dataType,
                            uint32_t dateField, uint8_t update, int first, int count, bool pastDay,
                            uint16_t extraCount = 0);
// The 2115 reply body with bars first .. first + count - 1 of the day (times yymmddhhmm).
std::string OneMinuteReplyBody(const SimStock& stock, const SimMinuteDay& day, uint8_t update, int first,
                               int count, uint16_t extraCount = 0);
// The 2120 reply body: `count` entries from `first`.
std::string CallAuctionReplyBody(const SimStock& stock, uint8_t update, int first, int count,
                                 uint16_t extraCount = 0);

void InstallMinutes(FrameServer& server, Market& market, MinuteOptions options = {});

}  // namespace quotesim
