#pragma once
// The quote server's latest trades (type 2007), a standing request: request u32 stock id,
// i16 wanted; answer u32 stock id, i8 push flag, i16 total, i16 start, i16 count, then the
// records (i32 hhmmss, the price as i16 hundredths for A shares or f32 otherwise, f32
// volume in shares, i8 side, i16 number of deals), big-endian.
//
// The trades are those of the stock's market path (MarketPath.h) as far as today has traded:
// the newest is the stock's last price and the volumes add up to its day's volume. The first
// answer (push flag 0) carries the newest `wanted` trades (at most kMaxTicksPerAnswer); after
// every market step that added trades the new ones follow with push flag 1, until the cancel or
// the end of the connection.

#include "tools/quotesim/MarketPath.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kTicksType = 2007;
constexpr int kMaxTicksPerAnswer = 4000;

struct SimTick {
    int32_t time = 0;  // hhmmss
    float price = 0;
    float volume = 0;
    int8_t side = 0;
    int16_t count = 0;
};

// Trades out today, and today's trades from the opening (all of them, or the first `count`).
int TickCountAt(const SimStock& stock);
std::vector<SimTick> TicksOf(const SimStock& stock);
SimTick TickOf(const SimStock& stock, const PathTrade& trade);
// A shares (Shanghai and Shenzhen A) carry 16-bit prices in hundredths.
bool ShortTickPrices(const SimStock& stock);
// An answer body: trades start .. start + count - 1 of the trades so far (`ticks`).
std::string TicksBody(const SimStock& stock, const std::vector<SimTick>& ticks, bool push, int start,
                      int count);

void InstallTicks(FrameServer& server, Market& market);

}  // namespace quotesim
