// The live table of a market against the simulator: the whole list of a type mask in pages, the
// pushes after a step holding the changed rows only (and only those marked changed), the cancel
// ending them, a new mask replacing the table; and replies that fail their checks changing
// nothing.
#include "QuoteFixture.h"

#include "src/datalink/MarketValuesFeed.h"
#include "src/datalink/ValuesByFields.h"

#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/GroupStat.h"
#include "tools/quotesim/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace linktest {
namespace {

const std::vector<int16_t> kFields{2, 63, 61};

class MarketValuesFeedTest : public QuoteFixture {
protected:
    void SetUp() override {
        // Twenty steps a minute: a step moves some prices, not all.
        market.SetStepsPerMinute(20);
        quotesim::InstallGroupStat(server, market);
        Start();
        ASSERT_TRUE(LogIn());
        env.view.onProcData = [this] {
            if (feed.TakeReply(socket.get())) ++replies;
        };
    }
    void TearDown() override { env.view.onProcData = nullptr; }

    // The simulator's values of the stocks of a mask, by id.
    std::map<LONG, std::vector<float>> Expected(uint32_t mask) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        std::map<LONG, std::vector<float>> out;
        for (const quotesim::SimStock& s : market.Stocks()) {
            if (!(quotesim::SnapshotTypeBits(s) & mask)) continue;
            std::vector<float>& values = out[static_cast<LONG>(s.id)];
            for (int16_t f : kFields) values.push_back(quotesim::FieldValue(market, s.id, f));
        }
        return out;
    }
    std::map<LONG, std::vector<float>> Held() const {
        std::map<LONG, std::vector<float>> out;
        for (size_t row = 0; row < feed.Size(); ++row) {
            std::vector<float>& values = out[feed.IdAt(row)];
            for (size_t c = 0; c < kFields.size(); ++c)
                values.push_back(feed.Value(row, static_cast<int>(c)));
        }
        return out;
    }

    datalink::MarketValuesFeed feed{kFields};
    int replies = 0;
};

TEST_F(MarketValuesFeedTest, TheWholeListThenTheChangesOfEachStepUntilTheCancel) {
    ASSERT_TRUE(feed.Request(socket.get(), 0x2002));  // both A-share boards: more than one page
    ASSERT_TRUE(Pump([&] { return feed.Complete(); }));
    const auto first = Expected(0x2002);
    ASSERT_GT(first.size(), quotesim::kGroupStatRowsPerPacket);
    EXPECT_EQ(Held(), first);
    EXPECT_EQ(feed.TakeChanged().size(), first.size()) << "a whole list: every row is new";
    EXPECT_EQ(feed.Column(61), 2);
    EXPECT_EQ(feed.Column(70), -1);

    // A step: the server pushes the rows that moved; those and only those are marked.
    market.Advance();
    const auto second = Expected(0x2002);
    std::set<LONG> moved;
    for (const auto& [id, values] : second)
        if (values != first.at(id)) moved.insert(id);
    ASSERT_FALSE(moved.empty());
    ASSERT_LT(moved.size(), second.size());
    std::set<LONG> marked;
    ASSERT_TRUE(Pump([&] {
        for (size_t row : feed.TakeChanged()) marked.insert(feed.IdAt(row));
        return marked.size() >= moved.size();
    }));
    EXPECT_EQ(marked, moved);
    EXPECT_EQ(Held(), second);
    EXPECT_TRUE(feed.Complete());

    // After the cancel a step sends nothing more. The server logs a frame before it acts on it:
    // the step waits until the cancel has ended the standing request, not merely arrived.
    const size_t standing = market.Subscribers().Count();
    feed.Cancel(socket.get());
    ASSERT_TRUE(Pump([&] { return server.Received().back().frame.head.type == 0; }));
    ASSERT_TRUE(Pump([&] { return market.Subscribers().Count() == standing - 1; }));
    const int before = replies;
    market.Advance();
    PumpFor(300);
    EXPECT_EQ(replies, before);
    EXPECT_EQ(Held(), second);

    // Another mask: the table is of that market alone.
    ASSERT_TRUE(feed.Request(socket.get(), 0x2000));
    EXPECT_EQ(feed.Size(), 0u) << "cleared at once";
    ASSERT_TRUE(Pump([&] { return feed.Complete(); }));
    EXPECT_EQ(Held(), Expected(0x2000));
}

// A page as the server writes it.
std::string Page(uint8_t kind, uint16_t total, uint16_t first, uint16_t fields,
                 const std::vector<std::pair<uint32_t, std::vector<float>>>& rows, int announced = -1) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U8(kind)
        .U16(total)
        .U16(first)
        .U16(static_cast<uint16_t>(announced < 0 ? rows.size() : announced))
        .U16(fields);
    for (const auto& [id, values] : rows) {
        w.U32(id);
        for (float v : values) w.F32(v);
    }
    return w.Take();
}

TEST(MarketValuesFeedReplies, PagesChangesAndDamagedReplies) {
    datalink::MarketValuesFeed feed({2, 63});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto apply = [&feed](const std::string& body) { return feed.ApplyReply(body.data(), body.size()); };

    // A whole list in two pages: complete after the second.
    ASSERT_TRUE(apply(Page(0, 3, 0, 2, {{1600000, {10.0f, 1.5f}}, {1600001, {5.0f, nan}}})));
    EXPECT_FALSE(feed.Complete());
    EXPECT_FALSE(feed.AnswerDone()) << "a page of the list still to come";
    ASSERT_TRUE(apply(Page(0, 3, 2, 2, {{2000001, {8.0f, -2.0f}}})));
    EXPECT_TRUE(feed.Complete());
    EXPECT_TRUE(feed.AnswerDone());
    EXPECT_EQ(feed.TakeChanged(), (std::vector<size_t>{0, 1, 2}));

    // Changes: a value that moved, one that stays (NaN included) and a stock not held before.
    ASSERT_TRUE(
        apply(Page(1, 3, 0, 2, {{1600001, {5.0f, nan}}, {2000001, {8.5f, 4.0f}}, {1600002, {3.0f, 0.0f}}})));
    EXPECT_EQ(feed.TakeChanged(), (std::vector<size_t>{2, 3}));
    EXPECT_TRUE(feed.AnswerDone()) << "the push's one page";
    EXPECT_EQ(feed.Value(*feed.RowOf(2000001), 0), 8.5f);
    EXPECT_EQ(feed.IdAt(3), 1600002);
    EXPECT_TRUE(feed.TakeChanged().empty());

    const std::string damaged[] = {
        Page(1, 1, 0, 3, {{1600000, {1.0f, 2.0f}}}),               // another field count
        Page(1, 2, 0, 2, {{1600000, {1.0f, 2.0f}}}, 2),            // rows past the body
        Page(1, 1, 1, 2, {{1600000, {1.0f, 2.0f}}}),               // first + rows past the total
        Page(0, 1, 0, 2, {{1600000, {1.0f, 2.0f}}}).substr(0, 7),  // head cut short
        Page(1, 40000, 0, 2, {{1600000, {1.0f, 2.0f}}}),           // a total no market has
    };
    for (const std::string& body : damaged) EXPECT_FALSE(apply(body));
    EXPECT_EQ(feed.Size(), 4u);
    EXPECT_EQ(feed.Value(*feed.RowOf(1600000), 0), 10.0f);
    EXPECT_TRUE(feed.TakeChanged().empty());
    EXPECT_TRUE(feed.Complete());

    // A new whole list starts the table again.
    ASSERT_TRUE(apply(Page(0, 1, 0, 2, {{1600005, {7.0f, 0.5f}}})));
    EXPECT_EQ(feed.Size(), 1u);
    EXPECT_FALSE(feed.RowOf(1600000).has_value());
}

}  // namespace
}  // namespace linktest
