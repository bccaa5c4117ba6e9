// The precious-metals panels against the simulator's metals server: the board's figures are the
// contract's quote record and follow its pushes; the trades are every tick of the contract's day
// with their exchange times (on a machine set to UTC too), then the pushes; pictures of both.
#include "TickerFixture.h"

#include "views/auxfeed/AuxfeedPanels.h"

#include "src/basekit/DateUtil.h"
#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/PreciousMetals.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

namespace hl = platform::display::headless;

class MetalsLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        // The machine on UTC: every time the panels show is still the exchange's.
        const char* zone = std::getenv("TZ");
        m_zone = zone ? zone : "";
        m_hadZone = zone != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        TickerFixture::SetUp();
        quotesim::InstallPreciousMetalsMessages(gjs, market);
        ASSERT_TRUE(gjs.Start());
        CGJSDataSocket& s = view->m_GJSDataSocket;
        s.m_hNotifyWnd = notify.m_hWnd;
        s.SetAddress("127.0.0.1", static_cast<short>(gjs.Port()));
        s.ConnectSvr();
        contract = quotesim::RankingGjsContracts().front();
        // Connected once the code list has filled the contract in.
        ASSERT_TRUE(
            PumpUntil([&] { return s.m_bConnected == 1 && g_MyGetStock(contract.id) != nullptr; }, 5000));
        ASSERT_TRUE(owner.Make(RECT{0, 0, 240, 400}));
    }
    void TearDown() override {
        view->m_GJSDataSocket.DisConnectImpl();
        gjs.Stop();
        TickerFixture::TearDown();
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    template <class Module, class Pred>
    bool Take(Module& m, Pred pred) {
        return PumpUntil(
            [&] {
                m.ProcData(1);
                return pred();
            },
            5000);
    }
    float RecordField(size_t at) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        const std::string record = quotesim::GjsQuoteRecord(contract, market, 0);
        float v = 0;
        std::memcpy(&v, record.data() + at, 4);
        return v;
    }

    quotesim::FrameServer gjs{quotesim::FrameFlavor::PreciousMetals};
    quotesim::GjsContract contract;
    shelltest::HostWnd owner;

private:
    std::string m_zone;
    bool m_hadZone = false;
};

TEST_F(MetalsLoopbackTest, TheBoardIsTheContractsQuoteAndFollowsItsPushes) {
    CL1QuoteViewG board;
    ASSERT_TRUE(board.Create(CRect(0, 0, 240, 6 * view->m_nCharHeight + 22), &owner, 2000));
    board.SetStockID(contract.id);  // asks at once
    CGjsBoardModule& m = *board.Module();
    ASSERT_TRUE(Take(m, [&] { return m.m_bHaveRecord; }));
    // The record's figures: previous settlement 36, open interest 44, settlement 48, open 56,
    // high 60, low 64, last 68, volume 72.
    EXPECT_EQ(m.m_Record.prevClose, RecordField(36));
    EXPECT_EQ(m.m_Record.openInterest, RecordField(44));
    EXPECT_EQ(m.m_Record.settle, RecordField(48));
    EXPECT_EQ(m.m_Record.open, RecordField(56));
    EXPECT_EQ(m.m_Record.last, RecordField(68));
    EXPECT_EQ(m.m_Record.totalVolume, RecordField(72));
    EXPECT_GT(m.m_Record.openInterest, 0.0f);
    // The figures shown: the last with two decimals, the change against the previous settlement.
    char last[32];
    std::snprintf(last, sizeof last, "%.2f", static_cast<double>(RecordField(68)));
    EXPECT_EQ(std::string(m.ValueText(0).GetString()), last);
    const float change = RecordField(68) - RecordField(36);
    char text[32];
    std::snprintf(text, sizeof text, change > 0.004f ? "+%.2f" : "%.2f", static_cast<double>(change));
    EXPECT_EQ(std::string(m.ValueText(1).GetString()), text);
    // Its time is the market clock in Shanghai, though the machine runs on UTC.
    const int32_t stamp = m.m_Record.time;
    EXPECT_EQ(std::atoi(util::GetDate("His", &stamp).c_str()), static_cast<int32_t>(market.ClockTime()));

    const int32_t before = m.m_Record.time;
    market.Advance();
    ASSERT_TRUE(Take(m, [&] { return m.m_Record.time != before; }));
    EXPECT_EQ(m.m_Record.last, RecordField(68));
    board.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(owner.m_hWnd, (testsupport::PictureFolder() / "metals_board_live.png").string()));
    board.DestroyWindow();
}

TEST_F(MetalsLoopbackTest, TheTradesAreTheContractsDayInExchangeTime) {
    CSBarViewG trades;
    ASSERT_TRUE(trades.Create(CRect(0, 0, 240, 400), &owner, 2001));
    trades.SetStockID(contract.id);
    CTradeTapeModule& tape = *trades.Module();
    int day = 0;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        day = quotesim::GjsTickDayRecords(*market.FindMetals(static_cast<uint32_t>(contract.id)));
    }
    ASSERT_GT(day, 0);
    // The answers come in parts, newest first; the tape asks on by itself until its page is whole.
    ASSERT_TRUE(Take(tape, [&] { return tape.m_nTotal > 0 && tape.m_nLoadedFrom <= tape.m_nFirst; }));
    EXPECT_EQ(tape.m_nEnd, tape.m_nTotal);
    // Paging back to the day's beginning asks for the rest.
    for (int round = 0; round < 40 && tape.m_Builder.m_nReceived < day; ++round) {
        const int received = tape.m_Builder.m_nReceived;
        trades.RequestData();
        ASSERT_TRUE(Take(tape, [&] { return tape.m_Builder.m_nReceived > received; })) << round;
    }
    ASSERT_EQ(tape.m_Builder.m_nReceived, day);
    EXPECT_EQ(tape.m_nEnd, tape.m_nTotal) << "the page shows the newest trades";
    EXPECT_EQ(tape.m_nLoadedFrom, 0);
    // The day's first trades at 06:00:00 in Shanghai, the newest in the clock's minute.
    const quotepanels::tagBargainTick* first = tape.Tick(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->time, 60000);
    const quotepanels::tagBargainTick* newest = tape.Tick(2 * day - 1);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->time / 100, static_cast<int32_t>(market.ClockTime()) / 100);
    trades.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(owner.m_hWnd, (testsupport::PictureFolder() / "metals_trades_live.png").string()));

    // A market step: the push adds trades after the day's.
    const int total = tape.m_nTotal;
    market.Advance();
    ASSERT_TRUE(Take(tape, [&] { return tape.m_nTotal > total; }));
    EXPECT_EQ(tape.m_nEnd, tape.m_nTotal);
    trades.DestroyWindow();
}

}  // namespace
