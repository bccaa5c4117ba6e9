// Lists and trees in a window: text callbacks with a colour out, selection by mouse and by
// code ("itemselect" with the row), "itemclick", "dbclick", the wheel (scrolling a line or, in
// select-by-scroll mode, moving the selection), tree nodes with children, collapsing, and the
// wheel reaching the tree through the manager's message handler.

#include "DuiTestSupport.h"

#include "support/TestSupport.h"

#include <cstdlib>

using namespace DuiLib;
using duitest::Seen;
using duitest::TestWindow;
namespace hl = platform::display::headless;

namespace {

const char8_t* kSkin =
    u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window>
  <Default name="TreeNode" value="height=&quot;20&quot;"/>
  <HorizontalLayout name="root" bkcolor="0xFF000000">
    <List name="list" width="200" itemheight="20" header="hidden" itemtextcolor="0xFFC8C8C8"
          itemselectedbkcolor="0xFF203040" itemhotbkcolor="0x00000000">
      <ListHeader>
        <ListHeaderItem width="150"/>
        <ListHeaderItem width="50"/>
      </ListHeader>
    </List>
    <TreeView name="tree" width="200" itemheight="20"/>
  </HorizontalLayout>
</Window>)";

// Row r, column c reads "r:c"; row 1 is red.
struct Callback : IListCallbackUI {
    std::string text;
    LPCTSTR GetItemText(CControlUI*, int row, int column, DWORD& color) override {
        text = std::to_string(row) + ":" + std::to_string(column);
        if (row == 1) color = 0xFFFF0000;
        return text.c_str();
    }
};

class ListTreeTest : public duitest::DuiTest {
protected:
    void SetUp() override {
        DuiTest::SetUp();
        WriteSkin("List.xml", kSkin);
        ASSERT_TRUE(wnd.Open(100, 100, 400, 160));
        list = static_cast<CListUI*>(wnd.Find("list")->GetInterface("List"));
        tree = static_cast<CTreeViewUI*>(wnd.Find("tree")->GetInterface("TreeView"));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(tree, nullptr);
        list->SetTextCallback(&callback);
        for (int i = 0; i < 10; ++i) list->Add(new CListTextElementUI);
        Pump();
        wnd.seen.clear();
    }
    POINT RowPoint(int row) {
        const RECT rc = list->GetItemAt(row)->GetPos();
        return POINT{rc.left + 5, (rc.top + rc.bottom) / 2};
    }
    TestWindow wnd{"List.xml"};
    Callback callback;
    CListUI* list = nullptr;
    CTreeViewUI* tree = nullptr;
};

// Whether some pixel of the rectangle is close to the colour (text edges are smoothed).
bool HasPixel(HWND hwnd, const RECT& rc, COLORREF colour) {
    auto near = [](int a, int b) { return std::abs(a - b) <= 40; };
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF c = hl::ClientPixel(hwnd, POINT{x, y});
            if (near(GetRValue(c), GetRValue(colour)) && near(GetGValue(c), GetGValue(colour)) &&
                near(GetBValue(c), GetBValue(colour)))
                return true;
        }
    return false;
}

}  // namespace

TEST_F(ListTreeTest, RowsFollowTheHiddenHeadersColumnsAndTheCallbacksColours) {
    hl::SaveWindowPng(wnd.GetHWND(), (testsupport::PictureFolder() / "duilib_list.png").string());
    const RECT row0 = list->GetItemAt(0)->GetPos();
    EXPECT_EQ(row0.top, 0);  // the hidden header takes no height
    EXPECT_EQ(row0.bottom - row0.top, 20);
    EXPECT_EQ(list->GetListInfo()->nColumns, 2);
    EXPECT_EQ(list->GetListInfo()->rcColumn[1].left, 150);
    // Row 1 is drawn in the callback's red, row 0 in the list's grey, never red.
    EXPECT_TRUE(HasPixel(wnd.GetHWND(), list->GetItemAt(1)->GetPos(), RGB(255, 0, 0)));
    EXPECT_FALSE(HasPixel(wnd.GetHWND(), row0, RGB(255, 0, 0)));
    EXPECT_TRUE(HasPixel(wnd.GetHWND(), row0, RGB(0xC8, 0xC8, 0xC8)));
}

TEST_F(ListTreeTest, SelectionByMouseAndByCode) {
    hl::ClickClient(wnd.GetHWND(), RowPoint(2));
    Pump();
    list->SelectItem(4);
    list->SelectItem(4);  // no change, no notification
    hl::DoubleClick(hl::ClientToScreenPt(wnd.GetHWND(), RowPoint(4)));
    Pump();
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"itemselect", "list", 2},
                                           {"itemclick", "", 0},
                                           {"itemselect", "list", 4},
                                           {"itemclick", "", 0},
                                           {"dbclick", "", 0}}));
    EXPECT_EQ(list->GetCurSel(), 4);
    EXPECT_FALSE(list->SelectItem(10));
}

TEST_F(ListTreeTest, WheelScrollsALineOrMovesTheSelection) {
    const POINT screen = hl::ClientToScreenPt(wnd.GetHWND(), RowPoint(0));
    hl::Wheel(screen, -120);
    Pump();
    EXPECT_EQ(list->GetList()->GetScrollPos().cy, 20);
    hl::Wheel(screen, 120);
    Pump();
    EXPECT_EQ(list->GetList()->GetScrollPos().cy, 0);

    list->SetScrollSelect(true);
    list->SelectItem(3);
    list->GetItemAt(4)->SetVisible(false);
    wnd.seen.clear();
    hl::Wheel(screen, -120);
    Pump();
    EXPECT_EQ(list->GetCurSel(), 5);  // the hidden row is passed over
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"itemselect", "list", 5}}));
}

TEST_F(ListTreeTest, TreeNodesCollapseAndTellTheirParent) {
    CPaintManagerUI& pm = wnd.GetPaintManager();
    for (int g = 0; g < 3; ++g) {
        auto* group = new CTreeNodeUI;
        group->ApplyAttributeList(pm.GetDefaultAttributeList("TreeNode"));
        group->SetItemText(("group" + std::to_string(g)).c_str());
        for (int i = 0; i < 4; ++i) {
            auto* leaf = new CTreeNodeUI;
            leaf->ApplyAttributeList(pm.GetDefaultAttributeList("TreeNode"));
            leaf->SetItemText(("leaf" + std::to_string(i)).c_str());
            leaf->SetUserData(("MA" + std::to_string(g * 10 + i)).c_str());
            group->Add(leaf);
        }
        tree->Add(group);
        if (g > 0) group->SetExpand(false);
    }
    ASSERT_EQ(tree->GetCount(), 15);
    auto* group1 = static_cast<CTreeNodeUI*>(tree->GetItemAt(5)->GetInterface("TreeNode"));
    EXPECT_EQ(group1->GetCountChild(), 4);
    EXPECT_FALSE(tree->GetItemAt(6)->IsVisible());
    Pump();
    // Rows of group 0 then the two collapsed groups: group 1 sits right under leaf 3.
    EXPECT_EQ(group1->GetPos().top, 100);

    // An indicator row: "itemclick" from a node with a parent node.
    const RECT leafRc = tree->GetItemAt(2)->GetPos();
    std::string clicked;
    wnd.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType != "itemclick") return;
        auto* node = static_cast<CTreeNodeUI*>(msg.pSender->GetInterface("TreeNode"));
        if (node && node->GetParentNode()) clicked = node->GetUserData().GetString();
    };
    hl::ClickClient(wnd.GetHWND(), POINT{leafRc.left + 30, (leafRc.top + leafRc.bottom) / 2});
    Pump();
    EXPECT_EQ(clicked, "MA1");

    // A group row toggles its children.
    const RECT g1 = group1->GetPos();
    hl::ClickClient(wnd.GetHWND(), POINT{g1.left + 30, (g1.top + g1.bottom) / 2});
    Pump();
    EXPECT_TRUE(group1->IsExpanded());
    EXPECT_TRUE(tree->GetItemAt(6)->IsVisible());

    // The wheel handed to the manager (screen point in lParam) scrolls the tree.
    const POINT onTree = hl::ClientToScreenPt(wnd.GetHWND(), POINT{g1.left + 5, g1.top + 5});
    LRESULT lRes = 0;
    const WPARAM wp = MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(-120)));
    const LPARAM lp = MAKELPARAM(onTree.x, onTree.y);
    EXPECT_TRUE(pm.MessageHandler(WM_MOUSEWHEEL, wp, lp, lRes));
    EXPECT_EQ(tree->GetList()->GetScrollPos().cy, 20);

    // Emptying the tree deletes every row.
    tree->RemoveAll();
    EXPECT_EQ(tree->GetCount(), 0);
    Pump();
}
