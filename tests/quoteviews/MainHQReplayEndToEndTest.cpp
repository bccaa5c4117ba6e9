// The main quote page's replay against the simulator: an A share opened live on the page, the
// replay started from the dialog's commands, the day's review snapshots (3203) arriving into
// the intraday chart's replay holder, the one-second timer and the quick steps moving through
// them across the midday break, and the live chart back after the replay; broken review
// answers leave everything as it was.
#include "MainHQFakes.h"
#include "PanelsFixture.h"
#include "TickerFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/quoteviews/MainHQMoudle.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/L2TabWnd.h"
#include "src/quoteviews/SideTabs.h"
#include "src/quotepanels/L1QuoteView.h"
#include "src/quotepanels/QuoteModule.h"
#include "views/depthpanels/DepthPanels.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/ReplayDay.h"

#include "platform/core/FileSystem.h"
#include "platform/display/Headless.h"
#include "platform/user/Paint.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace mainhqtest;
namespace hl = platform::display::headless;

constexpr LONG kMainHQReplayEndToEndTestShare = 600000;
constexpr int kDayRecords = 1440;  // 9:30:00 to 11:29:50 and 13:00:00 to 14:59:50, every 10 s

std::unique_ptr<quoteviews::IMainHQChart> ReplayPagePeriodOnly(int mode) {
    return mode == 1 ? MakeFakeChart(mode) : nullptr;
}

// Snapshots of the day up to hhmmss: six a minute from 9:30:00, none in the midday break.
int RecordsUpTo(int hhmmss) {
    const int seconds = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
    const int morning = std::clamp((seconds - 34200) / 10 + 1, 0, 720);
    const int afternoon = std::clamp((seconds - 46800) / 10 + 1, 0, 720);
    return morning + afternoon;
}

class MainHQReplayEndToEndTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        // The whole day of snapshots, so the replay can cross the midday break.
        quotesim::InstallReplayDay(server, market, {241});
        ASSERT_TRUE(Connect());
        ASSERT_NE(g_MyGetStock(kMainHQReplayEndToEndTestShare), nullptr);
        // No replay file of an earlier test: the holder starts empty.
        DeleteFile(g_MyGetStock(kMainHQReplayEndToEndTestShare)->GetReplayFilePath());
        CDataMng::m_pChildView = view;
        quoteviews::g_pMainHQChartMaker = ReplayPagePeriodOnly;
        CINIOperater(CMainHQMoudle::ConfigPath()).WriteInt("HQ", "Review_Pos", 1);
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, 1600, 900}));
        ASSERT_TRUE(dialog.CreateEx(0, nullptr, "play", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        MakePage(1);
    }
    void TearDown() override {
        page.reset();
        dialog.DestroyWindow();
        pageHost.DestroyWindow();
        quoteviews::g_pMainHQChartMaker = nullptr;
        CDataMng::m_pChildView = nullptr;
        g_MyHQType = 1;
        TickerFixture::TearDown();
    }
    // The page made anew on the share in a quote mode (1 level-1, 2 level-2), asked for its data.
    void MakePage(int hqType) {
        page.reset();
        g_MyHQType = hqType;
        page = std::make_unique<CMainHQView>();
        ASSERT_TRUE(page->Create(CRect(0, 0, 1600, 900), &pageHost, 7));
        page->set_play_dlg(&dialog);
        page->SetStockID(kMainHQReplayEndToEndTestShare);
        page->RequestData();
    }
    // The simulator's snapshot of the day that a replay at hhmmss shows (the newest not after it).
    quotesim::SimReplayRecord SnapshotAt(int hhmmss) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        const quotesim::SimStock& s = *market.Find(kMainHQReplayEndToEndTestShare);
        return quotesim::ReplayRecordAt(s, quotesim::MinuteDay(s, 0), RecordsUpTo(hhmmss) - 1);
    }

    COLQuotes* Chart() {
        auto* chartView = dynamic_cast<COLQuotesView*>(page->get_main_char());
        return chartView ? chartView->GetChart() : nullptr;
    }
    CReviewData* Holder() { return Chart() ? dynamic_cast<CReviewData*>(Chart()->m_pReviewData) : nullptr; }
    int ReviewHolders() {
        int n = 0;
        CStock* stock = g_MyGetStock(kMainHQReplayEndToEndTestShare);
        for (INT_PTR i = 0; stock && i < stock->m_arrDataMng.GetSize(); ++i)
            n += stock->m_arrDataMng[i]->m_nDataType == EM_DATA_REVIEW ? 1 : 0;
        return n;
    }
    LRESULT Send(UINT message, LPARAM arg = 0) { return page->SendMessage(message, 0, arg); }
    // Starts playing (2035) with the real timer taken away: the test drives timer 10 itself.
    LRESULT Start() {
        const LRESULT result = Send(2035);
        page->Module()->KillTimer(CMainHQMoudle::kReplayTimer);
        return result;
    }
    void Tick() { page->Module()->SendMessage(WM_TIMER, CMainHQMoudle::kReplayTimer, 0); }
    // Pumps, giving the page its replies, until the chart shows `minutes` live minutes.
    bool WaitLive(int minutes) {
        return PumpUntil(
            [&] {
                page->ProcData(1);
                return Chart() && !Chart()->m_bReview && Chart()->m_nReceived == minutes;
            },
            5000);
    }
    // Asks for the stock's review data, as the holder's request does, and waits for the day.
    bool LoadDay() {
        CReviewData* holder = Holder();
        if (!holder) return false;
        holder->GetData();
        return PumpUntil([&] { return Holder() && Holder()->m_nCount == kDayRecords; }, 5000);
    }
    int LastTimeSent(UINT message) const {
        for (auto it = dialog.got.rbegin(); it != dialog.got.rend(); ++it)
            if (it->first == message) return static_cast<int>(it->second);
        return -1;
    }
    float RecordPrice(int index) {
        float price = 0;
        std::memcpy(&price, Holder()->Record(index) + 4, sizeof price);
        return price;
    }

    shelltest::HostWnd pageHost;
    std::unique_ptr<CMainHQView> page;
    RecordingDialog dialog;
};

TEST_F(MainHQReplayEndToEndTest, ReplaysTheDayAcrossTheMiddayBreakAndReturnsToLive) {
    const int live = quotesim::LiveMinuteCount(market, quotesim::MinuteOptions{});
    ASSERT_TRUE(WaitLive(live));
    const float liveLast = Chart()->m_Minutes[static_cast<size_t>(live - 1)].fPrice;

    // Start: the chart's module takes the stock's replay holder in place of its live day.
    Send(2044, 112920);
    Send(3055, 30);
    EXPECT_EQ(Start(), 1);
    ASSERT_NE(Holder(), nullptr);
    EXPECT_EQ(Chart()->m_bReview, 1);
    EXPECT_EQ(Chart()->m_nReceived, 0);
    ASSERT_TRUE(LoadDay());
    EXPECT_EQ(ReviewHolders(), 1);
    const DWORD subscribed = static_cast<DWORD>(Holder()->m_nDataID);

    // The timer plays 30 s a tick: 11:29:20, 11:29:50, then over the break to 13:00:00.
    const struct {
        int time;
        short received;  // minutes shown: 11:29:xx folds onto 119, 13:00:xx is minute 121
    } ticks[] = {{112950, 120}, {130000, 122}, {130030, 122}};
    for (const auto& t : ticks) {
        Tick();
        EXPECT_EQ(page->Module()->m_nReplayTime, t.time);
        EXPECT_EQ(LastTimeSent(22054), t.time);
        EXPECT_EQ(LastTimeSent(22035), t.time);
        EXPECT_EQ(Chart()->m_lReviewTime, t.time);
        EXPECT_EQ(Chart()->m_nReviewPos, RecordsUpTo(t.time)) << t.time;
        EXPECT_EQ(Chart()->m_nReceived, t.received) << t.time;
    }
    // The afternoon's first snapshot is the chart's minute 121.
    EXPECT_FLOAT_EQ(Chart()->m_Minutes[121].fPrice, RecordPrice(723));
    // The picture at 13:30:00: the morning and half an hour of the afternoon.
    Send(2044, 133000);
    EXPECT_EQ(Chart()->m_nReceived, 152);  // 13:30:00 belongs to the minute 13:31
    RedrawWindow(pageHost.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hl::PumpPending(100);
    EXPECT_TRUE(
        hl::SaveWindowPng(pageHost.m_hWnd, (testsupport::PictureFolder() / "main_hq_replay.png").string()));

    // The quick step from "Review_Pos" over the same data: 1 and 11 give 10 s, 4 gives 120 s.
    for (auto [pos, step] : {std::pair{1, 10}, std::pair{4, 120}, std::pair{11, 10}}) {
        CINIOperater(CMainHQMoudle::ConfigPath()).WriteInt("HQ", "Review_Pos", pos);
        Send(3058);  // close reads "Review_Pos" again
        Start();
        if (Holder() && Holder()->m_nCount != kDayRecords) {
            ASSERT_TRUE(LoadDay()) << pos;
        }
        Send(2044, 100000);
        EXPECT_EQ(Send(2038), 1);
        const int want = quoteviews::AdvanceReplayTime(100000, step);
        EXPECT_EQ(want, step == 10 ? 100010 : 100200);
        EXPECT_EQ(page->Module()->m_nReplayTime, want) << pos;
        EXPECT_EQ(Chart()->m_nReviewPos, RecordsUpTo(want)) << pos;
    }

    // The end of the day is held at the last snapshot.
    Send(2041);
    EXPECT_EQ(LastTimeSent(22054), 145950);
    EXPECT_EQ(Chart()->m_nReviewPos, kDayRecords);

    // Leaving: the holder is given back and the live day returns; the replay file kept the day
    // for the later starts, and the review request's subscription was cancelled.
    Send(3058);
    EXPECT_EQ(Chart()->m_pReviewData, nullptr);
    EXPECT_EQ(ReviewHolders(), 0);
    EXPECT_EQ(page->Module()->m_bReplayActive, 0);
    ASSERT_TRUE(WaitLive(live));
    EXPECT_FLOAT_EQ(Chart()->m_Minutes[static_cast<size_t>(live - 1)].fPrice, liveLast);
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (const quotesim::ReceivedFrame& f : Frames(0))
                if (f.frame.head.dataId == subscribed) return true;
            return false;
        },
        3000));
}

TEST_F(MainHQReplayEndToEndTest, BrokenReviewAnswersChangeNothing) {
    ASSERT_TRUE(WaitLive(quotesim::LiveMinuteCount(market, quotesim::MinuteOptions{})));
    const struct {
        const char* rule;
        int records;  // what the holder holds afterwards
    } cases[] = {
        {"truncate 300", 0},
        {"garbage 64", 0},
        {"split 997 pause=1", kDayRecords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        if (!view->m_DataSocket.m_bConnected) {
            view->m_DataSocket.ConnectSvr();
            ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
        }
        server.ClearFaults();
        ASSERT_TRUE(server.AddFault(std::string(c.rule) + " type=3203"));
        Send(2044, 100000);
        Start();
        ASSERT_NE(Holder(), nullptr);
        Holder()->GetData();
        if (c.records) {
            EXPECT_TRUE(PumpUntil([&] { return Holder()->m_nCount == kDayRecords; }, 5000));
        } else {
            // The broken answer ends the connection; nothing of it reached the holder.
            EXPECT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected == 0; }, 5000));
        }
        EXPECT_EQ(Holder()->m_nCount, c.records);
        Tick();
        EXPECT_EQ(Chart()->m_nReviewPos, c.records ? RecordsUpTo(100001) : 0);
        EXPECT_EQ(Chart()->m_nReceived, c.records ? 32 : 0);
        Send(3058);
        EXPECT_EQ(ReviewHolders(), 0);
        server.ClearFaults();
    }
}

TEST_F(MainHQReplayEndToEndTest, TheBoardsReplayTheBookAndTheLevelTwoSideTabSaysItDoesNot) {
    // Level-1 quotes: the board shows the five levels each side of the replay time, the volumes
    // as the server's snapshot has them (shares, whole lots), none left at nothing.
    ASSERT_TRUE(WaitLive(quotesim::LiveMinuteCount(market, quotesim::MinuteOptions{})));
    EXPECT_EQ(Start(), 1);
    ASSERT_TRUE(LoadDay());
    Send(2044, 100000);
    quotesim::SimReplayRecord snapshot = SnapshotAt(100000);
    auto* l1 = dynamic_cast<CL1QuoteView*>(page->Module()->m_pL1Board.get());
    ASSERT_NE(l1, nullptr);
    int levelCells = 0;
    for (const CField& f : l1->Module()->m_Fields) {
        if (f.m_nFieldID < 8 || f.m_nFieldID > 27) continue;
        ++levelCells;
        EXPECT_FLOAT_EQ(f.m_fValue, snapshot.values[f.m_nFieldID - 2]) << "field " << f.m_nFieldID;
        if (f.m_nFieldID % 2 == 1) {
            EXPECT_GE(f.m_fValue, 100.0f) << "field " << f.m_nFieldID;
        }
    }
    EXPECT_EQ(levelCells, 20);
    Send(3058);

    // Level-2 quotes: the ten-level board shows the same five levels each side at the replay
    // time and follows the replay; the side tab under it is not replayed and says so above its
    // panel until the replay ends.
    MakePage(2);
    ASSERT_TRUE(WaitLive(quotesim::LiveMinuteCount(market, quotesim::MinuteOptions{})));
    auto* board = dynamic_cast<CL2QuoteView*>(page->Module()->m_pL2Board.get());
    auto* side = dynamic_cast<CL2TabWnd*>(page->Module()->m_pL2Side.get());
    ASSERT_NE(board, nullptr);
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->Module()->ReplayNoteRect().IsRectEmpty());
    EXPECT_EQ(Start(), 1);
    ASSERT_NE(Holder(), nullptr);
    if (Holder()->m_nCount != kDayRecords) {
        ASSERT_TRUE(LoadDay());  // the first replay's file holds the day already
    }
    for (int time : {100000, 100030}) {
        Send(2044, time);
        snapshot = SnapshotAt(time);
        const depthpanels::DepthBook& book = board->Module()->m_Book;
        ASSERT_TRUE(board->Module()->m_bHaveBook) << time;
        EXPECT_EQ(book.time, snapshot.time);
        EXPECT_EQ(book.levels, 5);
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_FLOAT_EQ(book.bids[k].price, snapshot.values[6 + 2 * k]) << time << " bid " << k;
            EXPECT_FLOAT_EQ(book.bids[k].volume, snapshot.values[7 + 2 * k]) << time << " bid " << k;
            EXPECT_FLOAT_EQ(book.asks[k].price, snapshot.values[16 + 2 * k]) << time << " ask " << k;
            EXPECT_FLOAT_EQ(book.asks[k].volume, snapshot.values[17 + 2 * k]) << time << " ask " << k;
        }
    }
    CL2TabMoudle* sideModule = side->Module();
    const CRect note = sideModule->ReplayNoteRect();
    ASSERT_FALSE(note.IsRectEmpty());
    EXPECT_GE(sideModule->m_rcPanel.top, note.bottom) << "the panel makes room for the note";
    paneltest::Canvas canvas(note.Width(), note.Height());
    sideModule->DrawReplayNote(&canvas.dc);
    EXPECT_NE(canvas.FindText(testsupport::U8(u8"本栏不随历史回放")), nullptr);
    RedrawWindow(pageHost.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hl::PumpPending(100);
    EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd,
                                  (testsupport::PictureFolder() / "main_hq_replay_level2.png").string()));

    // The end of the replay: the note goes and the board waits for its live book again.
    Send(3058);
    EXPECT_TRUE(sideModule->ReplayNoteRect().IsRectEmpty());
    EXPECT_EQ(sideModule->m_rcPanel.top, 0);
    EXPECT_EQ(board->Module()->m_bReview, 0);
    EXPECT_FALSE(board->Module()->m_bHaveBook);
}

}  // namespace
