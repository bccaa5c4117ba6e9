/*
 * Checks a tab control by its geometry, its hit testing and the pixels it paints, on a headless
 * display. The fixture gives a few palette slots known colours and creates a host window, and each
 * test builds its own control as a child of that host. Painting happens only when pending messages
 * are pumped, so a test changes state, pumps, then samples pixels. Where the question is whether a
 * setter asks for a repaint, the update region is read before pumping, because painting empties
 * it.
 */
#include "src/widgets/GridTab.h"

#include "TabTestSupport.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Paint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace hl = platform::display::headless;

namespace {

constexpr int kGridTabTestH = 24;
// Pixels are compared with this value exactly, so it has to equal the colour the control uses for
// marked cells.
constexpr COLORREF kRed = RGB(220, 0, 0);

// Exposes the control's font so that a test can measure captions with the same one.
class GridProbe : public CmyGridTab {
public:
    using CmyGridTab::m_font;
};

class GridTabTest : public ::testing::Test {
protected:
    // The headless display is installed before any window is made. The four palette colours differ
    // from each other, so a sampled pixel tells which slot painted it.
    void SetUp() override {
        platform::display::InstallHeadless();
        g_MyUiColor[0] = RGB(10, 10, 10);
        g_MyUiColor[2] = RGB(255, 255, 0);
        g_MyUiColor[6] = RGB(128, 128, 128);
        g_MyUiColor[10] = RGB(230, 230, 230);
        ASSERT_TRUE(host.Make(CRect(100, 100, 600, 300), "host"));
    }
    void TearDown() override { hl::PumpPending(500); }
    // Pumping at the end paints the new control, so later checks start with no update pending.
    void Make(CmyGridTab& tab, const std::vector<const char*>& captions, int width) {
        ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, kGridTabTestH), &host, 1));
        for (const char* c : captions) tab.InsertItem(tab.GetItemCount(), c);
        hl::PumpPending(500);
    }
    static CRect Rect(CTabWnd& tab, int i) {
        CRect r;
        tab.GetItemRect(i, &r);
        return r;
    }
    static COLORREF At(CWnd& w, int x, int y) { return hl::ClientPixel(w.m_hWnd, {x, y}); }

    tabtest::Recorder host;
};

TEST_F(GridTabTest, CellWidthsEqualOrByCaption) {
    GridProbe equal;
    equal.equal_width = true;
    Make(equal, {"一", "二", "三", "四"}, 101);
    // 101 / 4 = 25; the last cell takes the remainder. The selected cell starts 2 rows lower.
    EXPECT_EQ(Rect(equal, 0), CRect(0, 2, 25, kGridTabTestH));
    EXPECT_EQ(Rect(equal, 1), CRect(25, 0, 50, kGridTabTestH));
    EXPECT_EQ(Rect(equal, 2), CRect(50, 0, 75, kGridTabTestH));
    EXPECT_EQ(Rect(equal, 3), CRect(75, 0, 101, kGridTabTestH));
    // Separators of colour 6 at each cell's right edge.
    EXPECT_EQ(At(equal, 25, 10), g_MyUiColor[6]);
    // Right edges are exclusive: cell 2 covers x = 50 to 74, so this separator lies in the first
    // pixel column of cell 3.
    EXPECT_EQ(At(equal, 75, 10), g_MyUiColor[6]);

    GridProbe natural;
    Make(natural, {"分时", "K线图"}, 300);
    CClientDC dc(&natural);
    CFont* old = dc.SelectObject(&natural.m_font);
    // The lengths count bytes, not characters: two double-byte characters give 4, and "K" plus two
    // of them gives 5. A cell is its caption's width plus 8.
    const int w0 = dc.GetTextExtent("分时", 4).cx + 8;
    const int w1 = dc.GetTextExtent("K线图", 5).cx + 8;
    dc.SelectObject(old);
    EXPECT_EQ(Rect(natural, 0), CRect(0, 2, w0, kGridTabTestH));
    EXPECT_EQ(Rect(natural, 1), CRect(w0, 0, w0 + w1, kGridTabTestH));

    EXPECT_TRUE(natural.IsKindOf(RUNTIME_CLASS(CmyGridTab)));
    EXPECT_STREQ(natural.GetRuntimeClass()->m_lpszClassName, "CmyGridTab");
}

TEST_F(GridTabTest, SelectedCellsTopRowsHitNothing) {
    CmyGridTab tab;
    tab.equal_width = true;
    Make(tab, {"一", "二"}, 100);
    // Cell 0 is selected and begins at row 2, so y = 1 falls above it and the host hears nothing.
    tab.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 1));
    EXPECT_TRUE(host.seen.empty());
    tab.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(60, 0));  // another cell's top row hits
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(tab.GetCurSel(), 1);
    hl::PumpPending(500);
    tab.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 2));
    EXPECT_EQ(tab.GetCurSel(), 0);
    EXPECT_EQ(host.seen.size(), 2u);
}

TEST_F(GridTabTest, RedMarkingOfWholeCaptionsExceptTheSelected) {
    CmyGridTab tab;
    tab.equal_width = true;
    Make(tab, {"沪深", "港股", "港股通", "美股"}, 400);
    tab.AddRedTabStr("港股");
    tab.AddRedTabStr(nullptr);
    hl::PumpPending(500);
    // A cell's lower-left corner, clear of the caption.
    auto red = [&](int i) { return At(tab, Rect(tab, i).left + 2, kGridTabTestH - 3) == kRed; };
    EXPECT_FALSE(red(1));  // marking is off

    tab.RedTab(true);
    // A null rectangle asks only whether an update is pending.
    EXPECT_TRUE(::GetUpdateRect(tab.m_hWnd, nullptr, FALSE));
    hl::PumpPending(500);
    EXPECT_TRUE(red(1));
    EXPECT_FALSE(red(2));  // "港股" is only the beginning of "港股通"
    EXPECT_FALSE(red(0));
    tab.RedTab(true);  // the same value: no repaint
    EXPECT_FALSE(::GetUpdateRect(tab.m_hWnd, nullptr, FALSE));

    tab.SetCurSel(1);
    hl::PumpPending(500);
    EXPECT_FALSE(red(1));  // not while selected
    tab.SetCurSel(0);
    hl::PumpPending(500);
    EXPECT_TRUE(red(1));

    // Clearing the strings requests no repaint, so the old marking would stay on screen without
    // the explicit Invalidate below.
    tab.ClearAllRedTabStr();
    EXPECT_FALSE(::GetUpdateRect(tab.m_hWnd, nullptr, FALSE));
    tab.Invalidate();
    hl::PumpPending(500);
    EXPECT_FALSE(red(1));
}

TEST_F(GridTabTest, BordersWithoutTabs) {
    CmyGridTab tab;
    // With no cells to cover it, the whole client area shows just background and borders.
    Make(tab, {}, 200);
    // Top and bottom borders are on by default, left and right off.
    EXPECT_EQ(At(tab, 100, 0), g_MyUiColor[6]);
    EXPECT_EQ(At(tab, 100, kGridTabTestH - 1), g_MyUiColor[6]);
    EXPECT_EQ(At(tab, 0, 10), g_MyUiColor[0]);
    EXPECT_EQ(At(tab, 199, 10), g_MyUiColor[0]);
    EXPECT_EQ(At(tab, 100, 10), g_MyUiColor[0]);
    tab.set_border_left(true);
    tab.set_border_right(true);
    tab.set_border_top(false);
    EXPECT_FALSE(::GetUpdateRect(tab.m_hWnd, nullptr, FALSE));  // setters do not repaint
    tab.Invalidate();
    hl::PumpPending(500);
    EXPECT_EQ(At(tab, 0, 10), g_MyUiColor[6]);
    EXPECT_EQ(At(tab, 199, 10), g_MyUiColor[6]);
    EXPECT_EQ(At(tab, 100, 0), g_MyUiColor[0]);
}

}  // namespace
