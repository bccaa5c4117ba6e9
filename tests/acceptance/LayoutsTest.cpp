// Custom layouts as a person makes them: a new empty layout from the features menu, split in
// two through the pane menu, a quote table on the left and the quote board on the right, saved
// through the save dialog under a name of the person's; the quote table and the saved layout
// switched between (the layout comes back with its panes), and after a restart on the same
// program folder the layouts menu still lists it and opens it as it was saved; chosen as the
// start-up layout, it is the page a further start shows.

#include "tests/acceptance/Harness.h"

#include "platform/core/CodePage.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace acceptance {

namespace {

constexpr int kChildViewWindowId = 1;
// The save dialog's name edit box.
constexpr int kLayoutNameEdit = 1007;
// Its shortcut edit box.
constexpr int kLayoutShortcutEdit = 1364;
// The layout page within the child view.
constexpr int kLayoutPageWindowId = 30;

}  // namespace

TEST_P(Acceptance, LayoutsAreMadeSavedSwitchedAndKeptOverARestart) {
    keepFolder = true;
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    Window frame = MainFrame();
    Window view;
    auto findView = [&] {
        for (const Window& c : Children(frame))
            if (c.id == kChildViewWindowId && c.visible && c.parent == frame.handle) view = c;
        return bool(view);
    };
    ASSERT_TRUE(findView());
    // The layout page inside the child view.
    auto layoutPage = [&] {
        for (const Window& c : Children(view))
            if (c.id == kLayoutPageWindowId && c.visible && c.parent == view.handle) return c;
        return Window{};
    };

    auto choose = [&](const std::string& text) { return ChooseMenuItem(text); };
    // A click and what it does.
    auto clickTaken = [&](const Window& window, int x, int y, const std::function<bool()>& taken) {
        Click(window, x, y);
        return WaitFor(taken);
    };
    auto menusClosed = [&] { return MenusClosed(); };
    auto openMenuBar = [&](const std::string& title) { return OpenMenuBar(title); };
    // The layouts sub-menu of the features menu, and one of its items.
    auto layoutsMenu = [&](const std::string& item) {
        return openMenuBar(U8(u8"特色")) && choose(U8(u8"定制面板")) && choose(item) && menusClosed();
    };
    // The pane menu of the layout being edited, at a point of the child view.
    auto paneMenu = [&](int x, int y, const std::vector<std::string>& path) {
        RightClick(view, x, y);
        for (const std::string& item : path)
            if (!choose(item)) return false;
        return menusClosed();
    };
    // The two panes of the saved layout: the quote table's column titles in the left half and
    // the quote board's labels (a stock's or an index's) in the right half.
    auto bothPanes = [&] {
        return WaitFor(
            [&] {
                bool table = false, board = false;
                const int middle = view.rect.left - frame.rect.left + view.rect.Width() / 2;
                for (const DrawnText& t : Drawn(view)) {
                    table = table || (t.text == U8(u8"代码") && t.x < middle);
                    board = board || (t.x > middle && (t.text == U8(u8"委比") || t.text == U8(u8"昨收") ||
                                                       t.text == U8(u8"昨日收盘")));
                }
                return table && board;
            },
            15000);
    };

    // A new empty layout: one pane that asks for the right button.
    ASSERT_TRUE(layoutsMenu(U8(u8"新建空白版面")));
    ASSERT_TRUE(WaitFor([&] { return bool(layoutPage()); }));
    ASSERT_TRUE(findView());
    // Its one pane, being edited, invites the right button.
    ASSERT_TRUE(WaitFor([&] {
        return DrawnJoined(view).find(U8(u8"空白单元，点击右键进行设置!")) != std::string::npos;
    })) << DrawnJoined(view).substr(0, 600);
    Png(frame, "new_layout");

    // Split it, then give each half its pane.
    const int w = view.rect.Width(), h = view.rect.Height();
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"右插入")}));
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"行情报价"), U8(u8"所用市场报价")}));
    ASSERT_TRUE(paneMenu(3 * w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"普通行情信息")}));
    ASSERT_TRUE(bothPanes()) << DrawnJoined(view).substr(0, 600);
    Png(frame, "edited_layout");

    // Saved under a name typed into the save dialog (its shortcut proposed).
    RightClick(view, 3 * w / 4, h / 2);
    ASSERT_TRUE(choose(U8(u8"保存当前版面")));
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"保存版面"))); }));
    Png(dialog, "save_dialog");
    const std::string name = "desk7";
    // The name is typed once the dialog has put the keyboard in its name box.
    const Window nameEdit = Child(dialog, "Edit", kLayoutNameEdit);
    ASSERT_TRUE(nameEdit);
    ASSERT_TRUE(WaitFor([&] { return Command("focus").value.rfind(nameEdit.handle + " ", 0) == 0; }));
    Type(name);
    ASSERT_TRUE(WaitFor([&] { return Child(dialog, "Edit", kLayoutNameEdit).caption == name; }))
        << Child(dialog, "Edit", kLayoutNameEdit).caption;
    const std::string shortcut = Child(dialog, "Edit", kLayoutShortcutEdit).caption;
    ASSERT_FALSE(shortcut.empty());
    const Window ok = Child(dialog, "Button", 1);
    ASSERT_TRUE(clickTaken(ok, ok.rect.Width() / 2, ok.rect.Height() / 2,
                           [&] { return !TopLevel(U8(u8"保存版面")); }));
    // The layout runs on with both panes, its name on the strip of saved layouts above them.
    ASSERT_TRUE(bothPanes()) << DrawnJoined(view).substr(0, 600);
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(layoutPage()))
            if (t.text == name) return true;
        return false;
    })) << DrawnJoined(layoutPage()).substr(0, 600);
    Png(frame, "saved_layout");

    // To the quote table (the frame's first tab) and back to the layout through the layouts
    // menu.
    Window tabs;
    int tabX = 0, tabY = 0;
    ASSERT_TRUE(FirstFrameTab(tabs, tabX, tabY));
    ASSERT_TRUE(clickTaken(tabs, tabX, tabY, [&] { return !layoutPage(); }));
    // The quote table, a page of rows with their prices.
    ASSERT_TRUE(WaitFor(
        [&] {
            size_t rows = 0, prices = 0;
            for (const DrawnText& t : Drawn(view)) {
                rows += t.text.size() == 6 && t.text.find_first_not_of("0123456789") == std::string::npos;
                prices += t.text.find('.') != std::string::npos &&
                          t.text.find_first_not_of("0123456789.") == std::string::npos && t.text != "0.00";
            }
            return rows > 10 && prices > 10;
        },
        15000))
        << DrawnJoined(view).substr(0, 600);
    Png(frame, "table_between");
    ASSERT_TRUE(layoutsMenu(name));
    ASSERT_TRUE(WaitFor([&] { return bool(layoutPage()); }));
    ASSERT_TRUE(bothPanes()) << DrawnJoined(view).substr(0, 600);
    Png(frame, "layout_again");

    // A second start on the same program folder: the layouts menu still has it, as it was saved.
    ASSERT_TRUE(ExitProgram());
    ASSERT_TRUE(LogIn());
    frame = MainFrame();
    view = {};
    ASSERT_TRUE(findView());
    ASSERT_TRUE(layoutsMenu(name));
    ASSERT_TRUE(WaitFor([&] { return bool(layoutPage()); }));
    ASSERT_TRUE(bothPanes()) << DrawnJoined(view).substr(0, 600);
    Png(frame, "layout_after_restart");

    // Chosen as the start-up layout (the setting 设置启动版面 writes): the next start shows it.
    KillProgram();
    const std::filesystem::path custom = Folder() / "config_custom.ini";
    std::string settings = testsupport::ReadBytes(custom);
    const std::string section = platform::Utf8ToGbk(U8(u8"[基本配置]"));
    const size_t at = settings.find(section);
    ASSERT_NE(at, std::string::npos);
    settings.insert(at + section.size(), "\r\nentery_layout=" + platform::Utf8ToGbk(shortcut));
    testsupport::WriteBytes(custom, settings);
    ASSERT_TRUE(LogIn());
    frame = MainFrame();
    view = {};
    ASSERT_TRUE(findView());
    ASSERT_TRUE(WaitFor([&] { return bool(layoutPage()); })) << DrawnJoined(view).substr(0, 600);
    ASSERT_TRUE(bothPanes()) << DrawnJoined(view).substr(0, 600);
    Png(frame, "start_up_layout");
    // The exit through the prompt was taken before the restart: this start ends here.
    KillProgram();
}

}  // namespace acceptance
