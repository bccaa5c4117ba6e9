// The K-line panel view: the tab strip's height, the Enter key's day windows and "05", * and /
// over the tabs, the layout keys (the "gjs_Monitor" rule) and their write-back, the stock
// switch, message 1124 and pane-view message 6.
#include "ViewFixture.h"

#include "src/appstate/GlobalState.h"

#include "platform/user/Input.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace viewtest {
namespace {

TEST_F(ViewTest, TheStripTakesTheBottom18PixelsOnlyWhileSwitchedOn) {
    const struct {
        int on;
        int chartBottom;
        bool stripShown;
    } cases[] = {{1, 402, true}, {0, 420, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on);
        g_MySysConfig.IsShowHisOftenTech = c.on;
        CHisQuotesView& view = View();
        EXPECT_EQ(view.GetChart()->m_rect, CRect(0, 0, 700, c.chartBottom));
        EXPECT_EQ(view.GetTabWnd().IsWindowVisible() != FALSE, c.stripShown);
        if (c.stripShown) {
            CRect strip;
            view.GetTabWnd().GetWindowRect(&strip);
            view.ScreenToClient(&strip);
            EXPECT_EQ(strip, CRect(0, 402, 700, 420));
        }
        // Switching the setting and applying it moves the chart and the strip.
        g_MySysConfig.IsShowHisOftenTech = 1 - c.on;
        view.ApplyConfig();
        EXPECT_EQ(view.GetChart()->m_rect.bottom, c.on ? 420 : 402);
    }
}

TEST_F(ViewTest, EnterOpensTheDayWindowOfTheCursorBarOrSends05) {
    struct Case {
        const char* what;
        LONG stock;
        bool cursor;
        short period;
        int result;
        bool typed05;
        bool box;
        bool shareWindow;
        bool metalsWindow;
    };
    const Case cases[] = {
        {"no cursor bar", kStock, false, periodchart::kPeriodDay, 1, true, false, false, false},
        {"weekly bar of a share", kStock, true, periodchart::kPeriodWeek, 0, false, false, false, false},
        {"weekly bar of a contract", kMetals, true, periodchart::kPeriodWeek, 0, false, true, false, false},
        {"day bar of a share", kStock, true, periodchart::kPeriodDay, 1, false, false, true, false},
        {"day bar of a contract", kMetals, true, periodchart::kPeriodDay, 1, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_shareWindow = {};
        g_metalsWindow = {};
        boxes.clear();
        parent.typed.clear();
        CHisQuotesView& view = View(c.stock);
        CHisQuotes& q = *view.GetChart();
        Bars(q, 10);
        q.m_nPeriod = c.period;
        q.m_nCursorPos = c.cursor ? 4 : -1;
        EXPECT_EQ(view.KeyDown(VK_RETURN), c.result);
        EXPECT_EQ(parent.typed == std::vector<std::string>{"05"}, c.typed05);
        EXPECT_EQ(!boxes.empty(), c.box);
        if (c.box) {
            EXPECT_EQ(boxes[0], "你窗口只能用在日线上,请修改K线周期为日线!");
        }
        EXPECT_EQ(!g_shareWindow.calls.empty(), c.shareWindow);
        EXPECT_EQ(!g_metalsWindow.calls.empty(), c.metalsWindow);
    }
    // The share's window: caption, centred, shown, owned by the view's parent, stock and date.
    const CStock* stock = g_MyGetStock(kStock);
    const std::string caption = std::string(stock->GetName().GetString()) + "(" +
                                stock->GetCode().GetString() + ")\t 分时走势    2023-01-06";
    View(kStock);
    CHisQuotes& q = *views.back()->GetChart();
    Bars(q, 10);
    q.m_nCursorPos = 4;
    g_shareWindow = {};
    views.back()->KeyDown(VK_RETURN);
    EXPECT_EQ(g_shareWindow.calls, (std::vector<std::string>{"caption " + caption, "center", "show", "owner",
                                                             "stock 600000", "date 20230106"}));
    EXPECT_EQ(g_shareWindow.owner, &parent);
    // A cursor outside the shown bars counts as none.
    parent.typed.clear();
    q.m_nDrawFirst = 5;
    EXPECT_EQ(views.back()->KeyDown(VK_RETURN), 1);
    EXPECT_EQ(parent.typed, std::vector<std::string>{"05"});
}

TEST_F(ViewTest, StarAndSlashWrapOverTheTabs) {
    SetUsed({"MACD", "RSI"});
    CHisQuotesView& view = View();
    ASSERT_EQ(Tabs(view), (std::vector<std::string>{"指标", "模板", "全部", "MACD", "RSI"}));
    CmyGridTab& tabs = view.GetTabWnd();
    tabs.SetCurSel(4);
    view.KeyDown(VK_MULTIPLY);  // past the last: the first
    EXPECT_EQ(tabs.GetCurSel(), 0);
    view.KeyDown(VK_DIVIDE);  // before the first: the last, which puts its indicator in the pane
    EXPECT_EQ(tabs.GetCurSel(), 4);
    EXPECT_EQ(PaneNames(view).back(), "RSI");
    view.KeyDown(VK_DIVIDE);
    EXPECT_EQ(tabs.GetCurSel(), 3);
    EXPECT_EQ(PaneNames(view).back(), "MACD");
}

TEST_F(ViewTest, LayoutLoadTypesTheChartKindAndKeepsMonitorFilesOnMetals) {
    const std::string folder = testsupport::MakeTempDir("layout").string();
    struct Case {
        const char* what;
        const char* file;
        const char* kline;
        LONG stored;
        int chartType;
        LONG shown;
    };
    const Case cases[] = {
        {"empty type: candles", "a.ws", "", kStock, 1, kStock},
        {"US bars", "b.ws", "2", kStockSz, 2, kStockSz},
        {"close line", "c.ws", "3", kStock, 3, kStock},
        {"trend candles read as candles", "d.ws", "4", kStock, 1, kStock},
        {"monitor file with a share", "gjs_Monitor1.ws", "1", kStockSz, 1, periodchart::kMetalsMonitorStock},
        {"monitor file with a contract", "gjs_Monitor2.ws", "1", kMetals, 1, kMetals},
        {"monitor file with an unknown stock", "gjs_Monitor3.ws", "1", 1999999, 1, 1999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder + "/" + c.file;
        const CINIOperater ini(file.c_str());
        ini.WriteString("pane", "KLINETYPE", c.kline);
        ini.WriteInt("pane", "StockID", c.stored);
        ini.WriteInt("pane", "CQ", 2);
        ini.WriteString("pane", "CHART1", "RSI");
        ini.WriteInt("pane", "PERIOD", periodchart::kPeriodMonth);  // not restored
        CHisQuotesView& view = View(600002);
        view.Input("B");
        ASSERT_EQ(view.GetChart()->m_nKLineType, 2);
        view.layout_load(file.c_str(), "pane");
        EXPECT_EQ(view.GetChart()->m_nKLineType, c.chartType);
        EXPECT_EQ(view.GetStockID(), c.shown);
        EXPECT_EQ(view.GetChart()->m_cPowerType, 2);
        EXPECT_EQ(PaneNames(view)[1], "RSI");
        EXPECT_EQ(view.GetDataType(), periodchart::kPeriodDay);
    }
}

TEST_F(ViewTest, ALoadedViewWritesItsLayoutAndTabBackWhenDestroyed) {
    SetUsed({"MACD", "RSI"});
    const std::string file = (testsupport::MakeTempDir("layout") / "page.ws").string();
    CINIOperater(file.c_str()).WriteInt("k", "StockID", kStock);
    CHisQuotesView& view = View(kStockSz);
    view.layout_load(file.c_str(), "k");
    view.SetStockID(600003);
    view.GetChart()->m_nPeriod = periodchart::kPeriodMonth;
    view.GetTabWnd().SetCurSel(4);
    views.clear();
    const CINIOperater ini(file.c_str());
    EXPECT_EQ(ini.GetInt("k", "StockID", 0), 600003);
    EXPECT_EQ(ini.GetInt("k", "PERIOD", 0), periodchart::kPeriodMonth);
    EXPECT_EQ(ini.GetInt("k", "KLINETYPE", 0), 1);
    EXPECT_EQ(std::string(ini.GetString("k", "CHART0", "").GetString()), "MA");
    EXPECT_EQ(Ini().GetInt("HisQuotes", "TABITEM", -1), 4);
    // A new view selects the remembered tab without putting it into the pane.
    CHisQuotesView& again = View();
    EXPECT_EQ(again.GetTabWnd().GetCurSel(), 4);
    EXPECT_EQ(PaneNames(again).back(), "MACD");
    // A page whose window is destroyed before the object still remembers its tab.
    again.GetTabWnd().SetCurSel(3);
    again.DestroyWindow();
    views.clear();
    EXPECT_EQ(Ini().GetInt("HisQuotes", "TABITEM", -1), 3);
}

// The program's own K-line chart writes its settings back as it closes with one rewrite of the
// file for the chart's keys and one for its panes' (and the page one for its tab), not one per
// key: leaving a stock's chart does not wait on a replacement per setting.
TEST_F(ViewTest, AClosingChartWritesItsSettingsInOneRewrite) {
    std::filesystem::remove(testsupport::ProgramFolder() / "config_HisQuotes.ini");
    CHisQuotesView& view = View(kStockSz);
    view.GetChart()->m_nKLineType = 2;
    testsupport::FileWrites writes(testsupport::ProgramFolder());
    views.clear();
    EXPECT_LE(writes.Of("config_HisQuotes.ini"), 3);
    EXPECT_EQ(Ini().GetInt("HisQuotes", "KLineType", 0), 2);
    EXPECT_EQ(Ini().GetInt("HisQuotes", "RefStocksCount", -1), 0);
    EXPECT_EQ(Ini().GetInt("HisQuotes", "ref_grial", -1), 0);
    EXPECT_FALSE(std::string(Ini().GetString("HisQuotes", "Chart1", "").GetString()).empty());
    EXPECT_GT(Ini().GetInt("HisQuotes", "Chart1H", 0), 0);
}

// What the person chooses for a chart inside a layout reaches the layout's file at once (a kill
// right after keeps it), and leaves the settings of the program's own K-line chart alone.
TEST_F(ViewTest, AChoiceInALayoutCellIsWrittenToItsLayoutAtOnce) {
    const std::filesystem::path folder = testsupport::MakeTempDir("layout");
    const std::string file = (folder / "page.ws").string();
    CINIOperater(file.c_str()).WriteInt("k", "StockID", kStock);
    const std::filesystem::path own = testsupport::ProgramFolder() / "config_HisQuotes.ini";
    std::filesystem::remove(own);
    CHisQuotesView& view = View(kStockSz, 1);
    view.layout_load(file.c_str(), "k");
    struct Case {
        const char* typed;
        const char* key;
        const char* stored;  // "" : the key of the pane that shows the typed indicator
    };
    for (const Case& c :
         {Case{"B", "KLINETYPE", "2"}, Case{"RSI", nullptr, "RSI"}, Case{"P", "KLINETYPE", "3"}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(view.Input(c.typed), 1);
        std::string key = c.key ? c.key : "";
        if (!c.key) {
            const std::vector<std::string> names = PaneNames(view);
            const auto shown = std::find(names.begin(), names.end(), c.typed);
            ASSERT_NE(shown, names.end());
            key = "CHART" + std::to_string(shown - names.begin());
        }
        EXPECT_EQ(std::string(CINIOperater(file.c_str()).GetString("k", key.c_str(), "").GetString()),
                  c.stored);
    }
    EXPECT_FALSE(std::filesystem::exists(own));
    // A layout deleted meanwhile is not made again by a later choice.
    std::filesystem::remove(file);
    ASSERT_EQ(view.Input("B"), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ViewTest, TheSameStockTwiceDoesNotReachTheControllerOrTheMineData) {
    CHisQuotesView& view = View(kStock);
    ASSERT_NE(g_lastMine, nullptr);
    EXPECT_EQ(g_lastMine->switches, 1);
    view.GetChart()->m_lStockID = 1;  // would be put back by a controller that was told again
    view.SetStockID(kStock);
    EXPECT_EQ(g_lastMine->switches, 1);
    EXPECT_EQ(view.GetChart()->m_lStockID, 1);
    view.SetStockID(kMetals);
    EXPECT_EQ(g_lastMine->switches, 2);
    EXPECT_EQ(g_lastMine->stock, kMetals);
    EXPECT_EQ(view.IsGjs(), 1);
}

// The downloader's notice (type 6) for the shown stock makes the main pane's signals ready and
// puts its indicator in again, so that "BSL", evaluated only once the stock's days are complete,
// is worked out; a notice for another stock, or a message of another type, changes nothing.
TEST_F(ViewTest, PaneViewMessage6MakesTheShownStocksSignalsReady) {
    ASSERT_GE(g_MyAddIndicator(MakeIndicator("BSL", {}, {}, 1)), 0);
    CHisQuotesView& view = View(kStock);
    CHisQuotes& q = *view.GetChart();
    Bars(q, 10);
    ASSERT_GE(q.m_arrChart.GetSize(), 1);
    CHisChartModule* main = q.Pane(0);
    ASSERT_EQ(main->m_bMainChart, 1);
    main->m_bBSL = 1;
    main->SetIndicator("BSL", 0);
    main->AllocMem();
    main->m_bSignReady = 0;   // as after the stock switch
    q.m_lLastStock = kStock;  // as after an answered request

    ST_PANEVIEW_ROW other{kStockSz, 1, nullptr, nullptr, 1};
    ST_PANEVIEW_MSG msg{nullptr, 6, &other};
    view.DoPaneViewMsg(&msg);
    EXPECT_EQ(main->m_bSignReady, 0);
    ST_PANEVIEW_ROW mine{kStock, 1, nullptr, nullptr, 1};
    msg.data = &mine;
    msg.type = 5;
    view.DoPaneViewMsg(&msg);
    EXPECT_EQ(main->m_bSignReady, 0);
    msg.type = 6;
    view.DoPaneViewMsg(&msg);
    EXPECT_EQ(main->m_bSignReady, 1);
    EXPECT_EQ(main->m_strIndName, "BSL");
    EXPECT_EQ(q.m_lLastStock, kStock);  // the bars are not asked for again
    msg.data = nullptr;
    view.DoPaneViewMsg(&msg);  // no payload: ignored
}

}  // namespace
}  // namespace viewtest
