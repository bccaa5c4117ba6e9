// The skinned frames: the caption taken away, the 4-pixel band (8 maximised) painted as three
// rings, the maximised size from the work area, the bar made at creation, no window menu once
// shown, the region following the size, and the colour setters reaching the bar's buttons.

#include "SkinTestSupport.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/SkinFrameWnd.h"

#include "platform/controls/Menu.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

namespace hl = platform::display::headless;
using skintest::SkinTest;

namespace {

// Makes OnCreate observable: the bar's height as the frame reports it before and after.
class ProbeFrame : public mySdiFrameWnd {
public:
    int heightBeforeCreate = -1;

protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        heightBeforeCreate = GetTitlebarHeight();
        return mySdiFrameWnd::OnCreate(cs);
    }
};

class SkinFrameTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        saved_ = *g_get_color_solution();
    }
    void TearDown() override {
        for (CFrameWnd* frame : frames_)
            if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        *g_get_color_solution() = saved_;
        SkinTest::TearDown();
    }

    template <class Frame>
    Frame* MakeFrame(const CRect& rect, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        auto* frame = new Frame;
        EXPECT_TRUE(frame->Create(nullptr, "skinned", style, rect));
        frames_.push_back(frame);
        hl::PumpPending();
        return frame;
    }

    // A pixel of the window (frame included), in window coordinates.
    static COLORREF WindowPixel(CWnd* wnd, int x, int y) {
        CRect window, client;
        wnd->GetWindowRect(&window);
        CPoint origin(0, 0);
        wnd->ClientToScreen(&origin);
        return hl::ClientPixel(wnd->m_hWnd, POINT{x - (origin.x - window.left), y - (origin.y - window.top)});
    }

    // The client rectangle in window coordinates.
    static CRect ClientInWindow(CWnd* wnd) {
        CRect window, client;
        wnd->GetWindowRect(&window);
        wnd->GetClientRect(&client);
        wnd->ClientToScreen(&client);
        client.OffsetRect(-window.left, -window.top);
        return client;
    }

    std::vector<CFrameWnd*> frames_;
    tagColorSolution saved_{};
};

TEST_F(SkinFrameTest, TheCaptionIsRemovedAndTheClientKeepsAFourPixelBand) {
    // The caption is taken out of the style asked for; the window layer keeps the caption bit
    // of an overlapped window, but the frame's own non-client size leaves no room for one.
    CREATESTRUCT cs{};
    cs.style = WS_OVERLAPPEDWINDOW;
    mySdiFrameWnd unmade;
    ASSERT_TRUE(unmade.PreCreateWindow(cs));
    EXPECT_EQ(static_cast<DWORD>(cs.style) & WS_CAPTION, 0u);
    EXPECT_EQ(static_cast<DWORD>(cs.style) & WS_THICKFRAME, static_cast<DWORD>(WS_THICKFRAME));

    auto* frame = MakeFrame<ProbeFrame>(CRect(100, 100, 900, 700));
    EXPECT_EQ(frame->heightBeforeCreate, 0);
    EXPECT_EQ(frame->GetTitlebarHeight(), 30);
    EXPECT_EQ(ClientInWindow(frame), CRect(4, 4, 796, 596));

    // The bar: its id and style, placed across the top of the client area.
    CMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDlgCtrlID(), 59398);
    EXPECT_EQ(bar->GetBarStyle(), 0x50402804u & CBRS_ALL);
    EXPECT_EQ(bar->GetStyle() & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    CRect place;
    bar->GetWindowRect(&place);
    frame->ScreenToClient(&place);
    EXPECT_EQ(place, CRect(0, 0, 792, 30));

    frame->ShowWindow(SW_MAXIMIZE);
    hl::PumpPending();
    CRect window;
    frame->GetWindowRect(&window);
    EXPECT_EQ(ClientInWindow(frame), CRect(8, 8, window.Width() - 8, window.Height() - 8));
    frame->ShowWindow(SW_RESTORE);
    hl::PumpPending();
    EXPECT_EQ(ClientInWindow(frame), CRect(4, 4, 796, 596));
}

TEST_F(SkinFrameTest, TheBandIsPaintedAsThreeRings) {
    auto* frame = MakeFrame<mySdiFrameWnd>(CRect(100, 100, 500, 400));
    frame->SendMessage(WM_NCPAINT, 1, 0);
    const struct {
        int x, y;
        COLORREF colour;
    } probes[] = {
        {0, 0, RGB(147, 147, 147)},     {200, 0, RGB(147, 147, 147)}, {399, 150, RGB(147, 147, 147)},
        {200, 299, RGB(147, 147, 147)}, {1, 1, RGB(94, 94, 94)},      {200, 2, RGB(94, 94, 94)},
        {398, 150, RGB(94, 94, 94)},    {3, 150, RGB(103, 103, 103)}, {200, 296, RGB(103, 103, 103)},
    };
    for (const auto& p : probes) EXPECT_EQ(WindowPixel(frame, p.x, p.y), p.colour) << p.x << "," << p.y;
    // The client area is left alone.
    frame->GetMenuBar()->ShowWindow(SW_HIDE);
    CDC* dc = frame->GetDC();
    dc->FillSolidRect(0, 0, 392, 292, RGB(1, 2, 3));
    frame->ReleaseDC(dc);
    frame->SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(WindowPixel(frame, 4, 4), RGB(1, 2, 3));
    EXPECT_EQ(WindowPixel(frame, 395, 295), RGB(1, 2, 3));

    // Maximised, the rings sit in the part of the 8-pixel band that lies on the screen: the
    // 4 pixels around the client area, so the screen's edge shows them.
    frame->ShowWindow(SW_MAXIMIZE);
    hl::PumpPending();
    frame->SendMessage(WM_NCPAINT, 1, 0);
    CRect window;
    frame->GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    const struct {
        int x, y;
        COLORREF colour;
    } maximised[] = {
        {4, 200, RGB(147, 147, 147)},     {200, 4, RGB(147, 147, 147)},  {w - 5, 200, RGB(147, 147, 147)},
        {200, h - 5, RGB(147, 147, 147)}, {6, 200, RGB(94, 94, 94)},     {7, 200, RGB(103, 103, 103)},
        {w - 8, 200, RGB(103, 103, 103)}, {200, h - 7, RGB(94, 94, 94)},
    };
    for (const auto& p : maximised) EXPECT_EQ(WindowPixel(frame, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(SkinFrameTest, MaximisedSizesComeFromTheWorkArea) {
    skintest::ScopedDesktop desktop(SIZE{1280, 1024}, 40);  // work area 1280 x 984
    struct Case {
        const char* name;
        POINT proposedPosition;
        POINT position, size;
    } cases[] = {
        {"single-document", {-4, -4}, {-4, -4}, {1288, 992}},
        {"multiple-document", {-4, -4}, {0, 0}, {1280, 984}},
    };
    CFrameWnd* frames[] = {MakeFrame<mySdiFrameWnd>(CRect(10, 10, 610, 410)),
                           MakeFrame<myMdiFrameWnd>(CRect(10, 10, 610, 410))};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        MINMAXINFO info{};
        info.ptMaxPosition = cases[i].proposedPosition;
        info.ptMaxSize = POINT{1, 1};
        frames[i]->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMaxPosition.x, cases[i].position.x);
        EXPECT_EQ(info.ptMaxPosition.y, cases[i].position.y);
        EXPECT_EQ(info.ptMaxSize.x, cases[i].size.x);
        EXPECT_EQ(info.ptMaxSize.y, cases[i].size.y);
    }
    // The single-document frame keeps its band just outside the work area when maximised.
    frames[0]->ShowWindow(SW_MAXIMIZE);
    hl::PumpPending();
    CRect window;
    frames[0]->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 1280 - 2 * window.left);
    EXPECT_EQ(window.Height(), 984 - 2 * window.top);
    // The multiple-document frame starts maximised, exactly over the work area.
    EXPECT_TRUE(frames[1]->IsZoomed());
    frames[1]->GetWindowRect(&window);
    EXPECT_EQ(window, CRect(0, 0, 1280, 984));
    EXPECT_EQ(frames[1]->GetStyle() & WS_CAPTION, 0u);
    // Its non-client area, whatever the window layer leaves of it, is black.
    const CRect mdiClient = ClientInWindow(frames[1]);
    ASSERT_GT(mdiClient.left, 0);
    frames[1]->SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(WindowPixel(frames[1], 0, 300), RGB(0, 0, 0));
    EXPECT_EQ(WindowPixel(frames[1], mdiClient.left - 1, 300), RGB(0, 0, 0));
}

TEST_F(SkinFrameTest, TheWindowMenuGoesWhenShownAndLivesOnlyInTheBar) {
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(skintest::TestResources());
    auto* frame = MakeFrame<mySdiFrameWnd>(CRect(100, 100, 900, 500), WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(frame->LoadMenuA(skintest::kTestMenu));
    CMenu windowMenu;
    ASSERT_TRUE(windowMenu.LoadMenu(skintest::kTestMenu));
    AfxSetResourceHandle(previous);
    frame->SetMenu(&windowMenu);
    windowMenu.Detach();
    ASSERT_NE(frame->GetMenuHandle(), nullptr);
    frame->ShowWindow(SW_SHOW);
    hl::PumpPending();
    EXPECT_EQ(frame->GetMenuHandle(), nullptr);
    ASSERT_NE(frame->GetMainMenu(), nullptr);
    EXPECT_EQ(frame->GetMainMenu()->GetMenuItemCount(), 4u);
    frame->LoadTitleBitmap(nullptr, 0);
    EXPECT_EQ(frame->GetMenuBar()->MenuButtons().size(), 4u);
}

TEST_F(SkinFrameTest, TheRegionFollowsTheWindowSize) {
    auto* frame = MakeFrame<mySdiFrameWnd>(CRect(100, 100, 500, 400));
    frame->MoveWindow(100, 100, 640, 480);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(frame->m_hWnd, region), ERROR);
    RECT box{};
    ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    EXPECT_EQ(CRect(box), CRect(0, 0, 640, 480));
}

TEST_F(SkinFrameTest, WithoutABarTheOperationsAnswerEmpty) {
    mySdiFrameWnd sdi;
    EXPECT_EQ(sdi.GetTitlebarHeight(), 0);
    EXPECT_EQ(sdi.GetMainMenu(), nullptr);
    EXPECT_FALSE(sdi.AddRightMenuBtn("Help", 1));
    EXPECT_TRUE(sdi.LoadMenuA(skintest::kTestMenu));
    sdi.LoadTitleBitmap("nothing.png", 0);
    sdi.SetColorMenu(RGB(1, 2, 3));
    EXPECT_EQ(sdi.get_color_struct()->clrMenuText, RGB(1, 2, 3));
    myMdiFrameWnd mdi;
    EXPECT_EQ(mdi.GetTitlebarHeight(), 0);
    EXPECT_EQ(mdi.GetMainMenu(), nullptr);
    // Both are made by their run-time class.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(mySdiFrameWnd)->CreateObject());
    EXPECT_TRUE(made && made->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    std::unique_ptr<CObject> madeMdi(RUNTIME_CLASS(myMdiFrameWnd)->CreateObject());
    EXPECT_TRUE(madeMdi && madeMdi->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)));
}

TEST_F(SkinFrameTest, ColourSettersWriteTheSchemeAndReachEveryButton) {
    auto* frame = MakeFrame<mySdiFrameWnd>(CRect(100, 100, 1100, 500));
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(skintest::TestResources());
    frame->LoadMenuA(skintest::kTestMenu);
    AfxSetResourceHandle(previous);
    // Colours set before a right-hand button is added are lost: the button writes its defaults.
    frame->SetColorHelpBtn(RGB(9, 9, 9));
    ASSERT_TRUE(frame->AddRightMenuBtn("Contact", 30027));
    EXPECT_EQ(frame->get_color_struct()->clrHelpText, RGB(255, 255, 255));
    ASSERT_TRUE(frame->AddRightMenuBtn("Help", 30025));
    frame->LoadTitleBitmap(nullptr, 0);

    tagColorSolution* scheme = frame->get_color_struct();
    EXPECT_EQ(scheme, g_get_color_solution());
    frame->SetColorMenu(RGB(255, 0, 255));
    frame->SetColorMeunPressBk(RGB(11, 21, 31));
    frame->SetColorHelpBtn(RGB(12, 22, 32));
    frame->SetColorHelpBtnPressBk(RGB(13, 23, 33));
    frame->SetColorMainBarStart(RGB(1, 1, 1));
    frame->SetColorMainBarEnd(RGB(2, 2, 2));
    frame->SetColorTitle(RGB(3, 3, 3));
    EXPECT_EQ(scheme->clrMainBarStart, RGB(1, 1, 1));
    EXPECT_EQ(scheme->clrMainBarEnd, RGB(2, 2, 2));
    EXPECT_EQ(scheme->clrTitle, RGB(3, 3, 3));
    CMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->MenuButtons().size(), 4u);
    for (CMenuButton* button : bar->MenuButtons()) {
        EXPECT_EQ(button->GetTextColor(), RGB(255, 0, 255));
        EXPECT_EQ(button->GetPressBkColor(), RGB(11, 21, 31));
    }
    for (CMenuButton* button : bar->RightButtons()) {
        EXPECT_EQ(button->GetTextColor(), RGB(12, 22, 32));
        EXPECT_EQ(button->GetPressBkColor(), RGB(13, 23, 33));
    }
    // A menu button paints its text in the colour set (the core of its strokes).
    CMenuButton* first = bar->MenuButtons()[0];
    first->Invalidate();
    hl::PumpPending();
    CRect client;
    first->GetClientRect(&client);
    bool textColourSeen = false;
    for (int y = 0; y < client.Height() && !textColourSeen; ++y)
        for (int x = 0; x < client.Width() && !textColourSeen; ++x) {
            const COLORREF c = hl::ClientPixel(first->m_hWnd, POINT{x, y});
            textColourSeen = GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) > 200;
        }
    EXPECT_TRUE(textColourSeen);
}

}  // namespace
