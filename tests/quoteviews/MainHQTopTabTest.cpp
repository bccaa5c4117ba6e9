// The main quote page's top tab bar over a fake page: options choosing the chart and the period
// (with the chart switch first from the intraday chart), the page's two messages selecting the
// option of its state and showing the ex-rights button, the compact bar at 750 pixels, the
// buttons' commands, the three menus' checks and the resource module around them, a bar whose
// skin does not load, no callback once the bar is gone; the shipped skin's controls and pictures.
#include "src/quoteviews/MainHQTopTab.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/MsgCenter.h"

#include "platform/afx/App.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/Menu.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using DuiLib::CControlUI;
using DuiLib::COptionUI;

// What the fake page, its module window and the main frame were asked, in order.
using Events = std::vector<std::string>;

// The page as the bar sees it. Its "05" switches the chart and then sends the page's two
// messages, as the page does.
class FakePage : public IMainHQTopTabHost {
public:
    explicit FakePage(Events& events) : m_events(events) {}
    int TopTabChartMode() const override {
        ++modeAsks;
        return mode;
    }
    void TopTabInput(const char* code) override {
        m_events.push_back(std::string("input ") + code);
        if (std::string(code) == "05") {
            mode = mode == 0 ? 1 : 0;
            MsgCenter::SendMsg(MsgCenter::MCT_CHART_SWITCHED);
            MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
        }
    }
    bool TopTabOverlayFlags(bool& market, bool& industry) const override {
        if (!hasOverlayChart) return false;
        market = overlayMarket;
        industry = overlayIndustry;
        return true;
    }
    void TopTabCycleChartSize() override { m_events.push_back("cycle size"); }

    int mode = 0;
    mutable int modeAsks = 0;
    bool hasOverlayChart = true;
    bool overlayMarket = false;
    bool overlayIndustry = false;

private:
    Events& m_events;
};

// The module window or the main frame: records the commands it gets.
class CommandWnd : public CWnd {
public:
    CommandWnd(Events& events, std::string who) : m_events(events), m_who(std::move(who)) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) {
            m_events.push_back(m_who + " " + std::to_string(LOWORD(wParam)));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    Events& m_events;
    std::string m_who;
};

// A test skin with the bar's control names, options 40 pixels wide.
const char8_t* kTestSkin =
    u8R"(<Window>
  <Default name="Option" value="width=&quot;40&quot; group=&quot;KLineTime&quot; selectedbkcolor=&quot;0xFF9A1E1E&quot;"/>
  <HorizontalLayout bkcolor="0xFF1A1A1A">
    <Option name="fenshi" text="分时"/><Option name="Kline1min" text="1分"/><Option name="Kline5min" text="5分"/>
    <Option name="Kline15min" text="15分"/><Option name="Kline30min" text="30分"/><Option name="Kline60min" text="60分"/>
    <Option name="KlineDay" text="日线"/><Option name="KlineMon" text="月线"/>
    <Button name="moreKlineTime" text="更多" width="40"/>
    <Control name="gap"/>
    <Button name="fuquan" text="复权" width="40"/><Button name="diejiapinzhong" text="叠加" width="40"/>
    <Button name="zixuan" text="自选" width="40"/><Button name="huaxian" text="画线" width="40"/>
    <Button name="yincang" width="24"/>
  </HorizontalLayout>
</Window>)";

// Menu 40002 of the period chart library as the bar expects it: pop-up 1 holds the periods at
// position 11 (the eleven items before it stand for the chart menu's others).
void RegisterPeriodMenu() {
    using Item = platform::ui::MenuTemplateItem;
    std::vector<Item> before;
    for (int i = 0; i < 11; ++i)
        before.push_back(i % 4 == 3 ? Item::Separator() : Item("其他", static_cast<UINT>(31000 + i)));
    std::vector<Item> periods;
    for (UINT id = 30213; id <= 30222; ++id) periods.emplace_back("周期", id);
    before.emplace_back("分析周期", periods);
    before.emplace_back("指标窗口个数", std::vector<Item>{Item("一个窗口", 30235)});
    platform::ui::MenuTemplate menu;
    menu.items = {Item("CRClick", {Item("上一股票", 30500)}), Item("HRClick", before)};
    platform::ui::SetMenuResource(platform::ui::ResourceLibrary("periodchart.dll"), MAKEINTRESOURCE(40002),
                                  menu);
}

class MainHQTopTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        m_previousSkins = DuiLib::CPaintManagerUI::GetResourcePath().GetString();
        const std::string folder = testsupport::MakeTempDir("toptab").string();
        DuiLib::CPaintManagerUI::SetResourcePath((folder + "/").c_str());
        std::ofstream(folder + "/MainHqToptab.xml", std::ios::binary) << testsupport::U8(kTestSkin);
        RegisterPeriodMenu();
        if (!AfxGetApp()) m_app = std::make_unique<CWinApp>("toptabtest");
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        m_previousMain = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = &frame;
        ASSERT_TRUE(
            module.CreateEx(0, nullptr, "module", WS_POPUP | WS_VISIBLE, 0, 200, 1200, 60, nullptr, nullptr));
        m_savedPeriod = g_MyPeriod;
        m_savedPower = g_MyFuQuanType;
    }
    void TearDown() override {
        bar.reset();
        module.DestroyWindow();
        AfxGetApp()->m_pMainWnd = m_previousMain;
        frame.DestroyWindow();
        g_MyPeriod = m_savedPeriod;
        g_MyFuQuanType = m_savedPower;
        DuiLib::CPaintManagerUI::SetResourcePath(m_previousSkins.c_str());
        hl::PumpPending(200);
    }
    static void Pump() { hl::PumpPending(500); }

    // The bar as the page makes it, then given the main column's width.
    void MakeBar(int width = 1000) {
        bar = std::make_unique<CMainHQTopTab>(&page);
        ASSERT_TRUE(bar->CreateBar(module.m_hWnd));
        Resize(width);
    }
    void Resize(int width) {
        ::MoveWindow(bar->GetHWND(), 0, 0, width, CMainHQTopTab::kHeight, TRUE);
        Pump();
    }
    CControlUI* Find(const char* name) { return bar->GetPaintManager().FindControl(name); }
    void Click(CControlUI* control) {
        const RECT rc = control->GetPos();
        hl::ClickClient(bar->GetHWND(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        Pump();
    }
    // The index of the selected option, -1 for none.
    int Selected() const {
        int found = -1;
        for (int i = 0; i < CMainHQTopTab::kPeriodCount; ++i)
            if (bar->Option(i)->IsSelected()) found = found == -1 ? i : -2;
        return found;
    }
    // Puts the bar in a state the page showed before (the page's own message; the mode and the
    // period are restored).
    void Select(int index) {
        if (index < 0) {
            bar->Option(0)->AllNoSelect();
        } else {
            const int mode = page.mode;
            const LONG period = g_MyPeriod;
            page.mode = index == 0 ? 0 : 1;
            g_MyPeriod = static_cast<LONG>(CMainHQTopTab::kPeriods[index].command);
            MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
            page.mode = mode;
            g_MyPeriod = period;
        }
        ASSERT_EQ(Selected(), index);
        events.clear();
    }

    Events events;
    FakePage page{events};
    CommandWnd module{events, "module"};
    CommandWnd frame{events, "frame"};
    std::unique_ptr<CMainHQTopTab> bar;

private:
    std::unique_ptr<CWinApp> m_app;
    CWnd* m_previousMain = nullptr;
    std::string m_previousSkins;
    LONG m_savedPeriod = 0;
    LONG m_savedPower = 0;
};

// The page's call: a visible child "DUIWnd" of the module window at its top left, 24 pixels high,
// at first 0 wide, so compact.
TEST_F(MainHQTopTabTest, CreateBarMakesTheVisibleChildOfTheModuleWindow) {
    bar = std::make_unique<CMainHQTopTab>(&page);
    ASSERT_TRUE(bar->CreateBar(module.m_hWnd));
    const HWND hwnd = bar->GetHWND();
    EXPECT_EQ(::GetParent(hwnd), module.m_hWnd);
    char name[32] = {};
    ::GetWindowText(hwnd, name, sizeof name);
    EXPECT_STREQ(name, "DUIWnd");
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE)) & 0x56000000u, 0x56000000u);
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    ::MapWindowPoints(nullptr, module.m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 0);
    EXPECT_EQ(rc.bottom, CMainHQTopTab::kHeight);
    EXPECT_TRUE(bar->IsCompact());
}

TEST_F(MainHQTopTabTest, ChoosingAnOptionSwitchesTheChartFirstThenSendsThePeriod) {
    MakeBar();
    struct Case {
        int mode;
        int selectedBefore;
        const char* option;
        Events expected;
        LONG periodAfter;
    } cases[] = {
        // From the intraday chart: the switch, then the period to the module window.
        {0, 0, "Kline15min", {"input 05", "module 30215"}, 30215},
        {0, 0, "KlineMon", {"input 05", "module 30220"}, 30220},
        // The intraday chart from itself: nothing (the period stays).
        {0, -1, "fenshi", {}, 30218},
        // From the period chart: the switch back only; another period is sent alone.
        {1, 6, "fenshi", {"input 05"}, 30218},
        {1, 6, "Kline1min", {"module 30213"}, 30213},
        {1, -1, "Kline60min", {"module 30217"}, 30217},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        page.mode = c.mode;
        g_MyPeriod = 30218;
        Select(c.selectedBefore);
        Click(Find(c.option));
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(g_MyPeriod, c.periodAfter);
        EXPECT_TRUE(static_cast<COptionUI*>(Find(c.option)->GetInterface("Option"))->IsSelected());
    }
}

TEST_F(MainHQTopTabTest, PeriodMessageSelectsTheOptionOfThePagesStateWithoutSendingIt) {
    MakeBar();
    struct Case {
        int mode;
        LONG period;
        int selectedBefore;
        int selectedAfter;
    } cases[] = {
        {0, 30215, 3, 0},  // the intraday chart whatever the period
        {1, 30213, 0, 1},  {1, 30217, -1, 5}, {1, 30218, 6, 6},
        {1, 30220, 2, 7},  {1, 30008, 0, -1},  // the intraday command is no period
        {1, 30219, 6, -1},                     // week bars: no option for them, the group is cleared
        {1, 30222, 7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        page.mode = c.mode;
        g_MyPeriod = c.period;
        Select(c.selectedBefore);
        MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
        Pump();
        EXPECT_EQ(Selected(), c.selectedAfter);
        EXPECT_EQ(events, Events{});  // following the page sends nothing back to it
        EXPECT_EQ(g_MyPeriod, c.period);
    }
}

TEST_F(MainHQTopTabTest, ChartMessageShowsTheExRightsButtonWithThePeriodChartOnly) {
    MakeBar();
    CControlUI* power = Find("fuquan");
    for (int mode : {1, 0, 0, 1, 0}) {
        page.mode = mode;
        MsgCenter::SendMsg(MsgCenter::MCT_CHART_SWITCHED);
        EXPECT_EQ(power->IsVisible(), mode == 1) << mode;
    }
    EXPECT_TRUE(Find("diejiapinzhong")->IsVisible());
}

TEST_F(MainHQTopTabTest, AtSevenHundredFiftyPixelsOrLessOnlyFourOptionsShow) {
    MakeBar(1000);
    const std::vector<bool> all(8, true);
    const std::vector<bool> compact{true, false, true, false, false, false, true, true};
    struct Case {
        int width;
        std::vector<bool> shown;
    } cases[] = {{751, all}, {750, compact}, {751, all}, {300, compact}, {1600, all}, {0, compact}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Resize(c.width);
        std::vector<bool> shown;
        for (int i = 0; i < 8; ++i) shown.push_back(bar->Option(i)->IsVisible());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(bar->IsCompact(), c.width <= 750);
    }
    // The four options stand side by side, the more button after them.
    Resize(700);
    EXPECT_EQ(bar->Option(2)->GetPos().left, bar->Option(0)->GetPos().right);
    EXPECT_EQ(bar->Option(6)->GetPos().left, bar->Option(2)->GetPos().right);
    EXPECT_EQ(Find("moreKlineTime")->GetPos().left, bar->Option(7)->GetPos().right);
}

TEST_F(MainHQTopTabTest, ButtonsSendTheirCommands) {
    MakeBar();
    Click(Find("zixuan"));
    Click(Find("huaxian"));
    Click(Find("yincang"));
    Click(Find("gap"));
    EXPECT_EQ(events, (Events{"frame 30028", "module 30013", "cycle size"}));
}

TEST_F(MainHQTopTabTest, MenusCheckThePagesStateAndPutTheResourceModuleBack) {
    MakeBar();
    HINSTANCE ours = platform::ui::ResourceLibrary("toptabtest.dll");
    platform::ui::ScopedResourceLibrary current("toptabtest.dll");
    struct Case {
        const char* button;
        std::function<void()> state;
        std::vector<UINT> items;  // the pop-up's commands in order
        std::set<UINT> checked;   // those checked
        UINT choice;              // the user's choice, sent to the module window
    } cases[] = {
        {"fuquan", [] { g_MyFuQuanType = 30212; }, {30210, 30212, 30211}, {30212}, 30211},
        {"fuquan", [] { g_MyFuQuanType = 30210; }, {30210, 30212, 30211}, {30210}, 0},
        {"diejiapinzhong",
         [this] { page.overlayMarket = true, page.overlayIndustry = false; },
         {30014, 33067, 0, 30015, 30016},
         {30014},
         30015},
        {"diejiapinzhong",
         [this] { page.overlayMarket = false, page.overlayIndustry = true; },
         {30014, 33067, 0, 30015, 30016},
         {33067},
         0},
        {"moreKlineTime",
         [this] { g_MyPeriod = 30219, page.mode = 1, Select(6); },
         {30213, 30214, 30215, 30216, 30217, 30218, 30219, 30220, 30221, 30222},
         {30219},
         30221},
        // With the intraday chart's option selected no period is checked.
        {"moreKlineTime",
         [this] { g_MyPeriod = 30219, page.mode = 0, Select(0); },
         {30213, 30214, 30215, 30216, 30217, 30218, 30219, 30220, 30221, 30222},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.state();
        events.clear();
        std::vector<UINT> items;
        std::set<UINT> checked;
        HINSTANCE whileShown = nullptr;
        platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& menu) -> UINT {
            whileShown = AfxGetResourceHandle();
            for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i) {
                const UINT id = menu.GetMenuItemID(i);
                items.push_back(id);
                if (id != 0 && (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED)) checked.insert(id);
            }
            return c.choice;
        });
        Click(Find(c.button));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(whileShown, ours);
        EXPECT_EQ(AfxGetResourceHandle(), ours);
        EXPECT_EQ(events, c.choice ? Events{"module " + std::to_string(c.choice)} : Events{});
    }
}

TEST_F(MainHQTopTabTest, OverlayMenuNeedsAChartWithOverlays) {
    MakeBar();
    page.hasOverlayChart = false;
    int shown = 0;
    platform::ui::ScopedPopupMenuResponder responder([&](const CMenu&) -> UINT {
        ++shown;
        return 0;
    });
    Click(Find("diejiapinzhong"));
    EXPECT_EQ(shown, 0);
    page.hasOverlayChart = true;
    Click(Find("diejiapinzhong"));
    EXPECT_EQ(shown, 1);
}

TEST_F(MainHQTopTabTest, ABarWhoseSkinDoesNotLoadIsLeftOutAndIgnoresThePagesMessages) {
    DuiLib::CPaintManagerUI::SetResourcePath((testsupport::MakeTempDir("noskin").string() + "/").c_str());
    CMainHQTopTab lost(&page);
    EXPECT_FALSE(lost.CreateBar(module.m_hWnd));
    EXPECT_EQ(lost.GetHWND(), nullptr);
    EXPECT_EQ(::GetWindow(module.m_hWnd, GW_CHILD), nullptr);
    MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
    MsgCenter::SendMsg(MsgCenter::MCT_CHART_SWITCHED);
    EXPECT_EQ(page.modeAsks, 0);
}

TEST_F(MainHQTopTabTest, NoCallbackOnceTheBarOrItsWindowIsGone) {
    // The module window taken down first takes the bar's window with it.
    MakeBar();
    module.DestroyWindow();
    Pump();
    MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
    MsgCenter::SendMsg(MsgCenter::MCT_CHART_SWITCHED);
    EXPECT_EQ(page.modeAsks, 0);
    bar.reset();

    // The bar deleted: its registrations went with it.
    ASSERT_TRUE(
        module.CreateEx(0, nullptr, "module", WS_POPUP | WS_VISIBLE, 0, 200, 1200, 60, nullptr, nullptr));
    MakeBar();
    MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
    const int asked = page.modeAsks;
    EXPECT_GT(asked, 0);
    bar.reset();
    MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
    MsgCenter::SendMsg(MsgCenter::MCT_CHART_SWITCHED);
    EXPECT_EQ(page.modeAsks, asked);
}

// The shipped skin: every control the bar finds, the texts, 24 pixels high, every image loaded;
// pictures of the bar wide and compact on the period chart with day bars.
TEST_F(MainHQTopTabTest, ShippedSkinPictures) {
    DuiLib::CPaintManagerUI::SetResourcePath(
        (testsupport::ProgramFolder() / "definesys/DuiSkins/").string().c_str());
    for (int width : {1000, 700}) {
        SCOPED_TRACE(width);
        CommandWnd column(events, "column");
        ASSERT_TRUE(
            column.CreateEx(0, nullptr, "column", WS_POPUP | WS_VISIBLE, 0, 0, width, 40, nullptr, nullptr));
        CMainHQTopTab shipped(&page);
        ASSERT_TRUE(shipped.CreateBar(column.m_hWnd));
        ::MoveWindow(shipped.GetHWND(), 0, 0, width, CMainHQTopTab::kHeight, TRUE);
        Pump();
        DuiLib::CPaintManagerUI& pm = shipped.GetPaintManager();
        const char* texts[] = {"分时", "1分", "5分", "15分", "30分", "60分", "日线", "月线"};
        for (int i = 0; i < 8; ++i) {
            ASSERT_NE(shipped.Option(i), nullptr) << i;
            EXPECT_STREQ(shipped.Option(i)->GetText().GetString(), texts[i]);
        }
        EXPECT_EQ(pm.GetOptionGroup("KLineTime")->GetSize(), 8);
        const std::pair<const char*, const char*> buttons[] = {{"fuquan", "复权"}, {"diejiapinzhong", "叠加"},
                                                               {"zixuan", "自选"}, {"huaxian", "画线"},
                                                               {"yincang", ""},    {"moreKlineTime", "更多"}};
        for (const auto& [name, text] : buttons) {
            CControlUI* control = pm.FindControl(name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_NE(control->GetInterface("Button"), nullptr) << name;
            EXPECT_STREQ(control->GetText().GetString(), text);
            EXPECT_EQ(control->GetPos().bottom - control->GetPos().top, CMainHQTopTab::kHeight) << name;
            EXPECT_LE(control->GetPos().right, width) << name;
        }
        for (const char* image : {"tab_normal", "tab_hot", "tab_selected", "fuquan", "diejia", "zixuan",
                                  "huaxian", "size", "more"})
            EXPECT_NE(pm.GetImage((std::string("MainHqToptab/") + image + ".png").c_str()), nullptr) << image;

        page.mode = 1;
        g_MyPeriod = 30218;
        MsgCenter::SendMsg(MsgCenter::MCT_CHART_SWITCHED);
        MsgCenter::SendMsg(MsgCenter::MCT_PERIOD_CHANGED);
        EXPECT_TRUE(shipped.Option(6)->IsSelected());
        // The mouse over the favourites button shows the hot face.
        const RECT fav = pm.FindControl("zixuan")->GetPos();
        POINT over{(fav.left + fav.right) / 2, 12};
        ::ClientToScreen(shipped.GetHWND(), &over);
        platform::ui::InputMouseMove(over);
        Pump();
        const std::string name =
            "quoteviews_toptab_" + std::string(width > 750 ? "wide" : "compact") + ".png";
        EXPECT_TRUE(hl::SaveWindowPng(column.m_hWnd, (testsupport::PictureFolder() / name).string()));
        platform::ui::InputMouseMove(POINT{1900, 1060});
        column.DestroyWindow();
    }
}

}  // namespace
