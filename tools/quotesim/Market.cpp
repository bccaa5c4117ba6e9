#include "tools/quotesim/Market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace quotesim {
namespace {

struct IndexSeed {
    Exchange market;
    uint32_t code;
    const char* name;
    float level;
};

// Narrow literals are GBK bytes in this build.
const IndexSeed kIndices[] = {
    {Exchange::Shanghai, 1, "上证指数", 3050.0f},      {Exchange::Shanghai, 16, "上证50", 2450.0f},
    {Exchange::Shanghai, 300, "沪深300", 3900.0f},     {Exchange::Shenzhen, 399001, "深证成指", 10100.0f},
    {Exchange::Shenzhen, 399005, "中小板指", 6500.0f}, {Exchange::Shenzhen, 399006, "创业板指", 2050.0f},
    {Exchange::Shanghai, 10, "上证180", 8300.0f},      {Exchange::Shenzhen, 399101, "中小板综", 11500.0f},
    {Exchange::Shenzhen, 399106, "深证综指", 1950.0f},
};

const char* const kNameHeads[] = {
    "浦发", "华夏", "中信", "招商", "民生", "东方", "长江", "黄河", "金山", "银河", "天元", "海通",
    "国泰", "南方", "北辰", "西部", "泰山", "华联", "新华", "光明", "大通", "同方", "中原", "江南",
    "宏达", "恒信", "永安", "瑞丰", "兴业", "平安", "广汇", "远东", "星海", "青松", "红旗", "联创",
};

const char* const kNameTails[] = {
    "银行", "证券", "科技", "药业", "电子", "能源", "地产", "钢铁", "汽车", "电力",
    "化工", "食品", "通信", "传媒", "机械", "建设", "航空", "矿业", "纺织", "环保",
};

constexpr size_t kHeadCount = sizeof kNameHeads / sizeof kNameHeads[0];
constexpr size_t kTailCount = sizeof kNameTails / sizeof kNameTails[0];

float RoundPrice(double value) {
    return static_cast<float>(std::round(value * 100.0) / 100.0);
}

std::string SixDigits(uint32_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "%06u", code % 1000000u);
    return text;
}

}  // namespace

Market::Market(uint64_t seed, size_t stockCount) : m_seed(seed), m_state(seed) {
    for (const IndexSeed& index : kIndices) {
        SimStock s;
        s.market = index.market;
        s.code = index.code;
        s.id = MakeId(index.market, index.code);
        s.codeText = SixDigits(index.code);
        s.name = index.name;
        s.isIndex = true;
        s.prevClose = RoundPrice(index.level * (0.95 + 0.1 * Unit()));
        m_stocks.push_back(s);
    }

    // Names: every head/tail pair once, in a seeded order, so names never repeat.
    std::vector<size_t> order(kHeadCount * kTailCount);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[Next() % i]);
    stockCount = std::min(stockCount, order.size());

    uint32_t shanghaiCode = 600000;
    uint32_t shenzhenMain = 1;
    uint32_t shenzhenGrowth = 300001;
    for (size_t i = 0; i < stockCount; ++i) {
        SimStock s;
        if (i % 2 == 0) {
            s.market = Exchange::Shanghai;
            s.code = shanghaiCode;
            shanghaiCode += 1 + static_cast<uint32_t>(Next() % 7);
        } else if (i % 6 != 5) {
            s.market = Exchange::Shenzhen;
            s.code = shenzhenMain;
            shenzhenMain += 1 + static_cast<uint32_t>(Next() % 5);
        } else {
            s.market = Exchange::Shenzhen;
            s.code = shenzhenGrowth;
            shenzhenGrowth += 1 + static_cast<uint32_t>(Next() % 3);
        }
        s.id = MakeId(s.market, s.code);
        s.codeText = SixDigits(s.code);
        size_t pick = order[i];
        s.name = std::string(kNameHeads[pick / kTailCount]) + kNameTails[pick % kTailCount];
        s.prevClose = RoundPrice(2.0 + 78.0 * Unit() * Unit());
        m_stocks.push_back(s);
    }

    for (SimStock& s : m_stocks) {
        double change = (Unit() - 0.5) * 0.06;
        s.open = RoundPrice(s.prevClose * (1.0 + change));
        s.last = s.open;
        s.high = s.open;
        s.low = s.open;
        s.volume = 0;
        s.amount = 0;
    }
    Step();
}

size_t Market::AddStocks(size_t count) {
    std::set<uint32_t> ids;
    std::set<std::string> names;
    for (const SimStock& s : m_stocks) {
        ids.insert(s.id);
        names.insert(s.name);
    }
    size_t added = 0;
    uint32_t code = 603000;
    size_t pair = 0;
    while (added < count && code <= 603999) {
        SimStock s;
        s.market = Exchange::Shanghai;
        s.code = code++;
        s.id = MakeId(s.market, s.code);
        if (ids.count(s.id)) continue;
        // Head and tail pairs in a fixed order; a name already listed is passed over.
        for (; pair < kHeadCount * kTailCount; ++pair) {
            s.name = std::string(kNameHeads[pair % kHeadCount]) + kNameTails[pair / kHeadCount];
            if (!names.count(s.name)) break;
        }
        if (pair == kHeadCount * kTailCount) break;
        ++pair;
        names.insert(s.name);
        s.codeText = SixDigits(s.code);
        s.prevClose = RoundPrice(2.0 + 78.0 * Unit() * Unit());
        s.open = RoundPrice(s.prevClose * (1.0 + (Unit() - 0.5) * 0.06));
        s.last = s.high = s.low = s.open;
        m_stocks.push_back(s);
        ++added;
    }
    return added;
}

const SimStock* Market::Find(uint32_t id) const {
    for (const SimStock& s : m_stocks) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

void Market::Step() {
    ++m_steps;
    for (SimStock& s : m_stocks) {
        double move = (Unit() - 0.5) * 0.01;
        double limitUp = s.prevClose * 1.1;
        double limitDown = s.prevClose * 0.9;
        float price = RoundPrice(std::clamp(s.last * (1.0 + move), limitDown, limitUp));
        s.last = price;
        s.high = std::max(s.high, price);
        s.low = std::min(s.low, price);
        uint32_t lots = 1 + static_cast<uint32_t>(Next() % (s.isIndex ? 500000 : 5000));
        s.volume += static_cast<uint64_t>(WireVolume(s, lots));
        s.amount += static_cast<double>(lots) * 100.0 * price;
    }
}

Market::Breadth Market::BreadthOf(Exchange market) const {
    Breadth b;
    for (const SimStock& s : m_stocks) {
        if (s.isIndex || s.market != market) continue;
        if (s.last > s.prevClose)
            ++b.rising;
        else if (s.last < s.prevClose)
            ++b.falling;
        else
            ++b.flat;
    }
    return b;
}

size_t Market::Advance() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Step();
    }
    return m_subscriptions.Publish(*this);
}

uint64_t Market::Next() {
    // splitmix64
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Market::Unit() {
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace quotesim
