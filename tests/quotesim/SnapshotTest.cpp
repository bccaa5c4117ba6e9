// The snapshot request (2004) over the whole market: kinds 1, 16 and 256, the server sort and
// paging, echoes and total, the formula sort's empty answer, update frames after a step, the
// block files, and requests that are not answered.
#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/StyleBlocks.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using quotesim::BodyReader;
using quotesim::BodyWriter;
using quotesim::ByteOrder;

struct Req {
    uint16_t kind = 1;
    uint32_t mask = 0;
    std::string name;
    std::vector<uint32_t> ids;
    int16_t sort = 2;
    int8_t dir = -1;
    int16_t rows = 50;
    int16_t first = 0;
    std::vector<int16_t> fields{2, 5};
    bool formula = false;
    std::string Bytes() const {
        BodyWriter w(ByteOrder::Big);
        if (formula) {
            w.U32(0);
        } else {
            w.U16(kind);
            if (kind == 1) {
                w.U32(mask);
            } else {
                std::string field = name;
                field.resize(36, '\0');
                w.Bytes(field);
                if (kind == 256) {
                    w.U16(static_cast<uint16_t>(ids.size()));
                    for (uint32_t id : ids) w.U32(id);
                }
            }
        }
        w.U16(static_cast<uint16_t>(sort)).U8(static_cast<uint8_t>(dir)).U16(static_cast<uint16_t>(rows));
        w.U16(static_cast<uint16_t>(first)).U16(static_cast<uint16_t>(fields.size()));
        for (int16_t f : fields) w.U16(static_cast<uint16_t>(f));
        return w.Take();
    }
};

struct Rep {
    uint16_t kind = 0;
    int16_t first = 0, columns = 0, total = 0;
    uint8_t update = 0;
    std::vector<uint32_t> ids;
    std::vector<std::vector<float>> values;
};

Rep Parse(const std::string& body) {
    BodyReader r(body.data(), body.size(), platform::ByteOrder::Big);
    Rep p;
    r.U16(p.kind);
    r.Skip(p.kind == 1 ? 4 : 36);
    int16_t ignored = 0;
    int8_t dir = 0;
    uint16_t rows = 0;
    r.I16(ignored);
    r.I8(dir);
    r.I16(ignored);
    r.I16(p.first);
    r.I16(p.columns);
    r.I16(p.total);
    r.U8(p.update);
    r.U16(rows);
    for (uint16_t i = 0; i < rows; ++i) {
        uint32_t id = 0;
        r.U32(id);
        p.ids.push_back(id);
        p.values.emplace_back(static_cast<size_t>(p.columns));
        for (float& v : p.values.back()) r.F32(v);
    }
    EXPECT_TRUE(r.Ok() && r.AtEnd());
    return p;
}

class SnapshotTest : public testing::Test {
protected:
    Rep Ask(const Req& q, quotesim::Subscriptions::Answer answer = quotesim::MakeSnapshotAnswer()) {
        const auto body = answer(market, q.Bytes());
        EXPECT_TRUE(body.has_value());
        return body ? Parse(*body) : Rep{};
    }
    // Stocks meeting a mask, sorted by a field as the server sorts.
    std::vector<uint32_t> Sorted(uint32_t mask, int16_t field, int dir) const {
        std::vector<const quotesim::SimStock*> list;
        for (const auto& s : market.Stocks())
            if (quotesim::SnapshotTypeBits(s) & mask) list.push_back(&s);
        std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) {
            const float va = quotesim::SnapshotValue(*a, field), vb = quotesim::SnapshotValue(*b, field);
            if (va != vb) return dir > 0 ? va < vb : va > vb;
            return a->id < b->id;
        });
        std::vector<uint32_t> ids;
        for (auto* s : list) ids.push_back(s->id);
        return ids;
    }
    static quotesim::Market market;
};

quotesim::Market SnapshotTest::market{quotesim::Market::Full{}, 7};

TEST_F(SnapshotTest, TheWholeMarket) {
    const auto& stocks = market.Stocks();
    EXPECT_GT(stocks.size(), 5700u);
    std::set<std::string> names;
    std::set<uint32_t> ids;
    for (const auto& s : stocks) {
        names.insert(s.name);
        ids.insert(s.id);
        EXPECT_LE(s.name.size(), 8u);
        if (quotesim::SnapshotTypeBits(s) & (0x2 | 0x2000)) {
            EXPECT_LT(s.prevClose * 1.1f, 327.67f) << s.id;
        }
    }
    EXPECT_EQ(names.size(), stocks.size()) << "names are unique";
    EXPECT_EQ(ids.size(), stocks.size());
    // Every board the system groups select has members.
    for (uint32_t mask :
         {0x2u, 0x4u, 0x2000u, 0x4000u, 0x400000u, 0x1000000u, 0x8008u, 0x10000000u, 0x40000000u})
        EXPECT_FALSE(Sorted(mask, 2, 1).empty()) << std::hex << mask;
}

TEST_F(SnapshotTest, KindsSortPagingAndEchoes) {
    Req q;
    q.mask = 0x2000;  // Shenzhen A
    q.sort = 5;
    q.dir = -1;
    q.first = 50;
    const Rep r = Ask(q);
    const auto order = Sorted(0x2000, 5, -1);
    EXPECT_EQ(r.total, static_cast<int16_t>(order.size()));
    EXPECT_EQ(r.first, 50);
    EXPECT_EQ(r.columns, 2);
    EXPECT_EQ(r.update, 0);
    EXPECT_EQ(r.ids, std::vector<uint32_t>(order.begin() + 50, order.begin() + 100));
    const quotesim::SimStock* s = market.Find(r.ids[0]);
    EXPECT_EQ(r.values[0], (std::vector<float>{s->last, static_cast<float>(s->volume)}));

    // A whole list sorted and paged; a page-only list answered as sent.
    Req list;
    list.kind = 256;
    list.name = "自选";
    list.ids = {order[5], order[1], order[3], 4242424};
    list.sort = 5;
    list.rows = 2;
    list.first = 1;
    Rep lr = Ask(list);
    EXPECT_EQ(lr.total, 3);
    EXPECT_EQ(lr.ids, (std::vector<uint32_t>{order[3], order[5]}));
    list.sort = -100;
    list.dir = 0;
    list.rows = 50;
    lr = Ask(list);
    EXPECT_EQ(lr.ids, (std::vector<uint32_t>{order[5], order[1], order[3]}));

    // A named block.
    const auto blocks = quotesim::NamedBlocks(market);
    ASSERT_FALSE(blocks.empty());
    const quotesim::NamedBlock& block = blocks.front();
    ASSERT_FALSE(block.ids.empty());
    Req named;
    named.kind = 16;
    named.name = block.name;
    named.rows = 100;
    const Rep nr = Ask(named);
    EXPECT_EQ(nr.total, static_cast<int16_t>(block.ids.size()));
    EXPECT_EQ(std::set<uint32_t>(nr.ids.begin(), nr.ids.end()).size(),
              std::min<size_t>(100, block.ids.size()));
    // Every block file of the base data, asked for by its name alone, lists that file's shares:
    // a concept index's as its concept's, the style and index boards' as their own.
    std::vector<quotesim::NamedBlock> files = quotesim::ConceptIndexBlocks(market);
    for (quotesim::NamedBlock& b : quotesim::StyleAndIndexBlocks(market)) files.push_back(std::move(b));
    ASSERT_GT(files.size(), 6u);
    for (const quotesim::NamedBlock& b : files) {
        SCOPED_TRACE(b.className + "/" + b.name);
        named.name = b.name;
        named.rows = 100;
        const Rep br = Ask(named);
        EXPECT_EQ(br.total, static_cast<int16_t>(b.ids.size()));
        EXPECT_EQ(br.ids.size(), std::min<size_t>(100, b.ids.size()));
        const std::set<uint32_t> members(b.ids.begin(), b.ids.end());
        for (uint32_t id : br.ids) EXPECT_TRUE(members.count(id)) << id;
    }

    // The formula sort: total 0, no rows.
    Req formula;
    formula.formula = true;
    formula.sort = -100;
    const Rep fr = Ask(formula);
    EXPECT_EQ(fr.total, 0);
    EXPECT_TRUE(fr.ids.empty());
}

TEST_F(SnapshotTest, UpdatesCarryOnlyChangedRows) {
    quotesim::Market small{3, 60};
    auto answer = quotesim::MakeSnapshotAnswer();
    Req q;
    q.mask = 0x2;
    q.sort = 1;  // the open does not move
    q.dir = 1;
    q.rows = 10;
    q.fields = {2};
    auto first = answer(small, q.Bytes());
    ASSERT_TRUE(first);
    const Rep page = Parse(*first);
    EXPECT_EQ(page.update, 0);
    EXPECT_EQ(answer(small, q.Bytes()), std::nullopt) << "nothing changed: no frame";
    std::vector<float> before;
    for (uint32_t id : page.ids) before.push_back(small.Find(id)->last);
    small.Step();
    auto next = answer(small, q.Bytes());
    std::vector<uint32_t> changed;
    for (size_t i = 0; i < page.ids.size(); ++i)
        if (small.Find(page.ids[i])->last != before[i]) changed.push_back(page.ids[i]);
    if (changed.empty()) {
        EXPECT_EQ(next, std::nullopt);
    } else {
        ASSERT_TRUE(next);
        const Rep update = Parse(*next);
        EXPECT_EQ(update.update, 1);
        EXPECT_EQ(update.ids, changed);
    }
}

TEST_F(SnapshotTest, RequestsNotAnsweredAndBlockFiles) {
    auto answer = quotesim::MakeSnapshotAnswer();
    Req q;
    const std::string body = q.Bytes();
    for (size_t n : {size_t{0}, size_t{3}, size_t{8}, body.size() - 1})
        EXPECT_EQ(answer(market, body.substr(0, n)), std::nullopt) << n;
    Req odd;
    odd.kind = 7;
    EXPECT_EQ(answer(market, odd.Bytes()), std::nullopt);

    const auto folder = testsupport::MakeTempDir("blk");
    ASSERT_TRUE(quotesim::WriteBlockFiles(market, folder));
    const auto blocks = quotesim::NamedBlocks(market);
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) ++files;
    EXPECT_EQ(files, blocks.size());
    const std::string bytes = quotesim::BlockFileBytes(blocks.front());
    EXPECT_EQ(bytes.substr(0, 4), "myok");
    EXPECT_EQ(bytes.size(), 84 + 4 * blocks.front().ids.size());
}

}  // namespace

namespace {

// What a quote table shows of the simulated market must look like a market: the book brackets
// the last price, the imbalance is a share of the book, inner and outer volume make up the
// day's volume, and the derived ratios stay in the ranges a person expects; both replies (2004
// rows and 2003 field values) give the same numbers.
TEST(SnapshotValues, AMarketAPersonWouldBelieve) {
    quotesim::Market market{3, 300};
    for (int step = 0; step < 5; ++step) market.Step();
    for (const quotesim::SimStock& s : market.Stocks()) {
        if (s.isIndex || s.last <= 0) continue;
        auto v = [&](int16_t f) { return quotesim::SnapshotValue(s, f); };
        SCOPED_TRACE(s.codeText);
        for (int level = 0; level < 5; ++level) {
            EXPECT_LT(v(static_cast<int16_t>(8 + 2 * level)), s.last);   // bids below
            EXPECT_GT(v(static_cast<int16_t>(18 + 2 * level)), s.last);  // asks above
            EXPECT_GT(v(static_cast<int16_t>(9 + 2 * level)), 0.0f);     // with volume
        }
        EXPECT_LT(v(28), v(16));  // bid 6 below bid 5
        EXPECT_GT(v(38), v(26));  // ask 6 above ask 5
        EXPECT_LE(std::abs(v(64)), 100.0f);
        // The order imbalance and its ratio over the three best levels each side, as the terminal
        // computes them from a book (its replay among others).
        const float bid3 = v(9) + v(11) + v(13), ask3 = v(19) + v(21) + v(23);
        EXPECT_FLOAT_EQ(v(65), bid3 - ask3);
        EXPECT_NEAR(v(64), (bid3 - ask3) * 100.0f / (bid3 + ask3), 1e-3);
        EXPECT_FLOAT_EQ(v(51) + v(66), static_cast<float>(s.volume));
        EXPECT_GE(v(51), 0.0f);
        EXPECT_GT(v(61), 0.0f);
        EXPECT_LT(v(61), 5.0f);
        // The rise of the last five minutes is a move within the day's range.
        EXPECT_LE(std::abs(v(68)), s.high - s.low + 0.001f);
        EXPECT_NEAR(v(69), v(68) * 100.0f / s.prevClose, 0.001f);
        EXPECT_GE(v(71), 0.0f);
        EXPECT_LT(v(71), 10.0f);
        for (int16_t f : {8, 18, 48, 61, 64, 69}) EXPECT_EQ(quotesim::FieldValue(market, s.id, f), v(f)) << f;
    }
}

}  // namespace
