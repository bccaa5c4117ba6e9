// The selection scope: collecting stock ids from the ticks over a stock table and group files
// (masks, ticked roots against ticked children, duplicates, order), and the tree itself
// (filling, reading the ticks, spreading a parent's tick).

#include "src/condselect/SelScope.h"

#include "tests/condselect/CondTestUtil.h"

#include "src/blocksets/Group.h"
#include "src/stockdb/Stock.h"

#include "platform/afx/TreeCtrl.h"
#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

namespace {

using namespace condselect;

// Creates the class on first use, so the calls can come in any order. ASSERT_TRUE in a void helper
// returns from the helper alone: a group that can't be made is recorded as a fatal failure, but
// the calling function still runs its next statement.
void MakeScopeGroup(const char* cls, const char* name, std::initializer_list<DWORD> ids) {
    CDWordArray array;
    for (DWORD id : ids) array.Add(id);
    if (!CGroup::ExistClass(cls)) CGroup::CreateClass(cls);
    ASSERT_TRUE(CGroup::CreateGroup(cls, name, array)) << cls << "\\" << name;
}

// Both outputs start with stale content, 12345 in the set and 1 in the array, so a collection that
// appended instead of replacing would show up in the result. The array is handed back in its own
// order, which lets callers check sorting as well as membership, and the size comparison ties the
// array to the set.
std::vector<DWORD> Collected(const ScopeTicks& ticks) {
    std::set<DWORD> set{12345};  // emptied by the collection
    CDWordArray ids;
    ids.Add(1);
    CollectScope(ticks, set, ids);
    std::vector<DWORD> out;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) out.push_back(ids[i]);
    EXPECT_EQ(out.size(), set.size());
    return out;
}

class SelScopeTest : public condtest::CondFixture {
protected:
    void SetUp() override {
        condtest::CondFixture::SetUp();
        condtest::MakeGroupFolder();
        // Cleared before as well as after each test: groups left by an interrupted run would add
        // their ids to the cases that tick a whole class.
        for (const char* cls : {"行业", "地区", "概念", "自选"}) CGroup::DeleteClass(cls);
        condtest::PutStock(600001, 0x2);
        condtest::PutStock(600002, 0x2);
        condtest::PutStock(600010, 0x8);  // a Shanghai bond: in no market mask
        condtest::PutStock(1000001, 0x2000);
        // The extra 0x4000 bit shows that the mask is tested by overlap, not by equality: 0x6000
        // must still count as Shenzhen A, just as the plain 0x2000 above does.
        condtest::PutStock(1000002, 0x2000 | 0x4000);
        condtest::PutStock(1399001, 0);  // an index
        // Listed out of order here, so the ascending results expected below can't come from the
        // file order.
        MakeScopeGroup("行业", "银行", {1000001, 600001});
        MakeScopeGroup("行业", "地产", {600002, 600010});
        MakeScopeGroup("地区", "上海", {600001, 600002});
        MakeScopeGroup("概念", "新能源", {1000002});
        // One id is stored twice and ahead of a smaller one; the collection has to turn this into
        // 600001, 1000002.
        MakeScopeGroup("自选", "自选", {1000002, 600001, 1000002});
    }
    void TearDown() override {
        for (const char* cls : {"行业", "地区", "概念", "自选"}) CGroup::DeleteClass(cls);
        condtest::CondFixture::TearDown();
    }
    // Ticks as a fresh tree gives them, nothing ticked.
    static ScopeTicks Unticked() {
        // The cases address groups by position, so the order here matters: classes 0, 1 and 2 are
        // 行业, 地区 and 概念, and within 行业 index 0 is 银行 and index 1 is 地产. The names must match the
        // groups made in SetUp. The three system flags are Shanghai A, Shenzhen A and both
        // together.
        ScopeTicks ticks;
        ticks.system = {false, false, false};
        ticks.classes[0].groups = {{"银行", false}, {"地产", false}};
        ticks.classes[1].groups = {{"上海", false}};
        ticks.classes[2].groups = {{"新能源", false}};
        return ticks;
    }
};

TEST_F(SelScopeTest, TicksBecomeAscendingUniqueIds) {
    using Ids = std::vector<DWORD>;
    // The bond 600010 (type 0x8) and the index 1399001 (type 0) are in the stock table too, but no
    // system tick may bring them in. The bond can only come in through a group that lists it.
    const Ids allA{600001, 600002, 1000001, 1000002};
    struct Case {
        const char* name;
        // A plain function pointer, so a case's lambda can't capture anything; it changes only the
        // ticks passed to it.
        void (*tick)(ScopeTicks&);
        Ids ids;
    };
    const Case cases[] = {
        {"nothing", [](ScopeTicks&) {}, {}},
        {"system root alone takes every A share", [](ScopeTicks& t) { t.systemRoot = true; }, allA},
        {"a ticked system root ignores its children",
         [](ScopeTicks& t) {
             t.systemRoot = true;
             // Only the Shanghai child is ticked, yet all four shares are expected: once the root
             // is ticked, the children no longer narrow the choice.
             t.system = {true, false, false};
         },
         allA},
        {"Shanghai A", [](ScopeTicks& t) { t.system[0] = true; }, {600001, 600002}},
        {"Shenzhen A, with further type bits", [](ScopeTicks& t) { t.system[1] = true; }, {1000001, 1000002}},
        {"Shanghai and both: once each",
         [](ScopeTicks& t) {
             t.system[0] = true;
             t.system[2] = true;
         },
         allA},
        {"one industry group, its bond included",
         [](ScopeTicks& t) { t.classes[0].groups[1].second = true; },
         {600002, 600010}},
        {"overlapping groups of two classes",
         [](ScopeTicks& t) {
             // 银行 holds 1000001 and 600001, 上海 holds 600001 and 600002. The shared 600001 must
             // appear once, which leaves three ids out of four entries.
             t.classes[0].groups[0].second = true;
             t.classes[1].groups[0].second = true;
         },
         {600001, 600002, 1000001}},
        {"favourites, without duplicates", [](ScopeTicks& t) { t.favourites = true; }, {600001, 1000002}},
        {"a ticked class root takes every group of the class",
         [](ScopeTicks& t) { t.classes[0].root = true; },
         {600001, 600002, 600010, 1000001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh ticks, so no tick carries over from the case before.
        ScopeTicks ticks = Unticked();
        c.tick(ticks);
        EXPECT_EQ(c.ids, Collected(ticks));
    }
}

TEST_F(SelScopeTest, TickedClassRootReadsGroupsMadeAfterTheTree) {
    ScopeTicks ticks = Unticked();  // the tree knew only 新能源 under 概念
    ticks.classes[2].root = true;
    // Made after the ticks were filled, so it is missing from their group list. Its 600002 can
    // reach the result only if a ticked root reads the class's groups anew instead of using that
    // list.
    MakeScopeGroup("概念", "后来", {600002});
    EXPECT_EQ((std::vector<DWORD>{600002, 1000002}), Collected(ticks));
    // An unticked root takes only the ticked children it shows.
    ticks.classes[2].root = false;
    // The group 后来 still exists but has no entry in the ticks, so its 600002 drops out again and
    // only the id of 新能源 is left.
    ticks.classes[2].groups[0].second = true;
    EXPECT_EQ((std::vector<DWORD>{1000002}), Collected(ticks));
}

// Adds a real tree control, filled from the same groups, to the fixture. The groups must exist
// before the tree is filled, hence the base SetUp runs first.
class SelScopeTreeTest : public SelScopeTest {
protected:
    void SetUp() override {
        SelScopeTest::SetUp();
        // The headless display has to be in place before the first window is created.
        platform::display::InstallHeadless();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 240, 320), nullptr, 0));
        ASSERT_TRUE(m_tree.Create(
            WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES,
            CRect(0, 0, 220, 300), &m_host, 1340));
        // The 1 is the image index given to the items; the filling test reads it back from the
        // last root.
        FillSelScopeTree(m_tree, 1);
    }
    void TearDown() override {
        // The windows go in the reverse order of their creation, child before host, and before the
        // base class removes the groups.
        m_tree.DestroyWindow();
        m_host.DestroyWindow();
        platform::display::headless::DestroyThreadWindows();
        SelScopeTest::TearDown();
    }
    // Walks along the top-level siblings. An index past the last root gives null, which the
    // filling test uses to prove that there is no sixth root.
    HTREEITEM Root(int index) {
        HTREEITEM item = m_tree.GetRootItem();
        while (index-- > 0 && item) item = m_tree.GetNextSiblingItem(item);
        return item;
    }
    // A point on the item's check box, found through the hit test.
    POINT BoxOf(HTREEITEM item) {
        // TRUE asks for the rectangle of the text alone. The check box lies to its left, so the
        // loop steps left one pixel at a time until the hit test reports the state icon of this
        // very item. The item must be visible, with its parent expanded, or it has no rectangle.
        // The point is in the tree's client coordinates.
        CRect label;
        EXPECT_TRUE(m_tree.GetItemRect(item, &label, TRUE));
        for (int x = label.left; x >= 0; --x) {
            UINT flags = 0;
            const POINT at{x, label.CenterPoint().y};
            if (m_tree.HitTest(CPoint(at), &flags) == item && (flags & TVHT_ONITEMSTATEICON)) return at;
        }
        ADD_FAILURE() << "no check box found";
        return POINT{-1, -1};
    }
    // Direct children only, in display order, so comparing with a list also checks their order.
    std::vector<CString> Children(HTREEITEM parent) {
        std::vector<CString> out;
        for (HTREEITEM c = m_tree.GetChildItem(parent); c; c = m_tree.GetNextSiblingItem(c))
            out.push_back(m_tree.GetItemText(c));
        return out;
    }
    CWnd m_host;
    CTreeCtrl m_tree;
};

TEST_F(SelScopeTreeTest, FilledTreeStartsWithTheSystemMarketsTicked) {
    const char* roots[] = {"系统版块", "行业", "地区", "概念", "自选"};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(m_tree.GetItemText(Root(r)), roots[r]) << r;
    EXPECT_EQ(nullptr, Root(5));
    EXPECT_EQ((std::vector<CString>{"上海A股", "深圳A股", "沪深A股"}), Children(Root(0)));
    EXPECT_EQ(2u, Children(Root(1)).size());
    EXPECT_EQ((std::vector<CString>{"新能源"}), Children(Root(3)));
    // The favourites root stays a leaf, although its class does hold a group.
    EXPECT_TRUE(Children(Root(4)).empty());
    const ScopeTicks ticks = ReadScopeTicks(m_tree);
    EXPECT_TRUE(ticks.systemRoot);
    EXPECT_EQ((std::vector<bool>{true, true, true}), ticks.system);
    EXPECT_FALSE(ticks.classes[0].root || ticks.favourites);
    EXPECT_EQ(4u, Collected(ticks).size());
    // Started at -1 so that a call that fills in nothing can't pass the check.
    int image = -1, selected = -1;
    m_tree.GetItemImage(Root(4), image, selected);
    EXPECT_EQ(1, image);
}

TEST_F(SelScopeTreeTest, ParentTickSpreadsDownOnlyFromItsBox) {
    // Unticking the ticked system root unticks every child; nothing spreads up.
    TravelTree(m_tree, Root(0), 1);
    // The last argument of TravelTree is the state the parent had before the click, and the
    // children get the opposite: 1 unticks them here, 0 ticks them below.
    for (HTREEITEM c = m_tree.GetChildItem(Root(0)); c; c = m_tree.GetNextSiblingItem(c))
        EXPECT_FALSE(m_tree.GetCheck(c));
    EXPECT_TRUE(m_tree.GetCheck(Root(0)));  // the tree itself toggles the clicked box
    TravelTree(m_tree, Root(1), 0);
    for (HTREEITEM c = m_tree.GetChildItem(Root(1)); c; c = m_tree.GetNextSiblingItem(c))
        EXPECT_TRUE(m_tree.GetCheck(c));
    // The root keeps its own state even with every child ticked, because the function writes to
    // the children only.
    EXPECT_FALSE(m_tree.GetCheck(Root(1)));

    // A click on a parent's box (through the hit test) spreads the state it is taking; a click
    // on its label or on a leaf's box does not.
    m_tree.Expand(Root(0), TVE_EXPAND);
    CRect label;
    // Measured after the expansion above, which pushes the later roots down; a rectangle taken
    // earlier would point at another row.
    ASSERT_TRUE(m_tree.GetItemRect(Root(2), &label, TRUE));
    EXPECT_TRUE(SpreadClickedTick(m_tree, BoxOf(Root(2))));
    EXPECT_TRUE(m_tree.GetCheck(m_tree.GetChildItem(Root(2))));
    EXPECT_FALSE(SpreadClickedTick(m_tree, POINT{label.CenterPoint().x, label.CenterPoint().y}));
    // This child has a box to hit only because its root was expanded above. It has no children, so
    // there is nothing to spread.
    EXPECT_FALSE(SpreadClickedTick(m_tree, BoxOf(m_tree.GetChildItem(Root(0)))));
}

}  // namespace
