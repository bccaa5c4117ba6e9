// The frame's pages as a person moves between them: the main quote page and the company
// information keep the names their tabs had when they opened when a click on another tab and back
// shows them again (the shipped view-type settings name them); the quote table's navigation bar,
// switched on in the settings from another page, is there when the table comes back.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/PasswordPage.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace acceptance {

namespace {

constexpr int kFrameTabBarId = 1000;
constexpr int kSettingsOkId = 1;
// The layout page within the child view.
constexpr int kLayoutPageWindowId = 30;
// The save dialog's name and shortcut edit boxes.
constexpr int kLayoutNameEdit = 1007;
constexpr int kLayoutShortcutEdit = 1364;
// The buttons of the dialogs and message boxes.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
constexpr int kNoButton = 7;

}  // namespace

TEST_P(Acceptance, PagesShownAgainKeepTheNamesOfTheirTabs) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    const Window tabs = Child(frame, "*", kFrameTabBarId);
    ASSERT_TRUE(tabs);
    auto captions = [&] {
        std::vector<DrawnText> texts = Drawn(tabs);
        std::sort(texts.begin(), texts.end(),
                  [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
        std::vector<std::string> out;
        for (const DrawnText& t : texts) out.push_back(t.text);
        return out;
    };
    auto shows = [&](const std::string& caption) {
        const std::vector<std::string> now = captions();
        return std::find(now.begin(), now.end(), caption) != now.end();
    };
    auto clickTab = [&](const std::string& caption) { return ClickText(tabs, caption, 4, 6) && Idle(); };
    auto joined = [&] {
        std::string out;
        for (const std::string& c : captions()) out += c + "|";
        return out;
    };

    // A stock's page from the table: its tab names the stock; F10 opens the company
    // information under "个股资料".
    ASSERT_TRUE(OpenFirstRowCharts(view));
    Key(keys::F10);
    ASSERT_TRUE(WaitFor([&] { return shows(U8(u8"个股资料")); })) << joined();
    std::string stockTab;
    for (const std::string& c : captions())
        if (c != U8(u8"报价表格") && c != U8(u8"个人中心") && c != U8(u8"个股资料")) stockTab = c;
    ASSERT_FALSE(stockTab.empty()) << joined();

    // To the table and back to each page by its tab: each tab keeps its name.
    ASSERT_TRUE(clickTab(U8(u8"报价表格")));
    ASSERT_TRUE(clickTab(U8(u8"个股资料")));
    EXPECT_TRUE(WaitFor([&] { return shows(U8(u8"个股资料")); }, 5000)) << joined();
    EXPECT_FALSE(shows("f10")) << joined();
    ASSERT_TRUE(clickTab(stockTab));
    EXPECT_TRUE(WaitFor([&] { return shows(U8(u8"主分析图")) || shows(stockTab); }, 5000)) << joined();
    EXPECT_FALSE(shows(U8(u8"主图-分时及历史"))) << joined();
    Png(frame, "tabs_after_switching_back");
    KillProgram();
}

TEST_P(Acceptance, TheQuoteTablesNavigationBarFollowsTheSettingChosenOnAnotherPage) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    Window view = QuoteTableView();
    ASSERT_TRUE(view);
    GridPage page;
    ASSERT_TRUE(TablePageShown(view, &page));
    const int codeX = page.titleX.at(static_cast<size_t>(page.Column(U8(u8"代码"))));
    // Another page in front: the personal centre the session opened with.
    const Window tabs = Child(MainFrame(), "*", kFrameTabBarId);
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(ClickText(tabs, U8(u8"个人中心"), 4, 6));
    ASSERT_TRUE(Idle());

    // 系统 → 系统设置 → 常用参数: 启用报价表左侧导航条 ticked, 确定.
    ASSERT_TRUE(OpenMenuBar(U8(u8"系统")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"系统设置")));
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"系统参数"))) && dialog.visible; }));
    const Window strip = Child(dialog, "SysTabControl32");
    ASSERT_TRUE(strip);
    ASSERT_TRUE(WaitFor([&] { return ClickText(strip, U8(u8"常用参数")); }));
    Window box;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Children(dialog))
            if (w.caption == U8(u8"启用报价表左侧导航条") && w.visible) box = w;
        return bool(box);
    }));
    ClickCentre(box);
    ASSERT_TRUE(Idle());
    ClickCentre(Child(dialog, "Button", kSettingsOkId));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"系统参数")); }));
    ASSERT_TRUE(WaitFor([&] { return MainFrame().enabled; }));

    // Back on the table: its columns stand right of the navigation bar.
    view = QuoteTableView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(WaitFor([&] {
        page = ReadGridPage(Drawn(view));
        const int column = page.Column(U8(u8"代码"));
        return column >= 0 && page.titleX[static_cast<size_t>(column)] > codeX + 40;
    })) << DescribePage(page);
    Png(MainFrame(), "table_with_navigation_bar");
    KillProgram();
}

// The quote table's 板块 tab pops its block menu above itself: each of its five classes opens
// its groups (the style and index boards too), and every sub-menu stays inside the main window's
// screen, whole, also for the whole market's regions and industries.
TEST_P(Acceptance, TheBlockTabsMenuOpensEveryClassOnTheScreen) {
    servers = std::make_unique<Servers>(0);
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));
    // The base data with their block classes are in before the menu is asked for.
    const std::filesystem::path groups = Folder() / "data" / "group";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(groups / U8(u8"风格")); }, 30000));
    // Each time a little further right on the tab: two clicks on one spot within the double-click
    // time would be one double click, which a person's clicks seconds apart never are.
    int nudge = 0;
    auto openBlockMenu = [&] {
        if (!ClickText(view, U8(u8"板块"), 2 + nudge, 4)) return false;
        nudge = 6 - nudge;
        return WaitFor([&] { return PopupMenus().size() == 1; }, 10000);
    };
    const Rect screen{0, 0, frame.rect.right, frame.rect.bottom};
    for (const std::string& item : {U8(u8"指数板块"), U8(u8"风格板块"), U8(u8"地区板块"), U8(u8"行业板块")}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(openBlockMenu()) << DrawnJoined(view).substr(0, 400);
        const Window menu = PopupMenus().front();
        bool moved = false;
        for (const DrawnText& t : Drawn(menu)) {
            int x = 0, y = 0;
            if (t.text != item || !ClientPointOf(menu, t, x, y)) continue;
            Move(menu, x + 4, y + 4);
            moved = true;
        }
        ASSERT_TRUE(moved) << DrawnJoined(menu);
        // Its sub-menu opens with the class's groups, inside the screen the frame fills.
        Window sub;
        EXPECT_TRUE(WaitFor(
            [&] {
                for (const Window& m : PopupMenus())
                    if (m.handle != menu.handle) sub = m;
                return bool(sub) && !Drawn(sub).empty();
            },
            10000));
        if (sub) {
            EXPECT_GE(sub.rect.top, screen.top);
            EXPECT_LE(sub.rect.bottom, screen.bottom);
            EXPECT_LE(sub.rect.right, screen.right);
        }
        Png(frame, "block_menu");
        // Escape closes one level at a time (one more would go to the page).
        for (size_t open = PopupMenus().size(); open > 0; --open) {
            Key(keys::Escape);
            ASSERT_TRUE(WaitFor([&] { return PopupMenus().size() < open; }));
        }
    }
    KillProgram();
}

// Escape leaves the drawing tool before it closes anything: the first one hides the tool bar and
// keeps the chart, the next one closes the chart's tab.
TEST_P(Acceptance, EscapeLeavesTheDrawingToolBeforeItClosesTheChart) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(OpenFirstRowCharts(view));
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(U8(u8"日线")) != std::string::npos; }));
    const Window tabs = Child(MainFrame(), "*", kFrameTabBarId);
    ASSERT_TRUE(tabs);
    const size_t pages = Drawn(tabs).size();
    ASSERT_TRUE(OpenMenuBar(U8(u8"分析")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"画线工具")));
    ASSERT_TRUE(WaitFor([&] { return bool(TopLevel(U8(u8"画线工具"))); }));

    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"画线工具")); }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Drawn(tabs).size(), pages);
    EXPECT_NE(DrawnJoined(ChildView()).find(U8(u8"日线")), std::string::npos);
    Key(keys::Escape);
    EXPECT_TRUE(WaitFor([&] { return Drawn(tabs).size() == pages - 1; }));
    KillProgram();
}

// A custom layout the person has not saved is never closed without a question: Escape asks for
// its name, and cancelling keeps it open as it was; connecting the precious-metals session, which
// clears the pages, asks first, 取消 keeps everything and leaves the session alone, 否 lets the
// layout go and connects.
TEST_P(Acceptance, AnUnsavedLayoutIsNeverClosedWithoutAQuestion) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    Window view = ChildView();
    ASSERT_TRUE(view);
    auto layoutPage = [&] {
        for (const Window& c : Children(ChildView()))
            if (c.id == kLayoutPageWindowId && c.visible) return c;
        return Window{};
    };
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) &&
                ChooseMenuItem(U8(u8"新建空白版面")) && MenusClosed());
    ASSERT_TRUE(WaitFor([&] { return bool(layoutPage()); }));
    view = ChildView();
    const int w = view.rect.Width(), h = view.rect.Height();
    auto paneMenu = [&](int x, int y, const std::vector<std::string>& path) {
        RightClick(view, x, y);
        for (const std::string& item : path)
            if (!ChooseMenuItem(item)) return false;
        return MenusClosed();
    };
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"右插入")}));
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"行情报价"), U8(u8"所用市场报价")}));
    auto bothCells = [&] {
        const std::string shown = DrawnJoined(ChildView());
        return shown.find(U8(u8"代码")) != std::string::npos &&
               shown.find(U8(u8"空白单元，点击右键进行设置!")) != std::string::npos;
    };
    ASSERT_TRUE(WaitFor(bothCells)) << DrawnJoined(view).substr(0, 600);

    // Escape: the save dialog asks for a name; 取消 keeps the layout open as it was.
    Key(keys::Escape);
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"保存版面"))); }));
    ClickCentre(Child(dialog, "Button", kCancelButton));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"保存版面")); }));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(layoutPage());
    EXPECT_TRUE(WaitFor(bothCells)) << DrawnJoined(ChildView()).substr(0, 600);

    // 连接贵金属行情 asks before it clears the pages.
    auto connectMetals = [&](int button) {
        if (!OpenMenuBar(U8(u8"系统")) || !ChooseMenuItem(U8(u8"连接贵金属行情"))) return false;
        Window box;
        if (!WaitFor([&] { return bool(box = MessageBox(U8(u8"定制版面尚未保存"))); })) return false;
        ClickCentre(Child(box, "Button", button));
        return WaitFor([&] { return !MessageBox(U8(u8"定制版面尚未保存")); }) && Idle();
    };
    ASSERT_TRUE(connectMetals(kCancelButton));
    EXPECT_TRUE(layoutPage());
    EXPECT_TRUE(WaitFor(bothCells));
    EXPECT_EQ(servers->gjs.ReceivedCount(), 0u);
    Png(MainFrame(), "layout_kept_after_cancel");
    ASSERT_TRUE(connectMetals(kNoButton));
    EXPECT_TRUE(WaitFor([&] { return !layoutPage(); }));
    EXPECT_TRUE(servers->gjs.WaitForReceived(1, 30000));
    KillProgram();
}

// A saved custom layout opens by the shortcut its save dialog gave it: typed on the quote table,
// the search bar lists the layout and Enter opens it.
TEST_P(Acceptance, ASavedLayoutOpensByItsShortcut) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    auto layoutPage = [&] {
        for (const Window& c : Children(ChildView()))
            if (c.id == kLayoutPageWindowId && c.visible) return c;
        return Window{};
    };
    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) &&
                ChooseMenuItem(U8(u8"新建空白版面")) && MenusClosed());
    ASSERT_TRUE(WaitFor([&] { return bool(layoutPage()); }));
    const Window view = ChildView();
    RightClick(view, view.rect.Width() / 2, view.rect.Height() / 2);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"保存当前版面")));
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"保存版面"))); }));
    const Window nameEdit = Child(dialog, "Edit", kLayoutNameEdit);
    ASSERT_TRUE(WaitFor([&] { return Command("focus").value.rfind(nameEdit.handle + " ", 0) == 0; }));
    const std::string name = "desk9";
    Type(name);
    ASSERT_TRUE(WaitFor([&] { return Child(dialog, "Edit", kLayoutNameEdit).caption == name; }));
    const std::string shortcut = Child(dialog, "Edit", kLayoutShortcutEdit).caption;
    ASSERT_FALSE(shortcut.empty());
    ClickCentre(Child(dialog, "Button", kOkButton));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"保存版面")); }));

    // On the quote table the shortcut is typed: the bar lists the layout, Enter opens it.
    ASSERT_TRUE(QuoteTableView());
    ASSERT_TRUE(WaitFor([&] { return !layoutPage(); }));
    Type(shortcut);
    Window bar;
    ASSERT_TRUE(WaitFor([&] {
        bar = SearchBar();
        return bar && DrawnJoined(bar).find(name) != std::string::npos;
    })) << (bar ? DrawnJoined(bar) : std::string("no bar"));
    Png(MainFrame(), "layout_shortcut_typed");
    Key(keys::Enter);
    EXPECT_TRUE(WaitFor([&] { return bool(layoutPage()); }));
    EXPECT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(layoutPage()))
            if (t.text == name) return true;
        return false;
    }));
    KillProgram();
}

// 帮助 → 修改密码 opens the account service's change-password page in its pop-up: the person types
// the old password and the new one twice, and the page sends them to the service.
TEST_P(Acceptance, TheHelpMenusChangePasswordPageTakesANewPassword) {
    if (!IsGtk()) GTEST_SKIP() << "the web engine runs on the GTK display";
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(OpenMenuBar(U8(u8"帮助")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"修改密码")));
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"修改密码"))) && dialog.visible; }));
    const Window content = Child(dialog, "Internet Explorer_Server");
    ASSERT_TRUE(content);
    // The page has come once its background shows below its last line.
    constexpr uint32_t kPageColour = 0x10243E;
    const Rect below{content.rect.left - dialog.rect.left + 300, content.rect.top - dialog.rect.top + 40,
                     content.rect.left - dialog.rect.left + 301, content.rect.top - dialog.rect.top + 41};
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<uint32_t> px = ShownPixels(dialog, below);
            return !px.empty() && px[0] == kPageColour;
        },
        90000));
    // The old password box, then the two new ones by Tab; Enter sends them.
    Click(content, 200, 103);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<uint32_t> px = ShownPixels(
            dialog,
            Rect{content.rect.left - dialog.rect.left + 110, content.rect.top - dialog.rect.top + 103,
                 content.rect.left - dialog.rect.left + 111, content.rect.top - dialog.rect.top + 104});
        return !px.empty() && px[0] == 0xFFD200;  // the box's focus ring
    }));
    Type("demo123");
    Key(keys::Tab);
    Type("n3wpass1");
    Key(keys::Tab);
    Type("n3wpass1");
    Key(keys::Enter);
    EXPECT_TRUE(WaitFor([&] {
        for (const quotesim::HttpRequestInfo& r : servers->http.Requests())
            if (r.method == "POST" && r.path == quotesim::kChangePasswordPath &&
                r.body == "user=demo&old=demo123&new=n3wpass1")
                return true;
        return false;
    }));
    ShownPng(dialog, "change_password");
    KillProgram();
}

}  // namespace acceptance
