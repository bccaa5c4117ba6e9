#pragma once
// The ranking request of the market panorama (type 2010 on the quote server): request u32
// selector. Selector 2 ranks the Shanghai A shares, 8192 the Shenzhen A shares: u32 selector,
// u8 status 0, i16 count 50, then 50 entries {u8 flag 0, u32 id, f32 price, f32 change} in
// five groups of ten: the largest rises (change percent against the previous close), the
// largest rises since the open (standing in for the five-minute rise), the widest ranges
// (not shown by the terminal), the largest falls, the largest falls since the open. Selector
// 1 answers the main indices: kind-0 entries {u8 0, u32 id, f32 last, f32 change percent}
// with a kind-1 entry (that byte alone) after the third. Any other selector gets status 1 and
// no entries.

#include <cstdint>
#include <string>

namespace quotesim {

class FrameServer;
class Market;

constexpr uint16_t kZongHeRankType = 2010;
constexpr uint32_t kZongHeShanghai = 2;
constexpr uint32_t kZongHeShenzhen = 8192;
constexpr uint32_t kZongHeOwn = 1;

// The reply body of a request body (empty for a request shorter than 4 bytes: not answered).
std::string ZongHeRankReply(const Market& market, const std::string& requestBody);
void InstallZongHeRank(FrameServer& server, Market& market);

}  // namespace quotesim
