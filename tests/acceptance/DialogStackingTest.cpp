// A modal dialog opened from a modal dialog, as a person meets it: the formula manager (Ctrl+F)
// opens centred on the main window, its 新建 opens the formula editor above it; once the editor
// is cancelled the manager is back on top, the main window it disabled takes neither clicks (no
// menu opens) nor keys, and Escape closes the manager, not a tab of the main window. On GTK the
// X server runs without a window manager, so the program keeps the stacking itself.
//
// The smart selection dialog (Ctrl+T) is modeless: it stays above the main window while the main
// window is used. The dialogs it opens are modal: its question before a run and the group chooser
// of 选股入板块 come up above it, and while they show neither it nor the main window takes input.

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

TEST_P(Acceptance, AModalDialogFromADialogStaysAboveTheMainWindow) {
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

TEST_P(Acceptance, TheSmartSelectionDialogAndTheDialogsItOpensStayAboveTheMainWindow) {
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

}  // namespace acceptance
