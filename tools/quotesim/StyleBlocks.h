#pragma once
// The blocks of the classes 风格 (style) and 指数板块 (index constituents) that the base data
// carry beside the industries, regions and concepts; the quote table asks for them by name like
// any named block. Style: the A shares in thirds by total shares (大盘股, 中盘股, 小盘股) and by
// the previous close (高价股 at 30 yuan and more, 低价股 below 5 yuan). Index boards: 上证50, the
// fifty largest Shanghai A shares by total shares, and 深证100, the hundred largest Shenzhen
// ones (the largest first). Blocks without a member are left out. The caller holds the market's
// lock.

#include "tools/quotesim/Snapshot.h"

#include <vector>

namespace quotesim {

class Market;

std::vector<NamedBlock> StyleAndIndexBlocks(const Market& market);

}  // namespace quotesim
