#pragma once
// What the custom-layout page needs of its layout tree and of the save dialog, declared here as
// small abstract classes so the page does not depend on their inner workings. The terminal
// installs the makers (LayoutPageHooks) at start-up; tests install fakes.
//
// Units of the tree are passed as LAYOUT_UNIT pointers; the page never looks inside one, it only
// hands back what FindNode gave it.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <memory>
#include <vector>

class CDC;
class CLayoutView;
class CPanelView;
struct LAYOUT_UNIT;

namespace quoteviews {

class ILayoutTree {
public:
    virtual ~ILayoutTree() = default;

    // The layout view: parent window of the panes and of the splitter bars' drawing.
    virtual void SetOwner(CLayoutView* owner) = 0;

    // ---- the workspace file ----
    // Replaces the tree with the file's; 1 (also for a file without units), 0 on failure.
    virtual int Load(const CString& path) = 0;
    // Writes the tree with the shortcut; 1 saved, 0 refused (too many panes; nothing written).
    virtual int Save(const CString& path, const CString& shortcut) = 0;
    // Deletes all units and panes, makes one empty root and repaints the owner.
    virtual int DelAllSubNode() = 0;

    // ---- visibility, layout and painting ----
    // Shows (after switching to the stock) or hides every pane.
    virtual void ShowTreeNode(BOOL show, LONG stockId) = 0;
    virtual void Size(int left, int top, int right, int bottom) = 0;
    virtual void Draw(CDC* dc) = 0;

    // ---- data and stocks ----
    virtual void RequestData() = 0;
    virtual void RemoveData(int flag) = 0;
    virtual void ProcData(int flag) = 0;
    // Switches the focused link group (group 1 without a focus) to the stock.
    virtual void SetStockID(LONG stockId) = 0;
    // Typed text: 1 handled, 0 not.
    virtual int Input(CString text) = 0;
    // Shows a user group in the layout's market-quote table pane; 1 shown, 0 no target.
    virtual int ChangeGroup(const char* className, const char* groupName, LONG stockId) = 0;

    // ---- units ----
    // The leaf at a point of the owner's client area, null in a gap or outside.
    virtual LAYOUT_UNIT* FindNode(CPoint pt) = 0;
    virtual UINT GetChartType(LAYOUT_UNIT* unit) = 0;
    virtual int GetModuleID(LAYOUT_UNIT* unit) = 0;
    virtual CRect GetUnitRect(LAYOUT_UNIT* unit) = 0;
    // True for the root while it holds no pane (nothing to delete).
    virtual bool IsEmptyRoot(LAYOUT_UNIT* unit) = 0;
    // Splits a leaf (0 left, 1 right, 2 top, 3 bottom); 1 done, 0 refused.
    virtual int InsertNode(LAYOUT_UNIT* unit, int position) = 0;
    virtual int DelNode(LAYOUT_UNIT* unit) = 0;
    virtual int SetNodeChart(LAYOUT_UNIT* unit, UINT code) = 0;
    virtual void SetNodeModule(LAYOUT_UNIT* unit, int group) = 0;
    // Clears every unit's active mark; marks one leaf active (the target of keys and wheel).
    virtual void ClearActive() = 0;
    virtual void SetActive(LAYOUT_UNIT* unit) = 0;
    // Every pane window, pre-order with the second child before the first.
    virtual std::vector<CPanelView*> WindowPanes() = 0;

    // ---- mouse and keys (owner client coordinates) ----
    virtual void MouseMove(CPoint pt) = 0;
    virtual void LButtonDown(CPoint pt) = 0;
    virtual void LButtonUp(CPoint pt) = 0;
    virtual void LButtonDblClk(CPoint pt) = 0;
    virtual void MouseLeave(CPoint pt) = 0;
    virtual void KeyDown(UINT key) = 0;
    virtual void KeyUp(UINT key) = 0;
    virtual void MouseWheel(UINT flags, short delta, CPoint pt) = 0;
};

// The save-layout dialog as the page runs it.
class ILayoutSaveDialog {
public:
    virtual ~ILayoutSaveDialog() = default;
    // Runs modally with the name preset (rename: the renaming mode); true on OK, with the name
    // and shortcut the user confirmed.
    virtual bool Run(CString& name, CString& shortcut, bool rename) = 0;
};

// Installed by the terminal; null makers leave the page without a tree or without a dialog
// (saving then asks nothing and keeps a new layout new).
struct LayoutPageHooks {
    std::unique_ptr<ILayoutTree> (*makeTree)() = nullptr;
    std::unique_ptr<ILayoutSaveDialog> (*makeSaveDialog)() = nullptr;
    // The start-up layout setting: read (empty when none) and write.
    CString (*getEntryLayout)() = nullptr;
    void (*setEntryLayout)(const CString& name) = nullptr;
};

LayoutPageHooks& TheLayoutPageHooks();

}  // namespace quoteviews
