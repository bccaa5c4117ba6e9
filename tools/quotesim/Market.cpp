#include "tools/quotesim/Market.h"

#include "tools/quotesim/IndexTurnover.h"
#include "tools/quotesim/PreciousMetals.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace quotesim {
namespace {

// Narrow literals are GBK bytes in this build.
const MainIndexSeed kIndices[] = {
    {Exchange::Shanghai, 1, "上证指数", 3050.0f},
    {Exchange::Shanghai, 16, "上证50", 2450.0f},
    {Exchange::Shenzhen, 399300, "沪深300", 3900.0f},
    {Exchange::Shenzhen, 399001, "深证成指", 10100.0f},
    {Exchange::Shenzhen, 399005, "中小板指", 6500.0f},
    {Exchange::Shenzhen, 399006, "创业板指", 2050.0f},
    {Exchange::Shanghai, 10, "上证180", 8300.0f},
    {Exchange::Shenzhen, 399101, "中小板综", 11500.0f},
    {Exchange::Shenzhen, 399106, "深证综指", 1950.0f},
    // The terminal's own list of main indices, and the ones its pages name by code.
    {Exchange::Shanghai, 2, "上证Ａ股", 3200.0f},
    {Exchange::Shanghai, 3, "上证Ｂ股", 250.0f},
    {Exchange::Shenzhen, 399002, "深证Ａ股", 2100.0f},
    {Exchange::Shenzhen, 399003, "深证Ｂ股", 1200.0f},
    {Exchange::Shenzhen, 399107, "深证Ａ指", 2000.0f},
    {Exchange::Shenzhen, 399108, "深证Ｂ指", 1150.0f},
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

// The sector indices: one industry per name tail (a stock named "...银行" is in 银行), regions of
// each exchange, and concepts. Their codes (market 9) are those the terminal classes as
// industry (393xxx), region (391xxx) and concept (392xxx) indices.
const char* const kRegionsShanghai[] = {"上海", "北京", "浙江", "江苏"};
const char* const kRegionsShenzhen[] = {"深圳", "广东", "福建", "四川"};
const char* const kConcepts[] = {"新能源", "人工智能", "芯片", "数字经济", "医疗器械", "高端装备"};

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

const std::vector<MainIndexSeed>& MainIndices() {
    static const std::vector<MainIndexSeed> indices(std::begin(kIndices), std::end(kIndices));
    return indices;
}

Market::Market(uint64_t seed, size_t stockCount, bool sectors) : m_seed(seed), m_state(seed) {
    for (const MainIndexSeed& index : kIndices) {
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

    if (sectors) AddSectors(kNameTails, kTailCount);

    // The SME board (002xxx) of Shenzhen, an eighth as many as the stocks, after everything
    // drawn above so that the other securities keep their codes, names and prices. Its names
    // come next in the same order, so no name repeats.
    const size_t smeCount = std::min(stockCount / 8, order.size() - stockCount);
    uint32_t smeCode = 2001;
    for (size_t i = 0; i < smeCount; ++i) {
        SimStock s;
        s.market = Exchange::Shenzhen;
        s.code = smeCode;
        smeCode += 1 + static_cast<uint32_t>(Next() % 4);
        s.id = MakeId(s.market, s.code);
        s.codeText = SixDigits(s.code);
        const size_t pick = order[stockCount + i];
        s.name = std::string(kNameHeads[pick / kTailCount]) + kNameTails[pick % kTailCount];
        s.prevClose = RoundPrice(2.0 + 78.0 * Unit() * Unit());
        m_stocks.push_back(s);
    }
    Open();
}

void Market::AddSectors(const char* const* industries, size_t industryCount) {
    auto add = [this](uint32_t code, const char* name) {
        SimStock s;
        s.market = Exchange::Sector;
        s.code = code;
        s.id = MakeId(s.market, code);
        s.codeText = SixDigits(code);
        s.name = name;
        s.isIndex = true;
        s.prevClose = RoundPrice(1000.0 * (0.8 + 0.4 * Unit()));
        m_stocks.push_back(s);
    };
    for (size_t i = 0; i < industryCount; ++i) add(393001 + static_cast<uint32_t>(i), industries[i]);
    uint32_t region = 391001;
    for (const char* name : kRegionsShanghai) add(region++, name);
    for (const char* name : kRegionsShenzhen) add(region++, name);
    uint32_t conceptCode = 392001;
    for (const char* name : kConcepts) add(conceptCode++, name);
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
        Trade(s, true);
        m_stocks.push_back(s);
        ++added;
    }
    // The indices count the new shares from the opening on.
    if (added > 0) {
        FindIndexMembers();
        Reindex();
        for (SimStock& s : m_stocks)
            if (s.isIndex) Trade(s, true);
    }
    return added;
}

const SimStock* Market::Find(uint32_t id) const {
    for (const SimStock& s : m_stocks) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

const SimStock* Market::FindMetals(uint32_t id) const {
    for (const SimStock& s : m_metals) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

const SimStock* Market::FindAny(uint32_t id) const {
    const SimStock* s = Find(id);
    return s ? s : FindMetals(id);
}

void Market::Open() {
    for (const GjsContract& c : RankingGjsContracts()) {
        SimStock s;
        s.id = static_cast<uint32_t>(c.id);
        s.market = static_cast<Exchange>(c.id / 1000000);
        s.code = static_cast<uint32_t>(c.id % 1000000);
        s.codeText = c.code;
        s.name = c.name;
        s.metals = true;
        s.prevClose = c.prevClose;
        m_metals.push_back(s);
    }
    // The thirty minute positions up to 9:59 are out once the constructor's step is taken.
    m_elapsed = 28;
    FindIndexMembers();
    Reindex();
    TradeAll(true);
    Step();
}

void Market::SetClock(uint32_t tradeDate, uint32_t hhmm) {
    m_tradeDate = TradingDayOnOrBefore(tradeDate);
    m_elapsed = static_cast<int64_t>(PositionAt(hhmm)) * m_stepsPerMinute;
    Reindex();
    TradeAll(true);
}

std::vector<const SimStock*> Market::MembersOf(const SimStock& index) const {
    std::vector<const SimStock*> members;
    if (!index.isIndex || index.turnoverSlot < 0 ||
        static_cast<size_t>(index.turnoverSlot) >= m_indexMembers.size())
        return members;
    for (size_t place : m_indexMembers[static_cast<size_t>(index.turnoverSlot)])
        if (place < m_stocks.size()) members.push_back(&m_stocks[place]);
    return members;
}

void Market::FindIndexMembers() {
    const std::vector<std::vector<size_t>> members = IndexMembers(*this);
    m_indexMembers.clear();
    m_indexPlaces.clear();
    for (size_t p = 0; p < m_stocks.size(); ++p) {
        if (!m_stocks[p].isIndex) continue;
        m_indexPlaces.push_back(p);
        m_indexMembers.push_back(members[p]);
    }
}

void Market::Reindex() {
    auto turnover = std::make_shared<const IndexTurnover>(m_stocks, m_indexMembers, m_tradeDate,
                                                          static_cast<int>(m_stepsPerMinute));
    for (size_t slot = 0; slot < m_indexPlaces.size(); ++slot) {
        SimStock& index = m_stocks[m_indexPlaces[slot]];
        index.turnover = turnover;
        index.turnoverSlot = static_cast<int>(slot);
    }
}

void Market::TradeAll(bool fresh) {
    for (SimStock& s : m_stocks) Trade(s, fresh);
    for (SimStock& s : m_metals) Trade(s, fresh);
}

void Market::SetStepsPerMinute(uint32_t steps) {
    steps = steps == 0 ? 1 : steps;
    // On a minute's end every share has traded the same whatever the steps; within a minute its
    // trades out depend on them.
    const bool minuteEnd = m_elapsed % m_stepsPerMinute == 0;
    m_elapsed = m_elapsed * steps / m_stepsPerMinute;
    m_stepsPerMinute = steps;
    // An index trades its members' trades of each step, one trade a step: it trades afresh up to
    // the clock with the new steps, and so does every share within a minute.
    Reindex();
    for (SimStock& s : m_stocks)
        if (s.isIndex || !minuteEnd) Trade(s, true);
}

int Market::LivePosition() const {
    if (m_elapsed <= 0) return 0;
    const int64_t n = m_stepsPerMinute;
    return static_cast<int>(std::min<int64_t>((m_elapsed + n - 1) / n, kSessionMinutes));
}

uint32_t Market::ClockTime() const {
    if (m_elapsed <= 0) return 92500;
    const int64_t seconds = std::min<int64_t>(m_elapsed * 60 / m_stepsPerMinute, kSessionMinutes * 60);
    return static_cast<uint32_t>(SessionClock(static_cast<int>(seconds)));
}

uint32_t Market::ClockSeconds() const {
    const uint32_t t = ClockTime();
    return t / 10000 * 3600 + t / 100 % 100 * 60 + t % 100;
}

int64_t Market::ClockUnixTime() const {
    return static_cast<int64_t>(DayNumber(m_tradeDate)) * 86400 + ClockSeconds() - 8 * 3600;
}

int Market::MetalsPosition() const {
    const int minute = static_cast<int>(ClockSeconds() / 60);
    return std::clamp(minute - kMetalsDayStartMinute, 0, kMetalsLastPosition);
}

void Market::Trade(SimStock& s, bool fresh) const {
    if (fresh) {
        s.tradeDate = m_tradeDate;
        s.today = PlanOfDay(s, 0);
        s.tape = TapeState{};
    }
    if (s.metals) {
        // Whole minutes: the clock's minute with every trade of it.
        AdvanceTape(s, s.today, s.tape, MetalsPosition(), 1 << 30);
    } else {
        const int position = LivePosition();
        const int64_t n = m_stepsPerMinute;
        // Steps into the newest minute: all of them once it is complete.
        const int sub = position == 0
                            ? static_cast<int>(n)
                            : static_cast<int>(std::min<int64_t>(m_elapsed - (position - 1) * n, n));
        const int trades = TradesOutAfter(TradesInMinute(s, s.today, position), sub, static_cast<int>(n));
        AdvanceTape(s, s.today, s.tape, position, trades);
    }
    s.open = s.tape.open;
    s.high = s.tape.high;
    s.low = s.tape.low;
    s.last = s.tape.last;
    s.volume = static_cast<uint64_t>(WireVolume(s, static_cast<double>(s.tape.lots)));
    s.amount = static_cast<double>(s.tape.amount);
}

void Market::Step() {
    ++m_steps;
    if (Closed()) return;
    ++m_elapsed;
    TradeAll(false);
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
