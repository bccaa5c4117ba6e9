// The main quote page in the terminal's child view against the quote simulator: its K-line
// chart as the page drives it, an A share in both quote types from the intraday chart to the
// K-line chart, Page Down through a board sorted by 涨幅, and broken replies that leave the page
// working.
#include "BuiltPagesFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/blocksets/Group.h"
#include "src/chipdist/CostMngView.h"
#include "src/chipdist/CostMode.h"
#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/appstate/UiColor.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/intradaychart/SmallHisQuotesDlg.h"
#include "src/mktdesk/BuiltPages.h"
#include "src/mktdesk/MainHQPeriodChart.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/quoteviews/MainHQLayout.h"
#include "src/quoteviews/MainHQMoudle.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/ExternTabWnd.h"
#include "src/shellhost/PageRegistry.h"
#include "src/spotintraday/GjsHistoryMinuteDlg.h"
#include "src/spotintraday/HisBarModuleGjs.h"
#include "src/spotintraday/OLQuotesModuleG.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsDayMinutes.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PeriodBars.h"

#include "platform/afx/CmdTarget.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Input.h"
#include "platform/user/Msg.h"
#include "platform/user/SysMetrics.h"

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace childviewtest;

constexpr LONG kShare = 600000;    // a Shanghai A share of the simulated market
constexpr LONG kOverlay = 1;       // the Shanghai composite
constexpr short kRiseField = 353;  // 涨幅
constexpr int kPeriodDay = 1;      // the K-line controller's day period

// The day window the Enter key opens on a day bar, recording what it is shown.
class RecordingDayWindow final : public IHisDayWindow {
public:
    void SetCaption(const CString&) override {}
    void Center() override {}
    void Show() override {}
    void SetOwner(CWnd*) override {}
    void SetStockID(LONG id) override { stock = id; }
    void ChangeHisDate(LONG yyyymmdd) override { date = yyyymmdd; }
    LONG stock = 0;
    LONG date = 0;
};
RecordingDayWindow g_dayWindow;

class MainHQEndToEndTest : public BuiltPagesTest {
protected:
    void PrepareProgram() override {
        // The charts draw in the colours of the default scheme.
        g_MyLoadUIColor("传统配色", g_MyUiColor);
        // The indicators the K-line panes show by default: the main pane's over the candles.
        for (const auto& [name, place] :
             {std::pair{"MA", 1}, {"VOL", 0}, {"MACD", 0}, {"KDJ", 0}, {"RSI", 0}}) {
            auto* indicator = new CIndicator;
            indicator->m_strName = name;
            indicator->m_nPlace = static_cast<BYTE>(place);
            g_MyAddIndicator(indicator);
        }
    }

    void SetUp() override {
        BuiltPagesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(g_MyGetStock(kShare), nullptr);
        m_savedHQType = g_MyHQType;
        g_dayWindow = {};
        CHisQuotesView::s_pDayWindow = [](bool) -> IHisDayWindow* { return &g_dayWindow; };
    }

    void TearDown() override {
        BuiltPagesTest::TearDown();
        if (m_bShippedSettings)
            for (const char* name : kShippedSettings) fs::remove(testsupport::ProgramFolder() / name);
        g_MyHQType = m_savedHQType;
        CHisQuotesView::s_pDayWindow = nullptr;
        g_MyRemoveIndicators();
    }

    // The main quote page of the child view showing the stock, in that quote type.
    CMainHQView* OpenPage(int hqType, LONG stock) {
        g_MyHQType = hqType;
        if (view->ActivePanelView(3, 0) != 1) return nullptr;
        auto* page = dynamic_cast<CMainHQView*>(view->m_pCurView);
        if (!page) return nullptr;
        page->SetStockID(stock);
        page->RequestData();
        return page;
    }
    static CHisQuotesView* KLineView(CMainHQView* page) {
        return dynamic_cast<CHisQuotesView*>(page->get_main_char());
    }
    static CHisQuotes* KLine(CMainHQView* page) {
        CHisQuotesView* kline = KLineView(page);
        return kline ? kline->GetChart() : nullptr;
    }
    // Switches the page to its K-line chart (F5) and waits for the drawn day bars of its stock.
    bool ShowKLine(CMainHQView* page) {
        if (page->get_chart_type() != 1) page->Input("05");
        return WaitForBars(page);
    }
    // Runs the thread's messages until done or until the time is up, looking at the clock after
    // every message, and counts the paint messages each window got meanwhile.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            MSG msg;
            if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_PAINT) ++paints[msg.hwnd];
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return true;
    }
    bool WaitForBars(CMainHQView* page, int timeoutMs = 10000) {
        const bool arrived = RunUntil(
            [&] {
                CHisQuotes* chart = KLine(page);
                return chart && chart->m_lStockID == page->Module()->GetStockID() && chart->m_nCount > 0;
            },
            timeoutMs);
        Repaint();
        return arrived;
    }
    void Repaint() {
        parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hl::PumpPending(200);
    }
    // The period requests (2012) the server received for a stock, as their bar kinds.
    std::vector<int> PeriodRequestKinds(LONG stock) const {
        std::vector<int> kinds;
        for (const quotesim::ReceivedFrame& r : server.Received()) {
            const std::string& b = r.frame.body;
            if (r.frame.head.type != quotesim::kPeriodDataType || b.size() < 6) continue;
            const auto byte = [&b](size_t i) {
                return static_cast<uint32_t>(static_cast<unsigned char>(b[i]));
            };
            const uint32_t id = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
            if (id == static_cast<uint32_t>(stock)) kinds.push_back(static_cast<int>(byte(4) << 8 | byte(5)));
        }
        return kinds;
    }
    void Reconnect() {
        if (view->m_DataSocket.m_bConnected) return;
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(hl::PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
    }
    // The table's board of Shanghai A shares sorted by a field, descending, handed to the page.
    static void GiveBoard(CMainHQView* page, short field) {
        CGroup board;
        board.m_dwType = STOCK_SH_A;
        board.m_strClassName = CGroup::kSystemClass;
        board.m_nSortID = field;
        board.m_cSortDir = -1;
        board.init();
        page->SetGroup(board);
        page->Request_QueryValueByFields();
    }
    bool SavePicture(const char* name) {
        Repaint();
        return hl::SaveWindowPng(parent.m_hWnd, (testsupport::PictureFolder() / name).string());
    }

    static constexpr const char* kShippedSettings[] = {"config_hq.ini", "config_HisQuotes.ini"};
    bool m_bShippedSettings = false;  // a test put the shipped settings into the program folder
    int m_savedHQType = 1;
    std::map<HWND, int> paints;
    // The chart's questions (an overlay asks for the percentage axis) are answered "no".
    platform::ui::ScopedMessageBoxResponder m_boxes{[](const platform::ui::MessageBoxInfo&) { return IDNO; }};
};

// ---- a first start ----

TEST_F(MainHQEndToEndTest, AFirstStartWithTheShippedSettingsShowsTheFirstRunPanes) {
    // The program folder as a new installation has it: the shipped settings of the main quote
    // page and of the period chart (gone again once the page has written its own at the end).
    m_bShippedSettings = true;
    for (const char* name : kShippedSettings)
        fs::copy_file(testsupport::BuildProgramFolder() / name, testsupport::ProgramFolder() / name,
                      fs::copy_options::overwrite_existing);
    // The indicators of the first-run panes, as the program's system indicators have them (the
    // child view's start left the registry empty).
    for (const auto& [name, place] : {std::pair{"MA", 1}, {"VOL", 0}, {"MACD", 0}, {"RSI", 0}}) {
        if (g_MyGetIndicator(name, 0)) continue;
        auto* indicator = new CIndicator;
        indicator->m_strName = name;
        indicator->m_nPlace = static_cast<BYTE>(place);
        g_MyAddIndicator(indicator);
    }
    CMainHQView* page = OpenPage(1, kShare);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowKLine(page));
    // The page laid itself out from the screen and kept the sizes it chose.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const quoteviews::MainHQSizes sizes = quoteviews::FirstRunSizes(cx, cy);
    EXPECT_EQ(page->Module()->m_sizes.barWidth, sizes.barWidth);
    const CINIOperater hq(CString(g_MyExePath) + "config_hq.ini");
    EXPECT_EQ(hq.GetInt("MainHQView", "BARWINWIDTH", -5), sizes.barWidth);

    // The K-line chart shows the four first-run panes in the first-run proportions, whatever
    // the page's tab type asks of the (empty) template list.
    CHisQuotes& q = *KLine(page);
    ASSERT_EQ(q.m_arrChart.GetSize(), 4);
    const char* const names[] = {"MA", "VOL", "MACD", "RSI"};
    const quoteviews::FirstRunPanes panes = quoteviews::FirstRunPaneHeights(cy);
    const int weights[] = {panes.chart1, panes.chart2, panes.chart3, panes.chart4};
    const int total = q.Pane(3)->m_rect.bottom - q.Pane(0)->m_rect.top;
    ASSERT_GT(total, 0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(q.Pane(i)->m_strIndName, names[i]);
        const double share = double(q.Pane(i)->m_rect.Height()) / total;
        EXPECT_NEAR(share, double(weights[i]) / (panes.chart1 + panes.chart2 + panes.chart3 + panes.chart4),
                    0.02);
    }
    EXPECT_EQ(q.m_nTemplateMode, 0);
    EXPECT_TRUE(SavePicture("main_hq_first_start.png"));
}

// ---- the K-line chart as the page drives it ----

TEST_F(MainHQEndToEndTest, ThePageDrivesItsKLineChartThroughTheAdapter) {
    CMainHQView* page = OpenPage(1, kShare);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowKLine(page));
    CMainHQMoudle& module = *page->Module();
    quoteviews::IMainHQChart* chart = module.m_pCharts[1].get();
    ASSERT_NE(chart, nullptr);
    CHisQuotesView* kline = KLineView(page);
    ASSERT_NE(kline, nullptr);
    EXPECT_EQ(chart->View(), kline);
    EXPECT_EQ(chart->Module(), kline->GetChart());
    EXPECT_EQ(chart->HistoryQuote(), kline->GetChart());
    CHisQuotes& q = *kline->GetChart();
    // The page made it with the overlay switch on and shows its day bars.
    EXPECT_EQ(chart->OverlaySwitch(), 1);
    EXPECT_EQ(chart->GetDataType(), kPeriodDay);
    EXPECT_EQ(chart->BarCount(), q.m_nCount);
    EXPECT_FALSE(q.m_KHit.empty()) << "candles drawn";

    auto* host = dynamic_cast<mktdesk::MainHQPeriodChart*>(chart);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->Host(), nullptr) << "the controller reaches the page";
    EXPECT_EQ(q.m_pHostPage, host->Host());
    EXPECT_EQ(q.m_pPageAbove, host->Host());

    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    const std::vector<Case> cases = {
        {"size flags reach the controller", [&] { chart->SetSizeFlags(2, 1, 1); },
         [&] { return q.m_bBigChart == 2 && q.m_bLargeChartVert == 1 && q.m_bMidChart == 1; }},
        {"the large flag alone", [&] { chart->SetLargeFlag(0); },
         [&] { return q.m_bBigChart == 0 && q.m_bLargeChartVert == 1 && q.m_bMidChart == 1; }},
        {"no cursor", [&] { q.LeaveCursorMode(); }, [&] { return chart->CursorPos() == -1; }},
        {"the keyboard cursor on the last bar", [&] { kline->KeyDown(VK_LEFT); },
         [&] { return chart->CursorPos() >= 0 && chart->CursorPos() == q.m_nCursorPos; }},
        {"Enter with the cursor opens the bar's day", [&] { page->KeyDown(VK_RETURN); },
         [&] { return page->get_chart_type() == 1 && g_dayWindow.stock == kShare && g_dayWindow.date > 0; }},
        {"an overlay added", [&] { chart->RefStocksAdd(kOverlay); },
         [&] { return chart->RefStocksFind(kOverlay) == 1 && q.RefStocks_Find(kOverlay) == 1; }},
        {"the overlay removed", [&] { chart->RefStocksRemove(kOverlay); },
         [&] { return chart->RefStocksFind(kOverlay) == 0; }},
        {"all overlays removed",
         [&] {
             chart->RefStocksAdd(kOverlay);
             chart->RefStocksRemoveAll();
         },
         [&] { return chart->RefStocksFind(kOverlay) == 0; }},
        {"the automatic overlays as flags", [&] { q.m_bRefGrial = 1, q.m_bRefIndust = 0; },
         [&] {
             bool marketIndex = false, industry = true;
             return chart->OverlayFlags(marketIndex, industry) && marketIndex && !industry;
         }},
        {"week bars", [&] { page->OnCmdMsg(30219, CN_COMMAND, nullptr, nullptr); },
         [&] { return chart->GetDataType() == q.m_nPeriod && chart->GetDataType() != kPeriodDay; }},
        {"the template tab for an index's sort", [&] { chart->SetHQTypeSort(1); },
         [&] { return kline->GetTabMode() == 1; }},
        {"a drawing tool chosen from the page's menu", [&] { page->OnMenu(30305); },
         [&] {
             CCmdUI ui;
             ui.m_nID = 30305;
             return chart->OnUpdateMenu(&ui) == 1 && ui.m_nCheck == 1;
         }},
        {"replay data taken from the stock", [&] { chart->EnterReplayData(kShare); },
         [&] { return q.m_pReviewData != nullptr; }},
        {"and given back", [&] { chart->LeaveReplayData(); },
         [&] { return q.m_pReviewData == nullptr && q.m_bReview == 0 && chart->LastReplayTime() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_TRUE(c.holds());
    }
}

// The chip tab beside the K-line chart: moving the pointer over the chart's candles shows the
// distribution of the bar under it, on the simulator's day bars.
TEST_F(MainHQEndToEndTest, TheChipTabFollowsThePointerOverTheKLineChart) {
    CMainHQView* page = OpenPage(1, kShare);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowKLine(page));
    auto* side = dynamic_cast<CExternTabWnd*>(page->Module()->m_pExtern.get());
    ASSERT_NE(side, nullptr);
    CExternTabMoudle* tabs = side->Module();
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(tabs->m_pCost, nullptr);
    // On the K-line chart the strip reads "资金统计", "筹码".
    tabs->m_wndTab.SetCurSel(1);
    NMHDR hdr{tabs->m_wndTab.m_hWnd, 1, TCN_SELCHANGE};
    tabs->SendMessage(WM_NOTIFY, TCN_SELCHANGE, reinterpret_cast<LPARAM>(&hdr));
    CCostMngView& chip = *tabs->m_pCost;
    EXPECT_TRUE(chip.IsWindowVisible());
    EXPECT_EQ(tabs->m_pCurView, &chip);

    CHisQuotesView* kline = KLineView(page);
    CHisQuotes* q = KLine(page);
    ASSERT_NE(q, nullptr);
    ASSERT_GT(q->m_arrChart.GetSize(), 0);
    EXPECT_EQ(chip.Module()->m_pHisQuotes, q);
    const short bar = static_cast<short>(q->m_nDrawEnd - 8);
    ASSERT_GE(bar, q->m_nDrawFirst);
    const CRect main = q->Pane(0)->m_rect;
    hl::MoveToClient(kline->m_hWnd, POINT{q->Pos2X(bar), (main.top + main.bottom) / 2});
    const CCostCalc& calc = chip.Module()->m_calc;
    ASSERT_TRUE(RunUntil(
        [&] { return calc.date == static_cast<unsigned>(q->m_Drawn[static_cast<size_t>(bar)].m_lDate); },
        5000))
        << calc.date;
    EXPECT_FLOAT_EQ(calc.curPrice, q->m_Drawn[static_cast<size_t>(bar)].m_fClose);
    EXPECT_GT(calc.total, 0);
    EXPECT_NEAR(calc.shareAll, 100, 0.01);
    EXPECT_TRUE(SavePicture("mktdesk_mainhq_chip.png"));
    EXPECT_FALSE(chip.Module()->m_points[CCostMode::kPointsAll].empty()) << "rows laid out when painted";
}

TEST_F(MainHQEndToEndTest, TheControllerChangesThePageThroughItsHost) {
    CMainHQView* page = OpenPage(1, kShare);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowKLine(page));
    CMainHQMoudle& module = *page->Module();
    IHisQuotesPage* host = KLine(page)->m_pHostPage;
    ASSERT_NE(host, nullptr);
    CRect client;
    module.GetClientRect(&client);
    EXPECT_EQ(host->GetClientRect(), client);

    // The size buttons: the large and the middle chart exclude each other on the page.
    host->set_flag_of_mid_char(1);
    host->set_flag_of_large_char(2);
    EXPECT_EQ(module.m_flags.large, 2);
    EXPECT_EQ(module.m_flags.mid, 0);
    EXPECT_EQ(host->get_flag_of_large_chart(), 2);
    host->Resize(client.Width(), client.Height());
    EXPECT_EQ(module.Rects().chart.Width(), client.Width()) << "the large chart fills the page";
    host->set_flag_of_large_char(0);
    host->set_flag_of_large_char_vert(2);
    EXPECT_EQ(module.m_flags.largeVer, 2);
    host->Resize(client.Width(), client.Height());
    EXPECT_EQ(module.Rects().chart.bottom, client.bottom) << "no linked-stock strip under the chart";
    host->set_flag_of_large_char_vert(0);
    host->Resize(client.Width(), client.Height());

    // "05" typed into the chart goes back to the intraday chart.
    EXPECT_EQ(host->Input("05"), 1);
    EXPECT_EQ(page->get_chart_type(), 0);
    EXPECT_NE(dynamic_cast<COLQuotesView*>(page->get_main_char()), nullptr);
}

// ---- an A share end to end ----

class MainHQQuoteTypeTest : public MainHQEndToEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(MainHQQuoteTypeTest, AnAShareFromTheIntradayChartToItsDayBars) {
    const int hqType = GetParam();
    CMainHQView* page = OpenPage(hqType, kShare);
    ASSERT_NE(page, nullptr);
    CMainHQMoudle& module = *page->Module();
    EXPECT_EQ(module.L1TabWnd() != nullptr, hqType == 1);
    EXPECT_EQ(module.L2TabWnd() != nullptr, hqType == 2);
    auto* intraday = dynamic_cast<COLQuotesView*>(page->get_main_char());
    ASSERT_NE(intraday, nullptr);
    ASSERT_TRUE(hl::PumpUntil([&] { return module.m_pCharts[0]->BarCount() > 1; }, 10000))
        << "the intraday minutes arrive";
    if (hqType == 1) {
        EXPECT_TRUE(SavePicture("mktdesk_mainhq_intraday_level1.png"));
    }

    // F5: the K-line chart asks for its day page and draws the bars.
    ASSERT_TRUE(ShowKLine(page));
    EXPECT_EQ(page->get_chart_type(), 1);
    EXPECT_FALSE(intraday->IsWindowVisible());
    CHisQuotesView* kline = KLineView(page);
    ASSERT_NE(kline, nullptr);
    EXPECT_TRUE(kline->IsWindowVisible());
    CRect shown;
    kline->GetWindowRect(&shown);
    module.ScreenToClient(&shown);
    EXPECT_EQ(shown, module.Rects().chart);
    EXPECT_EQ(PeriodRequestKinds(kShare).front(), 1) << "day bars";
    EXPECT_FALSE(KLine(page)->m_KHit.empty());
    if (hqType == 2) {
        EXPECT_TRUE(SavePicture("mktdesk_mainhq_period_level2.png"));
    }

    // And back to the intraday chart.
    page->Input("05");
    EXPECT_EQ(page->get_chart_type(), 0);
    EXPECT_TRUE(intraday->IsWindowVisible());
    EXPECT_FALSE(kline->IsWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(QuoteTypes, MainHQQuoteTypeTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

TEST_F(MainHQEndToEndTest, PageDownWalksABoardSortedByRiseOnTheKLineChart) {
    CMainHQView* page = OpenPage(1, kShare);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowKLine(page));
    GiveBoard(page, kRiseField);
    const CGroup& group = page->Module()->m_Group;
    ASSERT_TRUE(hl::PumpUntil([&] { return page->Module()->m_nValueRefills > 0; }, 10000));
    ASSERT_GE(group.m_arrStock.GetSize(), 3);

    page->SetStockID(group.m_arrStock[0]->GetID());
    ASSERT_TRUE(WaitForBars(page));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page->KeyDown(VK_NEXT), 1);
        page->KeyUp(VK_NEXT);
        const LONG stock = group.m_arrStock[i]->GetID();
        EXPECT_EQ(page->Module()->GetStockID(), stock);
        // The K-line chart follows with the new stock's day bars.
        ASSERT_TRUE(WaitForBars(page));
        EXPECT_EQ(KLine(page)->m_lStockID, stock);
        EXPECT_FALSE(PeriodRequestKinds(stock).empty());
    }
}

TEST_F(MainHQEndToEndTest, BrokenRepliesLeaveThePageWorking) {
    CMainHQView* page = OpenPage(1, kShare);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowKLine(page));
    const LONG others[] = {600004, 600006};
    ASSERT_NE(g_MyGetStock(others[0]), nullptr);
    ASSERT_NE(g_MyGetStock(others[1]), nullptr);
    const struct {
        const char* rule;
        LONG stock;
    } cases[] = {{"ignore times=1 type=2012", others[0]}, {"garbage 64 times=1 type=2012", others[1]}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        server.ClearFaults();
        ASSERT_TRUE(server.AddFault(c.rule));
        page->SetStockID(c.stock);
        page->RequestData();
        // No bars of the new stock arrive; what is shown keeps working.
        paints.clear();
        EXPECT_FALSE(WaitForBars(page, 800));
        // Waiting, the page paints only what changed: no window of it keeps asking for paint.
        for (const auto& [hwnd, count] : paints) EXPECT_LT(count, 50) << "window " << hwnd;
        EXPECT_EQ(page->get_chart_type(), 1);
        Reconnect();
        // Asked again, the day bars come.
        page->RemoveData(1);
        page->RequestData();
        EXPECT_TRUE(WaitForBars(page));
        EXPECT_EQ(KLine(page)->m_lStockID, c.stock);
    }
    server.ClearFaults();
    // The page still switches and navigates.
    page->Input("05");
    EXPECT_EQ(page->get_chart_type(), 0);
    page->Input("05");
    EXPECT_TRUE(WaitForBars(page));
}

// ---- the day windows Enter opens ----

// A precious-metals contract on the page as the terminal shows it: Enter on a day bar of its
// K-line chart opens the program's history-minute window on that day, and Page Up and Page Down
// in the window step the chart's cursor and the window one day back and on.
class MainHQMetalsDayTest : public MainHQEndToEndTest {
protected:
    static constexpr LONG kContract = 3400001;  // 美原油连续 of the simulator's code list

    void SetUp() override {
        MainHQEndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        // The program's own day windows.
        CHisQuotesView::s_pDayWindow = nullptr;
        quotesim::InstallPreciousMetalsMessages(metals, market);
        ASSERT_TRUE(metals.Start());
        CGJSDataSocket& s = view->m_GJSDataSocket;
        s.SetAddress("127.0.0.1", static_cast<short>(metals.Port()));
        s.ConnectSvr();
        ASSERT_TRUE(
            hl::PumpUntil([&] { return s.m_bConnected == 1 && g_MyGetStock(kContract) != nullptr; }, 10000));
    }
    void TearDown() override {
        if (CGjsHistoryMinuteDlg* dialog = g_MypGjsHistoryMinuteDlg) {
            dialog->RemoveData();
            delete dialog;
        }
        view->m_GJSDataSocket.DisConnectImpl();
        metals.Stop();
        MainHQEndToEndTest::TearDown();
    }
    // The window holds the contract's minutes of that day.
    static bool ShowsDay(const CGjsHistoryMinuteDlg* dialog, LONG date) {
        const auto& day = dialog->m_pChart->m_Days[0];
        return day.date == date && day.count == quotesim::kMetalsPastDayMinutes &&
               dialog->m_pTicks->m_nTotal > 0;
    }
    static std::string Caption(const CWnd* wnd) {
        CString text;
        wnd->GetWindowText(text);
        return text.GetString();
    }

    quotesim::FrameServer metals{quotesim::FrameFlavor::PreciousMetals};
};

TEST_F(MainHQMetalsDayTest, EnterOpensTheHistoryMinuteWindowAndPageKeysStepTheDays) {
    CMainHQView* page = OpenPage(1, kContract);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowKLine(page));
    CHisQuotesView* kline = KLineView(page);
    CHisQuotes& q = *KLine(page);
    ASSERT_EQ(q.m_bGjs, 1);
    ASSERT_EQ(q.m_nPeriod, kPeriodDay);
    // Today's live bar comes after the day pages, from the latest quote.
    const LONG today = static_cast<LONG>(market.TradeDate());
    ASSERT_TRUE(RunUntil(
        [&q, today] {
            return q.m_nCount > 0 && q.m_Drawn[static_cast<size_t>(q.m_nCount - 1)].m_lDate == today;
        },
        10000));
    // The keyboard cursor three bars before the newest: a whole past day.
    for (int i = 0; i < 4; ++i) kline->KeyDown(VK_LEFT);
    const short pos = q.m_nCursorPos;
    ASSERT_GT(pos, q.m_nDrawFirst + 2);
    const auto dateAt = [&q](short at) { return q.m_Drawn[static_cast<size_t>(at)].m_lDate; };
    const LONG day = dateAt(pos);
    ASSERT_LT(day, today);
    EXPECT_EQ(g_MypGjsHistoryMinuteDlg, nullptr) << "made when first asked for";

    page->KeyDown(VK_RETURN);
    CGjsHistoryMinuteDlg* dialog = g_MypGjsHistoryMinuteDlg;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(g_MypSmallHisQuotesDlg == nullptr || !g_MypSmallHisQuotesDlg->IsWindowVisible(), true)
        << "not the shares' window";
    const CStock* stock = g_MyGetStock(kContract);
    char expected[96];
    std::snprintf(expected, sizeof expected, "%s(%s)\t 分时走势    %ld-%02ld-%02ld",
                  stock->GetName().GetString(), stock->GetCode().GetString(), static_cast<long>(day / 10000),
                  static_cast<long>(day / 100 % 100), static_cast<long>(day % 100));
    EXPECT_EQ(Caption(dialog), expected);
    ASSERT_TRUE(RunUntil([&] { return ShowsDay(dialog, day); }, 10000));
    std::vector<float> prices;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        prices = quotesim::MetalsDayPrices(*market.FindMetals(kContract), day);
    }
    ASSERT_EQ(prices.size(), static_cast<size_t>(quotesim::kMetalsPastDayMinutes));
    EXPECT_FLOAT_EQ(dialog->m_pChart->m_Days[0].prices[700], prices[700]);
    dialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(hl::SaveWindowPng(
        dialog->m_hWnd, (testsupport::PictureFolder() / "mktdesk_metals_history_minute.png").string()));

    // The window has the keyboard, as it has for a person once it opened.
    ASSERT_EQ(::GetActiveWindow(), dialog->m_hWnd);
    // The keys on the window: released Page Up and Page Down move the chart's cursor one bar and
    // open the window again on the cursor's day. (The chart's live bar may come meanwhile, so
    // the bars are followed by their dates.)
    const auto indexOf = [&q](LONG date) {
        for (short i = 0; i < static_cast<short>(q.m_Drawn.size()); ++i)
            if (q.m_Drawn[static_cast<size_t>(i)].m_lDate == date) return i;
        return short{-1};
    };
    LONG shown = day;
    for (UINT key : {VK_PRIOR, VK_PRIOR, VK_NEXT}) {
        SCOPED_TRACE(key);
        const short at = indexOf(shown);
        ASSERT_GT(at, 0);
        const LONG next = dateAt(static_cast<short>(key == VK_PRIOR ? at - 1 : at + 1));
        hl::PressKey(key);
        hl::PumpPending();
        EXPECT_EQ(dateAt(q.m_nCursorPos), next);
        EXPECT_EQ(g_MypGjsHistoryMinuteDlg, dialog) << "the one window";
        EXPECT_TRUE(dialog->IsWindowVisible());
        EXPECT_TRUE(RunUntil([&] { return ShowsDay(dialog, next); }, 10000));
        shown = next;
    }

    // Escape gives the keys back to the page.
    CWnd* owner = dialog->GetReturnWnd();
    ASSERT_NE(owner, nullptr);
    hl::PressKey(VK_ESCAPE);
    hl::PumpPending();
    EXPECT_EQ(::GetFocus(), owner->m_hWnd);
}

}  // namespace
