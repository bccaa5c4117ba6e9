// A modal dialog opened from a modal dialog, as a person meets it: the formula manager (Ctrl+F)
// opens centred on the main window, its 新建 opens the formula editor above it; once the editor
// is cancelled the manager is back on top, the main window it disabled takes neither clicks (no
// menu opens) nor keys, and Escape closes the manager, not a tab of the main window. On GTK the
// X server runs without a window manager, so the program keeps the stacking itself.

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

}  // namespace acceptance
