#pragma once
// The real-time broadcast's data without a window: the large trades of the whole market as the
// quote server reports them (request 2016, standing), kept newest first, and the texts of a row.
//
//   2016 request: u16 most (1 to 200). Answer: u8 push flag (0 the first answer, the newest
//        `most` large trades of the day; 1 a push, the large trades of the last market step),
//        u16 n, then n records oldest first: u32 stock id, i32 hhmmss, f32 price, f32 previous
//        close, f32 volume (shares), f32 amount (yuan), i8 side (1 up, -1 down, 0 level);
//        big-endian, 25 bytes a record.
//
// A reply is read whole or not at all: a head cut short or a count whose records are not all
// in the body is refused.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace capflowbase {

constexpr WORD kMarketTradesType = 2016;
constexpr int kMaxBroadcastTrades = 200;
constexpr size_t kBroadcastRecordSize = 25;
// Trades the list keeps.
constexpr size_t kKeptTrades = 500;

struct BroadcastTrade {
    LONG stockId = 0;
    int32_t time = 0;  // hhmmss
    float price = 0;
    float prevClose = 0;
    float volume = 0;  // shares
    float amount = 0;  // yuan
    int8_t side = 0;

    float Change() const { return prevClose > 0 ? (price - prevClose) * 100.0f / prevClose : 0.0f; }
};

struct BroadcastReply {
    bool push = false;
    std::vector<BroadcastTrade> trades;  // oldest first
};

std::string EncodeBroadcastRequest(int most);
bool ReadBroadcastReply(const char* body, size_t length, BroadcastReply& out);

class BroadcastList {
public:
    // Takes a reply: a first answer replaces the list, a push goes in front. Returns how many
    // trades came in front (the rows the view scrolls down by).
    int Take(const BroadcastReply& reply);
    void Clear() { m_trades.clear(); }
    // Newest first.
    const std::deque<BroadcastTrade>& Trades() const { return m_trades; }

private:
    std::deque<BroadcastTrade> m_trades;
};

// The columns of a row, in the order they give way when the view is narrow: 时间, 名称, 价格,
// 成交额, 买卖, 手数, 涨幅.
enum class BroadcastColumn { Time, Name, Price, Amount, Side, Lots, Change, Count };
// A cell's text and colour; `current` marks the trades of the view's stock.
struct BroadcastCell {
    CString text;
    COLORREF colour = 0;
};
BroadcastCell BroadcastCellOf(const BroadcastTrade& trade, BroadcastColumn column, const CString& name,
                              bool current);

}  // namespace capflowbase
