// The market fund statistics module and view: ranges and captions on records put in by hand,
// and against the simulator the requests it sends, the replies it stores, and the replies it
// refuses (nothing changes, the received flag is cleared).
#include "TickerFixture.h"

#include "src/capflow/FundFlowWire.h"
#include "src/capflow/NewFundsStatMngMoudle.h"
#include "src/capflow/NewFundsStatMngView.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

namespace hl = platform::display::headless;

constexpr LONG kShare = 600000;

// A series record whose eight values are base, base + 1, ... base + 7.
FundFlowRecord MarketRecordOf(float base) {
    FundFlowRecord r;
    for (int i = 0; i < 8; ++i) r.SetSlot(capflow::kValueSlots[i], base + static_cast<float>(i));
    return r;
}

class MarketStatsTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        // The industry index of the share, as the terminal marks it from the block files.
        stock = g_MyGetStock(kShare);
        ASSERT_NE(stock, nullptr);
        industry = g_MyGetStock(1399106);
        stock->m_lIndustryID = industry ? industry->GetID() : -1;
        module = std::make_unique<CNewFundsStatMngMoudle>();
    }
    void TearDown() override {
        module.reset();
        TickerFixture::TearDown();
    }
    // Waits for the slot's reply and lets the module read its slots.
    bool Fetch(int dataId) {
        if (!WaitReply(static_cast<DWORD>(dataId))) return false;
        module->ProcData(0);
        return true;
    }
    // Answers the next 2006 with this body instead of the simulator's.
    void AnswerSeries(const std::string& body) {
        server.OnMessage(capflow::kSeriesType, [body](quotesim::Session& s, const quotesim::Frame& request) {
            s.Reply(request, body);
        });
    }
    std::string SeriesBody(LONG id, int16_t kind, int32_t date, int16_t first, uint16_t count) {
        quotesim::BodyWriter w(quotesim::ByteOrder::Big);
        w.U32(static_cast<uint32_t>(id)).U16(static_cast<uint16_t>(kind)).U32(static_cast<uint32_t>(date));
        for (int i = 0; i < 5; ++i) w.U32(0);
        w.U8(1).U16(static_cast<uint16_t>(first)).U16(count);
        for (int k = 0; k < count; ++k) {
            w.U16(1000);
            for (int i = 0; i < 8; ++i) w.F32(static_cast<float>(k * 10 + i));
        }
        return w.Take();
    }

    CStock* stock = nullptr;
    CStock* industry = nullptr;
    std::unique_ptr<CNewFundsStatMngMoudle> module;
};

TEST_F(MarketStatsTest, TheRangesOfTheStatistics) {
    module->SetStockID(kShare);
    for (int p = 0; p <= 10; ++p)
        module->m_arrSeries[static_cast<size_t>(p)] = MarketRecordOf(100.0f * (p + 1));
    module->m_nSeriesCount = 11;
    const struct {
        int showType;
        short first, last;
        float a0;  // the buy amount of the range
    } cases[] = {
        {0, -1, -1, 1100},  // latest: the last held record
        {1, 1, 10, 1000},   // record 10 less record 0
        {1, 0, 10, 1100},   // from the open: record 10 itself
        {1, 0, 0, 0},       // one position from the open: nothing
        {1, 5, 60, 0},      // a range past the held records reads nothing
        {1, 8, 3, 0},       // a range backwards reads nothing
    };
    for (const auto& c : cases) {
        module->m_nShowType = c.showType;
        module->m_nFirst = c.first;
        module->m_nLast = c.last;
        std::fill(std::begin(module->m_fAcc), std::end(module->m_fAcc), -1.0f);
        FundRingData ring{};
        module->RunStatistics(ring);
        EXPECT_FLOAT_EQ(module->m_fAcc[0], c.a0) << c.showType << " " << c.first << ".." << c.last;
    }

    // Days: a range that starts today takes the latest series record, others sum the days.
    module->m_nShowType = 2;
    for (int i = 0; i < 5; ++i) {
        module->m_arrDaily[static_cast<size_t>(i)] = MarketRecordOf(10.0f);
        module->m_arrDaily[static_cast<size_t>(i)].date = 20240101 + i;
    }
    module->m_nDailyCount = 5;
    module->m_nFirst = 1;
    module->m_nLast = 3;
    module->m_nBeginDate = 20240102;
    FundRingData ring{};
    module->RunStatistics(ring);
    EXPECT_FLOAT_EQ(module->m_fAcc[0], 30);
    module->m_nBeginDate = g_MySystemDate = 20240105;
    module->RunStatistics(ring);
    EXPECT_FLOAT_EQ(module->m_fAcc[0], 1100);
}

TEST_F(MarketStatsTest, RiseFallBarTops) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(300, 200, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    // A block of height 70 whose axis lies at y = 100.
    const int counts[3] = {10, 5, 0};
    module->DrawRiseFallBars(&dc, CRect(0, 55, 300, 125), counts);
    std::vector<LONG> tops;
    for (const auto& c : recorder->CallsOf(platform::DrawKind::FillRect)) {
        EXPECT_EQ(c.rect.bottom, 100);
        tops.push_back(c.rect.top);
    }
    ASSERT_GE(tops.size(), 2u);
    EXPECT_EQ(tops[0], 43);
    EXPECT_EQ(tops[1], 71);
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
}

TEST_F(MarketStatsTest, Captions) {
    module->SetStockID(kShare);
    module->m_nSeriesCount = 121;
    g_MySystemDate = 20240105;
    for (int i = 0; i < 8; ++i) module->m_arrDaily[static_cast<size_t>(i)].date = 20160610 + i;
    const struct {
        int showType;
        short first, last;
        int32_t begin, end;
        const char* caption;
    } cases[] = {
        {0, -1, -1, 0, 0, "统计区间:  最新"},
        {1, 0, 120, 0, 0, "统计区间: 09:30 至 11:30(共121个)"},
        {2, 5, 5, 20160615, 20160615, "统计区间: 2016/06/15"},
        {2, 3, 7, 20160613, 20160617, "统计区间: 2016/06/13 至 2016/06/17(共5个)"},
        {2, -1, -1, 20240105, 20240105, "统计区间:  最新"},
        {2, -1, -1, 20160613, 20160617, "统计区间:  历史"},
    };
    for (const auto& c : cases) {
        module->m_nShowType = c.showType;
        module->m_nFirst = c.first;
        module->m_nLast = c.last;
        module->m_nBeginDate = c.begin;
        module->m_nEndDate = c.end;
        EXPECT_STREQ(module->RangeCaption().GetString(), c.caption);
    }
}

TEST_F(MarketStatsTest, RequestsRepliesAndACoveredDayRange) {
    module->SetStockID(kShare);
    module->RequestData();
    // Both replies are waited for before the module reads: ProcData reads every slot at once.
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(module->m_nSeriesID)));
    ASSERT_TRUE(Fetch(module->m_nFieldID));
    EXPECT_GT(module->m_nSeriesCount, 0);
    EXPECT_GT(module->m_arrSeries[static_cast<size_t>(module->m_nSeriesCount - 1)].Slot(3), 0);
    EXPECT_GT(module->m_nRising + module->m_nFalling + module->m_nUnchanged, 0);

    const auto series = Frames(capflow::kSeriesType);
    ASSERT_FALSE(series.empty());
    EXPECT_EQ(series.back().frame.body, capflow::EncodeSeriesRequest(kShare, 12, 0));
    const auto fields = Frames(capflow::kFieldValueType);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.back().frame.body,
              capflow::EncodeFieldRequest(stock->m_lIndustryID, {-3, -5, -4, 6, 67, 63, 61, 70, 71}));

    // A day range: the records arrive once; a narrower range inside them asks for nothing.
    module->SetShowType(2);
    module->SetDateBeginEnd(20231228, 20240105, 6);
    ASSERT_TRUE(Fetch(module->m_nDailyID));
    EXPECT_EQ(module->m_nDailyCount, 7);  // 2023-12-28 .. 2024-01-05, weekdays
    EXPECT_EQ(module->m_nFirst, 0);
    EXPECT_EQ(module->m_nLast, 6);
    EXPECT_EQ(Frames(capflow::kDailyType).back().frame.body,
              capflow::EncodeDailyRequest(kShare, 0, 20231228));
    const size_t sent = Frames(capflow::kDailyType).size();
    module->SetDateBeginEnd(20240102, 20240104, 3);
    EXPECT_EQ(module->m_nFirst, 3);
    EXPECT_EQ(module->m_nLast, 5);
    Drain();
    EXPECT_EQ(Frames(capflow::kDailyType).size(), sent);

    // A day reply that comes after the owner moved to a minute range keeps the positions.
    module->SetDateBeginEnd(20231201, 20240105, 30);
    module->SetShowType(1);
    module->SetDateBeginEnd(5, 20, 16);
    ASSERT_TRUE(Fetch(module->m_nDailyID));
    EXPECT_GT(module->m_nDailyCount, 0);
    EXPECT_EQ(module->m_nFirst, 5);
    EXPECT_EQ(module->m_nLast, 20);

    // Cancelling with flag 0 leaves the slots; flag 1 sends type-0 frames for all three.
    module->RemoveData(0);
    EXPECT_NE(Slot(static_cast<DWORD>(module->m_nSeriesID)), nullptr);
    module->RemoveData(1);
    EXPECT_TRUE(PumpUntil([&] { return Frames(0).size() >= 3; }, 5000));
}

TEST_F(MarketStatsTest, RefusedSeriesRepliesChangeNothing) {
    module->SetStockID(kShare);
    module->m_arrSeries[0] = MarketRecordOf(7);
    module->m_nSeriesCount = 1;
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"another stock", SeriesBody(kShare + 1, 12, 0, 0, 3)},
        {"another day", SeriesBody(kShare, 12, 20240104, 0, 3)},
        {"count beyond the body", SeriesBody(kShare, 12, 0, 0, 3).substr(0, 35 + 34 * 2)},
        {"a head cut short", SeriesBody(kShare, 12, 0, 0, 0).substr(0, 20)},
    };
    for (const auto& c : cases) {
        AnswerSeries(c.body);
        module->RequestStockSeries();
        ASSERT_TRUE(WaitReply(static_cast<DWORD>(module->m_nSeriesID))) << c.what;
        module->ProcData(0);
        EXPECT_EQ(Slot(static_cast<DWORD>(module->m_nSeriesID))->m_bRecv, 0) << c.what;
        EXPECT_EQ(module->m_nSeriesCount, 1) << c.what;
        EXPECT_FLOAT_EQ(module->m_arrSeries[0].Slot(3), 7) << c.what;
    }

    // first = -5 is stored from position 0; kind 13 at this module stores no values but the
    // count follows.
    AnswerSeries(SeriesBody(kShare, 12, 0, -5, 10));
    module->RequestStockSeries();
    ASSERT_TRUE(Fetch(module->m_nSeriesID));
    EXPECT_EQ(module->m_nSeriesCount, 10);
    EXPECT_FLOAT_EQ(module->m_arrSeries[0].Slot(3), 0);
    EXPECT_FLOAT_EQ(module->m_arrSeries[9].Slot(3), 90);
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(kShare).U16(13).U32(0);
    for (int i = 0; i < 5; ++i) w.U32(0);
    w.U8(1).U16(10).U16(2).U16(1000).U16(1000);
    AnswerSeries(w.Take());
    module->RequestStockSeries();
    ASSERT_TRUE(Fetch(module->m_nSeriesID));
    EXPECT_EQ(module->m_nSeriesCount, 12);
    EXPECT_FLOAT_EQ(module->m_arrSeries[10].Slot(3), 0);
}

TEST_F(MarketStatsTest, IndustryCountsFollowTheIndex) {
    module->SetStockID(kShare);
    module->RequestIndustryValues();
    ASSERT_TRUE(Fetch(module->m_nFieldID));
    const int rising = module->m_nRising;
    EXPECT_GT(rising + module->m_nFalling + module->m_nUnchanged, 0);
    // A stock of the same index keeps the counts; one without an index clears them.
    CStock* other = nullptr;
    for (const quotesim::SimStock& s : market.Stocks())
        if (!s.isIndex && static_cast<LONG>(s.id) != kShare && !other)
            other = g_MyGetStock(static_cast<LONG>(s.id));
    ASSERT_NE(other, nullptr);
    const LONG otherId = other->GetID();
    other->m_lIndustryID = stock->m_lIndustryID;
    module->SetStockID(otherId);
    EXPECT_EQ(module->m_nRising, rising);
    other->m_lIndustryID = -1;
    module->SetStockID(kShare);
    module->SetStockID(otherId);
    EXPECT_EQ(module->m_nRising + module->m_nFalling + module->m_nUnchanged, 0);

    // A reply with eight values for nine ids is dropped and consumed.
    server.OnMessage(capflow::kFieldValueType, [](quotesim::Session& s, const quotesim::Frame& request) {
        quotesim::BodyWriter w(quotesim::ByteOrder::Big);
        w.U32(0xFFFFFFFF).U16(8);
        for (int i = 0; i < 8; ++i) w.F32(2.9f);
        s.Reply(request, w.Take());
    });
    module->RequestIndustryValues();
    ASSERT_TRUE(Fetch(module->m_nFieldID));
    EXPECT_EQ(Slot(static_cast<DWORD>(module->m_nFieldID))->m_bRecv, 0);
    EXPECT_EQ(module->m_nRising, 0);
    // 2.9 and -2.9 are truncated toward zero; without an index object the counts still count.
    server.OnMessage(capflow::kFieldValueType, [](quotesim::Session& s, const quotesim::Frame& request) {
        quotesim::BodyWriter w(quotesim::ByteOrder::Big);
        w.U32(0xFFFFFFFF).U16(9).F32(2.9f).F32(1.0f).F32(-2.9f);
        for (int i = 0; i < 6; ++i) w.F32(5.0f);
        s.Reply(request, w.Take());
    });
    module->RequestIndustryValues();
    ASSERT_TRUE(Fetch(module->m_nFieldID));
    EXPECT_EQ(module->m_nRising, 2);
    EXPECT_EQ(module->m_nFalling, -2);
    EXPECT_EQ(module->m_nUnchanged, 1);
}

TEST_F(MarketStatsTest, TheViewLaysOutItsModuleAndPassesCallsOn) {
    CNewFundsStatMngView early;
    early.SetStockID(kShare);  // before OnCreate: stored, nothing else
    early.RequestData();
    early.SetShowType(2);
    EXPECT_EQ(early.Module(), nullptr);

    shelltest::HostWnd page;
    ASSERT_TRUE(page.Make(RECT{0, 0, 300, 200}));
    CNewFundsStatMngView view;
    view.SetOffsetRect(1, 2, 3, 4);
    ASSERT_TRUE(view.Create(CRect(0, 0, 0, 0), &page, 2001));
    view.ShowWindow(SW_HIDE);
    ASSERT_NE(view.Module(), nullptr);
    view.Module()->ShowWindow(SW_HIDE);
    view.MoveWindow(0, 0, 300, 200);
    CRect rc;
    view.Module()->GetWindowRect(&rc);
    view.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(1, 2, 297, 196));
    EXPECT_NE(view.Module()->GetStyle() & WS_VISIBLE, 0u);  // a size change shows it again
    EXPECT_EQ(view.Module()->GetDlgCtrlID(), 122);

    view.SetStockID(kShare);
    view.Module()->m_nShowType = 1;
    view.SetStockID(kShare);  // the same id: not even the module hears of it
    EXPECT_EQ(view.Module()->m_nShowType, 1);
    view.RemoveData(1);
}

TEST_F(MarketStatsTest, APictureAgainstTheSimulator) {
    g_MyUiColor[3] = RGB(255, 60, 60);
    g_MyUiColor[4] = RGB(0, 230, 0);
    g_MyUiColor[5] = RGB(230, 230, 230);
    g_MyUiColor[8] = RGB(230, 230, 0);
    g_MyUiColor[10] = RGB(192, 192, 192);
    shelltest::HostWnd page;
    ASSERT_TRUE(page.Make(RECT{0, 0, 260, 710}));
    CNewFundsStatMngView view;
    ASSERT_TRUE(view.Create(CRect(0, 0, 260, 710), &page, 2001));
    view.MoveWindow(0, 0, 260, 710);
    view.SetStockID(kShare);
    view.RequestData();
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(view.Module()->m_nSeriesID)));
    ASSERT_TRUE(WaitReply(static_cast<DWORD>(view.Module()->m_nFieldID)));
    view.ProcData(0);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(page.m_hWnd, (testsupport::PictureFolder() / "market_fund_stats.png").string()));
    view.RemoveData(1);
}

}  // namespace
