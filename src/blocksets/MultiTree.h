#pragma once
// CMultiTree: a tree control in which several items can be selected at once. The selection is
// each item's own selected state bit (so selected items paint as usual); the tree's caret (the
// platform's selected item) is the item with the keyboard focus. It adds Ctrl- and
// Shift-clicks, rubber-band selection from empty space, Shift and Ctrl with Up and Down, and
// tells the parent about every further selection change with the tree's own notifications:
// TVN_SELCHANGING (-401; non-zero vetoes) and TVN_SELCHANGED (-402) for each item it selects
// or deselects (the item in the new-item fields when selected, the old-item fields when
// deselected; mask TVIF_HANDLE | TVIF_PARAM), NM_CLICK / NM_RCLICK after a click (on an item:
// its new-item fields), TVN_BEGINDRAG / TVN_BEGINRDRAG when a press on an item becomes a drag
// (unless TVS_DISABLEDRAGDROP).
//
// Selection queries and bulk changes walk the visible items only (from the first root item by
// next-visible); collapsing a branch deselects the items it hides, so no hidden item stays
// selected. Mouse tracking runs in local message loops while the mouse is captured; losing the
// capture ends them. With the multi-selection switch off every handler is the plain tree's.
//
// Messages: WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_SETFOCUS, WM_KILLFOCUS, WM_KEYDOWN, WM_TIMER
// (the band's timer 1), and the reflected TVN_ITEMEXPANDING, which then also reaches the parent.

#include "platform/afx/TreeCtrl.h"
#include "platform/core/Collections.h"

#include <vector>

// The focus bit of the state and mask arguments: "is the caret item" (never stored in an item).
constexpr UINT TVIS_FOCUSED = 0x0001;

class CMultiTree : public CTreeCtrl {
    DECLARE_DYNAMIC(CMultiTree)

public:
    CMultiTree() = default;

    // Sets the switch and returns the previous value; switching off keeps only the caret item
    // selected (none when it was not selected).
    BOOL EnableMultiSelect(BOOL bMulti);
    // Sets the focus and selected bits named in nMask to their values in nState, telling the
    // parent; 0 when the parent vetoed or the caret could not be moved.
    BOOL ChangeSelection(HTREEITEM hItem, UINT nState, UINT nMask);
    // The item's state bits under nMask, with the focus bit when asked and it is the caret.
    UINT SelectionState(HTREEITEM hItem, UINT nMask) const;
    HTREEITEM FirstSelected() const;
    HTREEITEM NextSelected(HTREEITEM hItem) const;
    UINT CountSelected() const;
    // Makes the item the only selected item and the caret, scrolled to the top; null: reduces
    // the selection to the caret item.
    BOOL FocusSingle(HTREEITEM hItem);
    // Moves the caret to the item without changing its selection; null takes the caret away
    // (0 when there is none).
    BOOL SetFocusItem(HTREEITEM hItem);
    void MarkAllVisible(BOOL bSelect);
    void MarkAllVisibleExcept(BOOL bSelect, HTREEITEM hExcept);
    // Selects the visible items between the two, both included; with bClearOthers deselects the
    // other visible items. Returns the end item.
    HTREEITEM MarkRange(HTREEITEM hAnchor, HTREEITEM hEnd, BOOL bClearOthers);
    // Selects or deselects the children (recursing into expanded ones when asked); TRUE when
    // the caret was among them.
    BOOL MarkChildren(HTREEITEM hParent, BOOL bSelect, BOOL bRecurse);
    void CollectSelected(CTypedPtrList<CPtrList, HTREEITEM>& list) const;
    // WM_NOTIFY with this control's id to the parent; its answer.
    LRESULT NotifyParent(NMHDR* pNMHDR);

    // ---- data, in this order ----
    int m_bMulti = 1;
    HTREEITEM m_hAnchor = nullptr;  // where a Shift range starts

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The steps of a button press on an item.
    void OnItemPress(HTREEITEM hItem, bool bRight, UINT nFlags);
    void TrackItemClick(HTREEITEM hItem, bool bRight, UINT nFlags, CPoint point);
    void TrackRubberBand(bool bRight, UINT nFlags, CPoint point);
    void UpdateBandSelection(const CRect& band, std::vector<HTREEITEM>& preSelected, bool bCtrl, bool bShift);

private:
    void OnButtonDown(bool bRight, UINT nFlags, CPoint point);
    bool IsSelected(HTREEITEM hItem) const {
        return (GetItemState(hItem, TVIS_SELECTED) & TVIS_SELECTED) != 0;
    }
    LRESULT NotifyItem(UINT nCode, HTREEITEM hItem, bool bNewItem, POINT drag = POINT{0, 0});
    void SetSelectedBit(HTREEITEM hItem, bool bSelected);
    void InvalidateSelected();
};
