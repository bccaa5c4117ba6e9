// Layouts without a window: fixed sizes, shared (auto) sizes, paddings, proportions, hidden
// children, insets and scrolling.

#include "duilib/UIlib.h"

#include <gtest/gtest.h>

#include <memory>

using namespace DuiLib;

namespace {

// One child of a table case, described as if the layout were horizontal; RunCase turns the numbers
// for the vertical run.
struct ChildSpec {
    int fixed;       // 0: auto
    int proportion;  // percent, 0: none
    RECT padding;
    bool visible;
};

struct LayoutCase {
    const char* what;
    std::vector<ChildSpec> children;
    RECT inset;
    // Needs one entry per child at the same index, so a hidden child gets a placeholder such as
    // {0, 0}.
    std::vector<std::pair<int, int>> spans;  // expected (start, end) along the main axis
};

// Builds the layout from the case, places it once and compares each visible child's start and end
// along the main axis. The children are allocated here and handed to the layout, which deletes
// them as long as auto-destroy stays on.
template <class Layout>
void RunCase(const LayoutCase& c, bool horizontal) {
    Layout layout;
    layout.SetInset(c.inset);
    for (const ChildSpec& s : c.children) {
        auto* child = new CControlUI;
        if (horizontal)
            child->SetFixedWidth(s.fixed);
        else
            child->SetFixedHeight(s.fixed);
        child->SetProportion(s.proportion);
        // Swaps the axes for a vertical layout: {5, 0, 7, 0} becomes {0, 5, 0, 7}, so the 5 still
        // comes before the child and the 7 after it.
        child->SetPadding(
            horizontal ? s.padding : RECT{s.padding.top, s.padding.left, s.padding.bottom, s.padding.right});
        child->SetVisible(s.visible);
        layout.Add(child);
    }
    // Both rectangles run from 10 to 410 along the main axis and are 30 wide across it, which lets
    // one set of expected spans serve both directions.
    const RECT rc = horizontal ? RECT{10, 0, 410, 30} : RECT{0, 10, 30, 410};
    layout.SetPos(rc);
    for (size_t i = 0; i < c.spans.size(); ++i) {
        const RECT p = layout.GetItemAt(static_cast<int>(i))->GetPos();
        const int start = horizontal ? p.left : p.top;
        const int end = horizontal ? p.right : p.bottom;
        if (!c.children[i].visible) continue;
        EXPECT_EQ(start, c.spans[i].first) << c.what << " child " << i;
        EXPECT_EQ(end, c.spans[i].second) << c.what << " child " << i;
    }
}

// Extents along the main axis of a 400-pixel layout starting at 10 (padding given as if
// horizontal: left, top, right, bottom).
const LayoutCase kCases[] = {
    {"fixed", {{100, 0, {}, true}, {50, 0, {}, true}}, {}, {{10, 110}, {110, 160}}},
    {"auto shares the rest",
     {{100, 0, {}, true}, {0, 0, {}, true}, {0, 0, {}, true}},
     {},
     {{10, 110}, {110, 260}, {260, 410}}},
    {"padding kept around", {{100, 0, {5, 0, 7, 0}, true}, {0, 0, {}, true}}, {}, {{15, 115}, {122, 410}}},
    {"negative padding moves back", {{0, 0, {-30, 0, 0, 0}, true}}, {}, {{-20, 410}}},
    {"proportions of the inner size", {{0, 25, {}, true}, {0, 0, {}, true}}, {}, {{10, 110}, {110, 410}}},
    {"hidden takes no room",
     {{100, 0, {}, true}, {80, 0, {}, false}, {0, 0, {}, true}},
     {},
     {{10, 110}, {0, 0}, {110, 410}}},
    {"inset", {{0, 0, {}, true}}, {4, 0, 6, 0}, {{14, 404}}},
};

}  // namespace

// The expected spans follow from the 400 pixels: after a fixed 100, two auto children share 300
// and get 150 each; 25 percent gives 100; paddings 5 and 7 around a fixed 100 put it at 15 to 115
// and start the next child at 122.
TEST(DuiLayoutTest, HorizontalLayoutTable) {
    for (const LayoutCase& c : kCases) RunCase<CHorizontalLayoutUI>(c, true);
}

TEST(DuiLayoutTest, VerticalLayoutTable) {
    // Taken by value, since the inset is turned from {4, 0, 6, 0} into {0, 4, 0, 6} and the shared
    // table is const.
    for (LayoutCase c : kCases) {
        // The vertical run uses the same numbers along y; the inset is given as top/bottom.
        c.inset = RECT{0, c.inset.left, 0, c.inset.right};
        RunCase<CVerticalLayoutUI>(c, false);
    }
}

// The row is 26 high: the fixed child keeps its 10, while the auto child loses 3 at the top and 3
// at the bottom and spans 3 to 23.
TEST(DuiLayoutTest, CrossAxisTakesFixedSizeOrInnerSizeLessPadding) {
    CHorizontalLayoutUI row;
    auto* fixed = new CControlUI;
    fixed->SetFixedHeight(10);
    auto* stretched = new CControlUI;
    stretched->SetPadding(RECT{0, 3, 0, 3});
    row.Add(fixed);
    row.Add(stretched);
    row.SetPos(RECT{0, 0, 100, 26});
    EXPECT_EQ(fixed->GetPos().bottom - fixed->GetPos().top, 10);
    EXPECT_EQ(stretched->GetPos().top, 3);
    EXPECT_EQ(stretched->GetPos().bottom, 23);
}

TEST(DuiLayoutTest, OnSizeDelegatesRunAfterEveryPlacementAndCanBeRemoved) {
    struct Counter {
        int calls = 0;
        void* last = nullptr;
        bool Count(void* control) {
            ++calls;
            last = control;
            return true;
        }
    } counter;
    CControlUI control;
    control.OnSize += MakeDelegate(&counter, &Counter::Count);
    control.SetPos(RECT{0, 0, 10, 10});
    control.SetPos(RECT{0, 0, 20, 10});
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(counter.last, &control);
    // A second delegate built from the same object and method compares equal to the first, so no
    // handle has to be kept for the removal.
    control.OnSize -= MakeDelegate(&counter, &Counter::Count);
    control.SetPos(RECT{0, 0, 30, 10});
    EXPECT_EQ(counter.calls, 2);
}

// Ten rows of 20 make 200 pixels of content in a view of 100, which leaves a range of 100. A
// request for 500 therefore stops at 100, where row 5 lies at 5 * 20 - 100 = 0. One line up takes
// off 8, and a negative request ends at 0.
TEST(DuiLayoutTest, ScrollingClampsToTheContentAndMovesTheChildren) {
    CVerticalLayoutUI column;
    column.EnableScrollBar(true);
    for (int i = 0; i < 10; ++i) {
        auto* row = new CControlUI;
        row->SetFixedHeight(20);
        column.Add(row);
    }
    column.SetPos(RECT{0, 0, 50, 100});
    EXPECT_EQ(column.GetScrollRange().cy, 100);
    column.SetScrollPos(SIZE{0, 500});
    EXPECT_EQ(column.GetScrollPos().cy, 100);
    EXPECT_EQ(column.GetItemAt(5)->GetPos().top, 0);
    column.LineUp();
    EXPECT_EQ(column.GetScrollPos().cy, 92);
    column.SetScrollPos(SIZE{0, -5});
    EXPECT_EQ(column.GetItemAt(0)->GetPos().top, 0);
}

TEST(DuiLayoutTest, AutoDestroyOffLeavesARemovedChildToTheCaller) {
    CHorizontalLayoutUI row;
    row.SetAutoDestroy(false);
    auto kept = std::make_unique<CControlUI>();
    row.Add(kept.get());
    // Has to happen before the test ends: kept is destroyed ahead of row, which would otherwise
    // still hold a pointer to a deleted control.
    ASSERT_TRUE(row.RemoveAt(0));
    EXPECT_EQ(row.GetCount(), 0);
    EXPECT_EQ(row.GetItemIndex(kept.get()), -1);
    kept->SetText("still here");  // alive: the row did not delete it
    EXPECT_STREQ(kept->GetText().GetString(), "still here");
}

TEST(DuiLayoutTest, AControlMovedWithinItsRowKeepsOneNameEntry) {
    CPaintManagerUI pm;
    auto* row = new CHorizontalLayoutUI;
    pm.AttachDialog(row);
    // The item lives on the stack, so the row must not delete it when RemoveAt takes it out.
    row->SetAutoDestroy(false);
    CLabelUI item;
    item.SetName("item");
    row->Add(&item);
    for (int i = 0; i < 3; ++i) {
        row->RemoveAt(0);
        row->Add(&item);
    }
    // Renaming after three rounds of removing and adding shows up a stale entry: if one were left
    // behind, the old name would still find the item.
    item.SetName("renamed");
    EXPECT_EQ(pm.FindControl("item"), nullptr);
    EXPECT_EQ(pm.FindControl("renamed"), &item);
    row->RemoveAt(0);
}
