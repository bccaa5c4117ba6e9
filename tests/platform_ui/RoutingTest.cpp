// PreTranslateMessage, WM_COMMAND and WM_NOTIFY routing, command routing through frames,
// views, documents and the application, and reflected notifications.
#include "UiTestSupport.h"

#include "platform/afx/App.h"
#include "platform/afx/Document.h"
#include "platform/afx/Frame.h"
#include "platform/afx/View.h"
#include "platform/afx/Wnd.h"

#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace uitest;

namespace {

class RoutingTest : public UiTest {};

std::vector<std::string> g_visits;

// A window that records which hooks saw a message and can be told to eat it.
class TraceWnd : public CWnd {
public:
    explicit TraceWnd(std::string name) : m_name(std::move(name)) {}
    bool eatPreTranslate = false;
    bool eatCommand = false;
    UINT handledCommand = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) g_visits.push_back("pre:" + m_name);
        return eatPreTranslate;
    }
    BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (nCode == CN_COMMAND && handledCommand && nID == handledCommand) {
            if (!pInfo) g_visits.push_back("cmd:" + m_name);
            return TRUE;
        }
        return CWnd::OnCmdMsgMap(nID, nCode, pExtra, pInfo);
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_COMMAND || message == WM_NOTIFY) g_visits.push_back("reflect:" + m_name);
        if (eatCommand) {
            *pResult = 99;
            return TRUE;
        }
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    void OnKeyDown(UINT, UINT, UINT) override { g_visits.push_back("key:" + m_name); }

private:
    std::string m_name;
};

TEST_F(RoutingTest, PreTranslateMessageWalksFromTheTargetUpToItsTopLevelWindow) {
    TraceWnd top("top"), mid("mid"), leaf("leaf");
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(mid.Create(nullptr, "mid", WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    ASSERT_TRUE(leaf.Create(nullptr, "leaf", WS_VISIBLE, CRect(0, 0, 50, 50), &mid, 2));
    g_visits.clear();
    leaf.PostMessage(WM_KEYDOWN, 'A', 1);
    Drain();
    EXPECT_EQ(g_visits, (std::vector<std::string>{"pre:leaf", "pre:mid", "pre:top", "key:leaf"}));

    // A window that eats the message stops the walk and the dispatch.
    g_visits.clear();
    mid.eatPreTranslate = true;
    leaf.PostMessage(WM_KEYDOWN, 'A', 1);
    Drain();
    EXPECT_EQ(g_visits, (std::vector<std::string>{"pre:leaf", "pre:mid"}));
    top.DestroyWindow();
}

TEST_F(RoutingTest, ControlNotificationsAreReflectedToTheControlThenGoToTheParent) {
    TraceWnd parent("parent"), control("control");
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(nullptr, "c", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 1001));
    parent.handledCommand = 1001;
    g_visits.clear();
    // BN_CLICKED (0) from the control.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(1001, 0), reinterpret_cast<LPARAM>(control.GetSafeHwnd()));
    EXPECT_EQ(g_visits, (std::vector<std::string>{"reflect:control", "cmd:parent"}));

    // The control keeps the notification for itself.
    g_visits.clear();
    control.eatCommand = true;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(1001, 0), reinterpret_cast<LPARAM>(control.GetSafeHwnd()));
    EXPECT_EQ(g_visits, (std::vector<std::string>{"reflect:control"}));

    // WM_NOTIFY: reflected with the control's result.
    g_visits.clear();
    NMHDR nm{control.GetSafeHwnd(), 1001, static_cast<UINT>(-2)};
    LRESULT r = parent.SendMessage(WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(r, 99);
    EXPECT_EQ(g_visits, (std::vector<std::string>{"reflect:control"}));
    parent.DestroyWindow();
}

LRESULT ForeignProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProc(&AfxWndProc, hwnd, message, wParam, lParam);
}

// A control that sends its parent many notifications in a row may skip the window look-up of
// each send only where the send would reach the parent's object through the library's own
// procedure; the call then takes the same route, reflection first.
TEST_F(RoutingTest, ADirectCallGoesWhereASendWouldAndNowhereElse) {
    TraceWnd parent("parent"), control("control");
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(nullptr, "c", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 1001));
    const HWND p = parent.GetSafeHwnd();
    EXPECT_EQ(AfxDirectSendTarget(p), &parent);
    EXPECT_EQ(AfxDirectSendTarget(nullptr), nullptr);
    EXPECT_EQ(AfxDirectSendTarget(CreateChild(p, RECT{0, 30, 10, 40}, 5)), nullptr) << "no object";

    // Another procedure chained above the object's: sends go through it.
    const LONG_PTR own = ::SetWindowLongPtr(p, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc));
    EXPECT_EQ(AfxDirectSendTarget(p), nullptr);
    ::SetWindowLongPtr(p, GWLP_WNDPROC, own);
    EXPECT_EQ(AfxDirectSendTarget(p), &parent);

    // A window of another thread: sends wait for that thread.
    CWnd* other = nullptr;
    std::promise<void> made, checked;
    std::thread owner([&] {
        auto* wnd = new CWnd;
        wnd->CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        other = wnd;
        made.set_value();
        checked.get_future().wait();
        wnd->DestroyWindow();
        delete wnd;
    });
    made.get_future().wait();
    EXPECT_EQ(AfxDirectSendTarget(other->GetSafeHwnd()), nullptr);
    checked.set_value();
    owner.join();

    // The call: reflected to the control, which keeps it, with the control's result.
    control.eatCommand = true;
    g_visits.clear();
    NMHDR nm{control.GetSafeHwnd(), 1001, static_cast<UINT>(-2)};
    EXPECT_EQ(AfxCallWndProc(&parent, p, WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&nm)), 99);
    EXPECT_EQ(g_visits, (std::vector<std::string>{"reflect:control"}));
    parent.DestroyWindow();
}

TEST_F(RoutingTest, NotifyReachesTheParentsOnCmdMsgWithTheCodeAndResult) {
    struct Parent : CWnd {
        UINT seenId = 0;
        int seenCode = 0;
        BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
            if (HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY) {
                seenId = nID;
                seenCode = static_cast<SHORT>(LOWORD(static_cast<DWORD>(nCode)));
                *static_cast<AFX_NOTIFY*>(pExtra)->pResult = 5;
                return TRUE;
            }
            return CWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
        }
    } parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    HWND child = CreateChild(parent.GetSafeHwnd(), RECT{0, 0, 10, 10}, 77);
    NMHDR nm{child, 77, static_cast<UINT>(-12)};
    EXPECT_EQ(::SendMessage(parent.GetSafeHwnd(), WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&nm)), 5);
    EXPECT_EQ(parent.seenId, 77u);
    EXPECT_EQ(parent.seenCode, -12);
    parent.DestroyWindow();
}

// Frame -> active view -> document -> frame -> application.
constexpr UINT ID_VIEW_CMD = 32001, ID_DOC_CMD = 32002, ID_FRAME_CMD = 32003, ID_APP_CMD = 32004,
               RoutingTestID_NOBODY = 32005;

// Each class lists its own handlers in OnCmdMsgMap and logs every command it is asked about.
class TestDoc : public CDocument {
public:
    BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (nCode == CN_COMMAND) g_visits.push_back("doc?");
        if (nID == ID_DOC_CMD && nCode == CN_COMMAND) {
            if (!pInfo) g_visits.push_back("doc");
            return TRUE;
        }
        return CDocument::OnCmdMsgMap(nID, nCode, pExtra, pInfo);
    }
};

class RoutingTestTestView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (nCode == CN_COMMAND) g_visits.push_back("view?");
        if (nID == ID_VIEW_CMD && nCode == CN_COMMAND) {
            if (!pInfo) g_visits.push_back("view");
            return TRUE;
        }
        if (nID == ID_VIEW_CMD && nCode == CN_UPDATE_COMMAND_UI) {
            static_cast<CCmdUI*>(pExtra)->SetCheck(1);
            return TRUE;
        }
        return CView::OnCmdMsgMap(nID, nCode, pExtra, pInfo);
    }
};

class RoutingTestTestFrame : public CFrameWnd {
public:
    BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (nCode == CN_COMMAND) g_visits.push_back("frame?");
        if (nID == ID_FRAME_CMD && nCode == CN_COMMAND) {
            if (!pInfo) g_visits.push_back("frame");
            return TRUE;
        }
        return CFrameWnd::OnCmdMsgMap(nID, nCode, pExtra, pInfo);
    }
};

class RoutingTestTestApp : public CWinApp {
public:
    BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (nCode == CN_COMMAND) g_visits.push_back("app?");
        if (nID == ID_APP_CMD && nCode == CN_COMMAND) {
            if (!pInfo) g_visits.push_back("app");
            return TRUE;
        }
        return CWinApp::OnCmdMsgMap(nID, nCode, pExtra, pInfo);
    }
};

TEST_F(RoutingTest, CommandsGoToTheActiveViewItsDocumentTheFrameThenTheApplication) {
    RoutingTestTestApp app;
    auto* frame = new RoutingTestTestFrame;  // frames and views delete themselves
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    TestDoc doc;
    auto* view = new RoutingTestTestView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 100, 100), frame, 0xE900));
    view->SetDocument(&doc);
    frame->SetActiveView(view);
    HWND frameHwnd = frame->GetSafeHwnd();

    struct Case {
        UINT id;
        std::vector<std::string> visits;
    };
    const Case cases[] = {
        {ID_VIEW_CMD, {"view?", "view"}},
        {ID_DOC_CMD, {"view?", "doc?", "doc"}},
        {ID_FRAME_CMD, {"view?", "doc?", "frame?", "frame"}},
        {ID_APP_CMD, {"view?", "doc?", "frame?", "app?", "app"}},
        {RoutingTestID_NOBODY, {"view?", "doc?", "frame?", "app?"}},
    };
    for (const Case& c : cases) {
        g_visits.clear();
        // A menu command: WM_COMMAND with no control.
        ::SendMessage(frameHwnd, WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(g_visits, c.visits) << c.id;
    }

    // Command states: a handled update sets the state; a command without any handler is
    // disabled when asked to.
    CCmdUI state;
    state.m_nID = ID_VIEW_CMD;
    EXPECT_TRUE(state.DoUpdate(frame, TRUE));
    EXPECT_EQ(state.m_nCheck, 1);
    CCmdUI none;
    none.m_nID = RoutingTestID_NOBODY;
    EXPECT_FALSE(none.DoUpdate(frame, TRUE));
    EXPECT_FALSE(none.m_bEnabled);
    CCmdUI frameOnly;
    frameOnly.m_nID = ID_FRAME_CMD;
    g_visits.clear();
    frameOnly.DoUpdate(frame, TRUE);
    EXPECT_TRUE(frameOnly.m_bEnabled);
    // Asking whether a handler exists runs none.
    EXPECT_EQ(std::count(g_visits.begin(), g_visits.end(), "frame"), 0);

    ::DestroyWindow(frameHwnd);
    EXPECT_FALSE(::IsWindow(frameHwnd));
}

TEST_F(RoutingTest, ChildCommandsWithoutAHandlerStopAtTheParent) {
    TraceWnd parent("parent");
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    HWND plainChild = CreateChild(parent.GetSafeHwnd(), RECT{0, 0, 10, 10}, 3);
    g_visits.clear();
    // A plain (non-CWnd) child: nothing reflected; the parent has no handler for the id.
    EXPECT_EQ(::SendMessage(parent.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(3, 0),
                            reinterpret_cast<LPARAM>(plainChild)),
              0);
    EXPECT_TRUE(g_visits.empty());
    parent.DestroyWindow();
}

}  // namespace
