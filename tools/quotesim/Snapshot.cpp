/*
 * Answers requests for one page of a stock list, then sends updates holding just the rows that
 * changed. A body is parsed into a SnapshotRequest, SelectPage turns it into ids, MarketValue
 * gives each id its row of floats and Reply writes the bytes, while the closure from
 * MakeSnapshotAnswer keeps the last rows to compare against. SnapshotTypeBits sorts codes into
 * classes; NamedBlocks builds on it, and its blocks serve both kind 16 requests and the .blk
 * files. Functions that take a Market expect the caller to hold its lock, except AddBlockFiles and
 * the handler InstallSnapshot registers, which take it themselves.
 */
#include "tools/quotesim/Snapshot.h"

#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/Company.h"
#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/FundFlow.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/StyleBlocks.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace quotesim {
namespace {

constexpr size_t kNameBytes = 36;
// Upper bounds for the counts a body states, checked before a vector is sized from them.
constexpr size_t kMaxIds = 2020;
// The most rows a page holds whatever the request asks; the reply still echoes the number asked.
constexpr size_t kMaxRows = 100;
constexpr uint16_t kMaxFields = 256;

struct SnapshotRequest {
    // Set when the body starts with four zero bytes; kind and groupId then stay 0 and the page is
    // empty.
    bool formula = false;
    uint16_t kind = 0;
    uint32_t groupId = 0;
    // Kept with its zero padding, because Reply echoes it as it came; SelectPage cuts it for the
    // lookup.
    std::string name;
    std::vector<uint32_t> ids;
    int16_t sort = 0;
    // Above 0 sorts ascending, below 0 descending, and 0 leaves the list in its own order.
    int8_t dir = 0;
    int16_t rows = 0;
    int16_t first = 0;
    std::vector<int16_t> fields;
};

// Parses a big-endian body, or gives nothing when it is too short or a count is over its bound.
// Single reads go unchecked; the Ok() test at the end covers them, so no field may be trusted
// before it.
std::optional<SnapshotRequest> ReadSnapshotRequest(const std::string& body) {
    BodyReader r(body.data(), body.size(), platform::ByteOrder::Big);
    SnapshotRequest q;
    uint32_t head = 0;
    // A second reader looks at the first four bytes without moving the real one, since the layout
    // depends on them: all zero is the formula form, otherwise the first two are the kind.
    BodyReader peek(body.data(), body.size(), platform::ByteOrder::Big);
    if (!peek.U32(head)) return std::nullopt;
    if (head == 0) {
        q.formula = true;
        r.Skip(4);
    } else {
        r.U16(q.kind);
        if (q.kind == 1) {
            r.U32(q.groupId);
        } else {
            // Each kind but 1 carries the name bytes; kind 256 follows them with its id list,
            // which may be empty.
            r.Bytes(kNameBytes, q.name);
            if (q.kind == 256) {
                uint16_t n = 0;
                if (!r.Count(n, 4) || n > kMaxIds) return std::nullopt;
                q.ids.resize(n);
                for (uint32_t& id : q.ids) r.U32(id);
            }
        }
    }
    uint16_t count = 0;
    r.I16(q.sort);
    r.I8(q.dir);
    r.I16(q.rows);
    r.I16(q.first);
    if (!r.Count(count, 2) || count > kMaxFields) return std::nullopt;
    q.fields.resize(count);
    for (int16_t& f : q.fields) r.I16(f);
    if (!r.Ok()) return std::nullopt;
    return q;
}

bool InRange(uint32_t v, uint32_t lo, uint32_t hi) {
    return v >= lo && v <= hi;
}

// The sort fields the server sorts by. With another one, such as -100 or 95, SelectPage leaves the
// list in the order it was gathered.
bool Sendable(int16_t id) {
    return (id >= 1 && id <= 89) || (id >= 100 && id <= 200);
}

// A fixed pseudo-random value for a stock and field.
float Fixed(uint32_t id, int16_t field) {
    // The hash uses nothing but the id and the field, so repeated calls agree and such a value
    // never makes a row look changed. The result runs from 0 to 999.99 in steps of 0.01.
    uint32_t h = id * 2654435761u ^ static_cast<uint32_t>(field) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h % 100000u) / 100.0f;
}

struct Page {
    std::vector<uint32_t> ids;
    // The length of the whole list before paging, not of ids.
    uint16_t total = 0;
};

// Gathers the stocks of the group, sorts them when asked and cuts out the page. The pointers in
// the list point into the market, so its lock must be held throughout; the page itself carries
// plain ids.
Page SelectPage(const Market& market, const SnapshotRequest& q) {
    Page page;
    if (q.formula) return page;
    std::vector<const SimStock*> list;
    if (q.kind == 1) {
        for (const SimStock& s : market.Stocks())
            if (SnapshotTypeBits(s) & q.groupId) list.push_back(&s);
    } else if (q.kind == 256) {
        // Ids the market does not know are dropped here, so the total can be below the number of
        // ids sent.
        for (uint32_t id : q.ids)
            if (const SimStock* s = market.Find(id)) list.push_back(s);
    } else if (q.kind == 16) {
        // The wire name is zero-padded while block names are not, so it is cut at the first zero
        // byte; a name without one is used whole.
        const std::string name = q.name.substr(0, q.name.find('\0'));
        auto find = [&name](const std::vector<NamedBlock>& blocks) -> const NamedBlock* {
            for (const NamedBlock& block : blocks)
                if (block.name == name) return &block;
            return nullptr;
        };
        // The style and index boards are reckoned only for a name the sector blocks lack.
        const std::vector<NamedBlock> sectors = NamedBlocks(market);
        // Declared out here because find returns a pointer into the vector it searched: block must
        // stay valid until its ids have been read.
        std::vector<NamedBlock> boards;
        const NamedBlock* block = find(sectors);
        if (!block) block = find(boards = StyleAndIndexBlocks(market));
        if (block)
            for (uint32_t id : block->ids)
                if (const SimStock* s = market.Find(id)) list.push_back(s);
    } else {
        return page;
    }
    // In this case the client has already chosen and ordered the ids, so neither the sort nor the
    // first row applies; the row limit still does.
    const bool asSent = q.kind == 256 && q.sort == -100;
    if (!asSent && q.dir != 0 && Sendable(q.sort)) {
        // Each stock's value once: some fields (the fund flow) walk the stock's day.
        std::vector<std::pair<float, const SimStock*>> keyed;
        keyed.reserve(list.size());
        for (const SimStock* s : list) keyed.emplace_back(MarketValue(market, *s, q.sort), s);
        // Equal values fall back to ascending id in both directions, which keeps rows from
        // swapping places between two answers.
        std::stable_sort(keyed.begin(), keyed.end(), [&q](const auto& a, const auto& b) {
            if (a.first != b.first) return q.dir > 0 ? a.first < b.first : a.first > b.first;
            return a.second->id < b.second->id;
        });
        for (size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].second;
    }
    // Capped at the largest signed 16-bit number.
    page.total = static_cast<uint16_t>(std::min<size_t>(list.size(), 32767));
    // Negative first and rows count as 0. With 90 stocks, first 20 and rows 150, rows becomes 100
    // and the page holds the 70 stocks at positions 20 to 89; a first row past the end gives an
    // empty page with the total still set.
    const size_t first = asSent ? 0 : static_cast<size_t>(std::max<int16_t>(q.first, 0));
    const size_t rows = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(q.rows, 0)), kMaxRows);
    for (size_t i = first; i < list.size() && page.ids.size() < rows; ++i) page.ids.push_back(list[i]->id);
    return page;
}

using Values = std::map<uint32_t, std::vector<float>>;

// Writes the echoed request head, the total, the update flag and then the rows, each an id and its
// values in the order of the requested fields. Every id must be a key of values, since at() throws
// otherwise.
std::string Reply(const SnapshotRequest& q, uint16_t total, uint8_t update, const std::vector<uint32_t>& ids,
                  const Values& values) {
    BodyWriter w(ByteOrder::Big);
    if (q.formula || q.kind == 1) {
        // The formula form is answered in the shape of kind 1, with a group id of 0.
        w.U16(q.formula ? 1 : q.kind).U32(q.groupId);
    } else {
        w.U16(q.kind).Bytes(q.name);
    }
    // The casts keep the bit pattern, so a negative sort such as -100 comes back to the client
    // unchanged.
    w.U16(static_cast<uint16_t>(q.sort)).U8(static_cast<uint8_t>(q.dir)).U16(static_cast<uint16_t>(q.rows));
    w.U16(static_cast<uint16_t>(q.first)).U16(static_cast<uint16_t>(q.fields.size())).U16(total).U8(update);
    w.U16(static_cast<uint16_t>(ids.size()));
    for (uint32_t id : ids) {
        w.U32(id);
        for (float v : values.at(id)) w.F32(v);
    }
    return w.Take();
}

}  // namespace

// Classifies by code range within the stock's market; 0 means no class, so no kind 1 mask can
// select the stock. Some codes get two bits and are found under either: Shenzhen code 2415 has
// 2415 / 10000 = 0 and 2415 / 1000 = 2, which gives 0x2000 and 0x400000.
uint32_t SnapshotTypeBits(const SimStock& s) {
    const uint32_t c = s.code;
    // Metals are settled first, because their codes would otherwise run into the ranges of the
    // stock markets below.
    if (s.metals) {
        // The spot contracts of market 4 the terminal knows by code; market 3's futures.
        if (static_cast<uint32_t>(s.market) == 4) return InRange(c, 395001, 395009) ? 0x800 : 0;
        return 0x6000000;
    }
    if (s.market == Exchange::Sector) {
        if (InRange(c, 393001, 393999)) return 0x10000000;
        if (InRange(c, 391001, 391999)) return 0x20000000;
        if (InRange(c, 392001, 392999)) return 0x40000000;
        return 0;
    }
    if (s.market == Exchange::Shanghai) {
        if (c < 1000) return 0x1;
        if (InRange(c, 600000, 699999)) return 0x2;
        if (InRange(c, 900000, 929999)) return 0x4;
        if (InRange(c, 500000, 579999)) return 0x8;
        return 0;
    }
    switch (c / 10000) {
        case 39:
            return 0x1000;
        case 0:
            return c / 1000 == 2 ? (0x2000 | 0x400000) : 0x2000;
        case 30:
            return 0x2000 | 0x1000000;
        case 20:
            return 0x4000;
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
            return 0x8000;
        default:
            return 0;
    }
}

// Order-book levels around the last price (ids 8 to 47): bids 1-5 at 8-17 and 6-10 at 28-37,
// asks 1-5 at 18-27 and 6-10 at 38-47; even ids prices, a cent apart below 10 yuan and two cents
// above, odd ids volumes (WireVolume) that follow the day's volume.
float BookLevel(const SimStock& s, float last, double wireVolume, int16_t field) {
    const int block = (field - 8) / 10;  // 0 bids 1-5, 1 asks 1-5, 2 bids 6-10, 3 asks 6-10
    const bool ask = block % 2 == 1;
    const int level = (field - 8) % 10 / 2 + (block >= 2 ? 5 : 0);  // 0 = the best
    if (field % 2 == 0) {
        const float step = (last < 10.0f ? 0.01f : 0.02f) * static_cast<float>(level + 1);
        // Bids stop at 0, so a very low last price cannot give a negative one.
        return ask ? last + step : std::max(0.0f, last - step);
    }
    // The remainder plus one is 1 to 90 lots, so no level is ever empty. Dividing by 7 lets the
    // levels rest until the day's volume has moved on by some lots, and the id and field keep
    // stocks and levels apart.
    const auto lots = static_cast<uint64_t>(LotsOf(s, wireVolume));
    return static_cast<float>(WireVolume(
        s, static_cast<double>(1 + (lots / 7 + s.id * 13 + static_cast<uint32_t>(field) * 31) % 90)));
}

namespace {

float LevelValue(const SimStock& s, int16_t field) {
    return BookLevel(s, s.last, static_cast<double>(s.volume), field);
}

// Bid (false) or ask (true) volume of the best `levels` levels (five unless said).
float BookVolume(const SimStock& s, bool ask, int levels = 5) {
    float sum = 0;
    const int16_t first = ask ? 19 : 9;
    for (int k = 0; k < levels; ++k) sum += LevelValue(s, static_cast<int16_t>(first + 2 * k));
    return sum;
}

}  // namespace

// Gives one field of one stock, with no regard to other stocks. A ratio whose divisor is zero or
// missing comes out as 0, or as the last price for the average price, so the reply holds no
// infinities.
float SnapshotValue(const SimStock& s, int16_t field) {
    if (field >= 8 && field <= 47) return LevelValue(s, field);
    // A stable share of the stock in [0, 1) for the values the market does not model.
    const float share = Fixed(s.id, field) / 1000.0f;
    switch (field) {
        case 0:
            return s.prevClose;
        case 1:
            return s.open;
        case 2:
            return s.last;
        case 3:
            return s.high;
        case 4:
            return s.low;
        case 5:
            return static_cast<float>(s.volume);
        case 6:
            return static_cast<float>(s.amount);
        case 7:  // the time of the last trade, hhmmss (0 before the first)
            return s.metals ? 0.0f : static_cast<float>(LastTradeTime(s, s.today, s.tape));
        case 48:  // the last trade's volume
            return static_cast<float>(WireVolume(s, static_cast<double>(LastTradeLots(s, s.today, s.tape))));
        case 51:  // inner (sell-side) volume: part of the day's volume
            // Between 35% and 65% of the day's volume, by the stock's fixed share.
            return std::floor(static_cast<float>(s.volume) * (0.35f + 0.3f * share));
        case 66:  // outer volume: the rest of it
            // Goes through field 51 rather than its own share, which depends on the field id; this
            // way the two parts add up to the day's volume.
            return static_cast<float>(s.volume) - SnapshotValue(s, 51);
        case 60:  // the average price; an index's, its levels weighted by its volume
            if (s.isIndex)
                return s.tape.lots > 0 ? static_cast<float>(static_cast<double>(s.tape.weighted) /
                                                            (100.0 * static_cast<double>(s.tape.lots)))
                                       : s.last;
            // An average per share, a lot being 100 shares: an amount of 1,500,000 over 1,000 lots
            // gives 15.00.
            return s.volume > 0
                       ? static_cast<float>(s.amount / (100.0 * LotsOf(s, static_cast<double>(s.volume))))
                       : s.last;
        case 61:  // volume ratio
            return 0.4f + 2.6f * share;
        case 62:
            return s.last - s.prevClose;
        case 63:
            return s.prevClose > 0 ? (s.last - s.prevClose) * 100.0f / s.prevClose : 0.0f;
        case 64: {  // order imbalance in percent, from the three best levels as the terminal has it
            const float bid = BookVolume(s, false, 3), ask = BookVolume(s, true, 3);
            // Runs from -100 to 100: 120 bid against 80 asked gives 40 * 100 / 200 = 20.
            return bid + ask > 0 ? (bid - ask) * 100.0f / (bid + ask) : 0.0f;
        }
        case 65:  // order imbalance, in the levels' unit
            return BookVolume(s, false, 3) - BookVolume(s, true, 3);
        case 67:
            return s.prevClose > 0 ? (s.high - s.low) * 100.0f / s.prevClose : 0.0f;
        case 68:  // the rise of the last five minutes
            // In the first five positions of the day the comparison is with position 0.
            return s.last - PathPrice(s, s.today, std::max(0, s.tape.position - 5));
        case 69:
            return s.prevClose > 0 ? SnapshotValue(s, 68) * 100.0f / s.prevClose : 0.0f;
        case 70:  // price-earnings ratio: over the company's trailing earnings
            return s.isIndex ? 0.0f : PriceEarnings(s, s.last);
        case 140:  // the day's net inflow, 万 yuan
            return TodaySizeFlow(s).Net() / 10000.0f;
        case 141:  // the net inflow over the day's amount, %
            return s.amount > 0 ? static_cast<float>(TodaySizeFlow(s).Net() * 100.0 / s.amount) : 0.0f;
        case 142:  // net inflow of small, medium, large and extra-large orders, 万 yuan
        case 143:
        case 144:
        case 145: {
            const SizeFlow f = TodaySizeFlow(s);
            // The flow arrays run from extra-large at 0 to small at 3, the reverse of the field
            // ids: field 142 reads index 3 and field 145 index 0.
            const int size = 145 - field;
            return (f.buy[size] - f.sell[size]) / 10000.0f;
        }
        case 53:  // the stock pool's long/short state: 1 long at or above the previous close, 2 short
            return s.isIndex ? 0.0f : (s.last >= s.prevClose ? 1.0f : 2.0f);
        case 54:  // the stock pool's pattern stage, 1 to 6
            return s.isIndex ? 0.0f : static_cast<float>(1 + s.code % 6);
        case 71: {  // turnover in percent: the day's shares over the tradable ones
            // Field 94 is in units of 10,000 shares: 20,000 there is 200,000,000 shares, and a
            // volume of 5,000,000 is then a turnover of 2.5%.
            const float tradable = FinanceValue(s, 94) * 10000.0f;
            return tradable > 0 ? static_cast<float>(s.volume) * 100.0f / tradable : 0.0f;
        }
        case 73:
            return BookVolume(s, false);
        case 74:
            return BookVolume(s, true);
        default:
            // Share capital and the figures of the finance file (0 for an index).
            if (field >= 90 && field <= 113) return FinanceValue(s, field);
            // Ids without a rule get their fixed value; those outside 0 to 199 get 0.
            return (field >= 0 && field < 200) ? Fixed(s.id, field) : 0.0f;
    }
}

// The entry point for replies, since a sector index needs its members for fields 70 and 71 and
// SnapshotValue sees just the one stock.
float MarketValue(const Market& market, const SimStock& s, int16_t field) {
    if (!s.isIndex || s.market != Exchange::Sector || (field != 70 && field != 71))
        return SnapshotValue(s, field);
    double shares = 0, tradable = 0, value = 0, earnings = 0;
    for (const SimStock* m : market.MembersOf(s)) {
        if (m->isIndex || m->last <= 0) continue;
        shares += static_cast<double>(m->volume);
        tradable += FinanceValue(*m, 94) * 10000.0;
        const double pe = PriceEarnings(*m, m->last);
        // A member without a positive ratio has already counted towards turnover but is left out
        // of the index's price-earnings ratio, on both sides of the division.
        if (pe <= 0) continue;
        const double cap = m->last * FinanceValue(*m, 90) * 10000.0;
        value += cap;
        // Summing earnings weights the members properly: two caps of 100 at ratios 10 and 40 earn
        // 10 + 2.5, so the index stands at 200 / 12.5 = 16 and not at the plain mean of 25.
        earnings += cap / pe;
    }
    if (field == 71) return tradable > 0 ? static_cast<float>(shares * 100.0 / tradable) : 0.0f;
    return earnings > 0 ? static_cast<float>(value / earnings) : 0.0f;
}

// Makes one empty block per sector index first and then deals the A shares out to them. The
// dealing depends on ids, codes, names and the market's order, not on prices, so repeated calls on
// the same stocks give the same blocks.
std::vector<NamedBlock> NamedBlocks(const Market& market) {
    std::vector<NamedBlock> blocks;
    const uint32_t masks[3] = {0x10000000, 0x20000000, 0x40000000};
    const char* const classes[3] = {"行业", "地区", "概念"};
    // Blocks of each class, in the order of their indices.
    std::vector<size_t> of[3];
    for (const SimStock& s : market.Stocks()) {
        const uint32_t bits = SnapshotTypeBits(s);
        for (int c = 0; c < 3; ++c) {
            if (!(bits & masks[c])) continue;
            // Positions are kept rather than pointers, because blocks may move its elements as it
            // grows.
            of[c].push_back(blocks.size());
            blocks.push_back({classes[c], s.name, {}, s.id});
        }
    }
    // Every A share is in one industry (the one its name ends with, when there is one), one
    // region of its exchange (the first half of the regions for Shanghai, the rest for
    // Shenzhen), and every third one in a concept.
    size_t rank = 0;
    // rank counts the A shares alone, in the market's order, so adding or moving one shifts the
    // industry and concept of those after it.
    for (const SimStock& s : market.Stocks()) {
        if (!(SnapshotTypeBits(s) & (0x2 | 0x2000))) continue;
        if (!of[0].empty()) {
            // The hashed choice is a default; an industry whose name ends the share's name
            // replaces it, the last such one when several match.
            size_t industry = of[0][(s.id * 7u + rank) % of[0].size()];
            for (size_t b : of[0]) {
                const std::string& tail = blocks[b].name;
                if (s.name.size() > tail.size() &&
                    s.name.compare(s.name.size() - tail.size(), tail.size(), tail) == 0)
                    industry = b;
            }
            blocks[industry].ids.push_back(s.id);
        }
        if (!of[1].empty()) {
            const size_t half = std::max<size_t>(1, of[1].size() / 2);
            // With a single region every share goes there, which also keeps count from being 0 in
            // the remainder below. With five, half is 2: Shanghai shares use regions 0 and 1,
            // Shenzhen shares 2 to 4.
            const bool shanghai = s.market == Exchange::Shanghai || of[1].size() < 2;
            const size_t first = shanghai ? 0 : half;
            const size_t count = shanghai ? half : of[1].size() - half;
            blocks[of[1][first + s.code % count]].ids.push_back(s.id);
        }
        // Ranks 0, 3, 6 and 9 take part; with two concepts they go to concepts 0, 1, 0 and 1.
        if (!of[2].empty() && rank % 3 == 0) blocks[of[2][rank / 3 % of[2].size()]].ids.push_back(s.id);
        ++rank;
    }
    return blocks;
}

// Reuses the concept blocks, keeping name and indexId and changing the class and the order of the
// ids. Shares of equal size stay in the market's order.
std::vector<NamedBlock> ConceptIndexBlocks(const Market& market) {
    std::vector<NamedBlock> out;
    for (NamedBlock& block : NamedBlocks(market)) {
        if (block.className != "概念") continue;
        std::vector<std::pair<float, uint32_t>> bySize;
        for (uint32_t id : block.ids)
            if (const SimStock* s = market.Find(id)) bySize.emplace_back(TotalShares(*s), id);
        std::stable_sort(bySize.begin(), bySize.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        block.className = "概念指数";
        block.ids.clear();
        for (const auto& [size, id] : bySize) block.ids.push_back(id);
        out.push_back(std::move(block));
    }
    return out;
}

std::string BlockFileBytes(const NamedBlock& block) {
    std::string out(84, '\0');
    std::memcpy(out.data(), "myok", 4);
    // At most 35 bytes of each name are copied, so its 36-byte field always ends in a zero byte;
    // longer names are cut.
    std::memcpy(out.data() + 4, block.className.data(), std::min<size_t>(block.className.size(), 35));
    std::memcpy(out.data() + 40, block.name.data(), std::min<size_t>(block.name.size(), 35));
    // Shifting byte by byte gives the same file on any host; each id adds four bytes to the 84 of
    // the header.
    for (uint32_t id : block.ids)
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((id >> (8 * k)) & 0xFF));
    return out;
}

namespace {

// Falls back to the input unchanged when the converter is not available or the bytes do not
// convert, so the caller always has a name to use.
std::string GbkToUtf8(const std::string& gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return gbk;
    std::string in = gbk;
    // Three bytes out for each byte in is ample, as a GBK character of one or two bytes takes at
    // most three in UTF-8.
    std::string out(gbk.size() * 3 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t left = in.size();
    size_t room = out.size();
    const size_t done = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return gbk;
    out.resize(out.size() - room);
    return out;
}

}  // namespace

std::vector<uint32_t> IndustryIndexIds(const Market& market) {
    std::vector<uint32_t> ids;
    for (const SimStock& s : market.Stocks())
        if (SnapshotTypeBits(s) & 0x10000000) ids.push_back(s.id);
    return ids;
}

// Takes the market's lock itself, so the caller must not hold it: the mutex is not recursive.
void AddBlockFiles(std::vector<PackageEntry>& package, const Market& market) {
    std::lock_guard<std::mutex> lock(market.Mutex());
    std::vector<PackageEntry> files;
    for (const NamedBlock& block : NamedBlocks(market))
        files.push_back({"group/" + block.className + "/" + block.name + ".blk", BlockFileBytes(block)});
    for (const NamedBlock& block : ConceptIndexBlocks(market))
        files.push_back({"group/" + block.className + "/" + block.name + ".blk", BlockFileBytes(block)});
    for (const NamedBlock& block : StyleAndIndexBlocks(market))
        files.push_back({"group/" + block.className + "/" + block.name + ".blk", BlockFileBytes(block)});
    const std::vector<uint32_t> industries = IndustryIndexIds(market);
    if (!industries.empty())
        files.push_back({"group/Talmere指数/Talmere行业指数.blk",
                         BlockFileBytes({"Talmere指数", "Talmere行业指数", industries, 0})});
    for (const PackageEntry& file : files) {
        // A file of the same name already in the package gives way; its folders come first.
        std::erase_if(package, [&file](const PackageEntry& e) { return e.name == file.name; });
        const std::string folder = file.name.substr(0, file.name.rfind('/') + 1);
        // Walks the folder one slash at a time: for group/行业/ it adds group/ and then group/行业/,
        // each just once. The byte search is sound in GBK names, whose second bytes are never a
        // slash.
        for (size_t cut = folder.find('/'); cut != std::string::npos; cut = folder.find('/', cut + 1)) {
            const std::string parent = folder.substr(0, cut + 1);
            if (std::none_of(package.begin(), package.end(),
                             [&](const PackageEntry& e) { return e.name == parent; }))
                package.push_back({parent, ""});
        }
        package.push_back(file);
    }
}

// Writes the blocks of NamedBlocks and not the concept index, style or index-board ones. A failed
// file does not stop the rest; it just turns the result false.
bool WriteBlockFiles(const Market& market, const std::filesystem::path& groupFolder) {
    bool ok = true;
    for (const NamedBlock& block : NamedBlocks(market)) {
        const std::filesystem::path folder = groupFolder / GbkToUtf8(block.className);
        // The error code keeps create_directories from throwing; a folder that could not be made
        // shows up as a file that fails to open.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::ofstream file(folder / (GbkToUtf8(block.name) + ".blk"), std::ios::binary | std::ios::trunc);
        const std::string bytes = BlockFileBytes(block);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ok = ok && static_cast<bool>(file);
    }
    return ok;
}

// Each call makes separate state for one standing request. Copies of the returned function share
// it through the pointers, so the copy kept in the subscription table knows what the first call
// sent.
Subscriptions::Answer MakeSnapshotAnswer() {
    auto sent = std::make_shared<Values>();
    auto answered = std::make_shared<bool>(false);
    return [sent, answered](const Market& market, const std::string& body) -> std::optional<std::string> {
        const std::optional<SnapshotRequest> q = ReadSnapshotRequest(body);
        // A malformed body or another kind gets no answer and leaves the state untouched.
        if (!q || (!q->formula && q->kind != 1 && q->kind != 16 && q->kind != 256)) return std::nullopt;
        const Page page = SelectPage(market, *q);
        Values now;
        for (uint32_t id : page.ids) {
            std::vector<float>& row = now[id];
            const SimStock* s = market.Find(id);
            for (int16_t f : q->fields) row.push_back(s ? MarketValue(market, *s, f) : 0.0f);
        }
        if (!*answered) {
            *answered = true;
            *sent = now;
            return Reply(*q, page.total, 0, page.ids, now);
        }
        std::vector<uint32_t> changed;
        for (uint32_t id : page.ids) {
            const auto was = sent->find(id);
            // A row that was not on the previous page counts as changed, so a stock that sorting
            // brings in arrives in full.
            if (was == sent->end() || was->second != now.at(id)) changed.push_back(id);
        }
        *sent = now;
        if (changed.empty()) return std::nullopt;
        return Reply(*q, page.total, 1, changed, now);
    };
}

// Registers the request handler and the cancel handler; both hold a reference to the market, which
// must outlive the server's use of them.
void InstallSnapshot(FrameServer& server, Market& market) {
    server.OnMessage(kSnapshotType, [&market](Session& s, const Frame& request) {
        // Made anew for each request: a shared one would compare one client's page with another's.
        Subscriptions::Answer answer = MakeSnapshotAnswer();
        std::optional<std::string> body;
        {
            // Held for the answer alone. Remember takes the table's lock, and Publish takes that
            // lock before the market's, so holding this one any longer could deadlock.
            std::lock_guard<std::mutex> lock(market.Mutex());
            body = answer(market, request.body);
        }
        // A request without an answer gets no reply and is not remembered.
        if (!body) return;
        market.Subscribers().Remember(s, kSnapshotType, request.head.dataId, request.body, answer);
        s.Reply(request, *body);
    });
    server.OnMessage(Subscriptions::kCancelType, [&market](Session& s, const Frame& request) {
        market.Subscribers().Forget(s.Id(), request.head.dataId);
    });
}

}  // namespace quotesim
