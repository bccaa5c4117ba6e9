// A sample skinned frame as the terminal builds one: the test menu, two right-hand buttons,
// the title picture, a tab tool bar and a stock status bar, written as PNG at 800 and 1280
// pixels wide, maximised, and with a popup open (the popup drawn over the frame's picture).
// Also the title picture itself: drawn at the bar's left, vertically centred, with the menu
// buttons after it; a missing picture leaves the buttons at x 0.

#include "SkinTestSupport.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/SkinFrameWnd.h"
#include "src/skinshell/StockFrameParts.h"
#include "src/skinshell/StockStatusBar.h"
#include "src/skinshell/TabToolBar.h"

#include "platform/controls/Menu.h"
#include "platform/core/Process.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Display.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <string>

namespace hl = platform::display::headless;
using skintest::RunLater;
using skintest::SkinTest;

namespace {

std::string ImagePath(const char* file) {
    return platform::ProgramFolder() + "\\definesys\\images\\" + file;
}

// The terminal's views fill their whole client area; the stock view itself draws nothing.
class SampleView : public CStockView {
public:
    void OnDraw(CDC* pDC) override {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, RGB(16, 16, 16));
    }
};

// The terminal's kind of main frame: bars created after the skinned frame's own creation.
class SampleFrame : public mySdiFrameWnd {
public:
    CTabToolBar tabs;
    CStockStatusBar status;

    SampleFrame() { m_bAutoMenuEnable = FALSE; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        if (mySdiFrameWnd::OnCreate(cs) == -1) return -1;
        const HINSTANCE previous = AfxGetResourceHandle();
        AfxSetResourceHandle(skintest::TestResources());
        LoadMenuA(skintest::kTestMenu);
        AfxSetResourceHandle(previous);
        AddRightMenuBtn("Contact us", 30027);
        AddRightMenuBtn("Help", 30025);
        LoadTitleBitmap(ImagePath("title_caption_700.png").c_str(), 0);
        SetTitleText("ignored");
        SetSoftwareVersion("ignored", 0, 12, 1);

        if (!tabs.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR)) return -1;
        myWBCMenu* menu = GetMainMenu();
        const int widths[] = {110, 120, 130, 110};
        for (int i = 0; i < 4; ++i) {
            CMenu* sub = menu->GetSubMenu(i);
            const auto icon = static_cast<HICON>(::LoadImage(
                skintest::TestResources(), MAKEINTRESOURCE(skintest::kFirstIcon + i), IMAGE_ICON, 22, 22, 0));
            tabs.AddBarItem(sub->m_hMenu, widths[i], icon);
        }
        tabs.FocuseItem(menu->GetSubMenu(1)->m_hMenu);

        if (!status.Create(this)) return -1;
        const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
        status.SetIndicators(panes, 3);
        status.SetPaneInfo(1, ID_SEPARATOR, SBPS_NOBORDERS, 160);
        status.SetPaneInfo(2, ID_SEPARATOR, SBPS_NOBORDERS, 120);

        auto* view = new SampleView;
        if (!view->CreateEx(WS_EX_CLIENTEDGE, nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10),
                            this, AFX_IDW_PANE_FIRST))
            return -1;
        return 0;
    }
};

class SampleFrameTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        saved_ = *g_get_color_solution();
    }
    void TearDown() override {
        if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
        *g_get_color_solution() = saved_;
        SkinTest::TearDown();
    }

    void MakeFrame(int width, int height) {
        frame_ = new SampleFrame;
        ASSERT_TRUE(
            frame_->Create(nullptr, "sample", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 440, 340)));
        frame_->MoveWindow(40, 40, width, height);
        hl::PumpPending();
        frame_->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        hl::PumpPending();
    }

    // The frame's picture, with every open popup window drawn over it where it lies.
    bool SaveWithPopups(const std::string& name) {
        return platform::display::headless::SaveWindowPngWithPopups(
            frame_->m_hWnd, (testsupport::PictureFolder() / name).string());
    }
    std::string PngPath(const char* name) { return (testsupport::PictureFolder() / name).string(); }

    SampleFrame* frame_ = nullptr;
    tagColorSolution saved_{};
};

TEST_F(SampleFrameTest, TheFrameLaysOutItsBarsAndIsWrittenAtTwoWidthsAndMaximised) {
    MakeFrame(800, 520);
    CMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Bars from the top: the menu bar (30), the tab tool bar (80); the status bar at the bottom.
    CRect menuPlace, tabPlace, statusPlace, client;
    frame_->GetClientRect(&client);
    bar->GetWindowRect(&menuPlace);
    frame_->ScreenToClient(&menuPlace);
    frame_->tabs.GetWindowRect(&tabPlace);
    frame_->ScreenToClient(&tabPlace);
    frame_->status.GetWindowRect(&statusPlace);
    frame_->ScreenToClient(&statusPlace);
    EXPECT_EQ(menuPlace, CRect(0, 0, client.right, 30));
    EXPECT_EQ(tabPlace, CRect(0, 30, client.right, 110));
    EXPECT_EQ(statusPlace.bottom, client.bottom);
    EXPECT_GE(statusPlace.Height(), 25);
    // The two right-hand buttons: the narrow help button ends 10 pixels before the frame
    // buttons, the other one before it.
    CRect help, contact, minimise;
    bar->RightButtons()[1]->GetWindowRect(&help);
    bar->RightButtons()[0]->GetWindowRect(&contact);
    bar->MinimiseButton().GetWindowRect(&minimise);
    EXPECT_EQ(help.right, minimise.left - 10);
    EXPECT_EQ(help.Width(), 58);
    EXPECT_EQ(contact.right, help.left);
    EXPECT_EQ(contact.Width(), 158);
    EXPECT_TRUE(hl::SaveWindowPng(frame_->m_hWnd, PngPath("skinshell_frame_800.png")));

    frame_->MoveWindow(40, 40, 1280, 720);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(frame_->m_hWnd, PngPath("skinshell_frame_1280.png")));

    frame_->ShowWindow(SW_MAXIMIZE);
    hl::PumpPending();
    frame_->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hl::PumpPending();
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CRect window;
    frame_->GetWindowRect(&window);
    // The band lies outside the work area; the client area covers it exactly.
    CRect clientOnScreen;
    frame_->GetClientRect(&clientOnScreen);
    frame_->ClientToScreen(&clientOnScreen);
    EXPECT_EQ(clientOnScreen, CRect(work.left + 4, work.top + 4, work.right - 4, work.bottom - 4));
    EXPECT_TRUE(hl::SaveWindowPng(frame_->m_hWnd, PngPath("skinshell_frame_maximised.png")));
}

TEST_F(SampleFrameTest, TheFrameIsWrittenWithAPopupOpen) {
    MakeFrame(800, 520);
    CMenuBar* bar = frame_->GetMenuBar();
    bool saved = false;
    RunLater(
        [&] {
            hl::PumpPending(200);
            saved = SaveWithPopups("skinshell_frame_popup.png");
            hl::PressKey(VK_ESCAPE);
        },
        80);
    CRect button;
    bar->MenuButtons()[1]->GetWindowRect(&button);
    hl::Click(button.CenterPoint());
    ASSERT_TRUE(hl::PumpUntil([&] { return saved; }));
    hl::PumpPending();
}

TEST_F(SampleFrameTest, TheTitlePictureSitsAtTheLeftAndAMissingOneLeavesNoRoom) {
    skintest::HostWnd host;
    ASSERT_TRUE(host.MakeTopLevel(CRect(0, 0, 900, 100)));
    struct Case {
        const char* name;
        std::string path;
        int menuStart;
    } cases[] = {
        {"plain", ImagePath("title_caption.png"), 124},
        {"edition 700", ImagePath("title_caption_700.png"), 164},
        {"missing", ImagePath("no_such_title.png"), 0},
        {"none", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* path = c.path.empty() ? nullptr : c.path.c_str();
        // With a menu: where its buttons start.
        CMenuBar bar;
        ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_TOP, mySdiFrameWnd::kMenuBarId));
        const HINSTANCE previous = AfxGetResourceHandle();
        AfxSetResourceHandle(skintest::TestResources());
        bar.LoadMenu(skintest::kTestMenu);
        AfxSetResourceHandle(previous);
        bar.LoadTitleBitmap(path, 0);
        bar.MoveWindow(0, 0, 900, 30);
        CRect first;
        bar.MenuButtons()[0]->GetWindowRect(&first);
        bar.ScreenToClient(&first);
        EXPECT_EQ(first.left, c.menuStart);
        bar.DestroyWindow();

        // Without one: what the picture draws differs from the strip's colour in its span.
        CMenuBar bare;
        ASSERT_TRUE(bare.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_TOP, mySdiFrameWnd::kMenuBarId));
        bare.LoadTitleBitmap(path, 0);
        bare.MoveWindow(0, 0, 900, 30);
        bare.Invalidate();
        hl::PumpPending();
        int drawn = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 1; x < 170; ++x)
                if (hl::ClientPixel(bare.m_hWnd, POINT{x, y}) != RGB(57, 57, 57)) ++drawn;
        if (c.menuStart > 0)
            EXPECT_GT(drawn, 100);
        else
            EXPECT_EQ(drawn, 0);
    }
    host.DestroyWindow();
}

}  // namespace
