#pragma once
// The precious-metals server's minute prices of one trading day for the spot intraday chart
// (3806, request and answer big-endian, header marks 0x0443/0x0001 in the request):
//
//   request  i32 contract, i16 0, i32 date (0 today), i16 day index (trading days back).
//   answer   i32 contract, i16 0, i32 date, f32 base, three 4-byte day values, i16 period code
//            (6: the day from 06:00), i16 0, u8 continue flag 0, i16 first index 0, i16 n,
//            n f32 prices, one a minute from 06:00.
//
// The prices are those of the contract's market path (MetalsMarket.h), the base the day's
// previous close. Today (the market's trade date) has the minutes out so far (those of the live
// 2006 day, MetalsMinutes.h); an earlier day, named by its date or by its index of weekdays back
// from today, has the first 1320 minutes of its day (06:00 to 04:00, what the chart holds).
// Answered once per request.
//
//   3812  the ticks of a day (request and answer head big-endian): request i32 contract, i32
//         date, i16 wanted; answer i32 contract, i32 date, f32 base, i16 total, i16 first, i16 n,
//         then n 16-byte little-endian records (i32 hhmmss, f32 price, 8 zero bytes) of the
//         `wanted` latest of the day's 600 ticks, three a minute from 09:00:00 (20 seconds
//         apart, each minute's last at the minute's price).

#include <cstdint>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct GjsContract;
struct SimStock;

constexpr uint16_t kMetalsDayMinutesType = 3806;
constexpr int kMetalsPastDayMinutes = 1320;
constexpr uint16_t kMetalsDayTicksType = 3812;
constexpr int kMetalsDayTicks = 600;

struct MetalsDayMinuteOptions {
    int16_t periodCode = 6;
};

// The date `back` weekdays before `today` (0: today).
int32_t MetalsTradingDay(int32_t today, int back);
// The minute prices of a day of a contract as 3806 answers them (nothing for a day that is not
// a trading day up to the trade date).
std::vector<float> MetalsDayPrices(const SimStock& contract, int32_t date);
// Tick i of a day: its time hhmmss and price.
int32_t MetalsTickTime(int i);
float MetalsTickPrice(const SimStock& contract, int32_t date, int i);
std::string MetalsDayMinutesAnswer(int32_t id, int32_t date, float base, int16_t periodCode,
                                   const std::vector<float>& prices);

// Installs 3806 and 3812.
void InstallMetalsDayMinutes(FrameServer& server, Market& market, MetalsDayMinuteOptions options = {});

}  // namespace quotesim
