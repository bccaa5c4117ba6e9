// The extended analysis strip: the show mode by stock kind, the items and tabs by quote type,
// the layout of each mode (the 6r + 2 band, the 375-pixel gauge, the monitor's band), the pane
// of each tab code with either chart, the strip flipping with the chart type (and the level-2
// captions that do not match their panes), the chip pane's stock, chart, cursor and price, the
// forwarding, window ids from 2000; pictures of modes 0 (both charts), 1 and 2.
#include "SideTabsFixture.h"

#include "src/quoteviews/ExternTabWnd.h"

#include "views/capflowbase/CapflowBase.h"
#include "views/tapewatch/TapeWatch.h"
#include "src/appstate/GlobalState.h"
#include "src/capflow/FundsPanels.h"
#include "src/capflow/NewFundsStatMngMoudle.h"
#include "src/capflow/StockFundModules.h"
#include "src/chipdist/CostMngView.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisChartModule.h"
#include "src/chipdist/CostMode.h"
#include "src/newsmarks/MinePanels.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/DaPanMaLiBiao.h"
#include "src/shellhost/ChildView.h"

#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"

#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using sidetest::Captions;
using Strings = std::vector<std::string>;

constexpr int kW = 300;
constexpr int kH = 600;
constexpr LONG kShare = 600036;
constexpr LONG kMetal = 4000001;

class ExternTabTest : public sidetest::SideTabsFixture {
protected:
    void SetUp() override {
        SideTabsFixture::SetUp();
        g_MyChildView->m_nCharHeight = 12;  // r = 15
        pageHost.MoveWindow(0, 0, kW, kH);
    }
    void TearDown() override {
        if (view) {
            view->DestroyWindow();
            delete view;
        }
        SideTabsFixture::TearDown();
    }
    void Make(LONG hqType) {
        g_MyHQType = hqType;
        view = new CExternTabWnd;
        ASSERT_TRUE(view->Create(CRect(0, 0, kW, kH), &pageHost, 9));
        m = view->Module();
    }
    CRect Place(CWnd* w) const {
        if (!w || !w->GetSafeHwnd() || !w->IsWindowVisible()) return CRect(0, 0, 0, 0);
        CRect rc;
        w->GetWindowRect(&rc);
        m->ScreenToClient(&rc);
        return rc;
    }
    void Pick(int tab) {
        m->m_wndTab.SetCurSel(tab);
        NMHDR hdr{m->m_wndTab.m_hWnd, 1, TCN_SELCHANGE};
        m->SendMessage(WM_NOTIFY, TCN_SELCHANGE, reinterpret_cast<LPARAM>(&hdr));
    }
    std::string Current() const {
        if (dynamic_cast<CCostMngView*>(m->m_pCurView)) return "CCostMngView";
        if (dynamic_cast<CNewFundsStatMngView*>(m->m_pCurView)) return "CNewFundsStatMngView";
        if (dynamic_cast<CFundLeftView*>(m->m_pCurView)) return "CFundLeftView";
        auto* page = dynamic_cast<CPlaceholderPage*>(m->m_pCurView);
        if (page) return page->ClassName().GetString();
        // A built panel names its own class.
        return m->m_pCurView ? m->m_pCurView->GetRuntimeClass()->m_lpszClassName : "";
    }

    CExternTabWnd* view = nullptr;
    CExternTabMoudle* m = nullptr;
};

TEST_F(ExternTabTest, ShowModeByStockKind) {
    struct Case {
        LONG id;
        int mode;
    } cases[] = {{kShare, 0}, {1, 1}, {3880001, 1}, {510050, 2}, {kMetal, 3}, {999999, 0}};
    for (const Case& c : cases) EXPECT_EQ(CExternTabMoudle::ShowModeOf(c.id), c.mode) << c.id;
}

TEST_F(ExternTabTest, TabsByQuoteTypeAndPaneIdsFromTwoThousand) {
    Make(1);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"资金分析", "资金统计", "策略", "题材"}));
    const std::pair<CPanelView*, int> ids[] = {
        {m->m_pCost.get(), 2000},     {m->m_pNewFunds.get(), 2001}, {m->m_pFundLeft.get(), 2002},
        {m->m_pCore.get(), 2003},     {m->m_pMonitor.get(), 2004},  {m->m_pFundStat.get(), 2005},
        {m->m_pInduStat.get(), 2006}, {m->m_pTactics.get(), 2007},  {m->m_pTheme.get(), 2008},
    };
    for (const auto& [pane, id] : ids) {
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetDlgCtrlID(), id);
        EXPECT_EQ(pane->m_bDragLeft, id == 2007 || id == 2008 ? 0 : 1) << id;
    }
    EXPECT_EQ(m->m_pGauge->GetDlgCtrlID(), 0);
    view->DestroyWindow();
    delete view;
    Make(2);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"盘口", "统计", "策略", "题材", "委托"}));
}

TEST_F(ExternTabTest, LayoutOfEachMode) {
    Make(1);
    struct Case {
        LONG stock;
        int kline;
        CRect fundStat, induStat, gauge, monitor, strip;
        int top;
    } cases[] = {
        {1, 0, {0, 0, kW, 92}, {0, 92, kW, kH}, {}, {}, {}, 92},
        {1, 1, {0, 0, kW, 92}, {0, 92, kW, kH - 375}, {0, kH - 375, kW, kH}, {}, {}, 92},
        {510050, 0, {}, {}, {}, {0, 152, kW, kH}, {}, 152},
        {kShare, 0, {}, {}, {}, {}, {0, kH - 17, kW, kH}, 0},
        {kMetal, 0, {}, {}, {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        m->m_bKLine = c.kline;
        view->SetStockID(c.stock);
        m->Layout();
        const std::string at = std::to_string(c.stock) + "/" + std::to_string(c.kline);
        EXPECT_EQ(Place(m->m_pFundStat.get()), c.fundStat) << at;
        EXPECT_EQ(Place(m->m_pInduStat.get()), c.induStat) << at;
        EXPECT_EQ(Place(m->m_pGauge.get()), c.gauge) << at;
        EXPECT_EQ(Place(m->m_pMonitor.get()), c.monitor) << at;
        EXPECT_EQ(Place(&m->m_wndTab), c.strip) << at;
        if (c.stock != kMetal) {
            EXPECT_EQ(m->m_nTopOffset, c.top) << at;
        }
        view->SetStockID(-1);
    }
    // Precious metals hide every pane.
    view->SetStockID(kMetal);
    for (CWnd* w : {static_cast<CWnd*>(m->m_pCore.get()), static_cast<CWnd*>(m->m_pNewFunds.get())})
        EXPECT_FALSE(w->IsWindowVisible());
}

TEST_F(ExternTabTest, TheFundMonitorBandIsTallerInLevelTwo) {
    Make(2);
    view->SetStockID(510050);
    EXPECT_EQ(Place(m->m_pMonitor.get()), CRect(0, 182, kW, kH));
}

// The market monitor follows the market while it shows beside a fund: the area's requests reach
// it, its removal cancels them, and leaving the fund for a share hides it and cancels them too.
TEST_F(ExternTabTest, TheMonitorAsksForTheMarketOnlyWhileItShows) {
    Make(1);
    view->SetStockID(510050);
    EXPECT_TRUE(m->m_pMonitor->Requesting()) << "shown, it asks";
    view->RemoveData(1);
    EXPECT_FALSE(m->m_pMonitor->Requesting());
    view->RequestData();
    EXPECT_TRUE(m->m_pMonitor->Requesting());
    view->SetStockID(kShare);
    EXPECT_FALSE(m->m_pMonitor->Requesting()) << "hidden, it cancels";
    view->RequestData();
    EXPECT_FALSE(m->m_pMonitor->Requesting());
}

TEST_F(ExternTabTest, EachTabShowsItsPaneWithEitherChart) {
    struct Case {
        LONG hqType;
        int kline;
        int tab;
        const char* pane;
    } cases[] = {
        {1, 0, 0, "CNewFundsStatMngView"},  {1, 1, 0, "CFundLeftView"},
        {1, 0, 1, "CFundLeftView"},         {1, 1, 1, "CCostMngView"},
        {1, 0, 2, "CStockTacticsView"},     {1, 0, 3, "CStockThemeView"},
        {2, 0, 0, "CFundsStatCoreMngView"}, {2, 0, 4, ""},
        {2, 0, 1, "CNewFundsStatMngView"},
    };
    for (const Case& c : cases) {
        Make(c.hqType);
        view->SetStockID(kShare);
        m->m_bKLine = c.kline;
        Pick(c.tab);
        EXPECT_EQ(Current(), c.pane) << c.hqType << "/" << c.kline << "/" << c.tab;
        if (m->m_pCurView) {
            EXPECT_EQ(Place(m->m_pCurView), CRect(0, 0, kW, kH - 17));
        }
        view->DestroyWindow();
        delete view;
        view = nullptr;
    }
}

TEST_F(ExternTabTest, TheChartTypeFlipsTheStripAndLevelTwoCaptionsDoNotMatchTheirPanes) {
    Make(2);
    view->SetStockID(kShare);
    view->SetCharType(1);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"资金统计", "筹码"}));
    view->SetCharType(0);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"资金分析", "资金统计"}));
    Pick(0);
    EXPECT_EQ(Current(), "CFundsStatCoreMngView");  // code 5 under "资金分析"
    Pick(1);
    EXPECT_EQ(Current(), "CNewFundsStatMngView");  // code 1 under "资金统计"
}

TEST_F(ExternTabTest, CaptionsNameTheirPanesAfterAnIndexAndAfterAChartSwitch) {
    // A share opened from an index page with the period chart up finds the period chart's pair
    // of tabs, each over the pane it names.
    Make(1);
    view->SetStockID(1);  // an index: the statistics band, no strip
    view->SetCharType(1);
    view->SetStockID(kShare);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"资金统计", "筹码"}));
    Pick(0);
    EXPECT_EQ(Current(), "CFundLeftView");
    Pick(1);
    EXPECT_EQ(Current(), "CCostMngView");
    view->DestroyWindow();
    delete view;

    // A tab the strip loses with a chart switch leaves neither its pane nor a selection beyond
    // the strip.
    Make(1);
    view->SetStockID(kShare);
    Pick(3);
    EXPECT_EQ(Current(), "CStockThemeView");
    view->SetCharType(0);
    EXPECT_EQ(Captions(m->m_wndTab), (Strings{"资金分析", "资金统计"}));
    EXPECT_EQ(m->m_wndTab.GetCurSel(), 0);
    EXPECT_EQ(Current(), "CNewFundsStatMngView");
    EXPECT_FALSE(m->m_pTheme->IsWindowVisible());
}

TEST_F(ExternTabTest, RangeSelectionsReachOnlyTheShownFundPaneAndKnownRanges) {
    Make(2);
    view->SetStockID(kShare);
    view->SetCharType(0);
    Pick(1);
    ASSERT_EQ(Current(), "CNewFundsStatMngView");
    CNewFundsStatMngMoudle* shown = m->m_pNewFunds->Module();
    CStockLeftModule* hidden = m->m_pFundLeft->GetModule();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(m->m_pFundLeft->IsWindowVisible());
    hidden->m_nShowType = 0;
    view->SetShowType(1);
    view->SetDateBeginEnd(3, 40, 38);
    EXPECT_EQ(shown->m_nShowType, 1);
    EXPECT_EQ(shown->m_nLast, 40);
    EXPECT_EQ(hidden->m_nShowType, 0);  // a hidden pane keeps its old range
    view->SetShowType(3);               // no such range: nothing changes
    EXPECT_EQ(shown->m_nShowType, 1);
}

TEST_F(ExternTabTest, TheChipPaneGetsTheStockChartCursorAndPrice) {
    Make(1);
    view->SetStockID(kShare);
    // A period chart of the stock with one pane and a few bars.
    CHisQuotes chart;
    chart.m_lStockID = kShare;
    chart.m_nValidFirst = 0;
    auto* pane = new CHisChartModule;  // owned by the chart
    pane->m_rect = CRect(0, 0, 300, 200);
    chart.m_arrChart.Add(pane);
    chart.m_Drawn.resize(60);
    for (int i = 0; i < 50; ++i) {
        CHisDay& d = chart.m_Drawn[static_cast<size_t>(i)];
        d.m_lDate = 20240101 + i;
        d.m_fOpen = d.m_fLow = 10.0f;
        d.m_fHigh = d.m_fClose = 10.5f;
        d.m_fVolume = 1000;
    }
    chart.m_nCount = 50;
    chart.m_nDrawEnd = 50;
    view->SetCharType(1);
    view->SetHistoryQuote(&chart);
    view->MouseMove(42, 10.25);
    CCostMode& chip = *m->m_pCost->Module();
    EXPECT_EQ(chip.m_pHisQuotes, nullptr) << "not fed before its tab shows";
    Pick(1);  // code 7 with the period chart: the chip pane
    EXPECT_EQ(Current(), "CCostMngView");
    EXPECT_EQ(m->m_bCostShown, 1);
    EXPECT_EQ(chip.GetStockID(), kShare);
    EXPECT_EQ(chip.m_pHisQuotes, &chart);
    EXPECT_EQ(chip.m_nLastBar, 42);
    EXPECT_FLOAT_EQ(chip.m_fLastPrice, 10.25f);
    EXPECT_EQ(chip.m_calc.date, 20240101u + 42);
    view->MouseMove(43, 10.5);
    EXPECT_EQ(chip.m_nLastBar, 43);
    pane->m_rect.bottom = 150;
    view->OnSizeChange();
    EXPECT_LT(chip.m_yBottom, 150) << "the chart's band is read again";
    // Back on the intraday chart the chart is forgotten and the chip pane is told nothing more.
    view->SetCharType(0);
    view->SetHistoryQuote(&chart);
    EXPECT_EQ(m->m_pHisQuotes, nullptr);
    view->MouseMove(44, 11.0);
    EXPECT_EQ(chip.m_nLastBar, 43);
    chip.BindHisQuotes(nullptr);
}

// Shown before the pointer has been on a bar, or while it is left of the bars, the chip pane
// gives the distribution of the newest bar on screen instead of a blank one.
TEST_F(ExternTabTest, TheChipPaneShowsTheNewestBarWhileNoBarIsPointedAt) {
    Make(1);
    view->SetStockID(kShare);
    CHisQuotes chart;
    chart.m_lStockID = kShare;
    chart.m_nValidFirst = 0;
    auto* pane = new CHisChartModule;  // owned by the chart
    pane->m_rect = CRect(0, 0, 300, 200);
    chart.m_arrChart.Add(pane);
    chart.m_Drawn.resize(60);
    for (int i = 0; i < 50; ++i) {
        CHisDay& d = chart.m_Drawn[static_cast<size_t>(i)];
        d.m_lDate = i < 31 ? 20240101 + i : 20240201 + (i - 31);
        d.m_fOpen = d.m_fLow = 10.0f + 0.1f * static_cast<float>(i % 7);
        d.m_fHigh = d.m_fClose = d.m_fOpen + 0.4f;
        d.m_fVolume = 1000.0f + 50.0f * static_cast<float>(i);
    }
    chart.m_nCount = 50;
    chart.m_nDrawFirst = 10;
    chart.m_nDrawEnd = 48;  // two bars right of the screen
    view->SetCharType(1);
    view->SetHistoryQuote(&chart);
    CCostMode& chip = *m->m_pCost->Module();
    struct Case {
        const char* what;
        bool move;
        short position;
        double price;
        short bar;
    } const cases[] = {
        {"shown before any pointer move", false, 0, 0, 47},
        {"the pointer on bar 20", true, 20, 10.2, 20},
        {"the pointer left of the bars", true, -5, 9.0, 47},
        {"beyond the newest bar", true, 49, 10.6, 47},
    };
    for (const Case& c : cases) {
        if (c.move) view->MouseMove(c.position, c.price);
        if (!m->m_bCostShown) Pick(1);
        EXPECT_EQ(chip.m_nLastBar, c.bar) << c.what;
        EXPECT_EQ(chip.m_calc.date, static_cast<unsigned>(chart.m_Drawn[static_cast<size_t>(c.bar)].m_lDate))
            << c.what;
        EXPECT_FLOAT_EQ(chip.m_calc.curPrice, chart.m_Drawn[static_cast<size_t>(c.bar)].m_fClose) << c.what;
        EXPECT_GT(chip.m_calc.total, 0.0f) << c.what;
    }
    // The legend the pane draws names the newest bar's day and its figures, no placeholders.
    view->MouseMove(-1, 0);
    hl::PumpPending();
    m->m_pCost->UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd,
                                  (testsupport::PictureFolder() / "extended_strip_chip.png").string()));
    CClientDC window(m->m_pCost.get());
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&window));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&window, kW, kH));
    CBitmap* old = dc.SelectObject(&bitmap);
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    chip.Draw(&dc, 1);
    dc.SelectObject(old);
    std::string texts;
    for (const std::string& t : recorder->Texts()) texts += t + "|";
    EXPECT_NE(texts.find(testsupport::U8(u8"成交分布, 日期: 2024-02-17")), std::string::npos) << texts;
    EXPECT_NE(texts.find(testsupport::U8(u8"价位 ")), std::string::npos) << texts;
    EXPECT_EQ(texts.find("---"), std::string::npos) << texts;
    chip.BindHisQuotes(nullptr);
}

TEST_F(ExternTabTest, ForwardingByQuoteType) {
    struct Case {
        LONG hqType;
        int coreRequests;
    } cases[] = {{1, 0}, {2, 1}};
    for (const Case& c : cases) {
        Make(c.hqType);
        view->SetStockID(kShare);
        // The order-book analysis pane is given the stock only in level-2 mode.
        EXPECT_EQ(m->m_pCore->GetStockID(), c.coreRequests ? kShare : -1);
        view->RequestData();
        view->ProcData(1);
        view->RemoveData(0);
        view->ApplyConfig();
        // Beside an ordinary stock the market monitor is hidden and asks for nothing.
        EXPECT_FALSE(m->m_pMonitor->Requesting());
        // The industry statistics mark the industries the chart draws over the index: an add
        // or a removal the chart made (result not 0), nothing for one it refused.
        view->UpdateIndusStat(3880001, 1, 1);
        EXPECT_TRUE(m->m_pInduStat->Overlaid(3880001));
        view->UpdateIndusStat(3880001, 0, 0);
        EXPECT_TRUE(m->m_pInduStat->Overlaid(3880001));
        view->UpdateIndusStat(3880001, 0, 1);
        EXPECT_FALSE(m->m_pInduStat->Overlaid(3880001));
        view->DestroyWindow();
        delete view;
        view = nullptr;
    }
}

class ExternTabPictureTest : public ExternTabTest {};

TEST_F(ExternTabPictureTest, ModesZeroWithBothChartsOneAndTwo) {
    Make(1);
    struct Shot {
        LONG stock;
        int kline;
        const char* file;
    } shots[] = {
        {kShare, 0, "extended_strip_mode0_intraday.png"},
        {kShare, 1, "extended_strip_mode0_kline.png"},
        {1, 1, "extended_strip_mode1.png"},
        {510050, 0, "extended_strip_mode2.png"},
    };
    for (const Shot& s : shots) {
        view->SetStockID(s.stock);
        view->SetCharType(s.kline);
        if (s.kline && s.stock == kShare) view->SetCurSel(1);
        m->ShowSelected();
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd, (testsupport::PictureFolder() / s.file).string()));
    }
}

}  // namespace
