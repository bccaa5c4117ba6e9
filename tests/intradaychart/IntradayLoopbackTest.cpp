// The intraday chart against the simulator's quote server: request bodies, every data type's
// minutes, pushed minutes, the past-day chain, overlays, the one-minute series, field cells,
// the call auction, and replies that go wrong on the way.
#include "ChartDrawFixture.h"
#include "TickerFixture.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/panelbase/PanelView.h"
#include "src/stockdb/Sessions.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include "tests/support/TestSupport.h"

#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kToday = 20240105;  // a Friday

std::string Be(uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

class IntradayLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        CModule::m_pChildView = view;
        g_MyCurTradeDate = kToday;
        chart = std::make_unique<COLQuotes>();
        chart->m_pOwner = view;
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
        chart.reset();
        CModule::m_pChildView = nullptr;
        TickerFixture::TearDown();
    }
    // The child view's broadcast once the slot holds a reply.
    bool Deliver(DWORD id) {
        if (!WaitReply(id)) return false;
        chart->ProcData(1);
        return true;
    }
    quotesim::SimStock Sim(LONG id) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return *market.Find(static_cast<uint32_t>(id));
    }
    int LiveCount() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::LiveMinuteCount(market, {});
    }
    // The days-back field of every 2006 request of one data id, in order.
    std::vector<int> DaysBackSent(DWORD dataId) const {
        std::vector<int> out;
        for (const quotesim::ReceivedFrame& f : Frames(intraday::kMinuteType))
            if (f.frame.head.dataId == dataId && f.frame.body.size() == 12)
                out.push_back((static_cast<unsigned char>(f.frame.body[10]) << 8) |
                              static_cast<unsigned char>(f.frame.body[11]));
        return out;
    }
    void Show(LONG id, short type = -1) {
        chart->SetStockID(id);
        if (type >= 0) chart->set_DataType(type);
        chart->RequestData();
    }
    // The live minutes as the simulator made them, per data type.
    void ExpectSimulatorMinutes(LONG id, int type, int count) {
        const quotesim::SimStock s = Sim(id);
        const quotesim::SimMinuteDay day = quotesim::MinuteDay(s, 0);
        ASSERT_EQ(chart->m_nReceived, count);
        const bool amount = (!s.isIndex && type <= 3) || (type >= 4 && type != 64);
        for (int k = 0; k < count; ++k) {
            const Minute& m = chart->m_Minutes[static_cast<size_t>(k)];
            const quotesim::SimMinute& e = day.minutes[static_cast<size_t>(k)];
            SCOPED_TRACE(testing::Message() << "type " << type << " minute " << k);
            EXPECT_NEAR(m.fPrice, e.price, 0.001);
            EXPECT_FLOAT_EQ(m.fVolume, e.volume);
            EXPECT_FLOAT_EQ(m.fAmount, amount ? e.amount : 0.0f);
            const bool ab = type == 1 || type == 3 || type == 4 || type == 5 || type == 65 || type == 66;
            if (ab && e.a != 0 && e.b != 0) {
                EXPECT_FLOAT_EQ(m.fValueA, e.a);
                EXPECT_FLOAT_EQ(m.fValueB, e.b);
            }
            if ((type == 4 || type == 65) && e.c != 0 && e.d != 0) {
                EXPECT_FLOAT_EQ(m.fValueC, e.c);
                EXPECT_FLOAT_EQ(m.fValueD, e.d);
            }
            if (type == 16 || (type == 6 && e.e != 0)) {
                EXPECT_FLOAT_EQ(m.fValueE, e.e);
            }
            if (type >= 64) {
                EXPECT_FLOAT_EQ(m.fAvgPrice, e.average);
                EXPECT_FLOAT_EQ(m.fStrength, e.strength);
            }
            if (type == 67) {
                EXPECT_FLOAT_EQ(m.fValueA, e.a);
            }
            if (type == 64) {
                // Minutes with no counts take the previous breadth, 50 at the first.
                float want = 50;
                for (int j = k; j >= 0; --j) {
                    const quotesim::SimMinute& x = day.minutes[static_cast<size_t>(j)];
                    if (x.up + x.down == 0) continue;
                    want = static_cast<float>(x.up) * 100.0f / static_cast<float>(x.up + x.down);
                    break;
                }
                EXPECT_FLOAT_EQ(m.fValueA, want);
            }
        }
    }

    std::unique_ptr<COLQuotes> chart;
    LONG stock = 0;  // a Shanghai A share: prices in hundredths
    LONG other = 0;  // a Shenzhen A share
};

TEST_F(IntradayLoopbackTest, RequestBodiesAreSentByteForByte) {
    chart->m_bSettingsOwner = 1;
    chart->m_PChart.m_bFormula = 1;
    auto cell = std::make_unique<CField>();
    cell->m_nFieldID = 52;
    chart->m_Fields.push_back(std::move(cell));
    chart->SetStockID(stock);
    chart->set_DataType(5);
    chart->HisData_Alt0_9(2);
    chart->RequestData();
    ASSERT_TRUE(
        PumpUntil([&] { return Frames(intraday::kBidType).size() == 1 && Frames(2115).size() == 1; }, 3000))
        << Frames(intraday::kBidType).size() << " " << Frames(2115).size();

    const std::string id = Be(static_cast<uint32_t>(stock), 4);
    std::vector<std::string> minuteBodies;
    for (const auto& f : Frames(intraday::kMinuteType)) minuteBodies.push_back(f.frame.body);
    EXPECT_NE(std::find(minuteBodies.begin(), minuteBodies.end(), id + Be(5, 2) + Be(0, 4) + Be(0, 2)),
              minuteBodies.end());
    EXPECT_NE(std::find(minuteBodies.begin(), minuteBodies.end(), id + Be(5, 2) + Be(0, 4) + Be(1, 2)),
              minuteBodies.end());
    EXPECT_EQ(Frames(intraday::kFieldCellType).back().frame.body, id + Be(1, 2) + Be(52, 2));
    EXPECT_EQ(Frames(intraday::kBidType).back().frame.body, id + Be(0, 2));
    EXPECT_EQ(Frames(2115).back().frame.body, id + Be(0, 4) + Be(0, 2));
    // The cancels: type 0 frames for every slot the chart holds (the one-minute series only
    // when asked to).
    const size_t before = Frames(0).size();
    chart->RemoveData(1);
    ASSERT_TRUE(PumpUntil([&] { return Frames(0).size() >= before + 5; }, 3000)) << Frames(0).size() - before;
    std::vector<DWORD> cancelled;
    for (size_t i = before; i < Frames(0).size(); ++i) cancelled.push_back(Frames(0)[i].frame.head.dataId);
    std::sort(cancelled.begin(), cancelled.end());
    std::vector<DWORD> slots = {chart->m_dwLiveID, chart->m_dwFieldID, chart->m_dwHisID, chart->m_dwBidID,
                                chart->m_dw1MinID};
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(cancelled, slots);
}

TEST_F(IntradayLoopbackTest, EveryDataTypeReadsTheSimulatorsMinutes) {
    struct Case {
        LONG id;
        short type;
    } cases[] = {
        {0, 0},  {0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5}, {0, 6},
        {0, 16}, {1, 64}, {1, 65}, {1, 66}, {1, 67}, {1, 1}, {-1, 0},
    };
    const int count = LiveCount();
    for (const Case& c : cases) {
        const LONG id = c.id == 0 ? stock : c.id == -1 ? other : c.id;
        chart = std::make_unique<COLQuotes>();
        chart->m_pOwner = view;
        Show(id, c.type);
        ASSERT_EQ(chart->GetDataType(), c.type);
        ASSERT_TRUE(Deliver(chart->m_dwLiveID)) << c.type;
        ExpectSimulatorMinutes(id, c.type, count);
        chart->RemoveData(0);
    }
    ASSERT_NE(g_MyGetStock(stock)->m_dwType & intraday::kShortPriceBits, 0u);
}

TEST_F(IntradayLoopbackTest, PushedMinutesExtendTheDay) {
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    const int first = LiveCount();
    ASSERT_EQ(chart->m_nReceived, first);
    market.Advance();
    market.Advance();
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    if (chart->m_nReceived != first + 2) {
        ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    }
    ExpectSimulatorMinutes(stock, 0, first + 2);
    EXPECT_FLOAT_EQ(chart->m_fDay[0], quotesim::MinuteDay(Sim(stock), 0).prevClose);
}

std::string Page(LONG id, uint8_t update, int16_t first, uint16_t count, float firstPrice) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(static_cast<uint32_t>(id)).U16(0).U32(0).F32(10).F32(10).F32(11).F32(9).F32(1);
    w.U8(update).U16(static_cast<uint16_t>(first)).U16(count);
    for (int k = 0; k < count; ++k)
        w.U16(static_cast<uint16_t>((firstPrice + static_cast<float>(k)) * 100)).F32(100.0f * (k + 1)).F32(0);
    return w.Take();
}

TEST_F(IntradayLoopbackTest, UpdateFlagsReplaceOrExtendAndFirstMinutesBelowZeroStartAtZero) {
    struct Step {
        std::string body;
        int received;
        int checkAt;
        float price;
    } steps[] = {
        // The first reply after a request replaces even with update flag 1; first -5 starts at 0.
        {Page(stock, 1, -5, 20, 1.0f), 20, 19, 20.0f},
        {Page(stock, 1, 20, 5, 30.0f), 25, 20, 30.0f},  // extends
        {Page(stock, 1, 10, 2, 50.0f), 12, 11, 51.0f},  // extends from 10: ends at 12
        {Page(stock, 0, 0, 3, 70.0f), 3, 2, 72.0f},     // replaces
        {Page(other, 0, 0, 9, 90.0f), 3, 2, 72.0f},     // another stock: ignored
    };
    server.OnMessage(intraday::kMinuteType, [](quotesim::Session&, const quotesim::Frame&) {});
    chart->SetStockID(stock);
    chart->m_nReceived = 100;
    chart->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return !Frames(intraday::kMinuteType).empty(); }, 3000));
    for (const Step& s : steps) {
        server.Broadcast(intraday::kMinuteType, chart->m_dwLiveID, s.body);
        ASSERT_TRUE(Deliver(chart->m_dwLiveID));
        EXPECT_EQ(chart->m_nReceived, s.received);
        EXPECT_FLOAT_EQ(chart->m_Minutes[static_cast<size_t>(s.checkAt)].fPrice, s.price);
    }
    EXPECT_FLOAT_EQ(chart->m_Minutes[0].fPrice, 70.0f);
}

TEST_F(IntradayLoopbackTest, PastDaysComeOneAfterTheOtherNewestFirst) {
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    const DWORD his = chart->m_dwHisID;
    auto deliverDays = [&](size_t want) {
        while (chart->m_HisDays.size() < want)
            if (!Deliver(his)) return false;
        return true;
    };
    chart->HisData_Alt0_9(3);
    ASSERT_TRUE(deliverDays(2));
    EXPECT_EQ(DaysBackSent(his), (std::vector<int>{1, 2}));
    EXPECT_EQ(chart->m_HisDays[0]->lDate, 20240104);
    EXPECT_EQ(chart->m_HisDays[1]->lDate, 20240103);
    EXPECT_EQ(chart->m_HisDays[1]->nEnd, 240);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(Sim(stock), 2);
    EXPECT_NEAR(chart->m_HisDays[1]->minutes[100].fPrice, day.minutes[100].price, 0.001);
    EXPECT_FLOAT_EQ(chart->m_HisDays[1]->fPreClose, day.prevClose);

    chart->HisData_Alt0_9(5);
    ASSERT_TRUE(deliverDays(4));
    chart->HisData_Alt0_9(2);
    EXPECT_EQ(chart->m_HisDays.size(), 1u);
    EXPECT_EQ(chart->m_nDrawPos, 480);
    chart->HisData_Alt0_9(5);
    ASSERT_TRUE(deliverDays(4));
    EXPECT_EQ(DaysBackSent(his), (std::vector<int>{1, 2, 3, 4, 2, 3, 4}));
    const int32_t dates[] = {20240104, 20240103, 20240102, 20240101};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(chart->m_HisDays[static_cast<size_t>(i)]->lDate, dates[i]);
    EXPECT_EQ(g_MyMultiDaysType, 30204);
}

TEST_F(IntradayLoopbackTest, APastDayThatRepeatsADateStopsTheChain) {
    server.OnMessage(intraday::kMinuteType, [this](quotesim::Session& s, const quotesim::Frame& request) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        const quotesim::SimStock& sim = *market.Find(static_cast<uint32_t>(stock));
        s.Reply(request,
                quotesim::MinuteReplyBody(sim, quotesim::MinuteDay(sim, 1), 0, 20240104, 0, 0, 241, true));
    });
    chart->SetStockID(stock);
    chart->HisData_Alt0_9(3);
    ASSERT_TRUE(Deliver(chart->m_dwHisID));
    ASSERT_TRUE(Deliver(chart->m_dwHisID));
    EXPECT_EQ(chart->m_HisDays.size(), 1u);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(DaysBackSent(chart->m_dwHisID), (std::vector<int>{1, 2}));
    // The refused day was answered: one more day (Ctrl+Down) asks again, from the first day
    // not held.
    chart->HisData_Alt0_9(4);
    ASSERT_TRUE(PumpUntil([&] { return DaysBackSent(chart->m_dwHisID).size() == 3; }));
    EXPECT_EQ(DaysBackSent(chart->m_dwHisID), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(chart->m_nDays, 4);
}

// A past-day request nobody answers holds more days back only until its time-out.
// The time-out is read when the user acts, so the test shortens it only once the request was
// seen held: a slow machine cannot let it run out early.
TEST_F(IntradayLoopbackTest, AnUnansweredPastDayIsGivenUpAfterItsTimeOut) {
    const DWORD saved = COLQuotes::s_dwHisTimeout;
    COLQuotes::s_dwHisTimeout = 600000;
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    ASSERT_TRUE(server.AddFault("ignore type=2006 times=1"));
    chart->HisData_Alt0_9(2);
    ASSERT_TRUE(PumpUntil([&] { return DaysBackSent(chart->m_dwHisID).size() == 1; }));
    PumpUntil([] { return false; }, 100);
    chart->HisData_Alt0_9(3);  // still waited for: nothing more is asked
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(DaysBackSent(chart->m_dwHisID), std::vector<int>{1});
    EXPECT_EQ(chart->m_nDays, 2);
    COLQuotes::s_dwHisTimeout = 50;
    PumpUntil([] { return false; }, 100);
    chart->HisData_Alt0_9(4);
    EXPECT_EQ(chart->m_nDays, 4);
    while (chart->m_HisDays.size() < 3) ASSERT_TRUE(Deliver(chart->m_dwHisID));
    EXPECT_EQ(DaysBackSent(chart->m_dwHisID), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(chart->m_HisDays[0]->lDate, 20240104);
    COLQuotes::s_dwHisTimeout = saved;
}

TEST_F(IntradayLoopbackTest, OverlaysReadTheirMinutesAndKeepOnePastDayRequestInFlight) {
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    ASSERT_EQ(chart->RefStocks_Add(other), 1);
    ASSERT_EQ(chart->RefStocks_Add(1), 1);
    COLQuotesRefStocks* ref = chart->m_RefStocks.GetRefStocksByIndex(0);
    COLQuotesRefStocks* index = chart->m_RefStocks.GetRefStocksByIndex(1);
    ASSERT_TRUE(WaitReply(ref->m_dwDataID));
    ASSERT_TRUE(WaitReply(index->m_dwDataID));
    chart->ProcData(1);
    const int count = LiveCount();
    ASSERT_EQ(ref->m_nReceived, count);
    ASSERT_EQ(index->m_nReceived, count);
    const quotesim::SimMinuteDay refDay = quotesim::MinuteDay(Sim(other), 0);
    const quotesim::SimMinuteDay indexDay = quotesim::MinuteDay(Sim(1), 0);
    EXPECT_FLOAT_EQ(ref->m_pMinutes[5].fAmount, refDay.minutes[5].amount);
    EXPECT_FLOAT_EQ(index->m_pMinutes[5].fVolume, indexDay.minutes[5].volume);
    EXPECT_FLOAT_EQ(index->m_pMinutes[5].fAmount, 0.0f);
    EXPECT_NEAR(chart->m_RefStocks.GetPrice(1), indexDay.minutes[static_cast<size_t>(count - 1)].price,
                0.001);
    EXPECT_EQ(chart->m_RefStocks.IsFixedMode(), 0);

    chart->HisData_Alt0_9(3);
    const DWORD refHis = ref->m_pHisList->m_dwDataID;
    ASSERT_TRUE(PumpUntil([&] { return DaysBackSent(refHis).size() == 1; }, 3000));
    // A pushed live minute while the past day is on its way asks for nothing more.
    Slot(refHis)->m_bRecv = 0;
    market.Advance();
    ASSERT_TRUE(WaitReply(ref->m_dwDataID));
    ref->ProcData(1);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(DaysBackSent(refHis), (std::vector<int>{1}));
}

TEST_F(IntradayLoopbackTest, AnIndustryOverlayOfASectorIndexTellsTheCurrentPanelView) {
    struct Panel : CPanelView {
        void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
            const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
            got.push_back(
                {msg->type, row->stockId, row->isStock, row->className, row->groupName, row->positionId});
        }
        struct Got {
            int type;
            int32_t id;
            int8_t isStock;
            const char* className;
            const char* groupName;
            int32_t position;
        };
        std::vector<Got> got;
    } panel;
    view->m_pCurView = &panel;
    CStock* sector = g_MyGetStock(other);
    sector->m_dwType |= 0x20000000;
    g_MyGetStock(stock)->m_lIndustryID = other;
    g_MyGetStock(1)->m_lIndustryID = 1399001;  // an ordinary index: no message
    chart->SetStockID(stock);
    chart->add_ref_stock_indust(1);
    chart->add_ref_stock_indust(stock);
    view->m_pCurView = nullptr;
    ASSERT_EQ(panel.got.size(), 1u);
    EXPECT_EQ(panel.got[0].type, 3);
    EXPECT_EQ(panel.got[0].id, other);
    EXPECT_EQ(panel.got[0].isStock, 1);
    EXPECT_EQ(panel.got[0].className, nullptr);
    EXPECT_EQ(panel.got[0].groupName, nullptr);
    EXPECT_EQ(panel.got[0].position, 1);
    EXPECT_EQ(chart->m_RefStocks.GetSize(), 1);
    EXPECT_EQ(chart->m_RefStocks.GetRefStockID(0), other);
}

TEST_F(IntradayLoopbackTest, OneMinuteBarsFillTheEndOfTheBufferAndTakePushes) {
    chart->m_PChart.m_bFormula = 1;
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dw1MinID));
    const int n = LiveCount();
    EXPECT_EQ(chart->m_1Minute.LastValid(), 2408);
    EXPECT_EQ(chart->m_1Minute.FirstValid(), 2408 - n + 1);
    EXPECT_EQ(chart->m_1Minute.GroupCount(), n);
    EXPECT_EQ(chart->m_1Minute.m_lSinceDate, static_cast<int32_t>(kToday));
    EXPECT_EQ(chart->m_PChart.m_nFormulaCapacity, 2410);
    market.Advance();
    ASSERT_TRUE(Deliver(chart->m_dw1MinID));
    EXPECT_EQ(chart->m_1Minute.LastValid(), 2409);
    EXPECT_EQ(chart->m_1Minute.GroupCount(), n + 1);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(Sim(stock), 0);
    EXPECT_NEAR(chart->m_1Minute.Bar(2409).m_fClose, day.minutes[static_cast<size_t>(n)].price, 0.001);
    // Without a formula neither requests nor replies of the series are handled.
    COLQuotes plain;
    plain.SetStockID(stock);
    const size_t before = Frames(2115).size();
    plain.RequestData();
    ASSERT_TRUE(WaitReply(plain.m_dwLiveID));
    EXPECT_EQ(Frames(2115).size(), before);
}

// 25 bytes: one ASCII letter, then twelve two-byte characters.
const std::string kLongName = std::string("X") + "新名字新名字新名字新名字";

TEST_F(IntradayLoopbackTest, MoreDaysAskTheSeriesForEarlierDaysOneCalendarDayAtATime) {
    chart->m_PChart.m_bFormula = 1;
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dw1MinID));
    const int groups = chart->m_1Minute.GroupCount();
    const int firstValid = chart->m_1Minute.FirstValid();
    chart->HisData_Alt0_9(3);
    // Two days more: the since-date steps back twice; the slot is queued once per send, so the
    // connection sends the body as it stands last.
    ASSERT_TRUE(PumpUntil([&] { return Frames(2115).size() >= 2; }, 3000));
    const std::string id = Be(static_cast<uint32_t>(stock), 4);
    EXPECT_EQ(Frames(2115).back().frame.body, id + Be(20240103, 4) + Be(static_cast<uint32_t>(groups), 2));
    // The simulator answers with the trading day before the date asked, all 241 minute positions
    // of it: the older day's bars go before the held ones (an answer for a date the series has
    // passed already is ignored).
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (Slot(chart->m_dw1MinID)->m_bRecv) chart->ProcData(1);
            return chart->m_1Minute.FirstValid() != firstValid;
        },
        3000));
    EXPECT_EQ(chart->m_1Minute.FirstValid(), firstValid - 241);
    EXPECT_EQ(chart->m_1Minute.m_lSinceDate, 20240102);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_1Minute.Bar(firstValid - 241).m_lDate), 2401020930u);
    EXPECT_EQ(static_cast<uint32_t>(chart->m_1Minute.Bar(firstValid - 1).m_lDate), 2401021500u);
}

TEST_F(IntradayLoopbackTest, FieldCellsWriteThroughToTheStockTable) {
    server.OnMessage(intraday::kFieldCellType, [](quotesim::Session&, const quotesim::Frame&) {});
    auto reply = [](LONG id) {
        quotesim::BodyWriter w(quotesim::ByteOrder::Big);
        w.U32(static_cast<uint32_t>(id)).U16(2).FixedText(kLongName, 22).F32(12.5f);
        return w.Take();
    };
    for (short field : {-1, 52}) {
        auto cell = std::make_unique<CField>();
        cell->m_nFieldID = field;
        chart->m_Fields.push_back(std::move(cell));
    }
    Show(stock);
    ASSERT_TRUE(PumpUntil([&] { return !Frames(intraday::kFieldCellType).empty(); }, 3000));
    server.Broadcast(intraday::kFieldCellType, chart->m_dwFieldID, reply(other));
    ASSERT_TRUE(Deliver(chart->m_dwFieldID));  // another stock's reply: cells as they were
    EXPECT_FLOAT_EQ(chart->m_Fields[1]->m_fValue, 0.0f);
    server.Broadcast(intraday::kFieldCellType, chart->m_dwFieldID, reply(stock));
    ASSERT_TRUE(Deliver(chart->m_dwFieldID));
    CStock* s = g_MyGetStock(stock);
    // At most 21 bytes, terminated.
    EXPECT_EQ(std::string(chart->m_Fields[0]->m_szName), kLongName.substr(0, 21));
    EXPECT_EQ(std::string(s->m_szName, 21), kLongName.substr(0, 21));
    EXPECT_EQ(s->m_szName[21], '\0');
    EXPECT_FLOAT_EQ(chart->m_Fields[1]->m_fValue, 12.5f);
    EXPECT_FLOAT_EQ(s->m_fValue[52], 12.5f);
    EXPECT_FLOAT_EQ(chart->m_Fields[1]->m_fPreClose, s->m_fValue[0]);
}

TEST_F(IntradayLoopbackTest, CallAuctionEntriesAreCutAtTen) {
    chart->m_bSettingsOwner = 1;
    chart->m_nBidChart = 1;
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dwBidID));
    EXPECT_EQ(chart->m_nBidCount, 10);
    EXPECT_FLOAT_EQ(chart->m_fDay[0], Sim(stock).prevClose);

    struct Case {
        uint8_t update;
        int16_t first;
        uint16_t count;
        int wantCount;
    } cases[] = {{0, 8, 5, 10}, {0, 0, 12, 10}, {0, 0, 3, 3}, {1, 3, 2, 5}};
    for (const Case& c : cases) {
        const LONG id = stock;
        server.OnMessage(intraday::kBidType, [id, c](quotesim::Session& s, const quotesim::Frame& request) {
            quotesim::BodyWriter w(quotesim::ByteOrder::Big);
            w.U32(static_cast<uint32_t>(id)).U16(0).F32(9.5f).F32(9.8f).F32(9.4f).F32(0);
            w.U8(c.update).U16(static_cast<uint16_t>(c.first)).U16(c.count);
            for (int k = 0; k < c.count; ++k) w.U16(static_cast<uint16_t>(900 + k)).F32(100);
            s.Reply(request, w.Take());
        });
        for (Minute& m : chart->m_Bid) m.fPrice = 1.0f;
        chart->AddBidData();
        ASSERT_TRUE(Deliver(chart->m_dwBidID));
        EXPECT_EQ(chart->m_nBidCount, c.wantCount);
        if (c.first == 8) {
            EXPECT_FLOAT_EQ(chart->m_Bid[7].fPrice, 1.0f);
            EXPECT_FLOAT_EQ(chart->m_Bid[8].fPrice, 9.0f);
            EXPECT_FLOAT_EQ(chart->m_Bid[9].fPrice, 9.01f);
        }
        EXPECT_FLOAT_EQ(chart->m_fDay[0], 9.5f);
    }
}

TEST_F(IntradayLoopbackTest, LocatingTicksNeedsAReceivedMinute) {
    struct Window : IOLQuotesTickWindow {
        COLQuotes* GetChart() override { return nullptr; }
        BOOL IsVisible() override { return TRUE; }
        void LocateTicks(LONG t) override { times.push_back(t); }
        void DrawDotLine(CDC*, int, int, int, int, int, int) override {}
        CWnd* GetWindow() override { return nullptr; }
        std::vector<LONG> times;
    } window;
    COLQuotes::s_pTickWindow = &window;
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    for (int pos : {-1, 0, 5, LiveCount(), 239}) {
        chart->m_CheckPos = pos;
        chart->LocateBargins();
    }
    EXPECT_EQ(window.times, (std::vector<LONG>{930, 935}));
    // In the main quote page the page's tick list moves instead.
    struct Page : IOLQuotesPage {
        void LocateBargins(LONG t) override { times.push_back(t); }
        void UseVerticalLargeChart() override {}
        std::vector<LONG> times;
    } page;
    chart->m_pPage = &page;
    chart->m_CheckPos = 3;
    chart->LocateBargins();
    COLQuotes::s_pTickWindow = nullptr;
    chart->LocateBargins();  // no small window: nothing
    EXPECT_EQ(page.times, (std::vector<LONG>{933}));
    EXPECT_EQ(window.times.size(), 2u);
}

// ---- precious metals ----------------------------------------------------------------------------------

class IntradayMetalsTest : public IntradayLoopbackTest {
protected:
    static constexpr LONG kGold = 4395001;  // 现货白银, previous close 452.30

    void SetUp() override {
        IntradayLoopbackTest::SetUp();
        quotesim::InstallPreciousMetalsMessages(metals, market);
        ASSERT_TRUE(metals.Start());
        CGJSDataSocket& s = view->m_GJSDataSocket;
        s.m_hNotifyWnd = notify.m_hWnd;
        s.SetAddress("127.0.0.1", static_cast<short>(metals.Port()));
        s.ConnectSvr();
        ASSERT_TRUE(PumpUntil([&] { return s.m_bConnected == 1 && g_MyGetStock(kGold) != nullptr; }, 5000));
        // The metals clock as the server's time record gives it: 08:00, the day from 06:00.
        const tagTimeAck clock{8 * 3600, 6 * 3600, 0};
        set_time(0, &clock);
    }
    void TearDown() override {
        chart.reset();
        view->m_GJSDataSocket.DisConnectImpl();
        metals.Stop();
        IntradayLoopbackTest::TearDown();
    }
    bool MetalsReply(DWORD id, int timeoutMs = 3000) {
        return PumpUntil(
            [&] {
                CCommData* slot = view->m_GJSDataSocket.GetCommDataByID(id);
                return slot && slot->m_bRecv;
            },
            timeoutMs);
    }
    std::vector<quotesim::Frame> MetalsFrames(uint16_t type) const {
        std::vector<quotesim::Frame> out;
        for (const quotesim::ReceivedFrame& f : metals.Received())
            if (f.frame.head.type == type) out.push_back(f.frame);
        return out;
    }
    // The contract's minutes out so far, as the server's market path has them.
    std::vector<quotesim::MetalsMinute> GoldMinutes() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::MetalsLiveMinutes(*market.FindMetals(kGold));
    }

    quotesim::FrameServer metals{quotesim::FrameFlavor::PreciousMetals};
};

TEST_F(IntradayMetalsTest, MinutesFromSixAndTheSnapshotAfterThem) {
    chart->SetStockID(kGold);
    ASSERT_EQ(chart->m_nMinutes, 1395);
    chart->RequestData();
    ASSERT_TRUE(MetalsReply(chart->m_dwLiveID));
    EXPECT_EQ(MetalsFrames(intraday::kMinuteType).back().body,
              std::string("\x04\x00\x02\x00\x00\x00\xF9\x0F\x43\x00\x63\x00", 12) + std::string(6, '\0'));
    chart->ProcData(1);
    const std::vector<quotesim::MetalsMinute> sim = GoldMinutes();
    const int count = static_cast<int>(sim.size());
    ASSERT_EQ(chart->m_nReceived, count);
    for (int k : {0, 1, count / 2, count - 1}) {
        const Minute& m = chart->m_Minutes[static_cast<size_t>(k)];
        const quotesim::MetalsMinute& s = sim[static_cast<size_t>(k)];
        EXPECT_FLOAT_EQ(m.fPrice, s.price) << k;
        EXPECT_FLOAT_EQ(m.fValueB, s.low) << k;
        // The reply's average (the middle of the minute's range) is replaced by the price
        // pane's: amount over volume, kept inside the day's range; the amounts are such that it
        // is a price of the day.
        const float amount = static_cast<float>(quotesim::MetalsWireAmount(s.totalAmount));
        const float average = amount / static_cast<float>(s.totalLots);
        EXPECT_GE(average, chart->m_fDay[3]) << k;
        EXPECT_LE(average, chart->m_fDay[2]) << k;
        EXPECT_FLOAT_EQ(m.fAvgPrice, average) << k;
        EXPECT_FLOAT_EQ(m.fAmount, amount) << k;
        EXPECT_EQ(m.nWhole, static_cast<int32_t>(s.interest)) << k;
    }
    EXPECT_FLOAT_EQ(chart->m_fDay[0], 452.30f);
    // The snapshot request follows the minutes; its answer brings the day's values.
    ASSERT_TRUE(PumpUntil([&] { return !MetalsFrames(2004).empty(); }, 3000));
    const std::string snap = MetalsFrames(2004).back().body;
    ASSERT_EQ(snap.size(), 21u);
    EXPECT_EQ(snap.substr(0, 6), std::string("\x04\x00\x22\x03\x00\x00", 6));
    EXPECT_EQ(snap.substr(13, 4), std::string("\xF9\x0F\x43\x00", 4));
    // The first snapshot is of the minute already held: nothing changes.
    ASSERT_TRUE(MetalsReply(chart->m_dwMetalsSnapID));
    chart->ProcData(1);
    EXPECT_EQ(chart->m_nReceived, count);
    // A step: the page and the snapshot of the next minute; the snapshot's values win in its
    // minute (the average is the middle of the day's range).
    market.Advance();
    ASSERT_TRUE(MetalsReply(chart->m_dwLiveID));
    ASSERT_TRUE(MetalsReply(chart->m_dwMetalsSnapID));
    chart->ProcData(1);
    EXPECT_EQ(chart->m_nReceived, count + 1);
    const std::vector<quotesim::MetalsMinute> later = GoldMinutes();
    ASSERT_EQ(later.size(), static_cast<size_t>(count + 1));
    float high = later[0].price;
    float low = later[0].price;
    for (const auto& m : later) {
        high = std::max(high, m.high);
        low = std::min(low, m.low);
    }
    const Minute& last = chart->m_Minutes[static_cast<size_t>(count)];
    EXPECT_FLOAT_EQ(last.fPrice, later.back().price);
    EXPECT_FLOAT_EQ(last.fVolume, static_cast<float>(later.back().totalLots));
    EXPECT_FLOAT_EQ(last.fAvgPrice, std::clamp(last.fAmount / last.fVolume, low, high));
    EXPECT_FLOAT_EQ(chart->m_fDay[2], high);
    EXPECT_FLOAT_EQ(chart->m_fDay[3], low);
}

TEST_F(IntradayMetalsTest, ASnapshotWithoutAMinuteIsIgnored) {
    quotesim::InstallMetalsMinutes(metals, market, {.snapshotMinuteShift = -10000});
    chart->SetStockID(kGold);
    chart->RequestData();
    ASSERT_TRUE(MetalsReply(chart->m_dwLiveID));
    chart->ProcData(1);
    const short received = chart->m_nReceived;
    const std::vector<Minute> before = chart->m_Minutes;
    ASSERT_TRUE(MetalsReply(chart->m_dwMetalsSnapID));
    chart->ProcData(1);
    EXPECT_EQ(chart->m_nReceived, received);
    EXPECT_EQ(std::memcmp(before.data(), chart->m_Minutes.data(), before.size() * sizeof(Minute)), 0);
}

TEST_F(IntradayMetalsTest, FaultyMinutePagesLeaveTheDayEmpty) {
    struct Case {
        const char* rule;  // empty: a count beyond the body
    } cases[] = {{""}, {"garbage 64 type=2006"}};
    for (const Case& c : cases) {
        if (*c.rule) {
            ASSERT_TRUE(metals.AddFault(c.rule));
        } else {
            quotesim::InstallMetalsMinutes(metals, market, {.countBeyondBody = 2});
        }
        chart = std::make_unique<COLQuotes>();
        chart->SetStockID(kGold);
        chart->RequestData();
        MetalsReply(chart->m_dwLiveID, 600);
        chart->ProcData(1);
        EXPECT_EQ(chart->m_nReceived, 0) << c.rule;
        EXPECT_FLOAT_EQ(chart->m_Minutes[0].fPrice, 0.0f);
        EXPECT_TRUE(MetalsFrames(2004).empty());  // no snapshot without minutes
    }
}

// ---- faults ----------------------------------------------------------------------------------------------

struct FaultCase {
    const char* rule;  // a fault line, or "count" for a count beyond the body
    bool pastDay;      // the fault meets a past-day request instead of a pushed minute
    bool arrives;      // the data still arrives whole (split, slow)
};

class IntradayFaultTest : public IntradayLoopbackTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(IntradayFaultTest, AFaultyReplyLeavesTheDataAsItWas) {
    const FaultCase& c = GetParam();
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    const std::vector<Minute> before = chart->m_Minutes;
    const short received = chart->m_nReceived;
    const bool count = std::string(c.rule) == "count";
    if (count) {
        quotesim::InstallMinutes(server, market, {.countBeyondBody = 3});
    } else {
        ASSERT_TRUE(server.AddFault(c.rule));
    }
    if (c.pastDay) {
        chart->HisData_Alt0_9(2);
    } else if (count) {
        // The standing request keeps its old form: the faulty push is sent by hand.
        const quotesim::SimStock sim = Sim(stock);
        server.Broadcast(
            intraday::kMinuteType, chart->m_dwLiveID,
            quotesim::MinuteReplyBody(sim, quotesim::MinuteDay(sim, 0), 0, 0, 1, received - 1, 2, false, 3));
    } else {
        market.Advance();
    }
    const DWORD id = c.pastDay ? chart->m_dwHisID : chart->m_dwLiveID;
    const bool got = WaitReply(id, c.arrives ? 3000 : 600);
    chart->ProcData(1);
    EXPECT_EQ(got, c.arrives || std::string(c.rule) == "count");
    if (c.arrives) {
        if (c.pastDay)
            EXPECT_EQ(chart->m_HisDays.size(), 1u);
        else
            EXPECT_EQ(chart->m_nReceived, received + 1);
        return;
    }
    EXPECT_EQ(chart->m_nReceived, received);
    EXPECT_EQ(std::memcmp(before.data(), chart->m_Minutes.data(), before.size() * sizeof(Minute)), 0);
    EXPECT_TRUE(chart->m_HisDays.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, IntradayFaultTest,
                         testing::Values(FaultCase{"split 7", false, true},
                                         FaultCase{"delay 300 type=2006", true, true},
                                         FaultCase{"garbage 64 type=2006", false, false},
                                         FaultCase{"oversize 106497 type=2006", false, false},
                                         FaultCase{"truncate 30 type=2006", false, false},
                                         FaultCase{"count", false, false}, FaultCase{"count", true, false},
                                         FaultCase{"drop type=2006", true, false}));

}  // namespace

namespace {

class IntradayDrawnDayTest : public IntradayLoopbackTest {};

// The body's data type (bytes 4-5 of a 2006 request).
int TypeOf(const std::string& body) {
    return (static_cast<unsigned char>(body[4]) << 8) | static_cast<unsigned char>(body[5]);
}

TEST_F(IntradayDrawnDayTest, TabSwitchesAskAgainOnlyForOtherValues) {
    Show(stock);
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    const size_t sent = Frames(intraday::kMinuteType).size();
    chart->OnTabChanged(0, 2);  // the volume ratio reads the values already held
    EXPECT_EQ(chart->GetDataType(), 2);
    EXPECT_NE(chart->SubChart(), nullptr);
    chart->OnTabChanged(0, 1);  // the bid/ask power needs the order book
    ASSERT_TRUE(PumpUntil([&] { return Frames(intraday::kMinuteType).size() > sent; }, 3000));
    const auto frames = Frames(intraday::kMinuteType);
    // Requests arrive in order: had the first switch asked, its request would come first.
    ASSERT_EQ(frames.size(), sent + 1);
    EXPECT_EQ(TypeOf(frames.back().frame.body), 1);
}

TEST_F(IntradayDrawnDayTest, ASimulatorDayDrawnThroughRedraw) {
    charttest::InstallScheme();
    ASSERT_NE(g_MyUiColor[23], g_MyUiColor[0]);
    host.MoveWindow(0, 0, 960, 600);
    view->MoveWindow(0, 0, 960, 600);
    chart->m_bSettingsOwner = 1;
    Show(stock, 4);
    chart->Size(CRect(0, 0, 960, 600));
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    ASSERT_GT(chart->m_nReceived, 0);
    chart->Redraw();
    // The price line crosses the pane: some pixel of the price colour lies inside it.
    CDC* dc = view->GetDC();
    const CRect pane = chart->m_PChart.m_rect;
    int lit = 0;
    for (int x = pane.left + 2; x < pane.right - 2; x += 2)
        for (int y = pane.top + 1; y < pane.bottom - 1; ++y) lit += dc->GetPixel(x, y) == g_MyUiColor[23];
    view->ReleaseDC(dc);
    EXPECT_GT(lit, 50);
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(
        host.m_hWnd, (testsupport::PictureFolder() / "intraday_quotesim_day.png").string()));
}

// The call-auction minutes left of the day are on the window as soon as 集合竞价走势 is switched
// on (they came while it was off); switched off and on, the window shows the chart as it is drawn
// whole: the columns before 9:30 and every minute after them, moved by the ten columns.
TEST_F(IntradayDrawnDayTest, TheCallAuctionIsOnTheWindowAsSoonAsItIsSwitchedOn) {
    charttest::InstallScheme();
    host.MoveWindow(0, 0, 960, 600);
    view->MoveWindow(0, 0, 960, 600);
    COLQuotesView page;
    ASSERT_TRUE(page.Create(CRect(0, 0, 960, 600), view, 100));
    page.SetStockID(stock);
    COLQuotes& shown = *page.GetChart();
    page.RequestData();
    ASSERT_TRUE(WaitReply(shown.m_dwLiveID));
    ASSERT_TRUE(WaitReply(shown.m_dwBidID));
    page.ProcData(1);
    Drain();
    ASSERT_GT(shown.m_nReceived, 0);

    // The window's pixels over the panes, as they are now, and as the chart draws them whole.
    auto pixels = [&] {
        Drain();
        std::vector<COLORREF> out;
        CDC* dc = page.GetDC();
        for (int y = shown.m_rcDraw.top; y < shown.m_rcDraw.bottom; y += 2)
            for (int x = shown.m_rcDraw.left; x < shown.m_rcDraw.right; x += 2)
                out.push_back(dc->GetPixel(x, y));
        page.ReleaseDC(dc);
        return out;
    };
    auto whole = [&] {
        page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return pixels();
    };
    // The price pane's pixels left of 9:30 that are not the background.
    auto auctionLit = [&] {
        CDC* dc = page.GetDC();
        int lit = 0;
        const CRect pane = shown.m_PChart.m_rect;
        for (int x = pane.left + 1; x < shown.Pos2X(0) - 1; ++x)
            for (int y = pane.top + 1; y < pane.bottom - 1; ++y) lit += dc->GetPixel(x, y) != g_MyUiColor[0];
        page.ReleaseDC(dc);
        return lit;
    };

    // Switched on by the menu once the day is shown: the call auction that came meanwhile shows.
    page.SendMessage(WM_COMMAND, appstate::kCmdAuctionChart, 0);
    ASSERT_EQ(shown.m_nBidChart, 1);
    EXPECT_EQ(shown.m_nBidCount, 10);
    std::vector<COLORREF> now = pixels();
    EXPECT_GT(auctionLit(), 0) << "the call auction is not on the window";
    EXPECT_TRUE(now == whole());

    // Off and on again.
    for (const int bid : {0, 1}) {
        SCOPED_TRACE(bid);
        page.SendMessage(WM_COMMAND, appstate::kCmdAuctionChart, 0);
        ASSERT_EQ(shown.m_nBidChart, bid);
        now = pixels();
        EXPECT_TRUE(now == whole());
    }

    EXPECT_TRUE(platform::display::headless::SaveWindowPng(
        host.m_hWnd, (testsupport::PictureFolder() / "intraday_call_auction.png").string()));
    page.DestroyWindow();
}

// The first indicator chosen over the price asks for the one-minute bars; its line is
// evaluated and drawn only once they have arrived.
TEST_F(IntradayDrawnDayTest, AFirstIndicatorAsksForOneMinuteBarsAndIsDrawnAfterTheirEvaluation) {
    charttest::InstallScheme();
    auto* registered = new CIndicator;
    registered->m_strName = "CLOSEX";
    registered->m_nPlace = 1;
    auto* close = new CExpression("C", "CLOSE");
    close->m_nStyle = 1;
    registered->m_arExp.Add(close);
    g_MyAddIndicator(registered);
    CPChart::s_pChooseIndicator = [](CWnd*, CString& name, short& type) {
        name = "CLOSEX";
        type = 0;
        return true;
    };
    Show(stock);
    chart->Size(CRect(0, 0, 960, 600));
    ASSERT_TRUE(Deliver(chart->m_dwLiveID));
    const size_t before = Frames(2115).size();
    chart->OnCmdMsg(40011);
    ASSERT_TRUE(PumpUntil([&] { return Frames(2115).size() > before; }, 3000));
    CIndicator* attached = chart->m_PChart.GetIndicator();
    ASSERT_NE(attached, nullptr);
    const CExpression* line = attached->m_arExp[0];
    EXPECT_FALSE(line->m_bValid);  // nothing to evaluate yet
    charttest::Canvas early(960, 600);
    chart->m_PChart.DrawFormula(&early.dc);
    EXPECT_EQ(early.rec->Size(), 0u);

    ASSERT_TRUE(Deliver(chart->m_dw1MinID));
    const int groups = chart->m_1Minute.GroupCount();
    ASSERT_GT(groups, 0);
    ASSERT_TRUE(line->m_bValid);
    EXPECT_EQ(line->m_nEnd, groups);
    EXPECT_FLOAT_EQ(line->m_pValue[groups - 1],
                    chart->m_1Minute.Drawn()[static_cast<size_t>(groups - 1)].m_fClose);
    charttest::Canvas drawn(960, 600);
    chart->m_PChart.DrawFormula(&drawn.dc);
    int lines = 0;
    for (const auto& call : drawn.rec->Calls())
        if ((call.kind == platform::DrawKind::Line || call.kind == platform::DrawKind::Polyline) &&
            call.penColor == g_MyUiColor[23])
            ++lines;
    EXPECT_GT(lines, 0) << drawn.rec->Dump();
    CPChart::s_pChooseIndicator = nullptr;
    chart.reset();
    g_MyRemoveIndicators();
}

}  // namespace
