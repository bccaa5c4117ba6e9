// The market monitor page against the simulator: it follows every A share through the quote
// pushes, lists the moves the market path made with the figures and times the pushes showed, is
// filtered by its check boxes, opens a stock on a double-click, and is drawn to pictures at the
// sizes the terminal shows it.
#include "TickerFixture.h"

#include "views/tapewatch/MarketMonitorDlg.h"
#include "views/tapewatch/TapeWatch.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/DataSocket.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/QuoteSession.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/display/Headless.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using tapewatch::MoveEvent;
using tapewatch::MoveKind;

// The colours of the scheme the terminal ships, for pictures a person would see.
void LoadShippedScheme() {
    const std::string bytes =
        testsupport::ReadBytes(testsupport::BuildProgramFolder() / "defineuser" / "uic" / u8"传统配色.uic");
    ASSERT_EQ(bytes.size(), sizeof g_MyUiColor);
    std::memcpy(g_MyUiColor, bytes.data(), bytes.size());
}

// What the server's push showed of the stock after a step.
struct Seen {
    float price;
    float time;
    float speed;
};

class MarketMonitorViewTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), m_savedColours);
        LoadShippedScheme();
        appstate::InitExePath();
        tapewatch::SaveTickedKinds(tapewatch::kAllMoveKinds);
    }
    void TearDown() override {
        if (page) {
            page->DestroyWindow();
            page.reset();
        }
        pageHost.DestroyWindow();
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), g_MyUiColor);
        TickerFixture::TearDown();
    }

    // A trading day on which a stock of the market touches its limit and opens it; the clock some
    // minutes before the stock's run, so that the monitor knows the stock before it moves.
    void ChooseLimitDay() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (int back = 0; back < 60 && !stock; ++back) {
            const uint32_t date = quotesim::TradingDaysBack(quotesim::kDefaultTradeDate, back);
            market.SetClock(date, 1000);
            for (const quotesim::SimStock& s : market.Stocks())
                if (!s.isIndex && s.today.move == quotesim::DayMove::LimitUpOpened) {
                    stock = &s;
                    break;
                }
        }
        ASSERT_NE(stock, nullptr);
        moves = quotesim::MoveMinutesOf(stock->today);
        market.SetClock(market.TradeDate(), quotesim::PositionTime(std::max(1, moves.runStart - kLead)));
    }

    void MakePage(int width, int height) {
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, width, height}));
        page = std::make_unique<CMarketMonitorMng>();
        ASSERT_TRUE(page->Create(CRect(0, 0, width, height), &pageHost, 7));
        view->onProcData = [this] { page->ProcData(1); };
        page->RequestData();
        ASSERT_TRUE(PumpUntil([&] { return page->Feed().Complete(); }, 5000));
    }

    // One market step, then the page until it holds what the push showed of the stock.
    Seen Step() {
        market.Advance();
        Seen seen{};
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const quotesim::SimStock& s = *market.Find(stock->id);
            seen = {quotesim::SnapshotValue(s, 2), quotesim::SnapshotValue(s, 7),
                    quotesim::SnapshotValue(s, 69)};
        }
        const datalink::MarketValuesFeed& feed = page->Feed();
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::optional<size_t> row = feed.RowOf(static_cast<LONG>(stock->id));
                return row && feed.Value(*row, feed.Column(tapewatch::kPriceField)) == seen.price &&
                       feed.Value(*row, feed.Column(tapewatch::kTimeField)) == seen.time;
            },
            5000));
        return seen;
    }

    std::vector<MoveEvent> EventsOf(MoveKind kind) const {
        std::vector<MoveEvent> out;
        for (const MoveEvent& e : page->Model().Log().Shown(tapewatch::kAllMoveKinds))
            if (e.kind == kind && e.stockId == static_cast<LONG>(stock->id)) out.push_back(e);
        return out;
    }

    void Picture(const char* file) {
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd, (testsupport::PictureFolder() / file).string()));
    }

    static constexpr int kLead = 6;
    shelltest::HostWnd pageHost;
    std::unique_ptr<CMarketMonitorMng> page;
    const quotesim::SimStock* stock = nullptr;
    quotesim::MoveMinutes moves;
    DWORD m_savedColours[64] = {};
};

TEST_F(MarketMonitorViewTest, ListsTheLimitMoveThePathMadeWithThePushedFigures) {
    ChooseLimitDay();
    ASSERT_TRUE(Connect());
    MakePage(1024, 700);
    const float limitUp = quotesim::LimitUpPrice(stock->prevClose);
    const CStock* terminalStock = g_MyGetStock(static_cast<LONG>(stock->id));
    ASSERT_NE(terminalStock, nullptr);

    // Through the run, the hold and the opening, a step a minute.
    std::vector<Seen> pushes;
    const int steps = moves.opened - moves.runStart + kLead + 2;
    for (int i = 0; i < steps; ++i) pushes.push_back(Step());

    // The limit: reached at the first push at it, opened at the first push below it after that.
    size_t reached = pushes.size(), opened = pushes.size();
    for (size_t i = 0; i < pushes.size(); ++i) {
        if (reached == pushes.size() && pushes[i].price == limitUp) reached = i;
        if (reached < i && opened == pushes.size() && pushes[i].price != limitUp) opened = i;
    }
    ASSERT_LT(reached, pushes.size());
    ASSERT_LT(opened, pushes.size());
    const std::vector<MoveEvent> ups = EventsOf(MoveKind::LimitUp);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_FLOAT_EQ(ups[0].figure, limitUp);
    EXPECT_EQ(ups[0].time, static_cast<int32_t>(pushes[reached].time));
    const std::vector<MoveEvent> opens = EventsOf(MoveKind::LimitUpOpened);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_FLOAT_EQ(opens[0].figure, pushes[opened].price);
    EXPECT_FLOAT_EQ(opens[0].figure, stock->today.openedAt);
    EXPECT_EQ(opens[0].time, static_cast<int32_t>(pushes[opened].time));

    // The run: its five-minute rise crossed two per cent, on heavy volume; each figure is the
    // push's own.
    const std::vector<MoveEvent> rises = EventsOf(MoveKind::RapidRise);
    ASSERT_FALSE(rises.empty());
    for (const MoveEvent& rise : rises) {
        bool matched = false;
        for (const Seen& p : pushes)
            matched = matched || (static_cast<int32_t>(p.time) == rise.time && p.speed == rise.figure);
        EXPECT_TRUE(matched) << rise.time;
        EXPECT_GE(rise.figure, 2.0f);
    }
    EXPECT_LE(rises.back().time, ups[0].time) << "a rise is seen at the latest as the limit is reached";
    EXPECT_FALSE(EventsOf(MoveKind::VolumeSurge).empty());

    // The list shows them newest first, with the stock's code and name.
    const std::vector<MoveEvent>& shown = page->Model().Shown();
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i - 1].time, shown[i].time);
    EXPECT_EQ(page->Grid().GetItemCount(), static_cast<int>(shown.size()));
    Picture("market_monitor_1024x700.png");

    pageHost.MoveWindow(0, 0, 2560, 1440, TRUE);
    page->MoveWindow(0, 0, 2560, 1440, TRUE);
    Picture("market_monitor_2560x1440.png");
    // The extended area's narrow pane: no code column, the boxes in rows.
    pageHost.MoveWindow(0, 0, 260, 420, TRUE);
    page->MoveWindow(0, 0, 260, 420, TRUE);
    EXPECT_EQ(page->Grid().Columns().size(), 4u);
    // Every column in sight beside the list's vertical bar: the figures are never cut.
    int columnsWidth = 0;
    for (const auto& column : page->Grid().Columns()) columnsWidth += column.width;
    EXPECT_LE(columnsWidth, 260 - 16);
    Picture("market_monitor_narrow.png");
}

TEST_F(MarketMonitorViewTest, CheckBoxesFilterAndADoubleClickOpensTheStock) {
    ChooseLimitDay();
    ASSERT_TRUE(Connect());
    MakePage(800, 500);
    for (int i = 0; i < moves.opened - moves.runStart + kLead + 1; ++i) Step();
    ASSERT_FALSE(EventsOf(MoveKind::LimitUp).empty());
    const size_t all = page->Model().Shown().size();

    // Unticking 涨停 by its box hides those rows and is kept in the settings.
    CXPCheckBox& box = page->KindBox(MoveKind::LimitUp);
    CRect rc;
    box.GetClientRect(&rc);
    hl::ClickClient(box.m_hWnd, POINT{6, rc.Height() / 2});
    hl::PumpPending();
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(page->Kinds() & tapewatch::KindBit(MoveKind::LimitUp), 0u);
    EXPECT_EQ(tapewatch::LoadTickedKinds() & tapewatch::KindBit(MoveKind::LimitUp), 0u);
    for (const MoveEvent& e : page->Model().Shown()) EXPECT_NE(e.kind, MoveKind::LimitUp);
    EXPECT_LT(page->Model().Shown().size(), all);
    EXPECT_EQ(page->Grid().GetItemCount(), static_cast<int>(page->Model().Shown().size()));
    // A page made later starts with the kinds as they were left.
    CMarketMonitorMng later;
    EXPECT_EQ(later.Kinds(), page->Kinds());
    hl::ClickClient(box.m_hWnd, POINT{6, rc.Height() / 2});
    hl::PumpPending();
    EXPECT_EQ(page->Model().Shown().size(), all);

    // A double-click on the top row opens its stock.
    std::vector<WPARAM> opened;
    view->onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == 1376) opened.push_back(wParam);
    };
    const CRect row = page->Grid().RowRect(0);
    ASSERT_FALSE(row.IsRectEmpty());
    hl::DoubleClick(hl::ClientToScreenPt(page->Grid().m_hWnd, row.CenterPoint()));
    hl::PumpPending();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(static_cast<LONG>(opened[0]), page->Model().Shown()[0].stockId);
    view->onMessage = nullptr;
}

// A push paints only the rows it brought: the drawn rows move down with the window's pixels and
// the new ones on top are painted, and the list looks as a whole repaint draws it, the reader's
// current row where it was.
TEST_F(MarketMonitorViewTest, APushPaintsOnlyItsNewRowsAndTheListLooksAsRepaintedWhole) {
    ChooseLimitDay();
    ASSERT_TRUE(Connect());
    MakePage(1024, 700);
    CDataGrid& grid = page->Grid();
    for (int i = 0; i < kLead; ++i) Step();
    hl::PumpPending();
    ASSERT_GE(grid.GetItemCount(), 3);
    // The reader keeps the third row current.
    page->KeyDown(VK_DOWN);
    page->KeyDown(VK_DOWN);
    hl::PumpPending();
    ASSERT_EQ(grid.m_nCurRow, 2);

    // What waits to be painted right after each push is taken, before the loop paints it.
    int partial = 0, whole = 0;
    view->onProcData = [&] {
        const int before = grid.GetItemCount();
        page->ProcData(1);
        const int after = grid.GetItemCount();
        const int shown = std::min(after, grid.m_nVisibleRows);
        RECT update{};
        if (after == before || after - before + 3 >= shown || !::GetUpdateRect(grid.m_hWnd, &update, FALSE))
            return;
        ++(update.bottom < grid.RowRect(shown - 1).bottom ? partial : whole);
    };
    for (int i = 0; i < moves.opened - moves.runStart + 2; ++i) {
        Step();
        hl::PumpPending();
    }
    view->onProcData = [this] { page->ProcData(1); };
    EXPECT_GT(partial, 0);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(grid.m_nCurRow, 2);

    Picture("market_monitor_pushed.png");
    grid.Invalidate(FALSE);
    Picture("market_monitor_repainted.png");
    EXPECT_EQ(testsupport::ReadBytes(testsupport::PictureFolder() / "market_monitor_pushed.png"),
              testsupport::ReadBytes(testsupport::PictureFolder() / "market_monitor_repainted.png"));
}

// The server's new-day command: the terminal drops the session, clears the quotes and comes back
// on the next trading day. The monitor starts that day afresh: the day before's events leave the
// list, and a stock that stood at its limit when the day before ended has not "opened" it when
// the new day's first push shows it elsewhere.
TEST_F(MarketMonitorViewTest, ANewTradingDayStartsTheListAgain) {
    ChooseLimitDay();
    ASSERT_TRUE(Connect());
    MakePage(800, 500);
    // Into the hold: the stock stands at its limit.
    for (int i = 0; i < moves.reached - moves.runStart + kLead + 1; ++i) Step();
    ASSERT_EQ(EventsOf(MoveKind::LimitUp).size(), 1u);
    ASSERT_TRUE(EventsOf(MoveKind::LimitUpOpened).empty());

    server.Broadcast(CDataSocket::kTypeServerCommand, 0, quotesim::ServerCommandBody(3, ""));
    ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected == 0; }, 5000));
    uint32_t next = market.TradeDate();
    do next = quotesim::CalendarDaysAfter(next, 1);
    while (quotesim::TradingDayOnOrBefore(next) != next);
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        market.SetClock(next, 935);
    }
    // The child view's reconnection, and the page asking again as the child view has it do: the
    // whole list of the new day comes.
    const uint64_t before = page->Feed().Layout();
    ASSERT_TRUE(Connect());
    page->RequestData();
    ASSERT_TRUE(PumpUntil([&] { return page->Feed().Layout() != before && page->Feed().Complete(); }, 5000));
    hl::PumpPending();
    EXPECT_TRUE(page->Model().Shown().empty());
    EXPECT_EQ(page->Grid().GetItemCount(), 0);
    EXPECT_TRUE(EventsOf(MoveKind::LimitUpOpened).empty());
    EXPECT_TRUE(EventsOf(MoveKind::LimitUp).empty());
}

// The monitor's own window takes its page into the child view's broadcasts while shown and out
// of them (its requests cancelled) while hidden.
TEST_F(MarketMonitorViewTest, TheWindowTakesPartInTheBroadcastsWhileShown) {
    ASSERT_TRUE(Connect());
    CMarketMonitorMngDlg* dialog = CMarketMonitorMngDlg::Make(nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowWindow(SW_SHOW);
    hl::PumpPending();
    ASSERT_FALSE(view->registrations.empty());
    EXPECT_EQ(view->registrations.back().first, 1);
    EXPECT_TRUE(PumpUntil(
        [&] {
            dialog->Page().ProcData(1);
            return dialog->Page().Feed().Complete();
        },
        5000));
    const DWORD firstPage = dialog->Page().Feed().DataId();
    dialog->SendMessage(WM_CLOSE);
    hl::PumpPending();
    EXPECT_EQ(view->registrations.back().first, 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (const quotesim::ReceivedFrame& f : Frames(0))
                if (f.frame.head.dataId == firstPage) return true;
            return false;
        },
        3000))
        << "the page's standing request is cancelled";
    dialog->DestroyWindow();
    delete dialog;
}

}  // namespace
