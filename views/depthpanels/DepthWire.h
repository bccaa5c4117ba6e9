#pragma once
// The level-2 feed of the quote server as the depth panels send and read it, big-endian through
// the packet codec, both standing requests the server answers again after every market step:
//
//   2301 depth: request int32 stock id. Reply int32 stock id, int32 hhmmss, uint8 n (at most
//        10), n ask levels then n bid levels, best first, each float price, float volume
//        (shares as the field values deliver them) and uint16 orders; then the queue at the
//        best ask and the queue at the best bid, each uint16 count (at most kMaxQueueOrders)
//        and count float order volumes, front of the queue first.
//   2302 each order: request int32 stock id, int16 wanted. Reply int32 stock id, uint8 push
//        flag, int32 total, int32 start, uint16 count, then the orders start .. start + count -
//        1 of the day, 14 bytes each: int32 hhmmss, float price, float volume, int8 side (1
//        buy, -1 sell), uint8 1 when the order traded at once.
//
// Readers check every count against the bytes they hold before they read; a reply that fails is
// not read at all.

#include "platform/core/WinDef.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CClientSocket;
class CStock;

namespace depthpanels {

constexpr WORD kDepthType = 2301;
constexpr WORD kEachOrderType = 2302;
constexpr int kDepthLevels = 10;
constexpr int kMaxQueueOrders = 50;
constexpr size_t kOrderRecordSize = 14;

struct DepthLevel {
    float price = 0;
    float volume = 0;
    int orders = 0;
};

struct DepthBook {
    int32_t stockId = 0;
    int32_t time = 0;  // hhmmss
    int levels = 0;    // levels each side the reply held
    std::array<DepthLevel, kDepthLevels> asks{};
    std::array<DepthLevel, kDepthLevels> bids{};
    std::vector<float> askQueue;
    std::vector<float> bidQueue;
};

std::string DepthRequestBody(LONG stockId);
// Reads a 2301 reply; nothing when a field, a level or a queue order lies past the body, or a
// count passes its limit.
std::optional<DepthBook> ReadDepthReply(const char* body, size_t length);

struct L2Order {
    int32_t time = 0;  // hhmmss
    float price = 0;
    float volume = 0;
    int8_t side = 0;
    uint8_t traded = 0;
};

struct OrdersReply {
    int32_t stockId = 0;
    uint8_t push = 0;
    int32_t total = 0;
    int32_t start = 0;
    std::vector<L2Order> orders;
};

std::string OrdersRequestBody(LONG stockId, int wanted);
// Reads a 2302 reply; nothing when its head is short, its total or start is negative, its orders
// pass the total or do not all lie in the body.
std::optional<OrdersReply> ReadOrdersReply(const char* body, size_t length);

// Whether the feed has a book for the security: shares, funds and bonds of the two exchanges,
// no index and no precious-metals contract.
bool HasLevelTwoBook(const CStock* stock);

// The two requests on the quote session of the panels' child view (nothing without it), and
// the cancel of a data id's standing request.
void SendDepthRequest(DWORD dataId, LONG stockId);
void SendOrdersRequest(DWORD dataId, LONG stockId, int wanted);
void CancelLevelTwo(DWORD dataId);
// The reply body of the data id's slot when one has come (its flag cleared), else nothing.
std::optional<std::string> TakeLevelTwoReply(DWORD dataId);

}  // namespace depthpanels
