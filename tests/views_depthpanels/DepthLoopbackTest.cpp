// The level-2 panels against the simulator's quote server: the board's ten levels are the
// simulator's book and its best five the level-1 board's, the queues add up to the best levels,
// the tape's newest trade is the tick list's, each order follows the trades, and a market step
// pushes to all of them.
#include "TickerFixture.h"

#include "views/depthpanels/DepthPanels.h"

#include "src/quotepanels/QuoteModule.h"
#include "src/quotepanels/TradeTapeModule.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/LevelTwo.h"
#include "tools/quotesim/Ticks.h"

#include <mutex>
#include <numeric>

namespace {

using namespace depthpanels;

// Connects to the simulator and picks one share per exchange. The tests compare what the panels
// read off the wire with what the simulator computes from its own market.
class DepthLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        for (const quotesim::SimStock& s : market.Stocks()) {
            // A share must also be in the panels' stock table, not just in the simulated market.
            // The first match of each exchange is kept, with 0 meaning none found yet.
            if (s.isIndex || !g_MyGetStock(static_cast<LONG>(s.id))) continue;
            if (s.market == quotesim::Exchange::Shanghai && !share) share = static_cast<LONG>(s.id);
            if (s.market == quotesim::Exchange::Shenzhen && !shenzhenShare)
                shenzhenShare = static_cast<LONG>(s.id);
        }
        ASSERT_GT(share, 0);
        ASSERT_GT(shenzhenShare, 0);
        ASSERT_TRUE(owner.Make(RECT{0, 0, 300, 500}));
    }
    // An id of 0 stands for the Shanghai share. The result of Find is dereferenced unchecked, so
    // the id must be one the market holds.
    const quotesim::SimStock& Sim(LONG id = 0) const {
        return *market.Find(static_cast<uint32_t>(id ? id : share));
    }
    // Reads replies into the module until the condition holds.
    template <class Module, class Pred>
    bool Take(Module& m, Pred pred) {
        return PumpUntil(
            [&] {
                // Runs on each poll before the condition is tested, since the condition looks at
                // module state that changes only once a reply has been processed.
                m.ProcData(1);
                return pred();
            },
            5000);
    }
    // The expected book is derived from the market as it stands now, so call this only once the
    // panel has caught up with the latest step. The lock keeps the market still during the
    // comparison. Prices and volumes are compared exactly, as both sides should hold the same
    // floats.
    void ExpectBook(const DepthBook& book) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        const quotesim::SimDepth d = quotesim::DepthOf(Sim());
        ASSERT_EQ(book.levels, kDepthLevels);
        for (int k = 0; k < kDepthLevels; ++k) {
            EXPECT_EQ(book.asks[k].price, d.asks[k].price) << k;
            EXPECT_EQ(book.asks[k].volume, d.asks[k].volume) << k;
            EXPECT_EQ(book.asks[k].orders, d.asks[k].orders) << k;
            EXPECT_EQ(book.bids[k].price, d.bids[k].price) << k;
            EXPECT_EQ(book.bids[k].volume, d.bids[k].volume) << k;
            EXPECT_EQ(book.bids[k].orders, d.bids[k].orders) << k;
        }
    }

    LONG share = 0;          // a Shanghai share
    LONG shenzhenShare = 0;  // each order is Shenzhen's alone
    shelltest::HostWnd owner;
};

TEST_F(DepthLoopbackTest, TheBoardsBestFiveAreTheLevelOneBoardsAndTheQueuesAddUp) {
    CL2QuoteModule board;
    board.m_pOwner = &owner;
    board.Size(CRect(0, 0, 300, 500));
    board.SetStockID(share);
    board.RequestData();
    CL2QueueModule queues;
    queues.m_pOwner = &owner;
    queues.SetStockID(share);
    queues.RequestData();
    CQuoteModule level1;
    level1.m_pOwner = &owner;
    level1.SetStockID(share);
    level1.RequestData();
    // The level-1 board is read once after its reply has come, whereas the level-2 panels are
    // polled until they report a book.
    ASSERT_TRUE(WaitReply(level1.m_dwDataID));
    level1.ProcData(1);
    ASSERT_TRUE(Take(board, [&] { return board.m_bHaveBook; }));
    ASSERT_TRUE(Take(queues, [&] { return queues.m_bHaveBook; }));
    ExpectBook(board.m_Book);

    // The level-1 board's order book cells (field ids 8 to 27) hold the same prices and volumes.
    int compared = 0;
    for (const CField& cell : level1.m_Fields) {
        const int id = cell.m_nFieldID;
        if (id < 8 || id > 27) continue;
        const bool ask = id >= 18;
        // Bids start at field 8 and asks at 18, two fields per level, the even one a price and the
        // odd one a volume. Field 21 gives (21 - 18) / 2 = 1, the volume of the second ask.
        const int k = (id - (ask ? 18 : 8)) / 2;
        const DepthLevel& l = ask ? board.m_Book.asks[k] : board.m_Book.bids[k];
        EXPECT_EQ(cell.m_fValue, id % 2 == 0 ? l.price : l.volume) << "field " << id;
        ++compared;
    }
    // Two sides of five levels with two values each. Without this count the loop would pass even
    // if the board had no such cells.
    EXPECT_EQ(compared, 20);

    for (bool ask : {true, false}) {
        const std::vector<float>& queue = ask ? queues.m_Book.askQueue : queues.m_Book.bidQueue;
        const DepthLevel& best = ask ? queues.m_Book.asks[0] : queues.m_Book.bids[0];
        // The queue lists each order waiting at the best price, so its length is that level's
        // order count and its sum that level's volume.
        EXPECT_EQ(static_cast<int>(queue.size()), best.orders);
        EXPECT_FLOAT_EQ(std::accumulate(queue.begin(), queue.end(), 0.0f), best.volume);
    }

    // A market step pushes the new book.
    const uint32_t before = market.ClockTime();
    // The clock has to move, because the book's time is what tells the pushed book from the one
    // already held. No new request is made, so the standing one must deliver it.
    market.Advance();
    ASSERT_NE(market.ClockTime(), before);
    ASSERT_TRUE(Take(board, [&] { return board.m_Book.time == static_cast<int32_t>(market.ClockTime()); }));
    ExpectBook(board.m_Book);

    // RemoveData(1) cancels the standing request.
    board.RemoveData(1);
    queues.RemoveData(1);
    level1.RemoveData(1);
    // Looks among the received frames of type 0 for one carrying the board's data id, which ties
    // the cancellation to the board's own request.
    EXPECT_TRUE(PumpUntil([&] {
        for (const quotesim::ReceivedFrame& f : Frames(0))
            if (f.frame.head.dataId == board.m_dwDataID) return true;
        return false;
    }));
}

TEST_F(DepthLoopbackTest, TheTapesNewestTradeIsTheTickListsAndEachOrderFollowsTheTrades) {
    CTradeTapeModule tape;
    tape.m_pOwner = &owner;
    tape.Size(CRect(0, 0, 300, 500));
    tape.SetStockID(share);
    tape.RequestData();
    CL2EachOrderModule orders;
    orders.m_pOwner = &owner;
    orders.Size(CRect(0, 0, 300, 500));
    orders.SetStockID(shenzhenShare);
    orders.RequestData();
    // Returns a copy made under the lock, so the comparisons can run after it is released.
    auto trades = [&](LONG id) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::TicksOf(Sim(id));
    };
    // The first pass checks the answers to the requests. The second checks what the market step at
    // the end of the first one pushed, as nothing is requested again.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        const std::vector<quotesim::SimTick> tapeTicks = trades(share);
        const int tapeTotal = static_cast<int>(tapeTicks.size());
        ASSERT_GT(tapeTotal, 0);
        // Waits for the loaded end as well as the total, since a known total alone does not show
        // that the newest trade is held.
        ASSERT_TRUE(Take(tape, [&] { return tape.m_nTotal == tapeTotal && tape.m_nLoadedTo == tapeTotal; }));
        const quotepanels::tagBargainTick* last = tape.Tick(tapeTotal - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->time, tapeTicks.back().time);
        EXPECT_FLOAT_EQ(last->price, tapeTicks.back().price);
        EXPECT_FLOAT_EQ(last->volume, tapeTicks.back().volume);
        EXPECT_EQ(tape.m_nEnd, tapeTotal) << "the page shows the newest trades";

        const std::vector<quotesim::SimTick> ticks = trades(shenzhenShare);
        const int total = static_cast<int>(ticks.size());
        ASSERT_GT(total, 0);

        // The simulator gives two orders for each trade, so 100 trades make 200 orders.
        ASSERT_TRUE(
            Take(orders, [&] { return orders.m_nTotal == 2 * total && orders.HeldEnd() == 2 * total; }));
        // The traded order comes first in the pair of the newest trade: with 100 trades it is at
        // index 198, the last order at 199.
        const L2Order* made = orders.Order(2 * total - 2);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->traded, 1);
        EXPECT_EQ(made->time, ticks.back().time);
        EXPECT_FLOAT_EQ(made->price, ticks.back().price);
        EXPECT_FLOAT_EQ(made->volume, ticks.back().volume);
        market.Advance();
    }
    tape.RemoveData(1);
    orders.RemoveData(1);
}

// Only the Shenzhen exchange publishes each order: the panel asks nothing for a Shanghai share.
TEST_F(DepthLoopbackTest, EachOrderAsksNothingForAShanghaiShare) {
    CL2EachOrderModule orders;
    orders.m_pOwner = &owner;
    orders.Size(CRect(0, 0, 300, 500));
    orders.SetStockID(share);
    orders.RequestData();
    // A request for the Shenzhen share after it: once that one arrives, the first was not sent.
    CL2EachOrderModule shenzhen;
    shenzhen.m_pOwner = &owner;
    shenzhen.Size(CRect(0, 0, 300, 500));
    shenzhen.SetStockID(shenzhenShare);
    shenzhen.RequestData();
    // Both panels would send the same request type, so only the data id tells whose request
    // arrived.
    auto asked = [&](DWORD dataId) {
        for (const quotesim::ReceivedFrame& f : Frames(kEachOrderType))
            if (f.frame.head.dataId == dataId) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return asked(shenzhen.m_dwDataID); }, 5000));
    EXPECT_FALSE(asked(orders.m_dwDataID));
    shenzhen.RemoveData(1);
}

}  // namespace
