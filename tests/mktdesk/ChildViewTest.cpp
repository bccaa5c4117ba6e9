// The terminal's child view on the headless display, in a plain top-level window beside a real
// tab bar: the view factory with placeholder pages (switching, reuse, closing, tab titles,
// failures, the current stock), the reply fan-out, the layout of the left tab strip and the
// formula window, keys, wheel and the start-up layout.

#include "ChildViewCommandsFakes.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/basekit/MsgCenter.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/WebFileMgr.h"
#include "src/infodoc/TxtView.h"
#include "src/mktdesk/BuiltPages.h"
#include "src/mktdesk/ChartViewMakers.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/pricegrid/PageCalls.h"
#include "src/quoteviews/MainHQView.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/quoteviews/GroupStatView.h"
#include "tests/mktdesk/ChildViewFixture.h"
#include "tests/blocksets/GroupTestUtil.h"
#include "views/worthscope/ValueRaderView.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/FormulaPane.h"
#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/ProgramServices.h"
#include "src/mktdesk/ViewTypes.h"
#include "src/panelbase/CommandPage.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/BargainView.h"
#include "src/shellhost/MyStockStatusBar.h"
#include "src/shellhost/PageRegistry.h"
#include "src/shellhost/TabBarWnd.h"
#include "src/widgets/DuiSimpleTabWnd.h"
#include "outside/sweepview/Radar.h"

#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"
#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace hl = platform::display::headless;

namespace {

using childviewtest::ChildViewTest;
using childviewtest::TestChildView;

// A page that takes the commands 30300-30320 itself.
class CommandTakingPage : public CPlaceholderPage, public CCommandPage {
public:
    using CPlaceholderPage::CPlaceholderPage;
    // Filled in arrival order with real dispatches only, so a test can clear it, send one
    // WM_COMMAND and compare the whole list.
    std::vector<UINT> handled;
    // Both ends belong to the range: 30300 and 30320 are accepted, 30400 is not. The answer
    // depends on the number alone, not on the type the page is shown as.
    bool is_can_deal_common_id(UINT nID) override { return nID >= 30300 && nID <= 30320; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        // With pHandlerInfo set, the framework only asks whether a handler exists. Such a query is
        // not recorded, yet the next line still answers TRUE to it, so the command counts as
        // handled.
        if (nCode == CN_COMMAND && !pHandlerInfo) handled.push_back(nID);
        if (nCode == CN_COMMAND) return TRUE;
        return CPlaceholderPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A page whose window cannot be made.
class FailingPage : public CPanelView {
public:
    // Fails before any window exists, so the caller holds an object without a window handle and
    // has to get rid of it itself.
    BOOL Create(CRect, CWnd*, UINT, LPCTSTR) override { return FALSE; }
};

// The main frame's status bar, recording the replies it is told of.
class RecordingStatusBar : public CMyStockStatusBar {
public:
    // Writes to the same journal as the placeholder pages, which lets one list show the order
    // between the bar and the pages. Without a journal the call does nothing.
    void ProcData(int redraw) override {
        if (CPlaceholderPage::s_pJournal)
            CPlaceholderPage::s_pJournal->push_back("status bar: ProcData " + std::to_string(redraw));
    }
};

// The fixture's view comes up with type 0 already shown. The other tests rely on this: their first
// Current() is this quote table.
TEST_F(ChildViewTest, TheQuoteTableIsTheFirstPage) {
    CPlaceholderPage* first = Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(view->m_nViewType, 0);
    EXPECT_EQ(first->ClassName(), "CQuoteTableView");
    // The window id is not the view type: type 0 has id 10, and the page of type 11 has id 10 as
    // well.
    EXPECT_EQ(first->GetDlgCtrlID(), 10);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(TabText(0), "报价表格");
    EXPECT_EQ(g_MyChildView, view);
}

// Each step: the type asked for with reRequest, the result, the page list's size afterwards,
// the tab text of the type, and whether the page shown is the one made at an earlier step.
TEST_F(ChildViewTest, SwitchingKeepsAndReusesPages) {
    // The page count tells a made page from a reused one: it grows by one only on the steps that
    // meet a type for the first time, here the first 3, the first 1 and the 6.
    struct Step {
        int type;
        int reRequest;
        int result;
        int pages;
        const char* tab;
    };
    const Step steps[] = {
        {3, 1, 1, 2, "主分析图"},  // made
        {0, 1, 1, 2, "报价表格"},  // the kept quote table again
        // The kept main quote page, with the title of its type: the shipped view-type settings
        // give it the name its tab had when it was made (built in, it is "主图-分时及历史").
        {3, 1, 1, 2, "主分析图"},
        {3, 1, 0, 2, "主分析图"},  // already current
        {1, 0, 1, 3, "今日资讯"},
        {6, 0, 1, 4, "分时成交明细"},
        {1, 0, 1, 4, "今日资讯"},
    };
    // Both pointers are kept across the loop so that reuse is checked by object identity; a page
    // rebuilt with the same type and title would fail the comparison.
    CPlaceholderPage* quoteTable = Current();
    CPlaceholderPage* mainPage = nullptr;
    for (const Step& s : steps) {
        SCOPED_TRACE("type " + std::to_string(s.type));
        CPlaceholderPage* before = Current();
        EXPECT_EQ(view->ActivePanelView(s.type, s.reRequest), s.result);
        EXPECT_EQ(view->m_nViewType, s.type);
        EXPECT_EQ(PageCount(), s.pages);
        EXPECT_EQ(TabText(s.type), s.tab);
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->ViewType(), s.type);
        EXPECT_TRUE(Current()->IsWindowVisible());
        // A result of 0 means no switch took place, so the page before is still the one shown and
        // must not be checked as hidden. After a real switch, dropping its data is the last call
        // the old page got.
        if (s.result == 1 && before) {
            EXPECT_FALSE(before->IsWindowVisible());
            EXPECT_EQ(before->Calls().back(), "RemoveData 1");
        }
        // Taken at the first step of type 3, where the comparison below holds trivially; it has
        // force at the third and fourth steps.
        if (s.type == 3 && !mainPage) mainPage = Current();
        if (s.type == 3) {
            EXPECT_EQ(Current(), mainPage);
        }
        if (s.type == 0) {
            EXPECT_EQ(Current(), quoteTable);
        }
    }
    // Shown again with reRequest set, the quote table asked for its data again.
    EXPECT_EQ(quoteTable->CountCalls("RequestData"), 1);
    // The last step went from 6 back to 1, so the type before the current one is 6.
    EXPECT_EQ(view->m_nPreViewType, 6);
}

// The company-information page (F10) is told its table's title when it is made and its type's
// title when it is shown again, as every kept page is: the shipped settings give type 5 the
// title its tab has when it is made.
TEST_F(ChildViewTest, TheCompanyInformationTabIsNamedAsKeptPagesAre) {
    const struct {
        int type;
        const char* tab;
    } steps[] = {{5, "个股资料"}, {0, "报价表格"}, {5, "个股资料"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.type);
        EXPECT_EQ(view->ActivePanelView(s.type, 1), 1);
        EXPECT_EQ(TabText(s.type), s.tab);
    }
}

// Asking for the type already shown returns 0 and builds nothing. The tab text is changed by hand
// first, so that any rewriting of it by the view becomes visible.
TEST_F(ChildViewTest, TheCurrentTypeAgainOnlyRefocuses) {
    ASSERT_EQ(view->ActivePanelView(3, 0), 1);
    tabBar().SetTabText("改过", 3);
    EXPECT_EQ(view->ActivePanelView(3, 1), 0);
    EXPECT_EQ(TabText(3), "改过");  // no text passed
    // Even with reRequest set to 1 the current page is not asked for data, as the call stops at
    // giving it the focus.
    EXPECT_EQ(Current()->CountCalls("RequestData"), 0);
    EXPECT_EQ(::GetFocus(), Current()->m_hWnd);

    // Type 30 behaves differently: its tab is made with one title and gets another when the type
    // is asked for again, although the result is 0 here too.
    ASSERT_EQ(view->ActivePanelView(30, 0), 1);
    EXPECT_EQ(TabText(30), "最新活动");
    tabBar().SetTabText("改过", 30);
    EXPECT_EQ(view->ActivePanelView(30, 0), 0);
    EXPECT_EQ(TabText(30), "网页");  // type 30 passes its title
}

// Closing the current page leaves the view without a page in either case. A kept type stays hidden
// in the page list and returns as the same object; the others leave the list and are built anew at
// the next request.
TEST_F(ChildViewTest, ClosingKeepsSomeTypesAndDeletesTheOthers) {
    struct Case {
        int type;
        bool kept;
    };
    // Types 1, 3, 9, 11 and 12 survive closing; 6, 8 and 15 do not. The page count is taken after
    // the page is made, so a kept type leaves it unchanged and a deleted one lowers it by exactly
    // one.
    for (const Case& c : {Case{1, true}, Case{3, true}, Case{9, true}, Case{11, true}, Case{12, true},
                          Case{6, false}, Case{8, false}, Case{15, false}}) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        ASSERT_EQ(view->ActivePanelView(c.type, 0), 1);
        CPlaceholderPage* page = Current();
        const int pages = PageCount();
        view->ClosePanelViewByType(c.type);
        EXPECT_EQ(view->m_pCurView, nullptr);
        // m_nViewType still names the closed type while m_pCurView is null, so the type alone does
        // not prove that a page is shown. The same type can nevertheless be activated again with
        // result 1.
        EXPECT_EQ(view->m_nViewType, c.type);  // the type stays
        if (c.kept) {
            EXPECT_EQ(PageCount(), pages);
            EXPECT_EQ(PageOf(c.type), page);
            EXPECT_FALSE(page->IsWindowVisible());
            EXPECT_EQ(page->Calls().back(), "RemoveData 1");
        } else {
            EXPECT_EQ(PageCount(), pages - 1);
            EXPECT_EQ(PageOf(c.type), nullptr);
        }
        // Asked again, a deleted type is built anew; a kept one comes back.
        ASSERT_EQ(view->ActivePanelView(c.type, 1), 1);
        // A rebuilt page cannot be told by its address, since the allocator may hand out the freed
        // one again. Its call record tells instead: a fresh page has no "RemoveData 1", while a
        // page that had been hidden would have one.
        if (c.kept)
            EXPECT_EQ(Current(), page);
        else
            EXPECT_EQ(Current()->CountCalls("RemoveData 1"), 0);
        // Back to the quote table, so that the next case starts from another type and its first
        // activation is a real switch with result 1.
        ASSERT_EQ(view->ActivePanelView(0, 0), 1);
    }
    view->ClosePanelViewByType(44);  // nothing of that type: nothing happens
    EXPECT_NE(view->m_pCurView, nullptr);
}

// Each page is made, left for the quote table and shown again with reRequest set. The number of
// RequestData calls then tells whether its type is excepted from asking again.
TEST_F(ChildViewTest, KeptWebPagesWithTheirOwnIdsAreNotAskedAgain) {
    struct Case {
        int type;
        UINT windowId;
        int requests;
    };
    // Types 20, 61 and 62 stay silent. Type 51 also has a window id equal to its type and still
    // asks once, so equal numbers alone do not suppress the request; type 15 has the differing id
    // 52 and asks too.
    for (const Case& c :
         {Case{20, 20, 0}, Case{61, 61, 0}, Case{62, 62, 0}, Case{15, 52, 1}, Case{51, 51, 1}}) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        ASSERT_EQ(view->ActivePanelView(c.type, 1), 1);
        CPlaceholderPage* page = Current();
        // GetDlgCtrlID returns a signed int; the cast keeps the comparison with the UINT column
        // from mixing signs.
        EXPECT_EQ(static_cast<UINT>(page->GetDlgCtrlID()), c.windowId);
        ASSERT_EQ(view->ActivePanelView(0, 1), 1);
        ASSERT_EQ(view->ActivePanelView(c.type, 1), 1);
        EXPECT_EQ(Current(), page);
        EXPECT_EQ(page->CountCalls("RequestData"), c.requests);
    }
}

TEST_F(ChildViewTest, PagesGetTheirInputsAfterCreation) {
    struct Case {
        int type;
        const char* className;
        std::vector<std::string> inputs;
        const char* tab;
    };
    // The inputs column is the complete call record of a newly made page, in order. Type 24 gets
    // two inputs, the id before the address; the types with an empty list get no call at all.
    const Case cases[] = {
        {1, "CWebPageMngCtrl", {"Input 资讯精选"}, "今日资讯"},
        {15, "CWebPageMngCtrl", {"Input 深度资料"}, "深度资料"},
        {16, "CWebPageMngCtrl", {"Input 龙虎榜单"}, "龙虎榜单"},
        {21, "CWebPageMngCtrl", {"Input Quorix操盘策略"}, "Quorix操盘策略"},
        {24,
         "CommonViewerView",
         {"Input ID_23248938",
          "Input url_http://127.0.0.1:18080/sstock/ggcx/xxxxxx.shtml?pgv_ref=fi_quote_my_select"},
         "个股信息"},
        {41, "CWebPageMngCtrl", {"Input 持股变动"}, "高管监控"},
        {61, "CWebPageMngCtrl", {"Input W26"}, "诊股"},
        {11, "CQuoteTableView", {}, "行情报价"},
        {12, "CQuoteTableView", {}, "行情报价"},
        {63, "CQuoteTablePackingView", {}, "期货现货"},
        {14, "CValueRaderView", {}, "价值雷达"},
    };
    // Copied before the loop, so that the file lies in the program folder when the first of these
    // pages is made. overwrite_existing keeps a copy that is already there from making the call
    // fail.
    fs::copy_file(testsupport::SourceDir() / "resources" / "vexourl.ini",
                  testsupport::ProgramFolder() / "vexourl.ini", fs::copy_options::overwrite_existing);
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        ASSERT_EQ(view->ActivePanelView(c.type, 0), 1);
        EXPECT_EQ(Current()->ClassName(), c.className);
        // Comparing the whole list also shows that nothing else was called: activation with
        // reRequest 0 sends no RequestData to a new page.
        EXPECT_EQ(Current()->Calls(), c.inputs);
        EXPECT_EQ(TabText(c.type), c.tab);
    }
    // Both pages are hidden by now, so they are looked up by type. Type 11 shares window id 10
    // with the first quote table, which means an id cannot serve to find a page.
    EXPECT_EQ(PageOf(11)->GetDlgCtrlID(), 10);
    EXPECT_EQ(PageOf(63)->GetDlgCtrlID(), 11);
}

TEST_F(ChildViewTest, TypesWithoutATitleAreRefusedAndType25MakesNothing) {
    CPlaceholderPage* table = Current();
    // The refusal comes before anything is touched: the old page stays current, the type stays 0,
    // and the empty call list shows that the page was not told to drop its data.
    for (int type : {10, 13, 42, 99}) {
        EXPECT_EQ(view->ActivePanelView(type, 1), 0) << type;
        EXPECT_EQ(Current(), table);
        EXPECT_EQ(view->m_nViewType, 0);
        EXPECT_TRUE(table->Calls().empty());
    }
    EXPECT_EQ(tabBar().GetTabCount(), 1);

    // The result 1 does not promise a page here. The old page is hidden and a tab is added, but
    // the page list does not grow and m_pCurView is null, so code that runs after an activation
    // has to test the pointer.
    EXPECT_EQ(view->ActivePanelView(25, 0), 1);
    EXPECT_EQ(view->m_pCurView, nullptr);
    EXPECT_FALSE(table->IsWindowVisible());
    EXPECT_EQ(PageCount(), 1);
    EXPECT_EQ(TabText(25), "交易");
}

// Covers the way back when the new page's Create fails. By then the old page has already been told
// to drop its data, so staying on it includes asking for that data again.
TEST_F(ChildViewTest, APageWithoutAWindowIsDeletedAndTheOldPageStays) {
    // The registered maker replaces the placeholder that the factory otherwise builds for this
    // class name.
    shellhost::RegisterPageClass("CSortGridView", [] { return new FailingPage; });
    CPlaceholderPage* table = Current();
    EXPECT_EQ(view->ActivePanelView(2, 1), 0);
    // Registration goes through a free function and not through the view, so it has to be undone
    // here; the second attempt below depends on the name being free again.
    shellhost::UnregisterPageClass("CSortGridView");
    EXPECT_EQ(Current(), table);
    EXPECT_EQ(view->m_nViewType, 0);
    EXPECT_EQ(PageCount(), 1);
    EXPECT_TRUE(table->IsWindowVisible());
    // It dropped its data on the way and asks again.
    EXPECT_EQ(table->Calls(), (std::vector<std::string>{"RemoveData 1", "RequestData"}));
    EXPECT_EQ(TabText(2), "<none>");
    // Unregistered, the type is made as a placeholder again.
    EXPECT_EQ(view->ActivePanelView(2, 1), 1);
    EXPECT_EQ(Current()->ClassName(), "CSortGridView");
}

// GetStockID reads the stock of the current page for certain types only, falls back to 1 for the
// others, and writes its result to g_MyCurStockID as well.
TEST_F(ChildViewTest, TheCurrentStockByPageType) {
    struct Case {
        int type;
        LONG pageStock;
        LONG expected;
    };
    // Type 3 appears twice: 600000 is returned as it is, while -5 is no usable stock and gives 1.
    // Types 8 and 26 give 1 although their page holds a stock. The type 0 page here is a
    // placeholder and not a real quote table, so its 600009 is not used either.
    const Case cases[] = {
        {3, 600000, 600000},    {4, 600001, 600001}, {6, 600002, 600002},  // 5: the real text page below
        {7, 600003, 600003},    {9, 600004, 600004}, {11, 600005, 600005}, {17, 600006, 600006},
        {63, 4400111, 4400111},  // the commodity ranking: the contract its charts show
        {8, 600007, 1},         {26, 600008, 1},     {3, -5, 1},           {0, 600009, 1},  // no quote table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // Accepts a switch (result 1) and a type that is already current (result 0, plus 1 for the
        // matching type); only a refused type makes the sum 0.
        ASSERT_EQ(view->ActivePanelView(c.type, 0) + (view->m_nViewType == c.type ? 1 : 0) > 0, true);
        view->m_pCurView->m_lStockID = c.pageStock;
        EXPECT_EQ(view->GetStockID(), c.expected);
        EXPECT_EQ(g_MyCurStockID, c.expected);
    }
    view->ClosePanelViewByType(26);
    // Set to a different stock first, so that the 1 read below can only have been written by
    // GetStockID.
    g_MyCurStockID = 600000;
    EXPECT_EQ(view->GetStockID(), 1);
    EXPECT_EQ(g_MyCurStockID, 1);
}

TEST_F(ChildViewTest, SelectGroupTakesExactlyOneGroup) {
    // The view owns the object after reset; the raw pointer is kept only to change the answers
    // between the calls.
    auto* dialogs = new childviewtest::FakeDialogs;
    view->m_pDialogs.reset(dialogs);
    // The starting text "old" makes an unwanted write to the output strings visible.
    CString cls = "old", grp = "old";
    // A group is supplied although the answer is a refusal, so the 0 comes from the cancelled
    // dialog and not from an empty selection.
    dialogs->answer = false;
    dialogs->groups = {{"自定义", "A"}};
    EXPECT_EQ(view->SelectGroup(cls, grp), 0);  // cancelled
    dialogs->answer = true;
    // Two chosen groups are refused like a cancelled dialog. The check of cls after it covers both
    // refusals, as nothing resets the string in between.
    dialogs->groups = {{"自定义", "A"}, {"自定义", "B"}};
    EXPECT_EQ(view->SelectGroup(cls, grp), 0);
    EXPECT_EQ(cls, "old");
    dialogs->groups = {{"自定义", "A"}};
    EXPECT_EQ(view->SelectGroup(cls, grp), 1);
    EXPECT_EQ(cls, "自定义");
    EXPECT_EQ(grp, "A");
}

// The page to close is found through the selected tab: type 6 was activated last, so its tab goes
// and the quote table's tab is the one left.
TEST_F(ChildViewTest, RemovePanelViewClosesTheSelectedTabAndToolButtonsAreCommands) {
    ASSERT_EQ(view->ActivePanelView(6, 0), 1);
    ASSERT_EQ(tabBar().GetTabCount(), 2);
    view->RemovePanelView(12345);  // the argument is not used
    EXPECT_EQ(tabBar().GetTabCount(), 1);
    EXPECT_EQ(TabText(6), "<none>");

    // A tool button runs as the menu command of its number; the trade log counts as handled.
    int tradeLogs = 0;
    // Replaces the action behind the button with a counter, so that the command's arrival can be
    // seen without opening anything.
    view->m_fnTradeLog = [&tradeLogs] { ++tradeLogs; };
    view->DealToolButton(32774);
    EXPECT_EQ(tradeLogs, 1);
}

TEST_F(ChildViewTest, TheMainQuotePageAndTheLayoutTakeTheirCommandsFirst) {
    // Holds the registrations for the length of the test body. An ASSERT that fails returns early,
    // and the destructor still removes the three names, so later tests get their placeholders
    // again.
    struct Registered {
        // kNames is declared further down but has a default initializer, which runs before the
        // constructor body. The maker copies the pointer, and string literals outlive the page.
        Registered() {
            for (const char* name : kNames)
                shellhost::RegisterPageClass(name, [name] { return new CommandTakingPage(0, name, name); });
        }
        ~Registered() {
            for (const char* name : kNames) shellhost::UnregisterPageClass(name);
        }
        const char* kNames[3] = {"CMainHQView", "CLayoutView", "CTxtView"};
    } registered;
    struct Case {
        int type;
        UINT command;
        bool pageTakesIt;
    };
    // The page class is the same for the three types and would accept 30300 for each of them. That
    // type 5 receives nothing shows that the view offers commands only to certain types, here 3
    // and 9, and 30400 shows that it respects the page's answer.
    for (const Case& c :
         {Case{3, 30300, true}, Case{3, 30400, false}, Case{9, 30320, true}, Case{5, 30300, false}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.command));
        // The result is left unchecked on purpose: on the first pass the quote table is already
        // current and the call returns 0.
        view->ActivePanelView(0, 0);  // away, so that the type is shown anew
        ASSERT_EQ(view->ActivePanelView(c.type, 0), 1);
        auto* page = dynamic_cast<CommandTakingPage*>(view->m_pCurView);
        ASSERT_NE(page, nullptr);
        // Commands that reached the page while it was being shown would otherwise be counted with
        // the one sent below.
        page->handled.clear();
        view->SendMessage(WM_COMMAND, c.command, 0);
        // Compares the full list, so a command delivered twice fails just as one that does not
        // arrive.
        EXPECT_EQ(page->handled, c.pageTakesIt ? std::vector<UINT>{c.command} : std::vector<UINT>{});
    }
}

TEST_F(ChildViewTest, TheLeftTabStripFollowsTheMainQuotePagesChart) {
    ASSERT_EQ(view->ActivePanelView(3, 0), 1);
    // Showing type 3 has made the strip visible. It is hidden by hand so that its return can only
    // come from the message.
    view->m_pLeftTab->ShowWindow(false, false);
    MsgCenter::SendMsg(MsgCenter::MCT_CHART_SWITCHED);
    EXPECT_TRUE(::IsWindowVisible(view->m_pLeftTab->GetHWND()));
    EXPECT_EQ(view->m_pLeftTab->GetActive(), 0);  // "分时图"
}

// Closing the view has to stop a running download quickly, keep handling this thread's messages
// while it waits, and leave neither a half-finished file nor a changed block folder behind.
TEST_F(ChildViewTest, ClosingDuringTheBaseDataDownloadCancelsItWhileMessagesAreHandled) {
    // A download that would take 20 s.
    quotesim::HttpServer http;
    quotesim::InstallBaseDataPackage(http, quotesim::BuildZip(quotesim::DefaultBaseDataPackage()));
    // The delay is set after the package is installed on the server and before the start, so the
    // very first request already meets it.
    http.SetFault(quotesim::kBaseDataPackagePath, {.delayMs = 20000});
    ASSERT_TRUE(http.Start());
    // The port is known only once the server runs, so the address is written after Start and
    // before the download begins.
    std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "127.0.0.1:%u", static_cast<unsigned>(http.Port()));
    // A block file from before the download; its survival is the sign that the package was not
    // unpacked over it.
    const fs::path oldBlock = testsupport::ProgramFolder() / "data" / "group" / "old" / "old.blk";
    testsupport::WriteBytes(oldBlock, "600001\r\n");
    // The temporary object is gone at the end of the statement. Whether a download runs is read
    // further down from a static member, which does not depend on this object.
    CWebFileMgr().InitData();
    // Waits until the request has reached the server. Closing earlier might find no transfer under
    // way, and the test would pass without cancelling anything.
    ASSERT_TRUE(http.WaitForRequests(1, 5000));

    // A window of this thread with a message waiting when the terminal closes.
    struct Recorder : CWnd {
        std::vector<UINT> got;
        // Notes the one test message and passes everything on, so creating and destroying the
        // window work as usual.
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_APP + 7) got.push_back(message);
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } recorder;
    ASSERT_TRUE(recorder.CreateEx(0, nullptr, "recorder", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Posted, not sent: the message stays in the queue until some loop fetches it. The test runs
    // no loop of its own between here and the check, so only the view's teardown can deliver it.
    recorder.PostMessage(WM_APP + 7, 0, 0);

    const auto start = std::chrono::steady_clock::now();
    view->DestroyWindow();
    const auto waited = std::chrono::steady_clock::now() - start;
    // The limit of 4 s lies well below the server's 20 s, which separates a cancelled transfer
    // from one that was waited for.
    EXPECT_LT(waited, std::chrono::seconds(4));  // cancelled, not waited out
    EXPECT_EQ(CWebFileMgr::m_bRunning.load(), 0);
    EXPECT_EQ(recorder.got, std::vector<UINT>{WM_APP + 7});  // handled inside the teardown
    EXPECT_TRUE(fs::exists(oldBlock));                       // nothing was installed
    EXPECT_FALSE(fs::exists(testsupport::ProgramFolder() / "tmpfile" / "HqBaseFile.zip"));
    // Destroyed explicitly while the object still exists, because its window procedure is a member
    // of this local class.
    recorder.DestroyWindow();
}

TEST(ViewTypes, TokenAddressesOfTheSpecialPageKeys) {
    struct Case {
        const char* key;
        const char* address;
    };
    // W26 and W27 differ only in one path element of the result; the user id and the token are
    // appended as given. Unknown keys, the lower-case "w26" and an empty key yield an empty
    // address, so the match is exact and case-sensitive.
    for (const Case& c :
         {Case{"W26", "http://s/zhongduan/index.php/index/api/index/zhengu/1000?id=u7&rnd=t9"},
          Case{"W27", "http://s/zhongduan/index.php/index/api/index/jietao/1000?id=u7&rnd=t9"},
          Case{"W28", ""}, Case{"w26", ""}, Case{"", ""}}) {
        EXPECT_EQ(mktdesk::SpecialWebAddress(c.key, "http://s", "u7", "t9"), c.address) << c.key;
    }
}

TEST(ViewTypes, ConfiguredTitlesComeBeforeBuiltInOnes) {
    // Starts without entries, so the results below depend only on the two entries set here and on
    // the built-in titles.
    mktdesk::ViewTypeConfig config;
    config.Set(3, {"我的主图", ""});
    config.Set(13, {"十三", ""});
    struct Case {
        int type;
        const char* title;  // null: refused
    };
    // Type 3 has both titles and the configured one wins; 13 has none built in and is accepted
    // through its entry alone; 0 and 63 fall back to the built-in ones. Types 10, 15 and 64 have
    // neither and are refused with an empty optional.
    for (const Case& c : {Case{3, "我的主图"}, Case{0, "报价表格"}, Case{13, "十三"}, Case{10, nullptr},
                          Case{15, nullptr}, Case{63, "期货现货"}, Case{64, nullptr}}) {
        const std::optional<CString> title = config.TitleOf(c.type);
        if (c.title)
            EXPECT_EQ(title.value_or("<none>"), c.title) << c.type;
        else
            EXPECT_FALSE(title.has_value()) << c.type;
    }
    // Without an entry the types keep their built-in titles.
    const mktdesk::ViewTypeConfig plain;
    EXPECT_EQ(plain.TitleOf(3).value_or("<none>"), "主图-分时及历史");
    EXPECT_EQ(plain.TitleOf(5).value_or("<none>"), "f10");
}

// ---- The fan-out ----

TEST_F(ChildViewTest, RepliesGoToTheCurrentPageThenThePopupViewsInOrder) {
    std::vector<std::string> journal;
    // Moves the quote table into the background, so that its absence from the journal shows that
    // hidden pages get no replies.
    ASSERT_EQ(view->ActivePanelView(3, 0), 1);  // the quote table is now hidden
    CPlaceholderPage first(40, "CPopup", "弹出一");
    CPlaceholderPage second(41, "CPopup", "弹出二");
    CPlaceholderPage suspended(42, "CPopup", "暂停");
    // The order differs from the order of the declarations and of the type numbers. The expected
    // journal, second before first, therefore proves that the order of registration counts.
    for (CPlaceholderPage* popup : {&second, &first, &suspended}) {
        popup->m_bInPopup = 1;
        // The view gets the bare address through WPARAM; 1 enters the pop-up view and 0 takes it
        // out again. The objects stay the property of the test.
        view->OnRegisterPopupView(reinterpret_cast<WPARAM>(popup), 1);
    }
    // Suspended after registration: the page remains in the list and is passed over in both the
    // replies and the requests below.
    suspended.m_bPopupSuspended = 1;
    RecordingStatusBar statusBar;
    ASSERT_TRUE(statusBar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 59393));
    // The view finds the bar through this global. It is cleared again before the comparison, since
    // the bar is a local object of this test.
    g_MypStockStatusBar = &statusBar;
    CPlaceholderPage::s_pJournal = &journal;

    view->ProcData();
    view->RequestData();
    g_MypStockStatusBar = nullptr;
    EXPECT_EQ(journal,
              (std::vector<std::string>{"status bar: ProcData 1", "主分析图: ProcData 1",
                                        "弹出二: ProcData 1", "弹出一: ProcData 1", "主分析图: RequestData",
                                        "弹出二: RequestData", "弹出一: RequestData"}));

    // A new session (the code list after a reconnection) holds none of the old one's requests:
    // the same pages ask again, in the same order, and nothing asks while the session is down.
    const std::vector<std::string> askedAgain = {"主分析图: RequestData", "弹出二: RequestData",
                                                 "弹出一: RequestData"};
    // The disconnected round comes first and must leave the journal empty; the connected round
    // then produces the three requests. The flag is set by hand, no real connection is made.
    for (const int connected : {0, 1}) {
        journal.clear();
        view->m_DataSocket.m_bConnected = connected;
        view->ChildViewsRequestData();
        EXPECT_EQ(journal, connected ? askedAgain : std::vector<std::string>()) << connected;
    }
    view->m_DataSocket.m_bConnected = 0;

    // Without a current page the pop-up views are still served.
    view->ClosePanelViewByType(3);
    journal.clear();
    view->ProcData();
    EXPECT_EQ(journal, (std::vector<std::string>{"弹出二: ProcData 1", "弹出一: ProcData 1"}));

    // Pop-up views are never closed by type nor destroyed with the pages.
    view->ClosePanelViewByType(40);
    EXPECT_TRUE(first.Calls().back() == "ProcData 1");
    // The journal is a local vector and the pointer to it is static. Pages that are told something
    // during the teardown would write to a dead object if it stayed set.
    CPlaceholderPage::s_pJournal = nullptr;
    // The pop-up views end with this function while the view lives on until the fixture's
    // teardown, so they have to leave its list first.
    for (CPlaceholderPage* popup : {&second, &first, &suspended})
        view->OnRegisterPopupView(reinterpret_cast<WPARAM>(popup), 0);
}

// Radars that count the requests the child view asks of them.
class CountingRadar : public CRadar {
public:
    // Uses the base's request flag as a counter, so a value of 2 would reveal a request made
    // twice.
    void SendData() override { ++m_bRequested; }
};
class CountingUserRadar : public CUserRadar {
public:
    void SendData() override { ++m_bRequested; }
};

TEST_F(ChildViewTest, InitialRequestsOnlyWhileConnectedAndOnlyToSwitchedOnRadars) {
    CountingRadar radar;
    CountingUserRadar userRadar;
    g_MypRadar = &radar;
    g_MypUserRadar = &userRadar;
    CPlaceholderPage* table = Current();
    struct Case {
        int connected;
        int radarOn;
        int userOn;
        int requests;
        int radarSent;
        int userSent;
    };
    // Without a connection nothing is asked, even with both radars on. With one, the page is asked
    // once in each case, and each radar follows its own switch independently of the other.
    for (const Case& c :
         {Case{0, 1, 1, 0, 0, 0}, Case{1, 0, 0, 1, 0, 0}, Case{1, 1, 0, 1, 1, 0}, Case{1, 0, 1, 1, 0, 1}}) {
        // The record and both counters are cleared for each case, so the expected numbers are
        // those of a single call.
        table->ClearCalls();
        radar.m_bRequested = 0;
        userRadar.m_bRequested = 0;
        radar.m_bOn = c.radarOn;
        userRadar.m_bOn = c.userOn;
        view->m_DataSocket.m_bConnected = c.connected;
        view->ChildViewsRequestData();
        EXPECT_EQ(table->CountCalls("RequestData"), c.requests);
        EXPECT_EQ(radar.m_bRequested, c.radarSent);
        EXPECT_EQ(userRadar.m_bRequested, c.userSent);
    }
    view->m_DataSocket.m_bConnected = 0;
}

// ---- Layout, keys, wheel ----

TEST_F(ChildViewTest, LayoutMakesRoomForTheLeftTabStripAndTheFormulaWindow) {
    CRect client;
    view->GetClientRect(&client);
    CWnd* formula = view->m_pFormulaWnd->Window();
    struct Case {
        bool tabShown;
        bool formulaShown;
        int left;
    };
    // The strip is 70 wide and the formula window 260, so with both shown the page starts at 260 +
    // 70 = 330. A formula window without the strip takes no room: the page then starts at 0. One
    // pixel stays free above and below the page in each case.
    for (const Case& c :
         {Case{false, false, 0}, Case{false, true, 0}, Case{true, false, 70}, Case{true, true, 330}}) {
        SCOPED_TRACE(std::to_string(c.tabShown) + " " + std::to_string(c.formulaShown));
        view->m_pLeftTab->ShowWindow(c.tabShown, false);
        formula->ShowWindow(c.formulaShown ? SW_SHOW : SW_HIDE);
        // The windows are shown and hidden directly, without going through the view, so the new
        // arrangement has to be asked for.
        view->LayoutChildWnds();
        EXPECT_EQ(PageRect(), CRect(c.left, 1, client.right, client.bottom - 1));
        if (c.tabShown) {
            CRect tab;
            ::GetWindowRect(view->m_pLeftTab->GetHWND(), &tab);
            // GetWindowRect gives screen coordinates, while the expected rectangle is in those of
            // the view.
            view->ScreenToClient(&tab);
            EXPECT_EQ(tab,
                      CRect(c.formulaShown ? 260 : 0, 0, (c.formulaShown ? 260 : 0) + 70, client.bottom));
        }
    }
}

// The strip is visible only while a page of the main quote group is shown: type 6 selects tab 3
// and moves the page to 70, and the quote table gives the room back without a call to the layout
// from here.
TEST_F(ChildViewTest, TheLeftTabStripFollowsThePage) {
    const HWND strip = view->m_pLeftTab->GetHWND();
    ASSERT_TRUE(::IsWindow(strip));
    EXPECT_FALSE(::IsWindowVisible(strip));
    EXPECT_EQ(view->m_pLeftTab->GetCount(), 6);
    ASSERT_EQ(view->ActivePanelView(6, 0), 1);
    EXPECT_TRUE(::IsWindowVisible(strip));
    EXPECT_EQ(view->m_pLeftTab->GetActive(), 3);
    EXPECT_EQ(PageRect().left, 70);
    ASSERT_EQ(view->ActivePanelView(0, 0), 1);
    EXPECT_FALSE(::IsWindowVisible(strip));
    EXPECT_EQ(PageRect().left, 0);
}

TEST_F(ChildViewTest, WheelOverTheFormulaWindowScrollsItAndNotThePage) {
    ASSERT_EQ(view->ActivePanelView(7, 0), 1);
    // Reached through the interface pointer of the view; the cast fails if the fixture supplied
    // another formula window, and the wheel counts would then have no source.
    auto* formula = dynamic_cast<mktdesk::CFakeFormulaWnd*>(view->m_pFormulaWnd.get());
    ASSERT_NE(formula, nullptr);
    formula->ShowWindow(SW_SHOW);
    view->LayoutChildWnds();
    CRect rc;
    // A wheel message carries its position in screen coordinates, so the window rectangle is used
    // as it is. The turn is the high word of wParam; 120 is one notch.
    formula->GetWindowRect(&rc);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(rc.left + 10, rc.top + 10));
    EXPECT_EQ(formula->WheelTurns(), 1);
    EXPECT_EQ(Current()->CountCalls("MouseWheel 120"), 0);
    formula->ShowWindow(SW_HIDE);
    // The same point as before, now with the formula window hidden: the page gets the turn, so the
    // position alone does not decide.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(rc.left + 10, rc.top + 10));
    EXPECT_EQ(formula->WheelTurns(), 1);
    EXPECT_EQ(Current()->CountCalls("MouseWheel 120"), 1);
}

// The page is told the key (65 for 'A') with 0 in place of the repeat and scan bits that came with
// the message.
TEST_F(ChildViewTest, KeysReachTheCurrentPageWithoutTheirLParam) {
    view->SendMessage(WM_KEYDOWN, 'A', 0x1E0001);
    view->SendMessage(WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001));
    EXPECT_EQ(Current()->Calls(), (std::vector<std::string>{"WM_KEYDOWN 65 0", "WM_KEYUP 65 0"}));
    // The answer 1 declares the background as erased, so no default painting fills the area behind
    // the page.
    EXPECT_EQ(view->SendMessage(WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(ChildViewTest, TheStartLayoutOpensByItsShortcut) {
    g_MyLayoutItemArray.RemoveAll();
    // Name and shortcut are the same text; the entry is looked up through the shortcut, and its
    // place in the array matters for the command sent.
    for (const char* shortcut : {".01", ".02", ".03"}) {
        LAYOUTITEM item;
        item.m_strName = shortcut;
        item.m_strShortCut = shortcut;
        g_MyLayoutItemArray.Add(item);
    }
    struct Case {
        const char* setting;
        int result;
        std::vector<UINT> commands;
    };
    // ".02" is the second entry and makes the view send command 2002 to its parent. ".09" and
    // "none" match no entry: the result is 0 and no command is sent.
    for (const Case& c : {Case{".02", 1, {2002}}, Case{".09", 0, {}}, Case{"none", 0, {}}}) {
        SCOPED_TRACE(c.setting);
        parent.commands.clear();
        g_MySetEnteryLayout(c.setting);
        // The setting is read back through its getter and put into the view by hand, as the view
        // was created before the setting was changed.
        view->m_strStartLayout = g_MyGetEnteryLayout();
        EXPECT_EQ(view->EnterStartLayout(), c.result);
        EXPECT_EQ(parent.commands, c.commands);
    }
    g_MyLayoutItemArray.RemoveAll();
}

// The view owns its pages and deletes them with its window, but it only refers to pop-up views.
// The popup here is a stack object that would not survive being deleted.
TEST_F(ChildViewTest, TeardownDestroysThePagesButNotThePopupViews) {
    ASSERT_EQ(view->ActivePanelView(3, 0), 1);
    CPlaceholderPage popup(40, "CPopup", "弹出");
    popup.m_bInPopup = 1;
    view->OnRegisterPopupView(reinterpret_cast<WPARAM>(&popup), 1);
    view->DestroyWindow();
    EXPECT_EQ(PageCount(), 0);
    EXPECT_EQ(view->m_pCurView, nullptr);
    EXPECT_EQ(popup.m_nPageType, 0);  // still alive
    EXPECT_EQ(::KillTimer(view->m_hWnd, CMyChildView::kStateTimer), FALSE);
}

TEST_F(ChildViewTest, PictureWithAPlaceholderPageAndTheLeftTabStrip) {
    ASSERT_EQ(view->ActivePanelView(3, 0), 1);
    view->m_pFormulaWnd->Window()->ShowWindow(SW_SHOW);
    view->LayoutChildWnds();
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Gives the windows time to handle the messages that the redraw left waiting before the
    // picture is taken. Only the saving is checked, not the contents of the picture.
    hl::PumpPending(200);
    const std::string png = (testsupport::PictureFolder() / "mktdesk_child_view.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(parent.m_hWnd, png));
}

// ---- Connection timers against the quote simulator ----

class ChildViewConnectionTest : public ChildViewTest {
protected:
    static constexpr const char* kBroken = "连接异常断开";

    // Runs before the view is created: the simulator must already listen and its port stand in the
    // settings file, because SetUp goes on to wait for the view's login to it.
    void BeforeView() override {
        quotesim::InstallQuoteSession(server, market);
        ASSERT_TRUE(server.Start());
        port = server.Port();
        testsupport::WriteBytes(
            testsupport::ProgramFolder() / "config_custom.ini",
            "[基本配置]\n默认服务器IP=127.0.0.1\n默认服务器PORT=" + std::to_string(port) + "\n");
        g_IniChangeDayFlag = 0;
        // Without this reset the wait in SetUp could be satisfied at once by the value an earlier
        // test left, before this view has logged in.
        mktdesk::g_bQuoteInitialDataReceived = false;
    }

    void SetUp() override {
        ChildViewTest::SetUp();
        // After a fatal failure in the base there may be no view, and the next lines use its
        // window.
        if (HasFatalFailure()) return;
        // The test drives the ticks itself.
        for (UINT_PTR id = 1; id <= 4; ++id) ::KillTimer(view->m_hWnd, id);
        // Logged in and the code list processed: nothing of the login changes the session's
        // flags behind the test's back any more.
        ASSERT_TRUE(hl::PumpUntil([] { return mktdesk::g_bQuoteInitialDataReceived; }, 5000));
        ASSERT_EQ(Session().m_bConnected, 1);
    }

    // The server goes first, then the view. The settings file is removed last, so that later tests
    // do not try to reach this simulator's port.
    void TearDown() override {
        server.Stop();
        g_IniChangeDayFlag = 0;
        ChildViewTest::TearDown();
        fs::remove(testsupport::ProgramFolder() / "config_custom.ini");
    }

    CDataSocket& Session() { return view->m_DataSocket; }
    // Waits until the session's connection attempt has ended (refused or made).
    bool Settled() {
        // Also true at once when no attempt was started, so it can follow any tick. Messages are
        // pumped meanwhile, and 5 s is the limit.
        return hl::PumpUntil([this] { return Session().m_bConnecting == 0; }, 5000);
    }
    // Returns only after the session has noticed the loss; a timer tick before that would still
    // find it connected. An ASSERT that fails here leaves this helper only, not the test that
    // called it.
    void DropServer() {
        server.Stop();
        ASSERT_TRUE(hl::PumpUntil([this] { return Session().m_bConnected == 0; }, 5000));
    }
    // Sends a server command once the server holds the connection.
    void SendServerCommand(uint16_t command, const char* text) {
        // Broadcast returns how many connections it reached. It is repeated until that is more
        // than 0, and it stops at the first success, so the command arrives once.
        ASSERT_TRUE(hl::PumpUntil(
            [&] {
                return server.Broadcast(CDataSocket::kTypeServerCommand, 0,
                                        quotesim::ServerCommandBody(command, text)) > 0;
            },
            5000));
    }
    // Hands over the status texts and empties the view's list, so each comparison covers only what
    // was shown since the last call.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts = view->texts;
        view->texts.clear();
        return texts;
    }

    // Declared before the server and therefore destroyed after it, since the server is set up with
    // this market.
    quotesim::Market market{1, 60};
    quotesim::FrameServer server;
    uint16_t port = 0;
};

TEST_F(ChildViewConnectionTest, FourQuickAttemptsThenFurtherApartUntilThePersonStops) {
    Session().m_bAutoConnect = 1;
    view->OnTimer(CMyChildView::kReconnectTimer);  // connected: nothing to see
    EXPECT_TRUE(Texts().empty());
    DropServer();
    auto attempt = [](int n) { return "尝试连接行情服务器(" + std::to_string(n) + ")..."; };
    auto waiting = [](int seconds, int tried) {
        return std::string(kBroken) + "，" + std::to_string(seconds) + "秒后再次连接行情服务器(已尝试" +
               std::to_string(tried) + "次)";
    };
    // One attempt on each of the first five ticks; then the gaps double: 12 s, 24 s, ...
    struct Tick {
        std::string text;
        bool attempts;
    };
    // The waiting texts count down by 6 s a tick. Attempt 6 comes two ticks after attempt 5 (12
    // s), attempt 7 four ticks after attempt 6 (24 s, shown as 18, 12, 6). After attempt 7 the
    // text starts at 42, which makes a gap of eight ticks or 48 s.
    const std::vector<Tick> ticks = {
        {attempt(1), true},      {attempt(2), true},     {attempt(3), true}, {attempt(4), true},
        {attempt(5), true},      {waiting(6, 5), false}, {attempt(6), true}, {waiting(18, 6), false},
        {waiting(12, 6), false}, {waiting(6, 6), false}, {attempt(7), true}, {waiting(42, 7), false},
    };
    for (size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const unsigned before = Session().ConnectAttempts();
        view->OnTimer(CMyChildView::kReconnectTimer);
        EXPECT_EQ(Texts(), (std::vector<std::string>{ticks[i].text}));
        EXPECT_EQ(Session().ConnectAttempts(), before + (ticks[i].attempts ? 1u : 0u));
        // Each attempt has to end before the next tick; a tick that met a connection attempt still
        // in progress would not follow the table.
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Session().m_bConnected, 0);  // refused
        // Refused attempts do not clear the wish to reconnect, however many there were.
        EXPECT_EQ(Session().m_bAutoConnect, 1);
    }
    // Only the person ends it (系统 → 断开行情主站).
    view->SendMessage(WM_COMMAND, appstate::kCmdDisconnectQuotes, 0);
    const unsigned attempts = Session().ConnectAttempts();
    // The last text announced 42 s, which is seven ticks. Eight ticks go past the moment when the
    // next attempt was due, so the unchanged count shows that it was cancelled.
    for (int tick = 0; tick < 8; ++tick) view->OnTimer(CMyChildView::kReconnectTimer);
    EXPECT_EQ(Texts(), std::vector<std::string>(8, kBroken));
    EXPECT_EQ(Session().ConnectAttempts(), attempts);
}

TEST_F(ChildViewConnectionTest, ADroppedConnectionComesBack) {
    Session().m_bAutoConnect = 1;
    DropServer();
    view->OnTimer(CMyChildView::kReconnectTimer);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Session().m_bConnected, 0);
    // The same port as before, since the settings file and the session still point to it.
    ASSERT_TRUE(server.Start(port));
    // Cleared after the server is back and before the tick, so the single RequestData counted
    // below belongs to the new session.
    Current()->ClearCalls();
    view->OnTimer(CMyChildView::kReconnectTimer);
    ASSERT_TRUE(hl::PumpUntil([this] { return Session().m_bConnected == 1; }, 5000));
    // The connection itself resets the count, so a later loss starts again with the quick
    // attempts.
    EXPECT_EQ(Session().m_nReconnectCount, 0);  // zeroed by the connection
    EXPECT_EQ(Texts(), (std::vector<std::string>{"尝试连接行情服务器(1)...", "尝试连接行情服务器(2)..."}));
    // The code list comes again and the current page asks for its data anew.
    EXPECT_TRUE(hl::PumpUntil([this] { return Current()->CountCalls("RequestData") == 1; }, 5000));
}

// With m_bAutoConnect at 0 a tick only reports the loss. The text carries neither a countdown nor
// a number of attempts.
TEST_F(ChildViewConnectionTest, WithoutTheReconnectWishNothingIsTried) {
    Session().m_bAutoConnect = 0;
    DropServer();
    const unsigned attempts = Session().ConnectAttempts();
    for (int tick = 0; tick < 3; ++tick) view->OnTimer(CMyChildView::kReconnectTimer);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kBroken, kBroken, kBroken}));
    EXPECT_EQ(Session().ConnectAttempts(), attempts);
}

TEST_F(ChildViewConnectionTest, TimerFourStartsTheServerSearchOnlyWhenNotConnected) {
    ::SetTimer(view->m_hWnd, CMyChildView::kSelectHostTimer, CMyChildView::kSelectHostMs, nullptr);
    // The timer is a single shot: its handler removes it whether or not a search starts. KillTimer
    // returning FALSE confirms that it is already gone.
    view->OnTimer(CMyChildView::kSelectHostTimer);
    EXPECT_EQ(view->m_bTestAllowed, 1);  // connected: no search
    EXPECT_FALSE(::KillTimer(view->m_hWnd, CMyChildView::kSelectHostTimer));

    DropServer();
    // Cleared first, so the value 1 found afterwards must have been set by the start of the
    // search.
    Session().m_bAutoConnect = 0;
    ::SetTimer(view->m_hWnd, CMyChildView::kSelectHostTimer, CMyChildView::kSelectHostMs, nullptr);
    view->OnTimer(CMyChildView::kSelectHostTimer);
    EXPECT_EQ(view->m_bTestAllowed, 0);  // the search runs
    EXPECT_EQ(Session().m_bAutoConnect, 1);
    EXPECT_FALSE(::KillTimer(view->m_hWnd, CMyChildView::kSelectHostTimer));
    // Puts back the value the flag had before the search began.
    view->m_bTestAllowed = 1;
}

TEST_F(ChildViewConnectionTest, PreciousMetalsAreRetriedEveryFifthTickAtMostFiveTimes) {
    CGJSDataSocket& metals = view->m_GJSDataSocket;
    // Nothing listens on this port, so each attempt ends quickly in a refusal. SetAddress takes a
    // signed short; a port above 32767 turns negative there but keeps its 16 bits.
    metals.SetAddress("127.0.0.1", static_cast<short>(testsupport::RefusingLoopbackPort()));
    metals.m_bAutoConnect = 1;
    metals.m_nReconnectCount = 0;
    const unsigned before = metals.ConnectAttempts();
    for (int tick = 1; tick <= 30; ++tick) {
        SCOPED_TRACE(tick);
        view->OnTimer(CMyChildView::kStateTimer);
        // Integer division: ticks 1 to 4 give 0, tick 5 gives 1, tick 25 gives 5. Tick 30 would
        // give 6 and is held at 5, because that tick gives up instead of trying.
        const unsigned expected = std::min(tick / 5, 5);
        EXPECT_EQ(metals.ConnectAttempts() - before, expected);
        ASSERT_TRUE(hl::PumpUntil([&] { return metals.m_bConnecting == 0; }, 5000));
    }
    EXPECT_EQ(metals.m_bAutoConnect, 0);  // given up at the sixth fifth tick
    EXPECT_EQ(metals.m_nReconnectCount, 0);
}

TEST_F(ChildViewConnectionTest, AForcedLogOffKillsTheTimersAndEndsTheSession) {
    // SetUp has removed the timers, so they are set again to have something to kill. With a period
    // of 60 s they do not fire within the test.
    for (UINT_PTR id = 1; id <= 4; ++id) ::SetTimer(view->m_hWnd, id, 60000, nullptr);
    SendServerCommand(2, "您已被强制下线");
    ASSERT_TRUE(hl::PumpUntil([this] { return view->posted.size() >= 2; }, 5000));
    // The order counts: first the command, then the message, both recorded by the test view as
    // they are posted.
    EXPECT_EQ(view->posted, (std::vector<std::string>{"command 30001", "1385"}));
    for (UINT_PTR id = 1; id <= 4; ++id) EXPECT_FALSE(::KillTimer(view->m_hWnd, id)) << id;
}

TEST_F(ChildViewConnectionTest, ANewTradingDayEndsWithTheSystemRunningAfterAQuickReconnect) {
    Session().m_bAutoConnect = 1;
    ::SetTimer(view->m_hWnd, CMyChildView::kReconnectTimer, 60000, nullptr);
    // Command 3 sets the day flag to 1 and ends the session. Both are awaited, as the command and
    // the loss of the connection may be handled at different moments.
    SendServerCommand(3, "");
    ASSERT_TRUE(
        hl::PumpUntil([this] { return g_IniChangeDayFlag == 1 && Session().m_bConnected == 0; }, 5000));

    view->OnTimer(CMyChildView::kStateTimer);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"初始化断开..."}));
    // The server is still running, so this one tick succeeds while the count of the day change has
    // only just begun.
    view->OnTimer(CMyChildView::kReconnectTimer);  // the session comes back at once
    ASSERT_TRUE(hl::PumpUntil([this] { return Session().m_bConnected == 1; }, 5000));
    // Throws away the texts of the reconnection; the check after the loop is about the state ticks
    // only.
    Texts();
    for (int tick = 2; tick <= 59; ++tick) view->OnTimer(CMyChildView::kStateTimer);
    EXPECT_TRUE(Texts().empty());  // connected: nothing to show meanwhile
    // The flag started at 1 and grew by one with each of the 59 ticks.
    EXPECT_EQ(g_IniChangeDayFlag, 60);
    ::SetTimer(view->m_hWnd, CMyChildView::kReconnectTimer, 60000, nullptr);
    view->OnTimer(CMyChildView::kStateTimer);  // the 60th tick
    EXPECT_EQ(Texts(), (std::vector<std::string>{"系统运行正常..."}));
    EXPECT_EQ(g_IniChangeDayFlag, 0);
    EXPECT_FALSE(::KillTimer(view->m_hWnd, CMyChildView::kReconnectTimer));
}

// The counterpart without a server: the waiting text appears on each of the first 59 ticks, and
// the 60th goes over to reconnecting at once instead of reporting that the system runs.
TEST_F(ChildViewConnectionTest, ANewTradingDayWithoutAConnectionTriesAgain) {
    Session().m_bAutoConnect = 1;
    SendServerCommand(3, "");
    ASSERT_TRUE(
        hl::PumpUntil([this] { return g_IniChangeDayFlag == 1 && Session().m_bConnected == 0; }, 5000));
    // Stopped only after the command has taken effect, so that the attempt at the end of the count
    // is refused.
    server.Stop();
    for (int tick = 1; tick <= 59; ++tick) view->OnTimer(CMyChildView::kStateTimer);
    EXPECT_EQ(Texts(), std::vector<std::string>(59, "初始化断开..."));
    const unsigned before = Session().ConnectAttempts();
    view->OnTimer(CMyChildView::kStateTimer);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kBroken, "尝试连接行情服务器(1)..."}));
    EXPECT_EQ(Session().ConnectAttempts(), before + 1);
    // SetUp had killed this timer and the test did not set it, so a timer that can be killed here
    // was set by the 60th tick.
    EXPECT_TRUE(::KillTimer(view->m_hWnd, CMyChildView::kReconnectTimer));  // set again
    ASSERT_TRUE(Settled());
}

// ---- Pages of the libraries that are built ----

class ChildViewRealPagesTest : public ChildViewTest {
protected:
    // The classes must be registered before the view exists, because it makes its first page, the
    // quote table, while it is being set up.
    void BeforeView() override { mktdesk::RegisterBuiltPages(); }
    // The view and its pages go first, while the hooks they may use are still in place. After that
    // the process-wide registrations are taken back, so that tests of the other fixtures get
    // placeholders again.
    void TearDown() override {
        ChildViewTest::TearDown();
        childviewtest::UnregisterBuiltPages();
        pricegrid::SetRankingChartFactory(nullptr);
        CHisChartModule::s_fnMineData = nullptr;
        pricegrid::SetMainQuotePageCalls({});
    }
};

TEST_F(ChildViewRealPagesTest, TheKLineViewIsAPageAndTheRankingPacksPeriodChart) {
    std::unique_ptr<CPanelView> page(shellhost::MakeRegisteredPage("CHisQuotesView"));
    auto* his = dynamic_cast<CHisQuotesView*>(page.get());
    ASSERT_NE(his, nullptr);
    ASSERT_TRUE(his->Create(CRect(0, 0, 600, 400), &parent, 77));
    EXPECT_NE(his->GetChart(), nullptr);
    // The panes reach the mine data of a K-line view only.
    EXPECT_EQ(CHisChartModule::s_fnMineData(his), his->get_mine_obj());
    // The current page is the quote table, so the hook answers null for it and does not treat an
    // arbitrary page as a K-line view.
    EXPECT_EQ(CHisChartModule::s_fnMineData(view->m_pCurView), nullptr);

    pricegrid::RankingChartFactory& charts = mktdesk::RankingCharts();
    std::unique_ptr<CPanelView> period(charts.NewPeriodView());
    auto* periodView = dynamic_cast<CHisQuotesView*>(period.get());
    ASSERT_NE(periodView, nullptr);
    ASSERT_TRUE(periodView->Create(CRect(0, 0, 0, 0), &parent, 0));
    EXPECT_EQ(periodView->get_layout_view_type(), 1);
    EXPECT_EQ(periodView->GetRightMenu()->GetMenuItemID(0), 30100u);  // the custom-layout popup
    int calls = 0;
    // Stores the callback in the chart of the view passed in. It is called directly through the
    // chart's member below to show that it arrives there unchanged.
    charts.RegCbProcNewDataYy(periodView, [&calls] { ++calls; });
    ASSERT_TRUE(periodView->GetChart()->m_cbNewDataYy);
    periodView->GetChart()->m_cbNewDataYy();
    EXPECT_EQ(calls, 1);
    std::unique_ptr<CPanelView> intraday(charts.NewIntradayView());
    auto* intradayView = dynamic_cast<COLQuotesView*>(intraday.get());
    ASSERT_NE(intradayView, nullptr);
    ASSERT_TRUE(intradayView->Create(CRect(0, 0, 0, 0), &parent, 0));
    // Called after Create: it works on the chart inside the view, and takes from it the role of
    // owner of the settings.
    charts.IntradayCreated(intradayView);
    EXPECT_EQ(intradayView->GetChart()->m_bSettingsOwner, 0);
}

// The company-information page keeps its stock in the text view, not in the page's base: that
// stock is the current one, so the commands that open another page from it keep the stock.
TEST_F(ChildViewRealPagesTest, TheTextPagesStockIsTheCurrentStock) {
    ASSERT_EQ(view->ActivePanelView(5, 0), 1);
    auto* text = dynamic_cast<CTxtView*>(view->m_pCurView);
    ASSERT_NE(text, nullptr);
    text->SetStockID(1000005);
    EXPECT_EQ(view->GetStockID(), 1000005);
    EXPECT_EQ(g_MyCurStockID, 1000005);
    // The command opens type 6. The last check reads the stock from that new page, so it shows
    // that the stock was carried over and not merely remembered.
    view->SendMessage(WM_COMMAND, 30010, 0);  // 分时明细 of that stock
    ASSERT_EQ(view->m_nViewType, 6);
    EXPECT_EQ(view->GetStockID(), 1000005);
}

// The value radar takes the stock of the page a person leaves for it, when it is made and every
// time it is shown again; a page without a stock of its own (the hot sectors) leaves it on the
// stock it showed.
TEST_F(ChildViewRealPagesTest, TheValueRadarTakesTheStockOfThePageLeftForIt) {
    // Entries are added only when missing, since the stock list is global and may already hold
    // them.
    for (const LONG id : {600000, 1000005})
        if (!g_MyGetStock(id)) grouptest::AddStock(id, ("S" + std::to_string(id)).c_str());
    // Returns nothing, which ASSERT requires. The text page is shown first and given its stock
    // afterwards, so this stock is the one held when the radar is opened.
    auto textPageWith = [&](LONG stock) {
        ASSERT_EQ(view->ActivePanelView(5, 1), 1);
        auto* text = dynamic_cast<CTxtView*>(view->m_pCurView);
        ASSERT_NE(text, nullptr);
        text->SetStockID(stock);
    };
    // Returns a value, so only EXPECT can be used; the -1 stands for a page of another class and
    // cannot match an expected stock.
    auto radarStock = [&] {
        EXPECT_EQ(view->ActivePanelView(14, 1), 1);
        auto* radar = dynamic_cast<CValueRaderView*>(view->m_pCurView);
        return radar ? radar->GetStockID() : -1;
    };
    textPageWith(600000);
    EXPECT_EQ(radarStock(), 600000) << "made";
    textPageWith(1000005);
    EXPECT_EQ(radarStock(), 1000005) << "shown again";
    // For type 26 the current stock falls back to 1. The radar must not take that 1 over, and so
    // it is still on 1000005.
    ASSERT_EQ(view->ActivePanelView(26, 1), 1);
    EXPECT_EQ(radarStock(), 1000005) << "from a page without a stock";
}

TEST_F(ChildViewRealPagesTest, RegisteredClassesAreMadeAndPictured) {
    auto* table = dynamic_cast<CQuoteTableView*>(view->m_pCurView);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->LeftTabTypes(), (std::vector<int>{0, 1}));  // the factory's two column-set tabs
    ASSERT_EQ(view->ActivePanelView(6, 0), 1);
    EXPECT_NE(dynamic_cast<CBargainView*>(view->m_pCurView), nullptr);
    // Back to the kept quote table, which is the page the picture is meant to show.
    ASSERT_EQ(view->ActivePanelView(0, 1), 1);
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hl::PumpPending(200);
    const std::string png = (testsupport::PictureFolder() / "mktdesk_child_view_quote_table.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(parent.m_hWnd, png));
}

TEST_F(ChildViewRealPagesTest, TheMainQuotePageIsViewTypeThreeAndTakesTheTablesGroup) {
    ASSERT_EQ(view->ActivePanelView(3, 0), 1);
    auto* page = dynamic_cast<CMainHQView*>(view->m_pCurView);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_chart_type(), 0);
    ASSERT_NE(page->get_main_char(), nullptr) << "the intraday chart";
    // The skinned top tab bar stands on the page's module window above the chart, 24 high.
    ASSERT_NE(page->Module()->m_pTopBar, nullptr);
    // Looks for a direct child of the module window by class and title; a bar attached to the page
    // itself would not be found.
    HWND bar = ::FindWindowEx(page->Module()->m_hWnd, nullptr, "MainHqToptab", "DUIWnd");
    ASSERT_NE(bar, nullptr);
    CRect barRect, pageRect;
    ::GetClientRect(bar, &barRect);
    ::GetClientRect(page->Module()->m_hWnd, &pageRect);
    EXPECT_EQ(barRect.Height(), 24);
    EXPECT_GT(barRect.Width(), pageRect.Width() / 2);
    EXPECT_LE(barRect.Width(), pageRect.Width());
    CGroup group;
    group.m_strClassName = CGroup::kSystemClass;
    group.m_dwType = 0x2;
    group.m_nSortID = 2;
    // Goes through the table of calls that the grid library uses to reach the main quote page, not
    // through the page's class. Setting a group marks its values as pending, and the query that
    // follows clears the mark.
    pricegrid::MainQuotePage().setGroup(page, group);
    EXPECT_EQ(page->Module()->m_Group.m_nSortID, 2);
    EXPECT_EQ(page->Module()->m_bValuesPending, 1);
    pricegrid::MainQuotePage().queryValueByFields(page);
    EXPECT_EQ(page->Module()->m_bValuesPending, 0);
}

TEST_F(ChildViewRealPagesTest, TheHotSectorReportAndTheHolderAnalysisArePagesOfTheirOwn) {
    ASSERT_EQ(view->ActivePanelView(26, 0), 1);
    EXPECT_NE(dynamic_cast<CGroupStatView*>(view->m_pCurView), nullptr);
    ASSERT_EQ(view->ActivePanelView(17, 0), 1);
    auto* holders = dynamic_cast<CSMAnalysisMng*>(view->m_pCurView);
    ASSERT_NE(holders, nullptr);
    EXPECT_EQ(holders->m_modules.size(), 3u) << "the full page: top ten, ratio chart, investments";
}

}  // namespace
