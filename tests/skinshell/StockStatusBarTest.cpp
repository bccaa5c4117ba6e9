// The stock status bar: borderless panes, red pane outlines on the shared status colour and no
// pane text, the colour shared by every bar, and the least height applied at creation and again
// when the loop pre-translates the message posted at subclassing.

#include "SkinTestSupport.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/StockStatusBar.h"

#include <vector>

namespace hl = platform::display::headless;
using skintest::HostWnd;
using skintest::SkinTest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// Goes straight to the status bar's pre-translation, past the stock bar's own.
class BypassingBar : public CStockStatusBar {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override { return CStatusBar::PreTranslateMessage(pMsg); }
};

class StockStatusBarTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        saved_ = *g_get_color_solution();
        ASSERT_TRUE(host_.MakeTopLevel(CRect(100, 100, 600, 300)));
    }
    void TearDown() override {
        host_.DestroyWindow();
        *g_get_color_solution() = saved_;
        SkinTest::TearDown();
    }

    // Three separator panes of 60 pixels (the first stretches), over a 400 x 30 bar.
    void MakeBar(CStockStatusBar& bar, int top) {
        ASSERT_TRUE(bar.Create(&host_));
        const UINT ids[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(bar.SetIndicators(ids, 3));
        for (int i = 0; i < 3; ++i) {
            UINT id = 0, style = 0;
            int width = 0;
            bar.GetPaneInfo(i, id, style, width);
            bar.SetPaneInfo(i, id, style, 60);
        }
        bar.MoveWindow(0, top, 400, 30);
    }

    // The least height a plain status bar reports for a least height asked of it.
    int PlainHeight(int least) {
        CStatusBar plain;
        EXPECT_TRUE(plain.Create(&host_));
        plain.SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(least), 0);
        const int cy = plain.CalcFixedLayout(TRUE, TRUE).cy;
        plain.DestroyWindow();
        return cy;
    }

    HostWnd host_;
    tagColorSolution saved_{};
};

TEST_F(StockStatusBarTest, EveryPaneLosesItsBordersAndKeepsItsIdAndWidth) {
    CStockStatusBar bar;
    ASSERT_TRUE(bar.Create(&host_));
    const UINT ids[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    CStatusBar plain;
    ASSERT_TRUE(plain.Create(&host_));
    ASSERT_EQ(bar.SetIndicators(ids, 3), plain.SetIndicators(ids, 3));
    for (int i = 0; i < 3; ++i) {
        UINT id = 0, style = 0, plainId = 0, plainStyle = 0;
        int width = 0, plainWidth = 0;
        bar.GetPaneInfo(i, id, style, width);
        plain.GetPaneInfo(i, plainId, plainStyle, plainWidth);
        EXPECT_EQ(id, plainId) << i;
        EXPECT_EQ(width, plainWidth) << i;
        EXPECT_EQ(style, plainStyle | SBPS_NOBORDERS) << i;
    }
}

TEST_F(StockStatusBarTest, ThreePanesShowRedOutlinesOnTheStatusColourAndNoText) {
    ASSERT_EQ(g_get_color_solution()->clrStatusBk, RGB(20, 85, 50));
    CStockStatusBar bar;
    MakeBar(bar, 0);
    for (int i = 0; i < 3; ++i) bar.SetPaneText(i, "WWWWWWW");
    bar.Invalidate();
    hl::PumpPending();
    const COLORREF back = RGB(20, 85, 50);

    // Each pane: left edge 2 pixels in, bottom 2 pixels up, right and top edges kept.
    for (int i = 0; i < 3; ++i) {
        CRect item;
        bar.GetItemRect(i, &item);
        ASSERT_GT(item.Width(), 6) << i;
        const int midX = (item.left + item.right) / 2;
        const int midY = (item.top + item.bottom) / 2;
        struct Probe {
            int x, y;
            COLORREF colour;
        } probes[] = {
            {item.left + 2, midY, kRed}, {item.left + 1, midY, back},         {item.right - 1, midY, kRed},
            {midX, item.top, kRed},      {midX, item.bottom - 3, kRed},       {midX, item.bottom - 2, back},
            {midX, midY, back},          {item.left + 3, item.top + 1, back},
        };
        for (const Probe& p : probes)
            EXPECT_EQ(hl::ClientPixel(bar.m_hWnd, POINT{p.x, p.y}), p.colour)
                << "pane " << i << " at " << p.x << "," << p.y;
    }
    // Nothing but the outlines and the background: the pane texts are not drawn.
    int others = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 400; ++x) {
            const COLORREF c = hl::ClientPixel(bar.m_hWnd, POINT{x, y});
            if (c != back && c != kRed) ++others;
        }
    EXPECT_EQ(others, 0);
}

TEST_F(StockStatusBarTest, SetBackColorRecoloursEveryBar) {
    CStockStatusBar first, second;
    MakeBar(first, 0);
    MakeBar(second, 40);
    hl::PumpPending();
    const COLORREF colour = RGB(0, 0, 160);
    first.SetBackColor(colour);
    EXPECT_EQ(g_get_color_solution()->clrStatusBk, colour);
    second.Invalidate();
    hl::PumpPending();
    for (CStockStatusBar* bar : {&first, &second}) {
        CRect item;
        bar->GetItemRect(1, &item);
        EXPECT_EQ(hl::ClientPixel(bar->m_hWnd, POINT{item.left + 1, 10}), colour);
        EXPECT_EQ(hl::ClientPixel(bar->m_hWnd, POINT{item.left + 2, 10}), kRed);
    }
}

// The height asked for right after creation, before the loop has run, against the height the
// bar keeps once the posted message went through the loop.
TEST_F(StockStatusBarTest, StoredHeightReturnsWhenThePostedMessagePassesTheLoop) {
    const int h25 = PlainHeight(25);
    const int h40 = PlainHeight(40);
    ASSERT_EQ(h40 - h25, 15);
    struct Case {
        const char* name;
        bool bypass;
        int afterLoop;
    } cases[] = {{"stock bar", false, h25}, {"bar bypassing the stock pre-translation", true, h40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStockStatusBar stock;
        BypassingBar bypassing;
        CStockStatusBar& bar = c.bypass ? bypassing : stock;
        ASSERT_TRUE(bar.Create(&host_));
        EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, h25);
        bar.SetBarHeight(40);
        EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, h40);
        hl::PumpPending();
        EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, c.afterLoop);
        // Once the message was taken, a later height stays.
        bar.SetBarHeight(40);
        hl::PumpPending();
        EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, h40);
        bar.DestroyWindow();
    }
}

}  // namespace

namespace {

TEST_F(StockStatusBarTest, AnOwnerDrawnPaneShowsItsWindowTextInGreyAndRestoresTheContext) {
    HostWnd source;
    ASSERT_TRUE(source.MakeChild(&host_, CRect(0, 0, 10, 10)));
    source.SetWindowText("WWWW");
    skintest::Canvas canvas(120, 30, RGB(255, 255, 255));
    canvas.dc.SetTextColor(RGB(1, 2, 3));
    canvas.dc.SetBkMode(OPAQUE);
    DRAWITEMSTRUCT item{};
    item.hDC = canvas.dc.m_hDC;
    item.hwndItem = source.m_hWnd;
    item.rcItem = RECT{10, 4, 110, 26};
    CStockStatusBar bar;
    bar.DrawItem(&item);
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(canvas.dc.GetBkMode(), OPAQUE);
    // Grey strokes from x 12 on, over a transparent background.
    int grey = 0, leftOfText = 0, other = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = canvas.dc.GetPixel(x, y);
            if (c == RGB(255, 255, 255)) continue;
            if (x < 12) ++leftOfText;
            if (c == RGB(125, 125, 125)) ++grey;
            if (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c)) ++other;
        }
    EXPECT_GT(grey, 5);
    EXPECT_EQ(leftOfText, 0);
    EXPECT_EQ(other, 0);
    // Without a window nothing is drawn and nothing breaks.
    skintest::Canvas empty(20, 20, RGB(255, 255, 255));
    DRAWITEMSTRUCT bare{};
    bare.hDC = empty.dc.m_hDC;
    bare.rcItem = RECT{0, 0, 20, 20};
    bar.DrawItem(&bare);
    bar.DrawItem(nullptr);
    EXPECT_EQ(empty.dc.GetPixel(5, 5), RGB(255, 255, 255));
}

}  // namespace
