/*
 * Builds the style and index-board blocks from the market's A shares. The shares are gathered
 * once, sorted by total shares as a whole and per exchange, and then cut into blocks, so every
 * block lists its ids from the largest share down. SelectPage looks these blocks up by name and
 * AddBlockFiles writes them out.
 */
#include "tools/quotesim/StyleBlocks.h"

#include "tools/quotesim/Company.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace quotesim {

namespace {

constexpr float kHighPrice = 30.0f;
constexpr float kLowPrice = 5.0f;
constexpr size_t kShanghaiIndexMembers = 50;
constexpr size_t kShenzhenIndexMembers = 100;

// The ids of the stocks (already in order), at most `count` of them.
std::vector<uint32_t> FirstIds(const std::vector<const SimStock*>& stocks, size_t count) {
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < stocks.size() && i < count; ++i) ids.push_back(stocks[i]->id);
    return ids;
}

}  // namespace

std::vector<NamedBlock> StyleAndIndexBlocks(const Market& market) {
    // The A shares, the largest by total shares first (the market's order among equals).
    std::vector<const SimStock*> shares, shanghai, shenzhen;
    for (const SimStock& s : market.Stocks()) {
        const uint32_t bits = SnapshotTypeBits(s);
        if (!(bits & (kShanghaiA | kShenzhenA))) continue;
        shares.push_back(&s);
        (bits & kShanghaiA ? shanghai : shenzhen).push_back(&s);
    }
    // Each share's size reckoned once, for the three sorts.
    std::unordered_map<uint32_t, float> sizes;
    // Must be filled before the sorts, whose comparison looks every id up here.
    for (const SimStock* s : shares) sizes[s->id] = TotalShares(*s);
    auto bySize = [&sizes](std::vector<const SimStock*>& list) {
        std::stable_sort(list.begin(), list.end(), [&sizes](const SimStock* a, const SimStock* b) {
            return sizes[a->id] > sizes[b->id];
        });
    };
    bySize(shares);
    bySize(shanghai);
    bySize(shenzhen);

    std::vector<NamedBlock> out;
    auto add = [&out](const char* cls, const char* name, std::vector<uint32_t> ids) {
        if (!ids.empty()) out.push_back({cls, name, std::move(ids), 0});
    };
    // Rounded up, so the last group takes the shortfall: ten shares split into 4, 4 and 2, and
    // four into 2, 2 and none, in which case the third block is left out.
    const size_t third = (shares.size() + 2) / 3;
    std::vector<uint32_t> large, middle, small, high, low;
    for (size_t i = 0; i < shares.size(); ++i) {
        (i < third ? large : i < 2 * third ? middle : small).push_back(shares[i]->id);
        if (shares[i]->prevClose >= kHighPrice) high.push_back(shares[i]->id);
        // A share without a previous close has 0 there and must not pass for a cheap one.
        if (shares[i]->prevClose > 0 && shares[i]->prevClose < kLowPrice) low.push_back(shares[i]->id);
    }
    add("风格", "大盘股", std::move(large));
    add("风格", "中盘股", std::move(middle));
    add("风格", "小盘股", std::move(small));
    add("风格", "高价股", std::move(high));
    add("风格", "低价股", std::move(low));
    // An exchange with fewer shares than the board's size gives a shorter block.
    add("指数板块", "上证50", FirstIds(shanghai, kShanghaiIndexMembers));
    add("指数板块", "深证100", FirstIds(shenzhen, kShenzhenIndexMembers));
    return out;
}

}  // namespace quotesim
