#pragma once
// The quote server's big orders of one stock (type 2014): request u32 stock id, u32 date
// yyyymmdd (0: the current trade date), u16 most records; answer u32 stock id, u32 date,
// u16 n, then n records of 17 bytes (i32 hhmmss, f32 reference price, f32 trade price, f32
// volume in the wire unit (WireVolume), i8 side), big-endian.
//
// A stock's big orders are its day's trades (Ticks.h) of at least 500 lots, the reference
// price being the previous close (the price the rest of the terminal colours against); the
// answer carries the newest `most` of them (at most 200), newest first. Another date than the
// current trade date is answered with no records.

#include <cstdint>
#include <string>

namespace quotesim {

class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kBigOrdersType = 2014;
constexpr int kMaxBigOrders = 200;
// The least lots of a big order.
constexpr double kBigOrderLots = 500;

// The answer body for a stock as far as today has traded.
std::string BigOrdersBody(const SimStock& stock, uint32_t date, int most);

void InstallBigOrders(FrameServer& server, Market& market);

}  // namespace quotesim
