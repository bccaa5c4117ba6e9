// Frames with control bars: the layout RecalcLayout gives a tool bar, a status bar, a dialog
// bar and the view; idle command-UI updates of buttons, panes and dialog-bar controls; a
// tool-bar click routed view -> frame -> application; a dialog bar docked, floated and docked
// again; RepositionBars' query mode; SetMenu(NULL), ID_APP_EXIT and OnCreateClient.
#include "UiTestSupport.h"

#include "support/TestSupport.h"
#include "platform/afx/App.h"
#include "platform/controls/Button.h"
#include "platform/controls/Dialog.h"
#include "platform/afx/DialogBar.h"
#include "platform/afx/MdiFrame.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/StatusBar.h"
#include "platform/afx/ToolBar.h"
#include "platform/afx/ToolTip.h"
#include "platform/afx/View.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"

#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

// Rectangles, sizes and points compared as text, so a failure shows their values.
static std::string Str(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}
static std::string Str(const SIZE& s) {
    return std::to_string(s.cx) + "x" + std::to_string(s.cy);
}
static std::string Str(const POINT& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}
#define EXPECT_GEOM_EQ(a, b) EXPECT_EQ(Str(a), Str(b))

using namespace uitest;
namespace hl = platform::display::headless;
using platform::ui::MessageEntry;
using platform::ui::MessageTable;

namespace {

constexpr UINT ID_CMD_VIEW = 33001;    // the view handles it (the frame too: the view wins)
constexpr UINT ID_CMD_FRAME = 33002;   // the frame handles it
constexpr UINT ID_CMD_APP = 33003;     // the application handles it
constexpr UINT ID_CMD_NOBODY = 33004;  // nobody: disabled on idle
constexpr UINT ID_CMD_CHECK = 33005;   // checked on idle
constexpr UINT ID_PANE_CLOCK = 33010;
constexpr UINT ID_PANE_DRAWN = 33011;
constexpr UINT ID_PANE_CAPS = 33012;
constexpr UINT IDD_TEST_BAR = 33100;
constexpr UINT ID_DIALOG_BAR = AFX_IDW_DIALOGBAR;

std::vector<std::string> g_route;

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)

public:
    void OnDraw(CDC* pDC) override {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, RGB(0, 0, 0));
        pDC->SetTextColor(RGB(255, 255, 0));
        pDC->SetBkMode(TRANSPARENT);
        pDC->TextOut(10, 10, CString("视图"));
    }
    void OnView() { g_route.push_back("view"); }
    const MessageTable* GetMessageTable() const override {
        using Map = platform::ui::MessageMap<TestView>;
        static constexpr MessageEntry kEntries[] = {Map::Command<&TestView::OnView>(ID_CMD_VIEW)};
        static const MessageTable kTable(kEntries, CView::GetMessageTable());
        return &kTable;
    }
};
IMPLEMENT_DYNCREATE(TestView, CView)

class TestStatusBar : public CStatusBar {
public:
    int drawn = 0;
    CRect drawnRect;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++drawn;
        drawnRect = dis->rcItem;
        ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, RGB(200, 0, 0));
    }
};

class TestFrame : public CFrameWnd {
public:
    CToolBar m_wndToolBar;
    TestStatusBar m_wndStatusBar;
    CDialogBar m_wndDialogBar;
    CString clockText = "10:30:00";
    int checkState = 1;
    int paneUpdatesAfterDestroy = 0;
    bool destroyStatusBarOnUpdate = false;
    CStatusBar* heapStatusBar = nullptr;

    void OnFrame() { g_route.push_back("frame"); }
    void OnViewToo() { g_route.push_back("frame-view"); }
    void OnCheck() {}
    void OnUpdateClock(CCmdUI* ui) {
        if (!heapStatusBar && destroyStatusBarOnUpdate) ++paneUpdatesAfterDestroy;
        ui->SetText(clockText);
    }
    void OnUpdateCaps(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateCheck(CCmdUI* ui) { ui->SetCheck(checkState); }
    void OnUpdateView(CCmdUI* ui) {
        ui->Enable(TRUE);
        // A handler that destroys another bar in the middle of the idle pass.
        if (destroyStatusBarOnUpdate && heapStatusBar) {
            heapStatusBar->DestroyWindow();
            heapStatusBar = nullptr;
        }
    }
    const MessageTable* GetMessageTable() const override {
        using Map = platform::ui::MessageMap<TestFrame>;
        static constexpr MessageEntry kEntries[] = {
            Map::Command<&TestFrame::OnFrame>(ID_CMD_FRAME),
            Map::Command<&TestFrame::OnViewToo>(ID_CMD_VIEW),
            Map::Command<&TestFrame::OnCheck>(ID_CMD_CHECK),
            Map::UpdateUI<&TestFrame::OnUpdateClock>(ID_PANE_CLOCK),
            Map::UpdateUI<&TestFrame::OnUpdateCaps>(ID_PANE_CAPS),
            Map::UpdateUI<&TestFrame::OnUpdateCheck>(ID_CMD_CHECK),
            Map::UpdateUI<&TestFrame::OnUpdateView>(ID_CMD_VIEW),
        };
        static const MessageTable kTable(kEntries, CFrameWnd::GetMessageTable());
        return &kTable;
    }
};

class TestApp : public CWinApp {
public:
    void OnApp() { g_route.push_back("app"); }
    const MessageTable* GetMessageTable() const override {
        using Map = platform::ui::MessageMap<TestApp>;
        static constexpr MessageEntry kEntries[] = {Map::Command<&TestApp::OnApp>(ID_CMD_APP)};
        static const MessageTable kTable(kEntries, CWinApp::GetMessageTable());
        return &kTable;
    }
};

// Four 16 x 15 images side by side, each a plain colour.
HBITMAP MakeStrip() {
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(200, 160, 0),
                               RGB(0, 160, 160)};
    constexpr int kImages = 5;
    std::vector<uint32_t> bits(16 * kImages * 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16 * kImages; ++x) {
            COLORREF c = colors[x / 16];
            bool edge = x % 16 == 0 || x % 16 == 15 || y == 0 || y == 14;
            bits[y * 16 * kImages + x] =
                edge ? 0xFF000000u : 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return ::CreateBitmap(16 * kImages, 15, 1, 32, bits.data());
}

void RegisterResources() {
    HINSTANCE lib = AfxGetResourceHandle();
    platform::ui::SetStringResource(lib, ID_PANE_CLOCK, "00:00:00");
    platform::ui::SetStringResource(lib, ID_PANE_DRAWN, "DRAWN");
    platform::ui::SetStringResource(lib, ID_PANE_CAPS, "CAP");
    platform::ui::SetStringResource(lib, ID_CMD_VIEW, "Show the view\n视图");
    platform::ui::DialogTemplate t;
    t.rect = RECT{0, 0, 60, 80};
    t.style = WS_CHILD;
    t.items = {
        {"Button", ID_CMD_FRAME, "Frame", platform::ui::DlgRect(4, 4, 52, 14),
         WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
        {"Button", ID_CMD_CHECK, "Check", platform::ui::DlgRect(4, 22, 52, 12),
         WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0},
        {"Button", ID_CMD_NOBODY, "Nobody", platform::ui::DlgRect(4, 40, 52, 14),
         WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0},
    };
    platform::ui::SetDialogTemplate(lib, MAKEINTRESOURCE(IDD_TEST_BAR), t);
}

class FrameBarsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterResources();
        g_route.clear();
    }
    void TearDown() override {
        if (frame && ::IsWindow(hwnd)) frame->DestroyWindow();
        frame = nullptr;
        UiTest::TearDown();
    }

    // A frame of the given client size (no frame or caption) with all its bars and the view.
    void MakeFrame(int cx = 640, int cy = 480, DWORD style = WS_POPUP | WS_VISIBLE) {
        frame = new TestFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(TestView);
        ASSERT_TRUE(frame->Create(nullptr, "frame", style, CRect(100, 50, 100 + cx, 50 + cy), nullptr,
                                  nullptr, 0, &context));
        hwnd = frame->GetSafeHwnd();
        frame->EnableDocking(CBRS_ALIGN_ANY);
        CToolBar& tb = frame->m_wndToolBar;
        ASSERT_TRUE(tb.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
        tb.SetBitmap(MakeStrip());
        const UINT buttons[] = {ID_CMD_VIEW, ID_CMD_FRAME,  ID_SEPARATOR,
                                ID_CMD_APP,  ID_CMD_NOBODY, ID_CMD_CHECK};
        tb.SetButtons(buttons, 6);
        CStatusBar& sb = frame->m_wndStatusBar;
        ASSERT_TRUE(sb.Create(frame));
        const UINT panes[] = {ID_SEPARATOR, ID_PANE_CLOCK, ID_PANE_DRAWN, ID_PANE_CAPS};
        ASSERT_TRUE(sb.SetIndicators(panes, 4));
        sb.SetPaneInfo(2, ID_PANE_DRAWN, SBPS_OWNERDRAW, 40);
        CDialogBar& db = frame->m_wndDialogBar;
        ASSERT_TRUE(db.Create(frame, IDD_TEST_BAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, ID_DIALOG_BAR));
        db.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        view = static_cast<TestView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
        ASSERT_NE(view, nullptr);
        frame->SetActiveView(view);
        frame->RecalcLayout();
        app.m_pMainWnd = frame;
        Drain();
    }

    static CRect RectIn(CWnd* w, CWnd* parent) {
        CRect r;
        w->GetWindowRect(&r);
        parent->ScreenToClient(&r);
        return r;
    }
    CRect Rect(CWnd* w) const { return RectIn(w, frame); }

    void Idle() { app.OnIdle(0); }

    TestApp app;
    TestFrame* frame = nullptr;
    HWND hwnd = nullptr;
    TestView* view = nullptr;
};

TEST_F(FrameBarsTest, RecalcLayoutGivesEachBarAndTheViewItsRectangle) {
    MakeFrame();
    // The dialog bar's width comes from its template (60 dialog units).
    const int dbWidth = frame->m_wndDialogBar.m_sizeDefault.cx;
    ASSERT_GT(dbWidth, 0);
    // Tool bar: 22-pixel buttons, 2-pixel borders and the bottom edge of CBRS_TOP: 28 high.
    // Status bar: a 16-pixel line with 2 pixels around it, its top border and edge: 24 high.
    struct Case {
        int cx, cy;
        CRect toolBar, statusBar, dialogBar, view;
    };
    const Case cases[] = {
        {640, 480, CRect(0, 0, 640, 28), CRect(0, 456, 640, 480), CRect(0, 28, dbWidth, 456),
         CRect(dbWidth, 28, 640, 456)},
        {400, 300, CRect(0, 0, 400, 28), CRect(0, 276, 400, 300), CRect(0, 28, dbWidth, 276),
         CRect(dbWidth, 28, 400, 276)},
        {1024, 200, CRect(0, 0, 1024, 28), CRect(0, 176, 1024, 200), CRect(0, 28, dbWidth, 176),
         CRect(dbWidth, 28, 1024, 176)},
        // Too small for everything: bars are cut to what is left, the view gets nothing.
        {60, 40, CRect(0, 0, 60, 28), CRect(0, 28, 60, 40), CRect(0, 28, 60, 28), CRect(60, 28, 60, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        frame->SetWindowPos(nullptr, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_GEOM_EQ(Rect(&frame->m_wndToolBar), c.toolBar);
        EXPECT_GEOM_EQ(Rect(&frame->m_wndStatusBar), c.statusBar);
        EXPECT_GEOM_EQ(Rect(&frame->m_wndDialogBar), c.dialogBar);
        EXPECT_GEOM_EQ(Rect(view), c.view);
    }

    // SB_SETMINHEIGHT makes the status bar taller; the frame lays out again.
    frame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->m_wndStatusBar.SendMessage(SB_SETMINHEIGHT, 30);
    EXPECT_GEOM_EQ(Rect(&frame->m_wndStatusBar), CRect(0, 446, 640, 480));
    EXPECT_GEOM_EQ(Rect(view), CRect(dbWidth, 28, 640, 446));

    // A hidden bar takes no room.
    frame->ShowControlBar(&frame->m_wndToolBar, FALSE, FALSE);
    EXPECT_GEOM_EQ(Rect(view), CRect(dbWidth, 0, 640, 446));
    frame->ShowControlBar(&frame->m_wndToolBar, TRUE, FALSE);
    EXPECT_GEOM_EQ(Rect(view), CRect(dbWidth, 28, 640, 446));
}

TEST_F(FrameBarsTest, StatusBarPanesAndToolBarButtonsHaveTheirPlaces) {
    MakeFrame();
    CStatusBar& sb = frame->m_wndStatusBar;
    EXPECT_EQ(sb.GetCount(), 4);
    UINT id, style;
    int width;
    sb.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(id, ID_SEPARATOR);
    EXPECT_EQ(style, SBPS_STRETCH | SBPS_NOBORDERS);
    sb.GetPaneInfo(2, id, style, width);
    EXPECT_EQ(id, ID_PANE_DRAWN);
    EXPECT_EQ(style, SBPS_OWNERDRAW);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(sb.GetPaneText(1), CString("00:00:00"));  // from the string resource
    EXPECT_EQ(sb.CommandToIndex(ID_PANE_CAPS), 3);
    // Panes follow each other 2 pixels apart; the last ends at the right, the first stretches.
    CRect r[4];
    for (int i = 0; i < 4; ++i) sb.GetItemRect(i, &r[i]);
    CRect client;
    sb.GetClientRect(&client);
    EXPECT_EQ(r[0].left, 0);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(r[i].left, r[i - 1].right + 2);
    EXPECT_EQ(r[3].right, client.right);
    EXPECT_EQ(r[2].Width(), 40 + 6);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i].top, 4) << i;  // its edge and top border
    // The owner-drawn pane was drawn by DrawItem, inside its rectangle.
    EXPECT_GE(frame->m_wndStatusBar.drawn, 1);
    EXPECT_TRUE(r[2].PtInRect(frame->m_wndStatusBar.drawnRect.TopLeft()));
    EXPECT_EQ(hl::ClientPixel(sb.GetSafeHwnd(), r[2].CenterPoint()), RGB(200, 0, 0));

    CToolBar& tb = frame->m_wndToolBar;
    CRect b0, b2, b3;
    tb.GetItemRect(0, &b0);
    tb.GetItemRect(2, &b2);
    tb.GetItemRect(3, &b3);
    EXPECT_GEOM_EQ(b0, CRect(4, 2, 27, 24));
    EXPECT_EQ(b2.Width(), 8);  // the separator
    EXPECT_EQ(b3.left, b2.right);
    EXPECT_EQ(tb.GetButtonTip(0), CString("视图"));
    // Wrapping after the second button starts a second row and doubles the bar's height.
    EXPECT_GEOM_EQ(tb.CalcFixedLayout(FALSE, TRUE), CSize(4 + 5 * 23 + 8 + 4, 2 + 22 + 2 + 2));
    tb.SetButtonStyle(1, tb.GetButtonStyle(1) | TBBS_WRAPPED);
    EXPECT_GEOM_EQ(tb.CalcFixedLayout(FALSE, TRUE), CSize(4 + 3 * 23 + 8 + 4, 2 + 44 + 2 + 2));
    tb.GetItemRect(2, &b2);
    EXPECT_GEOM_EQ(b2.TopLeft(), CPoint(4, 24));
    frame->RecalcLayout();
    EXPECT_GEOM_EQ(Rect(&tb), CRect(0, 0, 640, 50));
}

TEST_F(FrameBarsTest, AToolBarWithTooltipsShowsTheButtonsTip) {
    MakeFrame();
    CToolBar& tb = frame->m_wndToolBar;
    // With CBRS_TOOLTIPS, resting the pointer on the button shows that text.
    CToolTipCtrl* tip = tb.GetToolTips();
    ASSERT_NE(tip, nullptr);
    CRect b0;
    tb.GetItemRect(0, &b0);
    hl::MoveToClient(tb.GetSafeHwnd(), b0.CenterPoint());
    PumpFor([&] { return tip->IsWindowVisible() != FALSE; });
    CString tipText;
    tip->GetWindowText(tipText);
    EXPECT_EQ(tipText, CString("视图"));
    hl::MoveToClient(view->GetSafeHwnd(), CPoint(200, 200));
    PumpFor([&] { return !tip->IsWindowVisible(); });
}

TEST_F(FrameBarsTest, IdleUpdatesReachButtonsPanesAndDialogBarControls) {
    MakeFrame();
    Idle();
    CToolBar& tb = frame->m_wndToolBar;
    EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_NOBODY)) & TBBS_DISABLED);  // no handler
    EXPECT_FALSE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_APP)) & TBBS_DISABLED);    // the app's
    EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_CHECK)) & TBBS_CHECKED);
    CStatusBar& sb = frame->m_wndStatusBar;
    EXPECT_EQ(sb.GetPaneText(1), CString("10:30:00"));
    EXPECT_TRUE(sb.GetPaneStyle(3) & SBPS_DISABLED);
    CDialogBar& db = frame->m_wndDialogBar;
    EXPECT_FALSE(db.GetDlgItem(ID_CMD_NOBODY)->IsWindowEnabled());
    EXPECT_TRUE(db.GetDlgItem(ID_CMD_FRAME)->IsWindowEnabled());
    EXPECT_EQ(db.IsDlgButtonChecked(ID_CMD_CHECK), 1u);

    // Only what changed is repainted: the clock pane alone.
    Drain();
    frame->clockText = "10:31:00";
    frame->checkState = 0;
    Idle();
    RECT update{};
    CRect clock;
    sb.GetItemRect(1, &clock);
    ASSERT_TRUE(::GetUpdateRect(sb.GetSafeHwnd(), &update, FALSE));
    EXPECT_GEOM_EQ(CRect(update), clock);
    CRect checkButton;
    tb.GetItemRect(tb.CommandToIndex(ID_CMD_CHECK), &checkButton);
    ASSERT_TRUE(::GetUpdateRect(tb.GetSafeHwnd(), &update, FALSE));
    EXPECT_GEOM_EQ(CRect(update), checkButton);
    EXPECT_EQ(db.IsDlgButtonChecked(ID_CMD_CHECK), 0u);
    Drain();

    // A hidden main window gets no updates.
    frame->clockText = "hidden";
    frame->ShowWindow(SW_HIDE);
    Idle();
    EXPECT_EQ(sb.GetPaneText(1), CString("10:31:00"));
}

// The application's loop runs its idle time when the queue is empty: the bars are updated then.
class IdleApp : public TestApp {
public:
    TestFrame* made = nullptr;
    CString seen;
    BOOL InitInstance() override {
        made = new TestFrame;
        if (!made->Create(nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200))) return FALSE;
        m_pMainWnd = made;
        if (!made->m_wndStatusBar.Create(made)) return FALSE;
        const UINT panes[] = {ID_SEPARATOR, ID_PANE_CLOCK};
        made->m_wndStatusBar.SetIndicators(panes, 2);
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override {
        BOOL more = CWinApp::OnIdle(lCount);
        if (lCount == 0 && seen.IsEmpty()) {
            // The queue ran dry and the idle update has been made; the window closes.
            seen = made->m_wndStatusBar.GetPaneText(1);
            m_pMainWnd->PostMessage(WM_CLOSE);
        }
        return more;
    }
};

class FrameIdleLoopTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterResources();
    }
};

TEST_F(FrameIdleLoopTest, IdleUpdatesRunWhenTheApplicationsQueueEmpties) {
    IdleApp loopApp;
    ASSERT_EQ(AfxGetApp(), &loopApp);
    platform::ui::RunApplication();
    platform::SetCurrentWinThread(nullptr);
    EXPECT_EQ(loopApp.seen, CString("10:30:00"));
}

TEST_F(FrameBarsTest, AToolBarClickRoutesViewThenFrameThenApplication) {
    MakeFrame();
    Idle();
    CToolBar& tb = frame->m_wndToolBar;
    auto click = [&](UINT id) {
        CRect r;
        tb.GetItemRect(tb.CommandToIndex(id), &r);
        hl::ClickClient(tb.GetSafeHwnd(), r.CenterPoint());
        Drain();
    };
    click(ID_CMD_VIEW);    // the view and the frame handle it: the view is asked first
    click(ID_CMD_FRAME);   // only the frame
    click(ID_CMD_APP);     // only the application
    click(ID_CMD_NOBODY);  // disabled: nothing happens
    EXPECT_EQ(g_route, (std::vector<std::string>{"view", "frame", "app"}));

    // A check box button toggles on click.
    int check = tb.CommandToIndex(ID_CMD_CHECK);
    UINT before = tb.GetButtonStyle(check) & TBBS_CHECKED;
    click(ID_CMD_CHECK);
    EXPECT_NE(tb.GetButtonStyle(check) & TBBS_CHECKED, before);

    // Pressing and leaving the button before the release sends nothing.
    g_route.clear();
    CRect r;
    tb.GetItemRect(tb.CommandToIndex(ID_CMD_FRAME), &r);
    hl::MouseDown(hl::ClientToScreenPt(tb.GetSafeHwnd(), r.CenterPoint()));
    hl::MouseMove(hl::ClientToScreenPt(tb.GetSafeHwnd(), CPoint(300, 10)));
    hl::MouseUp(hl::ClientToScreenPt(tb.GetSafeHwnd(), CPoint(300, 10)));
    Drain();
    EXPECT_TRUE(g_route.empty());
    EXPECT_FALSE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_FRAME)) & TBBS_PRESSED);

    // A dialog-bar button's command goes on to the frame as well.
    frame->m_wndDialogBar.GetDlgItem(ID_CMD_FRAME)->SendMessage(BM_CLICK);
    Drain();
    EXPECT_EQ(g_route, (std::vector<std::string>{"frame"}));
}

TEST_F(FrameBarsTest, ADialogBarDocksFloatsInsideTheWorkAreaAndDocksAgain) {
    MakeFrame();
    CDialogBar& db = frame->m_wndDialogBar;
    const int dbWidth = db.m_sizeDefault.cx;
    EXPECT_FALSE(db.IsFloating());
    EXPECT_EQ(Rect(view).left, dbWidth);

    // Floated at a point far off screen: its small frame comes back inside the work area.
    frame->FloatControlBar(&db, CPoint(5000, 5000));
    ASSERT_TRUE(db.IsFloating());
    CWnd* mini = db.GetParent();
    ASSERT_NE(mini, nullptr);
    EXPECT_NE(mini, static_cast<CWnd*>(frame));
    CRect miniRect;
    mini->GetWindowRect(&miniRect);
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(miniRect.right, work.right);
    EXPECT_LE(miniRect.bottom, work.bottom);
    EXPECT_GE(miniRect.left, work.left);
    EXPECT_GE(miniRect.top, work.top);
    CRect barClient;
    db.GetClientRect(&barClient);
    EXPECT_GEOM_EQ(barClient.Size(), db.m_sizeDefault);
    EXPECT_GEOM_EQ(Rect(view), CRect(0, 28, 640, 456));  // the view takes the left strip back

    // Floating, it still gets its idle updates, and its commands still reach the frame.
    frame->checkState = 1;
    Idle();
    EXPECT_EQ(db.IsDlgButtonChecked(ID_CMD_CHECK), 1u);
    frame->checkState = 0;
    Idle();
    EXPECT_EQ(db.IsDlgButtonChecked(ID_CMD_CHECK), 0u);
    g_route.clear();
    db.GetDlgItem(ID_CMD_FRAME)->SendMessage(BM_CLICK);
    EXPECT_EQ(g_route, (std::vector<std::string>{"frame"}));

    // Docked again on the right: the small frame goes, the view shrinks from the right.
    HWND miniHwnd = mini->GetSafeHwnd();
    frame->DockControlBar(&db, AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_FALSE(db.IsFloating());
    EXPECT_EQ(db.GetParent(), static_cast<CWnd*>(frame));
    EXPECT_FALSE(::IsWindow(miniHwnd));
    EXPECT_GEOM_EQ(Rect(&db), CRect(640 - dbWidth, 28, 640, 456));
    EXPECT_GEOM_EQ(Rect(view), CRect(0, 28, 640 - dbWidth, 456));

    // An edge the bar does not allow takes nothing; a bar allowed no edge only floats, and
    // its small frame dragged off screen comes back inside the work area.
    frame->DockControlBar(&db, AFX_IDW_DOCKBAR_TOP);
    EXPECT_GEOM_EQ(Rect(&db), CRect(640 - dbWidth, 28, 640, 456));
    db.EnableDocking(0);
    frame->FloatControlBar(&db, CPoint(10, 10));
    frame->DockControlBar(&db);
    EXPECT_TRUE(db.IsFloating());
    CWnd* floatFrame = db.GetParent();
    floatFrame->SetWindowPos(nullptr, -3000, 4000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect dragged;
    floatFrame->GetWindowRect(&dragged);
    EXPECT_EQ(dragged.left, work.left);
    EXPECT_EQ(dragged.bottom, work.bottom);
}

// A floating bar that changed the size it asks for while hidden: shown again, its small frame
// holds just the new size, larger or smaller.
TEST_F(FrameBarsTest, AFloatingBarShownAgainTakesTheSizeItAsksForNow) {
    MakeFrame();
    CDialogBar& db = frame->m_wndDialogBar;
    frame->FloatControlBar(&db, CPoint(10, 10));
    ASSERT_TRUE(db.IsFloating());
    CWnd* mini = db.GetParent();
    const CSize first = db.m_sizeDefault;
    for (const CSize size : {CSize(first.cx + 40, first.cy + 10), CSize(first.cx - 20, first.cy - 30)}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        frame->ShowControlBar(&db, FALSE, FALSE);
        EXPECT_FALSE(mini->IsWindowVisible());
        db.m_sizeDefault = size;
        frame->ShowControlBar(&db, TRUE, FALSE);
        EXPECT_TRUE(mini->IsWindowVisible());
        CRect client;
        db.GetClientRect(&client);
        EXPECT_GEOM_EQ(client.Size(), size);
        CRect inside, bar;
        mini->GetClientRect(&inside);
        mini->ClientToScreen(&inside);
        db.GetWindowRect(&bar);
        EXPECT_GEOM_EQ(bar, inside);
    }
}

TEST_F(FrameBarsTest, RepositionBarsInQueryModeChangesNothing) {
    MakeFrame();
    CRect toolBar = Rect(&frame->m_wndToolBar), statusBar = Rect(&frame->m_wndStatusBar),
          dialogBar = Rect(&frame->m_wndDialogBar);
    // The view put somewhere else: a real layout would move it back.
    view->MoveWindow(5, 5, 10, 10);
    CRect left;
    frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &left);
    EXPECT_GEOM_EQ(left, CRect(dialogBar.right, 28, 640, 456));
    EXPECT_GEOM_EQ(Rect(view), CRect(5, 5, 15, 15));
    EXPECT_GEOM_EQ(Rect(&frame->m_wndToolBar), toolBar);
    EXPECT_GEOM_EQ(Rect(&frame->m_wndStatusBar), statusBar);
    EXPECT_GEOM_EQ(Rect(&frame->m_wndDialogBar), dialogBar);
    // Without stretching the query gives the bars' total size.
    CRect total;
    frame->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST, reposQuery,
                          &total, nullptr, FALSE);
    EXPECT_EQ(total.top, 0);
    // Down: the horizontal bars' heights added, or the side bar's own height when taller.
    EXPECT_EQ(total.Height(), std::max<LONG>(28 + 24, frame->m_wndDialogBar.m_sizeDefault.cy));
    // Only ids in the range take part: the dialog bar is outside 0xE800-0xE804.
    frame->RepositionBars(AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR, AFX_IDW_PANE_FIRST, reposQuery, &left);
    EXPECT_GEOM_EQ(left, CRect(0, 28, 640, 456));
    frame->RecalcLayout();
    EXPECT_GEOM_EQ(Rect(view), CRect(dialogBar.right, 28, 640, 456));
}

// A left-over id of 0 names no window: a child without an id keeps its place while the bars
// are laid out (a dialog that puts a bar over its controls relies on it).
TEST_F(FrameBarsTest, RepositionBarsWithoutALeftOverIdMovesNoOtherChild) {
    MakeFrame();
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, frame->m_hWnd, nullptr));
    frame->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    EXPECT_GEOM_EQ(Rect(&plain), CRect(5, 5, 15, 15));
    plain.DestroyWindow();
}

TEST_F(FrameBarsTest, ABarDestroyedDuringTheIdlePassIsSkipped) {
    MakeFrame();
    auto* doomed = new CStatusBar;
    doomed->m_bAutoDelete = TRUE;
    ASSERT_TRUE(doomed->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 10));
    const UINT panes[] = {ID_PANE_CLOCK};
    doomed->SetIndicators(panes, 1);
    frame->heapStatusBar = doomed;
    frame->destroyStatusBarOnUpdate = true;
    frame->RecalcLayout();
    Idle();  // the tool bar's first update destroys (and deletes) the second status bar
    EXPECT_EQ(frame->heapStatusBar, nullptr);
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_STATUS_BAR + 10), nullptr);
    Idle();
    // The frame lays out without it.
    EXPECT_EQ(Rect(view).bottom, 456);
}

TEST_F(FrameBarsTest, SetMenuNullGivesTheMenuBarsRoomToTheLayout) {
    frame = new TestFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(TestView);
    ASSERT_TRUE(frame->Create(nullptr, "menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400),
                              nullptr, nullptr, 0, &context));
    hwnd = frame->GetSafeHwnd();
    CMenu menu;
    menu.CreateMenu();
    menu.AppendMenu(MF_STRING, ID_CMD_FRAME, "File");
    frame->SetMenu(&menu);
    view = static_cast<TestView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(view, nullptr);
    CRect withMenu;
    frame->GetClientRect(&withMenu);
    EXPECT_GEOM_EQ(Rect(view), withMenu);
    frame->SetMenu(nullptr);
    CRect without;
    frame->GetClientRect(&without);
    EXPECT_GT(without.Height(), withMenu.Height());
    EXPECT_GEOM_EQ(Rect(view), without);  // the view follows through WM_SIZE and RecalcLayout
    menu.DestroyMenu();
}

TEST_F(FrameBarsTest, AppExitClosesTheMainWindowAndActivateFrameShowsIt) {
    MakeFrame(300, 200, WS_POPUP);
    EXPECT_FALSE(frame->IsWindowVisible());
    frame->ActivateFrame();
    EXPECT_TRUE(frame->IsWindowVisible());
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_FALSE(::IsWindow(hwnd));
    frame = nullptr;
    MSG msg;
    ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the main window's end posted it
}

TEST_F(FrameBarsTest, TheFrameWithItsBarsSavesAsPng) {
    MakeFrame();
    Idle();
    Drain();
    const std::string path = (testsupport::PictureFolder() / "frame_bars.png").string();
    ASSERT_TRUE(hl::SaveWindowPng(hwnd, path)) << path;
    EXPECT_EQ(::access(path.c_str(), R_OK), 0);
    // The view's black, a tool-bar image and the owner-drawn pane show where they should.
    EXPECT_EQ(hl::ClientPixel(view->GetSafeHwnd(), POINT{100, 100}), RGB(0, 0, 0));
    CRect b0;
    frame->m_wndToolBar.GetItemRect(0, &b0);
    EXPECT_EQ(hl::ClientPixel(frame->m_wndToolBar.GetSafeHwnd(), b0.CenterPoint()), RGB(255, 0, 0));
}

// A main MDI frame routes commands to the active child frame's view first.
class ChildView : public TestView {
    DECLARE_DYNCREATE(ChildView)
};
IMPLEMENT_DYNCREATE(ChildView, TestView)

TEST_F(FrameBarsTest, AnMdiFrameRoutesCommandsThroughTheActiveChildFrame) {
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "mdi", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 400)));
    app.m_pMainWnd = main;
    HWND mainHwnd = main->GetSafeHwnd();
    ASSERT_NE(main->m_hWndMDIClient, nullptr);
    CRect client;
    main->GetClientRect(&client);
    CRect mdiClient;
    ::GetWindowRect(main->m_hWndMDIClient, &mdiClient);
    main->ScreenToClient(&mdiClient);
    EXPECT_GEOM_EQ(mdiClient, client);  // the left-over pane of the layout

    auto* child = new CMDIChildWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(ChildView);
    ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              CRect(10, 10, 300, 200), main, &context));
    auto* childView = dynamic_cast<ChildView*>(child->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(childView, nullptr);
    child->SetActiveView(childView);
    EXPECT_EQ(main->MDIGetActive(), child);
    EXPECT_EQ(child->GetMDIFrame(), main);
    main->SendMessage(WM_COMMAND, ID_CMD_VIEW);
    main->SendMessage(WM_COMMAND, ID_CMD_APP);
    EXPECT_EQ(g_route, (std::vector<std::string>{"view", "app"}));
    child->MDIDestroy();
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    main->DestroyWindow();
    EXPECT_FALSE(::IsWindow(mainHwnd));
    MSG msg;
    ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

}  // namespace
