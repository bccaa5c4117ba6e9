// The DirectUI mini tool bar on its shipped skin: button geometry and icons, the "more" button
// following the last button's right edge, the more menu's list and choice, commands to the
// parent, and pictures of the bar with the 27 feature icons.

#include "SkinTestSupport.h"

#include "platform/controls/Menu.h"
#include "platform/user/Window.h"
#include "src/skinshell/DuiMiniToolBar.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace hl = platform::display::headless;
using namespace DuiLib;

namespace {

// The bar's parent: records the commands it gets.
class CommandHost : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) {
            commands.emplace_back(wParam, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const char* const kCaptions[27] = {"行情", "分时", "K线",  "板块", "自选", "资讯", "排行", "选股", "预警",
                                   "画线", "公式", "多股", "资金", "筹码", "设置", "网页", "新闻", "趋势",
                                   "日历", "用户", "论坛", "视频", "研报", "搜索", "首页", "邮件", "链接"};

std::string IconPath(int i) {
    char path[64];
    if (i < 15)
        std::snprintf(path, sizeof path, "FeatureIcon\\feature%02d.png", i + 1);
    else
        std::snprintf(path, sizeof path, "FeatureIcon\\web%d.png", i - 14);
    return path;
}

class DuiMiniToolBarTest : public skintest::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        CPaintManagerUI::SetResourcePath(
            (testsupport::ProgramFolder() / "definesys/DuiSkins/").string().c_str());
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 50, nullptr, nullptr));
    }
    void TearDown() override {
        host.DestroyWindow();
        SkinTest::TearDown();
    }
    void MakeBar(int width) {
        ASSERT_NE(bar.Create(host.m_hWnd, "DUIWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             0, 0, 0, width, 50),
                  nullptr);
    }
    void Resize(int width) {
        ::MoveWindow(bar.GetHWND(), 0, 0, width, 50, TRUE);
        Pump();
    }
    CButtonUI* Button(int i) {
        auto* row = static_cast<CContainerUI*>(
            bar.GetPaintManager().FindControl("horTools")->GetInterface("Container"));
        return static_cast<CButtonUI*>(row->GetItemAt(i)->GetInterface("Button"));
    }
    CControlUI* More() { return bar.GetPaintManager().FindControl("btnMore"); }
    void ClickControl(CControlUI* c) {
        const RECT rc = c->GetPos();
        hl::ClickClient(bar.GetHWND(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        Pump();
    }

    CommandHost host;
    CDuiMiniToolBar bar;
};

}  // namespace

TEST_F(DuiMiniToolBarTest, ButtonWidthsAndIconPlaces) {
    MakeBar(800);
    bar.AddBarItem("行情", 30001, "FeatureIcon\\feature01.png", "FeatureIcon\\feature02.png", -1);
    bar.AddBarItem("分时", 30002, "FeatureIcon\\feature03.png", nullptr, 60);
    Pump();
    CButtonUI* wide = Button(0);
    EXPECT_EQ(wide->GetFixedWidth(), 85);
    EXPECT_STREQ(wide->GetNormalImage().GetString(), "file='FeatureIcon\\feature01.png' dest='31,3,53,25'");
    EXPECT_STREQ(wide->GetHotImage().GetString(), "file='FeatureIcon\\feature02.png' dest='31,3,53,25'");
    EXPECT_STREQ(wide->GetPushedImage().GetString(), wide->GetHotImage().GetString());
    EXPECT_STREQ(wide->GetUserData().GetString(), "30001");
    CButtonUI* narrow = Button(1);
    EXPECT_EQ(narrow->GetFixedWidth(), 60);
    EXPECT_STREQ(narrow->GetNormalImage().GetString(), "file='FeatureIcon\\feature03.png' dest='19,3,41,25'");
    EXPECT_TRUE(narrow->GetHotImage().IsEmpty());

    // The icon is drawn inside its place only: (31..52, 3..24) of the 85-pixel button.
    const RECT b = wide->GetPos();
    const COLORREF ground = hl::ClientPixel(bar.GetHWND(), POINT{b.left + 2, b.top + 14});
    int inside = 0, outside = 0;
    for (int y = b.top; y < b.top + 30; ++y)
        for (int x = b.left; x < b.right; ++x) {
            if (hl::ClientPixel(bar.GetHWND(), POINT{x, y}) == ground) continue;
            const bool in = x >= b.left + 31 && x < b.left + 53 && y >= b.top + 3 && y < b.top + 25;
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(DuiMiniToolBarTest, MoreButtonFollowsTheLastButtonsRightEdge) {
    MakeBar(600);
    for (int i = 0; i < 5; ++i) bar.AddBarItem(kCaptions[i], 30000 + i, IconPath(i).c_str(), nullptr, -1);
    Pump();
    // The row starts 4 pixels in: the last button ends at 4 + 5 * 85 = 429.
    EXPECT_EQ(Button(4)->GetPos().right, 429);
    EXPECT_FALSE(More()->IsVisible());
    Resize(428);
    EXPECT_TRUE(More()->IsVisible());
    Resize(429);
    EXPECT_FALSE(More()->IsVisible());
    Resize(300);
    EXPECT_TRUE(More()->IsVisible());
    // Only the last button carries the size handler: an earlier one passing the edge alone
    // does not decide.
    bar.AddBarItem(kCaptions[5], 30005, IconPath(5).c_str(), nullptr, -1);
    Resize(600);
    EXPECT_FALSE(More()->IsVisible());
    Resize(500);
    EXPECT_TRUE(More()->IsVisible());  // the sixth button ends at 514
}

TEST_F(DuiMiniToolBarTest, MoreMenuListsButtonsNearTheEdgeAndSendsTheChoice) {
    MakeBar(269);
    for (int i = 0; i < 5; ++i) bar.AddBarItem(kCaptions[i], 30100 + i, IconPath(i).c_str(), nullptr, -1);
    Pump();
    ASSERT_TRUE(More()->IsVisible());
    // Button 2 ends at 259, 10 pixels inside the 269-pixel window: within 16, so it is listed.
    ASSERT_EQ(Button(2)->GetPos().right, 259);
    std::vector<std::pair<std::string, UINT>> shown;
    platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& menu) -> UINT {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            shown.emplace_back(text.GetString(), menu.GetMenuItemID(static_cast<int>(i)));
        }
        return 30103;
    });
    ClickControl(More());
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, UINT>>{
                         {kCaptions[2], 30102}, {kCaptions[3], 30103}, {kCaptions[4], 30104}}));
    ASSERT_EQ(bar.HiddenItems().size(), 3u);
    EXPECT_EQ(host.commands, (std::vector<std::pair<WPARAM, LPARAM>>{{30103, 0}}));
}

TEST_F(DuiMiniToolBarTest, DismissedMoreMenuSendsNothing) {
    MakeBar(200);
    for (int i = 0; i < 4; ++i) bar.AddBarItem(kCaptions[i], 30200 + i, nullptr, nullptr, -1);
    Pump();
    platform::ui::ScopedPopupMenuResponder responder([](const CMenu&) -> UINT { return 0; });
    ClickControl(More());
    EXPECT_TRUE(host.commands.empty());
}

TEST_F(DuiMiniToolBarTest, ClicksSendTheirCommandAndNonNumbersSendZero) {
    MakeBar(800);
    bar.AddBarItem("行情", 30001, nullptr, nullptr, -1);
    bar.AddBarItem("资讯", 30002, nullptr, nullptr, -1);
    Button(1)->SetUserData("abc");
    Pump();
    ClickControl(Button(0));
    ClickControl(Button(1));
    EXPECT_EQ(host.commands, (std::vector<std::pair<WPARAM, LPARAM>>{{30001, 0}, {0, 0}}));
}

TEST_F(DuiMiniToolBarTest, WithoutItsWindowAddingDoesNothing) {
    CDuiMiniToolBar idle;
    idle.AddBarItem("行情", 1, nullptr, nullptr, -1);  // no window, no row: nothing to add to
    EXPECT_TRUE(idle.HiddenItems().empty());
}

TEST_F(DuiMiniToolBarTest, PicturesWithTheTwentySevenIcons) {
    // At 1280 pixels narrow buttons show all 27 icons; at 800 the frame's 85-pixel buttons
    // overflow into the more menu.
    for (int width : {1280, 800}) {
        const int buttonWidth = width == 1280 ? 46 : -1;
        CommandHost frame;
        ASSERT_TRUE(
            frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 100, width, 50, nullptr, nullptr));
        CDuiMiniToolBar strip;
        ASSERT_NE(strip.Create(frame.m_hWnd, "DUIWnd", WS_CHILD | WS_VISIBLE, 0, 0, 0, width, 50), nullptr);
        for (int i = 0; i < 27; ++i)
            strip.AddBarItem(kCaptions[i], 30000 + i, IconPath(i).c_str(), IconPath(i).c_str(), buttonWidth);
        Pump();
        EXPECT_EQ(strip.GetPaintManager().FindControl("btnMore")->IsVisible(), width == 800);
        // Every icon loaded from the skin folder.
        for (int i = 0; i < 27; ++i)
            EXPECT_NE(strip.GetPaintManager().GetImage(IconPath(i).c_str()), nullptr) << i;
        const std::string name = "duilib_minitoolbar_" + std::to_string(width) + ".png";
        EXPECT_TRUE(hl::SaveWindowPng(frame.m_hWnd, (testsupport::PictureFolder() / name).string()));
        frame.DestroyWindow();
    }
}

// The main frame's use: the bar is created 0 wide and 50 high, shown, filled from the menus with
// width -1, then given the frame's width.
TEST_F(DuiMiniToolBarTest, MainFrameCreatesItEmptyThenSizesIt) {
    ASSERT_NE(bar.Create(host.m_hWnd, "DUIWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                         0, 0, 0, 50),
              nullptr);
    bar.ShowWindow(true);
    for (int i = 0; i < 6; ++i)
        bar.AddBarItem(kCaptions[i], 32800 + i, IconPath(i).c_str(), IconPath(i).c_str(), -1);
    Pump();
    Resize(300);
    EXPECT_TRUE(More()->IsVisible());
    Resize(1280);
    EXPECT_FALSE(More()->IsVisible());
    ClickControl(Button(5));
    EXPECT_EQ(host.commands, (std::vector<std::pair<WPARAM, LPARAM>>{{32805, 0}}));
}
