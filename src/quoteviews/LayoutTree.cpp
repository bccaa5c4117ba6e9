/*
 * Divides the owner's client area with a binary tree: an inner unit holds a split bar and two
 * children, a leaf holds one pane or stays empty. Splitting and deleting move panes between units,
 * and Size then turns each bar's ratio into rectangles and window positions from the root down.
 * Mouse input goes to a bar or a leaf by position, keys and wheel to the unit marked active, and a
 * stock change to the panes of the focused link group. The tree owns its units, bars and panes;
 * focus, drag_bar, type_map and the hover pointer only refer to them, so they must be cleared or
 * moved before a unit is freed.
 */
#include "src/quoteviews/LayoutTree.h"

#include "src/quoteviews/LayoutChipLinks.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/GroupShowTarget.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/quotepanels/SBarView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/SplitBar.h"

#include "platform/afx/MessageBox.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <memory>
#include <new>

namespace quoteviews {
namespace {

// Null until a maker is installed; SetNodeChart then reports success without creating a pane.
NodeChartMaker g_nodeChartMaker = nullptr;
LinkedStockNotice g_linkedStockNotice = nullptr;

constexpr UINT kBigOrderPaneCode = 14;

// The big-order pane of a unit, which takes mouse moves and releases from the tree.
CStockBigBarView* BigOrderPane(const LAYOUT_UNIT* unit) {
    // The chart code is tested before the cast, so units of other types are dismissed cheaply; the
    // cast still returns null if the pane is of another class.
    if (!unit || !unit->view || unit->chart_type != kBigOrderPaneCode) return nullptr;
    return dynamic_cast<CStockBigBarView*>(unit->view);
}

// The child of unit whose rectangle holds pt; null in the gap, outside, or for a leaf.
LAYOUT_UNIT* ChildAt(const LAYOUT_UNIT* unit, const CPoint& pt) {
    // PtInRect leaves out the right and bottom edges: with a left child spanning x 0 to 200, x =
    // 199 hits it and x = 200 already belongs to the gap.
    if (unit->left && CRect(unit->left->rect).PtInRect(pt)) return unit->left;
    if (unit->right && CRect(unit->right->rect).PtInRect(pt)) return unit->right;
    return nullptr;
}

bool IsLeaf(const LAYOUT_UNIT* unit) {
    return !unit->left && !unit->right && !unit->split_bar;
}

// Calls fn for every unit holding a pane, in pre-order.
template <class Fn>
void ForEachPane(LAYOUT_UNIT* unit, Fn&& fn) {
    // The children are read after fn has run, so fn must not free the unit or restructure the tree
    // below it.
    if (!unit) return;
    if (unit->view) fn(unit);
    ForEachPane(unit->left, fn);
    ForEachPane(unit->right, fn);
}

}  // namespace

// Returns the maker replaced, so a caller can put it back afterwards.
NodeChartMaker SetNodeChartMaker(NodeChartMaker maker) {
    const NodeChartMaker before = g_nodeChartMaker;
    g_nodeChartMaker = maker;
    return before;
}

LinkedStockNotice SetLinkedStockNotice(LinkedStockNotice notice) {
    const LinkedStockNotice before = g_linkedStockNotice;
    g_linkedStockNotice = notice;
    return before;
}

}  // namespace quoteviews

using namespace quoteviews;

// Shared by all trees and used only for comparing addresses. The deleting methods reset it when
// its unit goes, since a new unit at the same address would otherwise pass as already hovered.
const LAYOUT_UNIT* CLayoutBiTree::s_pLastHover = nullptr;

CLayoutBiTree::CLayoutBiTree() : type_map(10), m_chipLinks(std::make_unique<CLayoutChipLinks>()) {
    type_map.InitHashTable(11);
    // The tree starts with one empty leaf, so there is a unit to split or fill from the beginning.
    root = new LAYOUT_UNIT;
}

CLayoutBiTree::~CLayoutBiTree() {
    // Runs while m_chipLinks still exists, because members are destroyed after this body and
    // DelNodeChart calls it for each pane.
    RemoveAll();
}

void CLayoutBiTree::RelinkChips() {
    m_chipLinks->Relink(root);
}

// ---- Structure ------------------------------------------------------------------------------

int CLayoutBiTree::InsertNode(LAYOUT_UNIT* unit, EM_LAYOUT_INSERTPOS pos) {
    if (!unit || !IsLeaf(unit)) return 0;
    const CRect rc(unit->rect);
    // Both extents must reach the minimum whichever way the split goes, so a wide but very low
    // unit cannot be split left and right either.
    if (rc.right - rc.left < kMinSplitExtent || rc.bottom - rc.top < kMinSplitExtent) {
        Warn("单元太小,不能再分割了!");
        return 0;
    }
    int units = 0;
    int leaves = 0;
    Travel_PreOrder(root, units, leaves);
    // A split turns one leaf into two, a net gain of one: at one below the limit it is still
    // allowed and reaches the limit exactly.
    if (leaves >= kMaxLayoutLeaves) {
        Warn("单元数量达到上限,不能再分割了!");
        return 0;
    }

    // Everything is allocated before the tree is touched. If one allocation fails, the smart
    // pointers free the others and the unit stays as it was.
    std::unique_ptr<LAYOUT_UNIT> first(new (std::nothrow) LAYOUT_UNIT);
    std::unique_ptr<LAYOUT_UNIT> second(new (std::nothrow) LAYOUT_UNIT);
    std::unique_ptr<CSplitBar> bar(new (std::nothrow) CSplitBar);
    if (!first || !second || !bar) return 0;
    first->parent = unit;
    second->parent = unit;
    bar->m_rcRange = rc;
    bar->m_pWnd = owner;

    if (pos == LAYOUT_INSERT_TOP || pos == LAYOUT_INSERT_BOTTOM) {
        // Integer halving rounds down: top 100 and bottom 301 give y = 200. The first child ends
        // there and the second starts kLayoutGap lower, leaving the strip for the bar.
        const int y = (rc.bottom - rc.top) / 2 + rc.top;
        bar->m_nDirection = 1;
        bar->m_nY = y;
        first->rect = RECT{rc.left, rc.top, rc.right, y};
        second->rect = RECT{rc.left, y + kLayoutGap, rc.right, rc.bottom};
    } else {
        const int x = (rc.right - rc.left) / 2 + rc.left;
        bar->m_nDirection = 0;
        bar->m_nX = x;
        first->rect = RECT{rc.left, rc.top, x, rc.bottom};
        second->rect = RECT{x + kLayoutGap, rc.top, rc.right, rc.bottom};
    }

    // The old pane moves away from the named side; its link group starts again at 1.
    LAYOUT_UNIT* keeper =
        (pos == LAYOUT_INSERT_LEFT || pos == LAYOUT_INSERT_TOP) ? second.get() : first.get();
    // The split unit stays in place as the inner node, so its parent's pointer remains valid; only
    // what it held moves into the keeper.
    keeper->chart_type = unit->chart_type;
    keeper->view = unit->view;
    keeper->is_wnd = unit->is_wnd;
    keeper->active = unit->active;
    if (keeper->view) {
        UINT code = 0;
        // The map is keyed by unit address, so the entry must move with the pane; otherwise a
        // search by chart code would reach the inner unit, which has no pane.
        if (type_map.Lookup(unit, code)) {
            type_map.RemoveKey(unit);
            type_map.SetAt(keeper, code);
        }
        if (keeper->is_wnd && keeper->view->GetSafeHwnd()) {
            const CRect to(keeper->rect);
            keeper->view->MoveWindow(to.left, to.top, to.Width(), to.Height(), TRUE);
        }
    }
    if (focus == unit) focus = keeper;

    // The inner unit must let go of the pane, or ForEachPane would visit it twice and
    // DeleteSubtree would free it twice.
    unit->chart_type = 0;
    unit->view = nullptr;
    unit->is_wnd = 0;
    unit->active = 0;
    // From here the tree owns the three objects through plain pointers, and DelNode or
    // DeleteSubtree frees them.
    unit->left = first.release();
    unit->right = second.release();
    unit->split_bar = bar.release();
    // The moved pane's link group is 1 now: a chip pane may follow another chart.
    RelinkChips();
    return 1;
}

int CLayoutBiTree::DelNode(LAYOUT_UNIT* unit) {
    // Only a childless unit can be deleted; an inner unit is refused, since its subtree would be
    // lost.
    if (!unit || unit->left || unit->right) return 0;
    type_map.RemoveKey(unit);
    if (focus == unit) focus = nullptr;
    if (s_pLastHover == unit) s_pLastHover = nullptr;
    if (unit->view) {
        DelNodeChart(unit);
        if (owner && owner->GetSafeHwnd()) owner->InvalidateRect(&unit->rect, TRUE);
    }

    LAYOUT_UNIT* parent = unit->parent;
    if (!parent) {
        // The only pane: the root stays, empty.
        unit->chart_type = 0;
        unit->is_wnd = 0;
        unit->active = 0;
        return 1;
    }

    // The parent's bar goes with the split, so a drag under way on it must end before the pointer
    // dangles.
    if (parent->split_bar && drag_bar == parent->split_bar) drag_bar = nullptr;
    delete parent->split_bar;
    parent->split_bar = nullptr;
    LAYOUT_UNIT* sibling = parent->left == unit ? parent->right : parent->left;
    if (parent->left == unit) parent->left = nullptr;
    if (parent->right == unit) parent->right = nullptr;
    if (sibling) {
        // The sibling's content is lifted into the parent, so the grandparent needs no change.
        // With P split into A and B, deleting A makes P the leaf with B's pane; if B was itself
        // split, P takes over its bar and children.
        parent->view = sibling->view;
        parent->chart_type = sibling->chart_type;
        parent->is_wnd = sibling->is_wnd;
        parent->split_bar = sibling->split_bar;
        parent->left = sibling->left;
        parent->right = sibling->right;
        // The grandchildren still point at the sibling, which is freed below, so their parent
        // links are redirected first.
        if (parent->left) parent->left->parent = parent;
        if (parent->right) parent->right->parent = parent;
        UINT code = 0;
        if (type_map.Lookup(sibling, code)) {
            type_map.RemoveKey(sibling);
            type_map.SetAt(parent, code);
        }
        // The marks move up with the pane, so no pointer is left on the freed unit.
        if (focus == sibling) focus = parent;
        if (sibling->active) parent->active = 1;
        if (s_pLastHover == sibling) s_pLastHover = nullptr;
        // Frees only the emptied unit: its pane, bar and children now belong to the parent.
        delete sibling;
    }
    const CRect area = PaneArea();
    // The whole tree is laid out again from its root, which gives the lifted pane or subtree the
    // full rectangle of the former split.
    Size(area.left, area.top, area.right, area.bottom);
    if (owner && owner->GetSafeHwnd()) owner->InvalidateRect(&parent->rect, TRUE);
    delete unit;
    RelinkChips();
    return 1;
}

int CLayoutBiTree::DelAllSubNode() {
    RemoveAll();
    root = new LAYOUT_UNIT;
    const CRect area = PaneArea();
    // The new root has no rectangle of its own yet; without this pass FindNode would not find it
    // and Draw would paint nothing.
    Size(area.left, area.top, area.right, area.bottom);
    if (owner && owner->GetSafeHwnd()) owner->Invalidate(TRUE);
    return 1;
}

void CLayoutBiTree::DelNodeChart(LAYOUT_UNIT* unit) {
    if (!unit || !unit->view) return;
    CPanelView* pane = unit->view;
    // No chip pane may keep the controller of a chart that goes, nor a chart its chip panes.
    m_chipLinks->Forget(pane);
    // Cleared before the window is destroyed, so a call that comes back into the tree during
    // destruction no longer finds the pane here.
    unit->view = nullptr;
    if (pane->GetSafeHwnd()) pane->DestroyWindow();
    delete pane;
    unit->is_wnd = 0;
}

// Leaves root null. DelAllSubNode puts a new root in place at once; the destructor needs none.
int CLayoutBiTree::RemoveAll() {
    focus = nullptr;
    drag_bar = nullptr;
    type_map.RemoveAll();
    DeleteSubtree(root);
    root = nullptr;
    return 1;
}

// Children go first because their pointers are read from the unit, which is freed last.
// DelNodeChart does nothing for a unit without a pane.
void CLayoutBiTree::DeleteSubtree(LAYOUT_UNIT* unit) {
    if (!unit) return;
    DeleteSubtree(unit->left);
    DeleteSubtree(unit->right);
    DelNodeChart(unit);
    delete unit->split_bar;
    if (s_pLastHover == unit) s_pLastHover = nullptr;
    delete unit;
}

// Walks down from the root by position. The result may be an empty leaf, so callers check its
// view; a point in a gap at any level ends the walk with null.
LAYOUT_UNIT* CLayoutBiTree::FindNode(int x, int y) {
    const CPoint pt(x, y);
    if (!root || !CRect(root->rect).PtInRect(pt)) return nullptr;
    LAYOUT_UNIT* unit = root;
    while (unit && (unit->left || unit->right)) unit = ChildAt(unit, pt);
    return unit;
}

LAYOUT_UNIT* CLayoutBiTree::FindNode(UINT code, int group) {
    // A focused pane of the wanted type wins even when its group differs from the one asked for.
    if (focus && focus->view && focus->chart_type == code) return focus;
    POSITION pos = type_map.GetStartPosition();
    while (pos) {
        LAYOUT_UNIT* unit = nullptr;
        UINT mapped = 0;
        type_map.GetNextAssoc(pos, unit, mapped);
        if (mapped != code || !unit->view) continue;
        // Group 0 accepts any group. With several matches the map's order decides, not the
        // position on screen.
        if (group != 0 && unit->module_id != group) continue;
        return unit;
    }
    return nullptr;
}

CSplitBar* CLayoutBiTree::FindSplitBar(int x, int y) {
    const CPoint pt(x, y);
    // Tests the bar at each level before going down, so an outer bar wins over an inner one. A
    // point in a gap but off the bar ends the search, as no child holds it.
    for (LAYOUT_UNIT* unit = root; unit; unit = ChildAt(unit, pt)) {
        if (unit->split_bar && unit->split_bar->PtInSplitBar(pt)) return unit->split_bar;
    }
    return nullptr;
}

int CLayoutBiTree::SetNodeChart(LAYOUT_UNIT* unit, UINT code) {
    if (!unit) return 0;
    if (!g_nodeChartMaker) return 1;
    const int result = g_nodeChartMaker(*this, unit, code);
    // A new chart type can change which chart a chip pane follows, so the links are rebuilt
    // whatever the maker returned.
    RelinkChips();
    return result;
}

void CLayoutBiTree::SetNodeModule(LAYOUT_UNIT* unit, int group) {
    if (!unit) return;
    unit->module_id = group;
    RelinkChips();
}

// The unit must hold no pane when this is called, since its pointer is overwritten without freeing
// anything. The tree then owns the pane and deletes it in DelNodeChart.
void CLayoutBiTree::InstallPane(LAYOUT_UNIT* unit, CPanelView* pane) {
    if (!unit || !pane) return;
    unit->view = pane;
    unit->is_wnd = 1;
    // Both flags are set before Create, so they are already in place while the window is being
    // created.
    pane->set_runing_layout_flag(1);
    pane->set_layout_view_type(1);
    // Ids only count up, so a pane created later does not share the id of a sibling that is still
    // open.
    const UINT id = static_cast<UINT>(next_child_id++);
    pane->Create(CRect(unit->rect), owner, id);
}

// Sets the unit's code and its map entry together: FindNode reads the first for the focused unit
// and the second for the others.
void CLayoutBiTree::SetUnitChart(LAYOUT_UNIT* unit, UINT code) {
    if (!unit) return;
    unit->chart_type = code;
    type_map.SetAt(unit, code);
}

// Adds to the caller's counters, which must start at zero. A root split once gives 3 units and 2
// leaves.
void CLayoutBiTree::Travel_PreOrder(LAYOUT_UNIT* unit, int& units, int& leaves) {
    if (!unit) return;
    ++units;
    if (!unit->left && !unit->right) ++leaves;
    Travel_PreOrder(unit->left, units, leaves);
    Travel_PreOrder(unit->right, units, leaves);
}

// Stores units by heap position: the children of slot i go to 2i+1 and 2i+2, so the right child of
// the root's left child lands in slot 4. The array must have room for the deepest level, and slots
// without a unit are not written.
void CLayoutBiTree::Travel_PreOrder(LAYOUT_UNIT* unit, LAYOUT_UNIT** units, int index) {
    if (!unit) return;
    units[index] = unit;
    Travel_PreOrder(unit->left, units, 2 * index + 1);
    Travel_PreOrder(unit->right, units, 2 * index + 2);
}

// ---- Layout ---------------------------------------------------------------------------------

CRect CLayoutBiTree::PaneArea() const {
    // Without an owner window the area is empty, so sizing is harmless before the window exists.
    if (!owner || !owner->GetSafeHwnd()) return CRect(0, 0, 0, 0);
    if (pane_area) return pane_area(owner);
    CRect client;
    owner->GetClientRect(&client);
    return client;
}

void CLayoutBiTree::Size(int left, int top, int right, int bottom) {
    Size_PreOrder(root, CRect(left, top, right, bottom));
    // The chart panes have their new size now: chip panes re-read their price bands.
    m_chipLinks->OnLaidOut();
}

void CLayoutBiTree::Size_PreOrder(LAYOUT_UNIT* unit, const CRect& rc) {
    if (!unit) return;
    unit->rect = rc;
    if (unit->view && unit->is_wnd && unit->view->GetSafeHwnd())
        unit->view->MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    CSplitBar* bar = unit->split_bar;
    if (!bar) return;
    // The bar's region follows the unit, because LButtonUp measures the margins and the corrected
    // ratio from it.
    bar->m_rcRange = rc;
    if (bar->m_nDirection == 1) {
        const int y = platform::PixelOf(rc.top + bar->m_fRatio * static_cast<double>(rc.bottom - rc.top));
        bar->m_nY = y;
        Size_PreOrder(unit->left, CRect(rc.left, rc.top, rc.right, y));
        Size_PreOrder(unit->right, CRect(rc.left, y + kLayoutGap, rc.right, rc.bottom));
    } else {
        // Positions are derived anew from the ratio at each sizing, so pixel rounding does not
        // build up. With left 0, right 400 and a ratio of 0.25, x is 100: the left child takes 0
        // to 100, the right one starts at 100 + kLayoutGap.
        const int x = platform::PixelOf(rc.left + static_cast<double>(rc.right - rc.left) * bar->m_fRatio);
        bar->m_nX = x;
        Size_PreOrder(unit->left, CRect(rc.left, rc.top, x, rc.bottom));
        Size_PreOrder(unit->right, CRect(x + kLayoutGap, rc.top, rc.right, rc.bottom));
    }
}

// ---- Input ----------------------------------------------------------------------------------

void CLayoutBiTree::LButtonDown(int x, int y) {
    // Bars come before panes: a press on one starts a drag and leaves the focus alone. The focus
    // set below selects the link group for stock changes; keys and wheel follow the separate
    // active mark.
    if (CSplitBar* bar = FindSplitBar(x, y)) {
        drag_bar = bar;
        bar->MouseDown(CPoint(x, y));
        return;
    }
    LAYOUT_UNIT* unit = FindNode(x, y);
    if (unit && unit->view) focus = unit;
}

void CLayoutBiTree::MouseMove(int x, int y) {
    const CPoint pt(x, y);
    // During a drag the bar gets every move, even when the pointer is over a pane.
    if (drag_bar) {
        drag_bar->MouseMove(pt);
        return;
    }
    if (CSplitBar* bar = FindSplitBar(x, y)) {
        ::SetCursor(bar->GetCursor());
        return;
    }
    LAYOUT_UNIT* unit = FindNode(x, y);
    if (!unit || !unit->view) return;
    // On entering another pane the big-order panes first get a release, so one that was left
    // behind does not stay in its pressed state.
    if (unit != s_pLastHover) {
        MouseLeave(x, y);
        s_pLastHover = unit;
    }
    if (CStockBigBarView* pane = BigOrderPane(unit)) pane->MouseMove(pt);
}

void CLayoutBiTree::LButtonUp(int x, int y) {
    if (!drag_bar) {
        if (CStockBigBarView* pane = BigOrderPane(FindNode(x, y))) pane->LButtonUp(CPoint(x, y));
        return;
    }
    CSplitBar* bar = drag_bar;
    bar->MouseUp(g_MyChildView);
    const CRect& region = bar->m_rcRange;
    // The bar keeps a margin from both edges of its region; the ratio follows only a correction.
    const bool vertical = bar->m_nDirection == 1;
    // A reference into the bar, so assigning the corrected value below moves the bar itself.
    int& position = vertical ? bar->m_nY : bar->m_nX;
    const int low = vertical ? region.top : region.left;
    const int high = vertical ? region.bottom : region.right;
    int corrected = position;
    if (corrected < low + kBarEdgeMargin)
        corrected = low + kBarEdgeMargin;
    else if (corrected > high - kBarEdgeMargin)
        corrected = high - kBarEdgeMargin;
    // The extent test prevents a division by zero. In a region from 100 to 300, a bar dropped at
    // 100 moves to 100 + kBarEdgeMargin, and its ratio becomes kBarEdgeMargin / 200.
    if (corrected != position && high - low > 0) {
        position = corrected;
        bar->m_fRatio = static_cast<float>(static_cast<double>(corrected - low) / (high - low));
    }
    // A region under twice the margin cannot honour both edges; the bar stays inside it.
    if (bar->m_fRatio < 0.0f) bar->m_fRatio = 0.0f;
    if (bar->m_fRatio > 1.0f) bar->m_fRatio = 1.0f;
    const CRect area = PaneArea();
    Size(area.left, area.top, area.right, area.bottom);
    if (owner && owner->GetSafeHwnd()) owner->Invalidate(TRUE);
    drag_bar = nullptr;
}

void CLayoutBiTree::LButtonDblClk(int /*x*/, int /*y*/) {
    // Pane windows take their own double clicks.
}

void CLayoutBiTree::MouseLeave(int /*x*/, int /*y*/) {
    ForEachPane(root, [](LAYOUT_UNIT* unit) {
        if (CStockBigBarView* pane = BigOrderPane(unit)) pane->LButtonUp(CPoint(0, 0));
    });
}

LAYOUT_UNIT* CLayoutBiTree::ActiveIn(LAYOUT_UNIT* unit) {
    if (!unit) return nullptr;
    // An active mark on an empty unit is passed over, so the unit returned has a pane; KeyDown,
    // KeyUp and MouseWheel rely on that and do not test view.
    if (unit->view && unit->active) return unit;
    if (LAYOUT_UNIT* found = ActiveIn(unit->left)) return found;
    return ActiveIn(unit->right);
}

LAYOUT_UNIT* CLayoutBiTree::ActiveUnit() const {
    return ActiveIn(root);
}

void CLayoutBiTree::KeyDown(UINT key) {
    LAYOUT_UNIT* unit = ActiveUnit();
    if (unit && unit->view->GetSafeHwnd()) unit->view->SendMessage(WM_KEYDOWN, key, 0);
}

void CLayoutBiTree::KeyUp(UINT key) {
    LAYOUT_UNIT* unit = ActiveUnit();
    if (unit && unit->view->GetSafeHwnd()) unit->view->SendMessage(WM_KEYUP, key, 0);
}

void CLayoutBiTree::MouseWheel(UINT flags, short delta, CPoint pt) {
    if (LAYOUT_UNIT* unit = ActiveUnit()) unit->view->MouseWheel(flags, delta, pt);
}

// Tries fixed codes first, then the text as a stock. The result 0 tells the caller that the text
// was not used here.
int CLayoutBiTree::Input(CString text) {
    if (text == "05") {
        if (!g_MyChildView) return 1;
        g_MyChildView->ActivePanelView(3, 0);
        if (CPanelView* page = g_MyChildView->m_pCurView) {
            // The page gets this layout's stock before its data is requested, so the request is
            // for that stock.
            page->SetStockID(stock_id);
            if (auto* quotePage = dynamic_cast<CMainQuotePage*>(page);
                quotePage && quotePage->get_chart_type() == 1)
                page->Input("05");
            page->RequestData();
        }
        return 1;
    }
    static const char* const kChildViewShortcuts[] = {"81", "82", "83", "84",  "85", "86",
                                                      "87", "88", "89", "811", "812"};
    for (const char* shortcut : kChildViewShortcuts) {
        // The whole text must match, so "811" is not taken for "81".
        if (text == shortcut) {
            if (g_MyChildView) g_MyChildView->Input(text);
            return 1;
        }
    }
    if (!g_MyChildView) return 0;
    const LONG id = g_MyChildView->String2StockID(text);
    // The id must be positive and also known to the stock table; otherwise the current stock
    // stays.
    if (id < 1 || !g_MyGetStock(id)) return 0;
    SetStockID(id);
    return 1;
}

// ---- Data and stocks ------------------------------------------------------------------------

void CLayoutBiTree::ShowTreeNode(bool show, LONG stockId) {
    if (show) {
        // Does nothing when the stock is unchanged, which is why the loop below requests data for
        // every pane regardless.
        ChangeStockID(stockId);
        ForEachPane(root, [](LAYOUT_UNIT* unit) {
            unit->view->RequestData();
            if (unit->view->GetSafeHwnd()) unit->view->ShowWindow(SW_SHOW);
        });
        // Chip panes gave up their stock with their data when the tree was put aside.
        m_chipLinks->Resync();
    } else {
        ForEachPane(root, [](LAYOUT_UNIT* unit) {
            unit->view->RemoveData(1);
            if (unit->view->GetSafeHwnd()) unit->view->ShowWindow(SW_HIDE);
        });
    }
}

void CLayoutBiTree::RequestData() {
    ForEachPane(root, [](LAYOUT_UNIT* unit) { unit->view->RequestData(); });
}

void CLayoutBiTree::RemoveData(int flag) {
    ForEachPane(root, [flag](LAYOUT_UNIT* unit) { unit->view->RemoveData(flag); });
}

void CLayoutBiTree::ProcData(int /*flag*/) {
    ForEachPane(root, [](LAYOUT_UNIT* unit) { unit->view->ProcData(1); });
}

void CLayoutBiTree::SetStockID(LONG stockId) {
    // Besides saving work, this ends the recursion if a pane or the owner reports the same stock
    // back.
    if (stockId == stock_id) return;
    // The owner's own stock is set directly: its SetStockID is what calls here.
    if (owner) owner->m_lStockID = stockId;
    stock_id = stockId;
    // With the focus on a pane of group 2 only that group switches; without a focus it is group 1.
    // Panes already showing the stock are left alone.
    const int group = focus ? focus->module_id : 1;
    ForEachPane(root, [&](LAYOUT_UNIT* unit) {
        if (unit->module_id != group || unit->view->GetStockID() == stockId) return;
        // The notice comes before the switch, while the pane still has its old stock.
        if (g_linkedStockNotice) g_linkedStockNotice(unit);
        unit->view->SetStockID(stockId);
        unit->view->RequestData();
        if (unit->view->GetSafeHwnd()) unit->view->Invalidate(TRUE);
    });
    // A chip pane shows the stock of the chart it follows, which may be of another group.
    m_chipLinks->Resync();
}

int CLayoutBiTree::ChangeStockID(LONG stockId) {
    SetStockID(stockId);
    return 1;
}

int CLayoutBiTree::ChangeGroup(const char* className, const char* groupName, LONG stockId) {
    if (!className || !groupName) return 0;
    constexpr UINT kMarketTableCode = 1;
    const int group = focus ? focus->module_id : 1;
    LAYOUT_UNIT* target = FindNode(kMarketTableCode, group);
    // Without a market table in the focused group, one from any group is used.
    if (!target) target = FindNode(kMarketTableCode, 0);
    if (!target) return 0;
    auto* table = dynamic_cast<CGroupShowTarget*>(target->view);
    if (!table) return 0;
    table->OnSelNonSystemGroup(className, groupName, stockId);
    return 1;
}

void CLayoutBiTree::Warn(const char* text) {
    AfxMessageBox(text, MB_ICONWARNING);
}

// ---- Painting -------------------------------------------------------------------------------

void CLayoutBiTree::Draw(CDC* pDC) {
    if (!pDC || !root) return;
    const CRect whole(root->rect);
    if (whole.right <= 0 || whole.bottom <= 0) return;

    CDC mem;
    if (!mem.CreateCompatibleDC(pDC)) return;
    CBitmap bitmap;
    // Sized by right and bottom, not width and height, so unit rectangles can be drawn unshifted:
    // for a root from (0, 22) to (800, 600) the bitmap is 800 by 600, and the copy starts at y =
    // 22.
    if (!bitmap.CreateCompatibleBitmap(pDC, whole.right, whole.bottom)) return;
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);

    mem.FillSolidRect(0, 0, whole.right, whole.bottom, g_MyUiColor[0]);
    mem.FillSolidRect(1, 1, whole.right - 1, whole.bottom - 1, g_MyUiColor[6]);

    CFont* font = g_MyChildView ? &g_MyChildView->m_fontSong12 : nullptr;
    CFont* oldFont = (font && font->GetSafeHandle()) ? mem.SelectObject(font) : nullptr;
    const bool running = owner && owner->get_runing_layout_flag() != 0;
    const char* emptyText = running ? "空白单元" : "空白单元，点击右键进行设置!";

    // Pre-order over the units: pane areas get the key colour, empty leaves their text.
    struct Painter {
        CDC& dc;
        const char* text;
        void Paint(LAYOUT_UNIT* unit) {
            if (!unit) return;
            CRect rc(unit->rect);
            // Inner units paint nothing themselves, so the gaps between their children keep the
            // background filled above.
            if (unit->view) {
                dc.FillSolidRect(&rc, kLayoutPaneKey);
            } else if (IsLeaf(unit)) {
                dc.FillSolidRect(&rc, g_MyUiColor[0]);
                dc.SetBkColor(g_MyUiColor[0]);
                dc.SetTextColor(g_MyUiColor[10]);
                dc.DrawText(text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            Paint(unit->left);
            Paint(unit->right);
        }
    } painter{mem, emptyText};
    painter.Paint(root);

    // Pixels in the key colour are not copied, so the areas of the pane windows are left untouched
    // while gaps and empty leaves are drawn.
    pDC->TransparentBlt(whole.left, whole.top, whole.Width(), whole.Height(), &mem, whole.left, whole.top,
                        whole.Width(), whole.Height(), kLayoutPaneKey);
    if (oldFont) mem.SelectObject(oldFont);
    // The old bitmap goes back before the function ends, because a GDI bitmap cannot be deleted
    // while it is selected into a device context.
    mem.SelectObject(oldBitmap);
}
