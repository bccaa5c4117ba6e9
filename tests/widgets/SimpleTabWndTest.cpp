/*
 * Checks a vertical strip of tab cells: how cells are stacked and removed, which clicks the parent
 * hears about, and what is painted. Cells are laid out as they are added, each starting at the
 * running m_nNextTop, and clicks and painting then work from those stored rectangles. The geometry
 * tests therefore need no window, while the click and paint tests create the strip as a child of a
 * recording host. Painting is checked through single pixels, using four palette entries that SetUp
 * makes different from one another.
 */
#include "src/widgets/SimpleTabWnd.h"

#include "TabTestSupport.h"

#include "src/appstate/GlobalState.h"

#include "platform/controls/TabCtrl.h"
#include "platform/display/Headless.h"

#include <gtest/gtest.h>

namespace hl = platform::display::headless;

namespace {

class SimpleProbe : public CSimpleTabWnd {
public:
    using CSimpleTabWnd::m_cells;
    using CSimpleTabWnd::m_nNextTop;
};

class SimpleTabWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        // Entry 0 is the background, 6 the lines, 19 a closed cell and 20 the active cell, as the
        // pixel checks below read them.
        g_MyUiColor[0] = RGB(10, 10, 10);
        g_MyUiColor[6] = RGB(128, 128, 128);
        g_MyUiColor[19] = RGB(40, 40, 40);
        g_MyUiColor[20] = RGB(0, 0, 120);
        ASSERT_TRUE(host.Make(CRect(100, 100, 400, 500), "host"));
    }
    void TearDown() override { hl::PumpPending(500); }
    void Make(CSimpleTabWnd& strip) {
        ASSERT_TRUE(strip.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 300), &host, 121));
        // The same number as the child id above; notices are expected to carry it in idFrom.
        strip.SetWndID(121);
    }
    static void Click(CWnd& w, int x, int y) { w.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y)); }

    tabtest::Recorder host;
};

TEST_F(SimpleTabWndTest, CellGeometry) {
    SimpleProbe strip;
    EXPECT_TRUE(strip.AddItem("分时图", 8));
    EXPECT_TRUE(strip.AddItem("K线", 4));
    EXPECT_TRUE(strip.AddItem("明细"));
    // The second argument scales the height: 8 gives 98, 4 gives 98 * 4 / 8 = 49, and leaving it
    // out gives 98 again. The text gets 13 less than its cell: 98 - 13 = 85 and 49 - 13 = 36.
    EXPECT_EQ(strip.m_cells[0].rect, CRect(2, 0, 21, 98));
    EXPECT_EQ(strip.m_cells[0].textHeight, 85);
    EXPECT_EQ(strip.m_cells[1].rect, CRect(2, 98, 21, 147));
    EXPECT_EQ(strip.m_cells[1].textHeight, 36);
    EXPECT_EQ(strip.m_cells[2].rect, CRect(2, 147, 21, 245));
    EXPECT_EQ(strip.m_nNextTop, 245);

    strip.DelLast(FALSE);
    EXPECT_EQ(strip.m_nNextTop, 147);
    strip.DelLast(FALSE);  // the 49-high cell, moved back by a standard 98
    EXPECT_EQ(strip.m_nNextTop, 49);
    strip.DelLast(TRUE);
    EXPECT_EQ(strip.m_nNextTop, -49);
    EXPECT_EQ(strip.GetCount(), 0);
    strip.DelLast(TRUE);  // nothing in use: nothing happens
    EXPECT_EQ(strip.m_nNextTop, -49);

    strip.ClearItems();
    // ClearItems also resets the running top, so the new cell starts at 0 and not at the -49
    // reached above.
    EXPECT_TRUE(strip.AddItem("再来"));
    EXPECT_EQ(strip.m_cells[0].rect, CRect(2, 0, 21, 98));
}

TEST_F(SimpleTabWndTest, TheTwentyFirstCellIsRefused) {
    SimpleProbe strip;
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(strip.AddItem("格", 1));
    // A refused item must leave the count and the running top as they were, with or without a
    // height argument.
    const int top = strip.m_nNextTop;
    EXPECT_FALSE(strip.AddItem("多"));
    EXPECT_FALSE(strip.AddItem("多", 8));
    EXPECT_EQ(strip.GetCount(), 20);
    EXPECT_EQ(strip.m_nNextTop, top);
}

TEST_F(SimpleTabWndTest, ClicksNotifyOnlyForAnotherCell) {
    SimpleProbe strip;
    Make(strip);
    strip.AddItem("分时图");
    strip.AddItem("K线");
    struct Case {
        const char* what;
        int x, y;
        int active;
        bool notified;
    };
    // The order matters: a row starts with the active cell the previous one left. The cells cover
    // 0 to 98 and 98 to 196 downwards and 2 to 21 across, so y = 250 and x = 25 miss them both,
    // while y = 0 still belongs to the first.
    const Case cases[] = {
        {"the active cell", 10, 50, 0, false},     {"below the last cell", 10, 250, 0, false},
        {"right of the cells", 25, 120, 0, false}, {"another cell", 10, 120, 1, true},
        {"back to the first", 10, 0, 0, true},
    };
    for (const Case& c : cases) {
        host.seen.clear();
        Click(strip, c.x, c.y);
        EXPECT_EQ(strip.GetActive(), c.active) << c.what;
        // Stops the test on a wrong count, since seen[0] is read below.
        ASSERT_EQ(host.seen.size(), c.notified ? 1u : 0u) << c.what;
        if (!c.notified) continue;
        EXPECT_EQ(host.seen[0].wParam, WPARAM{TCN_SELCHANGE}) << c.what;
        EXPECT_EQ(host.seen[0].code, TCN_SELCHANGE) << c.what;
        EXPECT_EQ(host.seen[0].idFrom, UINT_PTR{121}) << c.what;
        EXPECT_EQ(host.seen[0].from, strip.m_hWnd) << c.what;
    }
    strip.SetActive(1);
    // The list still holds the one notice of the last row, so a size of at most 1 means that
    // SetActive sent none of its own.
    EXPECT_TRUE(host.seen.size() <= 1u);
    strip.SetData(42);
    EXPECT_EQ(strip.GetData(), 42);
}

TEST_F(SimpleTabWndTest, Painting) {
    SimpleProbe empty;
    Make(empty);
    hl::PumpPending(500);
    // Background and one line at x = 0 from the top down.
    EXPECT_EQ(hl::ClientPixel(empty.m_hWnd, {0, 0}), g_MyUiColor[6]);
    EXPECT_EQ(hl::ClientPixel(empty.m_hWnd, {0, 299}), g_MyUiColor[6]);
    EXPECT_EQ(hl::ClientPixel(empty.m_hWnd, {10, 100}), g_MyUiColor[0]);

    SimpleProbe strip;
    Make(strip);
    strip.AddItem("分时图");
    strip.AddItem("K线");
    strip.SetActive(1);
    hl::PumpPending(500);
    // The closed cell is outlined all round; the active one is open on the right.
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, {3, 3}), g_MyUiColor[19]);
    // x = 21 is the right value of the cell's rectangle, one past its last column; the edge line
    // is drawn there.
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, {21, 50}), g_MyUiColor[6]);
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, {3, 101}), g_MyUiColor[20]);
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, {21, 120}), g_MyUiColor[0]);  // no right edge
    // The slanted corner leaves the bottom-left of a cell to the background.
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, {3, 96}), g_MyUiColor[0]);
    // The right edge continues below the last cell.
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, {21, 250}), g_MyUiColor[6]);

    strip.SetActive(5);  // names no cell: both drawn closed
    hl::PumpPending(500);
    // This pixel had the active colour, entry 20, a moment ago.
    EXPECT_EQ(hl::ClientPixel(strip.m_hWnd, {3, 101}), g_MyUiColor[19]);
}

}  // namespace
