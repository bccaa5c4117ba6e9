/*
 * Keeps an ordered list of child controls and passes position, visibility, manager and painting on
 * to them. Changes to the list or the spacing ask for a new layout through NeedUpdate; SetPos then
 * places the children, stacked over the inner rectangle or along one axis with sizes from
 * PlanAxis. The axis layouts also set the scroll range, which SetScrollPos takes as its limit
 * before it runs SetPos again. List order is depth: painting runs forward and hit testing
 * backward, so the child painted last is found first.
 */
#include "duilib/UIContainer.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstring>

namespace DuiLib {

CContainerUI::~CContainerUI() {
    // Children go first, while this container can still be asked about them.
    std::vector<CControlUI*> items;
    // The list is emptied before the first delete, so an OnDestroy delegate that asks this
    // container for its items gets none instead of pointers to deleted children.
    items.swap(m_items);
    if (m_bAutoDestroy)
        for (CControlUI* item : items) delete item;
}

LPVOID CContainerUI::GetInterface(LPCTSTR name) {
    // IContainerUI is the second base and has its own address inside the object. A void pointer
    // loses that, so the caller must cast the result to exactly the type it asked for.
    if (name && std::strcmp(name, "IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (name && std::strcmp(name, "Container") == 0) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    const auto it = std::find(m_items.begin(), m_items.end(), control);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// The index is the control's final place, counted with the control already taken out. With A, B,
// C, D, moving A to 2 leaves B, C, D and then gives B, C, A, D.
bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    const auto it = std::find(m_items.begin(), m_items.end(), control);
    const int from = it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
    if (from < 0 || index < 0 || index >= static_cast<int>(m_items.size())) return false;
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + index, control);
    NeedUpdate();
    return true;
}

bool CContainerUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

// The container's own items (a list answers GetCount and GetItemAt for its rows instead).
bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (!control || index < 0 || index > static_cast<int>(m_items.size())) return false;
    m_items.insert(m_items.begin() + index, control);
    // Without a manager only the parent link is set and Init is held back; SetManager can run it
    // later, when it brings a manager down to the children.
    if (m_pManager)
        m_pManager->InitControls(control, this);
    else
        control->SetManager(nullptr, this, false);
    control->SetInternVisible(IsVisible());
    NeedUpdate();
    return true;
}

// Expects the control to be out of m_items already. With a manager the delete is put off, as the
// control may still be handling an event; without one it happens here and the pointer is dead on
// return.
void CContainerUI::Detach(CControlUI* control, bool doNotDestroy) {
    if (m_bAutoDestroy && !doNotDestroy) {
        if (m_pManager)
            m_pManager->AddDelayedCleanup(control);
        else
            delete control;
    }
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
    CControlUI* control = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    NeedUpdate();
    Invalidate();
    Detach(control, doNotDestroy);
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // The list is emptied first, as in the destructor. The offset returns to zero so that new
    // content starts at its beginning.
    items.swap(m_items);
    m_szScrollPos = SIZE{0, 0};
    NeedUpdate();
    Invalidate();
    for (CControlUI* item : items) Detach(item, false);
}

void CContainerUI::SetInset(RECT rc) {
    m_rcInset = rc;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    m_iChildPadding = padding;
    NeedUpdate();
}

void CContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
    m_bVScroll = vertical;
    m_bHScroll = horizontal;
    NeedUpdate();
}

// Limits the offset to the range from the last layout: with a range of 120, 130 becomes 120 and -8
// becomes 0. If that changes nothing, no layout is done.
void CContainerUI::SetScrollPos(SIZE pos) {
    pos.cx = std::clamp<LONG>(pos.cx, 0, std::max<LONG>(0, m_szScrollRange.cx));
    pos.cy = std::clamp<LONG>(pos.cy, 0, std::max<LONG>(0, m_szScrollRange.cy));
    if (pos.cx == m_szScrollPos.cx && pos.cy == m_szScrollPos.cy) return;
    m_szScrollPos = pos;
    // Moves the children to the new offset at once. The container's own rectangle stays the same,
    // so CControlUI::SetPos asks for no repaint and Invalidate has to.
    SetPos(m_rcItem);
    Invalidate();
}

void CContainerUI::LineUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - GetScrollLineSize()});
}

void CContainerUI::LineDown() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + GetScrollLineSize()});
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // Children go first, so they already have their manager when this container's own Init and its
    // OnInit delegates run.
    for (CControlUI* item : m_items) item->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

void CContainerUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    CControlUI::SetVisible(visible);
    // Passes on the resulting state, not the argument: a container shown inside a hidden parent
    // keeps its children hidden. A child's own m_bVisible is left alone, so showing the container
    // doesn't undo it.
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    for (CControlUI* item : m_items) item->SetInternVisible(IsVisible());
}

RECT CContainerUI::InnerRect() const {
    return RECT{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top,
                m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom};
}

void CContainerUI::SetPos(RECT rc, bool needInvalidate) {
    // Must come first, because InnerRect reads the position stored here. OnSize delegates
    // therefore run before the children are placed.
    CControlUI::SetPos(rc, needInvalidate);
    const RECT inner = InnerRect();
    for (CControlUI* item : m_items) {
        if (!item->IsVisible()) continue;
        const RECT pad = item->GetPadding();
        item->SetPos(RECT{inner.left + pad.left, inner.top + pad.top, inner.right - pad.right,
                          inner.bottom - pad.bottom},
                     needInvalidate);
    }
}

CControlUI* CContainerUI::FindControlAt(POINT pt) {
    if (!IsVisible() || !::PtInRect(&m_rcItem, pt)) return nullptr;
    const RECT inner = InnerRect();
    if (::PtInRect(&inner, pt))
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (CControlUI* found = (*it)->FindControlAt(pt)) return found;
    // With the mouse disabled, the container's bare area counts as a miss, while its children can
    // still be found.
    return IsMouseEnabled() ? this : nullptr;
}

void CContainerUI::DoEvent(TEventUI& event) {
    // The wheel is used up here if there is something to scroll, even at the end of the range.
    // Otherwise the base class hands it to the parent, so an outer container can scroll.
    if (event.Type == UIEVENT_SCROLLWHEEL && (m_bVScroll || m_bHScroll) &&
        (m_szScrollRange.cy > 0 || m_szScrollRange.cx > 0)) {
        if (GET_WHEEL_DELTA_WPARAM(event.wParam) > 0)
            LineUp();
        else
            LineDown();
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    const std::string_view n = name ? name : "";
    if (n == "inset")
        SetInset(ParseRect(value ? value : ""));
    else if (n == "childpadding")
        SetChildPadding(ParseInt(value ? value : ""));
    else if (n == "autodestroy")
        SetAutoDestroy(ParseBool(value ? value : ""));
    else if (n == "vscrollbar")
        EnableScrollBar(ParseBool(value ? value : ""), m_bHScroll);
    else if (n == "hscrollbar")
        EnableScrollBar(m_bVScroll, ParseBool(value ? value : ""));
    else
        CControlUI::SetAttribute(name, value);
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT area;
    if (!::IntersectRect(&area, &rcPaint, &m_rcItem)) return;
    CControlUI::DoPaint(hDC, area);
    if (m_items.empty()) return;
    CDC* dc = CDC::FromHandle(hDC);
    const int saved = dc->SaveDC();
    // Keeps children that reach past the container, such as scrolled ones, from painting outside
    // it. RestoreDC lifts this limit for whatever is painted next.
    dc->IntersectClipRect(&area);
    for (CControlUI* item : m_items) {
        if (!item->IsVisible()) continue;
        RECT inter;
        if (!::IntersectRect(&inter, &area, &item->GetPos())) continue;
        item->DoPaint(hDC, inter);
    }
    dc->RestoreDC(saved);
}

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "VerticalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "HorizontalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

namespace {

// One axis of a layout: the extent each visible child gets along it.
struct AxisPlan {
    // Holds one entry per child, with 0 for hidden ones, so indexes match the item list.
    std::vector<int> sizes;
    int total = 0;  // content extent, paddings included
};

// The first pass adds up paddings, gaps, fixed sizes and percentages; the second shares out the
// rest. With 300 available, a gap of 10, no paddings and children of fixed 50, proportion 50 and
// neither, 50 + 150 + 20 = 220 is used and the last child gets 80.
template <class FixedOf, class PadBefore, class PadAfter>
AxisPlan PlanAxis(const std::vector<CControlUI*>& items, int available, int childPadding, FixedOf fixedOf,
                  PadBefore padBefore, PadAfter padAfter) {
    AxisPlan plan;
    int used = 0;
    int autos = 0;
    int visible = 0;
    for (CControlUI* item : items) {
        if (!item->IsVisible()) continue;
        ++visible;
        used += padBefore(item) + padAfter(item);
        const int fixed = fixedOf(item);
        if (fixed > 0)
            used += fixed;
        else if (item->GetProportion() > 0)
            used += available * item->GetProportion() / 100;
        else
            ++autos;
    }
    if (visible > 1) used += childPadding * (visible - 1);
    int remaining = std::max(0, available - used);
    for (CControlUI* item : items) {
        if (!item->IsVisible()) {
            plan.sizes.push_back(0);
            continue;
        }
        const int fixed = fixedOf(item);
        int size;
        if (fixed > 0)
            size = fixed;
        else if (item->GetProportion() > 0)
            size = available * item->GetProportion() / 100;
        else {
            // Dividing by the number of children still waiting loses no pixel to rounding: 100
            // among three gives 33, then 67 / 2 = 33, then 34.
            size = autos > 0 ? remaining / autos : 0;
            remaining -= size;
            --autos;
        }
        plan.sizes.push_back(size);
    }
    plan.total = used;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->IsVisible() && fixedOf(items[i]) <= 0 && items[i]->GetProportion() <= 0)
            plan.total += plan.sizes[i];
    return plan;
}

}  // namespace

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    // Bypasses CContainerUI::SetPos, which would first stack the children over the whole inner
    // rectangle.
    CControlUI::SetPos(rc, needInvalidate);
    const RECT inner = InnerRect();
    const int available = inner.bottom - inner.top;
    const AxisPlan plan = PlanAxis(
        m_items, available, m_iChildPadding, [](CControlUI* c) { return c->GetFixedHeight(); },
        [](CControlUI* c) { return static_cast<int>(c->GetPadding().top); },
        [](CControlUI* c) { return static_cast<int>(c->GetPadding().bottom); });
    // Content of 400 in a space of 300 gives a range of 100. The line after it pulls back an
    // offset left over from longer content.
    m_szScrollRange.cy = m_bVScroll ? std::max(0, plan.total - available) : 0;
    m_szScrollPos.cy = std::min(m_szScrollPos.cy, m_szScrollRange.cy);
    int y = inner.top - m_szScrollPos.cy;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* item = m_items[i];
        if (!item->IsVisible()) continue;
        const RECT pad = item->GetPadding();
        y += pad.top;
        const int width = item->GetFixedWidth() > 0 ? item->GetFixedWidth()
                                                    : (inner.right - inner.left) - pad.left - pad.right;
        item->SetPos(RECT{inner.left + pad.left, y, inner.left + pad.left + width, y + plan.sizes[i]},
                     needInvalidate);
        // With y starting at 0, paddings of 2, a height of 20 and a gap of 4, the child lies from
        // 2 to 22 and y moves on to 28.
        y += plan.sizes[i] + pad.bottom + m_iChildPadding;
    }
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    const RECT inner = InnerRect();
    const int available = inner.right - inner.left;
    const AxisPlan plan = PlanAxis(
        m_items, available, m_iChildPadding, [](CControlUI* c) { return c->GetFixedWidth(); },
        [](CControlUI* c) { return static_cast<int>(c->GetPadding().left); },
        [](CControlUI* c) { return static_cast<int>(c->GetPadding().right); });
    m_szScrollRange.cx = m_bHScroll ? std::max(0, plan.total - available) : 0;
    m_szScrollPos.cx = std::min(m_szScrollPos.cx, m_szScrollRange.cx);
    // The same walk along x. With 200 available, a gap of 10 and two automatic children, they lie
    // at 0 to 95 and 105 to 200.
    int x = inner.left - m_szScrollPos.cx;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* item = m_items[i];
        if (!item->IsVisible()) continue;
        const RECT pad = item->GetPadding();
        x += pad.left;
        const int height = item->GetFixedHeight() > 0 ? item->GetFixedHeight()
                                                      : (inner.bottom - inner.top) - pad.top - pad.bottom;
        item->SetPos(RECT{x, inner.top + pad.top, x + plan.sizes[i], inner.top + pad.top + height},
                     needInvalidate);
        x += plan.sizes[i] + pad.right + m_iChildPadding;
    }
}

}  // namespace DuiLib
