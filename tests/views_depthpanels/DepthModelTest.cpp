// The level-2 replies as the panels read them, and what the panels compute from the book: the
// order imbalance, the merge of a pushed book (volume changes by price, rows to repaint) and
// the scale of the queue bars.
#include "DepthFixture.h"

#include "views/depthpanels/DepthModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace depthpanels;
using depthtest::BookBody;
using depthtest::SmallBook;

TEST(DepthWireTest, AReplyIsReadWholeAndABrokenOneNotAtAll) {
    const DepthBook book = SmallBook(600036, 10.00f);
    const std::string body = BookBody(book);
    const auto read = ReadDepthReply(body.data(), body.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stockId, 600036);
    EXPECT_EQ(read->time, 100512);
    ASSERT_EQ(read->levels, kDepthLevels);
    for (int k = 0; k < kDepthLevels; ++k) {
        EXPECT_FLOAT_EQ(read->asks[k].price, book.asks[k].price) << k;
        EXPECT_FLOAT_EQ(read->bids[k].volume, book.bids[k].volume) << k;
        EXPECT_EQ(read->bids[k].orders, book.bids[k].orders) << k;
    }
    EXPECT_EQ(read->askQueue, book.askQueue);
    EXPECT_EQ(read->bidQueue, book.bidQueue);

    struct Case {
        const char* name;
        std::string body;
    } broken[] = {
        {"cut in the head", body.substr(0, 6)},
        {"cut in the levels", body.substr(0, 9 + 10 * 15)},
        {"cut in a queue", body.substr(0, body.size() - 2)},
        {"more levels than a book has", paneltest::Be(600036, 4) + paneltest::Be(0, 4) +
                                            paneltest::Be(11, 1) + std::string(22 * 10 + 4, '\0')},
        {"a queue longer than the limit", depthtest::BookBody(book, 51)},
    };
    for (const Case& c : broken) EXPECT_FALSE(ReadDepthReply(c.body.data(), c.body.size())) << c.name;
    EXPECT_FALSE(ReadDepthReply(nullptr, 40));
}

TEST(DepthWireTest, AnOrderReplyMustLieInsideItsTotalAndItsBody) {
    const std::vector<L2Order> orders = {{93000, 10.01f, 200, 1, 1}, {93000, 10.03f, 500, -1, 0}};
    const std::string body = depthtest::OrdersBody(600036, 0, 12, 10, orders);
    const auto read = ReadOrdersReply(body.data(), body.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->total, 12);
    EXPECT_EQ(read->start, 10);
    ASSERT_EQ(read->orders.size(), 2u);
    EXPECT_EQ(read->orders[1].side, -1);
    EXPECT_EQ(read->orders[0].traded, 1);
    EXPECT_FLOAT_EQ(read->orders[1].volume, 500);

    struct Case {
        const char* name;
        std::string body;
    } broken[] = {
        {"a record cut", body.substr(0, body.size() - 1)},
        {"past the total", depthtest::OrdersBody(600036, 0, 11, 10, orders)},
        {"a negative start", depthtest::OrdersBody(600036, 0, 12, -1, orders)},
        {"a short head", body.substr(0, 10)},
    };
    for (const Case& c : broken) EXPECT_FALSE(ReadOrdersReply(c.body.data(), c.body.size())) << c.name;
}

TEST(DepthModelTest, TheImbalanceWeighsBidsAgainstAsks) {
    struct Case {
        const char* name;
        float bid, ask;
        int levels;
        float ratio, difference;
    } cases[] = {
        {"bids heavier", 300, 100, 10, 50.0f, 2000.0f},
        {"asks heavier", 100, 300, 10, -50.0f, -2000.0f},
        {"even", 200, 200, 10, 0.0f, 0.0f},
        {"five levels only", 300, 100, 5, 50.0f, 1000.0f},
        {"an empty book", 0, 0, 10, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        DepthBook book;
        book.levels = kDepthLevels;
        for (int k = 0; k < kDepthLevels; ++k) {
            book.bids[k].volume = c.bid;
            book.asks[k].volume = c.ask;
        }
        const Imbalance i = BookImbalance(book, c.levels);
        EXPECT_FLOAT_EQ(i.ratio, c.ratio) << c.name;
        EXPECT_FLOAT_EQ(i.difference, c.difference) << c.name;
    }
}

TEST(DepthModelTest, APushIsMergedByPriceAndOnlyItsChangedRowsCount) {
    const DepthBook shown = SmallBook(600036, 10.00f);
    // Nothing shown yet: every row is to paint, no change to mark.
    const BookMerge fresh = MergeBook(nullptr, shown);
    EXPECT_EQ(fresh.askRows, 0x3FFu);
    EXPECT_EQ(fresh.bidRows, 0x3FFu);
    EXPECT_FLOAT_EQ(fresh.askChange[0], 0.0f);
    EXPECT_TRUE(fresh.imbalanceChanged);

    // The same book again: nothing to repaint, nothing moved.
    const BookMerge same = MergeBook(&shown, shown);
    EXPECT_EQ(same.askRows, 0u);
    EXPECT_EQ(same.bidRows, 0u);
    EXPECT_FALSE(same.imbalanceChanged);
    EXPECT_FLOAT_EQ(same.askChange[3], 0.0f);

    // One volume grows at the third bid: that row alone, and the imbalance.
    DepthBook grown = shown;
    grown.bids[2].volume += 700;
    const BookMerge one = MergeBook(&shown, grown);
    EXPECT_EQ(one.askRows, 0u);
    EXPECT_EQ(one.bidRows, 1u << 2);
    EXPECT_FLOAT_EQ(one.bidChange[2], 700.0f);
    EXPECT_TRUE(one.imbalanceChanged);

    // The last price moves up a step: every level slides, but a price the shown book held keeps
    // its volume, so the change is measured at that price; a new price has none.
    const DepthBook moved = SmallBook(600036, 10.01f);
    const BookMerge slid = MergeBook(&shown, moved);
    EXPECT_EQ(slid.askRows, 0x3FFu);
    // Ask 1 at 10.02 was ask 2 of the shown book.
    EXPECT_FLOAT_EQ(moved.asks[0].price, shown.asks[1].price);
    EXPECT_FLOAT_EQ(slid.askChange[0], moved.asks[0].volume - shown.asks[1].volume);
    // Ask 10 at 10.11 is new.
    EXPECT_FLOAT_EQ(slid.askChange[9], 0.0f);
    // Bid 1 at 10.00 was not on the bid side before (the last price was 10.00); bid 2 at 9.99
    // was bid 1.
    EXPECT_FLOAT_EQ(slid.bidChange[0], 0.0f);
    EXPECT_FLOAT_EQ(slid.bidChange[1], moved.bids[1].volume - shown.bids[0].volume);
}

TEST(DepthModelTest, QueueBarsScaleToTheLargestOrderOfBothSides) {
    struct Case {
        const char* name;
        std::vector<float> queue;
        float largest;
        int room;
        std::vector<int> lengths;
    } cases[] = {
        {"the largest fills the room", {100, 50, 25}, 100, 40, {40, 20, 10}},
        {"the other side's largest sets the scale", {100, 50}, 400, 40, {10, 5}},
        {"a tiny order stays visible", {1, 10000}, 10000, 30, {1, 30}},
        {"no volume, no bar", {0, 200}, 200, 30, {0, 30}},
        {"no room", {100}, 100, 0, {0}},
        {"an empty queue", {}, 100, 30, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QueueBarLengths(c.queue, c.largest, c.room), c.lengths) << c.name;

    DepthBook book = SmallBook(600036, 10.00f);
    book.askQueue = {300, 100};
    book.bidQueue = {500, 20};
    EXPECT_FLOAT_EQ(LargestQueueOrder(book), 500.0f);
}

}  // namespace
