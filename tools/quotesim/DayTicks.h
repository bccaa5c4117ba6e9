#pragma once
// The quote server's trades of a past day (type 2110), answered once per request.
//
//   request  u32 stock, u32 date (yyyymmdd), i16 wanted: the number of trades wanted, counted
//            back from the day's last trade.
//   answer   u32 stock, u32 date, f32 reference price (big-endian bit pattern), i16 total,
//            i16 first, i16 count, then count 16-byte trade records in little-endian order
//            (i32 hhmmss, f32 price, f32 volume, u8 side, 3 zero bytes): trades
//            first .. first + count - 1 = the last `wanted` trades of the day.
//
// The trades of a day are those of its market path (MarketPath.h): six to twenty a minute, the
// last trade of a minute at the minute's price, the ones before it stepping from the previous
// minute's price, and the volumes of a minute adding up to the minute's volume; the trade date
// as far as it has traded, a later date or a weekend none. The reference price is the day's
// previous close.

#include <cstdint>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kDayTicksType = 2110;

struct SimDayTick {
    int32_t time = 0;  // hhmmss
    float price = 0;
    float volume = 0;  // shares (lots for an index)
    uint8_t side = 0;  // 'B', 'S' or 0
};

// Faulty answers, for the readers' failure paths.
enum class DayTicksFault {
    None,
    CountBeyondBody,  // the count says two more records than the body carries
    NegativeTotal,    // total -1
    NegativeFirst,    // first -1
    OversizedTotal,   // total 32760: more than a reader can hold with its spare room
};

struct DayTicksOptions {
    DayTicksFault fault = DayTicksFault::None;
};

// The trades of one stock's day, in time order.
std::vector<SimDayTick> DayTicks(const SimStock& stock, uint32_t date);
// The answer body for `wanted` trades counted back from the last.
std::string DayTicksBody(const SimStock& stock, uint32_t date, int wanted, DayTicksOptions options = {});

void InstallDayTicks(FrameServer& server, Market& market, DayTicksOptions options = {});

}  // namespace quotesim
