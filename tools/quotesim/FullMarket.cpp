// The whole market: about 6,000 securities over every code range the terminal classifies.
#include "tools/quotesim/Market.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace quotesim {
namespace {

// Two-character name heads are drawn from these characters (narrow literals are GBK bytes in
// this build, two per character): 80 x 80 pairs, each used once.
constexpr std::string_view kChars =
    "安百北滨长辰成川大德东方丰福港贵"
    "高光广国海航和恒红宏华环汇吉佳江"
    "金锦京景凯康蓝乐力联龙隆美民明南"
    "宁鹏平普齐启庆瑞三山上申盛世双顺"
    "泰天通万威文西祥新信星兴鑫亚阳永";

struct Range {
    Exchange market;
    uint32_t first;
    uint32_t count;
    const char* tail;  // name tail of the range
    float level;       // 0: a share-like price; else an index level
};

// clang-format off
const Range kRanges[] = {
    {Exchange::Shanghai, 600000, 2500, "股份", 0},   // Shanghai A
    {Exchange::Shanghai, 900901, 50, "Ｂ股", 0},     // Shanghai B
    {Exchange::Shanghai, 500001, 200, "基金", 0},    // Shanghai funds
    {Exchange::Shanghai, 1, 60, "指数", 3000},       // Shanghai indices
    {Exchange::Shenzhen, 1, 900, "股份", 0},         // Shenzhen A, main board
    {Exchange::Shenzhen, 2001, 900, "股份", 0},      // SME board
    {Exchange::Shenzhen, 300001, 700, "股份", 0},    // ChiNext
    {Exchange::Shenzhen, 200011, 50, "Ｂ股", 0},     // Shenzhen B
    {Exchange::Shenzhen, 150001, 200, "基金", 0},    // Shenzhen funds
    {Exchange::Shenzhen, 399001, 60, "指数", 8000},  // Shenzhen indices
    {Exchange::Sector, 393001, 60, "行业", 1000},    // industry indices
    {Exchange::Sector, 391001, 31, "地区", 1000},    // region indices
    {Exchange::Sector, 392001, 60, "概念", 1000},    // concept indices
};
// clang-format on

float Rounded(double value) {
    return static_cast<float>(std::round(value * 100.0) / 100.0);
}

}  // namespace

Market::Market(Full, uint64_t seed) : m_seed(seed), m_state(seed) {
    const size_t charCount = kChars.size() / 2;
    size_t pick = 0;
    for (const Range& range : kRanges) {
        for (uint32_t i = 0; i < range.count; ++i, ++pick) {
            SimStock s;
            s.market = range.market;
            s.code = range.first + i;
            s.id = MakeId(range.market, s.code);
            char digits[8];
            std::snprintf(digits, sizeof digits, "%06u", s.code % 1000000u);
            s.codeText = digits;
            const size_t a = (pick / charCount) % charCount;
            const size_t b = pick % charCount;
            s.name = std::string(kChars.substr(2 * a, 2)) + std::string(kChars.substr(2 * b, 2)) + range.tail;
            s.isIndex = range.level > 0;
            float level = range.level;
            // The main indices keep their own names and levels.
            for (const MainIndexSeed& main : MainIndices()) {
                if (main.market == s.market && main.code == s.code) {
                    s.name = main.name;
                    level = main.level;
                }
            }
            // Share prices stay below 327.67 with the daily limit on top.
            s.prevClose =
                s.isIndex ? Rounded(level * (0.8 + 0.4 * Unit())) : Rounded(2.0 + 98.0 * Unit() * Unit());
            m_stocks.push_back(s);
        }
    }
    // The main indices outside the ranges above.
    for (const MainIndexSeed& main : MainIndices()) {
        if (Find(MakeId(main.market, main.code))) continue;
        SimStock s;
        s.market = main.market;
        s.code = main.code;
        s.id = MakeId(main.market, main.code);
        char digits[8];
        std::snprintf(digits, sizeof digits, "%06u", s.code % 1000000u);
        s.codeText = digits;
        s.name = main.name;
        s.isIndex = true;
        s.prevClose = Rounded(main.level * (0.8 + 0.4 * Unit()));
        m_stocks.push_back(s);
    }
    Open();
}

}  // namespace quotesim
