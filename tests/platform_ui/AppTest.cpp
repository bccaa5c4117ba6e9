// The application object and user-interface threads: InitInstance, the message loop of
// CWinThread::Run with idle time, the main window ending the loop, and run-time classes.
#include "UiTestSupport.h"

#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/afx/App.h"
#include "platform/afx/Frame.h"
#include "platform/afx/Wnd.h"
#include "platform/afx/MessageBox.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "platform/user/Ownership.h"
#include "platform/user/Resources.h"

#include <atomic>

using namespace uitest;

namespace {

class AppTest : public UiTest {};

class LoopApp : public CWinApp {
public:
    int idleCalls = 0;
    bool exited = false;
    BOOL InitInstance() override {
        auto* frame = new CFrameWnd;
        if (!frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 300, 200)))
            return FALSE;
        m_pMainWnd = frame;
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override {
        // Once the queue has run dry, closing the main window ends the loop.
        if (++idleCalls == 1) m_pMainWnd->PostMessage(WM_CLOSE);
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override {
        exited = true;
        return CWinApp::ExitInstance() + 40;
    }
};

TEST_F(AppTest, RunApplicationRunsInitInstanceTheLoopUntilTheMainWindowClosesThenExitInstance) {
    LoopApp app;
    ASSERT_EQ(AfxGetApp(), &app);
    int code = platform::ui::RunApplication();
    platform::SetCurrentWinThread(nullptr);
    EXPECT_EQ(code, 40);
    EXPECT_TRUE(app.exited);
    EXPECT_GE(app.idleCalls, 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr);  // cleared when the main window was destroyed
}

// An application constructed without a name is named as MFC names it: by its title string
// when its program's resources hold one, else by its program file; the name is the caption
// of its windows' message boxes.
TEST_F(AppTest, AnUnnamedApplicationTakesItsTitleStringOrItsProgramName) {
    {
        CWinApp named("股票终端");
        EXPECT_STREQ(AfxGetAppName(), "股票终端");
    }
    CWinApp app;
    EXPECT_STREQ(AfxGetAppName(), "test_platform_ui") << "the program file's name";
    platform::ui::SetStringResource(platform::ui::ResourceLibrary(nullptr), AFX_IDS_APP_TITLE, "行情终端");
    EXPECT_STREQ(AfxGetAppName(), "行情终端");

    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    platform::ui::ScopedMessageBoxResponder answer([](const platform::ui::MessageBoxInfo&) { return IDOK; });
    platform::ui::TakeMessageBoxLog();
    owner.MessageBox("公式源码过长", nullptr, MB_OK);
    AfxMessageBox("系统公式不能更改", MB_OK);
    const auto boxes = platform::ui::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "行情终端");
    EXPECT_EQ(boxes[1].caption, "行情终端");
    owner.DestroyWindow();
    platform::ui::SetStringResource(platform::ui::ResourceLibrary(nullptr), AFX_IDS_APP_TITLE, "");
}

// A box the program raises without naming an owner belongs to the window the person uses: the
// active window, else the modal dialog running over the main window, also while no window of
// the program is active (another program has the focus); the box then stays above the dialog.
TEST_F(AppTest, ABoxWithoutAnOwnerBelongsToTheDialogRunningOverTheMainWindow) {
    CWinApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    app.m_pMainWnd = &main;
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "login", WS_POPUP | WS_VISIBLE, 20, 20, 200, 100,
                                main.GetSafeHwnd(), nullptr));
    platform::ui::ScopedMessageBoxResponder answer([](const platform::ui::MessageBoxInfo&) { return IDOK; });
    platform::ui::TakeMessageBoxLog();
    struct Case {
        const char* what;
        bool dialogRuns;  // the dialog runs modal over the main window
        HWND active;
        HWND owner;
    };
    const Case cases[] = {
        {"the dialog active", true, dialog.GetSafeHwnd(), dialog.GetSafeHwnd()},
        {"no window of the program active", true, nullptr, dialog.GetSafeHwnd()},
        {"no dialog running, nothing active", false, nullptr, main.GetSafeHwnd()},
    };
    for (const Case& c : cases) {
        platform::ui::ModalOwnerHold hold(c.dialogRuns ? main.GetSafeHwnd() : nullptr);
        if (!c.dialogRuns) dialog.ShowWindow(SW_HIDE);
        ::SetActiveWindow(c.active);
        AfxMessageBox("行情服务器登录失败", MB_RETRYCANCEL);
        const auto boxes = platform::ui::TakeMessageBoxLog();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].owner, c.owner) << c.what;
    }
    app.m_pMainWnd = nullptr;
    dialog.DestroyWindow();
    main.DestroyWindow();
}

constexpr UINT WM_ASK = WM_USER + 20;

class UiThread : public CWinThread {
    DECLARE_DYNCREATE(UiThread)

public:
    static std::atomic<HWND> window;
    BOOL InitInstance() override {
        auto* wnd = new CWnd;
        wnd->CreateEx(0, nullptr, "ui-thread", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        m_pMainWnd = wnd;
        window = wnd->GetSafeHwnd();
        return TRUE;
    }
    int ExitInstance() override {
        if (m_pMainWnd) {
            CWnd* wnd = m_pMainWnd;
            wnd->DestroyWindow();
            delete wnd;
        }
        return 5;
    }
};
std::atomic<HWND> UiThread::window{nullptr};
IMPLEMENT_DYNCREATE(UiThread, CWinThread)

TEST_F(AppTest, AUserInterfaceThreadRunsItsOwnLoopAndServesSends) {
    UiThread::window = nullptr;
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(UiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    while (!UiThread::window) std::this_thread::yield();
    HWND w = UiThread::window;
    EXPECT_EQ(GetWindowThreadProcessId(w, nullptr), thread->m_nThreadID);
    // WM_GETTEXT is answered on the owner thread while it sits in CWinThread::Run.
    char text[32] = {};
    EXPECT_EQ(GetWindowText(w, text, sizeof text), 9);
    EXPECT_STREQ(text, "ui-thread");
    PostThreadMessage(thread->m_nThreadID, WM_QUIT, 3, 0);
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(thread->m_nQuitCode, 3);
    delete thread;
}

TEST_F(AppTest, WindowClassesAreRunTimeClassesWithDynamicCreation) {
    CObject* made = RUNTIME_CLASS(CFrameWnd)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CWinApp)));
    delete made;
    EXPECT_TRUE(RUNTIME_CLASS(CWinApp)->IsDerivedFrom(RUNTIME_CLASS(CWinThread)));
}

}  // namespace
