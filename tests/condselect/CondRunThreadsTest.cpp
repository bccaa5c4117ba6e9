// Selection runs and the other threads of the program: two engines running at once, each on
// its own real-time reply from the quote server; a run while the user-interface thread inserts
// and replaces stocks; a run whose conditions name an indicator the formula editor changes.

#include "tests/condselect/CondTestUtil.h"
#include "tests/datalink/QuoteFixture.h"

#include "src/formulakit/IndicatorRegistry.h"

#include "platform/core/Sync.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using condtest::DayBar;

constexpr uint16_t kRealTimeType = 2118;

CondStocksSTATUS StatusOf(CCondStocks& engine) {
    CondStocksSTATUS status;
    engine.QueryStatus(&status);
    return status;
}

std::vector<LONG> HitsOf(const CondStocksSTATUS& status) {
    std::vector<LONG> hits;
    for (INT_PTR i = 0; i < status.arrHits.GetSize(); ++i)
        hits.push_back(static_cast<LONG>(status.arrHits[i]));
    return hits;
}

// Runs the loop of this thread (the quote session's) until the engine's run has ended.
CondStocksSTATUS PumpUntilDone(CCondStocks& engine) {
    EXPECT_TRUE(linktest::Pump([&] { return StatusOf(engine).running == 0; }, 30000));
    return StatusOf(engine);
}

// The quote server of the simulator answers nothing to 2118 by itself here: the test sends each
// engine's reply when it chooses.
class CondTwoRunsTest : public linktest::QuoteFixture {
protected:
    void SetUp() override {
        appstate::InitExePath();
        g_MyPowerArray.RemoveAll();
        Start();
        server.OnMessage(kRealTimeType, [](quotesim::Session&, const quotesim::Frame&) {});
        env.view.quotes = socket.get();
        ASSERT_TRUE(LogIn());
        CClockModule::SetSystemClock(20240105, 160000);
        CCondStocks::m_lLastUpdateTime = 160000;
        CCondStocks::m_lLastUpdateMinuteDate = 20240105;
        CCondStocks::m_lLastUpdateMinuteTime = 160000;
        // Three stocks of the code list with older bars that hold no condition.
        for (size_t i = 0; i < 3; ++i) {
            const LONG id = static_cast<LONG>(market.Stocks()[i * 10].id);
            const CStock* stock = g_MyGetStock(id);
            ASSERT_NE(stock, nullptr);
            condtest::WriteBars(stock->GetDayFilePath(),
                                {DayBar(20240103, 5, 5, 5, 5), DayBar(20240104, 5, 5, 5, 5)});
            ids.Add(static_cast<DWORD>(id));
            stockIds.push_back(id);
        }
    }
    void TearDown() override { g_MyPowerArray.RemoveAll(); }

    // A real-time reply page for the three stocks: value f of every row is base + f, so the
    // close (the fourth field asked for) is base + 3.
    std::string Page(float base) const {
        std::vector<std::pair<LONG, float>> rows;
        for (LONG id : stockIds) rows.emplace_back(id, base);
        return condtest::RealTimePage(static_cast<int>(rows.size()), 0, rows);
    }

    CDWordArray ids;
    std::vector<LONG> stockIds;
};

TEST_F(CondTwoRunsTest, TwoEnginesRunAtOnceEachOnItsOwnReply) {
    std::unique_ptr<CIndicator> price(condtest::Formula("C>10"));
    CPtrArray conditions;
    conditions.Add(price.get());
    CCondStocks smart, composite;  // the smart and the composite selection dialogs' engines

    // Both runs find the real-time quotes out of date and ask for them.
    CCondStocks::m_lLastUpdateDate = 20240104;
    ASSERT_EQ(1, smart.Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
    CCondStocks::m_lLastUpdateDate = 20240104;
    ASSERT_EQ(1, composite.Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
    ASSERT_TRUE(WaitForType(kRealTimeType, 2));
    const auto requests = Received(kRealTimeType);
    EXPECT_EQ(requests[0].head.dataId, smart.RealTimeRequestId());
    EXPECT_EQ(requests[1].head.dataId, composite.RealTimeRequestId());
    // The second start released neither worker.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(smart.DataEvent(), 0));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(composite.DataEvent(), 0));

    // The second engine's reply comes first: closes of 103, so every stock is a hit.
    server.Broadcast(kRealTimeType, composite.RealTimeRequestId(), Page(100));
    const CondStocksSTATUS second = PumpUntilDone(composite);
    EXPECT_EQ(stockIds, HitsOf(second));
    // The first engine still waits for its own reply, with nothing judged.
    const CondStocksSTATUS waiting = StatusOf(smart);
    EXPECT_EQ(1, waiting.running);
    EXPECT_EQ(0, waiting.done);

    // Its reply (closes of 3) is taken by it, and it judges those quotes: no hit.
    server.Broadcast(kRealTimeType, smart.RealTimeRequestId(), Page(0));
    const CondStocksSTATUS first = PumpUntilDone(smart);
    EXPECT_EQ(3, first.done);
    EXPECT_TRUE(HitsOf(first).empty());
    EXPECT_FLOAT_EQ(3, g_MyGetStock(stockIds[0])->m_fValue[2]);
}

class CondRunThreadsTest : public condtest::CondFixture {
protected:
    CStock* MakeStock(LONG id, float close) {
        auto* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName("股票");
        stock->Init();
        condtest::SetQuote(stock, close, close, close, close, 1000, 1000 * close);
        return stock;
    }
    // Stocks 600000.. with a short history each.
    void Stocks(int count) {
        const std::vector<CHisDay> history = {DayBar(20240117, 9, 9, 9, 9), DayBar(20240118, 9, 9, 9, 9)};
        for (int i = 0; i < count; ++i) {
            const LONG id = 600000 + i;
            g_MyInsetStock(MakeStock(id, 11));
            condtest::WriteBars(g_MyGetStock(id)->GetDayFilePath(), history);
            ids.Add(static_cast<DWORD>(id));
        }
    }
    // Starts a run whose worker waits for its real-time reply, which no quote session brings:
    // the test releases it through the engine's data event.
    void PlayHeld(CCondStocks& engine, CPtrArray& conditions) {
        CCondStocks::m_lLastUpdateDate = 20240118;
        ASSERT_EQ(1, engine.Play(conditions, 1, ids, 1, 0, 0, 0, 0, 0));
        ASSERT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(engine.DataEvent(), 0));
    }
    CDWordArray ids;
};

TEST_F(CondRunThreadsTest, ARunGoesOnWhileTheTableTakesAndReplacesStocks) {
    constexpr int kStocks = 300;
    Stocks(kStocks);
    std::unique_ptr<CIndicator> price(condtest::Formula("C>10"));
    CPtrArray conditions;
    conditions.Add(price.get());
    CCondStocks engine;
    PlayHeld(engine, conditions);

    // Replaced while the run holds the stocks: the old objects stay until it has ended.
    int replaced = 0, inserted = 0;
    const auto replaceOne = [&] {
        g_MyInsetStock(MakeStock(600000 + (replaced * 7) % kStocks, 11));
        ++replaced;
    };
    for (int i = 0; i < 5; ++i) replaceOne();
    EXPECT_EQ(5u, stockdb::RetiredStockCount());

    // The worker judges while the table grows (new ids move the array) and stocks are
    // replaced under it, every one by an equal stock.
    // The run lets go of the stocks once it has judged the last one, a moment before it reports
    // that it no longer runs: a change is known to come while it holds them when the run has
    // judged fewer than all after the change was counted.
    SetEvent(engine.DataEvent());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (StatusOf(engine).running && std::chrono::steady_clock::now() < limit) {
        g_MyInsetStock(MakeStock(700000 + inserted++, 11));
        replaceOne();
        const size_t retired = stockdb::RetiredStockCount();
        if (StatusOf(engine).done < kStocks) {
            EXPECT_EQ(static_cast<size_t>(replaced), retired);
        }
        Sleep(1);  // keeps the stocks set aside to a few thousand
    }
    const CondStocksSTATUS status = StatusOf(engine);
    ASSERT_EQ(0, status.running);
    EXPECT_EQ(kStocks, status.done);
    EXPECT_EQ(kStocks, status.hits);
    EXPECT_EQ(kStocks + inserted, g_MyStocksArray.GetSize());
    // With the run over, the next change of the table frees what was set aside.
    g_MyInsetStock(MakeStock(800000, 11));
    EXPECT_EQ(0u, stockdb::RetiredStockCount());
}

TEST_F(CondRunThreadsTest, ARunJudgesTheNamedIndicatorAsItStoodAtTheStart) {
    Stocks(3);
    // A condition that names an indicator of the registry.
    CIndicator* named = condtest::Formula("C>10", "REFX");
    named->m_MainType = 0;
    ASSERT_GE(g_MyAddIndicator(named), 0);
    std::unique_ptr<CIndicator> condition(condtest::Formula("REFX"));
    CPtrArray conditions;
    conditions.Add(condition.get());
    CCondStocks engine;
    PlayHeld(engine, conditions);
    ASSERT_NE(engine.RunReferences().Find("REFX"), nullptr);

    // The formula editor rebuilds the indicator in place, then it is deleted, while the worker
    // waits.
    g_MyGetIndicator("REFX", 0)->m_arExp[0]->m_strExp = "C>100";
    g_MyRemoveIndicatorByPos("REFX", 0);
    ASSERT_EQ(g_MyGetIndicator("REFX", 0), nullptr);
    SetEvent(engine.DataEvent());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (StatusOf(engine).running && std::chrono::steady_clock::now() < limit) Sleep(5);
    const CondStocksSTATUS status = StatusOf(engine);
    ASSERT_EQ(0, status.running);
    EXPECT_EQ((std::vector<LONG>{600000, 600001, 600002}), HitsOf(status));
}

}  // namespace
