#pragma once
// The quote server's level-2 feed of a stock, big-endian, both standing requests answered again
// after every market step until the cancel:
//
//   2301 depth: request u32 stock id. Answer u32 stock id, i32 hhmmss (the market clock), u8 n
//        (10), n ask levels then n bid levels, best first, each f32 price, f32 volume (the wire
//        unit of the field values) and u16 orders; then the queue at the best ask and the queue
//        at the best bid, each u16 count and count f32 order volumes in the order they queue.
//   2302 each order: request u32 stock id, i16 wanted. Answer u32 stock id, u8 push flag, i32
//        total, i32 start, u16 count, then the orders start .. start + count - 1, each i32
//        hhmmss, f32 price, f32 volume, i8 side (1 buy, -1 sell) and u8 1 when the order traded
//        at once (0 when it rests in the book). The first answer carries the newest `wanted`
//        orders (at most kMaxOrdersPerAnswer), then each step's new ones with push flag 1.
//
// Everything follows the level-1 snapshot: the ten levels are those of the field values (ids 8
// to 47, so the best five are the level-1 board's), a level's orders never outnumber its lots,
// the queues split the best levels' volumes whole into as many orders as those levels count,
// and each trade of the tick list (Ticks.h) comes from one order that traded at once, at its
// time, price, volume and side, followed by one order that joins the book a few steps away.
// Indices have no book: their requests are not answered; nor are the each-order requests of
// Shanghai securities (only the Shenzhen exchange publishes each order).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kDepthType = 2301;
constexpr uint16_t kEachOrderType = 2302;
constexpr int kDepthLevels = 10;
// The most orders a best level counts, so its whole queue travels.
constexpr int kMaxQueueOrders = 50;
constexpr int kMaxOrdersPerAnswer = 4000;

struct SimDepthLevel {
    float price = 0;
    float volume = 0;  // wire unit
    int orders = 0;
};

struct SimDepth {
    SimDepthLevel asks[kDepthLevels];
    SimDepthLevel bids[kDepthLevels];
    std::vector<float> askQueue;  // wire unit, front of the queue first
    std::vector<float> bidQueue;
};

struct SimOrder {
    int32_t time = 0;  // hhmmss
    float price = 0;
    float volume = 0;  // wire unit
    int8_t side = 0;   // 1 buy, -1 sell
    bool traded = false;
};

// The book of a stock as it stands.
SimDepth DepthOf(const SimStock& stock);
// The orders of today so far, oldest first (two per trade).
std::vector<SimOrder> OrdersOf(const SimStock& stock);

// The answer bodies; nothing for an unknown stock, an index or a short request.
std::optional<std::string> DepthReply(const Market& market, const std::string& requestBody);
std::string OrdersBody(const SimStock& stock, const std::vector<SimOrder>& orders, bool push, int start,
                       int count);

void InstallLevelTwo(FrameServer& server, Market& market);

}  // namespace quotesim
