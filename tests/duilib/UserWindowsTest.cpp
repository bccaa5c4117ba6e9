// One test window per later user of the kit, each on a test skin holding the named controls its
// user relies on, making that user's calls: the news ticker and its host bar, start-up's skin
// folder, the main quote page's top tab bar, the embedded formula tree, the news list, the
// stock-picking window and view, and the market panorama.

#include "DuiTestSupport.h"
#include "NewsTickerItem.h"

#include "platform/afx/Wnd.h"
#include "platform/core/CodePage.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace DuiLib;
using duitest::Seen;
namespace hl = platform::display::headless;

namespace {

constexpr DWORD kChildStyle = 0x56000000;  // child, visible, clip siblings, clip children
constexpr UINT kLayoutMessage = 1147;      // WM_USER + 123

// The host view of a kit window: counts message 1147 and keeps its commands.
class HostView : public CWnd {
public:
    // A running count that is not reset, so a test takes its value before an action and compares
    // afterwards.
    int layouts = 0;
    std::vector<WPARAM> commands;
    // Runs inside the sender's SendMessage, which for a bound root means in the middle of a
    // layout. It may read places, but whatever it captures must outlive the last layout.
    std::function<void()> onLayout;

protected:
    // Message 1147 ends here with 0, whether or not a hook is set. A command is noted and still
    // goes on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kLayoutMessage) {
            ++layouts;
            if (onLayout) onLayout();
            return 0;
        }
        if (message == WM_COMMAND) commands.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class UserWindowsTest : public duitest::DuiTest {
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can use the
    // host's handle without checking it.
    void SetUp() override {
        DuiTest::SetUp();
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 50, 50, 1000, 600, nullptr, nullptr));
    }
    void TearDown() override {
        host.DestroyWindow();
        DuiTest::TearDown();
    }
    // Takes a rectangle in client coordinates and clicks its middle: {0, 0, 40, 20} is hit at 20,
    // 10. The Pump afterwards lets the results arrive, so callers can check at once. The place
    // must be up to date, so a control just changed needs a Pump first.
    static void ClickAt(HWND hwnd, const RECT& rc) {
        hl::ClickClient(hwnd, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        Pump();
    }
    HostView host;
};

// A kit window of a user: skin and class name, notifications recorded, message hook.
class UserWindow : public WindowBase {
public:
    // Both pointers are kept as they are, without a copy of the text, so the strings must outlive
    // the window. The tests pass literals.
    UserWindow(const char* skin, const char* cls) : m_skin(skin), m_class(cls) {
        m_PaintManager.SetUnfocus(true);
    }
    LPCTSTR GetWindowClassName() const override { return m_class; }
    CDuiString GetSkinFile() override { return m_skin; }
    // The record is made before the hook runs, because a hook can raise further notifications. In
    // the stock-picking test the hook for "selectchanged" selects a row, and "itemselect" is then
    // recorded second, in the order of the causes.
    void Notify(TNotifyUI& msg) override {
        seen.push_back(Seen{msg.sType.GetString(), msg.pSender->GetName().GetString(), msg.wParam});
        if (onNotify) onNotify(msg);
    }
    // Class names found in the factory map give a new control, any other gives null. The map must
    // be filled before Create, which builds the skin.
    CControlUI* CreateControl(LPCTSTR cls) override {
        const auto it = factory.find(cls);
        return it == factory.end() ? nullptr : it->second();
    }
    void InitDefControl() override {
        if (onInit) onInit();
    }
    CPaintManagerUI& PM() { return m_PaintManager; }

    std::vector<Seen> seen;
    std::function<void(TNotifyUI&)> onNotify;
    std::function<void()> onInit;
    std::map<std::string, std::function<CControlUI*()>> factory;

private:
    const char* m_skin;
    const char* m_class;
};

// GetInterface hands back an untyped pointer, so nothing checks T at run time: T must be the type
// that the control returns under that name. A missing control and an unsupported interface both
// come out as null.
template <class T>
T* As(CControlUI* control, const char* iface) {
    return control ? static_cast<T*>(control->GetInterface(iface)) : nullptr;
}

// ---- The scrolling news bar and its host bar ----------------------------------------------------

using NewsItem = duitest::NewsTickerItem;

// The row named root is empty because its items are added in code. In a window 348 wide the button
// takes 40 and leaves 308 to the frame.
const char8_t* kNewsSkin =
    u8R"(<Window>
  <HorizontalLayout bkcolor="0xFF202020">
    <HorizontalLayout name="frame">
      <HorizontalLayout name="root"/>
    </HorizontalLayout>
    <Button name="btnNews" text="资讯" width="40" textcolor="0xFFFFFFFF"/>
  </HorizontalLayout>
</Window>)";

class NewsBarWindow : public UserWindow {
public:
    NewsBarWindow() : UserWindow("ScrollNewsBar.xml", "ScrollNewsBar") {}
    // Called in this destructor, not left to the base class, because the items and the overrides
    // of this class still exist here. Once the base destructor runs, the members are gone and
    // virtual calls no longer reach this class.
    ~NewsBarWindow() override { DestroyDetached(); }
    void InitDefControl() override {
        row = As<CHorizontalLayoutUI>(PM().FindControl("root"), "HorizontalLayout");
        news = PM().FindControl("btnNews");
        // The items belong to the unique_ptr vector. With auto-destroy on, the row would delete
        // them as well.
        row->SetAutoDestroy(false);
        PM().SetDefaultFont("宋体", 15, false, false, false);
        for (int i = 0; i < 5; ++i) {
            items.push_back(std::make_unique<NewsItem>());
            row->Add(items.back().get());
            items.back()->SetNews(("09:3" + std::to_string(i)).c_str(), ("标题" + std::to_string(i)).c_str());
        }
    }
    // The scroll step: the row moves left one pixel; an item that left completely goes to the end.
    void Step() {
        CControlUI* first = row->GetItemAt(0);
        const int w = first->GetFixedWidth();
        RECT p = row->GetPadding();
        const int d = -p.left - w;
        if (d >= 0) {
            ++recycled;
            row->RemoveAt(0);
            row->Add(first);
            p = RECT{-d, 0, 0, 0};
        }
        p.left -= 1;
        row->SetPadding(p);
    }
    // Ticks are matched by their sender, the row. Clicks on titles are recognised by the interface
    // the sender offers, so one test covers all the items without naming them.
    void Notify(TNotifyUI& msg) override {
        UserWindow::Notify(msg);
        if (msg.sType == DUI_MSGTYPE_TIMER && msg.pSender == row) Step();
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetInterface("DUI_CTR_CHILDNEWSBAR")) ++itemClicks;
    }
    // The first move over the row, but not over the button, stops the timer; the paused flag keeps
    // later moves from doing it again. Leaving the window starts the same timer, id 10 at 30 ms,
    // and clears the flag. All three messages still reach the base class.
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_MOUSELEAVE) {
            PM().SetTimer(row, 10, 30);
            paused = false;
        } else if (uMsg == kLayoutMessage) {
            ++parsed;
        } else if (uMsg == WM_MOUSEMOVE && !paused) {
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (::PtInRect(&row->GetPos(), pt) && !::PtInRect(&news->GetPos(), pt)) {
                paused = true;
                PM().KillTimer(row, 10);
            }
        }
        return WindowBase::HandleMessage(uMsg, wParam, lParam);
    }

    // Pointers to controls of the skin, null until InitDefControl has looked them up and not to be
    // deleted here.
    CHorizontalLayoutUI* row = nullptr;
    CControlUI* news = nullptr;
    std::vector<std::unique_ptr<NewsItem>> items;
    bool paused = false;
    int recycled = 0;
    int itemClicks = 0;
    int parsed = 0;
};

}  // namespace

// The information bar creates the ticker as a child window "DUIWnd" at 0,0 with no size, then
// sizes and moves it; the ticker scrolls on a 30-ms row timer, recycles items, pauses under the
// mouse, and a press on a title is a "click" from its item.
TEST_F(UserWindowsTest, ScrollNewsBarInItsInformationBar) {
    WriteSkin("ScrollNewsBar.xml", kNewsSkin);
    NewsBarWindow bar;
    ASSERT_NE(bar.Create(host.m_hWnd, "DUIWnd", kChildStyle, 0, 0, 0, 0, 0), nullptr);
    bar.ResizeClient(348, 20);
    ::MoveWindow(bar.GetHWND(), 106, 3, 348, 20, TRUE);
    Pump();
    RECT rc{};
    ::GetClientRect(bar.GetHWND(), &rc);
    EXPECT_EQ(rc.right, 348);
    EXPECT_EQ(rc.bottom, 20);
    ASSERT_EQ(bar.row->GetCount(), 5);
    EXPECT_GT(bar.items[0]->GetFixedWidth(), 0);

    ASSERT_TRUE(bar.PM().SetTimer(bar.row, 10, 30));
    // Steps of one pixel take left from 0 to -3. The test is "at most", not "equal", since more
    // than one tick may be handled before the condition is looked at.
    ASSERT_TRUE(hl::PumpUntil([&] { return bar.row->GetPadding().left <= -3; }, 2000));
    // The mouse has not been used yet, so ticks are all the window may have reported; the timer's
    // id arrives as wParam.
    for (const Seen& s : bar.seen) EXPECT_EQ(s, (Seen{"timer", "root", 10}));
    // The timer is stopped so that the steps that follow are made by hand and the padding can be
    // checked to the pixel.
    bar.PM().KillTimer(bar.row, 10);

    // Scrolled past the first item: it moves to the end and the row's padding restarts.
    CControlUI* first = bar.row->GetItemAt(0);
    // Exactly one item width to the left is the border case: d is 0, the padding restarts at 0 and
    // the same step takes it to -1.
    bar.row->SetPadding(RECT{-first->GetFixedWidth(), 0, 0, 0});
    bar.Step();
    EXPECT_EQ(bar.recycled, 1);
    EXPECT_EQ(bar.row->GetItemAt(4), first);
    EXPECT_EQ(bar.row->GetPadding().left, -1);
    EXPECT_TRUE(bar.PM().IsLive(first));  // auto-destroy off: the item lives on

    // The mouse over the row pauses; over the news button it does not; a title press clicks.
    Pump();
    // Items[1] is now the first in the row, as items[0] went to the end. The Pump before this line
    // lets the layout catch up; without it the title's old place would be read.
    const RECT title = bar.items[1]->Title()->GetPos();
    hl::MoveToClient(bar.GetHWND(), POINT{title.left + 2, title.top + 5});
    Pump();
    EXPECT_TRUE(bar.paused);
    ClickAt(bar.GetHWND(), title);
    EXPECT_EQ(bar.itemClicks, 1);
    EXPECT_EQ(bar.items[1]->Title()->GetButtonState() & UISTATE_PUSHED, 0u);  // the press was consumed

    // Message 1147 reaches the window's own handling.
    bar.SendMessage(kLayoutMessage, 0, 0);
    EXPECT_EQ(bar.parsed, 1);
}

// Start-up points the kit at its module and at "<program folder>definesys\DuiSkins\".
TEST_F(UserWindowsTest, StartUpSkinFolder) {
    const std::string folder = testsupport::ProgramFolder().string() + "/";
    // The handle is just stored and compared here, so any value other than null would serve.
    CPaintManagerUI::SetInstance(reinterpret_cast<HINSTANCE>(0x400000));
    CPaintManagerUI::SetResourcePath((folder + "definesys\\DuiSkins\\").c_str());
    EXPECT_EQ(CPaintManagerUI::GetInstance(), reinterpret_cast<HINSTANCE>(0x400000));
    // The folder is made with forward slashes but was given to the kit with backslashes; finding
    // the control below shows that both spell the same place.
    std::filesystem::create_directories(testsupport::ProgramFolder() / "definesys/DuiSkins");
    testsupport::WriteBytes(testsupport::ProgramFolder() / "definesys/DuiSkins/Start.xml",
                            "<Window><Control name=\"c\" bkcolor=\"0xFF102030\"/></Window>");
    UserWindow wnd("Start.xml", "StartWnd");
    ASSERT_NE(wnd.Create(host.m_hWnd, "DUIWnd", kChildStyle, 0, 0, 0, 50, 20), nullptr);
    EXPECT_NE(wnd.PM().FindControl("c"), nullptr);
    // The setting is static and would otherwise carry over to later tests.
    CPaintManagerUI::SetInstance(nullptr);
}

// ---- The main quote page's top tab bar ----------------------------------------------------------

namespace {

// The Default entry gives the eight options their width and common group. Its value is itself an
// attribute list, hence the escaped quotes. Options need 8 * 48 = 384 pixels and buttons 6 * 40 =
// 240, together 624, so both widths used by the test hold them all; the unnamed control takes what
// is left.
const char8_t* kTopTabSkin =
    u8R"(<Window>
  <Default name="Option" value="width=&quot;48&quot; group=&quot;KLineTime&quot; textcolor=&quot;0xFFC0C0C0&quot; selectedbkcolor=&quot;0xFF9A1E1E&quot;"/>
  <HorizontalLayout bkcolor="0xFF1A1A1A">
    <Option name="fenshi" text="分时"/><Option name="Kline1min" text="1分"/><Option name="Kline5min" text="5分"/>
    <Option name="Kline15min" text="15分"/><Option name="Kline30min" text="30分"/><Option name="Kline60min" text="60分"/>
    <Option name="KlineDay" text="日线"/><Option name="KlineMon" text="月线"/>
    <Button name="moreKlineTime" text="更多" width="40"/>
    <Control/>
    <Button name="fuquan" text="复权" width="40"/><Button name="diejiapinzhong" text="叠加" width="40"/>
    <Button name="zixuan" text="自选" width="40"/><Button name="huaxian" text="画线" width="40"/>
    <Button name="yincang" text="隐藏" width="40"/>
  </HorizontalLayout>
</Window>)";

const char* const kPeriods[8] = {"fenshi",     "Kline1min",  "Kline5min", "Kline15min",
                                 "Kline30min", "Kline60min", "KlineDay",  "KlineMon"};
// Runs parallel to kPeriods: the same index means the same option here, in the options array and
// in the fixed indices of OnSize. A new period must go in at the same position everywhere, and the
// loops up to 8 must follow.
const UINT kPeriodIds[8] = {30008, 30213, 30214, 30215, 30216, 30217, 30218, 30220};

class TopTabWindow : public UserWindow {
public:
    TopTabWindow() : UserWindow("MainHqToptab.xml", "MainHqToptab") {}
    ~TopTabWindow() override { DestroyDetached(); }
    // Looks the controls up once by name. It has to run before a size message flips the compact
    // state, because OnSize uses the options without a null check.
    void InitWindow() override {
        for (const char* name : {"fuquan", "diejiapinzhong", "zixuan", "huaxian", "yincang", "moreKlineTime"})
            buttons.push_back(PM().FindControl(name));
        for (int i = 0; i < 8; ++i) options[i] = As<COptionUI>(PM().FindControl(kPeriods[i]), "Option");
    }
    // Message 1 of the page: select the option of the state, or clear the group.
    void ShowPeriod(int chartMode, UINT period) {
        COptionUI* chosen = nullptr;
        if (chartMode == 0)
            chosen = options[0];
        else
            for (int i = 1; i < 8 && !chosen; ++i)
                if (kPeriodIds[i] == period) chosen = options[i];
        // Clearing the group raises no "selectchanged", while Selected(true) does and so adds a
        // command through Notify. An option already selected is left alone, which avoids a
        // repeated command.
        if (!chosen)
            options[0]->AllNoSelect();
        else if (!chosen->IsSelected())
            chosen->Selected(true);
    }
    // Visibility is changed just when the width crosses the limit, not at each size message; 750
    // itself still counts as compact. The compact bar keeps indices 0, 2, 6 and 7, the four
    // options the test counts at width 700.
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        const bool nowCompact = LOWORD(lParam) <= 750;
        if (nowCompact != compact) {
            compact = nowCompact;
            for (int i = 0; i < 8; ++i)
                options[i]->SetVisible(!compact || i == 0 || i == 2 || i == 6 || i == 7);
        }
        return WindowBase::OnSize(uMsg, wParam, lParam, bHandled);
    }
    // Commands come from the selection change, not from the click, so a period chosen by mouse and
    // one chosen by ShowPeriod take the same way.
    void Notify(TNotifyUI& msg) override {
        UserWindow::Notify(msg);
        if (msg.sType == DUI_MSGTYPE_SELECTCHANGED)
            for (int i = 0; i < 8; ++i)
                if (msg.pSender->GetName() == kPeriods[i]) commands.push_back(kPeriodIds[i]);
    }
    std::vector<CControlUI*> buttons;
    COptionUI* options[8] = {};
    std::vector<UINT> commands;
    bool compact = false;
};

}  // namespace

TEST_F(UserWindowsTest, MainQuoteTopTabBar) {
    WriteSkin("MainHqToptab.xml", kTopTabSkin);
    TopTabWindow bar;
    ASSERT_NE(bar.Create(host.m_hWnd, "DUIWnd", kChildStyle, 0, 0, 0, 0, 24), nullptr);
    bar.ShowWindow(true);
    ::MoveWindow(bar.GetHWND(), 0, 0, 900, 24, TRUE);
    Pump();
    for (CControlUI* b : bar.buttons) EXPECT_NE(b, nullptr);
    // A fatal check, unlike the one for the buttons, since the options are dereferenced from here
    // on.
    for (COptionUI* o : bar.options) ASSERT_NE(o, nullptr);
    EXPECT_EQ(bar.PM().GetOptionGroup("KLineTime")->GetSize(), 8);

    ClickAt(bar.GetHWND(), bar.options[3]->GetPos());
    ClickAt(bar.GetHWND(), bar.PM().FindControl("zixuan")->GetPos());
    // The option gave its command, but "zixuan" is a plain button: it shows up as a click in the
    // record and adds no command.
    EXPECT_EQ(bar.commands, (std::vector<UINT>{30215}));
    EXPECT_EQ(bar.seen.back(), (Seen{"click", "zixuan", 0}));

    bar.ShowPeriod(1, 30218);
    EXPECT_TRUE(bar.options[6]->IsSelected());
    bar.ShowPeriod(1, 30222);  // no option for it: the group is cleared silently
    for (COptionUI* o : bar.options) EXPECT_FALSE(o->IsSelected());
    EXPECT_EQ(bar.commands, (std::vector<UINT>{30215, 30218}));

    ::MoveWindow(bar.GetHWND(), 0, 0, 700, 24, TRUE);
    Pump();
    int shown = 0;
    // Adds one for each visible option, as true counts as 1.
    for (COptionUI* o : bar.options) shown += o->IsVisible();
    EXPECT_EQ(shown, 4);
    bar.PM().FindControl("fuquan")->SetVisible(false);
    ::MoveWindow(bar.GetHWND(), 0, 0, 900, 24, TRUE);
    Pump();
    shown = 0;
    for (COptionUI* o : bar.options) shown += o->IsVisible();
    EXPECT_EQ(shown, 8);
}

// ---- The embedded formula tree ------------------------------------------------------------------

namespace {

// The entries node1 and node2 are named attribute lists that the code fetches for groups and
// leaves. The height of 22 from the TreeNode entry is also what one wheel notch scrolls in the
// test.
const char8_t* kFormulaSkin =
    u8R"(<Window>
  <Default name="TreeNode" value="height=&quot;22&quot;"/>
  <Default name="node1" value="itemtextcolor=&quot;0xFFFFC832&quot;"/>
  <Default name="node2" value="itemtextcolor=&quot;0xFFC8C8C8&quot;"/>
  <VerticalLayout bkcolor="0xFF141414">
    <HorizontalLayout height="24" bkcolor="0xFF2A2A2A">
      <Label text="指标树" textcolor="0xFFFFFFFF"/>
      <Button name="closebtn" text="×" width="24" textcolor="0xFFFFFFFF"/>
    </HorizontalLayout>
    <TreeView name="tree_formula" itemselectedbkcolor="0xFF303A50"/>
  </VerticalLayout>
</Window>)";

class FormulaWindow : public UserWindow {
public:
    FormulaWindow() : UserWindow("DuiEmbedFormulaWnd.xml", "EmbedFormulaWnd") {}
    ~FormulaWindow() override { DestroyDetached(); }
    // A height of -1 leaves the height as it is: the window created at 70 by 300 becomes 260 by
    // 300.
    void InitWindow() override { ResizeClient(260, -1); }
    void InitDefControl() override { tree = As<CTreeViewUI>(PM().FindControl("tree_formula"), "TreeView"); }
    // The common list is applied before node1 or node2, so that the special one has the last word.
    // A group gets its leaves first and then joins the tree, which must know the group before it
    // can be collapsed. Earlier nodes are removed at the start, so a pointer to one must not be
    // kept across calls.
    void FreshFormulaTree(int groups, int perGroup) {
        tree->RemoveAll();
        for (int g = 0; g < groups; ++g) {
            auto* group = new CTreeNodeUI;
            group->ApplyAttributeList(PM().GetDefaultAttributeList("TreeNode"));
            group->SetItemText(("组" + std::to_string(g)).c_str());
            group->ApplyAttributeList(PM().GetDefaultAttributeList("node1"));
            for (int i = 0; i < perGroup; ++i) {
                auto* node = new CTreeNodeUI;
                node->ApplyAttributeList(PM().GetDefaultAttributeList("TreeNode"));
                node->SetItemText(("MA" + std::to_string(i) + " 均线(系统)").c_str());
                // Texts repeat from group to group, the user data doesn't: leaf 2 of group 1 reads
                // "MA2" but carries "MA102". This holds while a group has at most 100 leaves.
                node->SetUserData(("MA" + std::to_string(g * 100 + i)).c_str());
                node->ApplyAttributeList(PM().GetDefaultAttributeList("node2"));
                group->Add(node);
            }
            tree->Add(group);
            tree->SetItemExpand(false, group);
        }
    }
    // Hands the message to the paint manager directly, as a host would. The cast to WORD keeps the
    // bits of a negative delta, so -120 travels as 0xFF88, and the point is in screen coordinates,
    // as this message demands.
    void MouseWheel(UINT flags, short delta, POINT pt) {
        LRESULT lRes = 0;
        PM().MessageHandler(WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)),
                            MAKELPARAM(pt.x, pt.y), lRes);
    }
    void Notify(TNotifyUI& msg) override {
        UserWindow::Notify(msg);
        // A node without a parent node is a group, so a click on it leaves picked unchanged.
        if (msg.sType == DUI_MSGTYPE_ITEMCLICK)
            if (auto* node = dynamic_cast<CTreeNodeUI*>(msg.pSender); node && node->GetParentNode())
                picked = node->GetUserData().GetString();
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == "closebtn" && onClose) onClose();
    }
    CTreeViewUI* tree = nullptr;
    std::string picked;
    std::function<void()> onClose;
};

}  // namespace

TEST_F(UserWindowsTest, EmbeddedFormulaTree) {
    WriteSkin("DuiEmbedFormulaWnd.xml", kFormulaSkin);
    FormulaWindow wnd;
    ASSERT_NE(wnd.Create(host.m_hWnd, "DUIWnd", kChildStyle, 0, 0, 0, 70, 300), nullptr);
    RECT rc{};
    ::GetClientRect(wnd.GetHWND(), &rc);
    EXPECT_EQ(rc.right, 260);  // InitWindow resized the client area, height unchanged
    EXPECT_EQ(rc.bottom, 300);
    ASSERT_NE(wnd.tree, nullptr);
    wnd.FreshFormulaTree(9, 12);
    Pump();
    // The count covers collapsed leaves too: 9 groups of 1 + 12 lines make 117. Index 0 is the
    // first group and 1 to 12 are its leaves, which is why index 3 below is the leaf "MA2".
    EXPECT_EQ(wnd.tree->GetCount(), 9 * 13);
    EXPECT_FALSE(wnd.tree->GetItemAt(1)->IsVisible());

    // Open group 0 and pick its third indicator.
    ClickAt(wnd.GetHWND(), wnd.tree->GetItemAt(0)->GetPos());
    EXPECT_TRUE(wnd.tree->GetItemAt(1)->IsVisible());
    EXPECT_TRUE(wnd.picked.empty());  // a group is no indicator
    ClickAt(wnd.GetHWND(), wnd.tree->GetItemAt(3)->GetPos());
    EXPECT_EQ(wnd.picked, "MA2");

    // The host forwards the wheel with a screen point.
    const POINT onTree = hl::ClientToScreenPt(wnd.GetHWND(), POINT{100, 100});
    wnd.MouseWheel(0, -120, onTree);
    // One notch down moves the list by one line of 22. There is room to scroll: with one group
    // open 9 + 12 = 21 lines need 462 pixels, and the tree has 300 - 24 = 276.
    EXPECT_EQ(wnd.tree->GetList()->GetScrollPos().cy, 22);

    int closes = 0;
    wnd.onClose = [&] { ++closes; };
    ClickAt(wnd.GetHWND(), wnd.PM().FindControl("closebtn")->GetPos());
    EXPECT_EQ(closes, 1);

    // Rebuilding empties the tree first.
    wnd.FreshFormulaTree(2, 1);
    // Two groups of one leaf each make four lines; leftovers of the first filling would raise the
    // number.
    EXPECT_EQ(wnd.tree->GetCount(), 4);
    Pump();
    hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "duilib_formulatree.png").string());
}

// ---- Web information panels: news list, panorama, stock picking ---------------------------------

namespace {

// The news list: its own text callback and notifier; header hidden; 100 rows shown as the
// feed fills.
class NewsList : public CListUI, public IListCallbackUI, public INotifyUI {
public:
    // Runs once the list has its manager, which the notifier needs. The header is hidden, yet its
    // two items still define the columns: the time column is 44 wide and the title takes the rest.
    // All 100 rows are made here and hidden, so that news arriving later just shows rows instead
    // of building them.
    void DoInit() override {
        m_pManager->AddNotifier(this);
        GetHeader()->SetVisible(false);
        SetItemTextColor(0xFFC8C8C8);
        SetSelectedItemTextColor(0xFFC8C8C8);
        SetSelectedItemBkColor(0);
        SetHotItemBkColor(0);
        SetHotItemTextColor(0xFFFFC832);
        SetTextCallback(this);
        auto* title = new CListHeaderItemUI;
        title->SetPadding(RECT{6, 0, 0, 0});
        Add(title);
        auto* time = new CListHeaderItemUI;
        time->SetFixedWidth(44);
        time->SetPadding(RECT{0, 0, 4, 0});
        Add(time);
        for (int i = 0; i < 100; ++i) {
            auto* row = new CListTextElementUI;
            Add(row);
            row->SetVisible(false);
        }
    }
    // Rows with an index below n are shown and the others hidden; 0 hides all, and anything from
    // the row count up shows all.
    void ShowRows(int n) {
        for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i < n);
        Invalidate();
    }
    // The result points into the member text, so it holds until the next call; a caller that needs
    // it longer must copy it.
    LPCTSTR GetItemText(CControlUI*, int row, int column) override {
        if (row > static_cast<int>(titles.size())) return "--";
        text = column == 0 ? titles[static_cast<size_t>(row)] : "10:0" + std::to_string(row % 10);
        return text.c_str();
    }
    void Notify(TNotifyUI& msg) override {
        // As a notifier of the manager this list also hears of clicks elsewhere in the window. A
        // row's parent is the list's inner body and the parent of that is the list, hence the two
        // steps up before comparing.
        if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender->GetParent() &&
            msg.pSender->GetParent()->GetParent() == this)
            ++opened;
    }
    void Wheel(bool up) {
        if (up)
            LineUp();
        else
            LineDown();
    }
    ~NewsList() override {
        // Takes the list off the manager's notifiers, which would otherwise hold a pointer to a
        // destroyed object. The manager is null if the list was never attached.
        if (m_pManager) m_pManager->RemoveNotifier(this);
    }
    std::vector<std::string> titles;
    std::string text;
    int opened = 0;
};

// A ranking list: ten rows whose change decides the text colour.
class ZongHeList : public CListUI, public IListCallbackUI {
public:
    ZongHeList() {
        GetHeader()->SetVisible(false);
        SetItemTextColor(0xFFFFFFFF);
        // The padding gives three numbers, so the fourth, bottom, counts as 0. Set in the
        // constructor, these values are in place before the skin's own attributes are applied.
        ApplyAttributeList("itemalign=\"right\" padding=\"0,0,4\"");
        SetTextCallback(this);
    }
    void DoInit() override {
        auto* first = new CListHeaderItemUI;
        first->SetFixedWidth(60);
        Add(first);
        Add(new CListHeaderItemUI);
        Add(new CListHeaderItemUI);
        // The elements hold no text of their own; it is asked for through the callback when
        // needed.
        for (int i = 0; i < 10; ++i) Add(new CListTextElementUI);
    }
    LPVOID GetInterface(LPCTSTR name) override {
        // This name lets a handler recognise the list from one of its rows; other names are left
        // to the base class.
        if (std::string_view(name) == "CDuiZongHeList") return this;
        return CListUI::GetInterface(name);
    }
    LPCTSTR GetItemText(CControlUI*, int row, int column, DWORD& colour) override {
        // The row number modulo 3 gives a rise, a fall or no change. Row 3 gives 1.5 and the
        // colour 0xFFFF3232, row 4 gives -0.7 and 0xFF00E600, row 5 gives 0 and the neutral
        // colour.
        const double change = row % 3 == 0 ? 1.5 : row % 3 == 1 ? -0.7 : 0.0;
        // The band of 0.001 either way treats a value that is nearly zero as unchanged. The first
        // column then replaces the colour, whatever the change.
        colour = change > 0.001 ? 0xFFFF3232 : change < -0.001 ? 0xFF00E600 : 0xFFC8C8C8;
        if (column == 0) colour = 0xFFF5FDA6;
        char number[32];
        std::snprintf(number, sizeof number, "%.02f", column == 1 ? 10.0 + row : change);
        // Column 1 shows 10 plus the row, so row 3 reads "13.00", and column 2 shows its change,
        // "1.50". The text lives in a member, because the number buffer ends with this call.
        text = column == 0 ? "股票" + std::to_string(row) : number;
        return text.c_str();
    }
    std::string text;
};

// A horizontal root bound to the window's parent: every placement sends it 1147.
class BoundRoot : public CHorizontalLayoutUI {
public:
    explicit BoundRoot(HWND target) : m_target(target) {}
    // The base class places the children first, so the receiver finds their new places when the
    // message comes. SendMessage returns after the receiver has handled it. The window check
    // covers a target that is already destroyed.
    void SetPos(RECT rc, bool needInvalidate = true) override {
        CHorizontalLayoutUI::SetPos(rc, needInvalidate);
        if (::IsWindow(m_target)) ::SendMessage(m_target, kLayoutMessage, 0, 0);
    }

private:
    HWND m_target;
};

// The root and the two lists have class names that the tests supply through the factory. A
// button's trigger names another control, and its triggerdata arrives as that control's user data.
const char8_t* kPanoramaSkin =
    u8R"(<Window>
  <QuanJingRootHorizontalLayout bkcolor="0xFF000000">
    <VerticalLayout width="300">
      <HuAUpList name="up" height="240"/>
      <DuiNewsList name="news"/>
    </VerticalLayout>
    <VerticalLayout>
      <Control name="FVw_MinuteGraph_1" height="200"/>
      <HorizontalLayout height="24">
        <Button name="btnSH" text="上证" trigger="FVw_MinuteGraph_1" triggerdata="1" width="60"/>
        <Button name="btnSZ" text="深证" trigger="FVw_MinuteGraph_1" triggerdata="1399001" width="60"/>
        <Button name="FVw_btn_huA" text="沪A" width="60"/>
      </HorizontalLayout>
      <Control name="FVw_list_Block"/>
    </VerticalLayout>
  </QuanJingRootHorizontalLayout>
</Window>)";

}  // namespace

// The news list inside the panorama: hidden header, two columns, 100 rows shown as items come,
// the wheel moving a line or (select-by-scroll) the selection.
TEST_F(UserWindowsTest, NewsListRows) {
    WriteSkin("DuiQuanJIngView.xml", kPanoramaSkin);
    UserWindow wnd("DuiQuanJIngView.xml", "DuiQuanJIngView");
    NewsList* news = nullptr;
    // The factory is filled before Create, which builds the skin and asks for these classes. The
    // window owns the controls; the pointer kept in news is just borrowed.
    wnd.factory["QuanJingRootHorizontalLayout"] = [&] { return new BoundRoot(host.m_hWnd); };
    wnd.factory["HuAUpList"] = [] { return new ZongHeList; };
    wnd.factory["DuiNewsList"] = [&] { return news = new NewsList; };
    ASSERT_NE(wnd.Create(host.m_hWnd, "DUIWnd", kChildStyle, 0, 0, 0, 0, 0), nullptr);
    ::MoveWindow(wnd.GetHWND(), 0, 0, 800, 500, TRUE);
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->GetCount(), 100);
    // There are as many titles as rows shown, so that the callback finds a title for each visible
    // row.
    news->titles = {"第一条", "第二条", "第三条"};
    news->ShowRows(3);
    Pump();
    EXPECT_TRUE(news->GetItemAt(2)->IsVisible());
    EXPECT_FALSE(news->GetItemAt(3)->IsVisible());
    EXPECT_EQ(news->GetListInfo()->rcColumn[1].right - news->GetListInfo()->rcColumn[1].left, 44);
    ClickAt(wnd.GetHWND(), news->GetItemAt(1)->GetPos());
    EXPECT_EQ(news->opened, 1);
    news->SetScrollSelect(true);
    news->Wheel(false);
    // The click above selected row 1. With select-by-scroll on, a line down moves the selection to
    // row 2 instead of scrolling.
    EXPECT_EQ(news->GetCurSel(), 2);
    news->Wheel(false);  // no visible row further down
    EXPECT_EQ(news->GetCurSel(), 2);
    hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "duilib_panorama.png").string());
}

// The panorama: builder classes, the bound root sending 1147, "trigger" from placeholders,
// "dbclick" from a ranking row found through the element's list, click by name.
TEST_F(UserWindowsTest, PanoramaWindow) {
    WriteSkin("DuiQuanJIngView.xml", kPanoramaSkin);
    UserWindow wnd("DuiQuanJIngView.xml", "DuiQuanJIngView");
    ZongHeList* up = nullptr;
    wnd.factory["QuanJingRootHorizontalLayout"] = [&] { return new BoundRoot(host.m_hWnd); };
    wnd.factory["HuAUpList"] = [&] { return up = new ZongHeList; };
    wnd.factory["DuiNewsList"] = [] { return new NewsList; };
    std::vector<std::string> actions;
    // For a trigger the sender is the placeholder, not the button that was pressed, so its own
    // name and user data are read. A row is traced to its list by going two parents up, and its
    // index is read through the list item interface.
    wnd.onNotify = [&](TNotifyUI& msg) {
        const std::string name = msg.pSender->GetName().GetString();
        if (msg.sType == DUI_MSGTYPE_TRIGGER)
            actions.push_back(name + "=" + msg.pSender->GetUserData().GetString());
        else if (msg.sType == DUI_MSGTYPE_CLICK && name == "FVw_btn_huA")
            actions.push_back("input 61");
        else if (msg.sType == DUI_MSGTYPE_DBCLICK && msg.pSender->GetInterface("ListElement") &&
                 msg.pSender->GetParent()->GetParent()->GetInterface("CDuiZongHeList"))
            actions.push_back(
                "open row " +
                std::to_string(static_cast<IListItemUI*>(msg.pSender->GetInterface("ListItem"))->GetIndex()));
    };
    ASSERT_NE(wnd.Create(host.m_hWnd, "DUIWnd", kChildStyle, 0, 0, 0, 0, 0), nullptr);
    // Read after Create, so that layouts made while creating the window don't count and the rise
    // must come from the resize.
    const int before = host.layouts;
    ::MoveWindow(wnd.GetHWND(), 0, 0, 800, 500, TRUE);
    Pump();
    EXPECT_GT(host.layouts, before);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->GetCount(), 10);

    ClickAt(wnd.GetHWND(), wnd.PM().FindControl("btnSZ")->GetPos());
    ClickAt(wnd.GetHWND(), wnd.PM().FindControl("FVw_btn_huA")->GetPos());
    const RECT row3 = up->GetItemAt(3)->GetPos();
    // DoubleClick wants a screen point, unlike ClickAt, so the client point is converted first.
    hl::DoubleClick(hl::ClientToScreenPt(wnd.GetHWND(), POINT{row3.left + 5, row3.top + 5}));
    Pump();
    // Pressing btnSZ adds one entry, since the handler ignores clicks from other names than
    // FVw_btn_huA.
    EXPECT_EQ(actions, (std::vector<std::string>{"FVw_MinuteGraph_1=1399001", "input 61", "open row 3"}));
}

namespace {

// A star of the middle list: draws its state's image in its background.
class Star : public CControlUI {
public:
    // Notes its three images by state, 0 full, 1 half and 2 empty, and passes each attribute on,
    // so that width and the rest still work.
    void SetAttribute(LPCTSTR name, LPCTSTR value) override {
        const std::string_view n = name;
        if (n == "fullimage") images[0] = value;
        if (n == "halfimage") images[1] = value;
        if (n == "emptyimage") images[2] = value;
        CControlUI::SetAttribute(name, value);
    }
    // The same state again causes no repaint, which keeps refilling a list cheap.
    void SetState(int s) {
        if (s == state) return;
        state = s;
        Invalidate();
    }
    // The state is the index into the images; one outside 0 to 2 draws nothing.
    void PaintBkImage(HDC hDC) override {
        if (state >= 0 && state < 3) DrawImage(hDC, images[state].GetString());
    }
    CDuiString images[3];
    int state = 2;
};

// A strategy row: its content comes from another skin, with this element as builder callback.
class MiddleTab : public CListContainerElementUI, public IDialogBuilderCallback {
public:
    MiddleTab() { SetFixedHeight(76); }
    // The content is built here because the builder needs the manager, which the row has once it
    // is added to a list. Until then title and starParent are null, and they stay so if the second
    // skin can't be built.
    void DoInit() override {
        CDialogBuilder builder;
        // Passing this object as the callback is what makes the Star elements of the skin known.
        CControlUI* content = builder.Create("YiJianXuanGu/MiddleTab.xml", nullptr, this, m_pManager);
        if (!content) return;
        Add(content);
        // Searched below this row, because the name "title" occurs in every row and once more in
        // the window's own skin.
        title = As<CLabelUI>(m_pManager->FindSubControlByName(this, "title"), "Label");
        starParent = As<CContainerUI>(m_pManager->FindSubControlByName(this, "starParent"), "Container");
    }
    CControlUI* CreateControl(LPCTSTR cls) override {
        return std::string_view(cls) == "Star" ? new Star : nullptr;
    }
    // A level counts half stars. At level 7, stars 0 to 2 need 2, 4 and 6 and are full, star 3 is
    // half as 2 * 3 + 1 = 7, and star 4 is empty. Level 0 empties all, 10 or more fills all. The
    // cast relies on the five children being stars; just their number is checked.
    void SetStarLevel(int level) {
        if (!starParent || starParent->GetCount() != 5) return;
        for (int j = 0; j < 5; ++j)
            static_cast<Star*>(starParent->GetItemAt(j))
                ->SetState(level >= 2 * j + 2   ? 0
                           : level == 2 * j + 1 ? 1
                                                : 2);
    }
    CLabelUI* title = nullptr;
    CContainerUI* starParent = nullptr;
};

// The Constant entry is a named attribute list that code applies to the left tabs. The fixed parts
// are 80 + 260 + 12 = 352 wide; the right container's share is given in percent.
const char8_t* kPickSkin =
    u8R"(<Window>
  <Constant name="con_left_tab" value="height=&quot;40&quot; group=&quot;bigType&quot; textcolor=&quot;0xFFC8C8C8&quot; selectedbkcolor=&quot;0xFF9A1E1E&quot;"/>
  <RootHorizontalLayoutUI bkcolor="0xFF101010">
    <VerticalLayout name="LefeTabParent" width="80"/>
    <List name="MiddleTabParent" width="260" header="hidden" itemselectedbkcolor="0xFF203040"/>
    <Button name="hide" width="12" bkcolor="0xFF333333"/>
    <VerticalLayout name="right_container" proportion="40">
      <Label name="title" height="24" textcolor="0xFFFFFFFF"/>
      <Control name="stockList"/>
    </VerticalLayout>
    <VerticalLayout>
      <Control name="OLQuote"/>
      <Control name="HisQuotes"/>
    </VerticalLayout>
  </RootHorizontalLayoutUI>
</Window>)";

// The heights add up to 6 + 24 + 20 + 14 + 6 = 70, which fits the row's fixed height of 76.
const char8_t* kMiddleTabSkin =
    u8R"(<Window>
  <VerticalLayout inset="8,6,8,6">
    <Label name="title" height="24" textcolor="0xFFFFFFFF"/>
    <Label name="chooseType" height="20" textcolor="0xFFA0A0A0"/>
    <HorizontalLayout name="starParent" height="14">
      <Star width="14" fullimage="star_full.png" halfimage="star_half.png" emptyimage="star_empty.png"/>
      <Star width="14" fullimage="star_full.png" halfimage="star_half.png" emptyimage="star_empty.png"/>
      <Star width="14" fullimage="star_full.png" halfimage="star_half.png" emptyimage="star_empty.png"/>
      <Star width="14" fullimage="star_full.png" halfimage="star_half.png" emptyimage="star_empty.png"/>
      <Star width="14" fullimage="star_full.png" halfimage="star_half.png" emptyimage="star_empty.png"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)";

}  // namespace

// The stock-picking window and its view: the bound root's 1147 lets the view read the
// placeholders; left tabs from a constant list with heights growing with long names; the first
// tab's selection fills the middle list from a second skin, whose first row is selected by code
// ("itemselect" row 0); star levels; the hide button; proportions.
TEST_F(UserWindowsTest, StockPickingWindowAndView) {
    WriteSkin("DuiYiJianXuanGu.xml", kPickSkin);
    WriteSkin("YiJianXuanGu/MiddleTab.xml", kMiddleTabSkin);
    UserWindow wnd("DuiYiJianXuanGu.xml", "DuiYiJianXuanGu");
    wnd.factory["RootHorizontalLayoutUI"] = [&] { return new BoundRoot(host.m_hWnd); };
    std::vector<RECT> placeholders;
    // Cleared at each call, so the vector holds the places of the latest layout, in the order of
    // the names: index 1 is stockList.
    host.onLayout = [&] {
        placeholders.clear();
        for (const char* name : {"OLQuote", "stockList", "HisQuotes"})
            if (CControlUI* c = wnd.PM().FindControl(name)) placeholders.push_back(c->GetPos());
    };
    std::vector<MiddleTab*> rows;
    CListUI* middle = nullptr;
    wnd.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == DUI_MSGTYPE_SELECTCHANGED &&
            msg.pSender->GetParent() == wnd.PM().FindControl("LefeTabParent")) {
            // The old rows go away with RemoveAll, so the pointers kept in rows are dropped
            // together with them. The variable middle has to be set before the first tab is
            // selected.
            middle->RemoveAll();
            rows.clear();
            for (int i = 0; i < 3; ++i) {
                auto* row = new MiddleTab;
                // Adding comes before any use of the row, because it is then that DoInit builds
                // the content; title would still be null earlier.
                middle->Add(row);
                rows.push_back(row);
                row->title->SetText(("策略" + std::to_string(i)).c_str());
                // The three rows get the levels 7, 6 and 5.
                row->SetStarLevel(7 - i);
                row->SetUserData(("http://svc/" + std::to_string(i)).c_str());
            }
            middle->SelectItem(0);
        }
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == "hide") {
            CControlUI* right = wnd.PM().FindControl("right_container");
            right->SetVisible(!right->IsVisible());
        }
    };
    ASSERT_NE(wnd.Create(host.m_hWnd, "DUIWnd", kChildStyle, 0, 0, 0, 0, 0), nullptr);
    ::MoveWindow(wnd.GetHWND(), 0, 0, 1000, 400, TRUE);
    Pump();
    ASSERT_EQ(placeholders.size(), 3u);
    EXPECT_EQ(placeholders[1].left, 80 + 260 + 12);                // stockList sits in the right part
    // The percentage is taken of the whole width, not of the 648 pixels left beside the fixed
    // parts.
    EXPECT_EQ(placeholders[1].right - placeholders[1].left, 400);  // 40 percent of 1000

    middle = As<CListUI>(wnd.PM().FindControl("MiddleTabParent"), "List");
    auto* left = As<CContainerUI>(wnd.PM().FindControl("LefeTabParent"), "Container");
    for (const char* name : {"热点", "价值投资精选"}) {
        auto* tab = new COptionUI;
        tab->ApplyAttributeList(wnd.PM().GetConstantAttributeList("con_left_tab"));
        tab->SetText(name);
        tab->SetUserData("http://svc/list");
        // Counted in UTF-16 units, because in GBK a Chinese character takes two bytes and the byte
        // length would double the count. The second name has 6 units, 3 above the limit, so its
        // height is 40 + 48 = 88. The attribute list is applied earlier, as the height of 40 comes
        // from it.
        const int units = static_cast<int>(platform::GbkToUtf16(name).size());
        if (units > 3) tab->SetFixedHeight(tab->GetFixedHeight() + 16 * (units - 3));
        left->Add(tab);
    }
    EXPECT_EQ(left->GetItemAt(1)->GetFixedHeight(), 40 + 16 * 3);
    // Emptied so that the comparison below sees just what the selection causes.
    wnd.seen.clear();
    // Selecting in code raises the notification at once, so the middle list is filled when this
    // call returns and no Pump is needed.
    static_cast<COptionUI*>(left->GetItemAt(0))->Selected(true);
    ASSERT_EQ(rows.size(), 3u);
    // The tab has no name, so its entry has an empty one. The row selection follows, as it is made
    // inside the handler of the first.
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"selectchanged", "", 0}, {"itemselect", "MiddleTabParent", 0}}));
    ASSERT_NE(rows[0]->starParent, nullptr);
    std::vector<int> states;
    for (int j = 0; j < 5; ++j)
        states.push_back(static_cast<Star*>(rows[0]->starParent->GetItemAt(j))->state);
    EXPECT_EQ(states, (std::vector<int>{0, 0, 0, 1, 2}));  // level 7
    EXPECT_EQ(rows[1]->GetFixedHeight(), 76);

    // The button's place must be current before it is clicked.
    Pump();
    ClickAt(wnd.GetHWND(), wnd.PM().FindControl("hide")->GetPos());
    EXPECT_FALSE(wnd.PM().FindControl("right_container")->IsVisible());
    // The splitter's new proportion, clamped to 20..60, goes on the right part.
    CControlUI* right = wnd.PM().FindControl("right_container");
    right->SetVisible(true);
    // 75 is clamped to 60, so the part is 600 of 1000 wide and the last column keeps 1000 - 352 -
    // 600 = 48.
    right->SetProportion(std::clamp(75, 20, 60));
    Pump();
    EXPECT_EQ(right->GetPos().right - right->GetPos().left, 600);
    hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "duilib_stockpicking.png").string());
}
