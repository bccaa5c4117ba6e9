// The K-line controller against the simulator's quote server: period-data pages to completion,
// further pages for weeks, pushes, repeated requests, replies for another stock, the one-minute
// series, the field values, and replies that go wrong on the way.
#include "PaneTestSupport.h"
#include "PeriodTestSupport.h"
#include "TickerFixture.h"

#include "src/intradaychart/MinuteWire.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/datalink/CommData.h"

#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PeriodBars.h"

#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using periodtest::Bar;
using periodtest::PeriodBody;

constexpr uint32_t kToday = 20240105;

uint32_t BeAt(const std::string& body, size_t offset, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(body[offset + static_cast<size_t>(i)]);
    return v;
}

class PeriodLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        CModule::m_pChildView = view;
        g_MyCurTradeDate = kToday;
        chart = std::make_unique<CHisQuotes>();
        chart->m_pOwner = view;
        chart->m_layout_view_type = 1;  // no settings file
        view->onProcData = [this] {
            if (chart) chart->ProcData(1);
        };
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (const quotesim::SimStock& s : market.Stocks()) {
            if (!s.isIndex && s.market == quotesim::Exchange::Shanghai && stock == 0)
                stock = static_cast<LONG>(s.id);
            if (!s.isIndex && s.market == quotesim::Exchange::Shenzhen && other == 0)
                other = static_cast<LONG>(s.id);
        }
        ASSERT_NE(stock, 0);
        ASSERT_NE(other, 0);
    }
    void TearDown() override {
        view->onProcData = nullptr;
        chart.reset();
        CModule::m_pChildView = nullptr;
        TickerFixture::TearDown();
    }
    quotesim::SimStock Sim(LONG id) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return *market.Find(static_cast<uint32_t>(id));
    }
    // The 2012 requests of the chart's period slot, in order.
    std::vector<std::string> PeriodRequests() const {
        std::vector<std::string> out;
        for (const quotesim::ReceivedFrame& f : Frames(periodchart::kPeriodDataType))
            if (f.frame.head.dataId == chart->m_dwPeriodID && !f.frame.body.empty())
                out.push_back(f.frame.body);
        return out;
    }
    bool Loaded(int timeoutMs = 4000) {
        return PumpUntil([&] { return !chart->m_bLoading && chart->m_nCount > 0; }, timeoutMs);
    }
    void Show(LONG id, short period = 1) {
        chart->SetStockID(id);
        if (period != 1) chart->m_nPeriod = period;
        chart->RequestData();
    }
    std::unique_ptr<CHisQuotes> chart;
    LONG stock = 0;
    LONG other = 0;
};

TEST_F(PeriodLoopbackTest, DayPagesLoadToCompletion) {
    Show(stock);
    ASSERT_TRUE(Loaded());
    const quotesim::SimStock sim = Sim(stock);
    const int total = quotesim::DayBarCount(sim);
    const std::vector<std::string> requests = PeriodRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].size(), 10u);
    EXPECT_EQ(BeAt(requests[0], 0, 4), static_cast<uint32_t>(stock));
    EXPECT_EQ(BeAt(requests[0], 4, 2), 1u);    // day bars
    EXPECT_EQ(BeAt(requests[0], 6, 2), 280u);  // bars on screen + 200
    EXPECT_EQ(BeAt(requests[0], 8, 2), 0u);
    EXPECT_EQ(chart->m_nTotal, total);
    EXPECT_EQ(chart->m_nLoadFirst, total - 280);
    EXPECT_EQ(chart->m_nLoadEnd, total);
    EXPECT_EQ(chart->m_nCount, 280);
    EXPECT_EQ(chart->m_nDrawEnd, 280);
    EXPECT_EQ(chart->m_nDrawFirst, 280 - 80 + 3);
    for (int i : {0, 1, 140, 279}) {
        const quotesim::SimDayBar b = quotesim::TradedDayBar(sim, total - 280 + i);
        const CHisDay& d = chart->m_Drawn[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(d.m_lDate, b.date);
        EXPECT_NEAR(d.m_fClose, b.close, 0.005);
        EXPECT_NEAR(d.m_fHigh, b.high, 0.005);
        EXPECT_FLOAT_EQ(d.m_fVolume, b.volume);
        // The extra price (within ten times the close) is the source bar's, not the drawn one's.
        EXPECT_NEAR(chart->m_Source[static_cast<size_t>(total - 280 + i)].m_fPreClose, b.close * 1.01f,
                    0.011);
    }
    // A second identical request after the load is not sent.
    chart->RequestData();
    chart->RequestData();
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(PeriodRequests().size(), 1u);
}

TEST_F(PeriodLoopbackTest, WeeksAskForOlderPagesUntilTheScreenIsFull) {
    Show(stock, 2);
    ASSERT_TRUE(Loaded());
    const int total = quotesim::DayBarCount(Sim(stock));
    const std::vector<std::string> requests = PeriodRequests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(BeAt(requests[0], 8, 2), 0u);
    EXPECT_EQ(BeAt(requests[1], 8, 2), static_cast<uint32_t>(280 + 80 * 5));  // held + five screens
    EXPECT_GE(chart->m_nCount, 80);
    EXPECT_LE(chart->m_nLoadFirst, total - 280 - 400);
    // Every held week is made of consecutive days Monday..Friday.
    for (int p = 1; p < chart->m_nCount; ++p)
        EXPECT_EQ(chart->m_Map[static_cast<size_t>(p)].first,
                  chart->m_Map[static_cast<size_t>(p - 1)].last + 1);
}

TEST_F(PeriodLoopbackTest, MonthsLoadTheWholeHistory) {
    Show(stock, 3);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(chart->m_nLoadFirst, 0);
    EXPECT_EQ(chart->m_nLoadEnd, quotesim::DayBarCount(Sim(stock)));
}

TEST_F(PeriodLoopbackTest, FiveMinuteBarsAndTheirRegrouping) {
    Show(other, 7);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(BeAt(PeriodRequests()[0], 4, 2), 6u);
    const int fives = quotesim::FiveMinuteCount(Sim(other));
    EXPECT_EQ(chart->m_nTotal, fives);
    const quotesim::SimDayBar newest = quotesim::FiveMinuteBar(Sim(other), fives - 1);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Drawn[static_cast<size_t>(chart->m_nCount - 1)].m_lDate),
              static_cast<uint32_t>(newest.date));
    // The series ends with the trade date's bar that is trading now: the market is at 10:00.
    EXPECT_EQ(static_cast<uint32_t>(newest.date), 2401051000u);
    // Sixty minutes: the same source regrouped; too few hours for the screen, so older pages
    // follow (held + twelve screens, capped at what the server holds).
    chart->ChangeDataType(10);
    ASSERT_TRUE(PumpUntil([&] { return PeriodRequests().size() == 2 && !chart->m_bLoading; }, 4000));
    EXPECT_EQ(BeAt(PeriodRequests()[1], 8, 2), static_cast<uint32_t>(fives));
    EXPECT_EQ(chart->m_nLoadFirst, 0);
    // Four hours a past day, and today's first hour, still trading.
    EXPECT_EQ(chart->m_nCount, (quotesim::kFiveMinuteDays - 1) * 4 + 1);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Drawn[static_cast<size_t>(chart->m_nCount - 1)].m_lDate),
              2401051030u);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Drawn[static_cast<size_t>(chart->m_nCount - 2)].m_lDate),
              2401041500u);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_Drawn[static_cast<size_t>(chart->m_nCount - 3)].m_lDate),
              2401041400u);
}

TEST_F(PeriodLoopbackTest, PushedBarsFollowTheLastPrice) {
    Show(stock);
    ASSERT_TRUE(Loaded());
    const short count = chart->m_nCount;
    market.Advance();
    const float last = Sim(stock).last;
    ASSERT_TRUE(PumpUntil(
        [&] { return std::abs(chart->m_Drawn[static_cast<size_t>(count - 1)].m_fClose - last) < 0.006; }));
    EXPECT_EQ(chart->m_nCount, count);
    EXPECT_EQ(chart->m_bLoading, 0);
}

// A new session holds none of the old one's standing requests: after a reconnection the chart's
// unchanged request is sent again (on the same session it is not), and pushes move its last bar
// again.
TEST_F(PeriodLoopbackTest, AfterAReconnectionTheSameRequestIsSentAgain) {
    Show(stock);
    ASSERT_TRUE(Loaded());
    const size_t asked = PeriodRequests().size();
    server.RefuseConnections(true);
    ASSERT_EQ(server.DropConnections(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected == 0; }));
    server.RefuseConnections(false);
    view->m_DataSocket.ConnectSvr();
    ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
    chart->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return PeriodRequests().size() == asked + 1; }));
    EXPECT_EQ(PeriodRequests().back(), PeriodRequests().front());
    ASSERT_TRUE(Loaded());
    chart->RequestData();  // standing again: not sent twice
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(PeriodRequests().size(), asked + 1);

    const short count = chart->m_nCount;
    market.Advance();
    const float last = Sim(stock).last;
    EXPECT_TRUE(PumpUntil(
        [&] { return std::abs(chart->m_Drawn[static_cast<size_t>(count - 1)].m_fClose - last) < 0.006; }));
}

TEST_F(PeriodLoopbackTest, AReplyForThePreviousStockIsIgnored) {
    Show(stock);
    chart->SetStockID(other);  // before any page arrived
    // The first stock's pages reach the slot and are handed to the chart.
    ASSERT_TRUE(PumpUntil([&] {
        CCommData* slot = Slot(chart->m_dwPeriodID);
        return slot && slot->m_nRecvLen > 0 && !slot->m_bRecv;
    }));
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(chart->m_nTotal, -1);
    EXPECT_EQ(chart->m_nCount, 0);
    chart->RequestData();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(chart->m_nTotal, quotesim::DayBarCount(Sim(other)));
}

TEST_F(PeriodLoopbackTest, FieldValuesOfTheListAreStored) {
    chart->SetStockID(stock);
    ASSERT_TRUE(PumpUntil([&] { return g_MyGetStock(stock)->m_fValue[130] != 0; }));
    const std::vector<quotesim::ReceivedFrame> frames = Frames(intraday::kFieldCellType);
    const std::string* body = nullptr;
    for (const quotesim::ReceivedFrame& f : frames)
        if (f.frame.head.dataId == chart->m_dwFieldID) body = &f.frame.body;
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->size(), 6u + 2 * 24);
    EXPECT_EQ(BeAt(*body, 4, 2), 24u);
    for (size_t k = 0; k < 24; ++k) EXPECT_EQ(BeAt(*body, 6 + 2 * k, 2), 130u);
}

TEST_F(PeriodLoopbackTest, OneMinuteSeriesPlacesPagesAndPushes) {
    chart->SetStockID(stock);
    chart->ChangeDataType(6);
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount > 0; }));
    const int live = quotesim::LiveMinuteCount(market, {});
    EXPECT_EQ(chart->m_nTotal, periodchart::kOneMinuteTotal);
    EXPECT_EQ(chart->m_nLoadEnd, periodchart::kOneMinuteNewest);
    EXPECT_EQ(chart->m_nLoadFirst, periodchart::kOneMinuteNewest - live + 1);
    EXPECT_EQ(chart->m_dwOldest1Min, kToday);
    EXPECT_EQ(chart->m_nCount, live);
    // An older page: the previous trading day goes just before the held minutes.
    chart->RequestData_1Minute();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nCount > live; }));
    const short first = chart->m_nLoadFirst;
    for (int i = first + 1; i <= chart->m_nLoadEnd; ++i)
        ASSERT_LT(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(i - 1)]),
                  periodchart::KeyOf(chart->m_Source[static_cast<size_t>(i)]))
            << i;
    EXPECT_LT(chart->m_dwOldest1Min, kToday);
    // Pushes: the last minute again (overwritten in place) and the new one appended.
    const short end = chart->m_nLoadEnd;
    market.Advance();
    ASSERT_TRUE(PumpUntil([&] { return chart->m_nLoadEnd == end + 1; }));
    EXPECT_EQ(chart->m_nLoadFirst, first);
    for (int i = first + 1; i <= chart->m_nLoadEnd; ++i)
        ASSERT_LT(periodchart::KeyOf(chart->m_Source[static_cast<size_t>(i - 1)]),
                  periodchart::KeyOf(chart->m_Source[static_cast<size_t>(i)]));
}

// ---- faults --------------------------------------------------------------------------------------------

struct FaultCase {
    const char* rule;
    bool arrives;  // the push still arrives whole
};

class PeriodFaultTest : public PeriodLoopbackTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(PeriodFaultTest, AFaultyPushLeavesTheBarsAsTheyWere) {
    const FaultCase& c = GetParam();
    Show(stock);
    ASSERT_TRUE(Loaded());
    const std::vector<CHisDay> before = chart->m_Drawn;
    const short total = chart->m_nTotal;
    ASSERT_TRUE(server.AddFault(c.rule));
    market.Advance();
    const float last = Sim(stock).last;
    const size_t newest = static_cast<size_t>(chart->m_nCount - 1);
    const bool got = PumpUntil([&] { return std::abs(chart->m_Drawn[newest].m_fClose - last) < 0.006; },
                               c.arrives ? 3000 : 500);
    if (c.arrives) {
        EXPECT_TRUE(got);
        return;
    }
    if (std::abs(before[newest].m_fClose - last) >= 0.006) {
        EXPECT_FALSE(got);
    }
    EXPECT_EQ(chart->m_nTotal, total);
    EXPECT_EQ(std::memcmp(before.data(), chart->m_Drawn.data(), before.size() * sizeof(CHisDay)), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, PeriodFaultTest,
                         testing::Values(FaultCase{"split 7", true}, FaultCase{"garbage 64 type=2012", false},
                                         FaultCase{"oversize 106497 type=2012", false},
                                         FaultCase{"truncate 30 type=2012", false}));

TEST_F(PeriodLoopbackTest, MalformedBodiesThroughTheSocketChangeNothing) {
    Show(stock);
    ASSERT_TRUE(Loaded());
    const std::vector<CHisDay> drawn = chart->m_Drawn;
    const std::vector<CHisDay> source = chart->m_Source;
    const short total = chart->m_nTotal;
    const quotesim::SimStock sim = Sim(stock);
    const Bar bar = periodtest::Flat(99999999u, 1.0f);
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"count beyond the body", PeriodBody(stock, 1, 1, total, total - 1, {bar}, true, 5)},
        {"total beyond the series", PeriodBody(stock, 1, 1, 32760, total - 1, {bar}, true)},
        {"negative total", PeriodBody(stock, 1, 1, -1, total - 1, {bar}, true)},
        {"another kind", PeriodBody(stock, 6, 1, total, total - 1, {bar}, true)},
        {"another stock", PeriodBody(other, 1, 1, total, total - 1, {bar}, true)},
        {"cut head", std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int broadcasts = view->procData;
        server.Broadcast(periodchart::kPeriodDataType, chart->m_dwPeriodID, c.body);
        ASSERT_TRUE(PumpUntil([&] { return view->procData > broadcasts; }));
        EXPECT_EQ(chart->m_nTotal, total);
        EXPECT_EQ(std::memcmp(drawn.data(), chart->m_Drawn.data(), drawn.size() * sizeof(CHisDay)), 0);
        EXPECT_EQ(std::memcmp(source.data(), chart->m_Source.data(), source.size() * sizeof(CHisDay)), 0);
    }
    (void)sim;
}

// ---- answers without bars, and requests nobody answers ------------------------------------------------

// The keys a person uses on a chart that waits: Up zooms in, and the period menu. Each gives
// whether it took effect.
bool Zooms(CHisQuotes& chart) {
    const short before = chart.m_nScreenBars;
    chart.KeyDown(VK_UP);
    return chart.m_nScreenBars != before;
}

class PeriodWaitTest : public PeriodLoopbackTest {
protected:
    void SetUp() override {
        PeriodLoopbackTest::SetUp();
        m_savedTimeout = periodchart::RequestWait::s_dwTimeout;
    }
    void TearDown() override {
        periodchart::RequestWait::s_dwTimeout = m_savedTimeout;
        PeriodLoopbackTest::TearDown();
    }
    // The stock's market index, which the chart overlays.
    LONG IndexOf(LONG id) { return id / 1000000 == 0 ? 1 : 1399001; }
    std::string NoData(LONG id) { return "nodata " + std::to_string(id) + " type=2012 times=1"; }

private:
    DWORD m_savedTimeout = 0;
};

// The server holds no bars of the shown stock: its answer ends the load with the empty chart;
// zooming works, and the next period asks again.
TEST_F(PeriodWaitTest, ANoBarsAnswerForTheShownStockEndsTheLoad) {
    ASSERT_TRUE(server.AddFault(NoData(stock)));
    Show(stock);
    ASSERT_TRUE(PumpUntil([&] { return !chart->m_bLoading; }));
    EXPECT_EQ(chart->m_nTotal, -1);
    EXPECT_EQ(chart->m_nCount, 0);
    EXPECT_TRUE(Zooms(*chart));
    chart->ChangeDataType(2);
    EXPECT_EQ(chart->m_nPeriod, 2);
    ASSERT_TRUE(Loaded());  // the fault is spent: weeks of the stock
    EXPECT_GE(PeriodRequests().size(), 2u);
    EXPECT_EQ(chart->m_nTotal, quotesim::DayBarCount(Sim(stock)));
}

// An overlay the server has no bars for (an index it does not serve) stops waiting: it is not
// drawn and does not hold the chart's zoom or period keys.
TEST_F(PeriodWaitTest, ANoBarsAnswerForAnOverlayNeitherBlocksNorDraws) {
    const LONG index = IndexOf(stock);
    ASSERT_TRUE(server.AddFault(NoData(index)));
    Show(stock);
    chart->AddOverlay(index, HIS_REF_MARKET_INDEX);
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(PumpUntil([&] { return chart->m_RefStocks.IsFixedMode() == 0; }));
    EXPECT_EQ(chart->m_RefStocks.RequestDataSize(0), 0);
    EXPECT_TRUE(Zooms(*chart));
    chart->ChangeDataType(7);  // five minutes: the overlay asks again and gets its bars this time
    EXPECT_EQ(chart->m_nPeriod, 7);
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(PumpUntil([&] { return chart->m_RefStocks.RequestDataSize(0) > 0; }));
    EXPECT_TRUE(Zooms(*chart));
}

// A chart without bars says why in words: the bars are being asked for, the request went
// unanswered, the server has none, the quote session is down.
TEST_F(PeriodWaitTest, AChartWithoutBarsSaysWhy) {
    periodchart::RequestWait::s_dwTimeout = 600000;
    ASSERT_TRUE(server.AddFault("ignore type=2012 times=1"));
    Show(stock);
    ASSERT_TRUE(PumpUntil([&] { return !PeriodRequests().empty(); }));
    EXPECT_EQ(std::string(chart->EmptyChartNotice().GetString()), "正在请求K线数据...");
    periodchart::RequestWait::s_dwTimeout = 50;
    PumpUntil([] { return false; }, 100);
    chart->GiveUpUnansweredRequests();
    EXPECT_EQ(std::string(chart->EmptyChartNotice().GetString()),
              "K线数据请求没有得到行情服务器的应答，请稍后再试。");
    // Drawn over the main pane (the panes are laid out by the chart's size), readable on every
    // scheme the program ships: its default palette and the scheme file it installs.
    chart->CreateChart();
    chart->Size(CRect(0, 0, 600, 400));
    const std::string shipped = testsupport::ReadBytes(testsupport::BuildProgramFolder() / "defineuser" /
                                                       "uic" / testsupport::U8(u8"传统配色.uic"));
    ASSERT_EQ(shipped.size(), sizeof(DWORD) * 64);
    DWORD saved[64];
    std::memcpy(saved, g_MyUiColor, sizeof saved);
    for (int scheme = 0; scheme < 2; ++scheme) {
        SCOPED_TRACE(scheme);
        if (scheme == 0)
            g_MyGetDefaultUiColor(g_MyUiColor);
        else
            std::memcpy(g_MyUiColor, shipped.data(), shipped.size());
        panetest::Canvas canvas(600, 400, RGB(0x80, 0x80, 0x80));
        auto recorder = std::make_shared<platform::DcRecorder>();
        canvas.dc.SetRecorder(recorder);
        chart->Draw(&canvas.dc, 1);
        canvas.dc.SetRecorder(nullptr);
        EXPECT_TRUE(canvas.Save("kline_unanswered_notice_" + std::to_string(scheme) + ".png"));
        const std::string words = platform::GbkToUtf8("K线数据请求没有得到行情服务器的应答");
        std::vector<platform::DrawCall> notices;
        for (const platform::DrawCall& c : recorder->CallsOf(platform::DrawKind::Text))
            if (c.text.find(words) != std::string::npos) notices.push_back(c);
        ASSERT_EQ(notices.size(), 1u) << recorder->Dump();
        // The words' colour stands out from the pane's background around them.
        const RECT& at = notices[0].rect;
        const COLORREF back = canvas.dc.GetPixel(at.left + 2, (at.top + at.bottom) / 2);
        auto luma = [](COLORREF c) {
            return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
        };
        EXPECT_GE(std::abs(luma(notices[0].textColor) - luma(back)), 100)
            << std::hex << notices[0].textColor << " on " << back;
    }
    std::memcpy(g_MyUiColor, saved, sizeof saved);

    ASSERT_TRUE(server.AddFault(NoData(other)));
    Show(other);
    ASSERT_TRUE(PumpUntil([&] { return !chart->m_bLoading; }));
    EXPECT_EQ(std::string(chart->EmptyChartNotice().GetString()), "行情服务器没有该品种的K线数据。");

    server.Stop();
    ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected == 0; }));
    EXPECT_EQ(std::string(chart->EmptyChartNotice().GetString()),
              "行情服务器连接已断开，K线数据暂时无法取得；连接恢复后将自动取得。");
}

// A request nobody answers holds the keys until its time-out; then the keys work again and the
// period change asks anew.
// The time-out is read when the user acts, so the test shortens it only once the keys were
// seen held: a slow machine cannot let it run out early.
TEST_F(PeriodWaitTest, AnUnansweredRequestIsGivenUpAfterItsTimeOut) {
    periodchart::RequestWait::s_dwTimeout = 600000;
    ASSERT_TRUE(server.AddFault("ignore type=2012 times=1"));
    Show(stock);
    ASSERT_TRUE(PumpUntil([&] { return !PeriodRequests().empty(); }));
    PumpUntil([] { return false; }, 100);
    ASSERT_EQ(chart->m_bLoading, 1);
    chart->ChangeDataType(2);  // still waited for
    EXPECT_EQ(chart->m_nPeriod, 1);
    EXPECT_FALSE(Zooms(*chart));
    periodchart::RequestWait::s_dwTimeout = 50;
    PumpUntil([] { return false; }, 100);
    chart->ChangeDataType(2);
    EXPECT_EQ(chart->m_nPeriod, 2);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(BeAt(PeriodRequests()[1], 8, 2), 0u);  // the first page again
    EXPECT_TRUE(Zooms(*chart));
}

// A request nobody answers is said on the page and asked again by the chart itself, nobody
// touching a key: an answer to the second asking draws the bars. A server that never answers is
// asked a few times, then the page says to try later and the keys work.
TEST_F(PeriodWaitTest, AnUnansweredRequestIsSaidAndAskedAgainByItself) {
    periodchart::RequestWait::s_dwTimeout = 300;
    // The first two askings go unanswered, the third is answered.
    ASSERT_TRUE(server.AddFault("ignore type=2012 times=2"));
    Show(stock);
    EXPECT_EQ(std::string(chart->EmptyChartNotice().GetString()), "正在请求K线数据...");
    ASSERT_TRUE(PumpUntil([&] { return PeriodRequests().size() >= 2; }, 5000)) << "not asked again";
    EXPECT_EQ(PeriodRequests()[1], PeriodRequests()[0]) << "the same request";
    EXPECT_EQ(std::string(chart->EmptyChartNotice().GetString()),
              "K线数据请求没有得到行情服务器的应答，正在重新请求...");
    ASSERT_TRUE(Loaded(5000));
    EXPECT_EQ(PeriodRequests().size(), 3u);
    EXPECT_EQ(chart->m_nTotal, quotesim::DayBarCount(Sim(stock)));

    // Never answered: asked again a few times, then the page says to try later.
    ASSERT_TRUE(server.AddFault("ignore type=2012"));
    const size_t before = PeriodRequests().size();
    Show(other);
    ASSERT_TRUE(PumpUntil([&] { return !chart->m_bLoading && chart->m_bUnanswered; }, 10000));
    EXPECT_EQ(PeriodRequests().size(), before + 1 + CHisQuotes::kMaxUnansweredTries);
    EXPECT_EQ(std::string(chart->EmptyChartNotice().GetString()),
              "K线数据请求没有得到行情服务器的应答，请稍后再试。");
    PumpUntil([] { return false; }, 700);
    EXPECT_EQ(PeriodRequests().size(), before + 1 + CHisQuotes::kMaxUnansweredTries) << "no end of asking";
    EXPECT_TRUE(Zooms(*chart));

    // A chart whose request was cancelled (its page hidden) asks nothing more.
    server.ClearFaults();
    ASSERT_TRUE(server.AddFault("ignore type=2012"));
    chart->ChangeDataType(2);
    ASSERT_TRUE(
        PumpUntil([&] { return PeriodRequests().size() > before + 1 + CHisQuotes::kMaxUnansweredTries; }));
    chart->RemoveData(1);
    const size_t cancelled = PeriodRequests().size();
    PumpUntil([] { return false; }, 900);
    EXPECT_EQ(PeriodRequests().size(), cancelled);
}

// An overlay whose request nobody answers holds the zoom until the time-out, no longer.
TEST_F(PeriodWaitTest, AnUnansweredOverlayIsGivenUpAfterItsTimeOut) {
    periodchart::RequestWait::s_dwTimeout = 600000;
    Show(stock);
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(server.AddFault("ignore type=2012 times=1"));
    chart->AddOverlay(IndexOf(stock), HIS_REF_MARKET_INDEX);
    const DWORD overlayId = chart->m_RefStocks.At(0)->m_dwDayID;
    ASSERT_TRUE(PumpUntil([&] {
        for (const quotesim::ReceivedFrame& f : Frames(periodchart::kPeriodDataType))
            if (f.frame.head.dataId == overlayId) return true;
        return false;
    }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(chart->m_RefStocks.IsFixedMode(), 1);
    EXPECT_FALSE(Zooms(*chart));
    periodchart::RequestWait::s_dwTimeout = 50;
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(Zooms(*chart));
    EXPECT_EQ(chart->m_RefStocks.IsFixedMode(), 0);
}

}  // namespace

// ---- ex-rights events of the simulator ----------------------------------------------------------------

class PeriodExRightsTest : public PeriodLoopbackTest {
protected:
    // The package's "base/power.dat" and "base/Finance.dat", written where the terminal
    // unpacks them and read by its loaders (a file of the wrong size is deleted, not read).
    void LoadShippedFiles() {
        std::vector<quotesim::PackageEntry> package;
        quotesim::AddExRightsFiles(package, market);
        for (const quotesim::PackageEntry& e : package) {
            const FILE_TYPE type = e.name == "base/power.dat" ? FILE_POWER : FILE_FINANCE;
            const std::filesystem::path path(platform::ToNativePath(g_MyGetFilePath(type).GetString()));
            std::filesystem::create_directories(path.parent_path());
            testsupport::WriteBytes(path, e.data);
        }
        g_MyLoadPower();
        g_MyLoadFinance();
        ASSERT_GT(g_MyPowerArray.GetSize(), 0);
        ASSERT_GT(g_MymapFinanceData.GetCount(), 0);
    }
    void TearDown() override {
        g_MyPowerArray.RemoveAll();
        g_MymapFinanceData.RemoveAll();
        PeriodLoopbackTest::TearDown();
    }
};

TEST_F(PeriodExRightsTest, ShippedEventsUndoTheGapsOfTheTradedPrices) {
    LoadShippedFiles();
    for (LONG id : {stock, other}) {
        SCOPED_TRACE(id);
        chart = std::make_unique<CHisQuotes>();
        chart->m_pOwner = view;
        chart->m_layout_view_type = 1;
        chart->SetStockID(id);
        ASSERT_EQ(chart->m_Power.GetSize(), 6);  // Shanghai by id, Shenzhen by code
        const quotesim::SimStock sim = Sim(id);
        const std::vector<quotesim::SimExRights> events = quotesim::ExRightsEvents(sim);
        chart->m_nPeriod = 3;  // months: the whole history, every event inside it
        chart->m_cPowerType = 2;
        chart->RequestData();
        ASSERT_TRUE(Loaded());
        chart->ChangeDataType(1);
        const int total = chart->m_nTotal;
        ASSERT_EQ(chart->m_nCount, total);
        int gaps = 0;
        for (int i = 0; i < total; ++i) {
            const float smooth = quotesim::DayBarAt(sim, i).close;
            const float traded = quotesim::TradedDayBar(sim, i).close;
            if (i > 0 && std::abs(traded / quotesim::TradedDayBar(sim, i - 1).close -
                                  smooth / quotesim::DayBarAt(sim, i - 1).close) > 0.05f)
                ++gaps;
            // Forward adjustment gives back the series the events were cut from, within the
            // rounding of the traded prices to cents.
            ASSERT_NEAR(chart->m_Drawn[static_cast<size_t>(i)].m_fClose, smooth,
                        std::max(0.03f, smooth * 0.015f))
                << i;
        }
        EXPECT_EQ(gaps, 4);  // the share-capital record moves no price
        // Backward adjustment keeps the oldest prices; the float shares walk the records.
        chart->SetPowerType(1);
        EXPECT_NEAR(chart->m_Drawn[0].m_fClose, quotesim::TradedDayBar(sim, 0).close, 0.001f);
        const float ratio = chart->m_Drawn[0].m_fClose / quotesim::DayBarAt(sim, 0).close;
        EXPECT_NEAR(chart->m_Drawn[static_cast<size_t>(total - 1)].m_fClose,
                    quotesim::DayBarAt(sim, total - 1).close * ratio, 0.05f);
        chart->SetPowerType(0);
        EXPECT_FLOAT_EQ(periodchart::GetFloatShares(chart->m_Drawn[static_cast<size_t>(total - 1)]),
                        events.back().floatShares);
        // The newest record only changes the capital: its tip gives the capital after it, today's,
        // as the finance file and so the quote panel and the company texts give it.
        CString expected;
        expected.Format("股本变化: %4d/%02d/%02d\r\n变化后总股本  : %.0f万\r\n变化后流通股本: %.0f万",
                        static_cast<int>(events.back().date / 10000),
                        static_cast<int>(events.back().date / 100 % 100),
                        static_cast<int>(events.back().date % 100),
                        static_cast<double>(g_MyGetStock(id)->GetFinanceValue(90)),
                        static_cast<double>(g_MyGetStock(id)->GetFinanceValue(91)));
        EXPECT_EQ(std::string(chart->GetToolTipText_CQ(0)), std::string(expected));
        chart->RemoveData(1);
    }
}

// 后复权 keeps the stock's first prices and raises every later bar by the events since: a bar's
// adjusted price is the same whether the chart was opened on a few screens of bars or zoomed out
// over all of them, and whether the mode was chosen before or after the bars came.
TEST_F(PeriodExRightsTest, BackAdjustedBarsDoNotDependOnHowMuchHistoryIsLoaded) {
    LoadShippedFiles();
    const quotesim::SimStock sim = Sim(stock);
    const int total = quotesim::DayBarCount(sim);
    // The oldest event lies beyond the first page of bars (bars on screen + 200).
    ASSERT_LT(quotesim::ExRightsEvents(sim).front().bar, total - 280);
    // The stock's own first bar as traded, then every later one raised by the events since.
    const float ratio = quotesim::TradedDayBar(sim, 0).close / quotesim::DayBarAt(sim, 0).close;
    auto expected = [&](int i) { return quotesim::DayBarAt(sim, i).close * ratio; };
    // The drawn close of the bar dated like server bar i.
    auto closeOf = [&](int i) {
        const LONG date = quotesim::DayBarAt(sim, i).date;
        for (int p = 0; p < chart->m_nCount; ++p)
            if (chart->m_Drawn[static_cast<size_t>(p)].m_lDate == date)
                return chart->m_Drawn[static_cast<size_t>(p)].m_fClose;
        return -1.0f;
    };
    const int newest = total - 1;
    const int recent = total - 60;  // after every event but the share-capital record

    // Chosen before the bars are asked for.
    chart->m_cPowerType = 1;
    Show(stock);
    ASSERT_TRUE(Loaded());
    EXPECT_NEAR(closeOf(newest), expected(newest), std::max(0.05f, expected(newest) * 0.015f));
    const float newestFirst = closeOf(newest);
    const float recentFirst = closeOf(recent);
    // Zoomed out eight times: the same bars keep their prices.
    for (int k = 0; k < 8; ++k) {
        chart->KeyDown(VK_DOWN);
        ASSERT_TRUE(Loaded());
    }
    EXPECT_FLOAT_EQ(closeOf(newest), newestFirst);
    EXPECT_FLOAT_EQ(closeOf(recent), recentFirst);
    chart->RemoveData(1);

    // Chosen with Ctrl+B on a chart that holds only its first page of bars.
    chart = std::make_unique<CHisQuotes>();
    chart->m_pOwner = view;
    chart->m_layout_view_type = 1;
    Show(stock);
    ASSERT_TRUE(Loaded());
    ASSERT_GT(chart->m_nLoadFirst, 0);
    g_MyFuQuanType = periodchart::kCmdUnadjusted;
    chart->OnCmdMsg(appstate::kCmdExRightsBackward);
    ASSERT_TRUE(PumpUntil([&] { return !chart->m_bLoading && closeOf(newest) == newestFirst; }));
    EXPECT_FLOAT_EQ(closeOf(recent), recentFirst);

    // A stock overlaid on the chart is adjusted the same way, from its own first bar.
    const quotesim::SimStock overlaid = Sim(other);
    const int overlaidTotal = quotesim::DayBarCount(overlaid);
    chart->AddOverlay(other, HIS_REF_USER);
    ASSERT_TRUE(
        PumpUntil([&] { return chart->m_RefStocks.GetSize() == 1 && !chart->m_RefStocks.IsFixedMode(); }));
    const CHisDay* bars = chart->m_RefStocks.RequestData(0);
    const int count = chart->m_RefStocks.RequestDataSize(0);
    ASSERT_TRUE(bars);
    ASSERT_GT(count, 0);
    EXPECT_EQ(bars[count - 1].m_lDate, quotesim::DayBarAt(overlaid, overlaidTotal - 1).date);
    const float overlaidRatio =
        quotesim::TradedDayBar(overlaid, 0).close / quotesim::DayBarAt(overlaid, 0).close;
    const float overlaidNewest = quotesim::DayBarAt(overlaid, overlaidTotal - 1).close * overlaidRatio;
    EXPECT_NEAR(bars[count - 1].m_fClose, overlaidNewest, std::max(0.05f, overlaidNewest * 0.015f));
    chart->RemoveData(1);
    g_MyFuQuanType = periodchart::kCmdUnadjusted;
}
