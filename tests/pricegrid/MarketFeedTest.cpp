// The market feed against the simulator over the whole market (about 6,000 securities): every
// A share in standing pages of a hundred, the values of the simulator's snapshot in the feed and
// the stock table, the pushes after a step carrying the rows that changed, a damaged or strange
// reply changing nothing, and the cancel ending the pushes.
#include "TickerFixture.h"

#include "src/pricegrid/MarketFeed.h"

#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

constexpr DWORD kAShares = STOCK_SH_A | STOCK_SZ_A;

class MarketFeedTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        quotesim::InstallQuoteMessages(server, whole);
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil(
            [&] { return view->m_DataSocket.m_bConnected != 0 && g_MyGetStock(9392060) != nullptr; }, 10000));
    }
    void TearDown() override {
        feed.Cancel(&view->m_DataSocket);
        TickerFixture::TearDown();
    }
    // Takes replies until cond holds.
    bool TakeUntil(const std::function<bool()>& cond, int timeoutMs = 10000) {
        return PumpUntil(
            [&] {
                feed.Take(&view->m_DataSocket, [&](LONG id, const float*) { ++rows[id]; });
                return cond();
            },
            timeoutMs);
    }
    // The simulator's A shares and their values of a field.
    std::map<LONG, float> Market(int16_t field) {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        std::map<LONG, float> out;
        for (const quotesim::SimStock& s : whole.Stocks())
            if (quotesim::SnapshotTypeBits(s) & kAShares) out[static_cast<LONG>(s.id)] = quotesim::SnapshotValue(s, field);
        return out;
    }
    bool Holds(const std::map<LONG, float>& prices) const {
        const int at = feed.FieldIndex(2);
        for (const auto& [id, price] : prices) {
            const float* v = feed.Values(id);
            if (!v || v[at] != price) return false;
        }
        return true;
    }

    quotesim::Market whole{quotesim::Market::Full{}, 11};
    pricegrid::MarketFeed feed{kAShares, {2, 5, 0, 7, 2}};
    std::map<LONG, int> rows;
};

TEST_F(MarketFeedTest, EveryStockOfTheGroupInStandingPages) {
    // Field 0 is not sent (it comes with the code list); a field asked twice is asked once.
    EXPECT_EQ(feed.Fields(), (std::vector<short>{2, 5, 7}));
    feed.Request(&view->m_DataSocket);
    ASSERT_TRUE(TakeUntil([&] { return feed.Complete(); }));
    const std::map<LONG, float> prices = Market(2);
    ASSERT_GT(prices.size(), 1000u);
    EXPECT_EQ(feed.Total(), static_cast<int>(prices.size()));
    EXPECT_EQ(feed.PageCount(), (feed.Total() + 99) / 100);
    EXPECT_TRUE(Holds(prices));
    const std::map<LONG, float> times = Market(7);
    for (const auto& [id, time] : times) {
        const float* v = feed.Values(id);
        ASSERT_NE(v, nullptr) << id;
        EXPECT_EQ(v[feed.FieldIndex(7)], time) << id;
        EXPECT_EQ(g_MyGetStock(id)->m_fValue[2], prices.at(id)) << "the stock table holds it too";
    }
    EXPECT_EQ(rows.size(), prices.size()) << "every stock handed over once";
    std::set<DWORD> ids;
    for (int p = 0; p < feed.PageCount(); ++p) ids.insert(feed.PageDataId(p));
    EXPECT_EQ(ids.size(), static_cast<size_t>(feed.PageCount()));

    // A step: the pushes carry what changed, and the feed follows the market.
    rows.clear();
    whole.Advance();
    const std::map<LONG, float> after = Market(2);
    ASSERT_TRUE(TakeUntil([&] { return Holds(after); }));
    EXPECT_GT(rows.size(), 0u);
    EXPECT_LE(rows.size(), after.size());

    // Cancelled, the pages stop: a step brings nothing.
    feed.Cancel(&view->m_DataSocket);
    PumpUntil([] { return false; }, 200);
    feed.Take(&view->m_DataSocket, nullptr);
    rows.clear();
    whole.Advance();
    PumpUntil([] { return false; }, 300);
    feed.Take(&view->m_DataSocket, [&](LONG id, const float*) { ++rows[id]; });
    EXPECT_TRUE(rows.empty());
}

// A reply that is cut, of another group or of another page changes nothing.
TEST_F(MarketFeedTest, RepliesNotOfThePageAreDropped) {
    pricegrid::QuoteSnapshotReply good;
    good.kind = pricegrid::kSystemGroupKind;
    good.groupId = static_cast<LONG>(kAShares);
    good.rows = 100;
    good.firstRow = 0;
    good.columnCount = 3;
    good.total = 1;
    good.lines = {{600000, {10.5f, 1000, 93500}}};
    struct Case {
        const char* what;
        std::function<void(pricegrid::QuoteSnapshotReply&)> change;
        int page;
        size_t cut;
        bool taken;
    } const cases[] = {
        {"the page as asked", [](auto&) {}, 0, 0, true},
        {"cut short", [](auto&) {}, 0, 5, false},
        {"another group", [](auto& r) { r.groupId = 0x1; }, 0, 0, false},
        {"another first row", [](auto& r) { r.firstRow = 100; }, 0, 0, false},
        {"another field count", [](auto& r) { r.columnCount = 2; }, 0, 0, false},
        {"a page the feed has not", [](auto&) {}, 3, 0, false},
        {"a total no market has", [](auto& r) { r.total = 32000; }, 0, 0, false},
    };
    for (const Case& c : cases) {
        pricegrid::MarketFeed fresh(kAShares, {2, 5, 7});
        pricegrid::QuoteSnapshotReply reply = good;
        c.change(reply);
        std::string body = reply.Bytes();
        if (c.cut) body.resize(body.size() - c.cut);
        int handed = 0;
        EXPECT_EQ(fresh.TakeReply(c.page, body.data(), body.size(), [&](LONG, const float*) { ++handed; }), c.taken)
            << c.what;
        EXPECT_EQ(handed, c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(fresh.Values(600000) != nullptr, c.taken) << c.what;
    }
}

}  // namespace
