// The level-2 trade grid: the first reply's newest page and highlight, continuation against a
// requested range, paging that asks for older trades, the cell texts and colours, the index
// layout, notifications 1127 and 1128, replay of at most 50 trades, keypad + and -; against
// the simulator; a picture.
#include "PanelsFixture.h"
#include "TickerFixture.h"

#include "src/quoteviews/SBarViewL2.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Ticks.h"

#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using paneltest::AddStock;
using paneltest::PageRecordingChildView;
using paneltest::RecordingPage;
using paneltest::TickReply;
using paneltest::Trade;

constexpr LONG kSBarViewL2TestShare = 600036;   // Shanghai A share: 16-bit prices
constexpr LONG kSBarViewL2TestIndex = 1399001;  // Shenzhen index
constexpr LONG kOther = 1000002;

class SBarViewL2Test : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        AddStock(kSBarViewL2TestShare, "招商银行", STOCK_SH_A, 10.0f);
        AddStock(kSBarViewL2TestIndex, "深证成指", STOCK_SZ_INDEX, 10.0f);
        AddStock(kOther, "万科Ａ", STOCK_SZ_A, 10.0f);
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, 240, 400}));
        grid = new CSBarViewL2;
        ASSERT_TRUE(grid->Create(CRect(0, 0, 240, 400), &pageHost, 9));
        grid->SetStockID(kSBarViewL2TestShare);
        m = grid->Module();
    }
    void TearDown() override {
        grid->DestroyWindow();
        delete grid;
        pageHost.DestroyWindow();
        PanelsFixture::TearDown();
    }
    bool Reply(const std::string& body) { return m->ReadReply(body.data(), body.size(), 1); }
    std::string Text(int row, int column) const { return std::string(m->Cell(row, column).text); }
    // A grid notification as the grid sends it: from its window, with its id.
    void GridNotify(UINT code, DATAGRIDNOTIFY& n) {
        n.hdr = NMHDR{m->m_Grid.GetSafeHwnd(), CSBarViewL2Moudle::kGridID, code};
        m->SendMessage(WM_NOTIFY, CSBarViewL2Moudle::kGridID, reinterpret_cast<LPARAM>(&n));
    }

    shelltest::HostWnd pageHost;
    CSBarViewL2* grid = nullptr;
    CSBarViewL2Moudle* m = nullptr;
};

TEST_F(SBarViewL2Test, TheFirstReplyShowsTheNewestPageAndContinuationsKeepTheEnd) {
    const int page = m->m_nPage;
    ASSERT_GE(page, 10);
    ASSERT_LE(page, 50);
    EXPECT_EQ(page, std::clamp(m->m_Grid.m_nVisibleRows, 10, 50));
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 0, 200, 200 - page, page, true)));
    EXPECT_EQ(m->m_nTotal, 200);
    EXPECT_EQ(m->m_nViewStart, 200 - page);
    EXPECT_EQ(m->m_nViewEnd, 200);
    EXPECT_EQ(m->m_nFirstLoaded, 200 - page);
    EXPECT_EQ(m->m_Grid.GetItemCount(), page);
    EXPECT_EQ(m->m_Grid.m_nHighlightRow, page - 1) << "the newest trade";

    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 1, 203, 200, 3, true)));
    EXPECT_EQ(m->m_Grid.GetItemCount(), page + 3);
    EXPECT_EQ(m->m_Grid.m_nHighlightRow, page + 2);
    EXPECT_EQ(m->m_nViewEnd, 203);
    EXPECT_EQ(m->m_Grid.m_nStartRow + m->m_Grid.m_nVisibleRows, page + 3) << "the grid stays at its end";

    // A continuation that starts past the held end is stored right after it.
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 1, 210, 207, 3, true)));
    EXPECT_EQ(m->m_nLoadedEnd, 206);
    EXPECT_EQ(m->Trade(203)->time, 93207);
}

TEST_F(SBarViewL2Test, PagingPastTheHeldTradesAsksForMoreAndBackInsideAsksNothing) {
    const int page = m->m_nPage;
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 0, 200, 200 - page, page, true)));
    EXPECT_EQ(m->m_nRequestCount, page);
    EXPECT_EQ(m->KeyDown(VK_UP), 0);
    EXPECT_EQ(m->m_nViewStart, 200 - 2 * page);
    EXPECT_EQ(m->m_nRequestCount, 2 * page) << "older trades asked for";
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 0, 200, 200 - 2 * page, 2 * page, true)));
    EXPECT_EQ(m->m_nFirstLoaded, 200 - 2 * page);
    EXPECT_EQ(m->m_Grid.m_nStartRow, 0) << "the requested range's page";
    m->KeyDown(VK_DOWN);
    EXPECT_EQ(m->m_nViewStart, 200 - page);
    EXPECT_EQ(m->m_nRequestCount, 2 * page) << "inside the held range nothing more";
    EXPECT_LE(m->m_Grid.m_nStartRow, page) << "the page's first row is in view";
    EXPECT_GT(m->m_Grid.m_nStartRow + m->m_Grid.m_nVisibleRows, page);
    m->KeyDown(VK_DOWN);
    EXPECT_EQ(m->m_nViewStart, 200 - page) << "no page after the newest";
    EXPECT_EQ(m->KeyDown(VK_LEFT), 0);
}

TEST_F(SBarViewL2Test, CellTextsAndColours) {
    static const Trade trades[] = {
        {93001, 10.05f, 56000, 1, 3},
        {93005, 9.95f, 49900, -1, -1},
        {93059, 10.00f, 100, 0, 1},
        {93100, 0.0f, -5, 1, 2},
        {93100, 10.0f, std::numeric_limits<float>::quiet_NaN(), 1, 0},
    };
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 0, 5, 0, 5, true, [](int i) { return trades[i]; })));
    const struct {
        int row, column;
        const char* text;
        int colour;
    } cases[] = {
        {0, 0, "09:30", 10},   {1, 0, "    :05", 10}, {2, 0, "    :59", 10}, {3, 0, "09:31", 10},
        {4, 0, "    :00", 10}, {0, 1, "10.05", 3},    {1, 1, "9.95", 4},     {2, 1, "10.00", 5},
        {3, 1, "-", 5},        {0, 2, "560", 28},     {1, 2, "499", 8},      {2, 2, "1", 8},
        {3, 2, "-", 8},        {4, 2, "-", 8},        {0, 3, "B", 3},        {1, 3, "S", 4},
        {2, 3, "E", 5},        {0, 4, "3", 10},       {1, 4, "-", 10},       {5, 0, "", 0},
        {-1, 1, "", 0},
    };
    for (const auto& c : cases) {
        const quoteviews::L2Cell cell = m->Cell(c.row, c.column);
        EXPECT_EQ(std::string(cell.text), c.text) << c.row << "," << c.column;
        EXPECT_EQ(cell.colour, c.colour) << c.row << "," << c.column;
    }

    // Through the grid's notification: colours from the scheme, the background entry 0.
    DATAGRIDNOTIFY n{};
    n.A = 2;
    n.C = 0;
    GridNotify(kGridCellText, n);
    EXPECT_STREQ(n.text, "560");
    EXPECT_EQ(n.crText, g_MyUiColor[28]);
    EXPECT_EQ(n.crBack, g_MyUiColor[0]);
}

TEST_F(SBarViewL2Test, AnIndexShowsThreeEqualColumnsAndNoSideOrDeals) {
    grid->SetStockID(kSBarViewL2TestIndex);
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestIndex, 0, 3, 0, 3, false)));
    const auto& columns = m->m_Grid.Columns();
    ASSERT_EQ(columns.size(), 5u);
    const int third = (240 - 33) / 3;
    EXPECT_EQ(columns[0].width, third);
    EXPECT_EQ(columns[1].width, third);
    EXPECT_EQ(columns[2].width, third);
    EXPECT_EQ(columns[3].width, 0);
    EXPECT_EQ(columns[4].width, 0);
    EXPECT_EQ(Text(0, 3), "");
    EXPECT_EQ(Text(0, 4), "");
    grid->SetStockID(kSBarViewL2TestShare);
    EXPECT_EQ(columns[0].width, (240 - 33) / 4) << "back to four";
    EXPECT_EQ(columns[3].width, 10);
}

TEST_F(SBarViewL2Test, AnotherStocksReplyAndBrokenRepliesAreIgnored) {
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 0, 50, 40, 10, true)));
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"another stock", TickReply(kOther, 1, 60, 50, 10, true)},
        {"records cut short", TickReply(kSBarViewL2TestShare, 1, 60, 50, 10, true).substr(0, 40)},
        {"negative total", TickReply(kSBarViewL2TestShare, 1, -3, 0, 0, true)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Reply(c.body)) << c.what;
        EXPECT_EQ(m->m_nTotal, 50) << c.what;
        EXPECT_EQ(m->m_nLoadedEnd, 50) << c.what;
    }
}

TEST_F(SBarViewL2Test, ActivationOpensTheTickPageAndTheReportedRowIsAPosition) {
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 0, 200, 180, 20, true)));
    {
        PageRecordingChildView pages;
        RecordingPage page;
        pages.m_pCurView = &page;
        DATAGRIDNOTIFY n{};
        GridNotify(kGridRowActivate, n);
        m->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(pages.calls, (std::vector<std::string>{"ActivePanelView(6,0)", "ActivePanelView(6,0)"}));
        EXPECT_EQ(page.calls, (std::vector<std::string>{"SetStockID(600036)", "SetStockID(600036)"}));
        pages.m_pCurView = nullptr;
    }
    CModule::m_pChildView = view;
    DATAGRIDNOTIFY n{};
    n.A = 3;
    GridNotify(kGridRowChanged, n);
    EXPECT_EQ(n.A, 183);
}

TEST_F(SBarViewL2Test, KeypadPlusAndMinusEndTheSubscription) {
    EXPECT_EQ(m->KeyDown(VK_ADD), 1);
    EXPECT_EQ(m->KeyDown(VK_SUBTRACT), 1);
    EXPECT_EQ(grid->Input("02"), 1);
    EXPECT_EQ(grid->Input("2"), 0);
    EXPECT_EQ(grid->Input("002"), 0);
}

std::string ReplayRecord(int32_t time, float last, float volume, float deals, int8_t side) {
    std::string r(208, '\0');
    std::memcpy(r.data(), &time, 4);
    std::memcpy(r.data() + 4, &last, 4);
    std::memcpy(r.data() + 16, &volume, 4);
    std::memcpy(r.data() + 24, &deals, 4);
    r[108] = static_cast<char>(side);
    return r;
}

TEST_F(SBarViewL2Test, ReplayKeepsTheLatestFiftyTrades) {
    CReviewData holder;
    holder.m_head[0] = 20261214;
    for (int i = 0; i < 70; ++i)
        holder.Add(ReplayRecord(93000 + i, 10.0f, 500.0f * static_cast<float>(i + 1),
                                2.0f * static_cast<float>(i + 1), 1)
                       .data());
    m->m_nPage = 20;
    m->StartReview();
    EXPECT_EQ(m->m_nTotal, 0);
    EXPECT_EQ(m->m_nLoadedEnd, 20);
    CDataMng* const taken = m->m_pReviewData;
    m->m_pReviewData = &holder;
    m->Review(93100);
    ASSERT_EQ(m->m_nTotal, 50);
    EXPECT_EQ(m->m_nLoadedEnd, 50);
    EXPECT_EQ(m->Trade(0)->time, 93020) << "the oldest twenty dropped";
    EXPECT_EQ(m->Trade(49)->time, 93069);
    EXPECT_FLOAT_EQ(m->Trade(49)->volume, 500.0f);
    EXPECT_EQ(m->Trade(49)->count, 2);
    EXPECT_EQ(m->m_Grid.GetItemCount(), 50);
    m->Review(93002);
    EXPECT_EQ(m->m_nTotal, 3) << "an earlier time starts again";
    m->m_pReviewData = taken;
    m->EndReview();
    EXPECT_EQ(m->m_nTotal, -1);
    EXPECT_EQ(m->m_bReview, 0);
}

TEST_F(SBarViewL2Test, APicture) {
    ASSERT_TRUE(Reply(TickReply(kSBarViewL2TestShare, 0, 300, 300 - m->m_nPage, m->m_nPage, true, [](int i) {
        return Trade{93000 + (i / 20) * 100 + i % 20 * 3, 10.0f + 0.01f * static_cast<float>((i * 7) % 9 - 4),
                     static_cast<float>(i % 11 == 0 ? 80000 : 100 * (1 + i % 17)),
                     static_cast<int8_t>(i % 3 - 1), static_cast<int16_t>(i % 5)};
    })));
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd,
                                  (testsupport::PictureFolder() / "level2_trade_grid.png").string()));
}

// ---- Against the simulator ------------------------------------------------------------------------

class SBarViewL2LoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        quotesim::InstallQuoteMessages(server, whole);
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil(
            [&] { return view->m_DataSocket.m_bConnected != 0 && g_MyGetStock(kShare600000) != nullptr; },
            10000));
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, 240, 400}));
    }
    static constexpr LONG kShare600000 = 600000;
    quotesim::Market whole{quotesim::Market::Full{}, 11};
    shelltest::HostWnd pageHost;
};

TEST_F(SBarViewL2LoopbackTest, TheNewestPageThenPushesThenOlderTrades) {
    auto* grid = new CSBarViewL2;
    ASSERT_TRUE(grid->Create(CRect(0, 0, 240, 400), &pageHost, 9));
    grid->SetStockID(kShare600000);
    CSBarViewL2Moudle* m = grid->Module();
    ASSERT_TRUE(WaitReply(m->m_dwDataID));
    grid->ProcData(1);
    int total = 0;
    {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        total = quotesim::TickCountAt(*whole.Find(kShare600000));
    }
    ASSERT_EQ(m->m_nTotal, total);
    EXPECT_EQ(m->m_nViewEnd, total);
    EXPECT_EQ(m->m_nLoadedEnd, total);
    EXPECT_EQ(m->m_Grid.m_nHighlightRow, m->m_Grid.GetItemCount() - 1);

    whole.Advance();
    ASSERT_TRUE(PumpUntil([&] {
        grid->ProcData(1);
        return m->m_nTotal > total;
    }));
    EXPECT_EQ(m->m_nViewEnd, m->m_nTotal) << "the page follows the pushes";
    grid->SendMessage(WM_KEYDOWN, VK_UP, 0);
    grid->SendMessage(WM_KEYDOWN, VK_UP, 0);
    ASSERT_TRUE(PumpUntil([&] {
        grid->ProcData(1);
        return m->m_nFirstLoaded <= m->m_nViewStart;
    }));
    grid->RemoveData(1);
    grid->DestroyWindow();
    delete grid;
}

TEST_F(SBarViewL2LoopbackTest, BrokenRepliesDoNoHarmAndSplitOrSlowOnesArrive) {
    auto reconnect = [&] {
        if (view->m_DataSocket.m_bConnected) return;
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
    };
    for (const char* rule : {"garbage 40 times=1", "truncate 30 times=1", "drop times=1"}) {
        SCOPED_TRACE(rule);
        reconnect();
        server.ClearFaults();
        ASSERT_TRUE(server.AddFault(std::string(rule) + " type=2007"));
        auto* grid = new CSBarViewL2;
        ASSERT_TRUE(grid->Create(CRect(0, 0, 240, 400), &pageHost, 9));
        grid->SetStockID(kShare600000);
        WaitReply(grid->Module()->m_dwDataID, 600);
        grid->ProcData(1);
        EXPECT_EQ(grid->Module()->m_nTotal, -1);
        EXPECT_EQ(grid->Module()->m_Grid.GetItemCount(), 0);
        grid->RemoveData(1);
        grid->DestroyWindow();
        delete grid;
        server.ClearFaults();
    }
    for (const char* rule : {"split 5 pause=1 type=2007", "delay 200 type=2007"}) {
        SCOPED_TRACE(rule);
        reconnect();
        ASSERT_TRUE(server.AddFault(rule));
        auto* grid = new CSBarViewL2;
        ASSERT_TRUE(grid->Create(CRect(0, 0, 240, 400), &pageHost, 9));
        grid->SetStockID(kShare600000);
        ASSERT_TRUE(PumpUntil(
            [&] {
                grid->ProcData(1);
                return grid->Module()->m_nTotal > 0;
            },
            8000));
        EXPECT_EQ(grid->Module()->m_nLoadedEnd, grid->Module()->m_nTotal);
        grid->RemoveData(1);
        grid->DestroyWindow();
        delete grid;
        server.ClearFaults();
    }
}

}  // namespace
