// The function tip window and the indicator usage dialog on the headless display.
#include "src/formulakit/FunctionTip.h"
#include "src/formulakit/IndicatorUseDlg.h"

#include "platform/controls/Edit.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace hl = platform::display::headless;

namespace {

// A visible popup at a fixed place, able to hold the focus and to own the tip in the tests below.
class TipOwner : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr) !=
               FALSE;
    }
};

// Each test gets a fresh owner and tip on the headless display. The owner is made first because
// the tip is created with it, and a failed assertion in SetUp keeps the test body from running.
class FunctionTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(owner.Make());
        ASSERT_TRUE(tip.Create(&owner));
    }
    // Runs before the fixture's members are destroyed, so the windows go while their CWnd objects
    // still exist.
    void TearDown() override { hl::DestroyThreadWindows(); }
    TipOwner owner;
    CToolTipEx tip;
};

}  // namespace

TEST_F(FunctionTipTest, ShowsBelowRightOfThePointWithoutTakingTheFocus) {
    // The focus is given to the owner first, so that the check after AddFunTip can tell whether
    // the tip took it.
    owner.SetFocus();
    tip.AddFunTip("短说明\r\n用法\r\nMA(X,N)", CPoint(200, 300));
    hl::PumpPending(500);
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), &owner);
    EXPECT_TRUE(tip.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(tip.GetOwner(), &owner);
    CRect rc;
    tip.GetWindowRect(&rc);
    // The window's corner lies 4 pixels left of the point and 16 below it: (200,300) gives
    // (196,316).
    EXPECT_EQ(rc.TopLeft(), CPoint(196, 316));
    // Margins of 30 across and 23 down, plus 2 pixels per line break.
    EXPECT_EQ(rc.Size(), tip.Box().Size());
    EXPECT_GT(tip.Box().Width(), 30);
    // The text has two line breaks, which add 4 pixels; the strict comparison leaves room for the
    // text itself.
    EXPECT_GT(tip.Box().Height(), 23 + 4);
    // Text beyond 1023 bytes is cut.
    tip.AddFunTip(std::string(1500, 'x').c_str(), CPoint(10, 10));
    EXPECT_EQ(tip.TipText().size(), 1023u);
    // A button press anywhere, or the mouse over another window, hides it.
    MSG press{owner.m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, {}};
    tip.RelayEvent(&press);
    EXPECT_FALSE(tip.IsWindowVisible());
    // The press has hidden the tip, so it is shown again before the mouse moves are tried.
    tip.AddFunTip("x", CPoint(10, 10));
    MSG moveOwner{owner.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
    tip.RelayEvent(&moveOwner);
    EXPECT_TRUE(tip.IsWindowVisible());
    // The tip's own window counts as another window here; only the owner's moves leave the tip up.
    MSG moveOther{tip.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
    tip.RelayEvent(&moveOther);
    EXPECT_FALSE(tip.IsWindowVisible());
}

// GetShowStyle returns the corner it chose and moves the point to the box's top left. With a 200
// by 100 box, (500,500) becomes (482,400): 18 to the left and a full height up. At the right edge
// the box ends 18 past the point instead, so cx - 20 becomes cx - 20 + 18 - 200 = cx - 202. At y =
// 50 there is no room for 100 above, so y stays.
TEST_F(FunctionTipTest, PlacementRuleTriesFourCornersInOrder) {
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        CPoint point;
        int style;
        CPoint moved;
    } const cases[] = {
        {{500, 500}, 1, {482, 400}},           // above right
        {{cx - 20, 500}, 3, {cx - 202, 400}},  // above left at the right edge
        {{500, 50}, 2, {482, 50}},             // below right at the top
        {{cx - 20, 50}, 4, {cx - 202, 50}},    // below left in the top right corner
    };
    for (const Case& c : cases) {
        // A copy, because the call changes its argument and the failure message needs the starting
        // point.
        CPoint p = c.point;
        EXPECT_EQ(tip.GetShowStyle(p, 200, 100), c.style) << c.point.x << "," << c.point.y;
        EXPECT_EQ(p, c.moved);
    }
    // A box larger than the screen fits no corner, so the result falls back to style 1 with its
    // usual offsets, even though they are negative.
    CPoint huge(10, 10);
    EXPECT_EQ(tip.GetShowStyle(huge, cx + 100, cy + 100), 1);
    EXPECT_EQ(huge, CPoint(-8, 10 - (cy + 100)));
}

TEST(IndicatorUseDlgTest, CaptionReadOnlyBoxAndText) {
    platform::display::InstallHeadless();
    struct Case {
        const char* name;
        const char* usage;
        bool scrolls;
    } const cases[] = {{"MACD", "1.DIFF上穿DEA买入\r\n2.DIFF下穿DEA卖出", false},
                       {"KDJ", "", false},
                       {"LONG",
                        "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n"
                        "16\r\n17\r\n18\r\n19\r\n20\r\n21\r\n22\r\n23\r\n24\r\n25",
                        true}};
    for (const Case& c : cases) {
        CIndicatorUseDlg dlg;
        // Name and usage are set before the window exists, so creation has to carry them into the
        // caption and the box.
        dlg.SetIndicatorName(c.name);
        dlg.SetUsageText(c.usage);
        ASSERT_TRUE(dlg.CreateIndirect(dlg.m_lpDialogTemplate));
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, CString(std::string(c.name) + "指数用法"));
        ASSERT_TRUE(dlg.m_richEdit.m_hWnd);
        EXPECT_EQ(dlg.m_richEdit.GetDlgCtrlID(), 6001);
        EXPECT_TRUE(dlg.m_richEdit.GetStyle() & ES_READONLY);
        CString text;
        dlg.m_richEdit.GetWindowText(text);
        EXPECT_EQ(text, CString(c.usage));
        EXPECT_NE(dlg.m_richEdit.GetFont(), nullptr);
        // A text longer than the box scrolls; a short one stays at its first line.
        dlg.m_richEdit.LineScroll(5);
        EXPECT_EQ(dlg.m_richEdit.GetFirstVisibleLine() > 0, c.scrolls) << c.name;
        ASSERT_TRUE(dlg.GetDlgItem(IDCANCEL));
        // The close button ends the dialog.
        dlg.SendMessage(WM_COMMAND, IDCANCEL);
        hl::PumpPending(500);
        dlg.DestroyWindow();
    }
    hl::DestroyThreadWindows();
}
