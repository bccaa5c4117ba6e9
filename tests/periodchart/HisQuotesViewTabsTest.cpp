// The K-line panel view's tab strip and menu: the strips of both modes, "全部", message 1124
// rewriting the used indicators, typed names, template groups, the submenu per chart kind, the
// marks and template items of the menu, template commands, and the command routing.
#include "ViewFixture.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"

#include "platform/afx/Frame.h"

#include <cstring>

namespace viewtest {
namespace {

// Posts what a pane posts after its indicator changed: a 64-byte block from new[].
void PostIndicator(CHisQuotesView& view, const char* name) {
    // The parentheses zero the whole block and strncpy copies at most 63 bytes, so byte 63 stays 0
    // and a longer name is cut but still terminated. Nothing here frees the block: ownership goes
    // along with the message.
    char* block = new char[64]();
    std::strncpy(block, name, 63);
    view.PostMessage(periodchart::kTechSelMsg, reinterpret_cast<WPARAM>(block), 0);
    // PostMessage only queues the message, so the queue is pumped before returning and callers can
    // check the result straight away.
    hl::PumpPending();
}

std::string Used(int i) {
    CString key;
    key.Format("指标%d", i);
    return ViewTest::Sys().GetString("UsedIndicator", key, "<none>").GetString();
}

TEST_F(ViewTest, StripsOfBothModes) {
    CHisQuotesView& bare = View();
    EXPECT_EQ(Tabs(bare), (std::vector<std::string>{"指标", "模板", "全部"}));
    bare.GetTabWnd().SetCurSel(0);
    bare.ChangeIndex(3);  // out of range: ignored
    EXPECT_EQ(bare.GetTabMode(), 0);

    // The bare view had no used indicators, so its strip stopped after "全部" at index 2. The two
    // stored here show up from index 3 on in the view created next.
    SetUsed({"MACD", "WR"});
    SetTemplate(0, "趋势", -1, {{"MA", 500}, {"VOL", 300}});
    SetTemplate(1, "短线", -1, {{"MA", 500}});
    SetCount(2);
    CHisQuotesView& view = View();
    EXPECT_EQ(Tabs(view), (std::vector<std::string>{"指标", "模板", "全部", "MACD", "WR"}));
    // Index 1 is the mode tab "模板". In template mode four fixed tabs come first, so template n
    // sits at index 4 + n, and index 5 below is template 1, "短线", with its single pane MA.
    view.ChangeIndex(1);
    EXPECT_EQ(view.GetTabMode(), 1);
    EXPECT_EQ(Tabs(view), (std::vector<std::string>{"指标", "模板", "管理", "另存为", "趋势", "短线"}));
    view.ChangeIndex(5);  // a template tab applies it
    EXPECT_EQ(PaneNames(view), (std::vector<std::string>{"MA"}));
    view.ChangeIndex(0);  // back to the indicator strip and the chart's own panes
    EXPECT_EQ(view.GetTabMode(), 0);
    EXPECT_EQ(Tabs(view).size(), 5u);
    EXPECT_EQ(PaneNames(view).size(), 3u);
}

// A notice on "全部" (index 2) must not leave that tab selected. The view goes back to the last
// used-indicator tab a notice reported, or to index 3 when there has been none.
TEST_F(ViewTest, AllMovesTheSelectionAwayAfterwards) {
    SetUsed({"MACD", "RSI", "WR"});
    CHisQuotesView& view = View();
    CmyGridTab& tabs = view.GetTabWnd();
    // Never chosen before: the first used indicator.
    tabs.SetCurSel(2);
    view.SendMessage(WM_NOTIFY, periodchart::kTabStripId, 0);  // a notice without a header: ignored
    // NMHDR carries no tab index, so the handler has to take the selection from the strip itself.
    // That is why one header serves all the notices and SetCurSel comes before each of them.
    NMHDR hdr{tabs.GetSafeHwnd(), periodchart::kTabStripId, TCN_SELCHANGE};
    view.SendMessage(WM_NOTIFY, periodchart::kTabStripId, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(tabs.GetCurSel(), 3);
    // After the user picked tab 5: back to it.
    tabs.SetCurSel(5);
    // This notice is what makes the view remember tab 5 (WR, entry 2). SetCurSel alone stands for
    // no user choice, and without the notice the return from "全部" would have no tab 5 to go back
    // to.
    view.SendMessage(WM_NOTIFY, periodchart::kTabStripId, reinterpret_cast<LPARAM>(&hdr));
    tabs.SetCurSel(2);
    view.SendMessage(WM_NOTIFY, periodchart::kTabStripId, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(tabs.GetCurSel(), 5);
}

// The selected tab decides which stored entry an indicator message replaces. Used-indicator tabs
// start at index 3, so tab 4 rewrites entry 4 - 3 = 1 and RSI becomes KDJ; tab 0 stands for entry
// 0, and tabs 1 and 2 stand for none.
TEST_F(ViewTest, APanesNewIndicatorRewritesExactlyTheSelectedEntry) {
    struct Case {
        const char* what;
        int selected;
        std::vector<std::string> used;  // entries 0..2 afterwards
        // Captions of tabs 3 and 4, which show entries 0 and 1. They prove the strip is refreshed
        // along with the settings.
        std::string caption3, caption4;
    };
    const Case cases[] = {
        {"used-indicator tab 4", 4, {"MACD", "KDJ", "WR"}, "MACD", "KDJ"},
        {"指标 rewrites entry 0", 0, {"KDJ", "RSI", "WR"}, "KDJ", "RSI"},
        {"模板 changes nothing", 1, {"MACD", "RSI", "WR"}, "MACD", "RSI"},
        {"全部 changes nothing", 2, {"MACD", "RSI", "WR"}, "MACD", "RSI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have rewritten an entry, so the list is stored afresh and a new view
        // is made for each case.
        SetUsed({"MACD", "RSI", "WR"});
        CHisQuotesView& view = View();
        view.GetTabWnd().SetCurSel(c.selected);
        PostIndicator(view, "KDJ");
        EXPECT_EQ((std::vector<std::string>{Used(0), Used(1), Used(2)}), c.used);
        EXPECT_EQ(Tabs(view)[3], c.caption3);
        EXPECT_EQ(Tabs(view)[4], c.caption4);
    }
}

// A typed indicator name does two things: it selects the matching tab, or tab 0 when the used list
// lacks it, and puts the indicator into the last pane. With two used entries RSI is at index 3 + 1
// = 4.
TEST_F(ViewTest, TypedNamesSelectTheirTabsAndReachTheChart) {
    SetUsed({"MACD", "RSI"});
    CHisQuotesView& view = View();
    CmyGridTab& tabs = view.GetTabWnd();
    tabs.SetCurSel(2);
    view.Input("RSI");
    EXPECT_EQ(tabs.GetCurSel(), 4);
    EXPECT_EQ(PaneNames(view).back(), "RSI");
    view.Input("KDJ");  // known, not in the list
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(PaneNames(view).back(), "KDJ");
    // Starts from tab 3 and not 0, since a wrong fall back to tab 0 could not be seen otherwise.
    tabs.SetCurSel(3);
    view.Input("NOSUCH");  // unknown to the formula library: the selection stays
    EXPECT_EQ(tabs.GetCurSel(), 3);
    view.Input("B");  // the chart-type letters still reach the controller
    EXPECT_EQ(view.GetChart()->m_nKLineType, 2);
}

// A group number is not a template index: group 6 lands on template 1. Template tabs start at
// index 4, so the expected 6 is template 2 (MA, MACD) and 5 is template 1.
TEST_F(ViewTest, TemplateGroupsPerEdition) {
    SetTemplate(0, "短线捕捉", -1, {{"MA", 500}, {"VOL", 300}});
    SetTemplate(1, "综合研判", -1, {{"MA", 500}, {"KDJ", 300}, {"WR", 300}, {"RSI", 300}});
    SetTemplate(2, "波段操作", -1, {{"MA", 500}, {"MACD", 300}});
    SetCount(3);
    struct Case {
        const char* what;
        int edition;
        int group;
        // -1 means no template is applied and the selection must stay where it was before the
        // call.
        int selected;
        std::vector<std::string> panes;
    };
    // The panes a chart has while no template is applied.
    const std::vector<std::string> own = {"MA", "VOL", "MACD"};
    const Case cases[] = {
        {"group 2", 0, 2, 6, {"MA", "MACD"}},
        {"group 6 of a full edition", 0, 6, 5, {"MA", "KDJ", "WR", "RSI"}},
        {"group 6 of an edition without it", 1, 6, -1, own},
        {"group outside the table", 0, 7, -1, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_MySysVerType = c.edition;
        CHisQuotesView& view = View();
        const int before = view.GetTabWnd().GetCurSel();
        // The call returns 1 and switches to the template strip in all four cases, even when the
        // group leads to no template; neither result tells whether one was applied.
        EXPECT_EQ(view.SetHQTypeSort(c.group), 1);
        EXPECT_EQ(view.GetTabMode(), 1);
        EXPECT_EQ(view.GetTabWnd().GetCurSel(), c.selected >= 0 ? c.selected : before);
        EXPECT_EQ(PaneNames(view), c.panes);
    }
}

// ---- menu ----

TEST_F(ViewTest, TheSubmenuFollowsTheChartKind) {
    const struct {
        const char* what;
        LONG stock;
        int layoutType;
        // GetMenuItemID gives -1 for an item that opens a submenu, which is how the page popup is
        // recognised. A contract gets 30008 first with either layout type, so the stock kind
        // outranks the layout.
        UINT firstId;  // of the popup chosen
    } cases[] = {
        {"page", kStock, 0, static_cast<UINT>(-1)},  // "切换操作" is a popup
        {"custom layout", kStock, 1, 30100},
        {"contract in a layout", kMetals, 1, 30008},
        {"contract on a page", kMetals, 0, 30008},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHisQuotesView& view = View(c.stock, c.layoutType);
        ASSERT_NE(view.GetRightMenu(), nullptr);
        EXPECT_EQ(view.GetRightMenu()->GetMenuItemID(0), c.firstId);
    }
    // Leaving the contract puts the page popup back.
    CHisQuotesView& view = View(kMetals);
    // The same view is kept here, so this checks that a stock switch chooses the popup again and
    // not just the creation of a view.
    view.SetStockID(kStock);
    EXPECT_EQ(view.GetRightMenu()->GetMenuItemID(0), static_cast<UINT>(-1));
}

// What the responder saw of the menus shown while it was installed. Counts and entries add up over
// several menus.
struct Shown {
    int count = 0;
    std::vector<std::pair<UINT, UINT>> states;
    std::vector<std::string> templateItems;
};

// Stands in for the person at the popup menu: it notes the menu's state and returns the answer as
// the chosen id. The lambda holds shown by reference, so the Shown object must be declared before
// the responder and outlive it; watched is copied.
platform::ui::ScopedPopupMenuResponder Track(Shown& shown, std::vector<UINT> watched, UINT answer = 0) {
    return platform::ui::ScopedPopupMenuResponder([&shown, watched, answer](const CMenu& menu) {
        ++shown.count;
        // Lookup by command also searches the submenus, so a watched id may sit at any depth.
        for (UINT id : watched) shown.states.emplace_back(id, menu.GetMenuState(id, MF_BYCOMMAND));
        // The template submenu is expected at position 5. GetSubMenu returns null if there is no
        // submenu there, and templateItems then stays as it was.
        if (CMenu* templates = menu.GetSubMenu(5)) {
            for (UINT i = 0; i < templates->GetMenuItemCount(); ++i) {
                CString text;
                templates->GetMenuString(i, text, MF_BYPOSITION);
                shown.templateItems.push_back(std::to_string(templates->GetMenuItemID(static_cast<int>(i))) +
                                              " " + text.GetString());
            }
        }
        return answer;
    });
}

bool Checked(const Shown& s, UINT id) {
    for (const auto& [i, st] : s.states)
        if (i == id) return (st & MF_CHECKED) != 0;
    // An id left out of the watched list fails the test here, so a forgotten id cannot pass as an
    // unchecked item.
    ADD_FAILURE() << "not watched: " << id;
    return false;
}

TEST_F(ViewTest, MenuMarksAndTemplateItems) {
    for (int j = 0; j < 5; ++j) {
        const std::string name = "模板" + std::to_string(j);
        SetTemplate(j, name.c_str(), -1, {{"MA", 500}});
    }
    SetCount(5);
    CHisQuotesView& view = View();
    CHisQuotes& q = *view.GetChart();
    // These values change after the view exists, so the marks can only be right if they are worked
    // out when the menu opens. The period and 30212 settings hold the very command id to be
    // marked, while m_nKLineType 3 shows as 30227.
    g_MyFuQuanType = 30212;
    g_MyPeriod = 30219;
    g_SysDrawLeaderType = 1;
    q.m_nKLineType = 3;
    q.m_nAxisType = 2;
    q.m_bRefIndust = 1;
    q.Pane(0)->m_bBSL = 1;
    Shown shown;
    const std::vector<UINT> watched = {30210, 30211, 30212, 30219, 30218, 30227, 30225,
                                       30232, 30230, 30237, 30236, 30014, 33067, 32793};
    {
        // The inner block limits the responder to this one click. SendMessage returns only after
        // the click is handled, so shown is complete when the block ends.
        auto responder = Track(shown, watched);
        view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    }
    ASSERT_EQ(shown.count, 1);
    const struct {
        UINT id;
        bool on;
    } marks[] = {{30210, false}, {30211, false}, {30212, true}, {30219, true},  {30218, false},
                 {30227, true},  {30225, false}, {30232, true}, {30230, false}, {30237, true},
                 {30236, false}, {30014, false}, {33067, true}, {32793, true}};
    for (const auto& m : marks) EXPECT_EQ(Checked(shown, m.id), m.on) << m.id;
    // Ids 100 and 101 are fixed items and template n gets 102 + n, so the fifth template, n = 4,
    // is 106.
    EXPECT_EQ(shown.templateItems,
              (std::vector<std::string>{"100 指标模板管理", "101 当前组合另存为模板", "102 模板0",
                                        "103 模板1", "104 模板2", "105 模板3", "106 模板4"}));
    EXPECT_EQ(q.m_bRButton, 1);
    g_SysDrawLeaderType = 0;
}

// One Shown counts through the whole test. It stays 0 for the Hong Kong stock and for the chart
// that takes the tool click, then reaches 1 and 2 with ordinary views, which proves the responder
// was working during the silent clicks.
TEST_F(ViewTest, RightClicksThatShowNoMenu) {
    Shown shown;
    auto responder = Track(shown, {});
    CHisQuotesView& hk = View(kHongKong);
    hk.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(shown.count, 0);
    // The factory supplies the controller for views created while it is set, so it must be in
    // place before View() and is cleared right after, giving later views the usual controller.
    CHisQuotesView::s_pMakeChart = []() -> CHisQuotes* { return new ToolTakingChart; };
    CHisQuotesView& drawing = View();
    CHisQuotesView::s_pMakeChart = nullptr;
    drawing.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
    drawing.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(shown.count, 0);
    CHisQuotesView& view = View();
    view.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
    view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(shown.count, 1);
    CHisQuotesView& metals = View(kMetals);
    metals.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(shown.count, 2);
}

TEST_F(ViewTest, TemplateCommandSwitchesTheStripAppliesAndSelects) {
    SetTemplate(0, "甲", -1, {{"MA", 500}});
    SetTemplate(1, "乙", -1, {{"MA", 500}, {"KDJ", 300}});
    SetCount(2);
    CHisQuotesView& view = View();
    ASSERT_EQ(view.GetTabMode(), 0);
    // Command 103 is template 103 - 102 = 1, "乙", whose tab is 4 + 1 = 5. Command 150 below would
    // be template 48, far beyond the two stored.
    EXPECT_TRUE(view.OnCmdMsg(103, 0, nullptr, nullptr));
    EXPECT_EQ(view.GetTabMode(), 1);
    EXPECT_EQ(view.GetTabWnd().GetCurSel(), 5);
    EXPECT_EQ(PaneNames(view), (std::vector<std::string>{"MA", "KDJ"}));
    // A template the list does not have: handled, nothing applied.
    EXPECT_TRUE(view.OnCmdMsg(150, 0, nullptr, nullptr));
    EXPECT_EQ(view.GetTabWnd().GetCurSel(), 5);
}

// Stands at the end of the command route. It notes each id before deciding, so a command that it
// refuses is recorded too, and it claims 30020 itself so that the view can report it as handled.
class RecordingFrame : public CFrameWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        ids.push_back(id);
        return CFrameWnd::OnCmdMsg(id, code, extra, info) || id == 30020;
    }
    std::vector<UINT> ids;
};

// The view over a recording controller, with a recording main frame as the skin shell that
// commands nobody in the view takes go on to.
class RoutingTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        frame = new RecordingFrame;  // a frame window deletes itself when destroyed
        ASSERT_TRUE(frame->Create(nullptr, "frame"));
        g_Skinshell = frame;
        // Set before View(), because the controller is made with the view; Recorder() relies on
        // this for its cast.
        CHisQuotesView::s_pMakeChart = []() -> CHisQuotes* { return new RecordingChart; };
        routed = &View();
        // Drops whatever was logged while the view was being set up, so the tests can compare the
        // log exactly.
        Recorder().log.clear();
    }
    void TearDown() override {
        // The global is cleared before the window goes, since the frame deletes itself on
        // destruction and the pointer would dangle. For the same reason there is no delete here.
        g_Skinshell = nullptr;
        if (frame) frame->DestroyWindow();
        ViewTest::TearDown();
    }

    RecordingChart& Recorder() { return static_cast<RecordingChart&>(*routed->GetChart()); }

    RecordingFrame* frame = nullptr;
    CHisQuotesView* routed = nullptr;  // the view over the recording controller
};

TEST_F(RoutingTest, CommandRouting) {
    CHisQuotesView& view = *routed;
    RecordingChart& q = Recorder();
    EXPECT_TRUE(view.OnCmdMsg(30226, 0, nullptr, nullptr));  // the controller: US bars
    EXPECT_EQ(q.m_nKLineType, 2);
    EXPECT_TRUE(view.OnCmdMsg(30305, 0, nullptr, nullptr));  // a drawing tool
    EXPECT_TRUE(view.OnCmdMsg(30013, 0, nullptr, nullptr));
    EXPECT_TRUE(view.OnCmdMsg(32798, 0, nullptr, nullptr));
    // The order matters: 30305 and 30013 reach the controller first as a menu call and then as a
    // command, while 30226 and 32798 arrive as commands only.
    EXPECT_EQ(q.log, (std::vector<std::string>{"cmd 30226", "menu 30305", "cmd 30305", "menu 30013",
                                               "cmd 30013", "cmd 32798"}));
    g_shareWindow = {};
    EXPECT_TRUE(view.OnCmdMsg(32799, 0, nullptr, nullptr));  // no cursor bar: nothing, still handled
    // The Enter key sends "05" to the parent when there is no cursor bar; this command must not.
    EXPECT_TRUE(parent.typed.empty());
    EXPECT_TRUE(view.OnCmdMsg(33019, 0, nullptr, nullptr));
    // None of the six commands so far may have leaked to the frame. Only 30020, which the view
    // does not take, goes on to it.
    EXPECT_TRUE(frame->ids.empty());
    EXPECT_TRUE(view.OnCmdMsg(30020, 0, nullptr, nullptr));  // on to the main frame
    EXPECT_EQ(frame->ids, std::vector<UINT>{30020});
}

// Asked whether it takes a command (as menu states are worked out), the view answers from its
// tables, runs nothing and does not pass the question on to the main frame.
TEST_F(RoutingTest, AskedForAHandlerTheViewAnswersWithoutRunningIt) {
    CHisQuotesView& view = *routed;
    RecordingChart& q = Recorder();
    // By the MFC convention a non-null handler info turns OnCmdMsg into a question: is there a
    // handler, without running it.
    AFX_CMDHANDLERINFO info{};
    const struct {
        UINT id;
        bool taken;
    } cases[] = {
        {appstate::kCmdChartStyleBars, true},   // a common command
        {appstate::kCmdRangeStatistics, true},  // an item of the view's own menu
        {appstate::kCmdCompanyInfo, false},     // the main frame's
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.OnCmdMsg(c.id, CN_COMMAND, nullptr, &info) != FALSE, c.taken) << c.id;
    EXPECT_TRUE(q.log.empty());
    EXPECT_TRUE(frame->ids.empty());
}

// Many of the ids lie on both sides of an edge: 30099 is refused and 30100 taken, 30102 taken and
// 30103 refused. False does not mean the view ignores a command: 32798 is refused here, yet
// OnCmdMsg handles it in CommandRouting.
TEST_F(ViewTest, CommonCommandsThePeriodChartTakes) {
    const struct {
        UINT id;
        bool taken;
    } cases[] = {{30012, false}, {30013, true},  {30016, true},  {30017, false}, {30099, false},
                 {30100, true},  {30102, true},  {30103, false}, {30209, false}, {30210, true},
                 {30222, true},  {30223, false}, {30225, true},  {30228, true},  {30229, false},
                 {30232, true},  {30234, false}, {30235, true},  {30240, true},  {30241, false},
                 {30301, true},  {30319, true},  {30320, false}, {32779, false}, {32781, true},
                 {32793, true},  {32798, false}, {32799, false}, {33019, true},  {33061, true},
                 {33063, true},  {33064, false}, {33067, true}};
    for (const auto& c : cases) EXPECT_EQ(CHisQuotesView::is_can_deal_common_id(c.id), c.taken) << c.id;
}

}  // namespace
}  // namespace viewtest
