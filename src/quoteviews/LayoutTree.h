#pragma once
// LAYOUT_UNIT and CLayoutBiTree: a custom layout page held as a binary tree of rectangles.
//
// Every inner unit splits its rectangle in two with a splitter bar (CSplitBar); every leaf is
// empty or holds one pane view (a CPanelView window, child of the owner). The tree lays the
// panes out, paints the bars and the empty panes through one memory bitmap copied with the key
// colour RGB(0, 0, 2) transparent (the pane windows are never painted over), forwards data
// traffic, keys and stock changes to the panes, links panes by their group number, and reads
// and writes the page as a workspace file (".ws", a private-profile text file).
//
// Workspace files use heap numbering: the root is unit 0, the first child (left or top part)
// of unit i is 2i + 1 and the second child (right or bottom part) is 2i + 2. Section
// "WORKSPACE" holds "UNITS" (2^L - 1 slots for L leaves), "SHORTCUT" and "Stocks"; section
// "UNIT%d" holds "SPLIT_HORIZ" and "SPLIT_RATIO" (inner units), "CHARTTYPE", "ModuleID", the
// pane's own keys and "StockID". Files are shared between users, so reading them is bounded:
// at most kMaxLayoutSlots slots, no unit without a splitting parent, ratios inside 0..1.
//
// The owner is the layout page (a CPanelView): the parent of every pane window and of the bars'
// drawing. Its pane area, where the root is laid out, is its client rectangle unless the page
// installs pane_area (its area below the tab strip); its running flag chooses the text of empty
// panes.
//
// Panes are made by the pane factory installed with quoteviews::SetNodeChartMaker (the
// terminal's code -> class table; tests install their own). Chip distribution panes follow a
// K-line chart pane of the tree (LayoutChipLinks.h): the tree relinks them whenever panes or
// link groups change and unlinks a pane before it destroys it. Everything runs on the
// user-interface thread.

#include <cstdint>
#include <memory>

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

class CDC;
class CPanelView;
class CSplitBar;
class CLayoutBiTree;

namespace quoteviews {
class CLayoutChipLinks;
}

// Where InsertNode puts the new empty pane.
enum EM_LAYOUT_INSERTPOS {
    LAYOUT_INSERT_LEFT = 0,
    LAYOUT_INSERT_RIGHT = 1,
    LAYOUT_INSERT_TOP = 2,
    LAYOUT_INSERT_BOTTOM = 3,
};

// One unit of a layout tree, owned by the tree. A leaf has no children and no bar; an inner
// unit has two children and a bar and never a pane.
struct LAYOUT_UNIT {
    LAYOUT_UNIT* parent = nullptr;
    LAYOUT_UNIT* left = nullptr;     // left or top part
    LAYOUT_UNIT* right = nullptr;    // right or bottom part
    int32_t module_id = 1;           // link group 1..5: panes of a group follow the same stock
    uint32_t chart_type = 0;         // pane type code; 0 for inner and new empty units
    CPanelView* view = nullptr;      // the leaf's pane, owned
    CSplitBar* split_bar = nullptr;  // an inner unit's bar, owned
    RECT rect{0, 0, 0, 0};           // in the owner's client coordinates
    uint8_t is_wnd = 0;              // 1 when view is a window pane
    uint8_t active = 0;              // 1 on the pane last clicked: target of keys and wheel
};

namespace quoteviews {

// Limits of the layout tree.
constexpr int kMaxLayoutLeaves = 10;               // splitting stops here; saving refuses more
constexpr int kMaxLayoutSlots = 1023;              // "UNITS" read from a file, 2^10 - 1
constexpr int kMinSplitExtent = 200;               // a pane narrower or lower is not split
constexpr int kBarEdgeMargin = 100;                // a dragged bar stays this far from its region's edges
constexpr int kLayoutGap = 2;                      // the second child starts this far after the bar
constexpr COLORREF kLayoutPaneKey = RGB(0, 0, 2);  // painted under panes, copied transparent
constexpr LONG kGjsDefaultStock = 4395001;         // the precious-metals layouts' default stock

// The pane factory: puts the pane of a pane type code into a leaf of the tree and gives 1 (0
// for a null unit). It uses CLayoutBiTree::InstallPane, SetUnitChart and DelNodeChart.
using NodeChartMaker = int (*)(CLayoutBiTree& tree, LAYOUT_UNIT* unit, UINT code);
// Installs the factory every tree uses; null makes no panes (units keep their codes). Returns
// the factory installed before.
NodeChartMaker SetNodeChartMaker(NodeChartMaker maker);

// Runs for a linked pane just before it follows a new stock (the chart wrappers point the
// information-mine bar at their data there). Returns the notice installed before.
using LinkedStockNotice = void (*)(LAYOUT_UNIT* unit);
LinkedStockNotice SetLinkedStockNotice(LinkedStockNotice notice);

}  // namespace quoteviews

class CLayoutBiTree {
public:
    // One empty root unit, no focus, stock 1, window ids from 0.
    CLayoutBiTree();
    // Deletes every unit, bar and pane.
    virtual ~CLayoutBiTree();
    CLayoutBiTree(const CLayoutBiTree&) = delete;
    CLayoutBiTree& operator=(const CLayoutBiTree&) = delete;

    // ---- Structure ----------------------------------------------------------------------------
    // Splits a leaf; the new empty pane takes the named side. 0 for a null unit, a unit under
    // 200 x 200 pixels or a tree with 10 panes (both with a warning box), or no memory.
    int InsertNode(LAYOUT_UNIT* unit, EM_LAYOUT_INSERTPOS pos);
    // Deletes a leaf and its pane; its sibling takes the parent's place (with the focus and
    // active marks when it had them). 0 for a null or inner unit. The root becomes empty.
    int DelNode(LAYOUT_UNIT* unit);
    // Deletes everything, makes one empty root laid out in the pane area, repaints the owner.
    int DelAllSubNode();
    // Destroys the unit's pane window and deletes the pane.
    void DelNodeChart(LAYOUT_UNIT* unit);
    // Deletes every unit bottom-up with its bar and pane; the tree has no root afterwards.
    int RemoveAll();
    LAYOUT_UNIT* GetRootNode() { return root; }
    // The leaf containing the point, or null (in a gap or outside the root).
    LAYOUT_UNIT* FindNode(int x, int y);
    // focus when it holds a pane of the code, else a pane unit of that code (and of that link
    // group unless group is 0), else null. Units whose pane is gone are skipped.
    LAYOUT_UNIT* FindNode(UINT code, int group);
    // The first bar, from the root down, whose hit band holds the point.
    CSplitBar* FindSplitBar(int x, int y);
    // The pane factory (quoteviews::SetNodeChartMaker); 0 for a null unit.
    int SetNodeChart(LAYOUT_UNIT* unit, UINT code);
    void SetNodeModule(LAYOUT_UNIT* unit, int group);

    // ---- What the pane factory uses -----------------------------------------------------------
    // Makes pane the unit's view: the layout flags, then its window with the unit's rectangle,
    // the owner as parent and the next window id (ids are never reused). Sets is_wnd.
    void InstallPane(LAYOUT_UNIT* unit, CPanelView* pane);
    // The unit's code, in chart_type and the map of pane units.
    void SetUnitChart(LAYOUT_UNIT* unit, UINT code);

    // ---- Layout and painting ------------------------------------------------------------------
    void Size(int left, int top, int right, int bottom);
    // The owner's pane area: pane_area's answer, else its client rectangle; empty while the
    // owner has no window.
    CRect PaneArea() const;
    // Paints the bars, gaps and empty panes; pane windows paint themselves.
    void Draw(CDC* pDC);

    // ---- Input, in owner client coordinates -----------------------------------------------------
    void MouseMove(int x, int y);
    void LButtonDown(int x, int y);
    void LButtonUp(int x, int y);
    void LButtonDblClk(int x, int y);
    void MouseLeave(int x, int y);
    // WM_KEYDOWN / WM_KEYUP to the active pane's window.
    void KeyDown(UINT key);
    void KeyUp(UINT key);
    void MouseWheel(UINT flags, short delta, CPoint pt);
    // "05", the 8x shortcuts, else a stock code for the focused link group; 1 when taken.
    int Input(CString text);

    // ---- Data and stocks ----------------------------------------------------------------------
    void ShowTreeNode(bool show, LONG stockId);
    void RequestData();
    void RemoveData(int flag);
    void ProcData(int flag);
    // Switches the focused link group (group 1 without a focus) to the stock.
    void SetStockID(LONG stockId);
    int ChangeStockID(LONG stockId);
    // Shows a user group in the market quote table pane (code 1) of the focused link group,
    // else in the first one; 0 without such a pane or for null names.
    int ChangeGroup(const char* className, const char* groupName, LONG stockId);

    // ---- Workspace files ----------------------------------------------------------------------
    // Replaces the tree with a workspace file. A file without units (or with more than 1023
    // slots) leaves the tree as it is and gives 1.
    int Load(const char* path);
    // Writes the tree (more than 10 panes: a warning box, nothing written, 0). The file is
    // written beside the target and renamed over it.
    int Save(const char* path, const char* shortcut);

    // Counts the units and leaves under unit.
    void Travel_PreOrder(LAYOUT_UNIT* unit, int& units, int& leaves);
    // Files each unit under unit at its heap index (slots of units must be at least index + 1).
    void Travel_PreOrder(LAYOUT_UNIT* unit, LAYOUT_UNIT** units, int index);

    // ---- State --------------------------------------------------------------------------------
    CPanelView* owner = nullptr;
    // The owner's pane area when it is not the whole client rectangle.
    using PaneAreaFn = CRect (*)(CPanelView* owner);
    PaneAreaFn pane_area = nullptr;
    LAYOUT_UNIT* root = nullptr;
    LAYOUT_UNIT* focus = nullptr;
    CSplitBar* drag_bar = nullptr;
    CMap<LAYOUT_UNIT*, LAYOUT_UNIT*, UINT, UINT> type_map;
    LONG stock_id = 1;
    int next_child_id = 0;

    // The pane unit the mouse was last over, for the whole process; only compared.
    static const LAYOUT_UNIT* s_pLastHover;

    // The chip distribution cells and the chart cells they follow (LayoutChipLinks.h).
    quoteviews::CLayoutChipLinks& ChipLinks() { return *m_chipLinks; }

private:
    void RelinkChips();

    void Size_PreOrder(LAYOUT_UNIT* unit, const CRect& rc);
    void DeleteSubtree(LAYOUT_UNIT* unit);
    LAYOUT_UNIT* ActiveUnit() const;
    static LAYOUT_UNIT* ActiveIn(LAYOUT_UNIT* unit);
    void Warn(const char* text);
    // Writes the tree's sections to path; false when a write fails.
    bool WriteSections(const char* path, const char* shortcut);

    std::unique_ptr<quoteviews::CLayoutChipLinks> m_chipLinks;
};
