// A modal dialog opened from a modal dialog, as a person meets it: the formula manager (Ctrl+F)
// opens centred on the main window, its 新建 opens the formula editor above it; once the editor
// is cancelled the manager is back on top, the main window it disabled takes neither clicks (no
// menu opens) nor keys, and Escape closes the manager, not a tab of the main window. On GTK the
// X server runs without a window manager, so the program keeps the stacking itself.
//
// The smart selection dialog (Ctrl+T) is modeless: it stays above the main window while the main
// window is used. The dialogs it opens are modal: its question before a run and the group chooser
// of 选股入板块 come up above it, and while they show neither it nor the main window takes input.
//
// A window without a caption (the indicator parameter list of the K-line's pane menu) stacks as
// the others do: the parameter box it opens comes up above it, and once that is closed the list
// takes the keyboard again.
//
// Every scenario here also runs under a window manager (openbox), which stacks the windows as it
// sees fit unless the program tells it who owns whom.

#include "tests/acceptance/Harness.h"

#include <cstdlib>
#include <string>

namespace acceptance {

namespace {

int CentreX(const Rect& r) {
    return (r.left + r.right) / 2;
}
int CentreY(const Rect& r) {
    return (r.top + r.bottom) / 2;
}

}  // namespace

// The stacking scenarios, on both displays and on GTK under a window manager.
class Stacking : public Acceptance {};
INSTANTIATE_TEST_SUITE_P(Displays, Stacking,
                         ::testing::Values(Display::Headless, Display::Gtk, Display::GtkWindowManager),
                         DisplayName);

TEST_P(Stacking, AModalDialogFromADialogStaysAboveTheMainWindow) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window main = MainFrame();
    ASSERT_TRUE(main);
    ASSERT_TRUE(QuoteTableView());

    KeyDown(keys::Control);
    Key('F');
    KeyUp(keys::Control);
    Window manager;
    ASSERT_TRUE(WaitFor([&] { return bool(manager = TopLevel(U8(u8"公式管理器"))) && manager.visible; }));
    EXPECT_TRUE(ShownOnTop(manager));
    // Centred on the main window.
    EXPECT_LE(std::abs(CentreX(manager.rect) - CentreX(main.rect)), 2);
    EXPECT_LE(std::abs(CentreY(manager.rect) - CentreY(main.rect)), 2);

    // The formula tree's first node, then 新建: the editor, a modal dialog of the manager.
    const Window tree = Child(manager, "*", 1197);
    ASSERT_TRUE(tree);
    Click(tree, 40, 8);
    ASSERT_TRUE(Idle());
    const Window newButton = Child(manager, "Button", 1326);
    ASSERT_TRUE(newButton);
    ClickCentre(newButton);
    Window editor;
    ASSERT_TRUE(WaitFor([&] { return bool(editor = TopLevel(U8(u8"指标公式编辑器"))) && editor.visible; }));
    EXPECT_TRUE(ShownOnTop(editor));
    EXPECT_LE(std::abs(CentreX(editor.rect) - CentreX(main.rect)), 2);
    Png(editor, "editor_over_manager");

    // Cancelled: the manager is on top again and has the keyboard.
    const Window cancel = Child(editor, "Button", 2);
    ASSERT_TRUE(cancel);
    ClickCentre(cancel);
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"指标公式编辑器")); }));
    manager = TopLevel(U8(u8"公式管理器"));
    ASSERT_TRUE(manager);
    EXPECT_TRUE(ShownOnTop(manager));
    Png(manager, "manager_after_editor");
    EXPECT_FALSE(MainFrame().enabled);

    // A click on the main window's menu bar opens no menu; the manager stays on top.
    Click(main, 60, 12);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(MenusClosed());
    EXPECT_TRUE(ShownOnTop(manager));

    // Escape goes to the manager: it closes, and the main window keeps its quote table.
    Key(keys::Escape);
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"公式管理器")); }));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(MainFrame().enabled);
    EXPECT_TRUE(QuoteTableView());
    EXPECT_TRUE(ExitProgram());
}

TEST_P(Stacking, TheSmartSelectionDialogAndTheDialogsItOpensStayAboveTheMainWindow) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window main = MainFrame();
    ASSERT_TRUE(main);
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));

    KeyDown(keys::Control);
    Key('T');
    KeyUp(keys::Control);
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"智能选股"))) && dialog.visible; }));
    EXPECT_TRUE(ShownOnTop(dialog));
    // A modal dialog the selection dialog opened is on top, and neither window under it takes
    // input: a click on the main window's menu bar opens no menu and the dialog stays on top.
    auto HoldsBoth = [&](const Window& modal, const char* picture) {
        EXPECT_TRUE(ShownOnTop(modal));
        Png(modal, picture);
        EXPECT_FALSE(MainFrame().enabled);
        EXPECT_FALSE(TopLevel(U8(u8"智能选股")).enabled);
        Click(main, 60, 12);
        EXPECT_TRUE(Idle());
        EXPECT_TRUE(MenusClosed());
        EXPECT_TRUE(ShownOnTop(modal));
    };

    // The main window still takes the mouse (the dialog is modeless), and the dialog stays above
    // it: a click on the table's first row, left of the dialog, selects it.
    ASSERT_LT(main.rect.left + 40, dialog.rect.left);
    Click(view, 40, 40);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(MainFrame().enabled);
    EXPECT_TRUE(ShownOnTop(dialog));

    // A condition (系统指标 → 指标选股 → its first formula), then 执行选股: the question about the
    // local day data comes up above the dialog.
    ASSERT_TRUE(AddFirstSmartCondition(dialog)) << DrawnJoined(Child(dialog, "SysListView32", 1342));
    ClickCentre(Child(dialog, "Button", 4284));  // 执行选股
    Window question;
    ASSERT_TRUE(WaitFor([&] { return bool(question = MessageBox(U8(u8"是否下载"))); }));
    HoldsBoth(question, "smart_selection_question");
    // 否: the run goes on without a download and reports its counts.
    ClickCentre(Child(question, "Button", 7));
    ASSERT_TRUE(WaitFor([&] { return !MessageBox(U8(u8"是否下载")); }));
    ASSERT_TRUE(WaitFor(
        [&] { return Child(dialog, "Edit", 1355).caption.find(U8(u8"选中数量")) != std::string::npos; },
        60000))
        << Child(dialog, "Edit", 1355).caption;
    EXPECT_TRUE(MainFrame().enabled);
    EXPECT_TRUE(ShownOnTop(dialog));

    // 选股入板块: the group chooser, opened without a parent, belongs to the dialog the person
    // used: it shows above it and both windows under it wait.
    ClickCentre(Child(dialog, "Button", 4285));
    Window chooser;
    ASSERT_TRUE(WaitFor([&] { return bool(chooser = TopLevel(U8(u8"选择板块"))) && chooser.visible; }));
    HoldsBoth(chooser, "smart_selection_group_chooser");
    // Cancelled: the selection dialog is on top again and both windows take input.
    ClickCentre(Child(chooser, "Button", 2));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"选择板块")); }));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ShownOnTop(dialog));
    EXPECT_TRUE(TopLevel(U8(u8"智能选股")).enabled);
    EXPECT_TRUE(MainFrame().enabled);
    Png(MainFrame(), "smart_selection_after_chooser");

    ASSERT_TRUE(Command("close " + dialog.handle).ok);
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"智能选股")).visible; }));
    EXPECT_TRUE(ExitProgram());
}

TEST_P(Stacking, TheParameterBoxOpensAboveTheCaptionlessParameterList) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenFirstRowCharts(view));
    Key(keys::F5);

    // The K-line's volume pane, right-clicked below its title: 当前指标 → 调整指标参数.
    DrawnText title;
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(ChildView()))
            if (t.text.rfind("VOLUME", 0) == 0) {
                title = t;
                return true;
            }
        return false;
    }));
    const Window chart = ChildView();
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(chart, title, x, y));
    RightClick(chart, x + 10, y + 40);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"当前指标")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"调整指标参数")));

    // The list has no caption: it is the top-level window holding the parameter list.
    Window list, rows;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : Windows()) {
            if (!w.visible || !w.parent.empty()) continue;
            if (Window l = Child(w, "SysListView32", 1011)) {
                list = w;
                rows = l;
                return true;
            }
        }
        return false;
    }));
    EXPECT_TRUE(ShownOnTop(list));
    Png(list, "parameter_list");

    // The first row's current value, read under the list's titles.
    auto firstRowValue = [&](int& rowY) {
        const std::vector<DrawnText> texts = Drawn(rows);
        int titleY = -1, valueX = -1;
        for (const DrawnText& t : texts)
            if (t.text == U8(u8"当前值")) {
                titleY = t.y;
                valueX = t.x;
            }
        rowY = -1;
        std::string value;
        for (const DrawnText& t : texts) {
            if (t.y <= titleY + 4 || std::abs(t.x - valueX) > 30) continue;
            if (rowY < 0 || t.y < rowY) {
                rowY = t.y;
                value = t.text;
            }
        }
        return value;
    };
    int rowY = -1;
    std::string before;
    ASSERT_TRUE(WaitFor([&] { return !(before = firstRowValue(rowY)).empty(); })) << DrawnJoined(rows);
    const std::string wanted = before == "7" ? "8" : "7";

    // The first row, then 修改(E): the parameter box comes up above the list, which waits.
    DrawnText rowText;
    rowText.y = rowY;
    rowText.x = rows.rect.left + 8;
    for (const DrawnText& t : Drawn(rows))
        if (t.y == rowY && t.x < rowText.x + 40) rowText = t;
    int rx = 0, ry = 0;
    ASSERT_TRUE(ClientPointOf(rows, rowText, rx, ry));
    Click(rows, rx + 4, ry + 4);
    ASSERT_TRUE(Idle());
    ClickCentre(Child(list, "Button", 1007));
    Window box;
    ASSERT_TRUE(WaitFor([&] { return bool(box = TopLevel(U8(u8"修改参数"))) && box.visible; }));
    EXPECT_TRUE(ShownOnTop(box));
    Png(box, "parameter_box_over_list");
    for (const Window& w : Windows()) {
        if (w.handle == list.handle) {
            EXPECT_FALSE(w.enabled);
        }
    }

    // A new value typed into 当前值 and confirmed: the list is on top again and shows it.
    const Window value = Child(box, "Edit", 1011);
    ASSERT_TRUE(value);
    ClickCentre(value);
    Key(keys::End);
    for (int i = 0; i < 6; ++i) Key(keys::Back);
    Type(wanted);
    // As a person does, 确认 once the box shows the new value.
    ASSERT_TRUE(WaitFor([&] { return Child(box, "Edit", 1011).caption == wanted; }))
        << Child(box, "Edit", 1011).caption;
    ClickCentre(Child(box, "Button", 1));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"修改参数")); }));
    EXPECT_TRUE(ShownOnTop(list));
    EXPECT_TRUE(WaitFor([&] { return firstRowValue(rowY) == wanted; })) << DrawnJoined(rows);
    Png(list, "parameter_list_after_box");

    // The list takes the keyboard again: Escape closes it.
    Key(keys::Escape);
    EXPECT_TRUE(WaitFor([&] {
        for (const Window& w : Windows())
            if (w.handle == list.handle && w.visible) return false;
        return true;
    }));
    EXPECT_TRUE(MainFrame().enabled);
    KillProgram();
}

}  // namespace acceptance
