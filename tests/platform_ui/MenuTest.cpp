// Menus: the item operations, menu resources, CMenu objects, popup menus chosen by keyboard,
// by mouse and by the test responder, the notifications around them, command-state updates,
// owner-drawn items and the menu bar of a top-level window.
#include "UiTestSupport.h"

#include "support/TestSupport.h"

#include "platform/core/CString.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/Frame.h"
#include "platform/gdi/Gdi.h"
#include "platform/controls/Menu.h"
#include "platform/afx/MessageTable.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/afx/Wnd.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace uitest;
namespace headless = platform::display::headless;

namespace {

// The ids are distinct and non-zero. Zero has to stay free, because a menu tracked with
// TPM_RETURNCMD returns 0 when it is dismissed, and a separator reports 0 as its id.
constexpr UINT kOpen = 100, kSave = 101, kGrayed = 102, kExit = 103, kSubA = 110, kSubB = 111, kChecked = 120;

class MenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // In screen coordinates the owner covers 100..500 by 100..400, so popups tracked at (150,
        // 150) open over it while part of its client area stays uncovered. The test that clicks
        // outside the menu relies on this.
        m_owner = CreateTop(RECT{100, 100, 500, 400});
        ASSERT_TRUE(m_owner);
        // The simulated keys have to reach this window, so it becomes the foreground window and
        // takes the focus before a test presses anything.
        SetForegroundWindow(m_owner);
        SetFocus(m_owner);
        Drain();
    }

    // A popup: 打开(&O) | separator | 保存(&S) | 灰(&G) (grayed) | 更多(&M) > {A(&A), B(&B)} | 退出(&X)
    static HMENU MakePopup() {
        // The submenu is built first because MF_POPUP takes its handle in place of a command id.
        // Once appended it belongs to the parent, so destroying the parent frees both. The tests
        // address the items by fixed positions: 0 open, 1 separator, 2 save, 3 grayed, 4 popup, 5
        // exit. A new item in the middle would shift these.
        HMENU sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, kSubA, "A(&A)");
        AppendMenu(sub, MF_STRING, kSubB, "B(&B)");
        HMENU menu = CreatePopupMenu();
        // The part after the tab is only a shortcut label drawn beside the text. It registers no
        // accelerator.
        AppendMenu(menu, MF_STRING, kOpen, "打开(&O)\tCtrl+O");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, kSave, "保存(&S)");
        AppendMenu(menu, MF_STRING | MF_GRAYED, kGrayed, "灰(&G)");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "更多(&M)");
        AppendMenu(menu, MF_STRING, kExit, "退出(&X)");
        return menu;
    }

    // The keys are queued first because TrackPopupMenu runs its own message loop and returns when
    // the menu closes; that loop then reads them in order. The list therefore has to end in a
    // choice or a dismissal, or the call would go on waiting. The result is a command id only with
    // TPM_RETURNCMD; without it, it is a success flag.
    UINT TrackWithKeys(HMENU menu, const std::vector<UINT>& keys, UINT flags = TPM_RETURNCMD) {
        for (UINT k : keys) headless::PressKey(k);
        return static_cast<UINT>(TrackPopupMenu(menu, flags, 150, 150, 0, m_owner, nullptr));
    }

    HWND m_owner = nullptr;
};

// ---- Item operations ----------------------------------------------------------------------

TEST_F(MenuTest, ItemsAreAddedChangedAndRemovedByPositionAndByCommand) {
    HMENU menu = MakePopup();
    EXPECT_EQ(GetMenuItemCount(menu), 6);
    EXPECT_EQ(GetMenuItemID(menu, 0), kOpen);
    EXPECT_EQ(GetMenuItemID(menu, 1), 0u);                     // separator
    EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(-1));  // popup
    EXPECT_EQ(GetMenuItemID(menu, 9), static_cast<UINT>(-1));  // no such position
    HMENU sub = GetSubMenu(menu, 4);
    ASSERT_TRUE(IsMenu(sub));

    // By command reaches into submenus.
    EXPECT_EQ(CheckMenuItem(menu, kSubB, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    // CheckMenuItem returns the state from before the call, so getting MF_CHECKED here proves that
    // the previous call did set the mark in the submenu.
    EXPECT_EQ(CheckMenuItem(menu, kSubB, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(menu, kGrayed, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, kGrayed, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The item is changed by position and read back by command on the next line, which shows that
    // both ways of addressing reach the same item.
    EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, kOpen, MF_BYCOMMAND) & MF_GRAYED);
    // For a popup item the low byte holds the flags and the next byte the number of items in the
    // submenu, so two items appear as 2 << 8 combined with the flags.
    UINT popupState = GetMenuState(menu, 4, MF_BYPOSITION);
    EXPECT_TRUE(popupState & MF_POPUP);
    EXPECT_EQ(popupState >> 8, 2u);  // the submenu's item count

    // Insert before a command (in the menu that holds it) and before a position.
    ASSERT_TRUE(InsertMenu(menu, kSubB, MF_BYCOMMAND | MF_STRING, 112, "插入"));
    // The new item lands in the submenu, which now reads kSubA, 112, kSubB. The parent keeps its
    // six items.
    EXPECT_EQ(GetMenuItemID(sub, 1), 112u);
    ASSERT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 99, "首"));
    EXPECT_EQ(GetMenuItemID(menu, 0), 99u);
    // ModifyMenu replaces the id along with the text and the state, so the item has to be looked
    // up as 98 from here on.
    ASSERT_TRUE(ModifyMenu(menu, 99, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 98, "改"));
    char text[16];
    // Lengths are counted in bytes without the terminator. A Chinese character takes two bytes in
    // these strings, so a single one gives 2.
    EXPECT_EQ(GetMenuString(menu, 98, text, sizeof text, MF_BYCOMMAND), 2);
    EXPECT_STREQ(text, "改");
    EXPECT_TRUE(GetMenuState(menu, 98, MF_BYCOMMAND) & MF_CHECKED);
    // Deleting the inserted item moves the others back by one, so the popup is at position 4 again
    // for the removal below.
    ASSERT_TRUE(DeleteMenu(menu, 98, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemID(menu, 0), kOpen);

    // RemoveMenu keeps a popup's submenu alive, DeleteMenu and DestroyMenu free it.
    ASSERT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    // Appending the submenu again makes it the parent's property once more, which is why the
    // single DestroyMenu that follows invalidates both handles.
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "更多"));
    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST_F(MenuTest, TextCopiesNeverSplitACharacterAndAMenuCannotHoldItself) {
    HMENU menu = CreatePopupMenu();
    // The text is 1 + 2 + 2 = 5 bytes. A buffer of 5 has room for 4 of them plus the terminator,
    // which would end after the first byte of the last character. The copy stops at 3 bytes
    // instead.
    AppendMenu(menu, MF_STRING, 1, "a中文");
    char buffer[8];
    // Room for "a中" and half of "文": the half character is left out.
    EXPECT_EQ(GetMenuString(menu, 0, buffer, 5, MF_BYPOSITION), 3);
    EXPECT_STREQ(buffer, "a中");
    // With no buffer the call returns the full length, 5, so that a caller can allocate 5 + 1
    // bytes.
    EXPECT_EQ(GetMenuString(menu, 0, nullptr, 0, MF_BYPOSITION), 5);
    // The buffer still holds the text of the earlier copy, so the empty string checked next shows
    // that a failed lookup clears it.
    EXPECT_EQ(GetMenuString(menu, 7, buffer, sizeof buffer, MF_BYPOSITION), 0);
    EXPECT_STREQ(buffer, "");

    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub"));
    // The first menu already holds this submenu, so accepting it here would close a circle.
    // Anything that walks down through submenus, such as a search by command or the destruction of
    // the tree, would then find no end.
    EXPECT_FALSE(AppendMenu(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "loop"));
    EXPECT_FALSE(AppendMenu(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "self"));
    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, 12345, "not a menu"));
    // This frees the submenu as well. The refused calls attached nothing, so there is nothing else
    // to release.
    DestroyMenu(menu);
}

TEST_F(MenuTest, RadioItemsAndItemInfo) {
    HMENU menu = CreatePopupMenu();
    for (UINT id = 1; id <= 4; ++id) AppendMenu(menu, MF_STRING, id, "r");
    // The group is the range 1 to 3 and the fourth argument names the item to mark. Marking 2 and
    // then 3 has to clear 2, because one call sets the chosen item and unchecks the rest of the
    // range.
    ASSERT_TRUE(CheckMenuRadioItem(menu, 1, 3, 2, MF_BYCOMMAND));
    EXPECT_TRUE(GetMenuState(menu, 2, MF_BYCOMMAND) & MF_CHECKED);
    ASSERT_TRUE(CheckMenuRadioItem(menu, 1, 3, 3, MF_BYCOMMAND));
    EXPECT_FALSE(GetMenuState(menu, 2, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_CHECKED);
    // The range runs to position 9 but the menu has four items, so the call is refused.
    EXPECT_FALSE(CheckMenuRadioItem(menu, 0, 9, 1, MF_BYPOSITION));

    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    // FALSE means that 3 is a command id; the calls below pass TRUE and use a position. The radio
    // type seen here was set by CheckMenuRadioItem, since the items were added as plain strings.
    ASSERT_TRUE(GetMenuItemInfo(menu, 3, FALSE, &info));
    EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
    EXPECT_TRUE(info.fState & MFS_CHECKED);
    // The mask decides which fields are read, so this call changes the text and the item data and
    // ignores the type, state and id left in the structure by the query above.
    info.fMask = MIIM_STRING | MIIM_DATA;
    info.dwItemData = 77;
    char text[] = "新文字";
    info.dwTypeData = text;
    ASSERT_TRUE(SetMenuItemInfo(menu, 0, TRUE, &info));
    MENUITEMINFO back{};
    back.cbSize = sizeof back;
    back.fMask = MIIM_STRING | MIIM_DATA;
    char buffer[32];
    back.dwTypeData = buffer;
    // cch works in both directions: it goes in as the buffer's capacity, 32, and comes back as the
    // length of the text, 6 bytes for three characters.
    back.cch = sizeof buffer;
    ASSERT_TRUE(GetMenuItemInfo(menu, 0, TRUE, &back));
    EXPECT_STREQ(buffer, "新文字");
    EXPECT_EQ(back.cch, 6u);
    EXPECT_EQ(back.dwItemData, 77u);
    DestroyMenu(menu);
}

TEST_F(MenuTest, MenusLoadFromTheirLibrarysResources) {
    using platform::ui::MenuTemplate;
    using platform::ui::MenuTemplateItem;
    // The template is registered in code under id 128 of this library. The frame test also uses id
    // 128 but names another library, which keeps the two templates apart.
    HINSTANCE lib = platform::ui::ResourceLibrary("menutest.dll");
    platform::ui::SetMenuResource(
        lib, MAKEINTRESOURCE(128),
        MenuTemplate{
            {MenuTemplateItem("文件(&F)", {MenuTemplateItem("打开", kOpen), MenuTemplateItem::Separator(),
                                           MenuTemplateItem("最近", {MenuTemplateItem("一", 201)})}),
             MenuTemplateItem("帮助(&H)", {MenuTemplateItem("关于", 300, MF_GRAYED)})}});
    HINSTANCE previous = AfxGetResourceHandle();
    // LoadMenu with a numeric id looks in the current resource handle, so the library is made
    // current for the load and the earlier handle is put back straight afterwards. The handle is
    // shared by the whole process, and leaving it changed would affect later tests.
    AfxSetResourceHandle(lib);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    AfxSetResourceHandle(previous);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "帮助(&H)");
    // The returned object is a wrapper kept by the framework, not a new object for the caller, so
    // it must not be deleted. It refers to the submenu that the loaded menu owns.
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetMenuItemCount(), 3u);
    EXPECT_EQ(file->GetMenuItemID(1), 0u);
    EXPECT_EQ(file->GetSubMenu(2)->GetMenuItemID(0), 201u);
    EXPECT_TRUE(menu.GetMenuState(300, MF_BYCOMMAND) & MF_GRAYED);
    // A second load gives a separate menu.
    CMenu again;
    ASSERT_TRUE(again.LoadMenu(128));
    // Each CMenu destroys its menu in its destructor. If both loads shared one handle, the second
    // destructor would act on a menu that is already gone.
    EXPECT_NE(again.m_hMenu, menu.m_hMenu);
    // An id the library does not hold loads nothing.
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(129));
}

TEST_F(MenuTest, MenuObjectsAttachDetachAndWrapHandles) {
    HMENU h = MakePopup();
    CMenu* temp = CMenu::FromHandle(h);
    ASSERT_TRUE(temp);
    EXPECT_EQ(CMenu::FromHandle(h), temp);  // the same wrapper while the menu lives
    // Creating a wrapper through FromHandle does not make it permanent. The permanent lookup finds
    // objects that were attached, and none has been so far.
    EXPECT_EQ(CMenu::FromHandlePermanent(h), nullptr);
    // The submenu's handle is fetched while the parent still exists, so that it can be tested
    // after the parent has been destroyed.
    HMENU sub = ::GetSubMenu(h, 4);
    {
        CMenu owner;
        ASSERT_TRUE(owner.Attach(h));
        // After Attach the lookup returns the attached object in place of the temporary wrapper,
        // so code that starts from a bare handle reaches the object that owns the menu.
        EXPECT_EQ(CMenu::FromHandle(h), &owner);
        EXPECT_EQ(CMenu::FromHandlePermanent(h), &owner);
        CMenu other;
        EXPECT_FALSE(other.Attach(h));  // one permanent object per menu
    }
    // The owner's destructor destroyed the menu and its submenu.
    EXPECT_FALSE(IsMenu(h));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(CMenu::FromHandle(h), nullptr);

    CMenu kept;
    ASSERT_TRUE(kept.CreatePopupMenu());
    // Detach passes ownership to the caller. The object's destructor then has nothing to destroy,
    // and the handle has to be freed by hand below.
    HMENU detached = kept.Detach();
    EXPECT_TRUE(IsMenu(detached));
    EXPECT_EQ(kept.GetSafeHmenu(), nullptr);
    DestroyMenu(detached);
}

// ---- Command-state updates ----------------------------------------------------------------

// A command target with update handlers for some commands and plain handlers for others.
class Commands : public CCmdTarget {
protected:
    // The table is a function-local static, so the returned pointer stays valid after the call. It
    // is chained to the base class's table, where the search goes on for ids that are not listed
    // here.
    const platform::ui::MessageTable* GetMessageTable() const override {
        using Map = platform::ui::MessageMap<Commands>;
        static constexpr platform::ui::MessageEntry kEntries[] = {
            Map::UpdateUI<&Commands::Disable>(kSave),
            Map::UpdateUI<&Commands::CheckAndRename>(kChecked),
            Map::UpdateUI<&Commands::Disable>(kSubA),  // the first item of a submenu stands for its popup
                                                       // item
            Map::Command<&Commands::Nothing>(kOpen),
            Map::Command<&Commands::Nothing>(kExit),
        };
        static const platform::ui::MessageTable kTable(kEntries, CCmdTarget::GetMessageTable());
        return &kTable;
    }

private:
    void Disable(CCmdUI* ui) { ui->Enable(FALSE); }
    void CheckAndRename(CCmdUI* ui) {
        ui->SetCheck(1);
        ui->SetText("已选");
    }
    void Nothing() {}
};

TEST_F(MenuTest, UpdateHandlersEnableCheckAndRenameItemsAndUnhandledItemsAreDisabled) {
    HMENU menu = MakePopup();
    AppendMenu(menu, MF_STRING, kChecked, "选择");
    Commands target;
    // TRUE asks for items without any handler to be disabled. kOpen and kExit have command
    // handlers and stay enabled, kSave is grayed by its update handler, and kGrayed has neither
    // kind and ends up grayed.
    platform::ui::UpdateMenuCmdUI(CMenu::FromHandle(menu), &target, TRUE);
    EXPECT_FALSE(GetMenuState(menu, kOpen, MF_BYCOMMAND) & MF_GRAYED);   // has a handler
    EXPECT_TRUE(GetMenuState(menu, kSave, MF_BYCOMMAND) & MF_GRAYED);    // disabled by its update handler
    EXPECT_TRUE(GetMenuState(menu, kGrayed, MF_BYCOMMAND) & MF_GRAYED);  // no handler at all
    EXPECT_FALSE(GetMenuState(menu, kExit, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, kChecked, MF_BYCOMMAND) & MF_CHECKED);
    char text[16];
    GetMenuString(menu, kChecked, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "已选");
    // The popup item itself is never changed through its submenu's first command.
    EXPECT_FALSE(GetMenuState(menu, 4, MF_BYPOSITION) & MF_GRAYED);
    DestroyMenu(menu);
}

// A frame with a handler for kOpen, an update handler that checks kSave, and nothing for kExit.
class CommandFrame : public CFrameWnd {
public:
    // Counts the runs of the kOpen handler, so a test can wait for the command to arrive and would
    // notice a second delivery.
    int opened = 0;

protected:
    // kExit is left out of the table so that the frame shows what happens to an item without a
    // handler. kSave has an update handler but no command handler.
    const platform::ui::MessageTable* GetMessageTable() const override {
        using Map = platform::ui::MessageMap<CommandFrame>;
        static constexpr platform::ui::MessageEntry kEntries[] = {
            Map::Command<&CommandFrame::OnOpen>(kOpen),
            Map::UpdateUI<&CommandFrame::OnUpdateSave>(kSave),
        };
        static const platform::ui::MessageTable kTable(kEntries, CFrameWnd::GetMessageTable());
        return &kTable;
    }

private:
    void OnOpen() { ++opened; }
    void OnUpdateSave(CCmdUI* ui) { ui->SetCheck(1); }
};

TEST_F(MenuTest, AFramesPopupsRunItsUpdateHandlersAndItsCommandsReachIt) {
    using platform::ui::MenuTemplate;
    using platform::ui::MenuTemplateItem;
    HINSTANCE lib = platform::ui::ResourceLibrary("menuframe.dll");
    platform::ui::SetMenuResource(
        lib, MAKEINTRESOURCE(128),
        MenuTemplate{{MenuTemplateItem(
            "文件(&F)", {MenuTemplateItem("打开(&O)", kOpen), MenuTemplateItem("保存(&S)", kSave),
                         MenuTemplateItem("退出(&X)", kExit)})}});
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(lib);
    // The frame is created with new and not deleted here: as usual for a CFrameWnd, the object
    // deletes itself when its window is destroyed. The pointer must not be used after
    // DestroyWindow at the end of the test.
    auto* frame = new CommandFrame;
    // The menu name is a resource id that is looked up during Create, so the library has to stay
    // the current resource handle until this call returns.
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 450, 350),
                              nullptr, MAKEINTRESOURCE(128)));
    AfxSetResourceHandle(previous);
    CMenu* bar = frame->GetMenu();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetMenuItemCount(), 1u);
    CMenu* file = bar->GetSubMenu(0);
    SetForegroundWindow(frame->m_hWnd);
    frame->SetFocus();

    // The update handlers run when the popup opens: kSave checked, kExit (no handler) greyed.
    UINT saveState = 0, exitState = 0;
    {
        // The responder stands in for the user: it receives the popup after the update handlers
        // have run, and its return value is taken as the choice. It is limited to this block so
        // that the keyboard part below goes through the real menu loop.
        platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& shown) {
            saveState = shown.GetMenuState(kSave, MF_BYCOMMAND);
            exitState = shown.GetMenuState(kExit, MF_BYCOMMAND);
            return kExit;  // greyed: dismissed
        });
        EXPECT_EQ(static_cast<UINT>(file->TrackPopupMenu(TPM_RETURNCMD, 100, 100, frame)), 0u);
    }
    EXPECT_TRUE(saveState & MF_CHECKED);
    EXPECT_TRUE(exitState & MF_GRAYED);

    // Chosen from the menu bar with the keyboard, the command reaches the frame's handler.
    headless::KeyDown(VK_MENU);
    // F is pressed while Alt is held, which opens the matching popup from the bar. The later O
    // comes without Alt and is matched against the mnemonics inside that popup.
    headless::PressKey('F');
    headless::KeyUp(VK_MENU);
    headless::PressKey('O');
    PumpFor([&] { return frame->opened == 1; });
    frame->DestroyWindow();
}

// ---- Popup menus by keyboard --------------------------------------------------------------

TEST_F(MenuTest, KeyboardChoosesItemsSkippingSeparatorsAndRefusingGrayedOnes) {
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        UINT expected;
    };
    // A grayed item can be highlighted but not chosen: three Downs go from open to save to the
    // grayed item, Return does nothing there, and Escape has to end the menu. In the right-arrow
    // case, two Ups reach exit and then the popup item, Right opens the submenu on its first item,
    // and Down moves to kSubB. After M and Left the highlight is back on the popup item, so Down
    // leads to exit.
    const Case cases[] = {
        {"first item", {VK_DOWN, VK_RETURN}, kOpen},
        {"separator skipped", {VK_DOWN, VK_DOWN, VK_RETURN}, kSave},
        {"up wraps to the last", {VK_UP, VK_RETURN}, kExit},
        {"escape dismisses", {VK_DOWN, VK_ESCAPE}, 0},
        {"grayed item not chosen", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},
        {"mnemonic", {'S'}, kSave},
        {"mnemonic of a grayed item", {'G', VK_ESCAPE}, 0},
        {"submenu by right arrow", {VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, kSubB},
        {"submenu by mnemonic", {'M', 'B'}, kSubB},
        {"left closes the submenu", {'M', VK_LEFT, VK_DOWN, VK_RETURN}, kExit},
        {"escape closes one level", {'M', VK_ESCAPE, VK_DOWN, VK_RETURN}, kExit},
        {"alt closes everything", {'M', VK_MENU}, 0},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh menu, and the queue is emptied afterwards, so that neither a
        // highlight nor an unread key can carry over into the next case.
        HMENU menu = MakePopup();
        EXPECT_EQ(TrackWithKeys(menu, c.keys), c.expected) << c.name;
        DestroyMenu(menu);
        Drain();
    }
}

TEST_F(MenuTest, WithoutReturnCmdTheChoiceIsPostedAsWmCommand) {
    Log::Get().Watch({WM_COMMAND});
    HMENU menu = MakePopup();
    // With flags of 0 the return value is a success flag, so the chosen id can be seen only in the
    // message.
    EXPECT_EQ(TrackWithKeys(menu, {'S'}, 0), TRUE);
    EXPECT_EQ(Log::Get().Count(m_owner, WM_COMMAND), 0);  // posted, not sent
    PumpFor([&] { return Log::Get().Count(m_owner, WM_COMMAND) == 1; });
    auto entries = Log::Get().Entries();
    // A menu command carries the id in the low word of wParam. A high word of 0 marks a menu as
    // the source, where an accelerator would give 1, and lParam is 0 because no control sent it.
    EXPECT_EQ(LOWORD(entries[0].wParam), kSave);
    EXPECT_EQ(HIWORD(entries[0].wParam), 0);
    EXPECT_EQ(entries[0].lParam, 0);
    // Dismissed: still TRUE, nothing posted.
    Log::Get().Watch({WM_COMMAND});
    // Calling Watch again started a new record, so the command counted above no longer shows in
    // the count that follows.
    EXPECT_EQ(TrackWithKeys(menu, {VK_ESCAPE}, 0), TRUE);
    Drain();
    EXPECT_EQ(Log::Get().Count(m_owner, WM_COMMAND), 0);
    DestroyMenu(menu);
}

TEST_F(MenuTest, TheOwnerHearsTheMenuLoopUnlessNoNotify) {
    const std::vector<UINT> watched{WM_ENTERMENULOOP,   WM_INITMENU,     WM_INITMENUPOPUP, WM_MENUSELECT,
                                    WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND};
    Log::Get().Watch(watched);
    HMENU menu = MakePopup();
    HMENU sub = GetSubMenu(menu, 4);
    EXPECT_EQ(TrackWithKeys(menu, {'M', VK_RETURN}), kSubA);
    auto entries = Log::Get().Entries();
    std::vector<UINT> messages;
    for (const auto& e : entries) messages.push_back(e.message);
    // The whole sequence is compared, so an extra or missing message fails too. Indices 2 and 3
    // are the popup opening and its popup item being selected, 4 and 5 the same for the submenu
    // and kSubA. Then both popups close, and 8 and 9 report the end. WM_COMMAND is watched but
    // absent, because TPM_RETURNCMD hands the id to the caller.
    EXPECT_EQ(messages, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT,
                                           WM_INITMENUPOPUP, WM_MENUSELECT, WM_UNINITMENUPOPUP,
                                           WM_UNINITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP}));
    // The popup item's selection names its position and MF_POPUP; the submenu opens with its index.
    EXPECT_EQ(LOWORD(entries[3].wParam), 4);
    EXPECT_TRUE(HIWORD(entries[3].wParam) & MF_POPUP);
    EXPECT_EQ(reinterpret_cast<HMENU>(entries[4].wParam), sub);
    EXPECT_EQ(LOWORD(entries[4].lParam), 4);
    EXPECT_EQ(LOWORD(entries[5].wParam), kSubA);
    EXPECT_EQ(HIWORD(entries[8].wParam), 0xFFFF);  // the menu closed

    Log::Get().Watch(watched);
    EXPECT_EQ(TrackWithKeys(menu, {'S'}, TPM_RETURNCMD | TPM_NONOTIFY), kSave);
    Drain();
    EXPECT_TRUE(Log::Get().Entries().empty());
    DestroyMenu(menu);
}

TEST_F(MenuTest, UnknownLettersAskTheOwnerThroughWmMenuChar) {
    HMENU menu = MakePopup();
    // Neither Z nor Q is a mnemonic in this menu, so both end up as WM_MENUCHAR. The message
    // carries a character, not a key code, hence the lower-case comparison for a key pressed
    // without Shift. Returning nullopt leaves every other message to the normal processing.
    Log::Get().SetHandler(m_owner, [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_MENUCHAR) return std::nullopt;
        // 'z' executes the item at position 5; anything else closes the menu.
        if (LOWORD(wParam) == 'z') return MAKELRESULT(5, MNC_EXECUTE);
        // The low word of the answer is an item position and the high word the action. For Z,
        // position 5 is the exit item; for a close, the position plays no part.
        return MAKELRESULT(0, MNC_CLOSE);
    });
    EXPECT_EQ(TrackWithKeys(menu, {'Z'}), kExit);
    EXPECT_EQ(TrackWithKeys(menu, {'Q', VK_RETURN}), 0u);
    DestroyMenu(menu);
}

// ---- Popup menus by mouse -----------------------------------------------------------------

// Runs `action` once from inside the menu loop (a thread timer), after the popup has shown.
std::map<UINT_PTR, std::function<void()>>& Pending() {
    // A timer callback receives just the timer id and cannot carry captured variables, so the
    // actions are kept here under that id.
    static std::map<UINT_PTR, std::function<void()>> pending;
    return pending;
}

// A timer repeats until it is killed, so it is stopped first to make the action run once. The
// action is moved out and its entry erased before the call, because the action may itself call
// RunLater and change the map. An id without an entry is ignored.
void LaterProc(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto it = Pending().find(id);
    if (it == Pending().end()) return;
    std::function<void()> action = std::move(it->second);
    Pending().erase(it);
    action();
}

// The timer fires when messages are being dispatched, so an action set up just before
// TrackPopupMenu runs inside the menu's loop. The entry can be stored after SetTimer because
// nothing is dispatched in between. Variables captured by reference must outlive the delay: a
// nested action may use the test's variables but not the locals of the action that scheduled it.
void RunLater(std::function<void()> action, UINT delayMs = 20) {
    UINT_PTR id = SetTimer(nullptr, 0, delayMs, LaterProc);
    Pending()[id] = std::move(action);
}

POINT CenterOf(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(MenuTest, MouseChoosesAnItemAndOpensSubmenusByHovering) {
    HMENU menu = MakePopup();
    HMENU sub = GetSubMenu(menu, 4);
    RunLater([&] {
        RECT r{};
        // The rectangle is asked for inside the loop because the popup is laid out when it is
        // shown. It is in screen coordinates, which is what the simulated click takes.
        ASSERT_TRUE(GetMenuItemRect(m_owner, menu, 2, &r));
        headless::Click(CenterOf(r));
    });
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr)), kSave);

    // Hovering over the popup item opens the submenu; a click there chooses.
    RunLater([&] {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(m_owner, menu, 4, &r));
        headless::MouseMove(CenterOf(r));
        // The second step is a separate timer so that the loop can first handle the mouse move and
        // open the submenu. Before that, the submenu has no position on the screen to ask for.
        RunLater([&] {
            RECT s{};
            ASSERT_TRUE(GetMenuItemRect(m_owner, sub, 1, &s));
            headless::Click(CenterOf(s));
        });
    });
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr)), kSubB);
    DestroyMenu(menu);
}

TEST_F(MenuTest, AClickOutsideDismissesTheMenuAndIsEaten) {
    HMENU menu = MakePopup();
    Log::Get().Watch({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_COMMAND});
    // The point is inside the owner's client area but beyond the popup, so without the menu's
    // capture the owner itself would receive this click.
    RunLater([&] { headless::ClickClient(m_owner, POINT{350, 250}); });
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr)), 0u);
    // Any click or command still in the queue is delivered here, before the counts are checked.
    // Otherwise a message on its way would be missed.
    Drain();
    EXPECT_EQ(Log::Get().Count(m_owner, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Log::Get().Count(m_owner, WM_COMMAND), 0);

    // A click on a grayed item leaves the menu open.
    RunLater([&] {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(m_owner, menu, 3, &r));
        headless::Click(CenterOf(r));
        // The click on the grayed item does not end the loop, so Escape has to.
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr)), 0u);
    DestroyMenu(menu);
}

TEST_F(MenuTest, RightButtonChoosesOnlyWithTpmRightButton) {
    HMENU menu = MakePopup();
    // The same action serves both runs. Without TPM_RIGHTBUTTON the click chooses nothing and
    // Escape ends the menu with 0; with the flag the click has already chosen the item before
    // Escape matters.
    auto rightClickOnSave = [&] {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(m_owner, menu, 2, &r));
        headless::Click(CenterOf(r), 1);
        headless::PressKey(VK_ESCAPE);
    };
    RunLater(rightClickOnSave);
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr)), 0u);
    RunLater(rightClickOnSave);
    EXPECT_EQ(static_cast<UINT>(
                  TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 150, 150, 0, m_owner, nullptr)),
              kSave);
    DestroyMenu(menu);
}

TEST_F(MenuTest, BreaksStartNewColumnsAndCheckBitmapsAreKept) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "一");
    AppendMenu(menu, MF_STRING, 2, "二");
    AppendMenu(menu, MF_STRING | MF_MENUBARBREAK, 3, "三");
    HBITMAP on = CreateBitmap(8, 8, 1, 32, nullptr), off = CreateBitmap(8, 8, 1, 32, nullptr);
    // The unchecked bitmap comes before the checked one in this call, so off is passed first. The
    // query below verifies that the two were not swapped.
    ASSERT_TRUE(SetMenuItemBitmaps(menu, 1, MF_BYCOMMAND, off, on));
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    ASSERT_TRUE(GetMenuItemInfo(menu, 1, FALSE, &info));
    EXPECT_EQ(info.hbmpChecked, on);
    EXPECT_EQ(info.hbmpUnchecked, off);
    RECT r1{}, r2{}, r3{};
    RunLater([&] {
        GetMenuItemRect(m_owner, menu, 0, &r1);
        GetMenuItemRect(m_owner, menu, 1, &r2);
        GetMenuItemRect(m_owner, menu, 2, &r3);
        headless::PressKey(VK_ESCAPE);
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr);
    EXPECT_EQ(r2.top, r1.bottom);
    EXPECT_GE(r3.left, r1.right);  // the third item heads a second column
    EXPECT_EQ(r3.top, r1.top);
    DestroyMenu(menu);
    // A menu does not own its check bitmaps, so they are deleted separately, after the menu that
    // refers to them is gone.
    DeleteObject(on);
    DeleteObject(off);
}

TEST_F(MenuTest, PopupsAreAlignedToThePointAndKeptOnTheScreen) {
    HMENU menu = MakePopup();
    struct Case {
        UINT flags;
        POINT at;
        bool rightOfPoint, belowPoint;
    };
    // In the third case a screen 1920 pixels wide leaves 10 pixels to the right of the point, so
    // the popup has to open to the left and upwards although the flags ask for the opposite.
    const Case cases[] = {
        {TPM_LEFTALIGN | TPM_TOPALIGN, {300, 300}, true, true},
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {300, 300}, false, false},
        {TPM_LEFTALIGN | TPM_TOPALIGN, {1910, 1070}, false, false},  // flipped to stay on the screen
    };
    for (const Case& c : cases) {
        RECT item{};
        RunLater([&] {
            GetMenuItemRect(m_owner, menu, 0, &item);
            headless::PressKey(VK_ESCAPE);
        });
        TrackPopupMenu(menu, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, 0, m_owner, nullptr);
        // The first item's position stands for that of the whole popup: a left edge at or beyond
        // the point means that it opened to the right.
        EXPECT_EQ(item.left >= c.at.x, c.rightOfPoint) << c.at.x;
        EXPECT_EQ(item.top >= c.at.y, c.belowPoint) << c.at.y;
        EXPECT_LE(item.right, 1920);
    }
    DestroyMenu(menu);
}

// Popups and sub-menus stay inside the work area (the desktop without its panels): a sub-menu
// hanging from an item near its bottom is moved up into it, and one that would cross its right
// edge opens to the left of its parent.
TEST_F(MenuTest, SubmenusStayInsideTheWorkArea) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    ASSERT_LT(work.bottom, GetSystemMetrics(SM_CYSCREEN));  // a panel below the work area
    HMENU sub = CreatePopupMenu();
    // Sixteen items make the submenu tall enough that it would run past the bottom of the work
    // area if it hung from a parent item near that edge.
    for (UINT i = 0; i < 16; ++i) AppendMenu(sub, MF_STRING, 200 + i, "子菜单项");
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kOpen, "打开");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "地区板块");
    struct Case {
        POINT at;
        UINT flags;
    };
    // Above a point at the bottom of the work area (a tab strip's menu), and at its right edge.
    for (const Case& c : {Case{{150, work.bottom - 20}, TPM_BOTTOMALIGN}, Case{{work.right - 60, 300}, 0u}}) {
        SCOPED_TRACE(c.at.x);
        RECT parent{}, first{}, last{};
        RunLater([&] {
            ASSERT_TRUE(GetMenuItemRect(m_owner, menu, 1, &parent));
            headless::MouseMove(CenterOf(parent));
            RunLater([&] {
                GetMenuItemRect(m_owner, sub, 0, &first);
                GetMenuItemRect(m_owner, sub, 15, &last);
                // The first Escape closes the submenu and the second closes the popup, which ends
                // the tracking call.
                headless::PressKey(VK_ESCAPE);
                headless::PressKey(VK_ESCAPE);
            });
        });
        TrackPopupMenu(menu, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, 0, m_owner, nullptr);
        // The rectangles start out as zeros, and a zero rectangle would pass the upper limits
        // below. This check shows that the submenu was really open and measured.
        EXPECT_GT(last.bottom, last.top);
        EXPECT_LE(last.bottom, work.bottom);
        EXPECT_GE(first.top, work.top);
        EXPECT_LE(last.right, work.right);
        // Beside its parent item, on whichever side has the room.
        EXPECT_TRUE(first.left >= parent.right - 8 || first.right <= parent.left + 8);
    }
    DestroyMenu(menu);
}

// A menu taller than the work area fits in it and scrolls: its last items are out of view at
// first; the keyboard brings the item it reaches into view, the wheel and the lower strip scroll.
TEST_F(MenuTest, AMenuTallerThanTheWorkAreaScrolls) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    HMENU menu = CreatePopupMenu();
    constexpr UINT kItems = 90;
    for (UINT i = 0; i < kItems; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "板块%02u", i);
        AppendMenu(menu, MF_STRING, 300 + i, text);
    }
    RECT window{}, last{}, afterWheel{}, afterStrip{}, reached{};
    RECT firstAtStart{};
    // Each step is nested in the one before it, so that the loop can process the input and scroll
    // before the next rectangle is read. All the rectangles belong to the test and are compared
    // after the menu has closed.
    RunLater([&] {
        ASSERT_TRUE(GetMenuItemRect(m_owner, menu, 0, &firstAtStart));
        // "#32768" is the system's window class for popup menus. The window is needed because the
        // item rectangles do not show how much of the menu is visible.
        HWND popup = FindWindow("#32768", nullptr);
        ASSERT_TRUE(popup);
        GetWindowRect(popup, &window);
        GetMenuItemRect(m_owner, menu, kItems - 1, &last);
        // The wheel, one notch down: the first item moves up.
        headless::Wheel(CenterOf(window), -WHEEL_DELTA);
        RunLater([&] {
            GetMenuItemRect(m_owner, menu, 0, &afterWheel);
            // Resting on the lower strip scrolls on.
            headless::MouseMove(POINT{(window.left + window.right) / 2, window.bottom - 4});
            RunLater(
                [&] {
                    GetMenuItemRect(m_owner, menu, 0, &afterStrip);
                    // The pointer leaves the strip before End is pressed, so that scrolling by the
                    // strip does not interfere with the position the keyboard brings into view.
                    headless::MouseMove(
                        POINT{(window.left + window.right) / 2, (window.top + window.bottom) / 2});
                    headless::PressKey(VK_END);
                    RunLater([&] {
                        GetMenuItemRect(m_owner, menu, kItems - 1, &reached);
                        headless::SaveWindowPng(
                            FindWindow("#32768", nullptr),
                            (testsupport::PictureFolder() / "menu_scrolled.png").string());
                        headless::PressKey(VK_RETURN);
                    });
                },
                300);
        });
    });
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 20, 0, m_owner, nullptr));
    EXPECT_GE(window.top, work.top);
    EXPECT_LE(window.bottom, work.bottom);
    // The rectangle of an item that is scrolled out of view still tells where it would lie, so the
    // last item is below the window's lower edge here.
    EXPECT_GT(last.top, window.bottom);  // out of view at first
    EXPECT_LT(afterWheel.top, firstAtStart.top);
    EXPECT_LT(afterStrip.top, afterWheel.top);
    // End reached the last item and brought it into view; Enter chose it.
    EXPECT_GE(reached.top, window.top);
    EXPECT_LE(reached.bottom, window.bottom);
    // The ids run from 300 to 389 for 90 items, so the last one is 300 + 90 - 1 = 389.
    EXPECT_EQ(chosen, 300 + kItems - 1);
    DestroyMenu(menu);
}

// ---- Owner-drawn items --------------------------------------------------------------------

class DrawnMenu : public CMenu {
public:
    std::vector<UINT> measured, drawn;
    // The height depends on the item data, so items of different heights show that the right data
    // reaches the right item: data 0 gives 30 and data 6 gives 36.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        measured.push_back(mis->itemID);
        mis->itemWidth = 120;
        mis->itemHeight = 30 + static_cast<UINT>(mis->itemData);
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        drawn.push_back(dis->itemID);
        // For a menu item hwndItem holds the menu's handle, not a window's, hence the cast.
        EXPECT_EQ(dis->hwndItem, reinterpret_cast<HWND>(m_hMenu));
        EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 30 + static_cast<int>(dis->itemData));
    }
};

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuObject) {
    // The measure and draw requests go to the window that owns the popup, and the framework passes
    // them on to the CMenu object. That takes a CWnd as the owner, so this test does not track the
    // menu over the fixture's plain window handle.
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 600, 100, 200, 200, nullptr, nullptr));
    DrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // With MF_OWNERDRAW the last argument is not text but a value stored as the item data, here 0
    // and then 6. The casts just fit the number into the string parameter.
    menu.AppendMenu(MF_OWNERDRAW, 1, reinterpret_cast<LPCTSTR>(static_cast<uintptr_t>(0)));
    menu.AppendMenu(MF_OWNERDRAW, 2, reinterpret_cast<LPCTSTR>(static_cast<uintptr_t>(6)));
    RECT second{};
    RunLater([&] {
        GetMenuItemRect(owner.m_hWnd, menu.m_hMenu, 1, &second);
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 620, 120, &owner), 0);
    EXPECT_EQ(menu.measured, (std::vector<UINT>{1, 2}));
    EXPECT_EQ(menu.drawn, (std::vector<UINT>{1, 2}));
    EXPECT_EQ(second.bottom - second.top, 36);
    // The width is a lower bound, since the menu may add room of its own, such as the check-mark
    // column, to the 120 that was asked for.
    EXPECT_GE(second.right - second.left, 120);
    owner.DestroyWindow();
}

// ---- The responder ------------------------------------------------------------------------

TEST_F(MenuTest, TheResponderChoosesAfterUpdateHandlersRan) {
    HMENU menu = MakePopup();
    HMENU sub = GetSubMenu(menu, 4);
    // The owner checks kSubB when its submenu is initialised.
    Log::Get().SetHandler(m_owner, [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // The message is sent for the parent popup too, so the handle is compared to act on the
        // submenu alone.
        if (msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == sub)
            CheckMenuItem(sub, kSubB, MF_CHECKED);
        return std::nullopt;
    });
    bool sawCheck = false;
    {
        platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& shown) {
            EXPECT_EQ(shown.m_hMenu, menu);
            // The lookup by command reaches into the submenu, so the mark is visible here although
            // the responder was given the parent. This shows that the submenu's initialisation
            // also ran before the responder was asked.
            sawCheck = (shown.GetMenuState(kSubB, MF_BYCOMMAND) & MF_CHECKED) != 0;
            return kSubB;
        });
        EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, m_owner, nullptr)), kSubB);
    }
    EXPECT_TRUE(sawCheck);
    {
        // A grayed item, an id the menu does not hold, and 0 all dismiss the menu.
        for (UINT answer : {kGrayed, 4242u, 0u}) {
            platform::ui::ScopedPopupMenuResponder responder([&](const CMenu&) { return answer; });
            EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, m_owner, nullptr)), 0u)
                << answer;
        }
    }
    // Without TPM_RETURNCMD the answer is posted as a command.
    Log::Get().Watch({WM_COMMAND});
    {
        platform::ui::ScopedPopupMenuResponder responder([](const CMenu&) { return kOpen; });
        // The result is the success flag. The answer itself arrives later as a posted message,
        // which the test has to pump for.
        EXPECT_EQ(TrackPopupMenu(menu, 0, 10, 10, 0, m_owner, nullptr), TRUE);
    }
    PumpFor([&] { return Log::Get().Count(m_owner, WM_COMMAND) == 1; });
    EXPECT_EQ(LOWORD(Log::Get().Entries()[0].wParam), kOpen);
    DestroyMenu(menu);
}

// ---- The menu bar -------------------------------------------------------------------------

class MenuBarTest : public MenuTest {
protected:
    void SetUp() override {
        // The base set-up has to come first because it creates the owner window that receives the
        // menu bar.
        MenuTest::SetUp();
        // A bar is made with CreateMenu, while the menus that drop down from it are popups.
        // Position 0 is the file popup with kOpen and kExit, position 1 the edit popup with kSave
        // and kSubA.
        m_bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, kOpen, "打开(&O)");
        AppendMenu(file, MF_STRING, kExit, "退出(&X)");
        HMENU edit = CreatePopupMenu();
        AppendMenu(edit, MF_STRING, kSave, "复制(&C)");
        AppendMenu(edit, MF_STRING, kSubA, "粘贴(&P)");
        AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "文件(&F)");
        AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "编辑(&E)");
        RECT before{};
        GetClientRect(m_owner, &before);
        ASSERT_TRUE(SetMenu(m_owner, m_bar));
        RECT after{};
        GetClientRect(m_owner, &after);
        // The bar takes its space from the client area, so the client height has to shrink by
        // exactly one menu row.
        EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
        Drain();
        // Watching starts last, so that messages caused by the set-up do not count in the tests.
        Log::Get().Watch({WM_COMMAND});
    }
    // Returns 0 when nothing was logged, which none of the commands uses. It reads the newest
    // entry, so it is meaningful while WM_COMMAND is the only message being watched.
    UINT LastCommand() {
        auto e = Log::Get().Entries();
        return e.empty() ? 0 : LOWORD(e.back().wParam);
    }
    // Once SetMenu has succeeded the menu belongs to the window and is destroyed with it, so the
    // tests do not free it.
    HMENU m_bar = nullptr;
};

TEST_F(MenuBarTest, ClickingABarItemOpensItsPopupAndAClickChoosesACommand) {
    RECT editItem{};
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 1, &editItem));
    RECT win{};
    GetWindowRect(m_owner, &win);
    EXPECT_GT(editItem.top, win.top);
    // The bar item has to lie near the top of the window, below its upper edge and within 60
    // pixels of it, which places it in the frame and not in the client area.
    EXPECT_LT(editItem.bottom, win.top + 60);
    // Once the popup is open, moving onto the other bar item switches popups; then choose.
    HMENU file = GetSubMenu(m_bar, 0);
    RunLater([&] {
        RECT fileItem{};
        GetMenuItemRect(m_owner, m_bar, 0, &fileItem);
        headless::MouseMove(CenterOf(fileItem));
        RunLater([&] {
            RECT r{};
            ASSERT_TRUE(GetMenuItemRect(m_owner, file, 1, &r));
            headless::Click(CenterOf(r));
        });
    });
    // The click opens the edit popup, and the timer set above then fires inside its loop. The
    // pointer moves to the file item, the popups switch, and the click on position 1 gives kExit.
    // Had the popups not switched, the file popup would have no item to click.
    headless::Click(CenterOf(editItem));
    PumpFor([&] { return Log::Get().Count(m_owner, WM_COMMAND) == 1; });
    EXPECT_EQ(LastCommand(), kExit);
}

TEST_F(MenuBarTest, AltAndArrowsOrAltLetterChooseFromTheBar) {
    // Alt alone highlights the first item; Right moves to the second; Down opens it.
    headless::KeyDown(VK_MENU);
    headless::KeyUp(VK_MENU);
    headless::PressKey(VK_RIGHT);
    headless::PressKey(VK_DOWN);
    // The Down before this one opened the edit popup with kSave highlighted, so this one moves on
    // to kSubA, which Return then chooses.
    headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    PumpFor([&] { return Log::Get().Count(m_owner, WM_COMMAND) == 1; });
    EXPECT_EQ(LastCommand(), kSubA);

    // Alt+F opens 文件 with its first item highlighted; X chooses 退出.
    Log::Get().Watch({WM_COMMAND});
    headless::KeyDown(VK_MENU);
    headless::PressKey('F');
    headless::KeyUp(VK_MENU);
    headless::PressKey('X');
    PumpFor([&] { return Log::Get().Count(m_owner, WM_COMMAND) == 1; });
    EXPECT_EQ(LastCommand(), kExit);

    // Escape twice leaves the bar without a command.
    Log::Get().Watch({WM_COMMAND, WM_EXITMENULOOP});
    headless::KeyDown(VK_MENU);
    headless::PressKey('E');
    headless::KeyUp(VK_MENU);
    headless::PressKey(VK_ESCAPE);
    headless::PressKey(VK_ESCAPE);
    // No command is expected, so the end of the menu loop is what the test waits for. Checking for
    // commands earlier could miss one that was still to come.
    PumpFor([&] { return Log::Get().Count(m_owner, WM_EXITMENULOOP) == 1; });
    EXPECT_EQ(Log::Get().Count(m_owner, WM_COMMAND), 0);
}

TEST_F(MenuBarTest, TheResponderAnswersForTheBar) {
    platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& shown) {
        // The responder is given the popup that belongs to the clicked item, not the bar, so its
        // answer has to be a command of the edit popup.
        EXPECT_EQ(shown.m_hMenu, GetSubMenu(m_bar, 1));
        return kSave;
    });
    RECT editItem{};
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 1, &editItem));
    headless::Click(CenterOf(editItem));
    PumpFor([&] { return Log::Get().Count(m_owner, WM_COMMAND) == 1; });
    EXPECT_EQ(LastCommand(), kSave);
}

}  // namespace
