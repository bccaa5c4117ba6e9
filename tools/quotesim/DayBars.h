#pragma once
// The quote server's day bars of one stock (type 2008): request u32 stock id, i16 kind, i16
// count (the newest bars wanted), i16 second count; answer u32 stock id, i16 kind, u8 flag
// (0), i16 total, i16 first, i16 count, then the bars (i32 yyyymmdd, open, high, low, close as
// i16 hundredths for A shares or f32 otherwise, f32 amount, f32 volume in the wire unit (WireVolume)),
// big-endian.
//
// Every stock has years of bars on the trading days up to the market's trade date, from its
// market path (MarketPath.h): the newest bar is today's as far as it has traded (the stock's
// snapshot), the one before it closes at the stock's previous close, and every past bar is the
// whole of that day's minutes. An answer carries at most kMaxDayBarsPerAnswer of the newest
// `count`.

#include <cstdint>
#include <string>

namespace quotesim {

class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kDayBarsType = 2008;
constexpr int kMaxDayBarsPerAnswer = 2000;

struct SimDayBar {
    int32_t date = 0;
    float open = 0, high = 0, low = 0, close = 0, amount = 0, volume = 0;
};

// Bars of the series, today's included; bar index i is DayBarCount - 1 - i trading days back.
int DayBarCount(const SimStock& stock);
SimDayBar DayBarAt(const SimStock& stock, int index);
// The bar of a day `back` trading days before the trade date (0: today so far).
SimDayBar DayBarBack(const SimStock& stock, int back);
// The answer body for the newest `count` bars.
std::string DayBarsBody(const SimStock& stock, int16_t kind, int count);

void InstallDayBars(FrameServer& server, Market& market);

}  // namespace quotesim
