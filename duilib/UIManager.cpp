/*
 * Runs the control tree of one window: MessageHandler offers a message to the filters, then turns
 * paint, size, timer and mouse messages into layout, drawing and control events. The set m_live
 * ties the parts together: InitControls enters controls, ReapObjects takes them out with their
 * timers, names and queued notifications, and SendNotify and the layout pass check it before using
 * a pointer they kept. Layout is lazy: NeedUpdate marks and invalidates, and LayOutBeforePaint
 * does the work at the next paint. Asynchronous notifications and delayed deletions share one
 * posted message. Init has to supply the window first, since without it messages are ignored and
 * timers refused.
 */
#include "duilib/UIManager.h"

#include "duilib/UIContainer.h"
#include "duilib/UIControl.h"
#include "duilib/UIParse.h"
#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Image.h"
#include "platform/user/BufferedPaint.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace DuiLib {
namespace {

HINSTANCE g_instance = nullptr;
// A function-local static is built at its first use, so a call made during static initialisation
// of another file still finds a constructed string.
CDuiString& ResourcePath() {
    static CDuiString path;
    return path;
}

// The size is passed negated because GDI reads a negative height as character height and a
// positive one as cell height: size 12 becomes -12.
std::unique_ptr<CFont> MakeFont(const TFontInfo& info) {
    auto font = std::make_unique<CFont>();
    font->CreateFont(-info.iSize, 0, 0, 0, info.bBold ? FW_BOLD : FW_NORMAL, info.bItalic, info.bUnderline, 0,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     info.sFontName.GetString());
    return font;
}

// Refuses null and duplicates, so a receiver is called once per notification and a single removal
// is enough.
template <class T>
bool AddUnique(std::vector<T*>& list, T* item) {
    if (!item || std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.push_back(item);
    return true;
}

template <class T>
bool RemoveItem(std::vector<T*>& list, T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() {
    m_defaultFont.first.sFontName = "宋体";
    // Name and size are set before MakeFont reads them. The font exists from construction on,
    // which lets GetFont dereference the default without a null check.
    m_defaultFont.first.iSize = 12;
    m_defaultFont.second = MakeFont(m_defaultFont.first);
}

// Timers stop first. The root is then deleted explicitly, while the tables are still alive: left
// to member destruction it would go after m_live, m_names and the timers, which are declared
// later, and a control calling back into the manager would reach destroyed containers.
CPaintManagerUI::~CPaintManagerUI() {
    for (const TimerInfo& t : m_timers)
        if (m_hWndPaint) ::KillTimer(m_hWndPaint, t.winId);
    m_timers.clear();
    m_asyncNotify.clear();
    m_pRoot.reset();
    FlushDelayed();
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) {
    g_instance = instance;
}

HINSTANCE CPaintManagerUI::GetInstance() {
    return g_instance;
}

void CPaintManagerUI::SetResourcePath(LPCTSTR path) {
    CDuiString p = path ? path : "";
    // The path is later joined to file names by plain concatenation, so it has to end in a
    // separator: C:\skin becomes C:\skin\. An empty path stays empty and leaves the names
    // relative.
    if (!p.IsEmpty() && p[p.GetLength() - 1] != '\\' && p[p.GetLength() - 1] != '/') p += '\\';
    ResourcePath() = p;
}

CDuiString CPaintManagerUI::GetResourcePath() {
    return ResourcePath();
}

void CPaintManagerUI::Init(HWND hWnd) {
    m_hWndPaint = hWnd;
}

SIZE CPaintManagerUI::GetClientSize() const {
    RECT rc{};
    if (m_hWndPaint) ::GetClientRect(m_hWndPaint, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Takes ownership of the root. Hot and pushed pointers are cleared before the old tree is deleted,
// so they cannot point into it. A null root just removes the tree and returns false.
bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    m_pEventHover = m_pEventClick = nullptr;
    m_pRoot.reset(root);
    if (!root) return false;
    NeedUpdate();
    return InitControls(root, nullptr);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (!control) return false;
    // Registers the subtree first, so that DoInit of any control finds its neighbours by name.
    struct Walk {
        static void Register(CPaintManagerUI* pm, CControlUI* c) {
            // A control added again (after a removal that kept it) is registered once.
            const bool fresh = pm->m_live.insert(c).second;
            // The name is entered only for a control new to m_live; m_names is a multimap and
            // would otherwise collect a second entry for the same control.
            if (fresh && !c->GetName().IsEmpty())
                pm->m_names.emplace(std::string(c->GetName().GetString()), c);
            if (auto* box = static_cast<IContainerUI*>(c->GetInterface("IContainer")))
                for (int i = 0; i < box->GetCount(); ++i) Register(pm, box->GetItemAt(i));
        }
    };
    Walk::Register(this, control);
    // Runs after the whole subtree is registered. Without an explicit parent, the control keeps
    // the one it already has.
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    return true;
}

void CPaintManagerUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::NeedUpdate(CControlUI* control) {
    if (!control || control == m_pRoot.get()) {
        NeedUpdate();
        return;
    }
    const RECT& rc = control->GetPos();
    if (rc.right <= rc.left || rc.bottom <= rc.top || !IsLive(control)) {
        NeedUpdate();  // never placed yet (or not ours): its place comes from the whole layout
        return;
    }
    // A control waits in the list once however often it asks. The invalidation that follows brings
    // the paint in which LayOutBeforePaint serves it.
    if (std::find(m_layoutWaiting.begin(), m_layoutWaiting.end(), control) == m_layoutWaiting.end())
        m_layoutWaiting.push_back(control);
    InvalidateShown(control);
}

void CPaintManagerUI::InvalidateShown(const CControlUI* control) {
    // A control is painted only inside its ancestors: the part outside them never changes.
    RECT shown = control->GetPos();
    // Clips against each ancestor in turn. A control spanning 0 to 300 vertically in a parent
    // spanning 0 to 200 invalidates only 0 to 200; an empty intersection means nothing of it
    // shows, so no repaint is asked for.
    for (const CControlUI* p = control->GetParent(); p; p = p->GetParent())
        if (!::IntersectRect(&shown, &shown, &p->GetPos())) return;
    Invalidate(shown);
}

void CPaintManagerUI::UpdateLayout() {
    if (!m_pRoot || !m_hWndPaint) return;
    // Cleared before SetPos, so that a NeedUpdate made by a control during the layout stays set
    // for the next paint.
    m_bUpdateNeeded = false;
    RECT rc{};
    ::GetClientRect(m_hWndPaint, &rc);
    // A minimised window has an empty client area. Laying out in it would give the controls
    // useless places, so the request is kept until there is room.
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
        m_bUpdateNeeded = true;
        return;
    }
    // The full layout answers the waiting controls as well. The list is emptied before SetPos so
    // that requests made during the layout survive.
    m_layoutWaiting.clear();
    m_pRoot->SetPos(rc, false);
}

void CPaintManagerUI::LayOutBeforePaint() {
    if (m_bUpdateNeeded) {
        UpdateLayout();
        return;
    }
    if (m_layoutWaiting.empty()) return;
    // Outer controls first: laying one out lays out its subtree, which then asks no more. The
    // rectangles were invalidated when the controls asked, and children are painted only inside
    // their parents, so the children's moves need no invalidation of their own.
    std::vector<std::pair<int, CControlUI*>> waiting;
    for (CControlUI* control : m_layoutWaiting) {
        // Checked before the walk up the parents, which would read a deleted control.
        if (!IsLive(control)) continue;
        int depth = 0;
        for (CControlUI* p = control->GetParent(); p; p = p->GetParent()) ++depth;
        waiting.emplace_back(depth, control);
    }
    // SetPos may lead to new NeedUpdate(control) calls that append to this list, so it is emptied
    // first and the loop below runs over the local copy.
    m_layoutWaiting.clear();
    // The depth is the number of ancestors, so a panel at depth 1 comes before a list at depth 3
    // inside it; equal depths keep the order in which they asked.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Checked again for each control, because an earlier SetPos may have deleted it, hidden it or
    // already laid it out as part of an outer subtree.
    for (const auto& [depth, control] : waiting)
        if (IsLive(control) && control->IsVisible() && control->IsUpdateNeeded())
            control->SetPos(control->GetPos(), false);
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, &rc, FALSE);
}

// Names need not be unique; when several controls share one, which of them is returned is
// unspecified.
CControlUI* CPaintManagerUI::FindControl(LPCTSTR name) const {
    if (!name) return nullptr;
    const auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    return m_pRoot ? m_pRoot->FindControlAt(pt) : nullptr;
}

// Searches depth first, the parent itself included, and returns the first match. It walks the tree
// instead of m_names, so the result is limited to this subtree and does not depend on
// registration.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, LPCTSTR name) const {
    if (!parent || !name) return nullptr;
    if (parent->GetName() == CDuiString(name)) return parent;
    if (auto* box = static_cast<IContainerUI*>(parent->GetInterface("IContainer")))
        for (int i = 0; i < box->GetCount(); ++i)
            if (CControlUI* found = FindSubControlByName(box->GetItemAt(i), name)) return found;
    return nullptr;
}

// Call it after the control has taken its new name, passing the old one. An unregistered control
// is ignored, since InitControls enters its current name later.
void CPaintManagerUI::NameChanged(CControlUI* control, const CDuiString& oldName) {
    if (!IsLive(control)) return;
    if (!oldName.IsEmpty()) {
        auto range = m_names.equal_range(oldName.GetString());
        // Other controls may hold the same name, so only the entry of this control goes. The loop
        // has to stop there because erasing invalidates the iterator.
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == control) {
                m_names.erase(it);
                break;
            }
    }
    if (!control->GetName().IsEmpty()) m_names.emplace(std::string(control->GetName().GetString()), control);
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR name, int size, bool bold, bool underline, bool italic) {
    TFontInfo info;
    info.sFontName = name ? name : "宋体";
    info.iSize = size;
    info.bBold = bold;
    info.bUnderline = underline;
    info.bItalic = italic;
    // Replaces and destroys the previous CFont, so callers should ask GetFont again instead of
    // keeping a handle across this call.
    m_defaultFont = {info, MakeFont(info)};
}

HFONT CPaintManagerUI::AddFont(int id, LPCTSTR name, int size, bool bold, bool underline, bool italic) {
    TFontInfo info;
    info.sFontName = name ? name : "宋体";
    info.iSize = size;
    info.bBold = bold;
    info.bUnderline = underline;
    info.bItalic = italic;
    // An id already in use gets the new font in the same slot; fonts under other ids are
    // untouched, because map nodes do not move.
    auto& slot = m_fonts[id];
    slot = {info, MakeFont(info)};
    return *slot.second;
}

HFONT CPaintManagerUI::GetFont(int id) {
    const auto it = m_fonts.find(id);
    return it == m_fonts.end() ? static_cast<HFONT>(*m_defaultFont.second)
                               : static_cast<HFONT>(*it->second.second);
}

// The pointer leads into the manager's own storage and stays usable when fonts are added; setting
// the same font again changes what it points to.
const TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
    const auto it = m_fonts.find(id);
    return it == m_fonts.end() ? &m_defaultFont.first : &it->second.first;
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR controlName, LPCTSTR list) {
    // A null list is stored as an empty string, so a later lookup tells a name with an empty list
    // from an unknown one, which gives null. A repeated name replaces its list.
    if (controlName) m_defaultAttrs[controlName] = list ? list : "";
}

LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR controlName) const {
    if (!controlName) return nullptr;
    const auto it = m_defaultAttrs.find(controlName);
    // The text belongs to the map and is valid until the list of that name is set again.
    return it == m_defaultAttrs.end() ? nullptr : it->second.c_str();
}

void CPaintManagerUI::AddConstantAttributeList(LPCTSTR name, LPCTSTR list) {
    if (name) m_constantAttrs[name] = list ? list : "";
}

LPCTSTR CPaintManagerUI::GetConstantAttributeList(LPCTSTR name) const {
    if (!name) return nullptr;
    const auto it = m_constantAttrs.find(name);
    return it == m_constantAttrs.end() ? nullptr : it->second.c_str();
}

// Bad arguments are refused before the subscript, which creates the group when it is new. A
// control already in the group is not added twice, and false is returned.
bool CPaintManagerUI::AddOptionGroup(LPCTSTR group, CControlUI* control) {
    if (!group || !*group || !control) return false;
    CStdPtrArray& list = m_optionGroups[group];
    if (list.Find(control) >= 0) return false;
    return list.Add(control);
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCTSTR group) {
    if (!group) return nullptr;
    const auto it = m_optionGroups.find(group);
    return it == m_optionGroups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR group, CControlUI* control) {
    CStdPtrArray* list = GetOptionGroup(group);
    if (!list) return;
    list->Remove(list->Find(control));
    // An emptied group is erased, so GetOptionGroup returns null for it and a list pointer
    // obtained earlier is no longer valid.
    if (list->IsEmpty()) m_optionGroups.erase(group);
}

void CPaintManagerUI::RemoveAllOptionGroups() {
    m_optionGroups.clear();
}

CDuiString CPaintManagerUI::SkinFilePath(LPCTSTR relative) {
    // The check is made on the relative part, before joining; callers recognise a refusal by the
    // empty string.
    if (!relative || !IsSafeSkinPath(relative)) return CDuiString();
    return ResourcePath() + relative;
}

// The cache key is the name exactly as passed, so two spellings of one file are loaded separately.
// The manager owns the images and keeps them until it is destroyed, so callers may hold the
// pointer that long.
const CImage* CPaintManagerUI::GetImage(LPCTSTR file) {
    if (!file || !*file) return nullptr;
    const auto it = m_images.find(file);
    if (it != m_images.end()) return it->second.get();
    const CDuiString path = SkinFilePath(file);
    std::unique_ptr<CImage> image;
    if (path.IsEmpty()) {
        CDuiString trace;
        trace.Format("DuiLib: image path refused: %s\n", file);
        ::OutputDebugString(trace.GetString());
    } else {
        image = std::make_unique<CImage>();
        if (FAILED(image->Load(path.GetString()))) {
            CDuiString trace;
            trace.Format("DuiLib: image not loaded: %s\n", path.GetString());
            ::OutputDebugString(trace.GetString());
            // Resetting turns a failed load into the same null entry as a refused path.
            image.reset();
        }
    }
    // A missing or refused image is remembered too, so it is not looked for at every paint.
    return m_images.emplace(file, std::move(image)).first->second.get();
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    return AddUnique(m_notifiers, notifier);
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    return RemoveItem(m_notifiers, notifier);
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
    return AddUnique(m_preFilters, filter);
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
    return RemoveItem(m_preFilters, filter);
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    return AddUnique(m_filters, filter);
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    return RemoveItem(m_filters, filter);
}

void CPaintManagerUI::SendNotify(CControlUI* control, LPCTSTR type, WPARAM wParam, LPARAM lParam,
                                 bool async) {
    TNotifyUI msg;
    msg.pSender = control;
    msg.sType = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
    // Mouse position and time are stamped on every pass. A queued message is stamped again when
    // FlushAsync sends it, so receivers see the values at delivery, not at queuing.
    msg.ptMouse = m_ptLastMouse;
    msg.dwTimestamp = ::GetTickCount();
    if (async) {
        m_asyncNotify.push_back(msg);
        // One posted message serves the whole queue. Without a window the notification simply
        // waits in the queue.
        if (!m_bAsyncPosted && m_hWndPaint) {
            m_bAsyncPosted = true;
            ::PostMessage(m_hWndPaint, WM_DUI_ASYNC, 0, 0);
        }
        return;
    }
    CControlUI* sender = msg.pSender;
    if (!sender || !IsLive(sender)) return;
    // The sender sees its notification first and can stop it by returning false.
    if (!sender->OnNotify(&msg)) return;
    // A copy, because receivers may add or remove notifiers and so invalidate iterators of the
    // member. One added meanwhile first hears the next notification.
    const std::vector<INotifyUI*> notifiers = m_notifiers;
    for (INotifyUI* notifier : notifiers) {
        // A receiver may delete the sender (or unregister a later receiver): what is left of the
        // notification is dropped then.
        if (!IsLive(sender)) return;
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) continue;
        notifier->Notify(msg);
    }
}

void CPaintManagerUI::FlushAsync() {
    // Cleared before delivery, so that a notification queued by a receiver posts a new message.
    // The swap gives the loop a fixed list. ReapObjects cannot reach that local list, but the
    // IsLive check in SendNotify drops messages of controls reaped during the loop.
    m_bAsyncPosted = false;
    std::vector<TNotifyUI> queued;
    queued.swap(m_asyncNotify);
    for (TNotifyUI& msg : queued) SendNotify(msg, false);
}

// Control ids are local: two controls may both use id 1, since each pair of control and id gets
// its own window timer id. Setting an existing pair restarts its timer with the new interval and
// adds no entry.
bool CPaintManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapse) {
    if (!control || !m_hWndPaint || !IsLive(control)) return false;
    for (const TimerInfo& t : m_timers)
        if (t.control == control && t.localId == id)
            return ::SetTimer(m_hWndPaint, t.winId, elapse, nullptr) != 0;
    const UINT_PTR winId = m_nextTimerId++;
    // The entry is made only once Windows has accepted the timer, so m_timers lists no timer that
    // failed to start.
    if (!::SetTimer(m_hWndPaint, winId, elapse, nullptr)) return false;
    m_timers.push_back(TimerInfo{control, id, winId});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT id) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
        if (it->control == control && it->localId == id) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->winId);
            m_timers.erase(it);
            return true;
        }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->control == control) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->winId);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::SetCapture() {
    if (m_hWndPaint) ::SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
    // The flag keeps this from releasing a capture the manager did not take. It is cleared after
    // the call, so the WM_CAPTURECHANGED sent during it still finds the flag set and, when passed
    // to MessageHandler, drops the pushed control.
    if (m_bMouseCapture) ::ReleaseCapture();
    m_bMouseCapture = false;
}

// Goes through the children first, while the container can still list them. It deletes nothing and
// sends no leave event; it only removes what the manager knows about the control.
void CPaintManagerUI::ReapObjects(CControlUI* control, bool subtree) {
    if (!control) return;
    if (subtree)
        if (auto* box = static_cast<IContainerUI*>(control->GetInterface("IContainer")))
            for (int i = 0; i < box->GetCount(); ++i) ReapObjects(box->GetItemAt(i), true);
    // Makes a second call for the same control cheap and harmless, such as one after
    // AddDelayedCleanup has already reaped it.
    if (!m_live.erase(control)) return;
    std::erase(m_layoutWaiting, control);
    KillTimer(control);
    // Compares pointers over the whole table, so the entry is found whatever the control's name is
    // at this moment.
    for (auto it = m_names.begin(); it != m_names.end();) {
        if (it->second == control)
            it = m_names.erase(it);
        else
            ++it;
    }
    for (auto it = m_optionGroups.begin(); it != m_optionGroups.end();) {
        it->second.Remove(it->second.Find(control));
        if (it->second.IsEmpty())
            it = m_optionGroups.erase(it);
        else
            ++it;
    }
    if (m_pEventHover == control) m_pEventHover = nullptr;
    if (m_pEventClick == control) m_pEventClick = nullptr;
    std::erase_if(m_asyncNotify, [control](const TNotifyUI& m) { return m.pSender == control; });
}

// Deletion is put off because the control may be in the middle of its own event handler. It is
// reaped at once, so no timer or notification reaches it meanwhile. It must already be out of the
// tree, or its container could delete it too. Without a window it waits for the next flush or the
// destructor.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
    if (!control) return;
    ReapObjects(control, true);
    m_delayed.push_back(control);
    if (m_hWndPaint && !m_bAsyncPosted) {
        m_bAsyncPosted = true;
        ::PostMessage(m_hWndPaint, WM_DUI_ASYNC, 0, 0);
    }
}

void CPaintManagerUI::FlushDelayed() {
    std::vector<CControlUI*> delayed;
    // Deleting a control may add further ones to m_delayed; the swap keeps that from disturbing
    // the loop.
    delayed.swap(m_delayed);
    for (CControlUI* control : delayed) delete control;
}

HDC CPaintManagerUI::GetPaintDC() {
    // Created on first use and kept. A null argument gives a memory context compatible with the
    // screen, so text can be measured with no window at hand.
    if (!m_measureDc) {
        m_measureDc = std::make_unique<CDC>();
        m_measureDc->CreateCompatibleDC(nullptr);
    }
    return m_measureDc->GetSafeHdc();
}

bool CPaintManagerUI::RootCoversClient() const {
    // A container paints its own background colour before its items; a button's may change
    // with its state.
    if (!m_pRoot || !m_pRoot->GetInterface("Container") || (m_pRoot->GetBkColor() >> 24) != 0xFF)
        return false;
    RECT client{};
    ::GetClientRect(m_hWndPaint, &client);
    const RECT& root = m_pRoot->GetPos();
    return root.left <= client.left && root.top <= client.top && root.right >= client.right &&
           root.bottom >= client.bottom;
}

void CPaintManagerUI::Paint(HDC hDC, const RECT& rcPaint) {
    // Serves callers that paint into a context of their own; on WM_PAINT the layout has normally
    // been done already and this finds nothing waiting.
    LayOutBeforePaint();
    if (m_pRoot) m_pRoot->DoPaint(hDC, rcPaint);
}

void CPaintManagerUI::SetHover(CControlUI* control, POINT pt) {
    if (control == m_pEventHover) return;
    TEventUI event;
    event.ptMouse = pt;
    event.dwTimestamp = ::GetTickCount();
    if (CControlUI* old = m_pEventHover) {
        // Cleared before the leave event, so the handler no longer finds the old control as hot.
        m_pEventHover = nullptr;
        event.Type = UIEVENT_MOUSELEAVE;
        event.pSender = old;
        old->Event(event);
    }
    // The leave handler may have deleted the new control, hence the check. A null control only
    // ends the old hover.
    if (control && IsLive(control)) {
        m_pEventHover = control;
        event.Type = UIEVENT_MOUSEENTER;
        event.pSender = control;
        control->Event(event);
    }
}

void CPaintManagerUI::DispatchMouse(int type, POINT pt, WPARAM wParam) {
    m_ptLastMouse = pt;
    CControlUI* target = nullptr;
    if (type == UIEVENT_MOUSEMOVE || type == UIEVENT_BUTTONUP) {
        if (type == UIEVENT_MOUSEMOVE) {
            CControlUI* under = FindControl(pt);
            // While a control is pushed the hover stays as it is, so dragging over other controls
            // does not light them up.
            if (!m_pEventClick) SetHover(under && under->IsEnabled() ? under : nullptr, pt);
        }
        // Moves and releases go to the pushed control wherever the pointer is. A release with
        // nothing pushed is dropped. The hot control is read from the member, not from the earlier
        // hit, because an enter handler that deletes it also clears the member.
        target = m_pEventClick ? m_pEventClick : (type == UIEVENT_MOUSEMOVE ? m_pEventHover : nullptr);
    } else {
        target = FindControl(pt);
        if (target && !target->IsEnabled()) target = nullptr;
    }
    if (!target) return;
    if (type == UIEVENT_BUTTONDOWN || type == UIEVENT_DBLCLICK) {
        m_pEventClick = target;
        // Capture keeps moves and the release coming when the pointer leaves the window with the
        // button down.
        SetCapture();
        if (!m_bUnfocus && m_hWndPaint) ::SetFocus(m_hWndPaint);
    }
    TEventUI event;
    event.Type = type;
    event.pSender = target;
    event.ptMouse = pt;
    event.wParam = wParam;
    event.wKeyState = static_cast<WORD>(wParam);
    event.dwTimestamp = ::GetTickCount();
    // The pushed state and the capture end before the event is sent, since the handler may delete
    // the control or open another window. Nothing touches the target after Event.
    if (type == UIEVENT_BUTTONUP) {
        m_pEventClick = nullptr;
        ReleaseCapture();
    }
    target->Event(event);
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (!m_hWndPaint) return false;
    {
        // Pre-filters come before ordinary filters. The first one that sets handled ends the
        // message, and its result becomes the answer.
        std::vector<IMessageFilterUI*> filters = m_preFilters;
        filters.insert(filters.end(), m_filters.begin(), m_filters.end());
        for (IMessageFilterUI* filter : filters) {
            bool handled = false;
            const LRESULT r = filter->MessageHandler(uMsg, wParam, lParam, handled);
            if (handled) {
                lRes = r;
                return true;
            }
        }
    }
    switch (uMsg) {
        case WM_DUI_ASYNC:
            // Pending deletions go first, then the notifications, then the controls that receivers
            // put up for deletion while being notified.
            FlushDelayed();
            FlushAsync();
            FlushDelayed();
            lRes = 0;
            return true;
        case WM_ERASEBKGND:
            // Tells Windows the background is dealt with, which avoids a flash of erased
            // background before the paint.
            lRes = 1;
            return true;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            // The layout has to come before the call below, because RootCoversClient compares the
            // root's position with the client area.
            LayOutBeforePaint();
            lRes = platform::ui::PaintClient(
                m_hWndPaint, uMsg, wParam, [this](HDC dc, const RECT& area) { Paint(dc, area); },
                RootCoversClient() ? platform::ui::PaintCover::Whole : platform::ui::PaintCover::Partial);
            return true;
        case WM_SIZE:
            if (m_pRoot) {
                UpdateLayout();
                ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
            }
            lRes = 0;
            return true;
        case WM_TIMER:
            for (const TimerInfo& t : m_timers)
                if (t.winId == wParam) {
                    CControlUI* control = t.control;
                    TEventUI event;
                    event.Type = UIEVENT_TIMER;
                    event.pSender = control;
                    event.wParam = t.localId;
                    event.lParam = lParam;
                    event.dwTimestamp = ::GetTickCount();
                    // The handler may set or kill timers and so invalidate the loop's reference;
                    // the event is therefore filled beforehand and the function returns right
                    // after.
                    control->Event(event);
                    lRes = 0;
                    return true;
                }
            // A timer id not in the table belongs to the window, which gets the message.
            return false;
        case WM_MOUSEMOVE: {
            if (!m_bMouseTracking) {
                TRACKMOUSEEVENT tme{};
                tme.cbSize = sizeof(tme);
                tme.dwFlags = TME_LEAVE;
                tme.hwndTrack = m_hWndPaint;
                ::TrackMouseEvent(&tme);
                // A leave request is good for one WM_MOUSELEAVE, so it is made once per visit of
                // the pointer and again only after that message has cleared the flag.
                m_bMouseTracking = true;
            }
            DispatchMouse(UIEVENT_MOUSEMOVE, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
            return false;  // the window may look at moves too
        }
        case WM_MOUSELEAVE:
            m_bMouseTracking = false;
            if (!m_pEventClick) SetHover(nullptr, m_ptLastMouse);
            return false;
        case WM_LBUTTONDOWN:
            DispatchMouse(UIEVENT_BUTTONDOWN, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
            lRes = 0;
            return true;
        case WM_LBUTTONDBLCLK:
            DispatchMouse(UIEVENT_DBLCLICK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
            lRes = 0;
            return true;
        case WM_LBUTTONUP:
            DispatchMouse(UIEVENT_BUTTONUP, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
            lRes = 0;
            return true;
        case WM_RBUTTONDOWN:
            DispatchMouse(UIEVENT_RBUTTONDOWN, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
            return false;
        case WM_MOUSEWHEEL: {
            // The point of a wheel message is in screen coordinates.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ScreenToClient(m_hWndPaint, &pt);
            m_ptLastMouse = pt;
            CControlUI* target = FindControl(pt);
            if (!target) return false;
            TEventUI event;
            event.Type = UIEVENT_SCROLLWHEEL;
            event.pSender = target;
            event.ptMouse = pt;
            event.wParam = wParam;
            event.lParam = lParam;
            event.dwTimestamp = ::GetTickCount();
            target->Event(event);
            lRes = 0;
            return true;
        }
        case WM_CAPTURECHANGED:
            // Capture went to another window, so no release will arrive: the push is abandoned
            // without a button-up event. A change naming this window itself is ignored.
            if (m_bMouseCapture && reinterpret_cast<HWND>(lParam) != m_hWndPaint) {
                m_bMouseCapture = false;
                m_pEventClick = nullptr;
            }
            return false;
        case WM_DESTROY:
            // The window still exists here, so its timers can be stopped; emptying the list keeps
            // the destructor from using the handle for them later.
            for (const TimerInfo& t : m_timers) ::KillTimer(m_hWndPaint, t.winId);
            m_timers.clear();
            return false;
        default:
            return false;
    }
}

}  // namespace DuiLib
