/*
 * Implements the behaviour shared by controls, along with a small pointer array and the delegate
 * lists behind the control's events. Setters store a value and then ask the manager for a repaint
 * (Invalidate) or a new layout (NeedUpdate, NeedParentUpdate); before SetManager supplies a
 * manager, those requests reach nobody. Events pass the OnEvent delegates, then DoEvent, then
 * climb to the parents. SetAttribute turns skin text into calls of the same setters, and DoPaint
 * runs the painting steps that derived controls replace one by one.
 */
#include "duilib/UIControl.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

#include <cstring>

namespace DuiLib {

void* CStdPtrArray::GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_items[static_cast<size_t>(index)] : nullptr;
}

bool CStdPtrArray::Add(void* item) {
    m_items.push_back(item);
    return true;
}

bool CStdPtrArray::InsertAt(int index, void* item) {
    if (index < 0 || index > GetSize()) return false;
    m_items.insert(m_items.begin() + index, item);
    return true;
}

bool CStdPtrArray::Remove(int index) {
    if (index < 0 || index >= GetSize()) return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

int CStdPtrArray::Find(void* item) const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_items[static_cast<size_t>(i)] == item) return i;
    return -1;
}

void CEventSource::operator-=(const CDelegate& d) {
    for (auto it = m_delegates.begin(); it != m_delegates.end(); ++it)
        if (*it == d) {
            m_delegates.erase(it);
            return;
        }
}

bool CEventSource::operator()(void* param) const {
    // A copy: a delegate may add or remove delegates of this source while it runs.
    const std::vector<CDelegate> delegates = m_delegates;
    // Stops at the first delegate that returns false and reports that; with no delegates the
    // result is true. A delegate removed during the run is still called, since the loop goes over
    // the copy.
    for (const CDelegate& d : delegates)
        if (!d(param)) return false;
    return true;
}

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // Destructors of derived classes have already run, so a delegate meets a plain CControlUI
    // here, with its own members still intact.
    OnDestroy(this);
    if (m_pManager) m_pManager->ReapObjects(this);
}

void CControlUI::SetName(LPCTSTR name) {
    // Kept because the manager is told both the old name and the control that now carries the new
    // one.
    const CDuiString old = m_sName;
    m_sName = name;
    if (m_pManager) m_pManager->NameChanged(this, old);
}

LPVOID CControlUI::GetInterface(LPCTSTR name) {
    if (name && std::strcmp(name, "Control") == 0) return this;
    return nullptr;
}

bool CControlUI::Activate() {
    return IsVisible() && IsEnabled();
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    m_pManager = manager;
    m_pParent = parent;
    // Manager and parent are set by now, so DoInit and the OnInit delegates can use them.
    if (init && manager) Init();
}

void CControlUI::SetText(LPCTSTR text) {
    if (m_sText == CDuiString(text)) return;
    m_sText = text;
    Invalidate();
}

void CControlUI::SetBkColor(DWORD argb) {
    m_dwBackColor = argb;
    Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR desc) {
    m_sBkImage = desc;
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD argb) {
    m_dwBorderColor = argb;
    Invalidate();
}

void CControlUI::SetBorderSize(RECT rc) {
    m_rcBorderSize = rc;
    Invalidate();
}

void CControlUI::SetPos(RECT rc, bool needInvalidate) {
    // A rectangle turned inside out, as when paddings exceed the room, becomes empty: left 50 and
    // right 30 give 50 to 50.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    const RECT old = m_rcItem;
    m_rcItem = rc;
    m_bUpdateNeeded = false;
    // A moved control needs both places repainted: the old one to clear it and the new one to show
    // it.
    if (needInvalidate && m_pManager && std::memcmp(&old, &rc, sizeof(RECT)) != 0) {
        m_pManager->Invalidate(old);
        m_pManager->Invalidate(rc);
    }
    // Sent even when the rectangle is the same as before.
    OnSize(this);
}

void CControlUI::SetPadding(RECT rc) {
    m_rcPadding = rc;
    NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx) {
    // Negative sizes are ignored, while 0 is stored and means "no fixed size" to the layouts.
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetProportion(int percent) {
    m_nProportion = percent < 0 ? 0 : percent;
    NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE) {
    return m_cxyFixed;
}

void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    const bool wasVisible = IsVisible();
    m_bVisible = visible;
    // Hiding a control that its parent already hides changes nothing on screen, so no layout is
    // requested. Otherwise the parent has to lay out again, because the siblings may move.
    if (IsVisible() != wasVisible) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool visible) {
    m_bInternVisible = visible;
}

void CControlUI::SetEnabled(bool enable) {
    m_bEnabled = enable;
    Invalidate();
}

CControlUI* CControlUI::FindControlAt(POINT pt) {
    if (!IsVisible() || !::PtInRect(&m_rcItem, pt)) return nullptr;
    return this;
}

void CControlUI::Invalidate() {
    if (m_pManager && IsVisible()) m_pManager->InvalidateShown(this);
}

void CControlUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    if (m_pManager) m_pManager->NeedUpdate(this);
}

// A change of size, padding or visibility also shifts the neighbours, so the parent is laid out; a
// control without a parent lays out itself.
void CControlUI::NeedParentUpdate() {
    if (m_pParent)
        m_pParent->NeedUpdate();
    else
        NeedUpdate();
}

bool CControlUI::SetTimer(UINT id, UINT elapse) {
    return m_pManager && m_pManager->SetTimer(this, id, elapse);
}

void CControlUI::KillTimer(UINT id) {
    if (m_pManager) m_pManager->KillTimer(this, id);
}

void CControlUI::Init() {
    DoInit();
    OnInit(this);
}

void CControlUI::Event(TEventUI& event) {
    // A delegate that returns false keeps the event from DoEvent, and so from the parents too.
    if (OnEvent(&event)) DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER) {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    }
    // Goes to the parent's DoEvent, not its Event, so the parent's OnEvent delegates don't see
    // events that climb up from children.
    if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    const std::string_view n = name ? name : "";
    const std::string_view v = value ? value : "";
    if (n == "name")
        SetName(value);
    else if (n == "text")
        SetText(value);
    else if (n == "userdata")
        SetUserData(value);
    else if (n == "tag")
        SetTag(static_cast<UINT_PTR>(ParseInt(v)));
    else if (n == "pos") {
        // For 10,20,110,50 the corner is 10,20 and the fixed size is 100 by 30.
        const RECT rc = ParseRect(v);
        m_cXY = SIZE{rc.left, rc.top};
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (n == "width")
        SetFixedWidth(ParseInt(v));
    else if (n == "height")
        SetFixedHeight(ParseInt(v));
    else if (n == "padding")
        SetPadding(ParseRect(v));
    else if (n == "proportion")
        SetProportion(ParseInt(v));
    else if (n == "visible")
        SetVisible(ParseBool(v));
    else if (n == "enabled")
        SetEnabled(ParseBool(v));
    else if (n == "mouse")
        SetMouseEnabled(ParseBool(v));
    else if (n == "bkcolor")
        SetBkColor(ParseColor(v));
    else if (n == "bkimage")
        SetBkImage(value);
    else if (n == "bordercolor")
        SetBorderColor(ParseColor(v));
    else if (n == "bordersize") {
        // A single number such as 2 stands for all four sides.
        if (v.find(',') == std::string_view::npos) {
            const LONG w = ParseInt(v);
            SetBorderSize(RECT{w, w, w, w});
        } else {
            SetBorderSize(ParseRect(v));
        }
    } else if (n == "trigger")
        m_sTrigger = value;
    else if (n == "triggerdata")
        m_sTriggerData = value;
    // Anything else is not ours: ignored, as the skin format says.
}

CControlUI* CControlUI::ApplyAttributeList(LPCTSTR list) {
    if (!list) return this;
    // SetAttribute is virtual, so a derived class gets to handle each pair before this class does.
    for (const auto& [name, value] : ParseAttributeList(list)) SetAttribute(name.c_str(), value.c_str());
    return this;
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT inter;
    if (!::IntersectRect(&inter, &rcPaint, &m_rcItem)) return;
    // Later steps cover earlier ones, so the border ends up on top. The intersection only decides
    // whether to paint; the steps work from the full m_rcItem and leave the cutting to the clip
    // region.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (!m_sBkImage.IsEmpty()) DrawImage(hDC, m_sBkImage.GetString());
}

void CControlUI::PaintBorder(HDC hDC) {
    CRenderEngine::DrawBorder(hDC, m_rcItem, m_rcBorderSize, m_dwBorderColor);
}

bool CControlUI::DrawImage(HDC hDC, LPCTSTR desc) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcItem, desc);
}

void CControlUI::FireTrigger() {
    if (m_sTrigger.IsEmpty() || !m_pManager) return;
    CControlUI* target = m_pManager->FindControl(m_sTrigger.GetString());
    if (!target) return;
    // The data has to be in place before the notification, so that a listener can read it from the
    // target, which is the sender here. It replaces the user data the target had.
    target->SetUserData(m_sTriggerData.GetString());
    m_pManager->SendNotify(target, DUI_MSGTYPE_TRIGGER);
}

}  // namespace DuiLib
