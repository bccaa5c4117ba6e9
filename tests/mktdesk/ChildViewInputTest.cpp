// The child view's typed input over fake pages of every kind it reaches: the codes, stock ids and
// indicator prefixes of Input, the function keys, typed characters and the keyboard search bar's
// choice. Everything the child view does is written to one journal: page switches ("switch 3
// 0"), its own commands ("command 30010"), the main frame's commands ("frame command 2001"), the
// information bar's hooks and the calls the pages get ("main: SetStockID 600000"). The calls a
// page gets while the factory switches pages are left out: they belong to the factory.

#include "FrameFixture.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/mktdesk/ChildViewCommands.h"
#include "src/mktdesk/ChildViewDialogs.h"
#include "src/mktdesk/MyChildView.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/PageRegistry.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Sync.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"
#include "tests/blocksets/UiTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hl = platform::display::headless;

namespace {

std::vector<std::string>* g_journal = nullptr;
// Set while the factory switches pages.
bool g_inSwitch = false;
// The texts each view type's page takes (answers non-zero for).
std::map<int, std::set<std::string>> g_takes;
// Whether the custom layout passes the texts it does not take back to the child view.
bool g_echoUntaken = false;

void Note(const std::string& entry) {
    if (g_journal && !g_inSwitch) g_journal->push_back(entry);
}

std::string NameOfType(int type) {
    switch (type) {
        case 0:
            return "table";
        case 1:
            return "news";
        case 3:
            return "main";
        case 5:
            return "f10";
        case 6:
            return "ticks";
        case 7:
            return "pv";
        case 9:
            return "layout";
        case 11:
            return "trend";
        case 15:
            return "web";
        default:
            return "type " + std::to_string(type);
    }
}

// A page that records what it gets, named after the view type it is filed under (or a fixed
// name for a pop-up pane's view).
class FakePage : public CPanelView {
public:
    explicit FakePage(const char* fixedName = nullptr) : m_fixedName(fixedName) {}

    void Record(const std::string& call) const { Note(Name() + ": " + call); }
    std::string Name() const { return m_fixedName ? m_fixedName : NameOfType(m_nPageType); }

    // CPanelView overrides
    void RequestData() override { Record("RequestData"); }
    void SetGroup(short nGroup) override { Record("SetGroup " + std::to_string(nGroup)); }
    void SetStockID(LONG lStockID) override {
        CPanelView::SetStockID(lStockID);
        Record("SetStockID " + std::to_string(lStockID));
    }
    int Input(CString text) override {
        Record("Input " + std::string(text.GetString()));
        const bool taken = g_takes[m_nPageType].count(text.GetString()) != 0;
        if (!taken && g_echoUntaken && m_nPageType == 9 && g_MyChildView) g_MyChildView->Input(text);
        return taken ? 1 : 0;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) Record("command " + std::to_string(LOWORD(wParam)));
        if (message == WM_KEYDOWN)
            Record("WM_KEYDOWN " + std::to_string(wParam) + " " + std::to_string(lParam));
        return CPanelView::WindowProc(message, wParam, lParam);
    }

private:
    const char* m_fixedName;
};

class FakeQuoteTable : public FakePage, public CQuoteTablePage {
public:
    using FakePage::SetGroup;
    // The board tabs by name; SelectClassTab answers the index of the first of a name.
    std::vector<std::string> tabs{"沪深", "行业", "概念", "自定义", "概念"};

    short MakeGroupByInputStr(CString text) override {
        Record("MakeGroupByInputStr " + std::string(text.GetString()));
        return 1;
    }
    void OnSortField(short column, short direction) override {
        Record("OnSortField " + std::to_string(column) + " " + std::to_string(direction));
    }
    void OnGotoTeSeTechsColumn(short column, short sortColumn) override {
        Record("OnGotoTeSeTechsColumn " + std::to_string(column) + " " + std::to_string(sortColumn));
    }
    void SelSystemGroup(UINT id) override { Record("SelSystemGroup " + std::to_string(id)); }
    void SetGroup(CString cls, CString grp) override {
        Record("SetGroup " + std::string(cls.GetString()) + " " + grp.GetString());
    }
    void OnSelNonSystemGroup(CString cls, CString grp) override {
        Record("OnSelNonSystemGroup " + std::string(cls.GetString()) + " " + grp.GetString());
    }
    int SelectClassTab(const CString& cls) override {
        for (size_t i = 0; i < tabs.size(); ++i) {
            if (tabs[i] == cls.GetString()) {
                Record("tab " + std::to_string(i));
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void OnDeleteStockFromGroup() override {}
    void InitModule() override {}
    DWORD GetGroupKind() const override { return 0; }
    CString CurClass() const override { return {}; }
    CString CurGroup() const override { return {}; }
    LONG SelectedStock() const override { return -1; }
};

// The main quote page: Input("05") switches between its intraday (0) and period (1) chart.
class FakeMainPage : public FakePage, public CMainQuotePage {
public:
    short chart = 0;

    int Input(CString text) override {
        const int taken = FakePage::Input(text);
        if (text == "05") chart = static_cast<short>(1 - chart);
        return taken;
    }
    short get_chart_type() override { return chart; }
    void set_play_dlg(CWnd*) override {}
    void SetHQTypeSort(int) override {}
    void OnUpdateMenu(CCmdUI*) override {}
    int GetMainChartStyle() override { return -1; }
};

// The ranking pane's grid records only what typed input asks of it.
class FakeRankingGrid : public FakePage, public CRankingGridPage {
public:
    FakeRankingGrid() : FakePage("grid") {}
    void RequestData() override {}
    short MakeGroupByInputStr(CString text) override {
        Record("MakeGroupByInputStr " + std::string(text.GetString()));
        return 1;
    }
    DWORD GetGroupKind() const override { return 0; }
};

// The dialogs: only the keyboard search bar opens; it records what it was opened with and
// answers the choice set beforehand (none: cancelled).
class FakeDialogs : public mktdesk::ChildViewDialogs {
public:
    std::vector<mktdesk::SearchBarRequest> searchBars;
    std::optional<mktdesk::SearchBarChoice> answer;

    bool RunSearchBar(CWnd*, const mktdesk::SearchBarRequest& request,
                      mktdesk::SearchBarChoice& chosen) override {
        searchBars.push_back(request);
        Note("search bar " + std::to_string(request.firstChar));
        if (!answer) return false;
        chosen = *answer;
        return true;
    }
    bool RunAddToGroup(CWnd*, LONG) override { return false; }
    void RunGroupMembership(CWnd*, LONG) override {}
    bool RunChooseGroups(CWnd*, std::vector<std::pair<CString, CString>>&) override { return false; }
    bool RunSettings(CWnd*) override { return false; }
    void RunHistoryDownload(CWnd*) override {}
    bool RunStartLayout(CWnd*, mktdesk::StartLayoutChoice&) override { return false; }
    CDialog* MakeReplayDialog(CWnd*) override { return nullptr; }
    CDialog* MakeStockSelectionManager(CWnd*) override { return nullptr; }
    CDialog* MakeMarketMonitor(CWnd*) override { return nullptr; }
    void StartPopupMessages() override {}
    void ShowPopupMessages() override {}
};

// What typed input asks of the main frame: the information mine.
class FakeHost : public mktdesk::ChildViewHost {
public:
    void ShowInfoMine() override { Note("info mine on"); }
    void HighlightInfoBar(int mainType, int dataType) override {
        Note("info bar " + std::to_string(mainType) + " " + std::to_string(dataType));
    }
    void Exit() override {}
    void ExitForcedOffLine() override {}
    void ToggleStatusBar() override {}
    void ToggleScrollInfoBar() override {}
    bool InfoMineVisible() override { return false; }
    bool DrawToolBarVisible() override { return false; }
    void HideDrawToolBar() override {}
    INT_PTR StartProgram(CWnd*, const CString&, const CString&) override { return 0; }
    void ShowInformation(const CString&) override {}
};

// The main frame's stand-in: it records the commands it gets.
class ParentWnd : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) Note("frame command " + std::to_string(LOWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The child view with its switches and its own commands journaled; the commands go no further,
// so that the journal shows what typed input decided and not what the commands do.
class InputChildView : public CMyChildView {
public:
    std::vector<std::string> inputs;  // every text Input got

    int ActivePanelView(PanelView_Type type, int reRequest) override {
        Note("switch " + std::to_string(type) + " " + std::to_string(reRequest));
        g_inSwitch = true;
        const int result = CMyChildView::ActivePanelView(type, reRequest);
        g_inSwitch = false;
        return result;
    }
    void Input(CString text) override {
        inputs.emplace_back(text.GetString());
        CMyChildView::Input(text);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) {
            Note("command " + std::to_string(LOWORD(wParam)));
            return 0;
        }
        return CMyChildView::WindowProc(message, wParam, lParam);
    }
};

constexpr const char* kPageClasses[] = {"CQuoteTableView", "CMainHQView", "CLayoutView", "CWebPageMngCtrl",
                                        "CBargainView",    "CBarPVView",  "CTxtView",    "CSortGridView"};

class ChildViewInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        frametest::PrepareChildViewProgram();
        ASSERT_FALSE(HasFatalFailure());

        shellhost::RegisterPageClass("CQuoteTableView", [] { return new FakeQuoteTable; });
        shellhost::RegisterPageClass("CMainHQView", [] { return new FakeMainPage; });
        shellhost::RegisterPageClass("CSortGridView", [] { return new FakeRankingGrid; });
        for (const char* name : {"CLayoutView", "CWebPageMngCtrl", "CBargainView", "CBarPVView", "CTxtView"})
            shellhost::RegisterPageClass(name, [] { return new FakePage; });

        g_MyRemoveStocks();
        ASSERT_NE(stockdb::ApplyCodeListRecord(1, "上证指数", 8, 3000.0f), nullptr);
        ASSERT_NE(stockdb::ApplyCodeListRecord(600000, "浦发银行", 8, 8.0f), nullptr);

        g_MyLayoutItemArray.RemoveAll();
        InterlockedExchange(&g_MyCurStockID, 1);
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, 0));
        view = new InputChildView;
        delete view->m_LoginProxy.m_pLoginDlg;
        view->m_LoginProxy.m_pLoginDlg = nullptr;
        auto dialogs = std::make_unique<FakeDialogs>();
        fakeDialogs = dialogs.get();
        view->m_pDialogs = std::move(dialogs);
        view->m_pHost = std::make_unique<FakeHost>();
        ASSERT_TRUE(
            view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), &parent, 1));
        hl::PumpPending(100);
        // The indicators after the view's creation, which loads the registry.
        g_MyRemoveIndicators();
        // "量比" in GBK; and a name whose first character has an ASCII trail byte.
        for (const char* name : {"MACD", "\xC1\xBF\xB1\xC8", "\xB0\x41ZX"}) {
            auto* indicator = new CIndicator;
            indicator->m_strName = name;
            ASSERT_GE(g_MyAddIndicator(indicator), 0);
        }
        g_MyLayoutItemArray.RemoveAll();
        g_MyLayoutItemArray.Add({"短线", ".01"});
        g_MyLayoutItemArray.Add({"中线", ".02"});

        // Every page the codes reach exists before the first case, so that only the switch
        // itself shows in the journal.
        for (int type : {1, 3, 5, 6, 7, 9, 11, 15, 0}) ASSERT_EQ(view->ActivePanelView(type, 0), 1);
        g_journal = &journal;
    }

    void TearDown() override {
        g_journal = nullptr;
        g_takes.clear();
        g_echoUntaken = false;
        if (parent.GetSafeHwnd()) parent.DestroyWindow();
        delete view;
        g_MyChildView = nullptr;
        g_MyLayoutItemArray.RemoveAll();
        g_MyRemoveIndicators();
        g_MyRemoveStocks();
        for (const char* name : kPageClasses) shellhost::UnregisterPageClass(name);
        hl::PumpPending(100);
    }

    FakePage* PageOf(int type) const {
        for (INT_PTR i = 0; i < view->m_arrPages.GetSize(); ++i) {
            if (view->m_arrPages[i]->m_nPageType == type) return dynamic_cast<FakePage*>(view->m_arrPages[i]);
        }
        return nullptr;
    }
    FakeMainPage* Main() const { return dynamic_cast<FakeMainPage*>(PageOf(3)); }

    // Makes `type` current with the main quote page on `chart` and its stock 600000.
    void StartOn(int type, short chart) {
        g_journal = nullptr;
        ASSERT_NE(Main(), nullptr);
        Main()->chart = chart;
        Main()->m_lStockID = 600000;
        view->ActivePanelView(type, 0);
        ASSERT_EQ(view->m_nViewType, type);
        journal.clear();
        g_journal = &journal;
    }

    ParentWnd parent;
    InputChildView* view = nullptr;  // deleted after its window
    FakeDialogs* fakeDialogs = nullptr;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

// One typed text on a starting page: what the child view did.
struct InputCase {
    int start;    // the current view type
    short chart;  // the main quote page's chart: 0 intraday, 1 period
    const char* text;
    std::set<std::string> takes;  // what the starting page takes
    Journal expected;
};

TEST_F(ChildViewInputTest, TypedTextsBecomeCommandsSwitchesAndPageCalls) {
    const InputCase cases[] = {
        // "01": day-line details only on the main quote page's period chart.
        {3, 1, "01", {}, {"command 30011"}},
        {3, 0, "01", {}, {"command 30010"}},
        {0, 1, "01", {}, {"command 30010"}},
        {9, 1, "01", {}, {"command 30010"}},
        {0, 0, "02", {}, {"command 30012"}},
        {0, 0, "00", {}, {"command 30153"}},
        {0, 0, "03", {}, {"command 30150"}},
        {0, 0, "04", {}, {"command 30151"}},
        {0, 0, "06", {}, {"command 30066"}},
        {3, 0, "10", {}, {"command 30020"}},
        // Board shortcuts of the quote table; "11" shows its current group again.
        {3, 0, "11", {}, {"switch 0 1", "table: SetGroup 13"}},
        {0, 0, "1", {}, {"switch 0 1", "table: SetGroup 1"}},
        {3, 0, "5", {}, {"switch 0 1", "table: SetGroup 5"}},
        {6, 0, "9", {}, {"switch 0 1", "table: SetGroup 9"}},
        // The information mine, highlighted on the main quote page's chart or the trade log.
        {3, 1, "16", {}, {"info mine on", "info bar 0 1"}},
        {3, 0, "16", {}, {"info mine on", "info bar 0 0"}},
        {9, 0, "16", {}, {"info mine on"}},
        {0, 0, "17", {}, {"info mine on", "info bar 1 0"}},
        // Rankings of the quote table and of the ranking grid, listed by the bar or not.
        {3, 0, "61", {}, {"switch 0 1", "table: MakeGroupByInputStr 61"}},
        {0, 0, "65", {}, {"switch 0 1", "table: MakeGroupByInputStr 65"}},
        {0, 0, "69", {}, {"switch 0 1", "table: MakeGroupByInputStr 69"}},
        {0, 0, "611", {}, {"switch 0 1", "table: MakeGroupByInputStr 611"}},
        {0, 0, "612", {}, {"switch 0 1", "table: MakeGroupByInputStr 612"}},
        {0, 0, "81", {}, {"grid: MakeGroupByInputStr 81"}},
        {3, 0, "86", {}, {"grid: MakeGroupByInputStr 86"}},
        {0, 0, "89", {}, {"grid: MakeGroupByInputStr 89"}},
        {0, 0, "811", {}, {"grid: MakeGroupByInputStr 811"}},
        {0, 0, "812", {}, {"grid: MakeGroupByInputStr 812"}},
        // Neither family goes beyond 12 or below 1: such texts are the page's.
        {0, 0, "613", {}, {"table: Input 613"}},
        {0, 0, "610", {}, {"table: Input 610"}},
        {0, 0, "80", {}, {"table: Input 80"}},
        // Special columns and the twelve sort orders.
        {3, 0, ".829", {}, {"switch 0 1", "table: OnGotoTeSeTechsColumn 32 32"}},
        {0, 0, ".830", {}, {"switch 0 1", "table: OnGotoTeSeTechsColumn 33 33"}},
        {0, 0, ".201", {}, {"switch 0 1", "table: OnSortField 0 0"}},
        {3, 0, ".202", {}, {"switch 0 1", "table: OnSortField 21 -1"}},
        {0, 0, ".203", {}, {"switch 0 1", "table: OnSortField 2 -1"}},
        {0, 0, ".204", {}, {"switch 0 1", "table: OnSortField 2 1"}},
        {0, 0, ".205", {}, {"switch 0 1", "table: OnSortField 7 -1"}},
        {0, 0, ".206", {}, {"switch 0 1", "table: OnSortField 16 -1"}},
        {0, 0, ".207", {}, {"switch 0 1", "table: OnSortField 9 -1"}},
        {0, 0, ".208", {}, {"switch 0 1", "table: OnSortField 20 -1"}},
        {0, 0, ".209", {}, {"switch 0 1", "table: OnSortField 3 -1"}},
        {0, 0, ".210", {}, {"switch 0 1", "table: OnSortField 8 -1"}},
        {0, 0, ".211", {}, {"switch 0 1", "table: OnSortField 10 1"}},
        {0, 0, ".212", {}, {"switch 0 1", "table: OnSortField 11 -1"}},
        // Layout shortcuts: the main frame opens layout i with 2001 + i; no match does nothing.
        {0, 0, ".01", {}, {"frame command 2001"}},
        {3, 0, ".02", {}, {"frame command 2002"}},
        {0, 0, ".03", {}, {}},
        {0, 0, ".0", {}, {}},
        // Chart letters: to the main quote page's period chart with the current stock.
        {0,
         0,
         "K",
         {},
         {"switch 3 0", "main: SetStockID 1", "main: RequestData", "main: Input 05", "command 30225"}},
        {0, 1, "P", {}, {"switch 3 0", "main: SetStockID 1", "main: RequestData", "command 30227"}},
        {3, 1, "B", {}, {"switch 3 0", "command 30226"}},
        {3, 0, "H", {}, {"switch 3 0", "main: Input 05", "command 30228"}},
        // A custom layout is offered the letter first.
        {9, 1, "K", {"K"}, {"layout: Input K"}},
        {9,
         1,
         "B",
         {"K"},
         {"layout: Input B", "switch 3 0", "main: SetStockID 1", "main: RequestData", "command 30226"}},
        {0, 0, "k", {}, {"table: Input k"}},  // case counts
        // The general rule: special steps, then the page, then a stock, then an indicator.
        {0, 0, "07", {}, {"switch 1 0"}},  // the news page keeps its own page key
        {0,
         0,
         "09",
         {},
         {"switch 3 0", "main: SetStockID 1", "main: RequestData", "main: command 30013", "main: Input 09"}},
        {6, 0, "05", {}, {"command 30009", "ticks: Input 05"}},
        {7, 0, "05", {}, {"command 30009", "pv: Input 05"}},
        {11, 0, "05", {}, {"command 30008", "trend: Input 05"}},
        {0, 0, "05", {}, {"table: Input 05"}},
        {0, 0, "XYZ", {"XYZ"}, {"table: Input XYZ"}},
        {0,
         0,
         "0600000",
         {},
         {"table: Input 0600000", "switch 3 0", "main: SetStockID 600000", "main: RequestData"}},
        {0, 0, "0600000", {"0600000"}, {"table: Input 0600000"}},
        // A web page is not offered typed texts: they are the terminal's, whatever it would answer.
        {15, 0, "0600000", {"0600000"}, {"switch 3 0", "main: SetStockID 600000", "main: RequestData"}},
        {20, 0, "0600000", {"0600000"}, {"switch 3 0", "main: SetStockID 600000", "main: RequestData"}},
        {61, 0, "XYZ", {"XYZ"}, {}},
        {0, 0, "0600001", {}, {"table: Input 0600001"}},  // no such stock
        {0, 0, "600000", {}, {"table: Input 600000"}},    // six digits are no stock id
        // Indicator prefixes open the period chart with the current stock, which is then given
        // the text to put the indicator into its pane.
        {0,
         0,
         "MA",
         {},
         {"table: Input MA", "switch 3 0", "main: Input 05", "main: SetStockID 1", "main: RequestData",
          "main: Input MA"}},
        {0,
         1,
         "MACD",
         {},
         {"table: Input MACD", "switch 3 0", "main: SetStockID 1", "main: RequestData", "main: Input MACD"}},
        {15,
         0,
         "MA",
         {"MA"},
         {"switch 3 0", "main: Input 05", "main: SetStockID 1", "main: RequestData", "main: Input MA"}},
        {0, 0, "MACDX", {}, {"table: Input MACDX"}},
        {0, 0, "ma", {}, {"table: Input ma"}},
        {0,
         0,
         "量",
         {},
         {"table: Input 量", "switch 3 0", "main: Input 05", "main: SetStockID 1", "main: RequestData",
          "main: Input 量"}},
        // Half a double-byte character names no indicator, whatever byte follows it.
        {0, 0, "\xC1", {}, {"table: Input \xC1"}},
        {0, 0, "\xC1\xBF\xB1", {}, {"table: Input \xC1\xBF\xB1"}},
        {0, 0, "\xB0", {}, {"table: Input \xB0"}},
        {0,
         0,
         "\xB0\x41Z",
         {},
         {"table: Input \xB0\x41Z", "switch 3 0", "main: Input 05", "main: SetStockID 1", "main: RequestData",
          "main: Input \xB0\x41Z"}},
        {0, 0, "", {}, {"table: Input "}},  // nothing typed names nothing
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" on type " + std::to_string(c.start) + ", chart " +
                     std::to_string(c.chart));
        StartOn(c.start, c.chart);
        g_takes[c.start] = c.takes;
        view->Input(c.text);
        EXPECT_EQ(journal, c.expected);
        g_takes.clear();
    }
}

// A custom layout passes what it does not take back to Input; it is not asked again and the text
// is acted on once.
TEST_F(ChildViewInputTest, APageThatPassesATextBackIsNotAskedAgain) {
    struct EchoCase {
        int start;
        const char* text;
        Journal expected;
    };
    const EchoCase cases[] = {
        {9,
         "B",
         {"layout: Input B", "switch 3 0", "main: SetStockID 1", "main: RequestData", "main: Input 05",
          "command 30226"}},
        {9,
         "0600000",
         {"layout: Input 0600000", "switch 3 0", "main: SetStockID 600000", "main: RequestData"}},
        {9, "XYZ", {"layout: Input XYZ"}},
    };
    ASSERT_EQ(g_MyChildView, view);
    g_echoUntaken = true;
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.text);
        StartOn(c.start, 0);
        view->Input(c.text);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(view->inputs.back(), c.text);
    }
}

TEST_F(ChildViewInputTest, WithoutACurrentPageTheGeneralRuleDoesNothing) {
    StartOn(3, 0);
    view->ClosePanelViewByType(3);
    ASSERT_EQ(view->m_pCurView, nullptr);
    journal.clear();
    for (const char* text : {"0600000", "MACD", "07", "09"}) view->Input(text);
    EXPECT_EQ(journal, Journal{});
    // The codes of their own still act.
    view->Input("02");
    EXPECT_EQ(journal, Journal{"command 30012"});
}

// F1 to F11 are codes "01" to "11", plus 10 with Shift; other keys are not typed input.
TEST_F(ChildViewInputTest, FunctionKeysBecomeTwoDigitCodes) {
    struct KeyCase {
        UINT key;
        bool shift;
        const char* text;  // null: nothing typed
    };
    const KeyCase cases[] = {
        {VK_F1, false, "01"},    {VK_F5, false, "05"},  {VK_F10, false, "10"},       {VK_F11, false, "11"},
        {VK_F1, true, "11"},     {VK_F5, true, "15"},   {VK_F11, true, "21"},        {VK_F12, false, nullptr},
        {VK_F12, true, nullptr}, {'A', false, nullptr}, {VK_RETURN, false, nullptr},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + (c.shift ? " with Shift" : ""));
        if (c.shift) hl::KeyDown(VK_SHIFT);
        hl::PumpPending(20);
        ASSERT_EQ(GetKeyState(VK_SHIFT) < 0, c.shift);
        view->inputs.clear();
        view->KeyDown(c.key);
        if (c.shift) hl::KeyUp(VK_SHIFT);
        hl::PumpPending(20);
        if (c.text)
            EXPECT_EQ(view->inputs, std::vector<std::string>{c.text});
        else
            EXPECT_TRUE(view->inputs.empty());
    }
}

// Letters, digits and the full stop open the search bar with that character; other characters
// reach only the company-information page, as keys.
TEST_F(ChildViewInputTest, TypedCharactersOpenTheSearchBarOrReachTheCompanyText) {
    struct CharCase {
        int start;
        UINT ch;
        Journal expected;
    };
    const CharCase cases[] = {
        {0, '.', {"search bar 46"}},
        {0, 'a', {"search bar 97"}},
        {3, 'Z', {"search bar 90"}},
        {0, '7', {"search bar 55"}},
        {5, '.', {"search bar 46"}},
        {0, ',', {}},
        {3, ',', {}},
        {5, ',', {"f10: WM_KEYDOWN 44 0"}},
        {5, ' ', {"f10: WM_KEYDOWN 32 0"}},
        {0, 0xB0, {}},  // the lead byte of a Chinese character is no shortcut
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE("character " + std::to_string(c.ch) + " on type " + std::to_string(c.start));
        StartOn(c.start, 0);
        view->Char(c.ch);
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(ChildViewInputTest, TheSearchBarOpensAboveTheInformationBarsEdit) {
    // Empty, or with one of the characters a shortcut starts with; nothing else opens it.
    for (int ch : {0, int{'.'}, int{'q'}, int{'0'}}) view->OnKeyboardChar(ch);
    for (int ch : {int{','}, int{'-'}, 0xB0, -1, 0x141}) view->OnKeyboardChar(ch);
    ASSERT_EQ(fakeDialogs->searchBars.size(), 4u);
    EXPECT_EQ(fakeDialogs->searchBars[0].firstChar, 0u);
    EXPECT_EQ(fakeDialogs->searchBars[3].firstChar, static_cast<UINT>('0'));
    // Its bottom margin is two character cells; without a scrolling information bar it has no
    // pop-up point.
    EXPECT_GT(view->m_nCharHeight, 0);
    EXPECT_EQ(fakeDialogs->searchBars[0].bottomMargin, 2 * view->m_nCharHeight);
    EXPECT_EQ(fakeDialogs->searchBars[0].popupPoint, CPoint(-1, -1));
}

// The bar's choice: a group selects its board tab and shows the group in the quote table; any
// other line's key is typed input of the current page, which gets the focus first.
TEST_F(ChildViewInputTest, TheSearchBarsChoiceIsActedOn) {
    struct ChoiceCase {
        int start;
        int kind;
        const char* key;
        const char* text;
        Journal expected;
    };
    const ChoiceCase cases[] = {
        {3,
         2,
         "概念",
         "[概念]稀土永磁",
         {"switch 0 0", "table: tab 2", "table: OnSelNonSystemGroup 概念 稀土永磁"}},
        // No board tab of the class: the group is still shown.
        {0, 2, "自选", "[自选]自选", {"switch 0 0", "table: OnSelNonSystemGroup 自选 自选"}},
        // A line shorter than its class prefix names no group.
        {0, 2, "行业", "[行业", {"switch 0 0", "table: tab 1", "table: OnSelNonSystemGroup 行业 "}},
        {0,
         3,
         "0600000",
         "600000 浦发银行",
         {"table: Input 0600000", "switch 3 0", "main: SetStockID 600000", "main: RequestData"}},
        {0,
         4,
         "0000001",
         "000001 上证指数",
         {"table: Input 0000001", "switch 3 0", "main: SetStockID 1", "main: RequestData"}},
        {0, 1, "61", "61 沪A涨幅排名", {"switch 0 1", "table: MakeGroupByInputStr 61"}},
        {0,
         1,
         "K",
         "K线",
         {"switch 3 0", "main: SetStockID 1", "main: RequestData", "main: Input 05", "command 30225"}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.key);
        StartOn(c.start, 0);
        fakeDialogs->answer = mktdesk::SearchBarChoice{c.kind, c.key, c.text};
        view->OnKeyboardChar('.');
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.front(), "search bar 46");
        journal.erase(journal.begin());
        EXPECT_EQ(journal, c.expected);
    }
    // The current page gets the focus before it is offered the key.
    StartOn(0, 0);
    ::SetFocus(parent.GetSafeHwnd());
    fakeDialogs->answer = mktdesk::SearchBarChoice{1, "XYZ", "XYZ"};
    view->OnKeyboardChar('X');
    EXPECT_EQ(journal, (Journal{"search bar 88", "table: Input XYZ"}));
    EXPECT_EQ(::GetFocus(), PageOf(0)->GetSafeHwnd());

    // Cancelled: nothing happens.
    StartOn(0, 0);
    fakeDialogs->answer.reset();
    view->OnKeyboardChar('6');
    EXPECT_EQ(journal, Journal{"search bar 54"});
}

// The real keyboard search bar, driven by keys while it runs modally over the child view: the
// stock line of "600000" shows that stock on the main quote page.
TEST_F(ChildViewInputTest, TheRealSearchBarsStockLineOpensTheMainQuotePage) {
    view->m_pDialogs = mktdesk::MakeRealChildViewDialogs();
    StartOn(0, 0);
    parent.SetActiveWindow();
    uitest::Steps steps({
        [] { uitest::hl::TypeGbk("00000"); },
        [] { uitest::hl::PressKey(VK_RETURN); },
    });
    view->OnKeyboardChar('6');
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(view->inputs, std::vector<std::string>{"0600000"});
    EXPECT_EQ(journal, (Journal{"table: Input 0600000", "switch 3 0", "main: SetStockID 600000",
                                "main: RequestData"}));
}

// Characters typed quickly after the first reach the child view before the search bar has taken
// the keyboard: they go into the bar already open, in order, not into a second bar over it.
TEST_F(ChildViewInputTest, CharactersTypedAheadOfTheSearchBarGoIntoTheOpenBar) {
    view->m_pDialogs = mktdesk::MakeRealChildViewDialogs();
    StartOn(0, 0);
    parent.SetActiveWindow();
    constexpr int kBarEdit = 1058;
    std::string held;  // the text of the bar in front once the keys typed ahead are in
    uitest::Steps steps({
        [&] {
            view->Char('0');
            view->Char('0');
        },
        [&] {
            char text[16] = {};
            ::GetDlgItemText(::GetActiveWindow(), kBarEdit, text, sizeof text);
            held = text;
            uitest::hl::TypeGbk("000");
        },
        [] { uitest::hl::PressKey(VK_RETURN); },
        // Bars left open under another one go.
        [] { uitest::hl::PressKey(VK_ESCAPE); },
        [] { uitest::hl::PressKey(VK_ESCAPE); },
    });
    view->OnKeyboardChar('6');
    EXPECT_TRUE(uitest::hl::PumpUntil([&] { return steps.Done(); }, 5000));
    EXPECT_EQ(held, "600");
    EXPECT_EQ(view->inputs, std::vector<std::string>{"0600000"});
}

}  // namespace
