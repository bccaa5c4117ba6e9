/*
 * Implements a list as two child controls, a header whose items define the columns and a scrolling
 * body that holds the rows, and builds a tree view on top of it. The list forwards element calls
 * to the body, numbers the rows and keeps the selected index in step as rows come and go. Mouse
 * events reach a row first, which calls back into its owner to select; wheel events end up at the
 * list, which scrolls or moves the selection. Tree nodes keep their own parent and child links,
 * while the tree flattens them into consecutive rows and hides those under a collapsed ancestor.
 */
#include "duilib/UIList.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

#include <algorithm>
#include <cstring>

namespace DuiLib {

LPVOID CListHeaderItemUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "ListHeaderItem") == 0) return this;
    return CLabelUI::GetInterface(name);
}

LPVOID CListHeaderUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "ListHeader") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

// Sets the internal visibility back to true after the base has added the item, so a column added
// under a hidden header still counts as visible when CListUI::SetPos collects the column widths.
bool CListHeaderUI::AddAt(CControlUI* control, int index) {
    if (!CHorizontalLayoutUI::AddAt(control, index)) return false;
    control->SetInternVisible(true);
    return true;
}

// One line is one row: the height of the first shown row, else the list's row height.
int CListBodyUI::GetScrollLineSize() const {
    for (CControlUI* item : m_items)
        if (item->IsVisible() && item->GetHeight() > 0) return item->GetHeight();
    // With no shown row of non-zero height, the step falls back to the configured row height, or
    // to 24 without an owner.
    return m_pOwner ? m_pOwner->GetItemHeight() : 24;
}

// The wheel is handed to the list rather than scrolled here, because the list decides between
// scrolling and moving the selection. Handling it in the base would bypass select-by-scroll mode.
void CListBodyUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_pOwner) {
        m_pOwner->DoEvent(event);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

CListUI::CListUI() : m_pHeader(new CListHeaderUI), m_pList(new CListBodyUI(this)) {
    // The calls are qualified because CListUI::AddAt sends controls to the body or the header.
    // These two are the list's real layout children; controls added later go inside one of them.
    CVerticalLayoutUI::AddAt(m_pHeader, 0);
    CVerticalLayoutUI::AddAt(m_pList, 1);
}

LPVOID CListUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "List") == 0) return static_cast<CListUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

CControlUI* CListUI::GetItemAt(int index) const {
    return m_pList->GetItemAt(index);
}

int CListUI::GetItemIndex(CControlUI* control) const {
    return m_pList->GetItemIndex(control);
}

bool CListUI::SetItemIndex(CControlUI* control, int index) {
    if (!m_pList->SetItemIndex(control, index)) return false;
    Reindex();
    return true;
}

int CListUI::GetCount() const {
    return m_pList->GetCount();
}

bool CListUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

// Header items are appended to the header and the index is ignored for them. Everything else goes
// to the body at the given index.
bool CListUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    if (control->GetInterface("ListHeaderItem")) return m_pHeader->Add(control);
    if (auto* item = static_cast<IListItemUI*>(control->GetInterface("ListItem"))) {
        item->SetOwner(this);
        // The default height is copied into the element once, and only if it has none of its own.
        // A later SetItemHeight therefore does not resize rows already added.
        if (control->GetFixedHeight() == 0) control->SetFixedHeight(m_nItemHeight);
    }
    if (!m_pList->AddAt(control, index)) return false;
    // Keeps the selection on the same element: with row 3 selected, an insert at 1 moves the index
    // to 4. With no selection, -1 is below every valid index and stays as it is.
    if (m_iCurSel >= index) ++m_iCurSel;
    Reindex();
    return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
    if (!m_pList->RemoveAt(index, doNotDestroy)) return false;
    // Removing the selected row clears the selection without sending "itemselect". Removing one
    // above it shifts the index: with row 5 selected, removing row 2 leaves 4.
    if (m_iCurSel == index)
        m_iCurSel = -1;
    else if (m_iCurSel > index)
        --m_iCurSel;
    Reindex();
    return true;
}

// Empties the body alone, so the header columns stay. The selection is reset first, so that it
// does not refer to a row while the rows are being removed.
void CListUI::RemoveAll() {
    m_iCurSel = -1;
    m_pList->RemoveAll();
}

// Each element stores its own row number, which it uses to select itself when pressed and to ask
// the text callback for its cells. The numbers must be refreshed after every insert, removal or
// move. A body control that is no list item takes up a number but is not told it.
void CListUI::Reindex() {
    for (int i = 0; i < m_pList->GetCount(); ++i)
        if (auto* item = static_cast<IListItemUI*>(m_pList->GetItemAt(i)->GetInterface("ListItem")))
            item->SetIndex(i);
}

// Selecting the current row again succeeds without a notification, and a row that is not a list
// item is refused before the old selection is touched. The second parameter is unused.
bool CListUI::SelectItem(int index, bool) {
    if (index == m_iCurSel) return true;
    if (index >= GetCount()) return false;
    CControlUI* next = index >= 0 ? GetItemAt(index) : nullptr;
    auto* nextItem = next ? static_cast<IListItemUI*>(next->GetInterface("ListItem")) : nullptr;
    if (index >= 0 && !nextItem) return false;
    if (CControlUI* old = GetItemAt(m_iCurSel))
        if (auto* item = static_cast<IListItemUI*>(old->GetInterface("ListItem"))) item->Select(false);
    // Stored before the notification so that a handler calling GetCurSel sees the new row. A
    // negative index ends at the next line, with no scrolling and no "itemselect".
    m_iCurSel = index;
    if (!nextItem) return true;
    nextItem->Select(true);
    // Bring the row into view.
    const RECT body = m_pList->GetPos();
    const RECT row = next->GetPos();
    // The scroll offset changes by just the hidden part. With a body from 100 to 300, a row at 310
    // to 334 adds 34, and a row whose top is at 80 subtracts 20.
    SIZE pos = m_pList->GetScrollPos();
    if (row.top < body.top)
        pos.cy -= body.top - row.top;
    else if (row.bottom > body.bottom)
        pos.cy += row.bottom - body.bottom;
    m_pList->SetScrollPos(pos);
    // Sent last, when selection and scroll position are settled, because the handler may change
    // the list. No member is read after the call.
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(index), m_iCurSel);
    return true;
}

// Walks from the current row in the given direction and skips hidden rows, such as those under a
// collapsed tree node. With no selection, a step of 1 starts at row 0, while a step of -1 starts
// at -2 and does nothing. At either end the selection stays put.
void CListUI::SelectStep(int step) {
    for (int i = m_iCurSel + step; i >= 0 && i < GetCount(); i += step)
        if (GetItemAt(i)->IsVisible()) {
            SelectItem(i);
            return;
        }
}

void CListUI::LineUp() {
    if (m_bScrollSelect)
        SelectStep(-1);
    else
        m_pList->LineUp();
}

void CListUI::LineDown() {
    if (m_bScrollSelect)
        SelectStep(1);
    else
        m_pList->LineDown();
}

void CListUI::SetPos(RECT rc, bool needInvalidate) {
    // The header is laid out even when hidden: its items are the columns of the rows.
    CControlUI::SetPos(rc, needInvalidate);
    // The base call is CControlUI's, not the vertical layout's, because the header and body are
    // placed by hand here. A visible header without a fixed height takes 24, so with an inner top
    // of 0 the body starts at 24.
    const RECT inner = InnerRect();
    const int headerHeight =
        !m_pHeader->IsVisible() ? 0 : (m_pHeader->GetFixedHeight() > 0 ? m_pHeader->GetFixedHeight() : 24);
    // A hidden header gets a rectangle of zero height but full width, so its items still receive
    // left and right edges. This must come before the loop below, which reads those edges.
    m_pHeader->SetPos(RECT{inner.left, inner.top, inner.right, inner.top + headerHeight}, needInvalidate);
    m_pList->SetPos(RECT{inner.left, inner.top + headerHeight, inner.right, inner.bottom}, needInvalidate);
    // Capped at 32, the size of rcColumn; further header items give the rows no cells.
    m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), 32);
    for (int i = 0; i < m_ListInfo.nColumns; ++i) {
        CControlUI* column = m_pHeader->GetItemAt(i);
        RECT r = column->GetPos();
        // A column hidden on its own keeps its slot with zero width, so the column numbers of the
        // cells after it do not shift.
        if (!column->IsVisible()) r.right = r.left;
        m_ListInfo.rcColumn[i] = r;
    }
}

void CListUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    // Null becomes an empty string because a string_view must not be built from a null pointer.
    // The original pointers are what the base class gets for names not handled here.
    const std::string_view n = name ? name : "";
    const std::string_view v = value ? value : "";
    if (n == "header")
        m_pHeader->SetVisible(v != "hidden");
    else if (n == "itemtextcolor")
        SetItemTextColor(ParseColor(v));
    else if (n == "itemselectedtextcolor")
        SetSelectedItemTextColor(ParseColor(v));
    else if (n == "itemselectedbkcolor")
        SetSelectedItemBkColor(ParseColor(v));
    else if (n == "itemhottextcolor")
        SetHotItemTextColor(ParseColor(v));
    else if (n == "itemhotbkcolor")
        SetHotItemBkColor(ParseColor(v));
    else if (n == "itembkcolor")
        SetItemBkColor(ParseColor(v));
    else if (n == "itemfont")
        SetItemFont(ParseInt(v));
    else if (n == "itemheight")
        SetItemHeight(ParseInt(v));
    else if (n == "itemtextpadding")
        m_ListInfo.rcTextPadding = ParseRect(v);
    else if (n == "scrollselect")
        SetScrollSelect(ParseBool(v));
    else if (n == "itemalign") {
        UINT& s = m_ListInfo.uTextStyle;
        // The three alignments exclude each other, so the old one is cleared before the new one is
        // set. DT_LEFT is zero, which means left alignment is simply the absence of the other two;
        // an unrecognised value also gives left.
        s &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        s |= v == "right" ? DT_RIGHT : v == "center" ? DT_CENTER : DT_LEFT;
    } else
        CVerticalLayoutUI::SetAttribute(name, value);
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        // Only the sign of the delta counts: each wheel event moves one step, however large the
        // delta is.
        if (GET_WHEEL_DELTA_WPARAM(event.wParam) > 0)
            LineUp();
        else
            LineDown();
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

// ---- Elements ---------------------------------------------------------------------------------

bool CListElementCore::Select(bool select) {
    if (m_bSelected == select) return true;
    m_bSelected = select;
    ElementControl()->Invalidate();
    return true;
}

// Returning true keeps the event from the base DoEvent, even when nothing was done, as for a
// disabled element or a plain mouse move. Wheel events are not among the cases, so they go on
// through the base class.
bool CListElementCore::HandleElementEvent(CControlUI* self, TEventUI& event) {
    CPaintManagerUI* pm = self->GetManager();
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            if (!self->IsEnabled() || !pm) return true;
            if (m_pOwner && m_iIndex >= 0) m_pOwner->SelectItem(m_iIndex);
            // The "itemselect" handler run by SelectItem may have destroyed this element, so the
            // manager is asked whether it still exists before it is used as a sender. The manager
            // pointer was copied at the top so that no member has to be read for this.
            if (pm->IsLive(self)) pm->SendNotify(self, DUI_MSGTYPE_ITEMCLICK);
            return true;
        case UIEVENT_DBLCLICK:
            if (self->IsEnabled() && pm) pm->SendNotify(self, DUI_MSGTYPE_DBCLICK);
            return true;
        case UIEVENT_MOUSEENTER:
            m_uButtonState |= UISTATE_HOT;
            self->Invalidate();
            return true;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            self->Invalidate();
            return true;
        case UIEVENT_BUTTONUP:
        case UIEVENT_MOUSEMOVE:
            return true;
        default:
            return false;
    }
}

void CListElementCore::PaintElementBk(HDC hDC, const RECT& rc) {
    if (!m_pOwner) return;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    DWORD color = info->dwBkColor;
    // Selected wins over hot, and hot over the normal colour. ElementTextColor uses the same
    // order, so background and text colours match.
    if (m_bSelected)
        color = info->dwSelectedBkColor;
    else if (m_uButtonState & UISTATE_HOT)
        color = info->dwHotBkColor;
    CRenderEngine::DrawColor(hDC, rc, color);
}

DWORD CListElementCore::ElementTextColor() const {
    if (!m_pOwner) return 0xFF000000;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    if (m_bSelected) return info->dwSelectedTextColor;
    if (m_uButtonState & UISTATE_HOT) return info->dwHotTextColor;
    return info->dwTextColor;
}

LPVOID CListTextElementUI::GetInterface(LPCTSTR name) {
    // The cast matters: the caller receives a void pointer and casts it to IListItemUI, which is
    // not the first base class here. Returning plain this would give the wrong address.
    if (name && std::strcmp(name, "ListItem") == 0) return static_cast<IListItemUI*>(this);
    if (name && (std::strcmp(name, "ListElement") == 0 || std::strcmp(name, "ListTextElement") == 0))
        return this;
    return CControlUI::GetInterface(name);
}

LPCTSTR CListTextElementUI::GetText(int column) const {
    return column >= 0 && column < static_cast<int>(m_texts.size())
               ? m_texts[static_cast<size_t>(column)].GetString()
               : "";
}

void CListTextElementUI::SetText(int column, LPCTSTR text) {
    // The limit of 32 matches the column array in TListInfoUI. Setting column 3 of an empty
    // element grows the vector to four entries, with the first three empty.
    if (column < 0 || column >= 32) return;
    if (static_cast<int>(m_texts.size()) <= column) m_texts.resize(static_cast<size_t>(column) + 1);
    m_texts[static_cast<size_t>(column)] = text;
    Invalidate();
}

SIZE CListTextElementUI::EstimateSize(SIZE) {
    return m_cxyFixed;
}

void CListTextElementUI::DoEvent(TEventUI& event) {
    if (!HandleElementEvent(this, event)) CControlUI::DoEvent(event);
}

// Draws one cell per column, taking the horizontal edges from the header and the vertical ones
// from the row. A column from 100 to 200 with the default padding of 2 puts its text between 102
// and 198. With no columns, the whole row is a single cell.
void CListTextElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT inter;
    if (!::IntersectRect(&inter, &rcPaint, &m_rcItem)) return;
    PaintElementBk(hDC, m_rcItem);
    if (!m_pOwner) return;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    IListCallbackUI* callback = m_pOwner->GetTextCallback();
    const int columns = std::max(info->nColumns, 1);
    for (int i = 0; i < columns; ++i) {
        RECT cell{m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
        if (info->nColumns > 0) {
            cell.left = info->rcColumn[i].left;
            cell.right = info->rcColumn[i].right;
        }
        cell.left += info->rcTextPadding.left;
        cell.right -= info->rcTextPadding.right;
        cell.top += info->rcTextPadding.top;
        cell.bottom -= info->rcTextPadding.bottom;
        DWORD color = ElementTextColor();
        LPCTSTR text = GetText(i);
        if (callback) {
            DWORD cellColor = 0;
            // The callback's text replaces the stored one, and its first argument is this element,
            // not the list. The colour starts at 0, so a callback that leaves it alone keeps the
            // list's colour.
            text = callback->GetItemText(this, m_iIndex, i, cellColor);
            // The selected and hot looks keep their own text colour.
            if (cellColor != 0 && !m_bSelected && !(m_uButtonState & UISTATE_HOT)) color = cellColor;
        }
        CRenderEngine::DrawText(hDC, m_pManager, cell, text, color, info->nFont, info->uTextStyle);
    }
}

LPVOID CListContainerElementUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "ListItem") == 0) return static_cast<IListItemUI*>(this);
    if (name && (std::strcmp(name, "ListElement") == 0 || std::strcmp(name, "ListContainerElement") == 0))
        return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (!HandleElementEvent(this, event)) CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT inter;
    if (!::IntersectRect(&inter, &rcPaint, &m_rcItem)) return;
    // The row background goes down first so that the contained controls are drawn over it.
    PaintElementBk(hDC, m_rcItem);
    CHorizontalLayoutUI::DoPaint(hDC, rcPaint);
}

// ---- Tree ---------------------------------------------------------------------------------------

CTreeNodeUI::CTreeNodeUI(CTreeNodeUI* parent) : m_pParentNode(nullptr) {
    if (parent) parent->AddChildNode(this);
}

CTreeNodeUI::~CTreeNodeUI() {
    if (m_pParentNode) std::erase(m_pParentNode->m_children, this);
    // Cutting the link first keeps a child's destructor from reaching back into this node's list
    // when the child is deleted below.
    for (CTreeNodeUI* child : m_children) child->m_pParentNode = nullptr;
    // Outside a tree the node owns its children; in a tree the rows belong to the tree's body.
    if (!m_pTreeView) {
        std::vector<CTreeNodeUI*> children;
        children.swap(m_children);
        for (CTreeNodeUI* child : children)
            if (!child->m_pTreeView) delete child;
    }
}

LPVOID CTreeNodeUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "TreeNode") == 0) return this;
    return CListContainerElementUI::GetInterface(name);
}

void CTreeNodeUI::SetItemText(LPCTSTR text) {
    m_sItemText = text;
    Invalidate();
}

CTreeNodeUI* CTreeNodeUI::GetChildNode(int index) const {
    return index >= 0 && index < GetCountChild() ? m_children[static_cast<size_t>(index)] : nullptr;
}

bool CTreeNodeUI::AddChildNode(CTreeNodeUI* node) {
    if (!node || node == this || node->m_pParentNode) return false;
    node->m_pParentNode = this;
    m_children.push_back(node);
    // Outside a tree only the links are made; the rows are created when the topmost node is added
    // to one. As an example, if this node is row 2 and its earlier children and their descendants
    // fill rows 3 and 4, the new node becomes row 5.
    if (m_pTreeView) {
        // After this node's row and the rows of the children it had before.
        int index = m_pTreeView->GetItemIndex(this);
        for (CTreeNodeUI* c : m_children)
            if (c != node) index = std::max(index, m_pTreeView->LastRowOf(c));
        ++index;
        m_pTreeView->InsertRows(node, index);
        m_pTreeView->UpdateNodeVisibility();
    }
    return true;
}

int CTreeNodeUI::GetTreeLevel() const {
    int level = 0;
    for (CTreeNodeUI* p = m_pParentNode; p; p = p->m_pParentNode) ++level;
    return level;
}

// Looks at the ancestors alone: a collapsed node is itself still shown, and a top-level node is
// always shown.
bool CTreeNodeUI::IsShownByAncestors() const {
    for (CTreeNodeUI* p = m_pParentNode; p; p = p->m_pParentNode)
        if (!p->m_bExpanded) return false;
    return true;
}

// Descendants keep their own expanded state, so reopening a node leaves the rows under a still
// collapsed child hidden.
void CTreeNodeUI::SetExpand(bool expand) {
    if (m_bExpanded == expand) return;
    m_bExpanded = expand;
    if (m_pTreeView) m_pTreeView->UpdateNodeVisibility();
    Invalidate();
}

bool CTreeNodeUI::Add(CControlUI* control) {
    if (control && control->GetInterface("TreeNode")) return AddChildNode(static_cast<CTreeNodeUI*>(control));
    return CListContainerElementUI::Add(control);
}

void CTreeNodeUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    const std::string_view n = name ? name : "";
    if (n == "itemtext")
        SetItemText(value);
    else if (n == "itemtextcolor")
        m_dwItemTextColor = ParseColor(value ? value : "");
    else if (n == "expand")
        SetExpand(ParseBool(value ? value : ""));
    else
        CListContainerElementUI::SetAttribute(name, value);
}

// A press on a node with children toggles it and then continues to the base class, which selects
// the row and sends "itemclick". Without a manager, or once the node is no longer live, it stops
// after the toggle.
void CTreeNodeUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_BUTTONDOWN && !m_children.empty() && IsEnabled()) {
        SetExpand(!m_bExpanded);
        if (!m_pManager || !m_pManager->IsLive(this)) return;
    }
    CListContainerElementUI::DoEvent(event);
}

void CTreeNodeUI::PaintText(HDC hDC) {
    const int indent = GetTreeLevel() * 16;
    // Each level indents by 16. For a level 2 node in a row starting at 0, the marker box runs
    // from 36 to 46 and the text starts at 48.
    const RECT box{m_rcItem.left + indent + 4, m_rcItem.top, m_rcItem.left + indent + 14, m_rcItem.bottom};
    DWORD color = m_dwItemTextColor != 0 && !m_bSelected ? m_dwItemTextColor : ElementTextColor();
    if (!m_children.empty()) {
        // A small triangle: pointing right when collapsed, down when expanded.
        const int cy = (box.top + box.bottom) / 2;
        // Builds the triangle from four one-pixel strips whose length shrinks from 8 to 2 by two
        // pixels each time: horizontal strips going down when expanded, vertical strips going
        // right when collapsed.
        for (int i = 0; i < 4; ++i) {
            if (m_bExpanded)
                CRenderEngine::DrawColor(hDC, RECT{box.left + i, cy - 2 + i, box.left + 8 - i, cy - 1 + i},
                                         color);
            else
                CRenderEngine::DrawColor(
                    hDC, RECT{box.left + 2 + i, cy - 4 + i, box.left + 3 + i, cy + 4 - i}, color);
        }
    }
    RECT rc{box.right + 2, m_rcItem.top, m_rcItem.right - 2, m_rcItem.bottom};
    const int font = m_pOwner ? m_pOwner->GetListInfo()->nFont : -1;
    CRenderEngine::DrawText(hDC, m_pManager, rc, m_sItemText.GetString(), color, font,
                            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
}

LPVOID CTreeViewUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "TreeView") == 0) return this;
    return CListUI::GetInterface(name);
}

// Takes the highest row in the whole subtree; a leaf gives its own row.
int CTreeViewUI::LastRowOf(CTreeNodeUI* node) const {
    int last = GetItemIndex(node);
    for (CTreeNodeUI* child : node->m_children) last = std::max(last, LastRowOf(child));
    return last;
}

// Adds the node and then its descendants depth first, with the shared index moving on after each
// row. A node with two leaf children inserted at 5 fills rows 5 to 7 and leaves the index at 8.
// The qualified AddAt is needed because the tree's own version would call back into this method.
void CTreeViewUI::InsertRows(CTreeNodeUI* node, int& index) {
    node->SetTreeView(this);
    CListUI::AddAt(node, index++);
    for (CTreeNodeUI* child : node->m_children) InsertRows(child, index);
}

bool CTreeViewUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CTreeViewUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    if (auto* node = static_cast<CTreeNodeUI*>(control->GetInterface("TreeNode"))) {
        if (index < 0 || index > GetCount()) return false;
        InsertRows(node, index);
        UpdateNodeVisibility();
        return true;
    }
    return CListUI::AddAt(control, index);
}

bool CTreeViewUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

// Relies on the descendants' rows lying directly after the node's row. Going from the last row up
// keeps the lower indices valid: for a node at 2 whose last descendant is at 5, rows 5, 4 and 3 go
// before 2.
bool CTreeViewUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (!control) return false;
    if (auto* node = static_cast<CTreeNodeUI*>(control->GetInterface("TreeNode"))) {
        // The node's descendants go with it, last row first.
        for (int i = LastRowOf(node); i > index; --i) CListUI::RemoveAt(i, doNotDestroy);
    }
    return CListUI::RemoveAt(index, doNotDestroy);
}

void CTreeViewUI::RemoveAll() {
    CListUI::RemoveAll();
}

void CTreeViewUI::SetItemExpand(bool expand, CTreeNodeUI* node) {
    if (node) node->SetExpand(expand);
}

// Overwrites the visibility of every node row, so a value set on a node by hand lasts only until
// the next expand, collapse or insert. Rows that are not nodes are left alone.
void CTreeViewUI::UpdateNodeVisibility() {
    for (int i = 0; i < GetCount(); ++i)
        if (auto* node = static_cast<CTreeNodeUI*>(GetItemAt(i)->GetInterface("TreeNode")))
            node->SetVisible(node->IsShownByAncestors());
}

}  // namespace DuiLib
