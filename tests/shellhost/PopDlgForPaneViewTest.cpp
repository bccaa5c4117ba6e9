// The pop-up pane dialog: hosting its view, registering it with the child view, keys, and the
// order of things when it goes.
#include "ChildViewFixture.h"

#include "src/panelbase/PanelView.h"
#include "src/panelbase/PopDlgForPaneView.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/Edit.h"
#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

std::vector<std::string> g_events;

// A chart-like pane that records the protocol calls it gets and paints a small picture.
class SampleView : public CPanelView {
public:
    ~SampleView() override { g_events.push_back("view deleted"); }
    void RequestData() override { g_events.push_back("RequestData"); }
    void RemoveData(int n) override { g_events.push_back("RemoveData(" + std::to_string(n) + ")"); }
    void ProcData(int n) override { g_events.push_back("ProcData(" + std::to_string(n) + ")"); }

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(0, 0, 0));
        CPen grid(PS_DOT, 1, RGB(128, 0, 0));
        CPen* old = dc.SelectObject(&grid);
        for (int y = 40; y < rc.bottom; y += 60) {
            dc.MoveTo(40, y);
            dc.LineTo(rc.right - 10, y);
        }
        CPen price(PS_SOLID, 1, RGB(255, 255, 255));
        dc.SelectObject(&price);
        const int points[] = {120, 100, 140, 90, 160, 150, 130, 170, 110, 95};
        dc.MoveTo(40, points[0]);
        for (int i = 1; i < 10; ++i) dc.LineTo(40 + i * (rc.Width() - 60) / 9, points[i]);
        dc.SelectObject(old);
        dc.SetTextColor(RGB(255, 255, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(44, 8, "浦发银行 分时走势");
    }
};

class MainFrame : public CFrameWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN) keys.emplace_back(wParam, lParam);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class PopDlgTest : public ChildViewFixture {
protected:
    void SetUp() override {
        ChildViewFixture::SetUp();
        ASSERT_TRUE(MakeView(RECT{0, 0, 800, 600}));
        g_events.clear();
    }
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        g_Skinshell = nullptr;
        ChildViewFixture::TearDown();
    }

    // A dialog hosting a new sample view, created and shown.
    void Make(const char* caption = "分时走势") {
        sample = new SampleView;
        dialog = new CPopDlgForPaneView(sample, caption, &host);
        dialog->create_dlg(&host);
        ASSERT_TRUE(::IsWindow(dialog->m_hWnd));
        dialog->ShowWindow(SW_SHOW);
        hl::PumpPending();
    }

    bool Registered() const {
        for (INT_PTR i = 0; i < view->m_arrPages.GetSize(); ++i) {
            if (view->m_arrPages[i] == sample) return true;
        }
        return false;
    }

    SampleView* sample = nullptr;  // owned by the dialog
    CPopDlgForPaneView* dialog = nullptr;
};

TEST_F(PopDlgTest, HostsItsViewOverTheClientAreaAndRegistersIt) {
    const HINSTANCE before = AfxGetResourceHandle();
    Make();
    EXPECT_EQ(AfxGetResourceHandle(), before) << "the resource module is restored";
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, "分时走势");
    ASSERT_EQ(dialog->get_pane_view(), sample);
    EXPECT_EQ(sample->GetDlgCtrlID(), 121);
    EXPECT_EQ(sample->GetParent(), dialog);
    CRect client;
    dialog->GetClientRect(&client);
    CRect viewRect;
    sample->GetWindowRect(&viewRect);
    dialog->ScreenToClient(&viewRect);
    EXPECT_EQ(viewRect, client);

    dialog->insert_view_to_msg_queue();
    EXPECT_EQ(g_events, (std::vector<std::string>{"RequestData"}));
    EXPECT_TRUE(Registered());
    EXPECT_EQ(sample->m_bInPopup, 1);
    EXPECT_EQ(sample->m_bPopupSuspended, 0);
    dialog->insert_view_to_msg_queue();
    EXPECT_EQ(view->m_arrPages.GetSize(), 1) << "registered once";

    dialog->ProcData(3);
    EXPECT_EQ(g_events.back(), "ProcData(3)");

    // Resizing keeps the view over the client area.
    dialog->SetWindowPos(nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
    hl::PumpPending();
    dialog->GetClientRect(&client);
    sample->GetWindowRect(&viewRect);
    dialog->ScreenToClient(&viewRect);
    EXPECT_EQ(viewRect, client);
    EXPECT_TRUE(hl::SaveWindowPng(dialog->m_hWnd, PngFolder() + "/shellhost_popup_pane.png"));
}

TEST_F(PopDlgTest, EnterKeepsItAndEscapeUnregistersAndHidesIt) {
    Make();
    dialog->insert_view_to_msg_queue();
    dialog->SetFocus();
    hl::PressKey(VK_RETURN);
    hl::PumpPending();
    EXPECT_TRUE(dialog->IsWindowVisible()) << "Enter does not close it";
    EXPECT_TRUE(Registered());
    g_events.clear();
    dialog->SetFocus();
    hl::PressKey(VK_ESCAPE);
    hl::PumpPending();
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_TRUE(::IsWindow(dialog->m_hWnd)) << "hidden, not destroyed";
    EXPECT_FALSE(Registered());
    EXPECT_EQ(g_events, (std::vector<std::string>{"RemoveData(1)"}));
    // Shown again, it can be registered again.
    dialog->ShowWindow(SW_SHOW);
    dialog->insert_view_to_msg_queue();
    EXPECT_TRUE(Registered());
}

// The login dialogs show their web pages this way: a modal run, ended by closing.
TEST_F(PopDlgTest, ModalRunHostsTheViewAndCancelEndsIt) {
    sample = new SampleView;
    dialog = new CPopDlgForPaneView(sample, "网页", &host);
    dialog->set_window_rect(CRect(0, 0, 300, 200));
    bool hosted = false;
    {
        ModalAnswer answer(false, [&](CDialog*) {
            hosted = dialog->get_pane_view() == sample;
            dialog->insert_view_to_msg_queue();
            EXPECT_TRUE(Registered());
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_TRUE(hosted);
    EXPECT_FALSE(Registered()) << "closing took it out of the broadcasts";
}

TEST_F(PopDlgTest, AGivenRectangleSetsTheSizeAndTheDialogIsCentred) {
    sample = new SampleView;
    dialog = new CPopDlgForPaneView(sample, nullptr, &host);
    dialog->set_window_rect(CRect(0, 0, 420, 260));
    dialog->create_dlg(&host);
    CRect rc;
    dialog->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 420);
    EXPECT_EQ(rc.Height(), 260);
    CRect owner;
    host.GetWindowRect(&owner);
    EXPECT_NEAR(rc.CenterPoint().x, owner.CenterPoint().x, 1);
    EXPECT_NEAR(rc.CenterPoint().y, owner.CenterPoint().y, 1);
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, "Dialog") << "the template's caption when none is given";
    // create_dlg makes the window once.
    const HWND first = dialog->m_hWnd;
    dialog->create_dlg(&host);
    EXPECT_EQ(dialog->m_hWnd, first);
}

TEST_F(PopDlgTest, BeforeItsWindowExistsNothingReachesTheView) {
    sample = new SampleView;
    dialog = new CPopDlgForPaneView(sample, "x", &host);
    EXPECT_EQ(dialog->get_pane_view(), nullptr);
    dialog->RequestData();
    dialog->ProcData(1);
    dialog->RemoveData();
    dialog->insert_view_to_msg_queue();
    dialog->del_view_from_msg_queue();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(view->m_arrPages.GetSize(), 0);
}

TEST_F(PopDlgTest, WithoutAChildViewWindowNothingIsSent) {
    Make();
    view->DestroyWindow();
    dialog->insert_view_to_msg_queue();
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(Registered());
}

TEST_F(PopDlgTest, DeletingARegisteredDialogUnregistersBeforeTheViewGoes) {
    Make();
    dialog->insert_view_to_msg_queue();
    ASSERT_TRUE(Registered());
    g_events.clear();
    view->registrations.clear();
    delete dialog;
    dialog = nullptr;
    EXPECT_EQ(g_events, (std::vector<std::string>{"RemoveData(1)", "view deleted"}));
    // The removal reached the child view while the view still had its window.
    EXPECT_EQ(view->registrations, (std::vector<std::pair<LPARAM, bool>>{{0, true}}));
    EXPECT_EQ(view->m_arrPages.GetSize(), 0);
}

TEST_F(PopDlgTest, AViewWhoseWindowWentBeforeTheDialogStillLeavesThePageList) {
    Make();
    dialog->insert_view_to_msg_queue();
    // The dialog's window goes first (its owner closed, say): the view's window goes with it,
    // so the dialog can no longer unregister it by message.
    dialog->DestroyWindow();
    EXPECT_TRUE(Registered());
    delete dialog;
    dialog = nullptr;
    EXPECT_EQ(view->m_arrPages.GetSize(), 0) << "no dangling page";
}

TEST_F(PopDlgTest, KeysGoToTheMainFrameWithRepeatAndFlags) {
    auto* main = new MainFrame;  // a frame deletes itself when its window goes
    ASSERT_TRUE(main->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW));
    MainFrame& frame = *main;
    g_Skinshell = main;
    Make();
    dialog->SendMessage(WM_KEYDOWN, VK_F5, MAKELPARAM(3, 0x013F));
    ASSERT_EQ(frame.keys.size(), 1u);
    EXPECT_EQ(frame.keys[0].first, static_cast<WPARAM>(VK_F5));
    EXPECT_EQ(LOWORD(frame.keys[0].second), 3) << "repeat count";
    EXPECT_EQ(HIWORD(frame.keys[0].second), 0x013F) << "key flags";
    EXPECT_EQ(::GetFocus(), view->m_hWnd) << "the focus went to the child view";
    g_Skinshell = nullptr;
    main->DestroyWindow();
}

// Codes typed over the view (the ranking pane shows one that takes no text) or on the dialog
// reach the child view's keyboard input, in order, as on the main window; other characters, and
// whatever a control inside the view takes, do not.
TEST_F(PopDlgTest, CodesTypedOverTheViewGoToTheKeyboardInput) {
    Make();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), sample, 5));
    sample->SetFocus();
    hl::TypeGbk("60 0.a\r");
    hl::PumpPending();
    EXPECT_EQ(view->typed, (std::vector<int>{'6', '0', '0', '.', 'a'}));
    // The dialog itself has the focus (while the activation settles): the same.
    view->typed.clear();
    dialog->SetFocus();
    hl::TypeGbk("83");
    hl::PumpPending();
    EXPECT_EQ(view->typed, (std::vector<int>{'8', '3'}));

    view->typed.clear();
    edit.SetFocus();
    hl::TypeGbk("600");
    hl::PumpPending();
    EXPECT_TRUE(view->typed.empty());
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text.GetString()), "600");
}

}  // namespace
}  // namespace shelltest
