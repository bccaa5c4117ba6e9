#pragma once
// The market's large trades (type 2016), a standing request of the real-time broadcast:
// request u16 most (1 to kMaxMarketTrades). The first answer (push flag 0) carries the newest
// `most` large trades of the day so far; after every market step the large trades the step
// added follow (push flag 1; nothing when it added none), until the cancel or the end of the
// connection. A large trade is a trade of an A share of at least kBigOrderLots lots: the trades
// the stocks' big-order lists (BigOrders.h) show.
//
// Answer: u8 push flag, u16 n, then n records, oldest first: u32 stock id, i32 hhmmss, f32
// price, f32 previous close, f32 volume (shares), f32 amount (yuan), i8 side (1 at a higher
// price than the trade before, -1 lower, 0 the same); big-endian, 25 bytes a record.

#include "tools/quotesim/MarketPath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kMarketTradesType = 2016;
constexpr int kMaxMarketTrades = 200;
constexpr size_t kMarketTradeRecordSize = 25;

struct MarketTrade {
    uint32_t stockId = 0;
    int32_t time = 0;  // hhmmss
    float price = 0;
    float prevClose = 0;
    float volume = 0;  // shares
    float amount = 0;  // yuan
    int8_t side = 0;
};

// Whether a stock's trades are broadcast (an A share of either exchange).
bool BroadcastsTrades(const SimStock& stock);
// The large trades since the tapes last seen (by stock id; a stock not in it from the minute
// position firstPosition, the minutes before walked without a report), in time order; the tapes
// are moved to where the stocks stand.
std::vector<MarketTrade> NewLargeTrades(const Market& market, std::unordered_map<uint32_t, TapeState>& seen,
                                        int firstPosition = 0);
// The newest `most` large trades of the day so far (the first answer), and the tapes where the
// stocks stand. The last minutes are looked at first, more of the day only when they hold fewer:
// a whole market's day is long to walk trade by trade.
std::vector<MarketTrade> LatestLargeTrades(const Market& market,
                                           std::unordered_map<uint32_t, TapeState>& seen, int most);
// An answer body: the last `most` of the trades (all of them for a push).
std::string MarketTradesBody(const std::vector<MarketTrade>& trades, bool push, int most);

void InstallMarketTrades(FrameServer& server, Market& market);

}  // namespace quotesim
