/*
 * Gives a tree control a multiple selection beside its single caret, driven by clicks, Shift
 * ranges, a rubber band and the arrow keys. The control's own selected item serves as the caret,
 * and the TVIS_SELECTED bits mark the set. With m_bMulti on, the input handlers work out which
 * rows change and pass them to ChangeSelection, which moves the caret and notifies the parent.
 * m_hAnchor carries the fixed end of a Shift range from one input to the next. Searches walk the
 * visible rows from the root, so a collapse first deselects the rows it is about to hide.
 */
#include "src/blocksets/MultiTree.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr UINT_PTR kBandTimer = 1;
// The timer repeats the scroll step while the mouse rests outside the window and sends no moves.
constexpr UINT kBandTimerMs = 75;
constexpr UINT kFocusAndSelected = TVIS_FOCUSED | TVIS_SELECTED;

// The top bit of the SHORT means the key is down, which makes the value negative; a released key
// that is toggled on gives 1.
bool KeyHeld(int vk) {
    return ::GetKeyState(vk) < 0;
}
}  // namespace

IMPLEMENT_DYNAMIC(CMultiTree, CTreeCtrl)

// ---- notifications ----------------------------------------------------------------------

LRESULT CMultiTree::NotifyParent(NMHDR* pNMHDR) {
    CWnd* parent = GetParent();
    // Without a parent the result is 0, which ChangeSelection reads as consent.
    if (!pNMHDR || !parent) return 0;
    pNMHDR->hwndFrom = GetSafeHwnd();
    pNMHDR->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    return parent->SendMessage(WM_NOTIFY, pNMHDR->idFrom, reinterpret_cast<LPARAM>(pNMHDR));
}

LRESULT CMultiTree::NotifyItem(UINT nCode, HTREEITEM hItem, bool bNewItem, POINT drag) {
    NMTREEVIEW nm{};
    nm.hdr.code = nCode;
    // An item being selected, clicked or dragged travels in itemNew, one being deselected in
    // itemOld; the other struct stays zeroed.
    TVITEM& item = bNewItem ? nm.itemNew : nm.itemOld;
    if (hItem) {
        item.mask = TVIF_HANDLE | TVIF_PARAM;
        item.hItem = hItem;
        item.lParam = static_cast<LPARAM>(GetItemData(hItem));
    }
    nm.ptDrag = drag;
    return NotifyParent(&nm.hdr);
}

// Sends no notification itself, so ChangeSelection can also use it to restore a bit that a caret
// move has cleared.
void CMultiTree::SetSelectedBit(HTREEITEM hItem, bool bSelected) {
    SetItemState(hItem, bSelected ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

// ---- selection --------------------------------------------------------------------------

BOOL CMultiTree::ChangeSelection(HTREEITEM hItem, UINT nState, UINT nMask) {
    if (!hItem) return FALSE;
    // Single mode just writes the item state: no caret move, and no selection notification sent
    // from here.
    if (!m_bMulti) return SetItemState(hItem, nState, nMask & ~TVIS_FOCUSED);

    // These facts are read before SelectItem changes them. The caret is settled first; newState
    // and newMask end up holding what still has to change.
    const HTREEITEM caret = GetSelectedItem();
    const bool isCaret = hItem == caret;
    const bool caretSelected = caret && IsSelected(caret);
    const bool wasSelected = IsSelected(hItem);
    UINT newState = nState & ~TVIS_FOCUSED;
    UINT newMask = nMask & ~TVIS_FOCUSED;

    if ((nMask & TVIS_FOCUSED) && (nState & TVIS_FOCUSED)) {
        // Moving the caret clears the old caret's selected bit in the platform's tree: give it
        // back, so the old caret stays selected.
        if (!isCaret && caretSelected) {
            // With the caret dropped first, the later SelectItem(hItem) has no old caret whose
            // restored bit it could clear.
            SelectItem(nullptr);
            SetSelectedBit(caret, true);
            UpdateWindow();
        }
        if (!SelectItem(hItem)) return FALSE;
        if (nMask & TVIS_SELECTED) {
            // SelectItem has already selected a new caret, so no second change is due. A caret
            // that was unselected gains nothing from selecting it again, so its bit stays in
            // newMask for the notified change below.
            if ((nState & TVIS_SELECTED) && (!isCaret || caretSelected)) {
                newState &= ~TVIS_SELECTED;
                newMask &= ~TVIS_SELECTED;
            }
        } else if (!wasSelected) {
            // The new caret keeps its unselected look.
            newMask |= TVIS_SELECTED;
            newState &= ~TVIS_SELECTED;
        }
    } else if ((nMask & TVIS_FOCUSED) && isCaret) {
        // Dropping the caret also clears the item's selected bit, so the bit is put back when the
        // caller did not ask to change it.
        SelectItem(nullptr);
        if (!(nMask & TVIS_SELECTED)) {
            if (wasSelected) SetSelectedBit(hItem, true);
        } else if (nState & TVIS_SELECTED) {
            if (wasSelected) SetSelectedBit(hItem, true);
            newState &= ~TVIS_SELECTED;
            newMask &= ~TVIS_SELECTED;
        }
    }

    // Example: focus alone on an unselected row arrives here with newMask TVIS_SELECTED and
    // newState 0, so the bit that SelectItem set is cleared again, with both notifications.
    if (newMask == 0) return TRUE;
    if (newMask & TVIS_SELECTED) {
        const bool select = (newState & TVIS_SELECTED) != 0;
        // A nonzero answer vetoes the change. A caret move made above is not undone, so FALSE can
        // come back with the caret already on hItem.
        if (NotifyItem(TVN_SELCHANGING, hItem, select)) return FALSE;
        SetSelectedBit(hItem, select);
        NotifyItem(TVN_SELCHANGED, hItem, select);
        newState &= ~TVIS_SELECTED;
        newMask &= ~TVIS_SELECTED;
    }
    if (newMask) return SetItemState(hItem, newState, newMask);
    return TRUE;
}

UINT CMultiTree::SelectionState(HTREEITEM hItem, UINT nMask) const {
    if (!hItem) return 0;
    UINT state = GetItemState(hItem, nMask & ~TVIS_FOCUSED);
    // The focus bit is answered from the caret, not from the item's stored state, to match how
    // ChangeSelection treats it.
    if ((nMask & TVIS_FOCUSED) && hItem == GetSelectedItem()) state |= TVIS_FOCUSED;
    return state;
}

HTREEITEM CMultiTree::FirstSelected() const {
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        if (IsSelected(h)) return h;
    return nullptr;
}

HTREEITEM CMultiTree::NextSelected(HTREEITEM hItem) const {
    if (!hItem) return nullptr;
    // The search resumes from the row's position, so hItem need not be selected any more.
    for (HTREEITEM h = GetNextVisibleItem(hItem); h; h = GetNextVisibleItem(h))
        if (IsSelected(h)) return h;
    return nullptr;
}

UINT CMultiTree::CountSelected() const {
    UINT count = 0;
    for (HTREEITEM h = FirstSelected(); h; h = NextSelected(h)) ++count;
    return count;
}

void CMultiTree::CollectSelected(CTypedPtrList<CPtrList, HTREEITEM>& list) const {
    list.RemoveAll();
    for (HTREEITEM h = FirstSelected(); h; h = NextSelected(h)) list.AddTail(h);
}

BOOL CMultiTree::EnableMultiSelect(BOOL bMulti) {
    const BOOL old = m_bMulti;
    // The flag is set first: with it off, the clearing below takes the single path of
    // ChangeSelection, which does not notify the parent.
    m_bMulti = bMulti;
    if (!bMulti) {
        HTREEITEM caret = GetSelectedItem();
        // An unselected caret is not worth keeping, so the visible rows then end up with no
        // selection.
        if (caret && !IsSelected(caret)) caret = nullptr;
        MarkAllVisibleExcept(FALSE, caret);
        if (caret) SelectItem(caret);
    }
    return old;
}

BOOL CMultiTree::FocusSingle(HTREEITEM hItem) {
    const BOOL old = m_bMulti;
    // Multiple selection is off for a moment so that SelectItem leaves hItem as the one selected
    // row. With a null hItem the selection merely shrinks to the caret, if that is selected.
    EnableMultiSelect(FALSE);
    if (hItem) {
        SelectItem(hItem);
        SelectSetFirstVisible(hItem);
    }
    EnableMultiSelect(old);
    return TRUE;
}

BOOL CMultiTree::SetFocusItem(HTREEITEM hItem) {
    if (hItem) return ChangeSelection(hItem, TVIS_FOCUSED, TVIS_FOCUSED);
    const HTREEITEM caret = GetSelectedItem();
    if (!caret) return FALSE;
    // The mask holds TVIS_FOCUSED alone, so the row loses the caret but keeps its selected look.
    return ChangeSelection(caret, 0, TVIS_FOCUSED);
}

void CMultiTree::MarkAllVisible(BOOL bSelect) {
    MarkAllVisibleExcept(bSelect, nullptr);
}

void CMultiTree::MarkAllVisibleExcept(BOOL bSelect, HTREEITEM hExcept) {
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h)) {
        // Rows already in the wanted state are skipped, which spares the parent needless
        // notifications. hExcept keeps its state, selected or not.
        if (h == hExcept || IsSelected(h) == (bSelect != FALSE)) continue;
        ChangeSelection(h, bSelect ? TVIS_SELECTED : 0, TVIS_SELECTED);
    }
}

HTREEITEM CMultiTree::MarkRange(HTREEITEM hAnchor, HTREEITEM hEnd, BOOL bClearOthers) {
    // A missing end falls back to the other one, giving a range of one row.
    if (!hAnchor) hAnchor = hEnd;
    if (!hEnd) hEnd = hAnchor;
    auto selectItem = [&](HTREEITEM h) {
        if (!IsSelected(h)) ChangeSelection(h, TVIS_SELECTED, TVIS_SELECTED);
    };
    auto clear = [&](HTREEITEM h) {
        if (bClearOthers && IsSelected(h)) ChangeSelection(h, 0, TVIS_SELECTED);
    };
    HTREEITEM h = GetRootItem();
    // Whichever end comes first in visible order opens the range, so the anchor may lie below
    // hEnd. With rows A to E, anchor D and end B, A is cleared, B to D are selected and E is
    // cleared.
    for (; h && h != hAnchor && h != hEnd; h = GetNextVisibleItem(h)) clear(h);
    if (!h) return hEnd;
    const HTREEITEM other = h == hAnchor ? hEnd : hAnchor;
    // When both ends are the same row this step is left out, and the loop below selects that row
    // and stops on it.
    if (hAnchor != hEnd) {
        selectItem(h);
        h = GetNextVisibleItem(h);
    }
    for (; h; h = GetNextVisibleItem(h)) {
        selectItem(h);
        if (h == other) {
            h = GetNextVisibleItem(h);
            break;
        }
    }
    for (; h; h = GetNextVisibleItem(h)) clear(h);
    return hEnd;
}

// Returns whether the caret is among the visited rows, which OnChildNotify needs when a parent
// collapses. Collapsed children are marked themselves but not entered.
BOOL CMultiTree::MarkChildren(HTREEITEM hParent, BOOL bSelect, BOOL bRecurse) {
    BOOL caretMet = FALSE;
    for (HTREEITEM child = GetChildItem(hParent); child; child = GetNextSiblingItem(child)) {
        const UINT state = SelectionState(child, TVIS_SELECTED | TVIS_FOCUSED | TVIS_EXPANDED);
        if (((state & TVIS_SELECTED) != 0) != (bSelect != FALSE))
            ChangeSelection(child, bSelect ? TVIS_SELECTED : 0, TVIS_SELECTED);
        if (state & TVIS_FOCUSED) caretMet = TRUE;
        if (bRecurse && (state & TVIS_EXPANDED) && MarkChildren(child, bSelect, bRecurse)) caretMet = TRUE;
    }
    return caretMet;
}

// ---- mouse ------------------------------------------------------------------------------

void CMultiTree::OnLButtonDown(UINT nFlags, CPoint point) {
    OnButtonDown(false, nFlags, point);
}

void CMultiTree::OnRButtonDown(UINT nFlags, CPoint point) {
    OnButtonDown(true, nFlags, point);
}

void CMultiTree::OnButtonDown(bool bRight, UINT nFlags, CPoint point) {
    auto plain = [&] {
        if (bRight)
            CTreeCtrl::OnRButtonDown(nFlags, point);
        else
            CTreeCtrl::OnLButtonDown(nFlags, point);
    };
    if (!m_bMulti) return plain();
    UINT flags = 0;
    const HTREEITEM hit = HitTest(point, &flags);
    // The expand button, and the check box for the left button, keep the control's own handling.
    if ((flags & TVHT_ONITEMBUTTON) ||
        (!bRight && (GetStyle() & TVS_CHECKBOXES) && (flags & TVHT_ONITEMSTATEICON)))
        return plain();
    // The indent and the space right of a label count as empty, so a band can start beside an
    // item.
    if (!hit || (flags & (TVHT_ONITEMINDENT | TVHT_NOWHERE | TVHT_ONITEMRIGHT))) {
        TrackRubberBand(bRight, nFlags, point);
        return;
    }
    OnItemPress(hit, bRight, nFlags);
    TrackItemClick(hit, bRight, nFlags, point);
}

void CMultiTree::OnItemPress(HTREEITEM hItem, bool bRight, UINT nFlags) {
    const bool shift = (nFlags & MK_SHIFT) != 0;
    const bool ctrl = (nFlags & MK_CONTROL) != 0;
    auto plainPress = [&] {
        // Pressing a row that is already selected keeps the others, so the whole set can be
        // dragged; a plain left click drops them on release.
        if (!IsSelected(hItem)) MarkAllVisibleExcept(FALSE, hItem);
        ChangeSelection(hItem, kFocusAndSelected, kFocusAndSelected);
    };
    if (!bRight) {
        if (!shift) {
            // With Ctrl the toggle waits for the button to come up.
            if (!ctrl) plainPress();
            // With no anchor, the next Shift click starts its range from the caret.
            m_hAnchor = nullptr;
            return;
        }
        if (!m_hAnchor) m_hAnchor = GetSelectedItem();
        // Shift alone replaces the selection, Ctrl with Shift adds to it. The anchor stays, so
        // further Shift clicks pivot on the same row.
        MarkRange(m_hAnchor, hItem, !ctrl);
        ChangeSelection(hItem, TVIS_FOCUSED, TVIS_FOCUSED);
        return;
    }
    if (shift) return;
    if (ctrl) {
        m_hAnchor = hItem;
        return;
    }
    plainPress();
}

void CMultiTree::TrackItemClick(HTREEITEM hItem, bool bRight, UINT nFlags, CPoint point) {
    const bool shift = (nFlags & MK_SHIFT) != 0;
    const bool ctrl = (nFlags & MK_CONTROL) != 0;
    // A nested message loop runs until a button comes up, the pointer leaves the drag box or the
    // capture is lost. In the last case end stays Lost and nothing more is selected or notified.
    SetCapture();
    enum class End { Lost, Click, Drag } end = End::Lost;
    const int dragX = ::GetSystemMetrics(SM_CXDRAG);
    const int dragY = ::GetSystemMetrics(SM_CYDRAG);
    MSG msg{};
    while (::GetCapture() == GetSafeHwnd()) {
        // WM_QUIT is posted again so that the outer message loop sees it too.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == GetSafeHwnd()) {
            const CPoint at(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            // With a drag size of 4, a move of 4 pixels is still a click and 5 starts a drag.
            if (std::abs(at.x - point.x) > dragX || std::abs(at.y - point.y) > dragY) {
                end = End::Drag;
                break;
            }
            continue;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
            end = End::Click;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    // Messages dispatched in the loop may have destroyed the window or hidden the item.
    if (!::IsWindow(GetSafeHwnd()) || !GetItemRect(hItem, CRect(0, 0, 0, 0), FALSE)) return;

    if (end == End::Click) {
        // Shift was dealt with at the press. Ctrl toggles this row alone, a plain click reduces
        // the selection to it.
        if (!bRight && !shift) {
            UINT selected = TVIS_SELECTED;
            if (ctrl)
                selected = IsSelected(hItem) ? 0 : TVIS_SELECTED;
            else
                MarkAllVisibleExcept(FALSE, hItem);
            ChangeSelection(hItem, TVIS_FOCUSED | selected, kFocusAndSelected);
        }
        // The base button handler does not run on this path, so the focus is taken here.
        if (::GetFocus() != GetSafeHwnd()) SetFocus();
        NotifyItem(bRight ? NM_RCLICK : NM_CLICK, hItem, true);
    } else if (end == End::Drag) {
        // A Ctrl press may have left the row unselected; it joins the set before the parent hears
        // of the drag.
        ChangeSelection(hItem, kFocusAndSelected, kFocusAndSelected);
        if (!(GetStyle() & TVS_DISABLEDRAGDROP))
            NotifyItem(bRight ? TVN_BEGINRDRAG : TVN_BEGINDRAG, hItem, true, point);
    }
}

void CMultiTree::TrackRubberBand(bool bRight, UINT nFlags, CPoint point) {
    const bool shift = (nFlags & MK_SHIFT) != 0;
    const bool ctrl = (nFlags & MK_CONTROL) != 0;
    SetFocus();
    SetCapture();
    std::vector<HTREEITEM> pre;
    if (shift || ctrl)
        for (HTREEITEM h = FirstSelected(); h; h = NextSelected(h)) pre.push_back(h);

    SetTimer(kBandTimer, kBandTimerMs, nullptr);
    // The press point in content coordinates, so the band keeps its origin while it scrolls.
    CRect first;
    const int itemHeight = GetRootItem() && GetItemRect(GetRootItem(), first, FALSE) ? first.Height() : 0;
    // The vertical scroll position counts rows, the horizontal one pixels. A press at y 50 with
    // position 3 and rows of 16 gives 98; at position 5 the band starts at 98 - 80 = 18, moved up
    // with the content.
    const CPoint origin(point.x + GetScrollPos(SB_HORZ), point.y + GetScrollPos(SB_VERT) * itemHeight);
    const int dragX = ::GetSystemMetrics(SM_CXDRAG);
    const int dragY = ::GetSystemMetrics(SM_CYDRAG);

    bool started = false;
    bool drawn = false;
    CRect lastBand;
    MSG msg{};
    bool haveEndMsg = false;
    auto drawBand = [&](const CRect* band) {
        CClientDC dc(this);
        const CSize thin(1, 1);
        // Drawing inverts pixels, so handing over the last rectangle erases it; a null band erases
        // without drawing a new one.
        dc.DrawDragRect(band ? band : CRect(), band ? thin : CSize(0, 0), drawn ? &lastBand : nullptr, thin);
        drawn = band != nullptr;
        if (band) lastBand = *band;
    };
    auto mouseAt = [&](CPoint at) {
        if (!started) {
            // Inside the drag box the press may still be a click. Once started, the band goes on
            // even if the pointer returns there.
            if (std::abs(at.x - point.x) <= dragX && std::abs(at.y - point.y) <= dragY) return;
            started = true;
            if (!shift && !ctrl) {
                MarkAllVisible(FALSE);
                UpdateWindow();
            }
        }
        CRect client;
        GetClientRect(client);
        if (at.y < client.top)
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
        else if (at.y >= client.bottom)
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        if (at.x < client.left)
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
        else if (at.x >= client.right)
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        const CPoint from(origin.x - GetScrollPos(SB_HORZ), origin.y - GetScrollPos(SB_VERT) * itemHeight);
        CRect band(from, at);
        band.NormalizeRect();
        // The old band is erased before rows repaint, as inverting it over changed pixels would
        // leave traces.
        if (drawn) drawBand(nullptr);
        UpdateBandSelection(band, pre, ctrl, shift);
        drawBand(&band);
    };

    while (::GetCapture() == GetSafeHwnd()) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
            // The button-up is held back and dispatched once the timer, the capture and the click
            // notification are done with.
            haveEndMsg = true;
            break;
        }
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam == VK_ESCAPE) {
                // Escape also drops the selection that Shift or Ctrl had preserved.
                MarkAllVisible(FALSE);
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == GetSafeHwnd() && msg.wParam == kBandTimer) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            CRect client;
            GetClientRect(client);
            if (!client.PtInRect(cursor)) mouseAt(cursor);  // beyond the edge: keep scrolling
            continue;
        }
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == GetSafeHwnd()) {
            mouseAt(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (!::IsWindow(GetSafeHwnd())) return;
    KillTimer(kBandTimer);
    if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    if (drawn) drawBand(nullptr);
    // A plain click on empty space clears the selection.
    if (!started && !shift && !ctrl) MarkAllVisible(FALSE);
    NotifyItem(bRight ? NM_RCLICK : NM_CLICK, nullptr, true);
    if (haveEndMsg) ::DispatchMessage(&msg);
}

// Each visible row is set from two facts: whether the band touches it and whether it was selected
// before. Under Ctrl, with row 3 selected before and a band over rows 2 to 4, rows 2 and 4 are
// selected and 3 is cleared; when the band shrinks to row 2, row 3 comes back and 4 is cleared.
void CMultiTree::UpdateBandSelection(const CRect& band, std::vector<HTREEITEM>& preSelected, bool bCtrl,
                                     bool bShift) {
    std::vector<HTREEITEM>& pre = preSelected;  // Shift takes items out of it
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h)) {
        CRect row;
        if (!GetItemRect(h, row, FALSE)) continue;
        CRect overlap;
        const bool inside = overlap.IntersectRect(row, band) != FALSE;
        const auto found = std::find(pre.begin(), pre.end(), h);
        const bool preSelectedItem = found != pre.end();
        const bool selected = IsSelected(h);
        if (inside) {
            if (!selected && !preSelectedItem)
                ChangeSelection(h, TVIS_SELECTED, TVIS_SELECTED);
            else if (bCtrl && preSelectedItem) {
                // Ctrl inverts the pre-selection under the band.
                if (selected) ChangeSelection(h, 0, TVIS_SELECTED);
            } else if (bShift && preSelectedItem) {
                // Once taken out, the row counts as selected by the band, so it is deselected when
                // the band leaves it.
                pre.erase(found);
            }
        } else if (selected && !preSelectedItem) {
            ChangeSelection(h, 0, TVIS_SELECTED);
        } else if (preSelectedItem && !selected) {
            ChangeSelection(h, TVIS_SELECTED, TVIS_SELECTED);
        }
    }
    UpdateWindow();
}

// ---- keys and focus -------------------------------------------------------------------------

void CMultiTree::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!m_bMulti) return CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    const bool upDown = nChar == VK_UP || nChar == VK_DOWN;
    const bool shift = KeyHeld(VK_SHIFT);
    const bool ctrl = KeyHeld(VK_CONTROL);
    // Read before the base call, which may move the caret; next is counted from this row.
    const HTREEITEM caret = GetSelectedItem();
    if (upDown) {
        if (!m_hAnchor) m_hAnchor = caret;
        if (!shift && !ctrl) {
            // A plain arrow ends the range and clears the set before the base call moves the
            // caret.
            m_hAnchor = nullptr;
            MarkAllVisible(FALSE);
        }
    }
    // Ctrl with an arrow only scrolls in the tree control (the caret stays where it is); the
    // focus is moved below.
    if (upDown && ctrl && !shift)
        SendMessage(WM_VSCROLL, nChar == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0);
    else
        CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    if (!upDown || !caret || !(shift || ctrl)) return;
    HTREEITEM next = nChar == VK_UP ? GetPrevVisibleItem(caret) : GetNextVisibleItem(caret);
    // At the first or last row there is no neighbour, so the range or focus stays at the caret.
    if (!next) next = caret;
    if (shift)
        MarkRange(m_hAnchor, next, TRUE);
    else
        ChangeSelection(next, TVIS_FOCUSED, TVIS_FOCUSED);
}

// Selected rows look different with and without the focus, so their labels are repainted on both
// changes.
void CMultiTree::InvalidateSelected() {
    for (HTREEITEM h = FirstSelected(); h; h = NextSelected(h)) {
        CRect label;
        if (GetItemRect(h, label, TRUE)) InvalidateRect(label);
    }
}

void CMultiTree::OnSetFocus(CWnd* pOldWnd) {
    CTreeCtrl::OnSetFocus(pOldWnd);
    if (m_bMulti) InvalidateSelected();
}

void CMultiTree::OnKillFocus(CWnd* pNewWnd) {
    CTreeCtrl::OnKillFocus(pNewWnd);
    if (m_bMulti) InvalidateSelected();
}

BOOL CMultiTree::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_NOTIFY && m_bMulti) {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
        if (nm && nm->hdr.code == TVN_ITEMEXPANDING) {
            if (pResult) *pResult = 0;
            if ((nm->action & TVE_COLLAPSE) || (nm->action & TVE_COLLAPSERESET)) {
                const HTREEITEM item = nm->itemNew.hItem;
                const bool selected = item && IsSelected(item);
                // This runs before the rows are hidden, while the caret can still be found among
                // them.
                const bool caretInside = item && MarkChildren(item, FALSE, TRUE);
                // Left inside, the caret would be moved by the control to the collapsing parent
                // and select it. A parent that was selected already may take it.
                if (caretInside && !selected) SelectItem(nullptr);
            }
            return FALSE;  // the parent hears of it too
        }
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
}
