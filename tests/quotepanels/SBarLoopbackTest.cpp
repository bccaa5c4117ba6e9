// The compact trade list, the big-order list and the daily-bar list against the simulator's quote server: the
// newest page and its pushes, the big orders of the trade date, the newest bars and paging back,
// and broken replies.
#include "TickerFixture.h"

#include "src/quotepanels/BarPVModule.h"
#include "src/quotepanels/DayModule.h"
#include "src/quotepanels/SBarModules.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"

#include "tools/quotesim/BigOrders.h"
#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PriceLevels.h"
#include "tools/quotesim/QuoteSession.h"
#include "tools/quotesim/Ticks.h"

#include <fstream>
#include <mutex>

namespace {

// SetUp waits until the stock table holds this id, so the tests can look the stock up without a
// null check.
constexpr LONG kSBarLoopbackTestShare = 600000;

// Runs the panel modules on a live connection to the simulated quote server, without their views.
// Each test follows the same path: set the size and the stock, let the module send its request,
// wait for the reply by the module's request id, then call ProcData(1), which reads it into the
// fields the test compares with the simulated market. RemoveData(1) ends each module's use of its
// data before the module goes out of scope.
class SBarLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        // The server must know how to answer before the client connects, because the wait below
        // depends on stock data that arrives over that connection.
        quotesim::InstallQuoteMessages(server, whole);
        view->m_DataSocket.ConnectSvr();
        // Being connected is not enough: the stock table fills some time later, and a module given
        // an id that is not yet in it would have no stock to work on.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return view->m_DataSocket.m_bConnected != 0 &&
                       g_MyGetStock(kSBarLoopbackTestShare) != nullptr;
            },
            10000));
        ASSERT_TRUE(owner.Make(RECT{0, 0, 260, 400}));
        // The client's trade date is set to the simulator's, which the big-order test expects to
        // find in the module after the reply.
        g_MyCurTradeDate = static_cast<LONG>(whole.TradeDate());
    }
    // Does nothing while the connection stands. A failed assertion here returns from this helper
    // only, and the calling test still runs on with the failure recorded.
    void Reconnect() {
        if (view->m_DataSocket.m_bConnected) return;
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
    }
    // The result of Find is dereferenced directly, so the id must be one that the simulated market
    // holds.
    const quotesim::SimStock& Sim(LONG id) { return *whole.Find(static_cast<uint32_t>(id)); }

    quotesim::Market whole{quotesim::Market::Full{}, 11};
    shelltest::HostWnd owner;
};

TEST_F(SBarLoopbackTest, TheCompactListShowsTheNewestPageAndFollowsPushes) {
    CSBarModule m;
    m.m_pOwner = &owner;
    // The height decides m_nRowsPerPage, on which the expected first row below depends.
    m.Size(CRect(0, 0, 260, 400));
    m.SetStockID(kSBarLoopbackTestShare);
    m.RequestData();
    ASSERT_TRUE(WaitReply(m.m_dwTickID));
    m.ProcData(1);
    int total = 0;
    {
        // The expected count is read after the reply. The two can be equal only because the market
        // is not stepped in between; whole.Advance() comes later in the test.
        std::lock_guard<std::mutex> lock(whole.Mutex());
        total = quotesim::TickCountAt(Sim(kSBarLoopbackTestShare));
    }
    ASSERT_EQ(m.m_nTotal, total);
    EXPECT_EQ(m.m_nLast, total);
    // m_nLast is one past the last row shown. With 500 trades and 20 rows per page, the page runs
    // from 480 up to but not including 500.
    EXPECT_EQ(m.m_nFirst, total - m.m_nRowsPerPage);
    // Tick takes the trade's index in the whole day, not its row on the page, so total - 1 is the
    // newest trade.
    EXPECT_EQ(m.Tick(total - 1)->time,
              quotesim::TicksOf(Sim(kSBarLoopbackTestShare))[static_cast<size_t>(total - 1)].time);

    // No new request is made after the market step: the larger total has to come from what the
    // server sends by itself for the request already made.
    whole.Advance();
    ASSERT_TRUE(PumpUntil([&] {
        // ProcData runs on every pass because an arrived push changes the module's fields only
        // once it has been read.
        m.ProcData(1);
        return m.m_nTotal > total;
    }));
    EXPECT_EQ(m.m_nLast, m.m_nTotal) << "the newest page follows";
    // Two pages up asks for older trades, which arrive.
    m.KeyDown(VK_UP);
    m.KeyDown(VK_UP);
    // The page is complete once the loaded range begins at or before its first row. Until then its
    // upper rows are still waiting for the older trades.
    ASSERT_TRUE(PumpUntil([&] {
        m.ProcData(1);
        return m.m_nLoadedFrom <= m.m_nFirst;
    }));
    m.RemoveData(1);
}

// The newest page made longer (the information bar below it closed) is still the newest page:
// it starts earlier and fills its new rows with the older trades it asks for.
TEST_F(SBarLoopbackTest, TheNewestPageGrowsUpwardsWhenTheListGetsTaller) {
    CSBarModule m;
    m.m_pOwner = &owner;
    // A low list first, so that the later height of 600 is sure to add rows.
    m.Size(CRect(0, 0, 260, 150));
    m.SetStockID(kSBarLoopbackTestShare);
    m.RequestData();
    ASSERT_TRUE(WaitReply(m.m_dwTickID));
    m.ProcData(1);
    // With only a few trades one page would hold the whole day, and a taller list would have
    // nothing older to ask for.
    ASSERT_GT(m.m_nTotal, 40);
    const int shortPage = m.m_nRowsPerPage;
    ASSERT_EQ(m.m_nFirst, m.m_nTotal - shortPage);
    // Only the size changes here. The test sends no request of its own, so the older trades waited
    // for below must be asked for by the module as a result of the resize.
    m.Size(CRect(0, 0, 260, 600));
    ASSERT_GT(m.m_nRowsPerPage, shortPage);
    EXPECT_EQ(m.m_nLast, m.m_nTotal);
    EXPECT_EQ(m.m_nFirst, m.m_nTotal - m.m_nRowsPerPage);
    ASSERT_TRUE(PumpUntil([&] {
        m.ProcData(1);
        return m.m_nLoadedFrom <= m.m_nFirst;
    })) << "the older trades of the longer page arrive";
    // A time above zero shows that the row was filled from a reply, including the rows the taller
    // page has added at its start.
    for (int i = m.m_nFirst; i < m.m_nLast; ++i) EXPECT_GT(m.Tick(i)->time, 0) << i;
    m.RemoveData(1);
}

TEST_F(SBarLoopbackTest, TheBigOrdersOfTheTradeDate) {
    CStockBigBarModule m;
    m.m_pOwner = &owner;
    m.Size(CRect(0, 0, 260, 400));
    m.SetStockID(kSBarLoopbackTestShare);  // date 0: the server answers for its trade date
    m.RequestData();
    ASSERT_TRUE(WaitReply(m.m_dwDataID));
    m.ProcData(1);
    ASSERT_GT(m.m_nCount, 0);
    EXPECT_EQ(m.m_lDate, g_MyCurTradeDate);
    // Records run from newest to oldest, so this looks at the oldest one, at index m_nCount - 1.
    // It must reach the volume of a big order just as the newest does.
    EXPECT_GE(m.m_Records[m.m_nCount - 1].volume, 50000.0f);
    // The list opens on record 0, its bottom row: the day's newest big order, the older ones
    // above it; every price is coloured against the previous close, as elsewhere.
    EXPECT_EQ(m.m_nPos, m.m_nMax);
    int32_t newest = 0;
    float prevClose = 0;
    {
        // The expected values are worked out from the simulator's own trades. They lie in time
        // order, so the last one that reaches kBigOrderLots leaves its time in newest.
        std::lock_guard<std::mutex> lock(whole.Mutex());
        const quotesim::SimStock& s = Sim(kSBarLoopbackTestShare);
        prevClose = s.prevClose;
        for (const quotesim::SimTick& t : quotesim::TicksOf(s))
            if (quotesim::LotsOf(s, t.volume) >= quotesim::kBigOrderLots) newest = t.time;
    }
    EXPECT_EQ(m.m_Records[0].time, newest);
    for (int i = 0; i < m.m_nCount; ++i) {
        // Times may not rise from one record to the next, but equal times are allowed, since two
        // big orders can fall at the same time. Record 0 has no predecessor and is skipped.
        if (i > 0) {
            EXPECT_LE(m.m_Records[i].time, m.m_Records[i - 1].time) << i;
        }
        EXPECT_FLOAT_EQ(m.m_Records[i].refPrice, prevClose) << i;
    }
    m.RemoveData(1);
}

TEST_F(SBarLoopbackTest, TheDailyListReadsTheNewestBarsThenPagesBack) {
    CDayModule m;
    m.m_pOwner = &owner;
    // The stock has to be set before Size, because in this module it is Size that sends the first
    // request; the test never calls RequestData.
    m.SetStockID(kSBarLoopbackTestShare);
    m.Size(CRect(0, 0, 880, 400));  // asks for the newest 160 bars
    ASSERT_TRUE(WaitReply(m.m_dwDataID));
    m.ProcData(1);
    const int total = quotesim::DayBarCount(Sim(kSBarLoopbackTestShare));
    ASSERT_EQ(m.m_nTotal, total);
    // With 1000 bars in the simulator the loaded range would begin at 840 and end at 1000.
    EXPECT_EQ(m.m_nLoadedFrom, total - 160);
    EXPECT_EQ(m.m_nLast, total);
    const quotesim::SimDayBar newest = quotesim::DayBarAt(Sim(kSBarLoopbackTestShare), total - 1);
    // m_Bars is indexed by the bar's place in the full history, not by its place in the reply, so
    // the newest bar sits at total - 1 although only 160 bars were asked for.
    EXPECT_EQ(m.m_Bars[static_cast<size_t>(total - 1)].m_lDate, newest.date);
    EXPECT_FLOAT_EQ(m.m_Bars[static_cast<size_t>(total - 1)].m_fClose, newest.close);
    // Home moves to the oldest bars, which are not loaded yet, so it leads to a second request.
    // Its id is read from the module after the key press, and the reply must bring the loaded
    // range down to 0.
    m.KeyDown(VK_HOME);
    ASSERT_TRUE(WaitReply(m.m_dwDataID));
    m.ProcData(1);
    EXPECT_EQ(m.m_nLoadedFrom, 0);
    EXPECT_FLOAT_EQ(m.m_Bars[0].m_fPreClose, m.m_Bars[0].m_fOpen) << "bar 0 against its own open";
    m.RemoveData(1);
}

TEST_F(SBarLoopbackTest, VolumeByPriceReadsTheDaysLevelsAndFollowsTheMarket) {
    CBarPVModule m;
    m.m_pOwner = &owner;
    m.Size(CRect(0, 0, 760, 400));
    m.SetStockID(kSBarLoopbackTestShare);
    m.RequestData();
    ASSERT_TRUE(WaitReply(m.m_dwDataID));
    m.ProcData(1);
    std::vector<quotesim::SimPriceLevel> levels;
    {
        // The levels are copied under the lock, so the comparisons below work on one fixed state
        // of the market.
        std::lock_guard<std::mutex> lock(whole.Mutex());
        levels = quotesim::PriceLevelsAt(Sim(kSBarLoopbackTestShare));
    }
    ASSERT_FALSE(levels.empty());
    ASSERT_EQ(m.m_nTotal, static_cast<int>(levels.size()));
    ASSERT_EQ(m.m_Levels.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        // The module keeps the highest price first, so the index is mirrored: with 3 levels,
        // m_Levels[0] is compared with levels[2] and m_Levels[2] with levels[0].
        const quotesim::SimPriceLevel& want =
            levels[levels.size() - 1 - i];  // the server's come lowest first
        EXPECT_FLOAT_EQ(m.m_Levels[i].price, want.price) << i;
        EXPECT_FLOAT_EQ(m.m_Levels[i].volume, want.volume) << i;
        EXPECT_FLOAT_EQ(m.m_Levels[i].askVolume, want.askVolume) << i;
    }
    // Reading the reply also leaves a file on disk for this stock. It is opened in binary mode so
    // that the number of characters read is the file's size in bytes.
    std::ifstream cache(platform::ToNativePath(static_cast<const char*>(
                            g_MyGetStock(kSBarLoopbackTestShare)->GetPVBarFilePath())),
                        std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(cache)), {});
    // Six bytes come first, then twelve for each level: 50 levels make 606 bytes.
    EXPECT_EQ(bytes.size(), 6 + 12 * levels.size());

    // The request stands: the trades of the next market steps add to the volumes.
    auto traded = [&m] {
        double sum = 0;
        for (const quotepanels::PriceLevel& l : m.m_Levels) sum += l.volume;
        return sum;
    };
    // The volumes are summed over all levels, so growth is noticed whichever price the next trades
    // fall on.
    const double before = traded();
    bool grew = false;
    // One market step need not bring a trade in this share, so up to ten are tried, each with 500
    // ms for its push to arrive. The loop ends at the first growth.
    for (int step = 0; step < 10 && !grew; ++step) {
        whole.Advance();
        grew = PumpUntil(
            [&] {
                m.ProcData(1);
                return traded() > before;
            },
            500);
    }
    EXPECT_TRUE(grew);
    // A trade at a new price can add a level, so the list and the total are compared with each
    // other and not with the earlier count.
    EXPECT_EQ(m.m_Levels.size(), static_cast<size_t>(m.m_nTotal));
    m.RemoveData(1);
}

TEST_F(SBarLoopbackTest, BrokenRepliesChangeNothing) {
    // Each rule is tried on new modules, so the values checked at the end of a round are those a
    // module has before it has read any good reply.
    for (const char* rule : {"garbage 40 times=1", "truncate 30 times=1", "drop times=1"}) {
        SCOPED_TRACE(rule);
        // A broken reply in the previous round may have cost the connection, and without one the
        // requests below would get no reply at all.
        Reconnect();
        server.ClearFaults();
        // The reply type is appended to the rule, giving for example "drop times=1 type=2007".
        // There is one fault for each of four reply types, so that all four modules are hit in the
        // same round.
        ASSERT_TRUE(server.AddFault(std::string(rule) + " type=2007"));
        ASSERT_TRUE(server.AddFault(std::string(rule) + " type=2014"));
        ASSERT_TRUE(server.AddFault(std::string(rule) + " type=2008"));
        ASSERT_TRUE(server.AddFault(std::string(rule) + " type=2011"));
        CSBarModule list;
        list.Size(CRect(0, 0, 260, 400));
        list.SetStockID(kSBarLoopbackTestShare);
        list.RequestData();
        CStockBigBarModule big;
        big.SetStockID(kSBarLoopbackTestShare);
        big.RequestData();
        CDayModule day;
        day.SetStockID(kSBarLoopbackTestShare);
        day.Size(CRect(0, 0, 880, 400));
        CBarPVModule levels;
        levels.SetStockID(kSBarLoopbackTestShare);
        levels.RequestData();
        // The results are ignored on purpose: a dropped reply never comes and its wait runs out.
        // The four waits only give the replies time to arrive, at most 1.5 seconds for each rule.
        WaitReply(list.m_dwTickID, 600);
        WaitReply(levels.m_dwDataID, 300);
        WaitReply(big.m_dwDataID, 300);
        WaitReply(day.m_dwDataID, 300);
        // ProcData is called whether or not something arrived, since the point is that reading a
        // broken or absent reply leaves the module as it was.
        list.ProcData(1);
        big.ProcData(1);
        day.ProcData(1);
        levels.ProcData(1);
        // A total of -1 means that none has been read yet, which differs from a day with 0 trades.
        // The big-order list has no such mark and just stays at count 0.
        EXPECT_EQ(list.m_nTotal, -1);
        EXPECT_TRUE(levels.m_Levels.empty());
        EXPECT_EQ(big.m_nCount, 0);
        EXPECT_EQ(day.m_nTotal, -1);
        list.RemoveData(1);
        big.RemoveData(1);
        day.RemoveData(1);
        levels.RemoveData(1);
        server.ClearFaults();
    }
    // Split in pieces and slow, both answers still arrive whole.
    Reconnect();
    // These rules carry no times= part, unlike the ones above, and stand until ClearFaults at the
    // end of the test.
    ASSERT_TRUE(server.AddFault("split 5 pause=1 type=2014"));
    ASSERT_TRUE(server.AddFault("delay 200 type=2007"));
    ASSERT_TRUE(server.AddFault("split 7 pause=1 type=2011"));
    CSBarModule list;
    list.Size(CRect(0, 0, 260, 400));
    list.SetStockID(kSBarLoopbackTestShare);
    list.RequestData();
    CStockBigBarModule big;
    big.SetStockID(kSBarLoopbackTestShare);
    big.RequestData();
    CBarPVModule levels;
    levels.SetStockID(kSBarLoopbackTestShare);
    levels.RequestData();
    // One wait covers all three modules. Each pass lets every module read what has come so far, so
    // the order in which the slowed replies arrive does not matter.
    ASSERT_TRUE(PumpUntil(
        [&] {
            list.ProcData(1);
            big.ProcData(1);
            levels.ProcData(1);
            return list.m_nTotal > 0 && big.m_nCount > 0 && levels.m_nTotal > 0;
        },
        8000));
    // The loaded range must reach the newest trade, which shows that the delayed reply was taken
    // in completely and not just its total.
    EXPECT_EQ(list.m_nLoadedTo, list.m_nTotal);
    EXPECT_EQ(levels.m_Levels.size(), static_cast<size_t>(levels.m_nTotal));
    list.RemoveData(1);
    big.RemoveData(1);
    levels.RemoveData(1);
    server.ClearFaults();
}

}  // namespace
