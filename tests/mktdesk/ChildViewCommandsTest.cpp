// The child view's command families, menu states, private messages, left tab strip and border
// lines, over fake pages of each kind, a fake dialog factory and a fake frame host.

#include "src/appstate/CommandIds.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/blocksets/Group.h"
#include "src/intradaychart/DlgPlayStock.h"
#include "src/mktdesk/ChildViewCommands.h"
#include "src/mktdesk/ChildViewDialogs.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/FormulaPane.h"
#include "src/mktdesk/IndustryMarks.h"
#include "src/newsmarks/MainInfoBar.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/LayoutView.h"
#include "src/widgets/DuiSimpleTabWnd.h"
#include "outside/bcmenu/BCMenu.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "tests/blocksets/GroupTestUtil.h"
#include "tests/blocksets/UiTestUtil.h"
#include "tests/mktdesk/ChildViewCommandsFakes.h"
#include "tests/mktdesk/ChildViewFixture.h"

#include "platform/afx/CmdTarget.h"
#include "platform/core/Path.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace childviewtest;
using Strings = std::vector<std::string>;

// One stock for each market the commands tell apart. The Hong Kong id serves the cases where a
// command must do nothing, which are company information (30020) and the replay dialog (30034).
constexpr LONG kShanghaiStock = 600000;
constexpr LONG kShenzhenStock = 1000001;
constexpr LONG kHongKongStock = 2000700;

// Swaps the view's dialog factory and frame host for fakes that write to one shared journal, as
// the fake pages do. A test puts pages in a known state, clears the journal, sends a command id
// and compares what was written. Because the journal is shared, the order of calls between a page,
// a dialog and the host can be checked as well.
class ChildViewCommandsTest : public ChildViewTest {
protected:
    // The stock table is global, so it is emptied before the known stocks go in. Ids 1 and 1399300
    // are indices that the index chart, industry and menu state tests look up. An id not added
    // here, such as 777777, serves as an unknown stock.
    void BeforeView() override {
        g_MyRemoveStocks();
        // LONG{1} and LONG{1399300} give the braced list a single element type, which the
        // range-for needs in order to deduce it.
        for (LONG id : {kShanghaiStock, kShenzhenStock, kHongKongStock, LONG{1}, LONG{1399300}})
            grouptest::AddStock(id, ("S" + std::to_string(id)).c_str());
        RegisterFakePages();
    }

    void SetUp() override {
        ChildViewTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function only, so without this
        // check the lines below would go on to use a view that may not exist.
        if (HasFatalFailure()) return;
        dialogs = new FakeDialogs;
        host = new FakeHost;
        // The view takes ownership of both fakes here. The fixture's raw pointers stay behind so
        // that tests can set answers and flags, and they are valid only as long as the view keeps
        // these objects.
        view->m_pDialogs.reset(dialogs);
        view->m_pHost.reset(host);
        // Commands given on the quote table take their stock from this selection, which is why
        // 600000 turns up in so many expected calls.
        Table()->selected = kShanghaiStock;
        // Dropped after the base set-up, so that what the pages wrote while the view was being
        // built does not count in a test.
        g_journal.clear();
        CPlaceholderPage::s_pJournal = &g_journal;
        parent.commands.clear();
        parent.messages.clear();
    }

    // Runs in the reverse order of the set-up. The base goes first, while the fake pages are still
    // registered and the stocks still exist, and the journal is cleared last because tearing down
    // can still write to it.
    void TearDown() override {
        ChildViewTest::TearDown();
        UnregisterFakePages();
        g_MyRemoveStocks();
        g_journal.clear();
    }

    // These lookups give null while no page of that type is open or when it is of another class.
    // Page 3 and page 9 exist only once a test or command has opened them, so call Main() and
    // Layout() after that.
    FakeQuoteTable* Table() const { return dynamic_cast<FakeQuoteTable*>(PageOf(0)); }
    FakeMainPage* Main() const { return dynamic_cast<FakeMainPage*>(PageOf(3)); }
    FakeLayout* Layout() const { return dynamic_cast<FakeLayout*>(PageOf(9)); }

    // SendMessage returns after the handler has run, so the journal can be read on the next line.
    // A command that opens a modal dialog therefore blocks here until the dialog ends.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    // The journal's entries of one page (without the "<title>: " part) or of the fakes.
    Strings Of(const std::string& who) const {
        // Returns a new list in journal order. With who set to "main", the entry "main: Input 05"
        // gives "Input 05", while "table: RequestData" is passed over.
        Strings out;
        const std::string prefix = who + ": ";
        for (const std::string& entry : g_journal) {
            // Searching backwards from position 0 can match at the very start only, which makes
            // this a starts-with test. A name that appears later in an entry does not count.
            if (entry.rfind(prefix, 0) == 0) out.push_back(entry.substr(prefix.size()));
        }
        return out;
    }
    // Only the stock and text calls of a page (no window messages, no RemoveData).
    Strings StockCallsOf(const std::string& who) const {
        Strings out;
        for (const std::string& call : Of(who)) {
            // SetStockID and Input are matched by their beginning because an argument follows
            // them, as in "SetStockID 600000" or "Input 05". RequestData has no argument and is
            // compared whole.
            if (call.rfind("SetStockID", 0) == 0 || call == "RequestData" || call.rfind("Input", 0) == 0)
                out.push_back(call);
        }
        return out;
    }

    // The main quote page made current with a stock and a chart.
    FakeMainPage* OnMainPage(short chart, LONG stock = kShanghaiStock) {
        // The page has to be activated first, since Main() finds nothing until it has been opened.
        // Chart and stock are then written straight into the fake, and the journal is cleared so
        // that neither the opening nor this preparation shows up in the test.
        view->ActivePanelView(3, 0);
        FakeMainPage* main = Main();
        main->chart = chart;
        main->m_lStockID = stock;
        g_journal.clear();
        return main;
    }

    FakeDialogs* dialogs = nullptr;  // owned by the view
    FakeHost* host = nullptr;
};

// ---- Pages and charts -------------------------------------------------------------------------

TEST_F(ChildViewCommandsTest, TheF5PairTogglesOnlyTowardsTheOtherChart) {
    struct Case {
        const char* name;
        int startType;  // 0: from the quote table; 3: on the main quote page
        short chart;    // the main quote page's chart before
        UINT id;
        short chartAfter;
        Strings main;  // what the main quote page was asked
    };
    // "Input 05" stands for one switch between the two charts, so it may be sent only when the
    // wanted chart is not the current one. From the table, 30009 with the page on chart 0 gives
    // the stock, the data request and one switch to chart 1. On the main page with chart 1, 30009
    // must send nothing, as another switch would lead back to chart 0.
    const Case cases[] = {
        {"intraday from the table", 0, 0, 30008, 0, {"SetStockID 600000", "RequestData"}},
        {"period chart from the table", 0, 0, 30009, 1, {"SetStockID 600000", "RequestData", "Input 05"}},
        {"intraday while intraday", 3, 0, 30008, 0, {}},
        {"period chart while intraday", 3, 0, 30009, 1, {"Input 05"}},
        {"intraday while period chart", 3, 1, 30008, 0, {"Input 05"}},
        {"period chart while period chart", 3, 1, 30009, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pages stay open from one case to the next, so each case first goes back to the quote
        // table and then sets up its own start.
        view->ActivePanelView(0, 0);
        if (c.startType == 3) {
            OnMainPage(c.chart);
        } else if (Main()) {
            // The first case runs before the main page exists, hence the null check. Afterwards
            // the page would still hold the last case's stock, and -1 makes sure that 600000 can
            // only have come from the command.
            Main()->chart = c.chart;
            Main()->m_lStockID = -1;
        }
        g_journal.clear();
        Command(c.id);
        ASSERT_EQ(view->m_nViewType, 3);
        EXPECT_EQ(Main()->chart, c.chartAfter);
        EXPECT_EQ(StockCallsOf("main"), c.main);
    }
}

// In mode 1 the intraday command 30008 needs a key press and in mode 0 the period command 30009
// does; the other two pairs are already where they should be. 116 is the virtual key code of F5.
// The view must stay on page 4 instead of moving to the main quote page.
TEST_F(ChildViewCommandsTest, TheF5PairOnTheMultiStockViewPressesF5ForTheOtherMode) {
    struct Case {
        int mode;
        UINT id;
        bool pressed;
    };
    for (const Case& c :
         {Case{1, 30008, true}, Case{0, 30008, false}, Case{0, 30009, true}, Case{1, 30009, false}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.id));
        view->ActivePanelView(4, 0);
        dynamic_cast<FakeMultiStock*>(view->m_pCurView)->mode = c.mode;
        g_journal.clear();
        Command(c.id);
        EXPECT_EQ(view->m_nViewType, 4);
        EXPECT_EQ(Of("multi"), c.pressed ? Strings{"WM_KEYDOWN 116 0"} : Strings{});
    }
}

TEST_F(ChildViewCommandsTest, TicksAndVolumeByPriceTakeTheCurrentStock) {
    struct Case {
        const char* name;
        int startType;
        UINT id;
        const char* page;
        Strings asked;
    };
    // The "while ticks" rows show the difference between two commands that share a page. On page
    // 6, 30010 finds its page already shown and sends nothing, but 30011 sends the stock again.
    const Case cases[] = {
        {"ticks", 0, 30010, "ticks", {"SetStockID 600000"}},
        {"ticks while ticks", 6, 30010, "ticks", {}},
        {"day details while ticks re-send the stock", 6, 30011, "ticks", {"SetStockID 600000"}},
        // 日线明细 (F1 on the K-line, 分析 → 日线明细) shows the stock's ticks on the tick page,
        // whatever page it is chosen on; the daily-bar list is the 每日综述 page (33053).
        {"day details from the main quote page", 3, 30011, "ticks", {"SetStockID 600000"}},
        {"volume by price", 0, 30012, "pv", {"SetStockID 600000", "set_show_in_flag 0"}},
        {"volume by price while shown", 7, 30012, "pv", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ActivePanelView(c.startType, 0);
        // Starting from the quote table the stock is the table's selection. Any other starting
        // page carries its own stock, which has to be set on the page itself.
        if (c.startType != 0) view->m_pCurView->m_lStockID = kShanghaiStock;
        g_journal.clear();
        Command(c.id);
        Strings asked = Of(c.page);
        // Opening a page also brings window messages and data requests that this test does not
        // care about. Only SetStockID and the set_ calls are kept before comparing.
        asked.erase(std::remove_if(asked.begin(), asked.end(),
                                   [](const std::string& s) {
                                       return s.rfind("SetStockID", 0) != 0 && s.rfind("set_", 0) != 0;
                                   }),
                    asked.end());
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(view->m_nViewType, c.id == 30012 ? 7 : 6);
    }
}

TEST_F(ChildViewCommandsTest, TheDailySummaryShowsTheDaysOfTheCurrentStock) {
    struct Case {
        const char* name;
        int startType;
        LONG startStock;  // the starting page's own stock (the table's selection for type 0)
        Strings asked;
    };
    const Case cases[] = {
        {"from the quote table", 0, kShanghaiStock, {"SetStockID 600000"}},
        {"from a chart", 3, kShenzhenStock, {"SetStockID 1000001"}},
        {"while shown it keeps its stock", 8, kShenzhenStock, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ActivePanelView(c.startType, 0);
        // Page 3 is given 1000001 while the table still has 600000 selected, so the second case
        // proves that the stock comes from the page the command was chosen on.
        if (c.startType == 0) {
            Table()->selected = c.startStock;
        } else {
            view->m_pCurView->m_lStockID = c.startStock;
        }
        g_journal.clear();
        Command(appstate::kCmdDailyReview);
        EXPECT_EQ(view->m_nViewType, 8);
        Strings asked;
        // Looks through the entries of all pages rather than one, so a stock sent to the wrong
        // page would be noticed too. Skipping two characters from the match drops the colon and
        // the space and leaves "SetStockID 600000".
        for (const std::string& entry : g_journal) {
            const size_t at = entry.find(": SetStockID");
            if (at != std::string::npos) asked.push_back(entry.substr(at + 2));
        }
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(ChildViewCommandsTest, CompanyInformationSkipsHongKongStocksAndItsOwnPage) {
    // A Hong Kong stock: nothing at all.
    Table()->selected = kHongKongStock;
    Command(30020);
    EXPECT_EQ(view->m_nViewType, 0);

    // A page that fills the window: the drawing tools and the information mine go first.
    Table()->selected = kShanghaiStock;
    // With both flags set the command has to clear the window before it opens page 5. The drawing
    // tools are hidden through the host, while the information mine is closed by sending 30044 to
    // the parent window.
    host->drawToolBar = true;
    host->infoMine = true;
    Command(30020);
    EXPECT_EQ(view->m_nViewType, 5);
    EXPECT_EQ(Of("host"), Strings{"hide drawing tools"});
    EXPECT_EQ(parent.commands, std::vector<UINT>{30044});
    EXPECT_EQ(StockCallsOf("f10"), (Strings{"SetStockID 600000", "RequestData"}));

    // Asking again from the company page itself must leave that page untouched, without even a
    // repeated data request.
    g_journal.clear();
    Command(30020);
    EXPECT_TRUE(Of("f10").empty());
}

TEST_F(ChildViewCommandsTest, IndexChartsShowTheIntradayChartOfTheirIndex) {
    // Pairs a menu command with the id of the index it opens. The stock ids in the table below
    // were not all added in BeforeView, so these commands must work without looking the index up
    // first.
    const std::pair<UINT, LONG> rows[] = {{30150, 1},       {30151, 1399001}, {30152, 10}, {30153, 1399300},
                                          {30154, 1399005}, {30155, 1399106}, {30156, 2},  {30157, 3},
                                          {30158, 1399107}, {30159, 1399108}};
    for (const auto& [id, stock] : rows) {
        SCOPED_TRACE(id);
        // Starts on chart 1 in each round, so the switch to the intraday chart is always needed.
        // It has to come before the new stock and the data request, and the comparison fixes that
        // order.
        FakeMainPage* main = OnMainPage(1);
        Command(id);
        EXPECT_EQ(main->chart, 0);
        EXPECT_EQ(Of("main"), (Strings{"Input 05", "SetStockID " + std::to_string(stock), "RequestData"}));
    }
}

TEST_F(ChildViewCommandsTest, ChartCommandsAreRelayedOnlyInTheirChart) {
    struct Case {
        UINT id;
        short chart;
        bool relayed;
    };
    // Ids up to 30209 belong to the intraday chart (0) and those from 30210 on to the period chart
    // (1). 30203 on chart 1 and 30212 or 30218 on chart 0 are the mismatches that must be dropped.
    const Case cases[] = {
        {30200, 0, true},  {30209, 0, true}, {30203, 1, false}, {30210, 1, true},
        {30212, 0, false}, {30213, 1, true}, {30222, 1, true},  {30218, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both remembered choices are put back in each round, so a value left by the case before
        // cannot pass for one set by this command.
        g_MyMultiDaysType = 30200;
        g_MyPeriod = 30218;
        OnMainPage(c.chart);
        Command(c.id);
        EXPECT_EQ(Of("main"), c.relayed ? Strings{"WM_COMMAND " + std::to_string(c.id)} : Strings{});
        // A relayed command is also remembered: 30209 on chart 0 leaves 30209 in
        // g_MyMultiDaysType, whereas 30203 on chart 1 leaves the old 30200. The same goes for
        // g_MyPeriod from 30213 on. 30210 and 30212 lie between the two ranges and neither value
        // is checked for them.
        if (c.id <= 30209) {
            EXPECT_EQ(g_MyMultiDaysType, c.relayed ? static_cast<LONG>(c.id) : 30200);
        }
        if (c.id >= 30213) {
            EXPECT_EQ(g_MyPeriod, c.relayed ? static_cast<LONG>(c.id) : 30218);
        }
    }
    // Not on the main quote page: nothing is relayed.
    view->ActivePanelView(0, 0);
    g_journal.clear();
    Command(30213);
    EXPECT_TRUE(Of("main").empty());
    // These are globals that outlive the view, so they go back to the values the loop starts from
    // before another test reads them.
    g_MyPeriod = 30218;
    g_MyMultiDaysType = 30200;
}

TEST_F(ChildViewCommandsTest, DrawingToolsAndOverlaysReachOnlyACurrentMainQuotePage) {
    for (UINT id : {30013u, 30014u, 30016u, 33067u}) {
        SCOPED_TRACE(id);
        OnMainPage(0);
        Command(id);
        EXPECT_EQ(Of("main"), Strings{"WM_COMMAND " + std::to_string(id)});
        // The main page is still open behind the table at this point. Its silence shows that being
        // open is not enough and that it has to be the current page.
        view->ActivePanelView(0, 0);
        g_journal.clear();
        Command(id);
        EXPECT_TRUE(Of("main").empty());
    }
}

TEST_F(ChildViewCommandsTest, ChartStylesShowThePeriodChartWithTheLetter) {
    const std::pair<UINT, const char*> rows[] = {{30225, "K"}, {30226, "B"}, {30227, "P"}, {30228, "H"}};
    for (const auto& [id, letter] : rows) {
        SCOPED_TRACE(id);
        // The main page is left holding 1000001 before the table becomes current again. The later
        // search for "SetStockID 600000" then proves that the stock comes from the table and not
        // from the page's earlier state.
        FakeMainPage* main = OnMainPage(0, kShenzhenStock);
        view->ActivePanelView(0, 0);
        g_journal.clear();
        Command(id);
        EXPECT_EQ(main->chart, 1);
        const Strings asked = Of("main");
        // Guards the index below: with fewer than two entries, size() - 2 would wrap around to a
        // huge unsigned number.
        ASSERT_GE(asked.size(), 2u);
        // The chart switch must come just before the style letter, and the letter must be last.
        // What the page was asked before that, such as taking the stock, is left open.
        EXPECT_EQ(asked[asked.size() - 2], "Input 05");
        EXPECT_EQ(asked.back(), std::string("Input ") + letter);
        EXPECT_NE(std::find(asked.begin(), asked.end(), "SetStockID 600000"), asked.end());
    }
    // A current stock the table does not know: nothing.
    view->ActivePanelView(0, 0);
    // This id was never added to the stock table, so the command must stop before it changes the
    // page.
    Table()->selected = 777777;
    g_journal.clear();
    Command(30225);
    EXPECT_EQ(view->m_nViewType, 0);
}

TEST_F(ChildViewCommandsTest, NextPageWrapsToTheFirstEntry) {
    // Together with the quote table from the set-up the open pages are 0, 3 and 6, with 6 current.
    // The next step therefore wraps to 0 and then walks through 3 and 6 again.
    view->ActivePanelView(3, 0);
    view->ActivePanelView(6, 0);
    Command(30036);
    EXPECT_EQ(view->m_nViewType, 0);
    Command(30036);
    EXPECT_EQ(view->m_nViewType, 3);
    Command(30036);
    EXPECT_EQ(view->m_nViewType, 6);
}

TEST_F(ChildViewCommandsTest, TheReplayDialogIsTakenBackFromThePageBeforeItIsDeleted) {
    FakeMainPage* main = OnMainPage(0);
    Command(30034);
    // Compares the whole journal, because the order between page and dialog is the point. The page
    // holds a plain pointer to the dialog while it runs, and must be given null before the dialog
    // is deleted or the pointer would dangle.
    EXPECT_EQ(g_journal, (Strings{"main: set_play_dlg dialog", "replay dialog: DoModal",
                                  "main: set_play_dlg null", "replay dialog: deleted"}));
    EXPECT_EQ(main->playDialog, nullptr);

    // The main page's own stock decides here, not the table's selection, which is still 600000.
    main->m_lStockID = kHongKongStock;
    g_journal.clear();
    Command(30034);
    EXPECT_TRUE(g_journal.empty());
}

// The terminal's own dialogs: the replay dialog runs modally over the main quote page, which
// gets it while it runs; closing it ends the replay at the page.
TEST_F(ChildViewCommandsTest, TheRealReplayDialogRunsModallyOnTheMainQuotePage) {
    // Replaces the fake factory that the view owned, so the fixture's dialogs pointer must not be
    // used in the rest of this test.
    view->m_pDialogs = mktdesk::MakeRealChildViewDialogs();
    FakeMainPage* main = OnMainPage(0);
    CDlgPlayStock* shown = nullptr;
    CWnd* owner = nullptr;
    bool visible = false;
    // The command below does not return while the dialog is up, so the checks have to run from
    // inside its modal loop. The step gives false until the dialog is visible and is tried again;
    // then it closes the dialog, which lets the command return.
    uitest::Until steps({[&] {
        shown = static_cast<CDlgPlayStock*>(static_cast<CWnd*>(main->playDialog));
        if (!shown || !::IsWindowVisible(shown->m_hWnd)) return false;
        // Owner and visibility are copied while the dialog is still up. Once the command has
        // returned, shown is only compared with null and no longer followed.
        owner = shown->m_pOwnerWnd;
        visible = true;
        shown->SendMessage(WM_CLOSE);
        return true;
    }});
    Command(30034);
    EXPECT_TRUE(steps.Done());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(owner, static_cast<CWnd*>(main));
    EXPECT_TRUE(visible);
    EXPECT_EQ(main->playDialog, nullptr);
}

TEST_F(ChildViewCommandsTest, MainQuotePageVariantsSetTheirSortMode) {
    struct Case {
        UINT id;
        LONG stock;
        int mode;
    };
    // 32870 always opens stock 1, although the table has 600000 selected, while 32873 and 32878
    // keep the selection. The main page was left on 1000001, so that id appearing would mean the
    // stock was taken from the wrong place.
    for (const Case& c :
         {Case{32870, 1, 1}, Case{32873, kShanghaiStock, 1}, Case{32878, kShanghaiStock, 4}}) {
        SCOPED_TRACE(c.id);
        OnMainPage(0, kShenzhenStock);
        view->ActivePanelView(0, 0);
        g_journal.clear();
        Command(c.id);
        const Strings asked = Of("main");
        EXPECT_NE(std::find(asked.begin(), asked.end(), "SetStockID " + std::to_string(c.stock)),
                  asked.end());
        // The sort mode has to be the last call, after the page has received its stock.
        EXPECT_EQ(asked.back(), "SetHQTypeSort " + std::to_string(c.mode));
        EXPECT_EQ(Main()->chart, 1);
    }
}

TEST_F(ChildViewCommandsTest, PageSwitchesAndTopTitles) {
    struct Case {
        UINT id;
        int type;
        const char* title;  // null: the title stays
    };
    // The commands run one after another without going back to the table, so each starts on the
    // page the one before it opened. A null title means that the switch must leave the frame's top
    // title alone.
    const Case cases[] = {
        {30017, 4, nullptr},    {33039, 26, nullptr},    {33053, 8, nullptr},       {32905, 33, nullptr},
        {32860, 1, "今日资讯"}, {33983, 63, "纽约原油"}, {35103, 15, nullptr},      {32859, 21, nullptr},
        {32952, 62, nullptr},   {30035, 0, "行情报价"},  {32891, 40, "__title 40"}, {32886, 39, "__title 39"},
        {30026, 20, nullptr},  // 我的信息: the personal centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A marker text is written first, so that "title not touched" can be told from a title
        // that happens to be the right one already.
        std::snprintf(g_MyMainFrameTopTitleText, sizeof g_MyMainFrameTopTitleText, "%s", "before");
        Command(c.id);
        EXPECT_EQ(view->m_nViewType, c.type);
        std::string expected = c.title ? c.title : "before";
        // "__title 40" is not a title but a request to look up the name the view holds for page
        // type 40. The prefix is eight characters long, so substr(8) leaves "40" for the
        // conversion.
        if (c.title && expected.rfind("__title ", 0) == 0)
            expected = view->m_ViewTypes.TitleOf(std::stoi(expected.substr(8)))->GetString();
        EXPECT_EQ(std::string(g_MyMainFrameTopTitleText), expected);
    }
}

TEST_F(ChildViewCommandsTest, KeysForThePage) {
    struct Case {
        int type;
        UINT id;
        const char* key;  // null: none
    };
    // 30006 and 30007 reach the page only while the quote table is current. 32781 sends the same
    // key as 30006 but does so on the main quote page as well.
    const Case cases[] = {
        {0, 30006, "WM_KEYDOWN 9 0"}, {0, 30007, "WM_KEYDOWN 221 0"}, {3, 30006, nullptr},
        {3, 30007, nullptr},          {3, 32781, "WM_KEYDOWN 9 0"},   {0, 32781, "WM_KEYDOWN 9 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->ActivePanelView(c.type, 0);
        g_journal.clear();
        Command(c.id);
        const Strings asked = Of(c.type == 0 ? "table" : "main");
        EXPECT_EQ(asked, c.key ? Strings{c.key} : Strings{});
    }
}

// ---- Connection and system ----------------------------------------------------------------------

TEST_F(ChildViewCommandsTest, PreciousMetalsWhileConnectedOnlyWantsTheSession) {
    // The flag is set by hand, with no real connection behind it. The command then has only to
    // turn automatic connecting on; it must neither change the page nor open a new one, so the
    // count stays at the table and the main page.
    view->m_GJSDataSocket.m_bConnected = 1;
    view->m_GJSDataSocket.m_bAutoConnect = 0;
    view->ActivePanelView(3, 0);
    Command(32946);
    EXPECT_EQ(view->m_GJSDataSocket.m_bAutoConnect, 1);
    EXPECT_EQ(view->m_nViewType, 3);
    EXPECT_EQ(PageCount(), 2);
    // Taken back before the view is torn down, so that the tear-down does not meet a session that
    // claims to be connected.
    view->m_GJSDataSocket.m_bConnected = 0;
}

TEST_F(ChildViewCommandsTest, ClearingKeepsTheQuoteTablesUnregistersPopupViewsAndEndsOnType20) {
    view->ActivePanelView(3, 0);
    view->ActivePanelView(6, 0);
    // Lives on the test's stack, so the view must never delete it. Message 1377 with 1 puts it in
    // the page list, and m_bInPopup marks it as a view that belongs to a pop-up pane.
    FakePage popup(11, "popup", "popup");
    popup.m_bInPopup = 1;
    view->SendMessage(1377, reinterpret_cast<WPARAM>(&popup), 1);
    CPanelView* table = Table();
    ASSERT_NE(g_TabBar, nullptr);
    ASSERT_EQ(g_TabBar->GetTab(0)->nID, 0u);
    const std::string tableCaption = g_TabBar->GetTab(0)->strText.GetString();
    g_journal.clear();

    view->ClearAllPageExceptShouYe();
    // A cleared page is told to drop its data before it goes. The pop-up view must not be told so,
    // because it is only taken off the list.
    EXPECT_EQ(Of("main"), Strings{"RemoveData 1"});
    EXPECT_EQ(Of("ticks"), Strings{"RemoveData 1"});
    EXPECT_TRUE(Of("popup").empty());
    // The pop-up view is left to its pane, alive and out of the list.
    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(view->m_arrPages[0], table);
    EXPECT_EQ(view->m_arrPages[1]->m_nPageType, 20);
    EXPECT_EQ(view->m_nViewType, 20);
    EXPECT_EQ(popup.m_lStockID, -1);
    // The kept table keeps its tab and caption (it can still be reached); the cleared pages'
    // tabs are gone and the page shown now has the selected tab.
    std::vector<std::string> tabs;
    // Writes the strip as page ids with a star before the selected one, so "0", "*20" checks the
    // tabs, their order and the selection in a single comparison.
    for (int i = 0; i < g_TabBar->GetTabCount(); ++i)
        tabs.push_back((i == g_TabBar->GetSelIndex() ? "*" : "") + std::to_string(g_TabBar->GetTab(i)->nID));
    EXPECT_EQ(tabs, (std::vector<std::string>{"0", "*20"}));
    EXPECT_EQ(std::string(g_TabBar->GetTab(0)->strText.GetString()), tableCaption);
}

TEST_F(ChildViewCommandsTest, SettingsApplyToTheCurrentPageAndResizeLaterChartPages) {
    // Leaves four pages open with the quote table current. Pages 3 and 4 are the chart pages that
    // must be resized after OK, and page 6 is there to show that other pages are not.
    view->ActivePanelView(3, 0);
    view->ActivePanelView(4, 0);
    view->ActivePanelView(6, 0);
    view->ActivePanelView(0, 0);
    // The refused round comes first, when nothing has been applied yet. It still opens the dialog
    // but must not reach any page.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        dialogs->answer = ok;
        g_journal.clear();
        Command(30004);
        EXPECT_EQ(Of("dialogs"), Strings{"settings"});
        EXPECT_EQ(Of("table"), ok ? Strings{"ApplyConfig"} : Strings{});
        EXPECT_EQ(Of("main"), ok ? Strings{"WM_SIZE 0 0"} : Strings{});
        EXPECT_EQ(Of("multi"), ok ? Strings{"WM_SIZE 0 0"} : Strings{});
        EXPECT_TRUE(Of("ticks").empty());
    }
}

// Settings chosen from another page reach the quote table kept behind it, which shows them when
// it comes back; hidden, it ends the request they make at once.
TEST_F(ChildViewCommandsTest, SettingsReachTheQuoteTableKeptBehindAnotherPage) {
    view->ActivePanelView(3, 0);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        dialogs->answer = ok;
        g_journal.clear();
        Command(30004);
        // Here the main page is both the current page and a chart page, so it gets the settings
        // first and the resize after them.
        EXPECT_EQ(Of("main"), ok ? (Strings{"ApplyConfig", "WM_SIZE 0 0"}) : Strings{});
        EXPECT_EQ(Of("table"), ok ? (Strings{"ApplyConfig", "RemoveData 1"}) : Strings{});
    }
}

// The settings dialog may have switched the colour scheme whether it ends with OK or not: the
// information bar paints its list in the scheme's background afterwards either way.
TEST_F(ChildViewCommandsTest, SettingsRepaintTheInformationBarWhateverTheAnswer) {
    // The palette is global, so the colour is kept here and put back at the end of the test.
    const COLORREF saved = g_MyUiColor[17];
    g_MyUiColor[17] = RGB(16, 16, 24);
    CWnd barHost;
    ASSERT_TRUE(
        barHost.CreateEx(0, nullptr, "bar host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 220, nullptr, nullptr));
    CMainInfoBar bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 220), &barHost, 300));
    // Shown with a chart's one history record.
    CMineInfoDataObj data;
    data.m_stockId = kShanghaiStock;
    MINE_INDEX_RECORD record{};
    record.pub_date = 20130322;
    std::snprintf(record.title, sizeof record.title, "%s", "公告");
    data.m_hisRecords = {record};
    // The bar is given the address of a local object, which has to stay alive and unchanged while
    // the bar shows it.
    bar.m_pMineData = &data;
    bar.show_mine_wnd(1);
    bar.HiLightItem(0, 1, 0);
    CInfoMineListCtrl* list = bar.m_view.pList;
    CRect inList;
    list->GetClientRect(&inList);
    // A point near the lower left corner, where no row is drawn, shows the plain list background.
    const POINT empty{inList.left + 6, inList.bottom - 6};  // below the row
    hl::PumpPending();
    // Checks the starting colour first. Without it, a list that never painted the scheme's
    // background could not be told from one that merely failed to repaint.
    EXPECT_EQ(hl::ClientPixel(list->m_hWnd, empty), RGB(16, 16, 24));
    // The command finds the bar through this global, so it is set only once the bar is ready and
    // must be cleared before the bar goes out of scope.
    g_MypMainInfoBar = &bar;
    const struct {
        bool ok;
        COLORREF scheme;
    } cases[] = {{false, RGB(120, 40, 40)}, {true, RGB(40, 90, 160)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok);
        dialogs->answer = c.ok;
        // The fake dialog does not change colours, so the new scheme is written here as if the
        // dialog had done it. Both rounds use a colour that differs from the one before, so an old
        // picture cannot pass.
        g_MyUiColor[17] = c.scheme;
        Command(30004);
        hl::PumpPending();
        EXPECT_EQ(hl::ClientPixel(list->m_hWnd, empty), c.scheme);
    }
    g_MypMainInfoBar = nullptr;
    g_MyUiColor[17] = saved;
    // Locals are destroyed in reverse order, so data goes before bar. Clearing the pointer keeps
    // the bar from holding a dead object while it is being destroyed.
    bar.m_pMineData = nullptr;
    // Without a bar the command still runs.
    Command(30004);
    // Two runs in the loop and one without the bar make three entries.
    EXPECT_EQ(Of("dialogs"), (Strings{"settings", "settings", "settings"}));
}

TEST_F(ChildViewCommandsTest, ProgramsStartThroughTheHostAndAFailureIsShown) {
    Command(30003);
    // The journal shows the arguments in square brackets after the program, so "[]" further down
    // means that it was started without any.
    EXPECT_EQ(Of("host"), Strings{std::string("start ") + g_MyExePath + "patcher.exe [/main]"});

    // The components viewer is not installed: it is named by its native path, with what to do,
    // and nothing is started.
    g_journal.clear();
    // Makes the fake host report a failed start. In the first run below it plays no part, because
    // the missing file is noticed before a start is tried.
    host->startResult = 2;
    Command(32791);
    const std::string program = std::string(g_MyExePath) + "compinfo.exe";
    const std::string native = platform::ToNativePath(std::string(g_MyExePath) + "compinfo");
    EXPECT_EQ(Of("host"), (Strings{"message 查看系统组件信息的程序没有安装(" + native +
                                   ")。请重新安装行情终端，或把该程序放到程序目录后再试。"}));
    // Installed, it is started; when that fails, the message names its native path too.
    const std::filesystem::path file = std::filesystem::path(native);
    // The file only has to exist and be executable for the command to get as far as starting it.
    // The start itself goes to the fake host, so the script is never run.
    testsupport::WriteBytes(file, "#!/bin/sh\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    g_journal.clear();
    Command(32791);
    EXPECT_EQ(Of("host"),
              (Strings{"start " + program + " []", "message 无法启动查看系统组件信息(" + native + ")"}));
    // Removed again so that a later run finds the viewer not installed, which the first half of
    // this test relies on.
    std::filesystem::remove(file);
}

TEST_F(ChildViewCommandsTest, FrameCommandsGoToTheHost) {
    const std::pair<UINT, const char*> rows[] = {
        {30005, "host: exit"},
        {32778, "host: status bar"},
        {32780, "host: scrolling bar"},
        {32775, "dialogs: show pop-up messages"},
        {33045, "dialogs: history download"},
    };
    // The whole journal is compared, so a command that also touched a page or reached both the
    // host and the dialogs would fail.
    for (const auto& [id, entry] : rows) {
        SCOPED_TRACE(id);
        g_journal.clear();
        Command(id);
        EXPECT_EQ(g_journal, Strings{entry});
    }
}

TEST_F(ChildViewCommandsTest, TheSystemStateDialogIsMadeOnceAndShownAgain) {
    Command(32782);
    // The dialog is looked up by its window title because the fixture has no pointer to it.
    // Getting the same handle after the second command shows that the hidden window was shown
    // again and not replaced.
    HWND first = ::FindWindow(nullptr, "状态信息");
    ASSERT_NE(first, nullptr);
    ::ShowWindow(first, SW_HIDE);
    Command(32782);
    EXPECT_EQ(::FindWindow(nullptr, "状态信息"), first);
    EXPECT_TRUE(::IsWindowVisible(first));
    ::DestroyWindow(first);
}

// ---- Quote table and rankings ---------------------------------------------------------------------

TEST_F(ChildViewCommandsTest, QuoteTableCommands) {
    struct Case {
        UINT id;
        Strings table;
        std::string input;  // what the child view's Input got ("" none)
    };
    // The last three group rows pass a typed code on: 30080 gives "61", 30089 "611" and 30090
    // "612". The code must reach both the view's own Input and the table's group builder, which is
    // why the same text stands in both columns.
    const Case cases[] = {
        {30050, {"SelSystemGroup 30050"}, ""},
        {30065, {"SelSystemGroup 30065"}, ""},
        {30066, {"RequestData", "SetGroup 自选 自选"}, ""},
        {30080, {"MakeGroupByInputStr 61"}, "61"},
        {30089, {"MakeGroupByInputStr 611"}, "611"},
        {30090, {"MakeGroupByInputStr 612"}, "612"},
        {30030, {"OnDeleteStockFromGroup"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->ActivePanelView(3, 0);
        // The favourites command alone starts from the main quote page, so its row also shows that
        // it brings the table to the front. The other commands start on the table itself.
        if (c.id != 30030 && c.id != 30066) view->ActivePanelView(0, 0);
        if (c.id == 30030) view->ActivePanelView(0, 0);
        g_journal.clear();
        // The view's own inputs are kept in a separate list, which clearing the journal does not
        // empty.
        view->inputs.clear();
        Command(c.id);
        Strings asked = Of("table");
        asked.erase(std::remove(asked.begin(), asked.end(), "WM_KEYDOWN"), asked.end());
        EXPECT_EQ(asked, c.table);
        EXPECT_EQ(view->inputs, c.input.empty() ? Strings{} : Strings{c.input});
        EXPECT_EQ(view->m_nViewType, 0);
    }
    // Deleting from a group needs the quote table as the current page.
    view->ActivePanelView(3, 0);
    g_journal.clear();
    Command(30030);
    EXPECT_TRUE(Of("table").empty());
}

TEST_F(ChildViewCommandsTest, RankingCommandsShowOneRankingPaneWithTheirCode) {
    EXPECT_EQ(mktdesk::RankingGridCodeOf(30110), 1);
    // Two commands may lead to the same list: 30121 and 32862 both give code 8. The codes do not
    // follow the ids in order, so a new command needs its own entry in the mapping.
    const std::pair<UINT, int> rows[] = {{30110, 1}, {30115, 6},  {30116, 12}, {30117, 13}, {30118, 0},
                                         {30119, 7}, {30120, 11}, {30121, 8},  {30122, 15}, {32862, 8}};
    for (const auto& [id, code] : rows) {
        SCOPED_TRACE(id);
        g_journal.clear();
        Command(id);
        ASSERT_NE(view->m_pSortGridPane, nullptr);
        // The first command also creates the pane, which may write more calls to the journal. The
        // code must therefore be looked for in the last entry.
        EXPECT_EQ(Of("grid").back(), "SetGroup " + std::to_string(code));
    }
    // One pane, its grid listed once for the replies.
    int listed = 0;
    // Ten commands have been sent by now. A count of one proves that the pane was reused and that
    // its grid was not registered again each time.
    for (INT_PTR i = 0; i < view->m_arrPages.GetSize(); ++i)
        listed += dynamic_cast<FakeRankingGrid*>(view->m_arrPages[i]) != nullptr;
    EXPECT_EQ(listed, 1);
    // The ids just outside 30110 to 30122 have no code, and -1 says so. Zero cannot serve for this
    // because it is the code of 30118.
    EXPECT_EQ(mktdesk::RankingGridCodeOf(30109), -1);
    EXPECT_EQ(mktdesk::RankingGridCodeOf(30123), -1);
}

TEST_F(ChildViewCommandsTest, WebPopupPanesAreMadeOnceWithTheirSizeKindAndTitle) {
    struct Case {
        UINT id;
        // A pointer to the view's member lets one loop check five different panes: view->*c.member
        // reads the field that belongs to the case.
        CPopDlgForPaneView* CMyChildView::*member;
        int width;
        int height;
        const char* title;
        long kind;
        const char* key;  // the page key given after creation ("" none)
    };
    const Case cases[] = {
        {32847, &CMyChildView::m_pHotSpotPane, 646, 460, "热点渗透", 5, ""},
        {32850, &CMyChildView::m_pPatternPickPane, 646, 460, "形态选股", 4, ""},
        {32856, &CMyChildView::m_pWebPane, 646, 460, "资讯快递", 8, ""},
        {32864, &CMyChildView::m_pAccountPane, 433, 247, "帐号信息", 9, ""},
        {32887, &CMyChildView::m_pAuctionPane, 930, 530, "竞价监控", -1,
         "http://127.0.0.1:18080/auction/monitor.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Command(c.id);
        CPopDlgForPaneView* pane = view->*c.member;
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->GetSafeHwnd());
        EXPECT_TRUE(pane->IsWindowVisible());
        CRect rc;
        pane->GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), c.width);
        EXPECT_EQ(rc.Height(), c.height);
        CString title;
        pane->GetWindowText(title);
        EXPECT_EQ(std::string(title.GetString()), c.title);
        // The web control sits inside the pane as its view. The cast gives null if the pane was
        // filled with something else.
        auto* web = dynamic_cast<CWebPageMngCtrl*>(pane->get_pane_view());
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->GetPageKind(), c.kind);
        EXPECT_EQ(std::string(web->GetPageKey().GetString()), c.key);
        // The auction monitor's configured address is opened as it stands.
        if (*c.key) {
            EXPECT_EQ(std::string(web->GetPageAddress().GetString()), c.key);
        }

        // Hidden by its close button, the same pane comes back.
        pane->ShowWindow(SW_HIDE);
        // The second command must take the existing pane. Comparing the pointers shows that no new
        // one was made in its place.
        Command(c.id);
        EXPECT_EQ(view->*c.member, pane);
        EXPECT_TRUE(pane->IsWindowVisible());
    }
}

TEST_F(ChildViewCommandsTest, ModelessDialogsComeFromTheFactory) {
    Command(35101);
    Command(35111);
    EXPECT_EQ(Of("dialogs"), (Strings{"stock selection manager", "market monitor"}));
}

TEST_F(ChildViewCommandsTest, QuoteSessionCommands) {
    view->m_DataSocket.m_bAutoConnect = 0;
    // With the session already marked as connected, the command is left with the wish to stay
    // connected as its visible effect. The flag is put back to 0 before the disconnect command is
    // tried.
    view->m_DataSocket.m_bConnected = 1;
    Command(30000);
    EXPECT_EQ(view->m_DataSocket.m_bAutoConnect, 1);
    view->m_DataSocket.m_bConnected = 0;
    Command(30001);
    EXPECT_EQ(view->m_DataSocket.m_bAutoConnect, 0);
    view->m_GJSDataSocket.m_bAutoConnect = 1;
    Command(32947);
    EXPECT_EQ(view->m_GJSDataSocket.m_bAutoConnect, 0);
}

// ---- Groups -------------------------------------------------------------------------------------

class ChildViewGroupCommandsTest : public ChildViewCommandsTest {
protected:
    void BeforeView() override {
        // Group files are real files on disk, so what an earlier run left behind has to go before
        // the view is built and can read it. Removing a folder that does not exist is no error.
        std::filesystem::remove_all(grouptest::Native(grouptest::GroupFolder()));
        ChildViewCommandsTest::BeforeView();
    }
    void TearDown() override {
        ChildViewCommandsTest::TearDown();
        std::filesystem::remove_all(grouptest::Native(grouptest::GroupFolder()));
    }
};

TEST_F(ChildViewGroupCommandsTest, AddingToTheFavouritesWritesTheGroupAndReadsItAgain) {
    grouptest::WriteBlock("自选", "自选", grouptest::BlockBytes("自选", "自选", {kShenzhenStock}));
    Command(30028);
    // The new stock is added behind the one already in the file: 1000001 first, then 600000. The
    // checks below want the same order in the favourites in memory, together with the stock's
    // colour flag.
    EXPECT_EQ(grouptest::IdsOf(grouptest::ReadBlock("自选", "自选")),
              (std::vector<DWORD>{kShenzhenStock, kShanghaiStock}));
    EXPECT_EQ(g_MyGetStock(kShanghaiStock)->m_lColorFlag, 1);
    EXPECT_EQ(grouptest::IdList(g_MyZXGGroup), (std::vector<LONG>{kShenzhenStock, kShanghaiStock}));

    // Again: the file already holds it.
    Command(30028);
    EXPECT_EQ(grouptest::IdsOf(grouptest::ReadBlock("自选", "自选")).size(), 2u);
}

TEST_F(ChildViewGroupCommandsTest, TheFirstFavouriteOnAFreshProgramFolderIsKept) {
    // However little of the favourites' group is on disk yet, the first addition lands in the
    // group file and in the favourites read again.
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"no group folder", [] {}},
        {"the class folder without its file", [] { grouptest::MakeClassFolder("自选"); }},
        {"an empty file", [] { grouptest::WriteBlock("自选", "自选", ""); }},
    };
    for (const Case& c : cases) {
        // Both the disk and the memory must start afresh for each case. The folder is removed and
        // prepared, and then the favourites are read again, so that the stock added in the case
        // before does not linger in memory.
        std::filesystem::remove_all(grouptest::Native(grouptest::GroupFolder()));
        c.prepare();
        g_MyReadAllZXG();
        Command(30028);
        ASSERT_TRUE(grouptest::BlockExists("自选", "自选")) << c.what;
        EXPECT_EQ(grouptest::IdsOf(grouptest::ReadBlock("自选", "自选")), std::vector<DWORD>{kShanghaiStock})
            << c.what;
        EXPECT_EQ(grouptest::IdList(g_MyZXGGroup), std::vector<LONG>{kShanghaiStock}) << c.what;
    }
}

TEST_F(ChildViewGroupCommandsTest, GroupDialogsGetTheCurrentStock) {
    grouptest::WriteBlock("自选", "自选", grouptest::BlockBytes("自选", "自选", {kShenzhenStock}));
    // Memory is emptied on purpose while the file still lists 1000001. A reading of the groups
    // then becomes visible: after Cancel the list stays at 0 entries, and after OK the stock from
    // the file is back.
    g_MyZXGGroup.m_arrID.RemoveAll();
    dialogs->answer = false;
    Command(30029);
    EXPECT_EQ(Of("dialogs"), Strings{"add to group 600000"});
    EXPECT_EQ(g_MyZXGGroup.m_arrID.GetSize(), 0);
    dialogs->answer = true;
    Command(30029);
    EXPECT_EQ(grouptest::IdList(g_MyZXGGroup), std::vector<LONG>{kShenzhenStock});
    g_journal.clear();
    Command(30031);
    EXPECT_EQ(Of("dialogs"), Strings{"membership 600000"});
}

TEST_F(ChildViewGroupCommandsTest, IndustryMarksFollowTheIndexFileAndTheIndustryGroups) {
    constexpr LONG kBanks = 1399300;
    constexpr LONG kUnknownIndex = 1399999;
    grouptest::AddStock(1399400, "地产");
    // Indices and industry groups are matched by name, so index 1399300 has to carry the name of
    // the group file 银行 and 1399400 that of 地产.
    g_MyGetStock(kBanks)->SetName("银行");
    struct Case {
        const char* name;
        std::string index;  // the index file's bytes
        LONG shanghai;      // industry of 600000 afterwards
        LONG shenzhen;      // industry of 1000001 afterwards
    };
    // A block without ids is a bare header of 84 bytes. Cutting it at 83 gives the longest file
    // that is still too short to be read.
    const std::string header = grouptest::BlockBytes("Talmere指数", "Talmere行业指数", {});
    // In the third case 1399999 is not in the stock table and the two bytes at the end are too few
    // for an id. Both are skipped, and 1399300 between them still marks 600000. In the last case
    // 1399400 is there as well, so 1000001 gets its industry too.
    const Case cases[] = {
        {"83 bytes: too short", header.substr(0, 83), -1, -1},
        {"84 bytes: no index", header, -1, -1},
        {"banks, an unknown id and a torn id",
         grouptest::BlockBytes("Talmere指数", "Talmere行业指数", {kUnknownIndex, kBanks}, "\x01\x02"), kBanks,
         -1},
        {"two indices", grouptest::BlockBytes("Talmere指数", "Talmere行业指数", {1399400, kBanks}), kBanks,
         1399400},
    };
    // 银行 lists 600000 and an unknown stock; 地产 lists 1000001; 其它 has no index of its name.
    grouptest::WriteBlock("行业", "银行", grouptest::BlockBytes("行业", "银行", {kShanghaiStock, 1234567}));
    grouptest::WriteBlock("行业", "地产", grouptest::BlockBytes("行业", "地产", {kShenzhenStock}));
    grouptest::WriteBlock("行业", "其它", grouptest::BlockBytes("行业", "其它", {1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marks live in the global stock table, so -1 is written back before each case and a
        // mark from the case before cannot count.
        for (LONG id : {kShanghaiStock, kShenzhenStock, LONG{1}}) g_MyGetStock(id)->m_lIndustryID = -1;
        grouptest::WriteBlock("Talmere指数", "Talmere行业指数", c.index);
        g_journal.clear();
        view->SendMessage(1122, 0, 0);
        EXPECT_EQ(g_MyGetStock(kShanghaiStock)->m_lIndustryID, c.shanghai);
        EXPECT_EQ(g_MyGetStock(kShenzhenStock)->m_lIndustryID, c.shenzhen);
        // Stock 1 is listed in the group 其它, which has no index of the same name, so it must stay
        // unmarked in every case.
        EXPECT_EQ(g_MyGetStock(1)->m_lIndustryID, -1);
        // The first quote table builds its module again and is laid out.
        EXPECT_EQ(Of("table"), (Strings{"InitModule", "WM_SIZE 0 0"}));
    }
    // Without the index file nothing changes.
    std::filesystem::remove(grouptest::Native(grouptest::BlockPath("Talmere指数", "Talmere行业指数")));
    // An odd value shows that a missing index file leaves old marks standing. If the marks were
    // reset before the file was opened, this would turn into -1.
    g_MyGetStock(kShanghaiStock)->m_lIndustryID = 77;
    mktdesk::MarkIndustries(grouptest::GroupFolder());
    EXPECT_EQ(g_MyGetStock(kShanghaiStock)->m_lIndustryID, 77);
}

// ---- Custom layouts -------------------------------------------------------------------------------

TEST_F(ChildViewCommandsTest, EditSaveAndLeaveALayout) {
    struct Case {
        const char* name;
        bool fixed;
        bool isNew;
        int running;
        Strings asked;
        int runningAfter;
    };
    // One command does different things by state. A new layout is saved with 1 and its flag stays
    // 0. A running one goes into editing, so its flag drops from 1 to 0. One being edited is saved
    // with 0 and runs again, from 0 to 1. A fixed layout is left alone.
    const Case cases[] = {
        {"fixed", true, false, 1, {}, 1},
        {"new", false, true, 0, {"OnSaveLayout 1"}, 0},
        {"running", false, false, 1, {"set_runing_layout_flag 0"}, 0},
        {"edited", false, false, 0, {"OnSaveLayout 0", "set_runing_layout_flag 1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ActivePanelView(9, 0);
        FakeLayout* layout = Layout();
        layout->fixed = c.fixed;
        layout->isNew = c.isNew;
        layout->m_runing_layout_flag = c.running;
        g_journal.clear();
        parent.messages.clear();
        Command(40001);
        EXPECT_EQ(Of("layout"), c.asked);
        EXPECT_EQ(layout->get_runing_layout_flag(), c.runningAfter);
        // The frame rebuilds its layouts menu unless nothing was done.
        EXPECT_EQ(std::count(parent.messages.begin(), parent.messages.end(), 1380u), c.fixed ? 0 : 1);
    }
    // Without a layout page nothing happens.
    view->ActivePanelView(0, 0);
    g_journal.clear();
    Command(40001);
    Command(40005);
    EXPECT_TRUE(Of("layout").empty());
}

TEST_F(ChildViewCommandsTest, NewRenameAndDeleteLayouts) {
    Command(40002);
    ASSERT_EQ(view->m_nViewType, 9);
    EXPECT_EQ(Of("layout").back(), "new_layout");
    EXPECT_NE(std::find(Of("layout").begin(), Of("layout").end(), "SetStockID 600000"), Of("layout").end());

    g_journal.clear();
    Command(40005);
    EXPECT_EQ(Of("layout"), Strings{"OnRenameLayout"});

    // Deleting the last layout opens nothing; a refused delete changes nothing.
    const std::filesystem::path workspaces = grouptest::Native(g_MyGetFilePath(FILE_WORKSPACE_DIR));
    // With the folder gone, no layout is left to open after a delete. The next steps can then tell
    // a refused delete from one that worked.
    std::filesystem::remove_all(workspaces);
    // The fake refuses the delete while this is 0. In that case the frame must not even be told to
    // rebuild its menu.
    Layout()->deletes = 0;
    parent.messages.clear();
    Command(40003);
    EXPECT_TRUE(parent.messages.empty());
    Layout()->deletes = 1;
    Command(40003);
    EXPECT_EQ(g_MyLayoutItemArray.GetSize(), 0);
    EXPECT_TRUE(parent.commands.empty());
    // After a delete that worked the frame gets 1380 and rebuilds its layouts menu, but no command
    // to open a layout, since none is left.
    EXPECT_EQ(parent.messages, std::vector<UINT>{1380});

    // With a layout left, the frame opens the first one.
    std::filesystem::create_directories(workspaces);
    // A single small file is enough for the list of layouts to have a first item, whose menu
    // command is 2001.
    testsupport::WriteBytes(workspaces / "a.ws", "[WORKSPACE]\r\nUNITS=1\r\n");
    Command(40003);
    EXPECT_EQ(parent.commands, std::vector<UINT>{2001});
    std::filesystem::remove_all(workspaces);
    g_MyLayoutItemArray.RemoveAll();
}

TEST_F(ChildViewCommandsTest, LayoutSwitchesAndWorkspaces) {
    // The switch is a global, so the test compares with the value it finds. Sending the command
    // twice also puts that value back.
    const bool shown = g_show_layoutview_bar;
    view->ActivePanelView(9, 0);
    g_journal.clear();
    Command(40004);
    EXPECT_EQ(g_show_layoutview_bar, !shown);
    EXPECT_EQ(Of("layout").front().rfind("WM_SIZE 0 ", 0), 0u);
    Command(40004);
    EXPECT_EQ(g_show_layoutview_bar, shown);

    // 40008 is chosen first, so the static choice is left at 40007 when the test ends.
    Command(40008);
    EXPECT_EQ(CLayoutView::get_intra_swith_type(), 40008);
    Command(40007);
    EXPECT_EQ(CLayoutView::get_intra_swith_type(), 40007);

    // The pair is the layout picked in the dialog and whether it is to be the entry layout.
    // Picking the same layout without the mark must clear the stored choice, not keep it.
    dialogs->layoutChoice = {".02", true};
    Command(40006);
    EXPECT_EQ(g_MyGetEnteryLayout(), ".02");
    dialogs->layoutChoice = {".02", false};
    Command(40006);
    EXPECT_EQ(g_MyGetEnteryLayout(), "");

    g_journal.clear();
    // The ready-made workspaces come from the program's own folder, and the file name without its
    // extension is passed as the layout's name.
    Command(32879);
    EXPECT_EQ(Of("layout").back(),
              std::string("Load ") + g_MyExePath + "definesys\\workspace\\Block_Monitor.ws Block_Monitor 1");
    EXPECT_EQ(TabText(9), "板块监控");
    Command(35114);
    EXPECT_EQ(Of("layout").back(),
              std::string("Load ") + g_MyExePath + "definesys\\workspace\\market_hot.ws market_hot 1");
}

// ---- Menu states ----------------------------------------------------------------------------------

struct MenuState {
    BOOL enabled;
    int checked;
};

// Runs one menu item's update the way a menu does, but without a menu behind it. TRUE disables an
// item that nobody handles, which is how 31999 ends up as FALSE in the table while 32805, with its
// empty handler, stays enabled.
MenuState StateOf(CWnd* target, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.m_bEnabled = 7;  // neither: tells "not changed" apart
    ui.m_nCheck = 7;
    ui.DoUpdate(target, TRUE);
    return {ui.m_bEnabled, ui.m_nCheck};
}

TEST_F(ChildViewCommandsTest, MenuStates) {
    constexpr BOOL kSame = 7;
    struct Case {
        const char* name;
        int type;
        short chart;
        UINT id;
        BOOL enabled;
        int checked;
    };
    g_MyMultiDaysType = 30202;
    g_MyFuQuanType = 30211;
    g_MyPeriod = 30218;
    view->m_DataSocket.m_bConnected = 1;
    // The two result columns are independent. "Days in the period chart" is disabled but still
    // checked, because the check follows the remembered choice and the enabling follows the chart.
    // kSame means that the update must not touch that half at all.
    const Case cases[] = {
        {"connect while connected", 0, 0, 30000, FALSE, kSame},
        {"disconnect while connected", 0, 0, 30001, TRUE, kSame},
        {"precious metals connect", 0, 0, 32946, TRUE, kSame},
        {"precious metals disconnect", 0, 0, 32947, FALSE, kSame},
        {"tab key on the table", 0, 0, 30006, TRUE, kSame},
        {"tab key elsewhere", 3, 0, 30007, FALSE, kSame},
        {"drawing tools", 3, 0, 30013, TRUE, kSame},
        {"overlay elsewhere", 0, 0, 30015, FALSE, kSame},
        {"favourites on the table", 0, 0, 30028, TRUE, kSame},
        {"favourites on type 6", 6, 0, 30029, FALSE, kSame},
        {"delete from a system group", 0, 0, 30030, FALSE, kSame},
        {"delete elsewhere keeps its state", 3, 0, 30030, kSame, kSame},
        {"replay intraday", 3, 0, 30034, TRUE, kSame},
        {"replay period chart", 3, 1, 30034, FALSE, kSame},
        {"page items elsewhere", 0, 0, 30305, FALSE, kSame},
        {"page items on the page", 3, 0, 30305, TRUE, kSame},
        {"days checked", 3, 0, 30202, TRUE, 1},
        {"days not checked", 3, 0, 30203, TRUE, 0},
        {"days in the period chart", 3, 1, 30202, FALSE, 1},
        {"ex-rights", 3, 1, 30211, TRUE, 1},
        {"period", 3, 1, 30218, TRUE, 1},
        {"period in the intraday chart", 3, 0, 30219, FALSE, 0},
        {"style K", 3, 1, 30225, TRUE, 1},
        {"style B", 3, 1, 30226, TRUE, 0},
        {"index 30153 follows 1399300", 3, 0, 30153, kSame, 1},
        {"index 30150", 3, 0, 30150, kSame, 0},
        {"index elsewhere keeps its check", 0, 0, 30153, kSame, kSame},
        {"status bar", 0, 0, 32779, TRUE, kSame},
        {"quote information", 0, 0, 32781, FALSE, kSame},
        {"market list of the first page", 0, 0, 30056, kSame, 1},
        {"ranking code of the same list", 0, 0, 30086, kSame, 1},
        {"another list", 0, 0, 30050, kSame, 0},
        {"never checked", 0, 0, 30064, kSame, 0},
        {"favourites group", 0, 0, 30066, kSame, 0},
        {"ranking pane hidden", 0, 0, 30110, kSame, 0},
        {"no handler", 0, 0, 31999, FALSE, kSame},
        {"an empty handler", 0, 0, 32805, TRUE, kSame},
    };
    // The list the first page shows decides the checks of the market commands. With this kind
    // 30056 and 30086 are both checked, as they stand for the same list, and 30050 is not.
    Table()->kind = 0x2002;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ActivePanelView(c.type, 0);
        // The main page is shared by many rows, so its state is written again for each. Style 1
        // checks K and not B, and stock 1399300 checks 30153 and not 30150.
        if (c.type == 3) {
            Main()->chart = c.chart;
            Main()->style = 1;
            Main()->m_lStockID = 1399300;
        }
        const MenuState state = StateOf(view, c.id);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, c.checked);
    }
    // The connection flag and the remembered choices are put back. g_MyPeriod needs no line of its
    // own, as it already has the value the other tests return it to.
    view->m_DataSocket.m_bConnected = 0;
    g_MyMultiDaysType = 30200;
    g_MyFuQuanType = 30210;

    // The user groups enable deleting; the favourites group is checked.
    view->ActivePanelView(0, 0);
    // Deleting was disabled in the table of cases because the list shown there belonged to the
    // system. The class name of the user groups is what turns it on.
    Table()->cls = "自定义";
    EXPECT_EQ(StateOf(view, 30030).enabled, TRUE);
    Table()->grp = "自选";
    EXPECT_EQ(StateOf(view, 30066).checked, 1);
}

TEST_F(ChildViewCommandsTest, LayoutMenuStatesAndTexts) {
    struct Case {
        const char* name;
        bool layoutPage;
        bool fixed;
        bool isNew;
        int running;
        BOOL e40001, e40002, e40003;
        const char* text;  // of 40001 ("" unchanged)
    };
    const Case cases[] = {
        {"no layout page", false, false, false, 0, FALSE, TRUE, FALSE, ""},
        {"fixed", true, true, false, 1, FALSE, TRUE, FALSE, ""},
        {"new", true, false, true, 0, TRUE, FALSE, TRUE, "保存当前面板"},
        {"running", true, false, false, 1, TRUE, TRUE, TRUE, "编辑当前面板"},
        {"edited", true, false, false, 0, TRUE, FALSE, TRUE, "退出当前面板"},
    };
    myWBCMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The plain text "x" lets the test see whether an update changed an item's text.
    for (UINT id : {40001u, 40002u, 40003u, 2001u, 2002u}) menu.AppendMenu(MF_STRING, id, "x");
    g_MyLayoutItemArray.RemoveAll();
    g_MyLayoutItemArray.Add(LAYOUTITEM{"mine", ".01"});
    g_MyLayoutItemArray.Add(LAYOUTITEM{"theirs", ".02"});
    // Makes the second layout the one to start with, so its item must be shown with the suffix
    // (初始).
    view->m_strStartLayout = ".02";
    auto update = [&](UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        // The update handlers can reach the item's text only through this pointer. The text is
        // therefore read back from the menu after the update and not from the CCmdUI object.
        ui.m_pMenu = &menu;
        ui.m_bEnabled = 7;
        ui.m_nCheck = 7;
        ui.DoUpdate(view, TRUE);
        CString text;
        menu.GetMenuString(id, text, MF_BYCOMMAND);
        return std::tuple<BOOL, int, std::string>(ui.m_bEnabled, ui.m_nCheck, text.GetString());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text from the case before is still in the menu, so it is set back to "x". Otherwise
        // the cases that must leave it unchanged could not be checked.
        menu.ModifyMenu(40001, MF_BYCOMMAND | MF_STRING, 40001, "x");
        view->ActivePanelView(c.layoutPage ? 9 : 0, 0);
        if (c.layoutPage) {
            Layout()->fixed = c.fixed;
            Layout()->isNew = c.isNew;
            Layout()->m_runing_layout_flag = c.running;
            Layout()->name = "mine";
        }
        EXPECT_EQ(std::get<0>(update(40001)), c.e40001);
        EXPECT_EQ(std::get<2>(update(40001)), *c.text ? c.text : "x");
        EXPECT_EQ(std::get<0>(update(40002)), c.e40002);
        EXPECT_EQ(std::get<0>(update(40003)), c.e40003);
        // The layout items: checked while their layout is current and saved.
        EXPECT_EQ(std::get<1>(update(2001)), c.layoutPage && !c.isNew ? 1 : 0);
        EXPECT_EQ(std::get<2>(update(2001)), "mine");
        // The items are updated several times over the loop and the suffix must still appear once,
        // so the text has to be built from the layout list each time and not from the text already
        // in the menu.
        EXPECT_EQ(std::get<2>(update(2002)), "theirs(初始)");
        EXPECT_EQ(std::get<1>(update(2002)), 0);
    }
    g_MyLayoutItemArray.RemoveAll();
}

// ---- Messages -------------------------------------------------------------------------------------

TEST_F(ChildViewCommandsTest, OpeningAStockByMessage) {
    // An unknown stock must not even switch the page. The check comes before the valid id, while
    // the view is still on the quote table.
    view->SendMessage(1376, 777777, 0);
    EXPECT_EQ(view->m_nViewType, 0);
    view->SendMessage(1376, kShenzhenStock, 0);
    ASSERT_EQ(view->m_nViewType, 3);
    const Strings asked = Of("main");
    // The page is created by the message, which may write other calls first. Only the last two
    // matter: the stock and, after it, the request for its data.
    EXPECT_EQ(Strings(asked.end() - 2, asked.end()), (Strings{"SetStockID 1000001", "RequestData"}));
    // The keyboard has to go to the page that was opened, so that the next key press works on the
    // chart.
    EXPECT_EQ(::GetFocus(), Main()->m_hWnd);
}

TEST_F(ChildViewCommandsTest, RegisteringPopupViews) {
    FakePage popup(11, "popup", "popup");
    const int before = PageCount();
    struct Step {
        WPARAM view;
        LPARAM add;
        int pages;
    };
    const WPARAM p = reinterpret_cast<WPARAM>(&popup);
    // The steps run on one list, so their order matters. A null view is ignored, adding twice
    // lists the view once, and 2 changes nothing for a view already listed. Removing twice does no
    // harm. The last steps also leave the list without a pointer to the local popup.
    for (const Step& s : {Step{0, 1, before}, Step{p, 1, before + 1}, Step{p, 1, before + 1},
                          Step{p, 2, before + 1}, Step{p, 0, before}, Step{p, 0, before}}) {
        EXPECT_EQ(view->SendMessage(1377, s.view, s.add), 0);
        EXPECT_EQ(PageCount(), s.pages);
    }
}

TEST_F(ChildViewCommandsTest, ForcedOffLineExitsThroughTheFrame) {
    view->SendMessage(1385, 0, 0);
    EXPECT_EQ(g_journal, Strings{"host: forced off line"});
}

// ---- Left tab strip, formula window and border lines ----------------------------------------------

TEST_F(ChildViewCommandsTest, LeftTabClicksSendCommandsToTheFrame) {
    // Two tabs share page type 3, so the type alone cannot decide: the text selects 30008 for 分时图
    // and 30009 for K线图. The click itself changes no page here; it sends one command to the parent
    // window.
    const std::tuple<int, const char*, UINT> rows[] = {
        {3, "分时图", 30008},   {3, "K线图", 30009},  {5, "F10资料", 30020},
        {6, "分时成交", 30010}, {7, "分价表", 30012},
    };
    for (const auto& [type, text, command] : rows) {
        parent.commands.clear();
        view->OnLeftTabClick(type, text);
        EXPECT_EQ(parent.commands, std::vector<UINT>{command}) << text;
    }
}

TEST_F(ChildViewCommandsTest, TheFormulaWindowAndItsReopenFlag) {
    CWnd* formula = view->m_pFormulaWnd->Window();
    view->ActivePanelView(3, 0);
    EXPECT_FALSE(formula->IsWindowVisible());
    view->OnLeftTabClick(7, "指标树");
    EXPECT_TRUE(formula->IsWindowVisible());

    // A page without left tabs hides the window and remembers it was open.
    view->ActivePanelView(0, 0);
    EXPECT_FALSE(formula->IsWindowVisible());
    // The flag is set because the page hid the window, not the user. The next page with left tabs,
    // type 6 here, opens the window again on account of it.
    EXPECT_EQ(view->m_bFormulaReopen, 1);
    view->ActivePanelView(6, 0);
    EXPECT_TRUE(formula->IsWindowVisible());

    // Closed by hand, it stays closed across pages.
    view->ToggleFormulaWindow();
    EXPECT_EQ(view->m_bFormulaReopen, 0);
    view->ActivePanelView(1, 0);
    view->ActivePanelView(3, 0);
    EXPECT_FALSE(formula->IsWindowVisible());
}

TEST_F(ChildViewCommandsTest, TheLeftTabFollowsTheMainQuotePagesChart) {
    CDuiSimpleTabWnd& tab = *view->m_pLeftTab;
    FakeMainPage* main = OnMainPage(1);
    // Items in the strip's order: 分时图, K线图, F10资料, ...
    view->SelectLeftTab(3, 0);
    EXPECT_EQ(tab.GetActive(), 1);
    main->chart = 0;
    view->SelectLeftTab(3, 1);
    EXPECT_EQ(tab.GetActive(), 1);
    view->SelectLeftTab(3, 0);
    EXPECT_EQ(tab.GetActive(), 0);
}

TEST_F(ChildViewCommandsTest, TheTwoBorderLinesInColourSix) {
    const DWORD saved = g_MyUiColor[6];
    g_MyUiColor[6] = RGB(10, 200, 30);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto recorder = std::make_shared<platform::DcRecorder>();
    // The recorder keeps the drawing calls themselves, so end points and pen can be compared
    // exactly without reading pixels.
    dc.SetRecorder(recorder);
    CMyChildView::DrawBorderLines(dc, CRect(5, 10, 105, 60));
    const std::vector<platform::DrawCall> lines = recorder->CallsOf(platform::DrawKind::Line);
    ASSERT_EQ(lines.size(), 2u) << recorder->Dump();
    // For the rectangle 5, 10, 105, 60 the top line runs at y 10 and the bottom one at 60 - 1 =
    // 59, the last row inside. The bottom line is drawn from right to left and ends at 5 - 1 = 4,
    // because a GDI line leaves out its end point; so the pixel at 5 is still painted.
    const std::vector<std::vector<POINT>> expected = {{{5, 10}, {105, 10}}, {{105, 59}, {4, 59}}};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(lines[i].points.size(), 2u);
        EXPECT_EQ(lines[i].points[0].x, expected[i][0].x);
        EXPECT_EQ(lines[i].points[0].y, expected[i][0].y);
        EXPECT_EQ(lines[i].points[1].x, expected[i][1].x);
        EXPECT_EQ(lines[i].points[1].y, expected[i][1].y);
        EXPECT_EQ(lines[i].penColor, RGB(10, 200, 30));
        EXPECT_EQ(lines[i].penWidth, 1);
        EXPECT_EQ(lines[i].penStyle, PS_SOLID);
    }
    g_MyUiColor[6] = saved;
}

TEST_F(ChildViewCommandsTest, TheBorderLinesFrameThePageOnScreen) {
    const DWORD saved = g_MyUiColor[6];
    g_MyUiColor[6] = RGB(10, 200, 30);
    view->ActivePanelView(6, 0);
    // Invalidates and paints at once, so that the new colour is on screen; the pumping after it
    // lets the remaining messages through before pixels are read.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hl::PumpPending(200);
    CRect client;
    view->GetClientRect(&client);
    // The page leaves the top and bottom rows to the lines; right of the left tab strip.
    for (int x : {400, client.Width() - 2}) {
        EXPECT_EQ(hl::ClientPixel(view->m_hWnd, POINT{x, 0}), RGB(10, 200, 30)) << x;
        EXPECT_EQ(hl::ClientPixel(view->m_hWnd, POINT{x, client.Height() - 1}), RGB(10, 200, 30)) << x;
    }
    g_MyUiColor[6] = saved;
}

}  // namespace
