// The split-cell layout: part rectangles for each direction and assign style, hidden windows,
// nesting, copies, the bar search and its limits, and a bar window dragged with the mouse.
#include "ShellhostTest.h"

#include "src/shellhost/BarSplitter.h"
#include "src/shellhost/Layout.h"

#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using shelltest::HostWnd;

struct Part {
    double size;
    bool fixed;
};

class LayoutTest : public shelltest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(host.Make(RECT{100, 100, 500, 500}));
    }
    // A new child window of the host.
    CWnd* Window() {
        windows.push_back(std::make_unique<CWnd>());
        const int id = static_cast<int>(windows.size());
        EXPECT_TRUE(
            windows.back()->Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &host, id));
        return windows.back().get();
    }
    // Where a window is, in the host's client coordinates.
    CRect Where(CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        host.ScreenToClient(&r);
        return r;
    }
    // A container of one window cell per part.
    std::vector<CWnd*> Fill(CmyLayout& layout, const std::vector<Part>& parts, bool vertical) {
        std::vector<CWnd*> out;
        layout.division_wnd(static_cast<int>(parts.size()), vertical);
        for (size_t i = 0; i < parts.size(); ++i) {
            out.push_back(Window());
            CmyLayout cell(out.back());
            layout.set_layout_part(static_cast<int>(i), &cell, static_cast<int>(parts[i].size),
                                   parts[i].fixed);
        }
        return out;
    }

    HostWnd host;
    std::vector<std::unique_ptr<CWnd>> windows;
};

TEST_F(LayoutTest, PartsFollowTheirSizesAndTheLastVisiblePartTakesTheRest) {
    struct Case {
        const char* name;
        bool vertical;
        bool fromStart;
        CRect area;
        std::vector<Part> parts;
        std::vector<int> hidden;
        std::vector<CRect> expected;
    };
    const Case cases[] = {
        {"pixels then percent",
         true,
         true,
         CRect(0, 0, 200, 300),
         {{100, true}, {50, false}, {50, false}},
         {},
         {CRect(0, 0, 200, 100), CRect(0, 100, 200, 250), CRect(0, 250, 200, 300)}},
        {"hidden middle part",
         true,
         true,
         CRect(0, 0, 200, 300),
         {{100, true}, {50, false}, {50, false}},
         {1},
         {CRect(0, 0, 200, 100), CRect(0, 0, 0, 0), CRect(0, 100, 200, 300)}},
        {"from the end",
         true,
         false,
         CRect(0, 0, 200, 200),
         {{50, false}, {60, true}},
         {},
         {CRect(0, 0, 200, 140), CRect(0, 140, 200, 200)}},
        {"side by side, offset container",
         false,
         true,
         CRect(10, 20, 310, 120),
         {{30, false}, {50, true}, {40, false}},
         {},
         {CRect(10, 20, 100, 120), CRect(100, 20, 150, 120), CRect(150, 20, 310, 120)}},
        {"thirds truncate",
         true,
         true,
         CRect(0, 0, 50, 100),
         {{33, false}, {33, false}, {33, false}},
         {},
         {CRect(0, 0, 50, 33), CRect(0, 33, 50, 66), CRect(0, 66, 50, 100)}},
        {"too much is clipped at the edge",
         true,
         true,
         CRect(0, 0, 50, 200),
         {{150, true}, {100, true}, {10, false}},
         {},
         {CRect(0, 0, 50, 150), CRect(0, 150, 50, 200), CRect(0, 200, 50, 200)}},
        {"from the end, side by side, first hidden",
         false,
         false,
         CRect(0, 0, 300, 40),
         {{50, true}, {50, true}, {50, true}},
         {0},
         {CRect(0, 0, 0, 0), CRect(0, 0, 250, 40), CRect(250, 0, 300, 40)}},
        {"last part hidden",
         true,
         true,
         CRect(0, 0, 50, 200),
         {{30, true}, {30, true}, {30, true}},
         {2},
         {CRect(0, 0, 50, 30), CRect(0, 30, 50, 200), CRect(0, 0, 0, 0)}},
    };
    for (const Case& c : cases) {
        CmyLayout layout(nullptr);
        layout.set_assgin_style(c.fromStart);
        std::vector<CWnd*> panes = Fill(layout, c.parts, c.vertical);
        for (int h : c.hidden) layout.show_window(panes[static_cast<size_t>(h)], false);
        layout.OnSize(c.area);
        EXPECT_EQ(layout.GetRect(), c.area);
        for (size_t i = 0; i < panes.size(); ++i) {
            EXPECT_EQ(Where(panes[i]), c.expected[i]) << c.name << ", part " << i;
        }
    }
}

TEST_F(LayoutTest, HidingAndShowingAgainTakeEffectAtTheNextSizing) {
    CmyLayout layout(nullptr);
    std::vector<CWnd*> panes = Fill(layout, {{50, false}, {50, false}}, false);
    layout.OnSize(CRect(0, 0, 100, 10));
    layout.show_window(panes[0], false);
    layout.show_window(panes[0], false);  // hidden once
    layout.show_window(nullptr, false);
    EXPECT_EQ(Where(panes[0]), CRect(0, 0, 50, 10));  // not before OnSize
    layout.OnSize(CRect(0, 0, 100, 10));
    EXPECT_EQ(Where(panes[0]), CRect(0, 0, 0, 0));
    EXPECT_EQ(Where(panes[1]), CRect(0, 0, 100, 10));
    layout.show_window(panes[0], true);
    layout.OnSize(CRect(0, 0, 100, 10));
    EXPECT_EQ(Where(panes[0]), CRect(0, 0, 50, 10));
    EXPECT_EQ(Where(panes[1]), CRect(50, 0, 100, 10));
}

TEST_F(LayoutTest, NestedContainersAreCopiedWholeAndLaidOutInTheirPart) {
    CmyLayout root(nullptr);
    CWnd* title = Window();
    std::vector<CWnd*> columns;
    {
        // The caller's cells go out of scope: the layout keeps its own copies.
        CmyLayout row(nullptr);
        columns = Fill(row, {{25, false}, {75, false}}, false);
        CmyLayout titleCell(title);
        root.division_wnd(2, true);
        root.set_layout_part(0, &titleCell, 30, true);
        root.set_layout_part(1, &row, 100, false);
        root.set_layout_part(2, &titleCell, 10, true);  // index past the parts: nothing
        root.set_layout_part(-1, &titleCell, 10, true);
        root.set_layout_part(0, nullptr, 10, true);  // no cell: nothing
    }
    root.OnSize(CRect(0, 0, 200, 230));
    EXPECT_EQ(Where(title), CRect(0, 0, 200, 30));
    EXPECT_EQ(Where(columns[0]), CRect(0, 30, 50, 230));
    EXPECT_EQ(Where(columns[1]), CRect(50, 30, 200, 230));

    // Dividing again drops the old cells; parts without a cell are skipped.
    root.division_wnd(3, true);
    CmyLayout only(title);
    root.set_layout_part(1, &only, 40, true);
    root.OnSize(CRect(0, 0, 200, 230));
    EXPECT_EQ(Where(title), CRect(0, 0, 200, 230));
}

// A bar between two stacked panes: (before, bar of 4 pixels, after).
struct BarLayout {
    CmyLayout root{nullptr};
    CWnd* before = nullptr;
    CWnd* bar = nullptr;
    CWnd* after = nullptr;
};

TEST_F(LayoutTest, ABarMovesTheBoundaryAndBothNeighboursKeepTenPixels) {
    struct Case {
        int before;  // height of the part before (fixed pixels); the part after takes the rest of 300
        int delta;
        int moved;  // how far the boundary moved
    };
    const Case cases[] = {
        {100, 20, 20},   {100, -30, -30}, {25, -30, -15},  // the part before keeps 10
        {10, -5, 0},     {9, -5, 0},      {9, 5, 5},       // 9 or less: no move up
        {100, -1, -1},                                     // a one-pixel move is made
        {100, 190, 186},                                   // the part after (196) keeps 10
        {287, 5, 0},     {100, 0, 0},
    };
    for (const Case& c : cases) {
        BarLayout l;
        std::vector<CWnd*> panes =
            Fill(l.root, {{static_cast<double>(c.before), true}, {4, true}, {100, false}}, true);
        l.root.OnSize(CRect(0, 0, 200, 300));
        l.root.splitter_wnd(panes[1], c.delta);
        const int boundary = c.before + c.moved;
        EXPECT_EQ(Where(panes[0]), CRect(0, 0, 200, boundary)) << c.before << " by " << c.delta;
        EXPECT_EQ(Where(panes[1]), CRect(0, boundary, 200, boundary + 4)) << c.before << " by " << c.delta;
        EXPECT_EQ(Where(panes[2]), CRect(0, boundary + 4, 200, 300)) << c.before << " by " << c.delta;
        // The sizes were stored: laying out again keeps the boundary.
        l.root.OnSize(CRect(0, 0, 200, 300));
        EXPECT_EQ(Where(panes[0]), CRect(0, 0, 200, boundary)) << c.before << " by " << c.delta;
    }
}

TEST_F(LayoutTest, PercentSizesAreStoredAsShareOfTheContainer) {
    CmyLayout root(nullptr);
    std::vector<CWnd*> panes = Fill(root, {{50, false}, {10, true}, {50, false}}, false);
    root.OnSize(CRect(0, 0, 200, 20));  // 0-100, 100-110, 110-200
    root.splitter_wnd(panes[1], 40);
    EXPECT_EQ(Where(panes[0]), CRect(0, 0, 140, 20));
    // Twice as wide a container keeps the shares (70 % and the bar's pixels).
    root.OnSize(CRect(0, 0, 400, 20));
    EXPECT_EQ(Where(panes[0]), CRect(0, 0, 280, 20));
    EXPECT_EQ(Where(panes[1]), CRect(280, 0, 290, 20));
}

TEST_F(LayoutTest, ABarIsFoundOnlyBetweenTwoPartsAlsoInsideNestedContainers) {
    // At an end of its container a bar moves nothing.
    CmyLayout ends(nullptr);
    std::vector<CWnd*> panes = Fill(ends, {{4, true}, {100, false}}, true);
    ends.OnSize(CRect(0, 0, 100, 100));
    ends.splitter_wnd(panes[0], 20);
    ends.splitter_wnd(panes[1], 20);
    ends.splitter_wnd(nullptr, 20);
    EXPECT_EQ(Where(panes[0]), CRect(0, 0, 100, 4));
    EXPECT_EQ(Where(panes[1]), CRect(0, 4, 100, 100));

    // Nested: the bar sits in the middle of a side-by-side container in the root's second part.
    CmyLayout root(nullptr);
    CWnd* top = Window();
    CmyLayout row(nullptr);
    std::vector<CWnd*> cols = Fill(row, {{60, true}, {4, true}, {100, false}}, false);
    CmyLayout topCell(top);
    root.division_wnd(2, true);
    root.set_layout_part(0, &topCell, 20, true);
    root.set_layout_part(1, &row, 100, false);
    root.OnSize(CRect(0, 0, 200, 120));
    root.splitter_wnd(cols[1], -25);
    EXPECT_EQ(Where(cols[0]), CRect(0, 20, 35, 120));
    EXPECT_EQ(Where(cols[1]), CRect(35, 20, 39, 120));
    EXPECT_EQ(Where(cols[2]), CRect(39, 20, 200, 120));
    EXPECT_EQ(Where(top), CRect(0, 0, 200, 20));
}

// The window class the bar is made of, for a platform build without standard controls.
void EnsureButtonClass() {
    WNDCLASS wc{};
    if (::GetClassInfo(nullptr, "BUTTON", &wc)) return;
    wc.lpfnWndProc = &::DefWindowProc;
    wc.lpszClassName = "BUTTON";
    ::RegisterClass(&wc);
}

TEST_F(LayoutTest, DraggingABarWindowMovesTheBoundaryWithThePointer) {
    CmyLayout root(nullptr);
    CWnd* left = Window();
    CWnd* right = Window();
    CBarSplitter bar(&root, true);
    if (!bar.Create(&host, 50)) {
        EnsureButtonClass();
        ASSERT_TRUE(bar.Create(&host, 50));
    }
    {
        CmyLayout l(left), b(&bar), r(right);
        root.division_wnd(3, false);
        root.set_layout_part(0, &l, 100, true);
        root.set_layout_part(1, &b, 6, true);
        root.set_layout_part(2, &r, 100, false);
    }
    root.OnSize(CRect(0, 0, 400, 200));
    Drain();
    EXPECT_EQ(Where(&bar), CRect(100, 0, 106, 200));
    EXPECT_EQ(hl::ClientPixel(bar.m_hWnd, POINT{2, 100}), CBarSplitter::kBarColor);

    const POINT grab = hl::ClientToScreenPt(bar.m_hWnd, POINT{3, 100});
    hl::MouseMove(grab);
    Drain();
    EXPECT_EQ(Display().LastCursor(), ::LoadCursor(nullptr, IDC_SIZEWE));
    hl::MouseDown(grab);
    Drain();
    hl::MouseMove(POINT{grab.x + 30, grab.y + 7});  // only x counts for this bar
    Drain();
    EXPECT_EQ(Where(left), CRect(0, 0, 130, 200));
    hl::MouseMove(POINT{grab.x - 200, grab.y});  // the left pane keeps 10 pixels
    Drain();
    EXPECT_EQ(Where(left), CRect(0, 0, 10, 200));
    hl::MouseMove(POINT{grab.x - 150, grab.y});  // from where the pointer now is
    Drain();
    EXPECT_EQ(Where(left), CRect(0, 0, 60, 200));
    hl::MouseUp(POINT{grab.x - 150, grab.y});
    Drain();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Where(&bar), CRect(60, 0, 66, 200));
    EXPECT_EQ(Where(right), CRect(66, 0, 400, 200));
}

}  // namespace
