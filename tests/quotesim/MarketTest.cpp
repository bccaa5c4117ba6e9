#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using quotesim::Exchange;
using quotesim::Market;

TEST(MarketTest, SameSeedSameMarketOtherSeedOtherPrices) {
    Market a(7), b(7), c(8);
    ASSERT_EQ(a.Stocks().size(), b.Stocks().size());
    for (int step = 0; step < 3; ++step) {
        a.Step();
        b.Step();
    }
    for (size_t i = 0; i < a.Stocks().size(); ++i) {
        EXPECT_EQ(a.Stocks()[i].id, b.Stocks()[i].id);
        EXPECT_EQ(a.Stocks()[i].name, b.Stocks()[i].name);
        EXPECT_EQ(a.Stocks()[i].last, b.Stocks()[i].last);
    }
    int differing = 0;
    for (size_t i = 0; i < c.Stocks().size(); ++i)
        differing += a.Stocks()[i].prevClose != c.Stocks()[i].prevClose;
    EXPECT_GT(differing, 100);
}

TEST(MarketTest, IdsNamesAndPricesFollowTheMarketRules) {
    Market m(1, 400);
    ASSERT_NE(m.Find(1), nullptr);
    EXPECT_TRUE(m.Find(1)->isIndex);
    EXPECT_EQ(m.Find(1)->name, "上证指数");
    ASSERT_NE(m.Find(1399001), nullptr);
    EXPECT_EQ(m.Find(1399001)->name, "深证成指");
    EXPECT_EQ(m.Find(1399001)->codeText, "399001");

    std::set<uint32_t> ids;
    std::set<std::string> names;
    size_t shanghai = 0;
    size_t shenzhen = 0;
    size_t sme = 0;
    for (int i = 0; i < 50; ++i) m.Step();
    for (const quotesim::SimStock& s : m.Stocks()) {
        EXPECT_EQ(s.id, static_cast<uint32_t>(s.market) * 1000000u + s.code);
        EXPECT_EQ(s.codeText.size(), 6u);
        EXPECT_TRUE(ids.insert(s.id).second) << s.id;
        EXPECT_TRUE(names.insert(s.name).second) << s.id;
        EXPECT_LE(s.name.size(), 8u);
        // GBK: every byte of a name is a lead/trail pair or ASCII.
        for (size_t i = 0; i < s.name.size(); ++i) {
            auto byte = static_cast<unsigned char>(s.name[i]);
            if (byte >= 0x81) {
                ASSERT_LT(i + 1, s.name.size());
                ++i;
            }
        }
        EXPECT_GT(s.prevClose, 0.0f);
        EXPECT_LE(s.last, s.prevClose * 1.1f + 0.01f);
        EXPECT_GE(s.last, s.prevClose * 0.9f - 0.01f);
        EXPECT_LE(s.low, s.last);
        EXPECT_GE(s.high, s.last);
        if (s.isIndex) continue;
        if (s.market == Exchange::Shenzhen && s.code / 1000 == 2)
            ++sme;
        else
            (s.market == Exchange::Shanghai ? shanghai : shenzhen)++;
    }
    EXPECT_EQ(shanghai + shenzhen, 400u);
    EXPECT_GT(shanghai, 150u);
    EXPECT_GT(shenzhen, 150u);
    // The SME board the terminal's menus and board tabs name: an eighth more shares.
    EXPECT_EQ(sme, 50u);
}

}  // namespace

namespace {

// Stocks added to a listed market: distinct ids and names, Shanghai A codes, the same on every
// run, and priced like the rest; when the names run out, fewer are added, never a repeated one.
TEST(MarketTest, AddedStocksJoinTheMarketWithoutClashes) {
    struct Case {
        const char* what;
        bool full;
        size_t add;
        size_t added;
    } cases[] = {{"whole market", true, 500, 500},
                 {"small market", false, 380, 380},
                 {"small market, more than the names", false, 1000, 36 * 20 - 300 - 300 / 8}};
    for (const Case& c : cases) {
        Market a = c.full ? Market(Market::Full{}) : Market(1, 300);
        Market b = c.full ? Market(Market::Full{}) : Market(1, 300);
        const size_t before = a.Stocks().size();
        ASSERT_EQ(a.AddStocks(c.add), c.added) << c.what;
        ASSERT_EQ(b.AddStocks(c.add), c.added) << c.what;
        ASSERT_EQ(a.Stocks().size(), before + c.added) << c.what;
        std::set<uint32_t> ids;
        std::set<std::string> names;
        for (const quotesim::SimStock& s : a.Stocks()) {
            EXPECT_TRUE(ids.insert(s.id).second) << c.what << " id " << s.id;
            EXPECT_TRUE(names.insert(s.name).second) << c.what << " name of " << s.id;
        }
        for (size_t i = before; i < a.Stocks().size(); ++i) {
            const quotesim::SimStock& s = a.Stocks()[i];
            EXPECT_EQ(s.market, Exchange::Shanghai);
            EXPECT_GE(s.code, 603000u);
            EXPECT_LE(s.code, 603999u);
            EXPECT_LE(s.name.size(), 8u);
            EXPECT_EQ(s.name, b.Stocks()[i].name);
            EXPECT_EQ(s.last, b.Stocks()[i].last);
            EXPECT_GT(s.prevClose, 0.f);
            EXPECT_LE(std::abs(s.open - s.prevClose), s.prevClose * 0.031f + 0.01f) << s.codeText;
            EXPECT_EQ(a.Find(s.id), &s);
        }
        // The steps move the added stocks as the others (a price may stand a while, most move).
        std::vector<float> first;
        for (size_t i = before; i < a.Stocks().size(); ++i) first.push_back(a.Stocks()[i].last);
        for (int i = 0; i < 20; ++i) a.Step();
        size_t moved = 0;
        for (size_t i = before; i < a.Stocks().size(); ++i) moved += a.Stocks()[i].last != first[i - before];
        EXPECT_GT(moved, c.added / 2) << c.what;
    }
}

}  // namespace
