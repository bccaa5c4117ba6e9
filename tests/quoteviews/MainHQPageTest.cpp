// The main quote page over fake parts: stock changes, the panel protocol's spread, keys,
// navigation with key repeat, request 2118, typed codes, commands, pane messages and edges,
// replay, and the view's exports.
#include "MainHQFakes.h"
#include "SideTabsFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/SysConfig.h"
#include "src/basekit/MsgCenter.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/newsmarks/MainInfoBar.h"
#include "src/panelbase/Module.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/SideTabs.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/controls/TabCtrl.h"
#include "platform/display/Headless.h"
#include "platform//core/Time.h"
#include "platform/user/Msg.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace mainhqtest;

class MainHQPageTest : public sidetest::SideTabsFixture {
protected:
    void SetUp() override {
        SideTabsFixture::SetUp();
        quoteviews::g_pSidePanelMaker = MakeNamedPanel;
        quoteviews::g_pMainHQChartMaker = MakeFakeChart;
        g_charts[0] = g_charts[1] = nullptr;
        g_journal.clear();
        CPlaceholderPage::s_pJournal = &g_journal;
        g_MyHQType = 1;
        m_savedNav = g_MySysConfig.isShowNavKLine;
        g_MySysConfig.isShowNavKLine = 0;
        const CINIOperater ini(CMainHQMoudle::ConfigPath());
        ini.DeleteSection("MainHQView");
        ini.DeleteSection("HQ");
        ASSERT_TRUE(bigHost.Make(RECT{0, 0, 1600, 900}));
        page = std::make_unique<CMainHQView>();
        ASSERT_TRUE(page->Create(CRect(0, 0, 1600, 900), &bigHost, 7));
        Drain();
        ASSERT_NE(g_charts[0], nullptr);
    }
    void TearDown() override {
        page.reset();
        bigHost.DestroyWindow();
        CPlaceholderPage::s_pJournal = nullptr;
        quoteviews::g_pMainHQChartMaker = nullptr;
        g_MySysConfig.isShowNavKLine = m_savedNav;
        SideTabsFixture::TearDown();
    }

    CMainHQMoudle& M() { return *page->Module(); }
    NamedPanel* PartById(UINT id) { return dynamic_cast<NamedPanel*>(M().GetDlgItem(id)); }
    // Journal lines of one record kind, as "<class>: <record>".
    std::vector<std::string> Lines(const std::string& record) {
        std::vector<std::string> out;
        for (const auto& line : g_journal)
            if (line.size() >= record.size() &&
                line.compare(line.size() - record.size(), record.size(), record) == 0)
                out.push_back(line);
        return out;
    }
    int Count(const std::string& line) {
        return static_cast<int>(std::count(g_journal.begin(), g_journal.end(), line));
    }

    shelltest::HostWnd bigHost;
    std::unique_ptr<CMainHQView> page;
    int m_savedNav = 0;
};

TEST_F(MainHQPageTest, NewStockReachesEveryPartInOrder) {
    g_journal.clear();
    page->SetStockID(600036);
    EXPECT_EQ(
        Lines("SetStockID 600036"),
        (std::vector<std::string>{"COLQuotesView: SetStockID 600036", "CL1QuoteView: SetStockID 600036",
                                  "CStockFinanceView: SetStockID 600036", "CL1TabWnd: SetStockID 600036",
                                  "CL2QueueView: SetStockID 600036", "CExternTabWnd: SetStockID 600036",
                                  "CGJSExternTabWnd: SetStockID 600036"}));
    EXPECT_EQ(page->m_lStockID, 600036);
    EXPECT_TRUE(Lines("RequestData").empty()) << "a stock change requests nothing by itself";

    // The same stock again changes nothing further.
    g_journal.clear();
    page->SetStockID(600036);
    EXPECT_TRUE(g_journal.empty());
    // An id without a stock is ignored.
    page->SetStockID(123456);
    EXPECT_TRUE(g_journal.empty());
    EXPECT_EQ(M().GetStockID(), 600036);
}

TEST_F(MainHQPageTest, RequestsFollowVisibility) {
    page->SetStockID(600036);
    g_journal.clear();
    page->RequestData();
    // A share: no finance summary; the precious-metals tabs stay hidden.
    EXPECT_EQ(Lines("RequestData"),
              (std::vector<std::string>{"CL1QuoteView: RequestData", "COLQuotesView: RequestData",
                                        "CL1TabWnd: RequestData", "CL2QueueView: RequestData",
                                        "CExternTabWnd: RequestData"}));

    // An index shows its finance summary.
    page->SetStockID(1);
    g_journal.clear();
    page->RequestData();
    EXPECT_EQ(Count("CStockFinanceView: RequestData"), 1);

    // The large chart hides the side bars; the level-1 side tab is asked all the same.
    page->set_flag_of_large_char(2);
    page->Resize(1600, 900);
    g_journal.clear();
    page->RequestData();
    EXPECT_EQ(Lines("RequestData"),
              (std::vector<std::string>{"CL1QuoteView: RequestData", "COLQuotesView: RequestData",
                                        "CL1TabWnd: RequestData", "CL2QueueView: RequestData"}));
    g_journal.clear();
    page->RequestDataOnResize();
    EXPECT_EQ(Lines("RequestData"),
              (std::vector<std::string>{"CL2QueueView: RequestData", "CL1TabWnd: RequestData"}));
}

TEST_F(MainHQPageTest, LayoutPlacesThePartsAndSizeFlagsExclude) {
    page->SetStockID(1);
    CRect rc;
    PartById(2)->GetWindowRect(&rc);
    M().ScreenToClient(&rc);
    const int r = M().RowHeight();
    EXPECT_EQ(rc, CRect(1374, 0, 1600, 15 * r));
    PartById(106)->GetWindowRect(&rc);
    M().ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(1374, 15 * r, 1600, 15 * r + 174));
    EXPECT_TRUE(PartById(106)->IsWindowVisible());

    page->set_flag_of_mid_char(1);
    page->set_flag_of_large_char(2);
    EXPECT_EQ(page->get_flag_of_mid_chart(), 0);
    page->set_flag_of_mid_char(1);
    EXPECT_EQ(page->get_flag_of_large_chart(), 0);
    page->Resize(1600, 900);
    EXPECT_FALSE(PartById(2000)->IsWindowVisible()) << "mid chart: no extended column";
    EXPECT_TRUE(PartById(2)->IsWindowVisible());

    M().CycleChartSize();  // mid -> large
    EXPECT_EQ(page->get_flag_of_large_chart(), 2);
    EXPECT_FALSE(PartById(2)->IsWindowVisible());
    EXPECT_FALSE(PartById(106)->IsWindowVisible());
}

TEST_F(MainHQPageTest, KeysByChartMode) {
    page->SetStockID(600036);
    FakeChart& intraday = *g_charts[0];
    intraday.view.keyResult = 1;

    // Chart mode 0: a key the chart handles is still reported as not handled.
    g_journal.clear();
    EXPECT_EQ(page->KeyDown('A'), 0);
    EXPECT_EQ(Count("COLQuotesView: KeyDown 65"), 1);

    // Up and Down go to the side tab and are handled.
    g_journal.clear();
    EXPECT_EQ(page->KeyDown(VK_UP), 1);
    EXPECT_EQ(Count("CL1TabWnd: KeyDown 38"), 1);
    EXPECT_EQ(Count("COLQuotesView: KeyDown 38"), 0);

    // Numeric-pad plus: the side tab, then the chart.
    g_journal.clear();
    page->KeyDown(VK_ADD);
    EXPECT_EQ(Lines("KeyDown 107"),
              (std::vector<std::string>{"CL1TabWnd: KeyDown 107", "COLQuotesView: KeyDown 107"}));

    // Tab under level-1 toggles the large flag between 0 and 2 and tells the chart.
    EXPECT_EQ(page->KeyDown(VK_TAB), 1);
    EXPECT_EQ(page->get_flag_of_large_chart(), 2);
    EXPECT_EQ(intraday.flags.large, 2);
    EXPECT_EQ(page->KeyDown(VK_TAB), 1);
    EXPECT_EQ(page->get_flag_of_large_chart(), 0);

    // Enter in mode 0: the chart gets it; handled.
    g_journal.clear();
    EXPECT_EQ(page->KeyDown(VK_RETURN), 1);
    EXPECT_EQ(Count("COLQuotesView: KeyDown 13"), 1);
    EXPECT_EQ(page->get_chart_type(), 0);

    // Enter without a cursor in the period chart goes back to the intraday chart.
    page->Input("05");
    ASSERT_EQ(page->get_chart_type(), 1);
    FakeChart& period = *g_charts[1];
    EXPECT_EQ(page->KeyDown(VK_RETURN), 1);
    EXPECT_EQ(page->get_chart_type(), 0);

    // With a cursor the period chart takes Enter and its result is the page's.
    page->Input("05");
    period.cursor = 5;
    period.view.keyResult = 1;
    g_journal.clear();
    EXPECT_EQ(page->KeyDown(VK_RETURN), 1);
    EXPECT_EQ(Count("CHisQuotesView: KeyDown 13"), 1);
    EXPECT_EQ(page->get_chart_type(), 1);
    period.view.keyResult = 0;
    EXPECT_EQ(page->KeyDown('B'), 0) << "mode 1 returns the chart's result";
    period.view.keyResult = 1;
    EXPECT_EQ(page->KeyDown('B'), 1);
    // Tab in the period chart: only 0 or 2 under level-2 as well.
    g_MyHQType = 2;
    page->set_flag_of_large_char(0);
    page->KeyDown(VK_TAB);
    EXPECT_EQ(page->get_flag_of_large_chart(), 2);
    EXPECT_EQ(period.flags.large, 2);
    g_MyHQType = 1;
}

TEST_F(MainHQPageTest, EnterOnPreciousMetalsSwitchesToThePeriodChart) {
    page->SetStockID(4000001);
    g_journal.clear();
    EXPECT_EQ(page->KeyDown(VK_RETURN), 1);
    EXPECT_EQ(page->get_chart_type(), 1);
    EXPECT_EQ(Count("COLQuotesView: KeyDown 13"), 0);
}

// A colour-scheme change reaches the page's parts and the information bar below the page, which
// paints its list in the new background at once.
TEST_F(MainHQPageTest, AColourSchemeChangeRepaintsTheInformationBar) {
    page->SetStockID(600036);
    const COLORREF before = RGB(16, 16, 24);
    const COLORREF after = RGB(40, 90, 160);
    const COLORREF saved = g_MyUiColor[17];
    g_MyUiColor[17] = before;
    shelltest::HostWnd barHost;
    ASSERT_TRUE(barHost.Make(RECT{0, 0, 400, 220}));
    CMainInfoBar bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 220), &barHost, 300));
    // Shown with the chart's one history record.
    CMineInfoDataObj data;
    data.m_stockId = 600036;
    MINE_INDEX_RECORD record{};
    record.pub_date = 20130322;
    std::snprintf(record.title, sizeof record.title, "%s", "公告");
    data.m_hisRecords = {record};
    bar.m_pMineData = &data;
    bar.show_mine_wnd(1);
    bar.HiLightItem(0, 1, 0);
    CInfoMineListCtrl* list = bar.m_view.pList;
    CRect inList;
    list->GetClientRect(&inList);
    const POINT empty{inList.left + 6, inList.bottom - 6};  // below the row
    Drain();
    EXPECT_EQ(platform::display::headless::ClientPixel(list->m_hWnd, empty), before);

    g_MypMainInfoBar = &bar;
    g_MyUiColor[17] = after;
    g_journal.clear();
    page->ApplyConfig();
    Drain();
    EXPECT_EQ(platform::display::headless::ClientPixel(list->m_hWnd, empty), after);
    EXPECT_EQ(Count("COLQuotesView: ApplyConfig"), 1);
    EXPECT_EQ(Count("CL1TabWnd: ApplyConfig"), 1);

    // Without a bar the change still reaches the parts.
    g_MypMainInfoBar = nullptr;
    g_journal.clear();
    page->ApplyConfig();
    EXPECT_EQ(Count("COLQuotesView: ApplyConfig"), 1);
    g_MyUiColor[17] = saved;
    bar.m_pMineData = nullptr;
}

// The information bar as the page drives it: the data it follows and the lists it is told to show.
class RecordingMineBar : public IOLQuotesMineBar, public IOLQuotesInfoBar {
public:
    IOLQuotesMineData* GetMineData() override { return data; }
    void SetMineData(IOLQuotesMineData* d) override { data = d; }
    bool IsShown() override { return false; }
    void HiLightItem(int mainType, int dataType, int index) override {
        shown.push_back({mainType, dataType, index});
    }
    void Repaint() override {}
    short get_main_type() override { return mainType; }
    short get_data_type() override { return 0; }

    IOLQuotesMineData* data = nullptr;
    short mainType = 0;
    std::vector<std::vector<int>> shown;
};

// The bar follows the mine data of the chart the page shows: from the page's creation on, and at
// every chart switch, the first switch to the period chart included; its mine page turns to the
// list of that chart, its trade-log page stays.
TEST_F(MainHQPageTest, TheInformationBarFollowsTheMineDataOfTheChartShown) {
    RecordingMineBar bar;
    COLQuotes::s_pMineBar = &bar;
    COLQuotes::s_pInfoBar = &bar;
    struct Uninstall {
        ~Uninstall() {
            COLQuotes::s_pMineBar = nullptr;
            COLQuotes::s_pInfoBar = nullptr;
        }
    } uninstall;
    // A page made while the bar exists points it at its intraday chart.
    page.reset();
    page = std::make_unique<CMainHQView>();
    ASSERT_TRUE(page->Create(CRect(0, 0, 1600, 900), &bigHost, 7));
    ASSERT_NE(g_charts[0], nullptr);
    EXPECT_EQ(bar.data, &g_charts[0]->mines);
    EXPECT_TRUE(bar.shown.empty());
    page->SetStockID(600036);

    const struct {
        const char* step;
        short barPage;  // the bar's main page: 0 mine, 1 trade log
        int mode;       // the chart shown after the switch
        std::vector<std::vector<int>> shown;
    } steps[] = {
        {"first switch to the period chart", 0, 1, {{0, 1, -1}}},
        {"back to the intraday chart", 0, 0, {{0, 0, -1}}},
        {"period chart on the trade-log page", 1, 1, {}},
        {"intraday chart on the trade-log page", 1, 0, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        bar.mainType = step.barPage;
        bar.shown.clear();
        EXPECT_EQ(page->Input("05"), 1);
        ASSERT_EQ(page->get_chart_type(), step.mode);
        ASSERT_NE(g_charts[step.mode], nullptr);
        EXPECT_EQ(bar.data, &g_charts[step.mode]->mines);
        EXPECT_EQ(bar.shown, step.shown);
        // The data the bar follows holds the page's stock.
        page->SetStockID(step.mode ? 1 : 600036);
        EXPECT_EQ(bar.data->GetStockID(), M().GetStockID());
    }

    // Without a bar the switch works on.
    COLQuotes::s_pMineBar = nullptr;
    COLQuotes::s_pInfoBar = nullptr;
    EXPECT_EQ(page->Input("05"), 1);
    EXPECT_EQ(page->get_chart_type(), 1);
}

TEST_F(MainHQPageTest, HoldingPageDownRequestsOnlyAfterTheLastMove) {
    page->SetStockID(600036);
    g_journal.clear();
    std::vector<LONG> seen;
    std::chrono::steady_clock::time_point lastPress;
    for (int i = 0; i < 3; ++i) {
        lastPress = std::chrono::steady_clock::now();
        M().SendMessage(WM_KEYDOWN, VK_NEXT, 0);
        seen.push_back(M().GetStockID());
    }
    Drain();
    EXPECT_EQ(Count("COLQuotesView: RequestData"), 0) << "no request while the key repeats";
    EXPECT_EQ(Count("COLQuotesView: SetStockID " + std::to_string(seen.back())), 1);
    ASSERT_TRUE(PumpUntil([&] { return Count("COLQuotesView: RequestData") == 1; }));
    // The request waits for the timer started by the last press (measured from that press: the
    // loop may take its time before the wait above begins).
    EXPECT_GE(std::chrono::steady_clock::now() - lastPress, std::chrono::milliseconds(30));

    // Releasing the key requests at once and stops the timer.
    g_journal.clear();
    M().SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    M().SendMessage(WM_KEYUP, VK_NEXT, 0);
    EXPECT_EQ(Count("COLQuotesView: RequestData"), 1);
    PumpUntil([] { return false; }, 120);
    EXPECT_EQ(Count("COLQuotesView: RequestData"), 1);
}

TEST_F(MainHQPageTest, NavigationWrapsAndRebuildsForNonMembers) {
    page->SetStockID(600036);
    CGroup& group = M().m_Group;
    const int size = group.m_arrStock.GetSize();
    ASSERT_GE(size, 2);
    const LONG first = M().GetStockID();
    std::vector<LONG> visited;
    for (int i = 0; i < size; ++i) {
        ASSERT_TRUE(M().Navigate(-1));
        visited.push_back(M().GetStockID());
    }
    EXPECT_EQ(visited.back(), first) << "Page Up goes round the group";
    EXPECT_EQ(std::set<LONG>(visited.begin(), visited.end()).size(), static_cast<size_t>(size));

    // The Shanghai composite is not in the page's system group: the group is rebuilt.
    page->SetStockID(1);
    ASSERT_LT(group.ID2Pos(1), 0);
    M().Navigate(1);
    EXPECT_EQ(group.m_dwType, 0x823F47Fu);
    EXPECT_EQ(group.m_strClassName, CString("系统板块类"));

    // A sector index rebuilds the sector-index group.
    page->SetStockID(3880001);
    M().Navigate(1);
    EXPECT_EQ(group.m_dwType, 0x10000000u);
    EXPECT_EQ(group.m_strClassName, CString("Talmere指数"));
    EXPECT_EQ(group.m_strGroupName, CString("Talmere行业指数"));
    EXPECT_EQ(M().GetStockID(), 3880001) << "a group of itself only: no move";
}

std::string ValuesReply(int total, int first, std::vector<std::pair<int32_t, float>> rows, int fields = 1) {
    std::string body = std::string(1, '\0') + paneltest::Be(total, 2) + paneltest::Be(first, 2) +
                       paneltest::Be(static_cast<int>(rows.size()), 2) + paneltest::Be(fields, 2);
    for (auto [id, v] : rows) {
        body += paneltest::Be(id, 4);
        for (int f = 0; f < fields; ++f) body += paneltest::BeF(v);
    }
    return body;
}

TEST_F(MainHQPageTest, ValuesRequestAndReply) {
    page->SetStockID(600036);
    CGroup table;
    table.m_dwType = 0x2 | 0x2000;
    table.m_strClassName = CGroup::kSystemClass;
    table.m_nSortID = 2;
    table.m_cSortDir = -1;
    table.init();
    page->SetGroup(table);
    ASSERT_EQ(M().m_bValuesPending, 1);
    page->SetGroup(table);
    EXPECT_EQ(M().m_bValuesPending, 1) << "pending until the next request";

    auto order = [&] {
        std::vector<LONG> ids;
        for (int i = 0; i < M().m_Group.m_arrStock.GetSize(); ++i)
            ids.push_back(M().m_Group.m_arrStock[i]->GetID());
        return ids;
    };
    const auto before = order();
    // Part of the rows: the values are taken, the group keeps its order.
    const std::string part = ValuesReply(3, 0, {{600000, 50.0f}, {600036, 1.0f}});
    EXPECT_TRUE(M().TakeValuesReply(part.data(), part.size()));
    EXPECT_FLOAT_EQ(g_MyGetStock(600000)->m_fValue[2], 50.0f);
    EXPECT_EQ(order(), before);
    // Two fields per row, or a negative sort field: dropped.
    const std::string two = ValuesReply(3, 2, {{1000002, 99.0f}}, 2);
    EXPECT_FALSE(M().TakeValuesReply(two.data(), two.size()));
    EXPECT_NE(g_MyGetStock(1000002)->m_fValue[2], 99.0f);
    const std::string cut = ValuesReply(3, 2, {{1000002, 99.0f}});
    EXPECT_FALSE(M().TakeValuesReply(cut.data(), cut.size() - 1)) << "a row short of its bytes";
    // The last rows: the group is filled again in the new order.
    const std::string last = ValuesReply(3, 2, {{1000002, 20.0f}});
    EXPECT_TRUE(M().TakeValuesReply(last.data(), last.size()));
    EXPECT_EQ(order().front(), 600000);

    table.m_nSortID = -1;
    page->SetGroup(table);
    EXPECT_FALSE(M().TakeValuesReply(last.data(), last.size()));
}

TEST_F(MainHQPageTest, TypedCodes) {
    page->SetStockID(600036);
    g_journal.clear();
    EXPECT_EQ(page->Input("05"), 1);
    EXPECT_EQ(page->get_chart_type(), 1);
    EXPECT_EQ(page->get_main_char(), &g_charts[1]->view);
    EXPECT_FALSE(g_charts[0]->view.IsWindowVisible());
    EXPECT_EQ(Count("COLQuotesView: RemoveData 1"), 1);
    EXPECT_EQ(Lines("SetStockID 600036"), (std::vector<std::string>{"CHisQuotesView: SetStockID 600036"}));
    EXPECT_EQ(Count("CHisQuotesView: RequestData"), 1);
    EXPECT_EQ(Count("period module: OnMenu 32808"), 1);
    EXPECT_EQ(Count("CHisQuotesView: layout_load kline_data"), 1);

    // A period command in the intraday chart first switches to the period chart.
    page->Input("05");
    ASSERT_EQ(page->get_chart_type(), 0);
    page->OnCmdMsg(30215, 0, nullptr, nullptr);
    EXPECT_EQ(page->get_chart_type(), 1);

    // A stock code: shown and requested; the current stock is handled without a change.
    page->Input("05");
    g_journal.clear();
    EXPECT_EQ(page->Input("1000002"), 1);
    EXPECT_EQ(M().GetStockID(), 1000002);
    EXPECT_EQ(Count("COLQuotesView: RequestData"), 1);
    EXPECT_EQ(page->Input("1000002"), 1);
    EXPECT_EQ(Count("COLQuotesView: RequestData"), 1);
    EXPECT_EQ(page->Input("zz"), 0);
}

TEST_F(MainHQPageTest, OverlayAndPaneMessages) {
    page->SetStockID(600036);
    M().SendMessage(CMainHQMoudle::kMsgOverlay, 600000, 1);
    M().SendMessage(CMainHQMoudle::kMsgOverlay, 600000, 1);
    EXPECT_EQ(g_charts[0]->refs, std::vector<LONG>{600000}) << "the intraday chart adds a stock once";
    ST_PANEVIEW_ROW row{600000, 0};
    ST_PANEVIEW_MSG msg{nullptr, 2, &row};
    page->DoPaneViewMsg(&msg);
    EXPECT_TRUE(g_charts[0]->refs.empty());

    page->Input("05");
    g_journal.clear();
    ST_PANEVIEW_MSG six{nullptr, 6, &row};
    page->DoPaneViewMsg(&six);
    EXPECT_EQ(Count("CHisQuotesView: DoPaneViewMsg 6"), 1);
    page->SetStockID(600000);
    EXPECT_TRUE(g_charts[1]->refs.empty()) << "a new stock drops the overlays";
}

TEST_F(MainHQPageTest, PaneEdgesKeepWidthsInRange) {
    page->SetStockID(600036);
    const HWND board = PartById(2)->GetSafeHwnd();
    const HWND queue = PartById(4)->GetSafeHwnd();
    const HWND ext = PartById(2000)->GetSafeHwnd();
    struct {
        UINT msg;
        HWND panel;
        LPARAM value;
        int quote, bar, queue;
    } cases[] = {
        {1080, board, 300, 300, 262, 150}, {1080, board, 149, 300, 262, 150},
        {1080, ext, 400, 300, 400, 150},   {1080, ext, 401, 300, 400, 150},
        {1081, queue, 150, 300, 400, 150}, {1081, queue, 200, 300, 400, 200},
        {1081, ext, 300, 300, 400, 200},
    };
    for (const auto& c : cases) {
        page->SendMessage(c.msg, reinterpret_cast<WPARAM>(c.panel), c.value);
        EXPECT_EQ(M().m_sizes.quoteWidth, c.quote) << c.msg << " " << c.value;
        EXPECT_EQ(M().m_sizes.barWidth, c.bar) << c.msg << " " << c.value;
        EXPECT_EQ(M().m_sizes.queueHeight, c.queue) << c.msg << " " << c.value;
    }
    CRect rc;
    PartById(2)->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 300);
}

TEST_F(MainHQPageTest, SettingsRoundTripAndFirstRun) {
    page->set_flag_of_mid_char(1);
    page->SendMessage(1081, reinterpret_cast<WPARAM>(PartById(4)->GetSafeHwnd()), 222);
    page.reset();
    const CINIOperater ini(CMainHQMoudle::ConfigPath());
    EXPECT_EQ(ini.GetInt("MainHQView", "MIdChart", -5), 1);
    EXPECT_EQ(ini.GetInt("MainHQView", "QUEUEHEIGHT", -5), 222);
    EXPECT_EQ(ini.GetInt("MainHQView", "BARWINWIDTH", -5), 262);
    EXPECT_EQ(ini.GetInt("HQ", "Review_Pos", -5), 1);

    // -1 asks for sizes from the screen, written to both files at once.
    ini.WriteInt("MainHQView", "BARWINWIDTH", -1);
    CMainHQMoudle fresh;
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(fresh.m_sizes.barWidth, quoteviews::FirstRunSizes(cx, cy).barWidth);
    EXPECT_EQ(ini.GetInt("MainHQView", "BARWINWIDTH", -5), quoteviews::FirstRunSizes(cx, cy).barWidth);
    const CINIOperater his(CString(g_MyExePath) + "config_HisQuotes.ini");
    EXPECT_EQ(his.GetInt("HisQuotes", "ChartNum", 0), 4);
    EXPECT_EQ(his.GetInt("HisQuotes", "Chart1H", 0), quoteviews::FirstRunPaneHeights(cy).chart1);
    ini.DeleteSection("MainHQView");
    CMainHQMoudle missing;
    EXPECT_EQ(missing.m_sizes.barWidth, 262);
}

// A first run writes the page's sizes and the period chart's pane heights with one rewrite of
// each file, and a page that closes writes its settings with one rewrite per section: opening and
// leaving a stock's page does not wait for a replacement of the file per key.
TEST_F(MainHQPageTest, SettingsReachEachFileInOneRewritePerSection) {
    const CINIOperater ini(CMainHQMoudle::ConfigPath());
    ini.WriteInt("MainHQView", "BARWINWIDTH", -1);
    std::filesystem::remove(testsupport::ProgramFolder() / "config_HisQuotes.ini");
    testsupport::FileWrites writes(testsupport::ProgramFolder());
    {
        CMainHQMoudle fresh;
        EXPECT_EQ(writes.Of("config_hq.ini"), 1);
        EXPECT_EQ(writes.Of("config_HisQuotes.ini"), 1);
    }  // the page closes and writes its settings
    EXPECT_EQ(writes.Of("config_hq.ini"), 1 + 2);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    const CINIOperater his(CString(g_MyExePath) + "config_HisQuotes.ini");
    EXPECT_EQ(his.GetInt("HisQuotes", "ChartNum", 0), 4);
    EXPECT_EQ(his.GetInt("HisQuotes", "Chart4H", 0), quoteviews::FirstRunPaneHeights(cy).chart4);
    EXPECT_EQ(ini.GetInt("MainHQView", "QUEUEHEIGHT", -5),
              quoteviews::FirstRunSizes(GetSystemMetrics(SM_CXSCREEN), cy).queueHeight);
}

TEST_F(MainHQPageTest, ReplayCommandsDriveTheClockAndTheDialog) {
    page->SetStockID(600036);
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "play", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    page->set_play_dlg(&dialog);
    auto send = [&](UINT m, LPARAM l = 0) { return page->SendMessage(m, 0, l); };

    struct Step {
        UINT msg;
        LPARAM arg;
        int time;
        LRESULT result;
    } steps[] = {
        {2044, 112950, 112950, 0}, {3055, 30, 112950, 0}, {2042, 0, 130000, 1}, {2044, 130010, 130010, 0},
        {2036, 0, 113000, 1},      {2040, 0, 93000, 1},   {2037, 0, 93000, 1},  {2038, 0, 93010, 1},
        {2041, 0, 150000, 1},      {2042, 0, 150000, 1},  {2043, 0, 93000, 0},
    };
    for (const Step& s : steps) {
        dialog.got.clear();
        EXPECT_EQ(send(s.msg, s.arg), s.result) << s.msg;
        EXPECT_EQ(M().m_nReplayTime, s.time) << s.msg;
        if (s.msg != 3055 && s.msg != 2043) {
            ASSERT_EQ(dialog.got.size(), 2u) << s.msg;
            EXPECT_EQ(dialog.got[0], std::make_pair(22054u, static_cast<LPARAM>(s.time)));
            EXPECT_EQ(dialog.got[1], std::make_pair(22035u, static_cast<LPARAM>(s.time)));
        }
    }

    // The quick step from "Review_Pos": 1 or 11 give 10 s, 4 gives 120 s.
    for (auto [pos, step] : {std::pair{4, 120}, std::pair{11, 10}, std::pair{1, 10}}) {
        CINIOperater(CMainHQMoudle::ConfigPath()).WriteInt("HQ", "Review_Pos", pos);
        send(2043);
        send(2044, 100000);
        send(2038);
        EXPECT_EQ(M().m_nReplayTime, quoteviews::AdvanceReplayTime(100000, step)) << pos;
    }

    // Start: the timer plays forward, the parts are pushed, the clamp holds at the last record.
    g_charts[0]->lastReplay = 100003;
    send(2044, 100000);
    send(3055, 1);
    g_journal.clear();
    EXPECT_EQ(send(2035), 1);
    EXPECT_EQ(Count("intraday module: StartReview"), 1);
    EXPECT_EQ(Count("CL1TabWnd: StartReview"), 1);
    for (int i = 0; i < 5; ++i) M().SendMessage(WM_TIMER, CMainHQMoudle::kReplayTimer, 0);
    EXPECT_EQ(M().m_nReplayTime, 100003);
    EXPECT_EQ(Count("intraday module: Review 100002"), 1);
    EXPECT_EQ(Count("CL1QuoteView: Review 100002"), 1);

    // The dialog gone: nothing is sent to it.
    dialog.DestroyWindow();
    const size_t sent = dialog.got.size();
    EXPECT_EQ(send(2042), 1);
    EXPECT_EQ(dialog.got.size(), sent);

    // Close keeps the time, ends the replay of every part.
    const int before = M().m_nReplayTime;
    g_journal.clear();
    send(3058);
    EXPECT_EQ(M().m_nReplayTime, before);
    EXPECT_EQ(M().m_bReplayActive, 0);
    EXPECT_EQ(Count("CL1TabWnd: EndReview"), 1);
    EXPECT_EQ(Count("intraday module: EndReview"), 1);
}

TEST_F(MainHQPageTest, EnteringReplaySwapsTheChartData) {
    page->SetStockID(600036);
    g_journal.clear();
    M().StartReview();
    EXPECT_EQ(Count("enter replay 600036"), 1);
    EXPECT_EQ(Count("COLQuotesView: RemoveData 1"), 1);
    EXPECT_EQ(M().m_bReplayActive, 1);
    M().EndReview();
    EXPECT_EQ(Count("leave replay"), 1);
    EXPECT_EQ(Count("COLQuotesView: RequestData"), 1);
}

TEST_F(MainHQPageTest, NavigationStripSwitchesTheChart) {
    g_MySysConfig.isShowNavKLine = 1;
    page->MoveWindow(0, 0, 1600, 900);
    page->SendMessage(WM_SIZE, 0, MAKELPARAM(1600, 900));
    CRect nav, mod;
    page->Navigation()->GetWindowRect(&nav);
    M().GetWindowRect(&mod);
    page->ScreenToClient(&nav);
    page->ScreenToClient(&mod);
    EXPECT_EQ(nav, CRect(0, 0, 23, 900));
    EXPECT_EQ(mod, CRect(23, 0, 1600, 900));

    page->SetStockID(600036);
    NMHDR hdr{page->Navigation()->m_TabWnd.GetSafeHwnd(), CMainHQMoudle_Navigation::kTabId, TCN_SELCHANGE};
    page->Navigation()->m_TabWnd.SetActive(1);
    page->Navigation()->SendMessage(WM_NOTIFY, CMainHQMoudle_Navigation::kTabId,
                                    reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(page->get_chart_type(), 1);
    EXPECT_EQ(page->Navigation()->m_TabWnd.GetActive(), 1);

    g_MySysConfig.isShowNavKLine = 0;
    page->SendMessage(WM_SIZE, 0, MAKELPARAM(1600, 900));
    page->Navigation()->GetWindowRect(&nav);
    EXPECT_EQ(nav.Width(), 0);
}

TEST_F(MainHQPageTest, CommonCommandsAndMenus) {
    EXPECT_TRUE(page->is_can_deal_common_id(30500));
    EXPECT_TRUE(page->is_can_deal_common_id(33018));
    EXPECT_FALSE(page->is_can_deal_common_id(1));
    page->SetStockID(600036);
    g_journal.clear();
    EXPECT_EQ(page->SendMessage(WM_COMMAND, 30305, 0), 7);
    EXPECT_EQ(Count("intraday module: OnMenu 30305"), 1);
    const LONG before = M().GetStockID();
    page->OnCmdMsg(30501, 0, nullptr, nullptr);
    EXPECT_NE(M().GetStockID(), before);
    EXPECT_GE(Count("COLQuotesView: RequestData"), 1) << "30501 is Page Down pressed and released";
}

}  // namespace

namespace {

using namespace mainhqtest;

// Listens to the message centre as the top tab bar does.
struct TopBarListener {
    std::vector<int> got;
    MsgCenter::CTransfer transfer{this};
    void On(MsgCenter::e_MCT type) { got.push_back(static_cast<int>(type)); }
    TopBarListener() {
        transfer.RegMemberCallBack(MsgCenter::MCT_PERIOD_CHANGED, &TopBarListener::On);
        transfer.RegMemberCallBack(MsgCenter::MCT_CHART_SWITCHED, &TopBarListener::On);
    }
};

class MainHQCodesTest : public MainHQPageTest {};

TEST_F(MainHQCodesTest, SwitchingTellsTheTopBarChartFirstThenPeriod) {
    page->SetStockID(600036);
    TopBarListener bar;
    page->Input("05");
    EXPECT_EQ(bar.got, (std::vector<int>{2, 1}));
}

TEST_F(MainHQCodesTest, CodesOpenPagesOfTheChildView) {
    page->SetStockID(600036);
    CChildView* const fixtureView = CModule::m_pChildView;
    auto recorder = std::make_unique<paneltest::PageRecordingChildView>();
    CModule::m_pChildView = fixtureView;  // the recorder is only the page's
    auto& pages = *recorder;
    paneltest::RecordingPage opened;
    pages.m_pCurView = &opened;
    M().m_pPageChildView = &pages;
    struct {
        const char* code;
        short chart;
        const char* activated;
        bool requested;
    } cases[] = {{"01", 0, "ActivePanelView(6,1)", false},
                 {"01", 1, "ActivePanelView(8,1)", false},
                 {"02", 0, "ActivePanelView(7,1)", false},
                 {"10", 0, "ActivePanelView(5,1)", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        if (page->get_chart_type() != c.chart) page->Input("05");
        pages.calls.clear();
        opened.calls.clear();
        EXPECT_EQ(page->Input(c.code), 1);
        EXPECT_EQ(pages.calls, std::vector<std::string>{c.activated});
        std::vector<std::string> told{"SetStockID(600036)"};
        if (c.requested) told.push_back("RequestData");
        EXPECT_EQ(opened.calls, told);
    }
    M().m_pPageChildView = view;
    pages.m_pCurView = nullptr;
    recorder.reset();
    CModule::m_pChildView = fixtureView;
}

}  // namespace
