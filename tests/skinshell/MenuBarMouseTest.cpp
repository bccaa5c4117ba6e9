// The menu bar under the mouse, on the headless display's own popup loop: a click opens the
// item's popup under its button and the chosen command reaches the frame; moving onto the next
// button switches popups; the frame buttons minimise, maximise and restore (with the restore
// pictures while maximised); dragging the strip moves the frame and double-clicking it
// maximises and restores it; the close button ends the application through its exit command.

#include "SkinTestSupport.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/SkinFrameWnd.h"
#include "src/skinshell/SkinResources.h"

#include "platform/afx/App.h"
#include "platform/controls/Menu.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <chrono>
#include <vector>

namespace hl = platform::display::headless;
using skintest::RunLater;
using skintest::SkinTest;
using skintest::TestCommand;
using Clock = std::chrono::steady_clock;

namespace {

constexpr UINT kContactId = 30027;

// Records the commands, popups and close requests that reach it.
class RecordingFrame : public mySdiFrameWnd {
public:
    std::vector<UINT> commands;
    std::vector<std::pair<HMENU, Clock::time_point>> popups;
    int closes = 0;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        const bool ours =
            nID == kContactId || (nID >= skintest::kFirstCommand && nID < skintest::kFirstCommand + 40);
        if (ours && nCode == CN_COMMAND) {
            if (!pHandlerInfo) commands.push_back(nID);
            return TRUE;
        }
        return mySdiFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override {
        popups.emplace_back(pPopupMenu ? pPopupMenu->m_hMenu : nullptr, Clock::now());
        mySdiFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    }
    void OnClose() override { ++closes; }
};

// The application: takes the exit command instead of closing the main window.
class ExitApp : public CWinApp {
public:
    int exits = 0;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (nID == ID_APP_EXIT && nCode == CN_COMMAND) {
            if (!pHandlerInfo) ++exits;
            return TRUE;
        }
        return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

POINT CenterOf(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

CRect ScreenRect(CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r;
}

class MenuBarMouseTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        saved_ = *g_get_color_solution();
        frame_ = new RecordingFrame;
        ASSERT_TRUE(
            frame_->Create(nullptr, "mouse", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 500, 300)));
        const HINSTANCE previous = AfxGetResourceHandle();
        AfxSetResourceHandle(skintest::TestResources());
        frame_->LoadMenuA(skintest::kTestMenu);
        AfxSetResourceHandle(previous);
        ASSERT_TRUE(frame_->AddRightMenuBtn("Contact", kContactId));
        frame_->LoadTitleBitmap(nullptr, 0);
        // The bar lays its buttons out when the frame's size changes.
        frame_->MoveWindow(100, 100, 800, 400);
        hl::PumpPending();
        bar_ = frame_->GetMenuBar();
        ASSERT_NE(bar_, nullptr);
        ASSERT_EQ(bar_->MenuButtons().size(), 4u);
    }
    void TearDown() override {
        if (::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
        *g_get_color_solution() = saved_;
        SkinTest::TearDown();
    }

    HMENU Popup(int item) { return bar_->GetMainMenu()->GetSubMenu(item)->m_hMenu; }
    CMenuButton& MenuButton(int item) { return *bar_->MenuButtons()[static_cast<size_t>(item)]; }
    // A point of the strip that no button covers.
    POINT EmptyStripPoint() { return hl::ClientToScreenPt(bar_->m_hWnd, POINT{500, 10}); }
    // Clicks an entry of an open popup.
    void ClickEntry(int item, int entry) {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(frame_->m_hWnd, Popup(item), static_cast<UINT>(entry), &r));
        hl::Click(CenterOf(r));
    }
    // Whether the frame button shows exactly this bitmap of skinshell's resources.
    bool Shows(CWnd& button, UINT bitmapId) {
        const HINSTANCE previous = AfxGetResourceHandle();
        AfxSetResourceHandle(skinshell::ResourceModule());
        CBitmap bitmap;
        const BOOL loaded = bitmap.LoadBitmap(bitmapId);
        AfxSetResourceHandle(previous);
        if (!loaded) return false;
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap* old = mem.SelectObject(&bitmap);
        CRect client;
        button.GetClientRect(&client);
        int differing = 0;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                if (hl::ClientPixel(button.m_hWnd, POINT{x, y}) != mem.GetPixel(x, y)) ++differing;
        mem.SelectObject(old);
        return differing == 0;
    }
    void MoveAway() {
        hl::MouseMove(POINT{1900, 1060});
        hl::PumpPending();
    }

    RecordingFrame* frame_ = nullptr;
    CMenuBar* bar_ = nullptr;
    tagColorSolution saved_{};
};

TEST_F(MenuBarMouseTest, AClickOpensTheItemsPopupUnderItsButtonAndTheChoiceReachesTheFrame) {
    CMenuButton& quotes = MenuButton(1);
    const CRect button = ScreenRect(quotes);
    bool pressedWhileOpen = false;
    COLORREF pressFill = 0;
    RECT entry{};
    RunLater(
        [&] {
            pressedWhileOpen = quotes.IsPressed();
            hl::PumpPending(100);
            pressFill = hl::ClientPixel(quotes.m_hWnd, POINT{3, button.Height() / 2});
            GetMenuItemRect(frame_->m_hWnd, Popup(1), 0, &entry);
            ClickEntry(1, 2);
        },
        80);
    hl::Click(CenterOf(button));
    ASSERT_TRUE(hl::PumpUntil([&] { return !frame_->commands.empty(); }));
    EXPECT_EQ(frame_->commands, std::vector<UINT>{TestCommand(1, 2)});
    ASSERT_EQ(frame_->popups.size(), 1u);
    EXPECT_EQ(frame_->popups[0].first, Popup(1));
    EXPECT_TRUE(pressedWhileOpen);
    EXPECT_EQ(pressFill, RGB(224, 110, 40));
    // The popup hangs under the button, lifted by the button's height pad.
    EXPECT_GE(entry.left, button.left);
    EXPECT_LT(entry.left, button.left + 10);
    EXPECT_GE(entry.top, button.bottom - quotes.GetHeightPad());
    EXPECT_LT(entry.top, button.bottom + 10);
    EXPECT_FALSE(quotes.IsPressed());
    hl::PumpPending();
    EXPECT_EQ(frame_->closes, 0);
}

TEST_F(MenuBarMouseTest, MovingOntoTheNextButtonSwitchesPopups) {
    Clock::time_point moved{};
    RunLater(
        [&] {
            moved = Clock::now();
            hl::MouseMove(CenterOf(ScreenRect(MenuButton(2))));
            // Later, inside the next popup: choose its first entry.
            RunLater([&] { ClickEntry(2, 0); }, 300);
        },
        80);
    hl::Click(CenterOf(ScreenRect(MenuButton(0))));
    ASSERT_TRUE(hl::PumpUntil([&] { return !frame_->commands.empty(); }, 3000));
    EXPECT_EQ(frame_->commands, std::vector<UINT>{TestCommand(2, 0)});
    ASSERT_EQ(frame_->popups.size(), 2u);
    EXPECT_EQ(frame_->popups[0].first, Popup(0));
    EXPECT_EQ(frame_->popups[1].first, Popup(2));
    // Timer 1 watches every 50 ms and timer 2 opens the next popup 10 ms later: about 60 ms,
    // with room for a loaded machine.
    const auto switchMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(frame_->popups[1].second - moved).count();
    RecordProperty("switch_ms", static_cast<int>(switchMs));
    EXPECT_LE(switchMs, 250) << "switching took " << switchMs << " ms";
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(MenuButton(i).IsPressed()) << i;
    EXPECT_EQ(bar_->MouseTest().GetCurrent(), 2);
    // The bar's own button-down (a drag) never ran for the press that closed the popup.
    EXPECT_EQ(ScreenRect(*frame_), CRect(100, 100, 900, 500));
}

TEST_F(MenuBarMouseTest, FrameButtonsMinimiseMaximiseAndRestore) {
    hl::Click(CenterOf(ScreenRect(bar_->MinimiseButton())));
    hl::PumpPending();
    EXPECT_TRUE(frame_->IsIconic());
    frame_->ShowWindow(SW_RESTORE);
    hl::PumpPending();
    ASSERT_FALSE(frame_->IsIconic());

    hl::Click(CenterOf(ScreenRect(bar_->MaximiseButton())));
    hl::PumpPending();
    EXPECT_TRUE(frame_->IsZoomed());
    MoveAway();
    EXPECT_TRUE(Shows(bar_->MaximiseButton(), skinshell::IDB_RESTORE_NORMAL));

    hl::Click(CenterOf(ScreenRect(bar_->MaximiseButton())));
    hl::PumpPending();
    EXPECT_FALSE(frame_->IsZoomed());
    EXPECT_EQ(ScreenRect(*frame_), CRect(100, 100, 900, 500));
    MoveAway();
    EXPECT_TRUE(Shows(bar_->MaximiseButton(), skinshell::IDB_MAX_NORMAL));
    EXPECT_TRUE(Shows(bar_->CloseButton(), skinshell::IDB_CLOSE_NORMAL));
}

// The bar moves its right-hand buttons without repainting them when the frame is restored; each
// still shows its face where it now is, as it would draw it afresh (no stale strip, no gap).
TEST_F(MenuBarMouseTest, RightHandButtonsShowTheirFacesWhereARestoreMovesThem) {
    CWnd* contact = bar_->GetDlgItem(kContactId);
    ASSERT_NE(contact, nullptr);
    const auto pixels = [&] {
        CRect client;
        contact->GetClientRect(&client);
        std::vector<COLORREF> out;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                out.push_back(hl::ClientPixel(contact->m_hWnd, POINT{x, y}));
        return out;
    };
    hl::Click(CenterOf(ScreenRect(bar_->MaximiseButton())));
    hl::PumpPending();
    ASSERT_TRUE(frame_->IsZoomed());
    MoveAway();
    const CRect maximised = ScreenRect(*contact);
    hl::Click(CenterOf(ScreenRect(bar_->MaximiseButton())));
    hl::PumpPending();
    ASSERT_FALSE(frame_->IsZoomed());
    MoveAway();
    ASSERT_NE(ScreenRect(*contact), maximised) << "the restore moved the button";
    const std::vector<COLORREF> shown = pixels();
    contact->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(shown, pixels()) << "the button shows what it draws";
    EXPECT_TRUE(hl::SaveWindowPng(
        frame_->m_hWnd, (testsupport::PictureFolder() / "skinshell_menu_bar_restored.png").string()));
}

TEST_F(MenuBarMouseTest, DraggingTheStripMovesTheFrameAndDoubleClickingMaximisesAndRestores) {
    const POINT start = EmptyStripPoint();
    RunLater([&] {
        hl::MouseMove(POINT{start.x + 30, start.y + 20});
        hl::MouseMove(POINT{start.x + 50, start.y + 40});
        hl::MouseUp(POINT{start.x + 50, start.y + 40});
    });
    hl::MouseDown(start);
    ASSERT_TRUE(hl::PumpUntil([&] { return ScreenRect(*frame_).TopLeft() == CPoint(150, 140); }));
    hl::PumpPending();
    EXPECT_EQ(ScreenRect(*frame_), CRect(150, 140, 950, 540));

    hl::DoubleClick(EmptyStripPoint());
    ASSERT_TRUE(hl::PumpUntil([&] { return frame_->IsZoomed() != FALSE; }));
    hl::DoubleClick(EmptyStripPoint());
    ASSERT_TRUE(hl::PumpUntil([&] { return !frame_->IsZoomed(); }));
    EXPECT_EQ(ScreenRect(*frame_), CRect(150, 140, 950, 540));
}

TEST_F(MenuBarMouseTest, CloseEndsTheApplicationThroughItsExitCommandAndRightButtonsReachTheFrame) {
    ExitApp app;
    hl::Click(CenterOf(ScreenRect(bar_->CloseButton())));
    ASSERT_TRUE(hl::PumpUntil([&] { return app.exits > 0; }));
    EXPECT_EQ(app.exits, 1);
    EXPECT_EQ(frame_->closes, 0);
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));

    hl::Click(CenterOf(ScreenRect(*bar_->RightButtons()[0])));
    ASSERT_TRUE(hl::PumpUntil([&] { return !frame_->commands.empty(); }));
    EXPECT_EQ(frame_->commands, std::vector<UINT>{kContactId});
}

}  // namespace
