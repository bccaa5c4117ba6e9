// The owner-drawn tooltip: title and body of a text, the width, placement at the pointer with
// the right-edge shift, the band's gradient, the body colour and the border, in pixels.
#include "src/widgets/ToolTipCtrlEx.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace hl = platform::display::headless;

namespace {

// Opens the measuring and drawing of the tip to the tests.
class Tip : public CToolTipCtrlEx {
public:
    using CToolTipCtrlEx::m_font;
};

class ToolTipCtrlExTestParent : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr) !=
               FALSE;
    }
};

class ToolTipCtrlExTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(parent.Make());
        ASSERT_TRUE(tip.Create(&parent, TTS_ALWAYSTIP | TTS_NOPREFIX));
        // A memory DC for the screen, used to measure texts and, with a bitmap selected, to draw
        // into.
        dc.CreateCompatibleDC(nullptr);
        // Uses the tip's own font, so widths and heights measured here can be compared with the
        // tip's. It has to follow the creation of the tip.
        old = dc.SelectObject(&tip.m_font);
    }
    void TearDown() override {
        // Takes the tip's font out of the DC before the windows are destroyed.
        dc.SelectObject(old);
        hl::DestroyThreadWindows();
    }
    int Width(const char* text) { return dc.GetTextExtent(text).cx; }
    // Shows text as the tip with the pointer at (x, y) and lets it paint.
    CRect Show(const char* text, int x, int y) {
        ::SetCursorPos(x, y);
        // Position and size are provisional: the tip places and sizes itself when it paints, so
        // the 10 by 10 here must not show up in the result.
        tip.SetWindowPos(nullptr, x, y + 20, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
        tip.SetWindowText(text);
        tip.ShowWindow(SW_SHOWNOACTIVATE);
        tip.Invalidate();
        hl::PumpPending(500);
        // Read only after the pump, because the paint is what gives the tip its final rectangle.
        CRect rc;
        tip.GetWindowRect(&rc);
        return rc;
    }
    ToolTipCtrlExTestParent parent;
    Tip tip;
    CDC dc;
    CFont* old = nullptr;
};

TEST_F(ToolTipCtrlExTest, TitleAndBodyOfATipText) {
    struct Case {
        const char* what;
        const char* text;
        int lines;
        const char* title;
        const char* body;
        const char* widest;
    };
    const Case cases[] = {
        {"one line: the title only", "收盘:12.00", 1, "收盘:12.00", "", "收盘:12.00"},
        {"several lines", "2023/01/04\n开盘:11.90\n最高:12.20", 3, "2023/01/04", "开盘:11.90\n最高:12.20",
         "2023/01/04"},
        {"an empty first line: the second is the title", "\n标题\n正文内容较长", 3, "标题", "\n正文内容较长",
         "正文内容较长"},
        {"a trailing line break counts a line", "标题\n", 2, "标题", "", "标题"},
    };
    for (const Case& c : cases) {
        // A text has one line more than it has breaks. The break after a first-line title is
        // dropped, but when the second line is the title the body keeps its leading break.
        const CToolTipCtrlEx::Layout l = tip.Measure(&dc, c.text);
        EXPECT_EQ(l.lines, c.lines) << c.what;
        EXPECT_EQ(std::string(l.title.GetString()), c.title) << c.what;
        EXPECT_EQ(std::string(l.body.GetString()), c.body) << c.what;
        // The widest line decides, be it title or body, with 7 pixels added.
        EXPECT_EQ(l.width, Width(c.widest) + 7) << c.what;
    }
}

TEST_F(ToolTipCtrlExTest, PlacedAtThePointerAndShiftedBeforeTheScreenEdge) {
    struct Case {
        const char* what;
        int cursorX, width;
        CRect placed;
    };
    const Case cases[] = {
        {"room enough", 100, 80, CRect(100, 50, 180, 80)},
        {"ending exactly 25 px before the edge", 695, 80, CRect(695, 50, 775, 80)},
        {"past it: shifted left", 760, 80, CRect(695, 50, 775, 80)},
    };
    // The height is 2 lines of 12 plus 6, so 50 becomes 80. The right edge may reach 800 - 25 =
    // 775: at 760 a width of 80 would end at 840, so the left moves to 775 - 80 = 695.
    for (const Case& c : cases)
        EXPECT_EQ(CToolTipCtrlEx::Place(50, c.cursorX, c.width, 2, 12, 800), c.placed) << c.what;
}

TEST_F(ToolTipCtrlExTest, BandGradientRunsLinearlyTowardsItsTarget) {
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(4, 40, 1, 32, nullptr));
    CBitmap* oldBmp = dc.SelectObject(&bmp);
    // A colour the gradient does not contain, so untouched pixels can be recognised.
    dc.FillSolidRect(0, 0, 4, 40, RGB(1, 2, 3));
    CToolTipCtrlEx::FillBand(&dc, 0, 4, 5, 0, CToolTipCtrlEx::kBandTop, CToolTipCtrlEx::kBandTarget);
    EXPECT_EQ(dc.GetPixel(0, 5), RGB(1, 2, 3)) << "a band of height 0 draws nothing";
    // A band of four rows: each channel closes (target + k / 2 - c) / k of its distance after a
    // row, k counting down from 4, in integer arithmetic (worked by hand).
    CToolTipCtrlEx::FillBand(&dc, 0, 4, 5, 4, CToolTipCtrlEx::kBandTop, CToolTipCtrlEx::kBandTarget);
    // Red falls by 15, 16 and 16. Four rows show only three steps, so the last row is still one
    // step short of the target.
    const COLORREF rows[] = {RGB(255, 255, 180), RGB(240, 240, 142), RGB(224, 224, 103), RGB(208, 208, 64)};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(dc.GetPixel(2, 5 + r), rows[r]) << r;
    EXPECT_EQ(dc.GetPixel(0, 9), RGB(1, 2, 3)) << "the band ends after its height";
    // The bitmap is local and goes before the fixture's DC, so it is deselected first.
    dc.SelectObject(oldBmp);
}

TEST_F(ToolTipCtrlExTest, PaintsItselfAtThePointerWithBandBodyAndBorder) {
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    // The height of one text line plus 2, used below to probe just under the band.
    const int band = dc.GetTextExtent("s").cy + 2;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);

    CRect rc = Show("收盘:12.00", 120, 90);
    EXPECT_EQ(rc.left, 120) << "at the pointer's column";
    EXPECT_EQ(rc.Width(), Width("收盘:12.00") + 7);
    // One line plus 6; the four-line tip further down follows the same rule with 4 * tmHeight + 6.
    EXPECT_EQ(rc.Height(), tm.tmHeight + 6);
    EXPECT_TRUE(tip.IsWindowVisible());
    CRect client;
    tip.GetClientRect(&client);
    // The last client column is probed because it lies to the right of the text.
    EXPECT_EQ(hl::ClientPixel(tip.m_hWnd, {client.right - 1, 0}), CToolTipCtrlEx::kBandTop);
    EXPECT_EQ(hl::ClientPixel(tip.m_hWnd, {client.right - 1, band + 1}), CToolTipCtrlEx::kBody)
        << "below a one-line band the rest is body colour";

    // Only 30 pixels remain right of the pointer, less than the tip needs, so it has to shift
    // left.
    rc = Show("2023/01/04\n开盘:11.90\n最高:12.20\n收盘:12.00", screen - 30, 90);
    EXPECT_EQ(rc.right, screen - CToolTipCtrlEx::kEdgeGap) << "shifted to end 25 px before the edge";
    EXPECT_EQ(rc.Height(), 4 * tm.tmHeight + 6);
    tip.GetClientRect(&client);
    int ink = 0;  // text drawn into the body
    for (int y = band + 1; y < client.bottom; ++y)
        for (int x = 2; x < client.right; ++x)
            ink += hl::ClientPixel(tip.m_hWnd, {x, y}) != CToolTipCtrlEx::kBody;
    // A loose lower bound, since the exact number of pixels depends on the font.
    EXPECT_GT(ink, 50);
    // A window DC has its origin at the corner of the whole window, so it reaches the border,
    // which a client DC does not.
    CWindowDC window(&tip);
    EXPECT_EQ(window.GetPixel(0, 0), CToolTipCtrlEx::kBorder);
    EXPECT_EQ(window.GetPixel(rc.Width() - 1, rc.Height() - 1), CToolTipCtrlEx::kBorder);

    // A picture of a multi-line tip, border included.
    Show("2023/01/04\n开盘:11.90\n最高:12.20\n最低:11.70\n收盘:12.00\n成交量:1234手", 40, 40);
    EXPECT_TRUE(
        hl::SaveWindowPng(tip.m_hWnd, (testsupport::PictureFolder() / "tooltip_multi_line.png").string()));
}

}  // namespace
