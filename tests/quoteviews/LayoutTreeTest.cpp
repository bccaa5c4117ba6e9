// The layout tree: splitting and deleting, dragging bars, the workspace file both ways, stock
// linking, typed input and painting, with recording panes made by the fixture's maker.

#include "LayoutFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/quotepanels/SBarModules.h"
#include "src/quotepanels/SBarView.h"
#include "src/stockdb/Stock.h"
#include "src/widgets/SplitBar.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/PaintRecording.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hl = platform::display::headless;
using namespace layouttest;

namespace {

// Turns a unit's plain rectangle into a CRect, which can be compared and measured directly.
CRect Rect(const LAYOUT_UNIT* unit) {
    return CRect(unit->rect);
}

// Splits the largest leaf that can still be split, across its longer side.
int SplitLargest(CLayoutBiTree& tree) {
    auto leaves = Leaves(tree.GetRootNode());
    auto area = [](const LAYOUT_UNIT* u) { return Rect(u).Width() * Rect(u).Height(); };
    // There is at least one leaf, since a tree without splits still has its root, so the iterator
    // can be dereferenced. Among equal areas the first leaf wins.
    LAYOUT_UNIT* largest =
        *std::max_element(leaves.begin(), leaves.end(), [&](auto* a, auto* b) { return area(a) < area(b); });
    // A square counts as wide and is split side by side.
    const bool wide = Rect(largest).Width() >= Rect(largest).Height();
    return tree.InsertNode(largest, wide ? LAYOUT_INSERT_RIGHT : LAYOUT_INSERT_BOTTOM);
}

}  // namespace

class LayoutTreeTest : public LayoutFixture {};

// ---- Splitting and deleting -------------------------------------------------------------------

TEST_F(LayoutTreeTest, SplittingNeedsTwoHundredPixelsEachWay) {
    // Both sides must reach 200 pixels whichever way the split goes: 199x200 is refused and so is
    // 200x199, although LAYOUT_INSERT_LEFT divides only the width.
    struct Case {
        int w, h;
        int result;
    };
    for (const Case& c : {Case{200, 200, 1}, Case{199, 200, 0}, Case{200, 199, 0}, Case{199, 199, 0}}) {
        CLayoutBiTree t;
        // Size takes edges, not a width and height. The offset of 10 shows that the halves are
        // measured from the tree's corner and not from zero.
        t.Size(10, 10, 10 + c.w, 10 + c.h);
        EXPECT_EQ(t.InsertNode(t.GetRootNode(), LAYOUT_INSERT_LEFT), c.result) << c.w << "x" << c.h;
        // Read once and kept, so that both branches look at the boxes of this one split.
        const auto boxes = Boxes();
        if (c.result) {
            EXPECT_TRUE(boxes.empty());
            ASSERT_NE(t.GetRootNode()->split_bar, nullptr);
            // Half of 200 puts the bar at 10 + 100 = 110. The bar is 2 pixels thick and is taken
            // from the second part, which runs from 112 to 210 and is 98 wide.
            EXPECT_EQ(Rect(t.GetRootNode()->left), CRect(10, 10, 110, 10 + c.h));
            EXPECT_EQ(Rect(t.GetRootNode()->right), CRect(112, 10, 210, 10 + c.h));
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{"单元太小,不能再分割了!"});
            EXPECT_EQ(t.GetRootNode()->split_bar, nullptr);
        }
    }
    // A null unit is refused with 0 and not dereferenced.
    EXPECT_EQ(tree->InsertNode(nullptr, LAYOUT_INSERT_TOP), 0);
}

TEST_F(LayoutTreeTest, TheTenthPaneIsMadeAndTheNextSplitRefused) {
    // The area is large enough for the pixel limit to stay out of the way: after nine splits the
    // largest leaves are still about 500x1000. The tenth split can therefore fail only because of
    // the number of panes.
    tree->Size(0, 0, 2000, 2000);
    for (int i = 0; i < 9; ++i) ASSERT_EQ(SplitLargest(*tree), 1) << "split " << i;
    EXPECT_EQ(Leaves(tree->GetRootNode()).size(), 10u);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(SplitLargest(*tree), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"单元数量达到上限,不能再分割了!"});
    EXPECT_EQ(Leaves(tree->GetRootNode()).size(), 10u);
}

TEST_F(LayoutTreeTest, SplittingMovesThePaneAwayFromTheNamedSide) {
    MakeOwner();
    struct Case {
        EM_LAYOUT_INSERTPOS pos;
        bool paneFirst;  // the old pane ends in the left (top) part
        int direction;
    };
    for (const Case& c : {Case{LAYOUT_INSERT_LEFT, false, 0}, Case{LAYOUT_INSERT_RIGHT, true, 0},
                          Case{LAYOUT_INSERT_TOP, false, 1}, Case{LAYOUT_INSERT_BOTTOM, true, 1}}) {
        // Starts each case from a single unit, so the root has to be fetched again and given its
        // pane again.
        tree->DelAllSubNode();
        LAYOUT_UNIT* root = tree->GetRootNode();
        tree->SetNodeChart(root, 11);
        // A group other than 1, to show that the split does not carry the group along with the
        // pane.
        root->module_id = 3;
        // Kept from before the split: the same window must turn up in the new leaf, so a split
        // moves the pane and does not make another.
        FakePane* pane = Pane(root);
        ASSERT_EQ(tree->InsertNode(root, c.pos), 1);
        // Inserting on the left or top puts the new empty part there, so the old pane goes to
        // root->right. Inserting on the right or bottom leaves it in root->left.
        LAYOUT_UNIT* keeper = c.paneFirst ? root->left : root->right;
        LAYOUT_UNIT* empty = c.paneFirst ? root->right : root->left;
        EXPECT_EQ(Pane(keeper), pane) << c.pos;
        EXPECT_EQ(keeper->chart_type, 11u);
        EXPECT_EQ(keeper->module_id, 1) << "the moved pane starts again in group 1";
        EXPECT_EQ(empty->view, nullptr);
        EXPECT_EQ(root->view, nullptr);
        EXPECT_EQ(root->chart_type, 0u);
        EXPECT_EQ(root->split_bar->m_nDirection, c.direction);
        // The lookup by pane code has to follow the pane to its new unit and must no longer give
        // the root.
        EXPECT_EQ(tree->FindNode(11u, 0), keeper);
        CRect onScreen;
        // The window reports screen coordinates while unit rectangles are in the owner's client
        // area, so the rectangle is converted before they are compared.
        pane->GetWindowRect(&onScreen);
        owner.ScreenToClient(&onScreen);
        EXPECT_EQ(onScreen, Rect(keeper));
    }
}

TEST_F(LayoutTreeTest, DeletingGivesTheSiblingTheAreaAndKeepsTheMarksValid) {
    MakeOwner();
    LAYOUT_UNIT* root = tree->GetRootNode();
    tree->SetNodeChart(root, 1);
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_RIGHT), 1);
    tree->SetNodeChart(root->right, 11);
    // The group of the pane that will move up differs from the parent's, so the check after the
    // deletion can tell which of the two was kept.
    root->left->module_id = 2;
    // The focus and the active mark sit on the pane that moves up.
    tree->LButtonDown(100, 100);
    ASSERT_EQ(tree->focus, root->left);
    root->left->active = 1;

    EXPECT_EQ(tree->DelNode(root), 0) << "an inner unit is not deleted";
    // Deleting a leaf folds its sibling into the parent: the root keeps its address, takes over
    // the pane and its code, and loses the bar and both children. Pointers to the old children
    // must not be used after this.
    ASSERT_EQ(tree->DelNode(root->right), 1);
    EXPECT_EQ(tree->GetRootNode(), root);
    EXPECT_EQ(root->split_bar, nullptr);
    EXPECT_EQ(root->left, nullptr);
    EXPECT_EQ(root->right, nullptr);
    EXPECT_EQ(root->chart_type, 1u);
    EXPECT_EQ(root->module_id, 1) << "the parent keeps its own group";
    EXPECT_EQ(Rect(root), CRect(0, 0, 800, 600));
    // Focus and active mark pointed at a child that is gone, so both have to move up with the
    // pane. The code lookup, the group change and the key below check that the other routes to the
    // pane moved as well.
    EXPECT_EQ(tree->focus, root);
    EXPECT_EQ(root->active, 1);
    EXPECT_EQ(tree->FindNode(1u, 0), root);
    EXPECT_EQ(tree->ChangeGroup("自选", "我的", 600000), 1);
    EXPECT_EQ(static_cast<FakeTable*>(Pane(root))->groups, std::vector<std::string>{"自选/我的/600000"});
    tree->KeyDown(VK_NEXT);
    EXPECT_EQ(Pane(root)->keys, std::vector<UINT>{VK_NEXT});
    // Two panes were made; the one in the deleted leaf has been destroyed and the moved one has
    // not.
    EXPECT_EQ(FakePane::s_alive, 1);

    // The only pane: the root stays, empty, and saves as an empty pane.
    ASSERT_EQ(tree->DelNode(root), 1);
    EXPECT_EQ(tree->GetRootNode(), root);
    EXPECT_EQ(root->view, nullptr);
    EXPECT_EQ(tree->focus, nullptr);
    EXPECT_EQ(tree->FindNode(1u, 0), nullptr);
    EXPECT_EQ(tree->ChangeGroup("自选", "我的", 1), 0);
    EXPECT_EQ(FakePane::s_alive, 0);
}

// A unit can hold a pane code without holding a pane. Lookup, group change and stock change have
// to go by the view, or they would reach for a pane that no longer exists.
TEST_F(LayoutTreeTest, UnitsWhosePaneIsGoneAreNoTargets) {
    MakeOwner();
    LAYOUT_UNIT* root = tree->GetRootNode();
    tree->SetNodeChart(root, 1);
    tree->LButtonDown(10, 10);
    ASSERT_EQ(tree->focus, root);
    // A code without a pane class empties the unit; it keeps its old code for saving.
    tree->SetNodeChart(root, kNoPaneCode);
    EXPECT_EQ(root->view, nullptr);
    EXPECT_EQ(root->chart_type, 1u);
    EXPECT_EQ(tree->FindNode(1u, 0), nullptr);
    EXPECT_EQ(tree->ChangeGroup("自选", "我的", 1), 0);
    tree->SetStockID(600000);  // no pane to tell
}

// ---- Dragging and layout ----------------------------------------------------------------------

TEST_F(LayoutTreeTest, DraggedBarsKeepAHundredPixelsFromTheEdges) {
    // With a height of 600 the bar may sit between 100 and 500. A drop at 30 is pulled to 100, and
    // one at 570 to 500, which the layout then truncates to 499.
    MakeOwner(800, 600);
    // The ratio is a 32-bit float and the layout truncates: 500 / 600 lays the bar out at 499,
    // 350 / 600 at 349.
    struct Case {
        int dropY;
        int barY;
        float ratio;
    };
    for (const Case& c :
         {Case{30, 100, 100.0f / 600}, Case{570, 499, 500.0f / 600}, Case{250, 249, 250.0f / 600},
          Case{100, 100, 100.0f / 600}, Case{350, 349, 350.0f / 600}}) {
        tree->DelAllSubNode();
        tree->SetNodeChart(tree->GetRootNode(), 11);
        ASSERT_EQ(tree->InsertNode(tree->GetRootNode(), LAYOUT_INSERT_TOP), 1);
        CSplitBar* bar = tree->GetRootNode()->split_bar;
        // The press below has to hit the bar, so its starting place is checked first: half of 600
        // is 300.
        ASSERT_EQ(bar->m_nY, 300);
        tree->LButtonDown(400, 300);
        ASSERT_EQ(tree->drag_bar, bar);
        // The move carries the drop position and the release ends the drag. The release has to
        // clear drag_bar, or later moves would go on dragging.
        tree->MouseMove(400, c.dropY);
        tree->LButtonUp(400, c.dropY);
        EXPECT_EQ(tree->drag_bar, nullptr);
        EXPECT_EQ(bar->m_nY, c.barY) << c.dropY;
        // The ratio is compared with the exact fraction and not with the truncated pixel, since it
        // is what later layouts are worked out from.
        EXPECT_FLOAT_EQ(bar->m_fRatio, c.ratio) << c.dropY;
        EXPECT_EQ(Rect(tree->GetRootNode()->left), CRect(0, 0, 800, c.barY));
        EXPECT_EQ(Rect(tree->GetRootNode()->right), CRect(0, c.barY + 2, 800, 600));
    }
}

TEST_F(LayoutTreeTest, ResizingKeepsTheRatiosNotThePixels) {
    MakeOwner(800, 600);
    LAYOUT_UNIT* root = tree->GetRootNode();
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_LEFT), 1);
    ASSERT_EQ(tree->InsertNode(root->right, LAYOUT_INSERT_TOP), 1);
    // Ratios written straight into the bars move nothing by themselves; the rectangles follow when
    // the owner is resized below.
    root->split_bar->m_fRatio = 0.25f;
    root->right->split_bar->m_fRatio = 0.75f;
    owner.MoveWindow(0, 0, 1000, 400);
    // 1000 * 0.25 puts the upright bar at 250, so the right part starts at 252. In it 400 * 0.75
    // puts the level bar at 300 and the lower pane runs from 302 to 400. That is 98 pixels: the
    // distance kept while dragging is not forced on a resize.
    EXPECT_EQ(root->split_bar->m_nX, 250);
    EXPECT_EQ(Rect(root->left), CRect(0, 0, 250, 400));
    EXPECT_EQ(Rect(root->right), CRect(252, 0, 1000, 400));
    EXPECT_EQ(root->right->split_bar->m_nY, 300);
    EXPECT_EQ(Rect(root->right->right), CRect(252, 302, 1000, 400));
    // Points in the gaps and outside belong to no pane.
    EXPECT_EQ(tree->FindNode(251, 10), nullptr);
    EXPECT_EQ(tree->FindNode(600, 301), nullptr);
    EXPECT_EQ(tree->FindNode(1000, 10), nullptr);
    EXPECT_EQ(tree->FindNode(600, 302), root->right->right);
    EXPECT_EQ(tree->FindSplitBar(250, 100), root->split_bar);
    EXPECT_EQ(tree->FindSplitBar(600, 300), root->right->split_bar);
}

TEST_F(LayoutTreeTest, ThePagesPaneAreaIsWhereTheTreeIsLaidOutAgain) {
    MakeOwner(800, 600);
    // A page with a tab strip keeps its top 22 pixels.
    tree->pane_area = [](CPanelView* page) {
        CRect rc;
        page->GetClientRect(&rc);
        rc.top = 22;
        return rc;
    };
    EXPECT_EQ(tree->PaneArea(), CRect(0, 22, 800, 600));
    tree->DelAllSubNode();
    EXPECT_EQ(Rect(tree->GetRootNode()), CRect(0, 22, 800, 600));
    ASSERT_EQ(tree->InsertNode(tree->GetRootNode(), LAYOUT_INSERT_TOP), 1);
    // Half of the remaining 578 pixels is 289, counted from the top at 22: the bar lands on 311
    // and not on 300.
    EXPECT_EQ(tree->GetRootNode()->split_bar->m_nY, 311);
    ASSERT_EQ(tree->DelNode(tree->GetRootNode()->left), 1);
    EXPECT_EQ(Rect(tree->GetRootNode()), CRect(0, 22, 800, 600));
    const std::string path = WriteWorkspace("two",
                                            "[WORKSPACE]\r\nUNITS=3\r\n[UNIT0]\r\nSPLIT_HORIZ=1\r\n"
                                            "SPLIT_RATIO=0.5\r\nCHARTTYPE=0\r\n[UNIT1]\r\nCHARTTYPE=11\r\n"
                                            "[UNIT2]\r\nCHARTTYPE=32\r\n");
    ASSERT_EQ(tree->Load(path.c_str()), 1);
    EXPECT_EQ(Rect(tree->GetRootNode()->left), CRect(0, 22, 800, 311));
    // Looks at the pane's real window as well as the unit's rectangle, since the two could differ
    // after a load.
    CRect pane;
    Pane(tree->GetRootNode()->right)->GetWindowRect(&pane);
    owner.ScreenToClient(&pane);
    EXPECT_EQ(pane, CRect(0, 313, 800, 600)) << "panes made with an empty rectangle are moved into place";
}

// ---- The workspace file -----------------------------------------------------------------------

TEST_F(LayoutTreeTest, ASingleEmptyPaneSavesOneUnit) {
    // The file replaces an older one whole: none of its sections survive.
    const std::string path =
        WriteWorkspace("empty", "[WORKSPACE]\r\nUNITS=15\r\n[UNIT9]\r\nCHARTTYPE=11\r\n");
    // The old file claims 15 units and has a UNIT9 section. Writing single keys into it would
    // leave that section behind, so the list of sections is compared as a whole.
    ASSERT_EQ(tree->Save(path.c_str(), ".001"), 1);
    EXPECT_EQ(SectionNames(path), (std::vector<std::string>{"WORKSPACE", "UNIT0"}));
    EXPECT_EQ(ReadIni(path, "WORKSPACE", "UNITS"), "1");
    EXPECT_EQ(ReadIni(path, "WORKSPACE", "SHORTCUT"), ".001");
    EXPECT_EQ(ReadIni(path, "WORKSPACE", "Stocks"), "1");
    EXPECT_EQ(ReadIni(path, "UNIT0", "CHARTTYPE"), "0");
    EXPECT_EQ(ReadIni(path, "UNIT0", "ModuleID"), "1");
    EXPECT_EQ(ReadIni(path, "UNIT0", "StockID"), "<none>");
    // No file with the .saving suffix may be left beside the target, whether the save works, as
    // here, or fails, as below.
    EXPECT_FALSE(PathFileExists((path + ".saving").c_str()));

    // A folder that does not exist: nothing is written and the save fails.
    const std::string nowhere = WorkspacePath("missing\\folder\\x");
    EXPECT_EQ(tree->Save(nowhere.c_str(), ".001"), 0);
    EXPECT_FALSE(PathFileExists(nowhere.c_str()));
    EXPECT_FALSE(PathFileExists((nowhere + ".saving").c_str()));
}

TEST_F(LayoutTreeTest, FilesRoundTripInHeapNumbering) {
    MakeOwner();
    // Set before the panes are made, because a new pane starts with the tree's stock. The StockID
    // entries expected below depend on it.
    tree->stock_id = 600000;
    LAYOUT_UNIT* root = tree->GetRootNode();
    tree->SetNodeChart(root, 11);
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_RIGHT), 1);
    tree->SetNodeChart(root->right, 32);
    const std::string three = WorkspacePath("three");
    ASSERT_EQ(tree->Save(three.c_str(), ".002"), 1);
    EXPECT_EQ(SectionNames(three), (std::vector<std::string>{"WORKSPACE", "UNIT0", "UNIT1", "UNIT2"}));
    // In heap numbering the children of unit n are 2n+1 and 2n+2. UNITS gives the room that a full
    // tree of this depth takes, 3 for two levels and 7 for three, and not the number of sections
    // written.
    EXPECT_EQ(ReadIni(three, "WORKSPACE", "UNITS"), "3");

    // The split moves pane 32 into the upper part. root->right is unit 2, so its children are
    // 2*2+1 = 5 for pane 32 and 6 for the new part. Unit 1 stays a leaf, which is why UNIT3 and
    // UNIT4 are absent.
    ASSERT_EQ(tree->InsertNode(root->right, LAYOUT_INSERT_BOTTOM), 1);
    tree->SetNodeChart(root->right->right, 28);
    tree->SetNodeModule(root->right->right, 2);
    // The ratio is set behind the tree's back, so Size is called to lay the units out with it
    // before saving.
    root->right->split_bar->m_fRatio = 0.3f;
    tree->Size(0, 0, 800, 600);
    const std::string seven = WorkspacePath("seven");
    ASSERT_EQ(tree->Save(seven.c_str(), ".003"), 1);
    EXPECT_EQ(SectionNames(seven),
              (std::vector<std::string>{"WORKSPACE", "UNIT0", "UNIT1", "UNIT2", "UNIT5", "UNIT6"}));
    struct Key {
        const char* section;
        const char* key;
        const char* value;
    };
    for (const Key& k : {Key{"WORKSPACE", "UNITS", "7"}, Key{"WORKSPACE", "Stocks", "600000"},
                         Key{"UNIT0", "SPLIT_HORIZ", "0"}, Key{"UNIT0", "SPLIT_RATIO", "0.5000"},
                         Key{"UNIT0", "CHARTTYPE", "0"}, Key{"UNIT2", "SPLIT_HORIZ", "1"},
                         Key{"UNIT2", "SPLIT_RATIO", "0.3000"}, Key{"UNIT1", "CHARTTYPE", "11"},
                         Key{"UNIT1", "FAKE_KEY", "110"}, Key{"UNIT1", "StockID", "600000"},
                         Key{"UNIT5", "CHARTTYPE", "32"}, Key{"UNIT6", "CHARTTYPE", "28"},
                         Key{"UNIT6", "ModuleID", "2"}, Key{"UNIT1", "SPLIT_HORIZ", "<none>"}})
        EXPECT_EQ(ReadIni(seven, k.section, k.key), k.value) << k.section << " " << k.key;

    // Read back into another tree and written again: the same file.
    for (const std::string& path : {three, seven}) {
        // A second tree on the same owner, which gets its stock and panes from the file alone. It
        // is local to the loop, so it is gone before the next file is read.
        CLayoutBiTree copy;
        copy.owner = &owner;
        ASSERT_EQ(copy.Load(path.c_str()), 1);
        const std::string again = WorkspacePath("again");
        // Save takes the shortcut as an argument, so it is read from the first file and handed on;
        // otherwise the byte comparison could not match.
        ASSERT_EQ(copy.Save(again.c_str(), ReadIni(path, "WORKSPACE", "SHORTCUT").c_str()), 1);
        EXPECT_EQ(FileBytes(again), FileBytes(path));
        for (LAYOUT_UNIT* leaf : Leaves(copy.GetRootNode())) {
            ASSERT_NE(Pane(leaf), nullptr);
            // The pane read its own entry back: 110 for code 11, for example.
            EXPECT_EQ(Pane(leaf)->loadedKey, static_cast<int>(leaf->chart_type * 10));
            EXPECT_EQ(Pane(leaf)->GetStockID(), 600000);
            EXPECT_EQ(Pane(leaf)->get_runing_layout_flag(), 1);
        }
    }
}

TEST_F(LayoutTreeTest, FilesWithoutUsableUnitsLeaveTheTree) {
    MakeOwner();
    tree->SetNodeChart(tree->GetRootNode(), 11);
    LAYOUT_UNIT* before = tree->GetRootNode();
    // Zero, missing, negative, far too large and not a number: each count is rejected before the
    // old tree is given up.
    for (const char* units : {"UNITS=0\r\n", "", "UNITS=-3\r\n", "UNITS=2000\r\n", "UNITS=abc\r\n"}) {
        const std::string path = WriteWorkspace(
            "bad", std::string("[WORKSPACE]\r\n") + units + "Stocks=600000\r\n[UNIT0]\r\nCHARTTYPE=32\r\n");
        // Load returns 1 here as well, and also for a missing file below, so its result does not
        // tell a caller whether the tree was replaced.
        EXPECT_EQ(tree->Load(path.c_str()), 1) << units;
        EXPECT_EQ(tree->GetRootNode(), before) << units;
        EXPECT_EQ(tree->GetRootNode()->chart_type, 11u);
        // The file names stock 600000, but with an unusable count that is not taken over either.
        EXPECT_EQ(tree->stock_id, 1) << units;
    }
    EXPECT_EQ(tree->Load(WorkspacePath("missing").c_str()), 1);
    EXPECT_EQ(tree->GetRootNode(), before);
    // Counts the panes ever made, so it would also show one that was made during a failed load and
    // thrown away again.
    EXPECT_EQ(g_made, 1);
}

TEST_F(LayoutTreeTest, UnitsWithoutASplittingParentAreNotMade) {
    MakeOwner();
    // Unit 5 hangs under unit 2, which holds a pane and no bar; unit 7 under a missing unit 3.
    const std::string path = WriteWorkspace("orphan",
                                            "[WORKSPACE]\r\nUNITS=15\r\n"
                                            "[UNIT0]\r\nSPLIT_HORIZ=0\r\nSPLIT_RATIO=7.5\r\nCHARTTYPE=0\r\n"
                                            "[UNIT1]\r\nCHARTTYPE=11\r\n"
                                            "[UNIT2]\r\nCHARTTYPE=32\r\n"
                                            "[UNIT5]\r\nCHARTTYPE=28\r\n"
                                            "[UNIT7]\r\nCHARTTYPE=14\r\n");
    ASSERT_EQ(tree->Load(path.c_str()), 1);
    // The number made and the number alive are both 2, so the orphans were never created, not even
    // for a moment.
    EXPECT_EQ(g_made, 2);
    EXPECT_EQ(FakePane::s_alive, 2);
    LAYOUT_UNIT* root = tree->GetRootNode();
    ASSERT_NE(root->split_bar, nullptr);
    EXPECT_FLOAT_EQ(root->split_bar->m_fRatio, 0.5f) << "a ratio outside 0..1 reads as an even split";
    EXPECT_EQ(root->left->chart_type, 11u);
    EXPECT_EQ(root->right->chart_type, 32u);
    EXPECT_EQ(root->right->left, nullptr);
    EXPECT_EQ(Rect(root->right), CRect(402, 0, 800, 600));

    // A split unit whose children are missing gets empty panes, so the bar has both sides.
    const std::string lone =
        WriteWorkspace("lone", "[WORKSPACE]\r\nUNITS=1\r\n[UNIT0]\r\nSPLIT_HORIZ=1\r\nCHARTTYPE=0\r\n");
    ASSERT_EQ(tree->Load(lone.c_str()), 1);
    ASSERT_NE(tree->GetRootNode()->left, nullptr);
    ASSERT_NE(tree->GetRootNode()->right, nullptr);
    // The missing SPLIT_RATIO also reads as an even split: the bar is at 300 and the lower part
    // starts at 302.
    EXPECT_EQ(Rect(tree->GetRootNode()->right), CRect(0, 302, 800, 600));
}

// The limit of ten panes is applied when splitting and saving but not when loading. A file with
// more is shown in full and cannot be written back.
TEST_F(LayoutTreeTest, ElevenLeavesLoadButAreNotSaved) {
    MakeOwner(1600, 1200);
    // A balanced tree of eleven leaves: units 0-9 split, leaves 10-20.
    std::string text = "[WORKSPACE]\r\nUNITS=31\r\nStocks=1\r\n";
    // Units 0 to 9 have the children 1 to 20, so 10 to 20 are left as the eleven leaves. Five
    // levels take 2^5 - 1 = 31 numbers, the value of UNITS.
    for (int i = 0; i <= 9; ++i)
        text +=
            "[UNIT" + std::to_string(i) + "]\r\nSPLIT_HORIZ=" + std::to_string(i % 2) + "\r\nCHARTTYPE=0\r\n";
    for (int i = 10; i <= 20; ++i) text += "[UNIT" + std::to_string(i) + "]\r\nCHARTTYPE=11\r\n";
    const std::string path = WriteWorkspace("eleven", text);
    ASSERT_EQ(tree->Load(path.c_str()), 1);
    EXPECT_EQ(Leaves(tree->GetRootNode()).size(), 11u);
    EXPECT_EQ(FakePane::s_alive, 11);
    // Empties the list of boxes, so the comparison after Save sees only what Save itself reported.
    Boxes();

    // The target already exists, and a refused save has to leave its bytes as they were.
    const std::string target = WriteWorkspace("kept", "[WORKSPACE]\r\nUNITS=1\r\n");
    EXPECT_EQ(tree->Save(target.c_str(), ".004"), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"单元数量超过上限!"});
    EXPECT_EQ(FileBytes(target), "[WORKSPACE]\r\nUNITS=1\r\n");
}

// The replacement needs three things together: gjs_Monitor somewhere in the file name, a stock the
// table knows as a share, and a pane that takes part in it. The cases break one of them at a time.
TEST_F(LayoutTreeTest, PreciousMetalsLayoutsReplaceShareStocks) {
    MakeOwner();
    paneltest::AddStock(600000, "浦发银行", STOCK_SH_A);
    paneltest::AddStock(4395001, "黄金T+D", STOCK_GJS);
    const std::string head = "[WORKSPACE]\r\nUNITS=1\r\n[UNIT0]\r\nCHARTTYPE=";
    struct Case {
        const char* name;
        const char* code;
        const char* stock;
        LONG shown;  // the file's tree holds stock 1: a pane not told keeps it
    };
    // Unknown stock 777777 stays because its kind cannot be looked up, and 4395001 is a metal
    // already. Pane code 96 gets its share stock unchanged even in a gjs_Monitor file. A saved
    // stock of 0 is not passed on, so the pane keeps the tree's 1.
    for (const Case& c :
         {Case{"gjs_Monitor", "11", "600000", 4395001}, Case{"gjs_Monitor", "11", "777777", 777777},
          Case{"gjs_Monitor", "11", "4395001", 4395001}, Case{"shares", "11", "600000", 600000},
          Case{"my_gjs_Monitor_2", "11", "600000", 4395001}, Case{"shares", "11", "0", 1},
          Case{"gjs_Monitor", "96", "600000", 600000}, Case{"gjs_Monitor", "96", "0", 1}}) {
        const std::string path = WriteWorkspace(c.name, head + c.code + "\r\nStockID=" + c.stock + "\r\n");
        ASSERT_EQ(tree->Load(path.c_str()), 1);
        EXPECT_EQ(Pane(tree->GetRootNode())->GetStockID(), c.shown)
            << c.name << " " << c.code << " " << c.stock;
    }
}

// ---- Stocks, input, data traffic -------------------------------------------------------------

TEST_F(LayoutTreeTest, AStockSwitchesOnlyTheFocusedGroup) {
    MakeOwner();
    // Typed codes are looked up in the stock table, so the stock has to be there before Input is
    // called.
    paneltest::AddStock(600000, "浦发银行", STOCK_SH_A);
    LAYOUT_UNIT* root = tree->GetRootNode();
    tree->SetNodeChart(root, 11);
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_RIGHT), 1);
    // After this split pane 11 is in root->left->left, in group 1. The other two panes are put in
    // group 2, one on each side of the first bar, so a group is not bound to a branch of the tree.
    ASSERT_EQ(tree->InsertNode(root->left, LAYOUT_INSERT_BOTTOM), 1);
    tree->SetNodeChart(root->right, 32);
    tree->SetNodeChart(root->left->right, 50);
    root->right->module_id = 2;
    root->left->right->module_id = 2;
    // The focused pane's group decides who gets the new stock, so the click has to come before the
    // typing.
    tree->LButtonDown(600, 100);  // the pane of group 2 on the right
    ASSERT_EQ(tree->focus, root->right);

    EXPECT_EQ(tree->Input("0600000"), 1);
    EXPECT_EQ(tree->stock_id, 600000);
    EXPECT_EQ(owner.m_lStockID, 600000);
    EXPECT_EQ(Pane(root->right)->GetStockID(), 600000);
    EXPECT_EQ(Pane(root->left->right)->GetStockID(), 600000);
    EXPECT_EQ(Pane(root->left->left)->GetStockID(), 1) << "group 1 keeps its stock";
    // The count is taken after the first switch; typing the same code again may not raise it,
    // although Input still returns 1.
    const int requests = Pane(root->right)->requests;
    EXPECT_EQ(tree->Input("0600000"), 1);
    EXPECT_EQ(Pane(root->right)->requests, requests) << "the same stock again asks for nothing";

    // A refusal returns 0 and leaves the tree's stock as it was, which is checked after both bad
    // inputs.
    EXPECT_EQ(tree->Input("0600001"), 0) << "a code the stock table does not know";
    EXPECT_EQ(tree->Input("abc"), 0);
    EXPECT_EQ(tree->stock_id, 600000);
}

TEST_F(LayoutTreeTest, ShortcutsGoToTheChildViewAndZeroFiveOpensTheQuotePage) {
    // Adds the typed text to the same list as the page switches, so one comparison covers both the
    // calls and their order.
    struct RecordingChildView : paneltest::PageRecordingChildView {
        void Input(CString text) override { calls.push_back("Input(" + std::string(text) + ")"); }
    } child;
    paneltest::RecordingPage page;
    child.m_pCurView = &page;
    // The global is pointed at a local object, so the old value is kept and put back before child
    // goes out of scope.
    CChildView* saved = g_MyChildView;
    g_MyChildView = &child;
    tree->stock_id = 600000;
    // These four texts are handed to the child view unchanged. 813 further down is not among them:
    // it returns 0 and leaves no call in the list.
    for (const char* text : {"811", "81", "812", "89"}) EXPECT_EQ(tree->Input(text), 1) << text;
    EXPECT_EQ(tree->Input("05"), 1);
    EXPECT_EQ(tree->Input("813"), 0);
    g_MyChildView = saved;
    EXPECT_EQ(child.calls, (std::vector<std::string>{"Input(811)", "Input(81)", "Input(812)", "Input(89)",
                                                     "ActivePanelView(3,0)"}));
    // The page that is current after the switch gets the tree's stock first and the request
    // second; the other way round it would ask for the stock it had before.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"SetStockID(600000)", "RequestData"}));

    // A main quote page showing its period chart is also asked to switch back.
    struct QuotePage : paneltest::RecordingPage, CMainQuotePage {
        short get_chart_type() override { return chartType; }
        void set_play_dlg(CWnd*) override {}
        void SetHQTypeSort(int) override {}
        void OnUpdateMenu(CCmdUI*) override {}
        int GetMainChartStyle() override { return -1; }
        int Input(CString text) override {
            calls.push_back("Input(" + std::string(text) + ")");
            return 1;
        }
        short chartType = 0;
    };
    for (short chartType : {0, 1}) {
        QuotePage quotePage;
        quotePage.chartType = chartType;
        child.m_pCurView = &quotePage;
        g_MyChildView = &child;
        EXPECT_EQ(tree->Input("05"), 1);
        g_MyChildView = saved;
        // With a chart type other than 0 the page gets "05" between the stock and the request, so
        // the data asked for belongs to the view it switched to.
        const std::vector<std::string> expected =
            chartType ? std::vector<std::string>{"SetStockID(600000)", "Input(05)", "RequestData"}
                      : std::vector<std::string>{"SetStockID(600000)", "RequestData"};
        EXPECT_EQ(quotePage.calls, expected) << chartType;
    }
}

TEST_F(LayoutTreeTest, DataTrafficKeysAndVisibilityReachEveryPane) {
    MakeOwner();
    LAYOUT_UNIT* root = tree->GetRootNode();
    tree->SetNodeChart(root, 11);
    // Splitting on the top moves pane 11 to the bottom, so root->left is the upper part, which
    // gets pane 32.
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_TOP), 1);
    tree->SetNodeChart(root->left, 32);
    FakePane* top = Pane(root->left);
    FakePane* bottom = Pane(root->right);
    tree->RequestData();
    tree->ProcData(0);
    tree->RemoveData(1);
    // Both panes have to show the same counts, so neither is skipped or reached twice.
    for (FakePane* p : {top, bottom}) {
        EXPECT_EQ(p->requests, 2);
        EXPECT_EQ(p->procs, 1);
        EXPECT_EQ(p->removes, 1);
    }
    // Hiding also makes the panes drop their data, which takes the remove count from 1 to 2.
    // Showing passes on the stock given with it.
    tree->ShowTreeNode(false, 0);
    EXPECT_FALSE(top->IsWindowVisible());
    EXPECT_EQ(top->removes, 2);
    tree->ShowTreeNode(true, 600000);
    EXPECT_TRUE(bottom->IsWindowVisible());
    EXPECT_EQ(bottom->GetStockID(), 600000);

    // Without an active mark the key goes nowhere. The lists checked at the end prove it: VK_UP
    // appears in neither pane.
    tree->KeyDown(VK_UP);  // no active pane
    root->right->active = 1;
    tree->KeyDown(VK_DOWN);
    // The wheel goes to the active pane, as the keys do, and its negative distance arrives with
    // the sign intact.
    tree->MouseWheel(0, -120, CPoint(1, 1));
    EXPECT_TRUE(top->keys.empty());
    EXPECT_EQ(bottom->keys, std::vector<UINT>{VK_DOWN});
    EXPECT_EQ(bottom->wheels, std::vector<short>{-120});
}

// Code 11 comes twice and still gets a new id the second time, so an id taken from a replaced pane
// can never mean a later one.
TEST_F(LayoutTreeTest, WindowIdsAreNeverReused) {
    MakeOwner();
    LAYOUT_UNIT* root = tree->GetRootNode();
    std::vector<int> ids;
    for (UINT code : {11u, 32u, 50u, 11u}) {
        tree->SetNodeChart(root, code);
        ids.push_back(Pane(root)->GetDlgCtrlID());
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
}

// ---- Painting ---------------------------------------------------------------------------------

TEST_F(LayoutTreeTest, PaintingLeavesThePanesAndShowsGapsAndEmptyPanes) {
    MakeOwner(600, 400);
    g_MyUiColor[6] = RGB(200, 40, 40);
    LAYOUT_UNIT* root = tree->GetRootNode();
    // The bar lies at 300 and is 2 pixels wide, so the empty part covers columns 0 to 299 and the
    // pane starts at 302.
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_LEFT), 1);  // empty left, pane right
    tree->SetNodeChart(root->right, 11);

    int textWidth[2] = {};
    for (int running : {1, 0}) {
        owner.set_runing_layout_flag(running);
        paneltest::Canvas canvas(600, 400);
        // Draw works on a surface that already holds the panes' pixels. An odd colour stands for
        // them, and finding it again shows that nothing was painted there.
        canvas.dc.FillSolidRect(0, 0, 600, 400, RGB(1, 2, 3));  // what the panes drew
        tree->Draw(&canvas.dc);
        EXPECT_EQ(canvas.dc.GetPixel(450, 200), RGB(1, 2, 3)) << "the pane area is not painted over";
        EXPECT_EQ(canvas.dc.GetPixel(599, 399), RGB(1, 2, 3));
        EXPECT_EQ(canvas.dc.GetPixel(300, 200), g_MyUiColor[6]) << "the gap";
        EXPECT_EQ(canvas.dc.GetPixel(301, 200), g_MyUiColor[6]);
        EXPECT_EQ(canvas.dc.GetPixel(150, 10), g_MyUiColor[0]) << "the empty pane";
        // The empty pane's text: one line, centred.
        int left = 600, right = -1, top = 400, bottom = -1;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 300; ++x)
                if (canvas.dc.GetPixel(x, y) != g_MyUiColor[0]) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "the text is drawn";
        // The middle of the empty part is at 150, 200. A few pixels are allowed because glyphs do
        // not fill their cells evenly.
        EXPECT_NEAR((left + right) / 2, 150, 4);
        EXPECT_NEAR((top + bottom) / 2, 200, 4);
        // A text wrapped onto a second line would be taller than this.
        EXPECT_LT(bottom - top, 20);
        // Kept per mode, index 1 for running and 0 for editing, to compare the two after the loop.
        textWidth[running] = right - left;
    }
    EXPECT_GT(textWidth[0], 2 * textWidth[1]) << "the editing text invites a right click";
}

TEST_F(LayoutTreeTest, PicturesOfARunningAndAnEditingLayout) {
    g_MyUiColor[0] = RGB(0, 0, 0);
    g_MyUiColor[6] = RGB(150, 30, 30);
    g_MyUiColor[10] = RGB(200, 200, 200);
    MakeOwner(800, 600);
    LAYOUT_UNIT* root = tree->GetRootNode();
    tree->SetNodeChart(root, 1);
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_RIGHT), 1);
    ASSERT_EQ(tree->InsertNode(root->right, LAYOUT_INSERT_BOTTOM), 1);
    // Both bottom splits leave the old part on top: pane 1 ends at the upper left, pane 32 is put
    // at the upper right, and the two lower parts stay empty.
    ASSERT_EQ(tree->InsertNode(root->left, LAYOUT_INSERT_BOTTOM), 1);
    tree->SetNodeChart(root->right->left, 32);
    for (int running : {1, 0}) {
        owner.set_runing_layout_flag(running);
        // Changing the flag alone is not relied on to repaint. The window is invalidated and the
        // paint handled before pixels are read.
        owner.Invalidate();
        hl::PumpPending();
        EXPECT_EQ(hl::ClientPixel(owner.m_hWnd, POINT{100, 100}), kPaneColour);
        EXPECT_EQ(hl::ClientPixel(owner.m_hWnd, POINT{401, 100}), g_MyUiColor[6]);
        // Close to the lower edge of the empty part, away from its centred text, so the plain
        // background is read.
        EXPECT_EQ(hl::ClientPixel(owner.m_hWnd, POINT{600, 590}), g_MyUiColor[0]);
        EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() /
                                                    (running ? "layout_running.png" : "layout_editing.png"))
                                                       .string()));
    }
}

TEST_F(LayoutTreeTest, TheRecordingHasTheEmptyPanesTextsAndNothingUnderThePanes) {
    // The tree paints through an off-screen buffer copied with the panes' key colour left out:
    // a recording of the owner shows one text in each empty leaf, centred there, and no fill
    // where a pane shows through.
    MakeOwner(800, 600);
    LAYOUT_UNIT* root = tree->GetRootNode();
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_RIGHT), 1);
    ASSERT_EQ(tree->InsertNode(root->right, LAYOUT_INSERT_BOTTOM), 1);
    tree->SetNodeChart(root->right->left, 32);
    // Collected in the order Leaves gives, and the recorded texts are compared by index, so the
    // tree has to paint its leaves in that order too.
    std::vector<CRect> empty;
    for (LAYOUT_UNIT* leaf : Leaves(root))
        if (!leaf->view) empty.push_back(CRect(leaf->rect));
    ASSERT_EQ(empty.size(), 2u);
    for (int running : {1, 0}) {
        SCOPED_TRACE(running);
        owner.set_runing_layout_flag(running);
        const auto recorder = platform::ui::RecordRepaint(owner.GetSafeHwnd());
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        // The number of texts is asserted first, because the loop uses the same index for both
        // lists.
        ASSERT_EQ(texts.size(), empty.size()) << recorder->Dump();
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string begins =
                running ? testsupport::U8(u8"空白单元") : testsupport::U8(u8"空白单元，点击右键");
            // Looking backwards from position 0 can match only at the start, so this tests how the
            // text begins and leaves its ending open.
            EXPECT_EQ(texts[i].text.rfind(begins, 0), 0u) << texts[i].text;
            EXPECT_EQ(CRect(texts[i].rect), empty[i]);
        }
        // The key colour marks where panes show through. A fill recorded with it would mean that
        // the buffer's marker reached the window.
        for (const auto& fill : recorder->CallsOf(platform::DrawKind::FillRect))
            EXPECT_NE(fill.color, quoteviews::kLayoutPaneKey) << recorder->Dump();
    }
}

// ---- The shipped layouts ----------------------------------------------------------------------

TEST_F(LayoutTreeTest, TheShippedLayoutsLoadWithTheirPanes) {
    MakeOwner(1200, 800);
    struct Case {
        const char* file;
        std::vector<UINT> codes;  // the leaves, in pre-order
    };
    for (const Case& c :
         {Case{"market_hot.ws", {1, 28, 32, 11}}, Case{"Block_Monitor.ws", {30067, 30069, 90, 50}}}) {
        const std::string path =
            (testsupport::SourceDir() / "resources/definesys/workspace" / c.file).string();
        ASSERT_EQ(tree->Load(path.c_str()), 1) << c.file;
        std::vector<UINT> codes;
        for (LAYOUT_UNIT* leaf : Leaves(tree->GetRootNode())) {
            codes.push_back(leaf->chart_type);
            EXPECT_NE(leaf->view, nullptr) << c.file;
            EXPECT_EQ(leaf->module_id, 1) << c.file;
            // Lower limits and not exact sizes, for an owner of 1200x800. They catch a ratio or a
            // direction that was misread and squeezed a pane.
            EXPECT_GE(Rect(leaf).Width(), 400) << c.file;
            EXPECT_GE(Rect(leaf).Height(), 250) << c.file;
        }
        EXPECT_EQ(codes, c.codes) << c.file;
        // Written again, the file reads back to the same tree.
        const std::string copy = WorkspacePath("copy");
        ASSERT_EQ(tree->Save(copy.c_str(), ""), 1);
        // The list may name units that a file does not have: a key missing on both sides reads
        // alike, while one lost or added by saving makes the two differ.
        for (const char* section : {"UNIT0", "UNIT1", "UNIT2", "UNIT3", "UNIT6"})
            for (const char* key : {"SPLIT_HORIZ", "SPLIT_RATIO", "CHARTTYPE", "ModuleID"})
                EXPECT_EQ(ReadIni(copy, section, key), ReadIni(path, section, key))
                    << c.file << " " << section;
    }
}

// ---- Big-order panes take the mouse from the tree ---------------------------------------------

namespace {

// A big-order module that records the mouse calls its view passes on.
class RecordingBigBar : public CStockBigBarModule {
public:
    // The point is recorded as it arrives, so the test can tell a real release from the 0,0 that
    // the tree sends to let go.
    void LButtonUp(CPoint pt) override {
        calls.push_back("up " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    void MouseMove(CPoint pt) override {
        calls.push_back("move " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    // Data calls also reach this module through the tree. They do nothing, so the list holds mouse
    // calls only.
    void RequestData() override {}
    void RemoveData(int) override {}
    std::vector<std::string> calls;
};

// Lets the test look at the module inside the pane. It owns nothing, and the test clears it once
// the tree is gone.
RecordingBigBar* g_bigBar = nullptr;

// Makes a real big-order view for code 14 and leaves the other codes to the fixture's maker. A
// maker has to install the pane in the unit and record its code itself, then return 1.
int MakerWithBigOrders(CLayoutBiTree& tree, LAYOUT_UNIT* unit, UINT code) {
    if (code != 14) return FakeMaker(tree, unit, code);
    g_bigBar = new RecordingBigBar;
    auto* pane = new CStockBigBarView(g_bigBar);
    tree.InstallPane(unit, pane);
    tree.SetUnitChart(unit, code);
    return 1;
}

}  // namespace

TEST_F(LayoutTreeTest, BigOrderPanesFollowTheMouseOverTheTree) {
    MakeOwner();
    // The maker has to be in place before SetNodeChart is called, since that call is what makes
    // the pane.
    quoteviews::SetNodeChartMaker(MakerWithBigOrders);
    LAYOUT_UNIT* root = tree->GetRootNode();
    tree->SetNodeChart(root, 11);
    // Pane 11 moves to the right and the big-order pane goes on the left, from column 0 to 399. It
    // starts at 0,0, so points read the same in the tree and in the pane.
    ASSERT_EQ(tree->InsertNode(root, LAYOUT_INSERT_LEFT), 1);
    tree->SetNodeChart(root->left, 14);
    ASSERT_NE(g_bigBar, nullptr);
    // Entering a pane other than the last one hovered releases every big-order pane first.
    tree->MouseMove(500, 300);
    tree->MouseMove(100, 100);
    tree->MouseMove(120, 100);
    tree->LButtonUp(130, 140);
    tree->MouseMove(600, 100);
    tree->MouseLeave(0, 0);
    // Moving to 500,300 enters the right pane and sends the first 0,0. Moving to 100,100 enters
    // the left one: a release, then the move. 120,100 stays in the same pane, so only the move
    // comes. The button release is passed on with its own point. 600,100 changes panes again, and
    // leaving the tree sends the last release.
    EXPECT_EQ(g_bigBar->calls, (std::vector<std::string>{"up 0,0", "up 0,0", "move 100,100", "move 120,100",
                                                         "up 130,140", "up 0,0", "up 0,0"}));
    // The tree goes first, while the pointer is still set; after that the module may no longer be
    // reached through it.
    tree.reset();
    g_bigBar = nullptr;
}
