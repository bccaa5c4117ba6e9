#pragma once
// The precious-metals contracts' market path as every metals reply reads it. A contract
// (Market::Metals) trades along the same kind of day path as a stock (MarketPath.h), over a day
// of kMetalsLastPosition + 1 minute positions from 06:00 (position 0) to 05:14 the next
// morning. Minute position k is the minute that begins at 06:00 + k; its trades step from the
// price before it to its own price, so a minute's open is its first trade and its high and
// low are those of its open and its price. Volumes are lots and amounts lots x price in cents
// (as the stock markets count them), summed minute by minute, so that the minutes of a day add
// up to its day bar and today's minutes so far to the live quote. The metals server's replies
// carry lots and lots x price (MetalsWireAmount), so that an amount over its volume is a price.
//
// Times: the metals server's clock counts seconds since midnight of the trade date (after
// midnight above 86,400), its day starting at 06:00 (kMetalsClockStart); quotes and bars carry
// seconds since 1970 (the trade date in Shanghai).

#include "tools/quotesim/MarketPath.h"

#include <cstdint>
#include <vector>

namespace quotesim {

class Market;
struct SimStock;

constexpr uint32_t kMetalsClockStart = kMetalsDayStartMinute * 60;

inline double MetalsWireAmount(int64_t amount) {
    return static_cast<double>(amount) / 100.0;
}

struct MetalsMinute {
    int position = 0;
    float open = 0, high = 0, low = 0, price = 0;
    int64_t lots = 0;                        // this minute's
    int64_t amount = 0;                      // this minute's, lots x price in cents
    int64_t totalLots = 0, totalAmount = 0;  // the day's up to and with this minute
    float interest = 0;                      // open interest after the minute
};

// The plan of the day `back` trading days before the trade date (0: today's).
DayPlan MetalsPlan(const SimStock& contract, int back);
// Minutes 0 .. upTo of a day.
std::vector<MetalsMinute> MetalsDayMinutes(const SimStock& contract, const DayPlan& plan, int upTo);
// Today's minutes as far as the clock has come (the contract's tape).
std::vector<MetalsMinute> MetalsLiveMinutes(const SimStock& contract);
// Open interest after a minute of a day with `totalLots` traded so far.
float MetalsInterest(const SimStock& contract, int64_t totalLots);

// Seconds since 1970 of the beginning of minute position `position` of the metals day `date`.
int64_t MetalsMinuteTime(uint32_t date, int position);

// A day of a contract: date, prices and the day's lots and amount (today's as far as traded).
struct MetalsDay {
    uint32_t date = 0;
    float prevClose = 0, open = 0, high = 0, low = 0, close = 0;
    int64_t lots = 0, amount = 0;
};
MetalsDay MetalsDayBack(const SimStock& contract, int back);

}  // namespace quotesim
