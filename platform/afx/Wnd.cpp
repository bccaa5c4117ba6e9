/*
 * Turns Win32 windows into C++ objects and drives the message traffic between them. A window gets
 * its permanent CWnd either through CreateEx, whose pending object the creation hook attaches, or
 * through SubclassWindow; handles without one are wrapped in temporaries that the window table
 * owns. Messages enter at AfxWndProc, pass through AfxCallWndProc to WindowProc and OnWndMsg, and
 * end in a message-table entry, an On... handler or DefWindowProc, which calls the replaced
 * procedure. The message in progress is kept per thread, because Default and the reflection of
 * notifications replay it. The object links in the window table are read and changed under
 * TableMutex, and WM_NCDESTROY is where an object and its window part.
 */
#include "platform/afx/Wnd.h"

#include "platform/core/CString.h"
#include "platform/core/Process.h"
#include "platform/core/Thread.h"
#include "platform/afx/App.h"
#include "platform/afx/ClassResources.h"
#include "platform/afx/MessageBox.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/Dialog.h"
#include "platform/core/File.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/controls/MenuInternal.h"
#include "platform/user/MessageLoop.h"
#include "platform/afx/MessageTable.h"
#include "platform/user/Paint.h"
#include "platform/afx/ScrollBar.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/UiInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowHooks.h"
#include "platform/user/WindowTable.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// Such an object carries a z-order constant in m_hWnd instead of a real window, so SetWindowPos
// can take it as pWndInsertAfter like any other CWnd. The destructor recognises the four by
// address and leaves them alone.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace platform::ui {
// Declared ahead of their definitions because the hook installation below takes their addresses.
// They have to sit in platform::ui and not in the unnamed namespace, or the definitions further
// down would be different functions.
void HookWindowCreate(HWND hwnd);
void OnWindowFreed(void* tempObject);
bool NotifyObject(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
HWND CreateDialogObject(void* object, DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x,
                        int y, int width, int height, HWND parent, LPVOID param);
}  // namespace platform::ui

namespace {

// The object whose CreateEx is running on this thread and has no handle yet. HookWindowCreate
// takes it for the first window created after it was set. Being per thread, it cannot be claimed
// by a window that another thread creates at the same time.
thread_local CWnd* t_pendingCreate = nullptr;
// The message this thread is handling at the moment, as seen by Default, GetCurrentMessage and
// ReflectLastMsg. CurrentMessageScope sets it and puts the previous one back.
thread_local MSG t_currentMsg{};

int RunThreadMessageLoop(CWinThread* thread);

// Installed when the application layer is linked in: the loops' pre-translation, the UI-thread
// message loop of CWinThread::Run, the string-table lookup of CString::LoadString, the window
// layer's creation, freeing and notification hooks, the dialog manager's object creation, the
// controls' non-client hooks with their registration on first need, the file layer's failure
// reports as message boxes, and the class library's own resources.
const bool g_hooksInstalled = [] {
    // These assignments are the initialiser of a namespace-scope constant, so they run during
    // static initialisation and need no explicit call from the application.
    platform::ui::g_preTranslateHook = [](MSG* msg) { return AfxPreTranslateMessage(msg) != FALSE; };
    platform::ui::g_windowCreatedHook = &platform::ui::HookWindowCreate;
    platform::ui::g_windowFreedHook = &platform::ui::OnWindowFreed;
    platform::ui::g_objectNotifyHook = &platform::ui::NotifyObject;
    platform::ui::g_dialogObjectCreateHook = &platform::ui::CreateDialogObject;
    platform::ui::InstallControlHooks();
    platform::g_exceptionReporter = &platform::ui::ReportException;
    platform::g_runThreadMessageLoop = RunThreadMessageLoop;
    platform::ui::InstallResourceHooks();
    platform::afx::ClassLibraryResources();
    return true;
}();

// Tells whether a message should start a new round of idle work. A mouse move counts when its kind
// or position differs from the last move seen: two WM_MOUSEMOVE at (10, 20) in a row give true,
// then false. Other messages do not touch the remembered move, so a key press between those two
// changes nothing. Without this, repeated moves on a still mouse, paints and the caret timer would
// keep idle processing running.
bool IsIdleMessage(const MSG& msg) {
    static thread_local POINT lastPt{-1, -1};
    static thread_local UINT lastMsg = 0;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        bool same = lastMsg == msg.message && lastPt.x == msg.pt.x && lastPt.y == msg.pt.y;
        lastPt = msg.pt;
        lastMsg = msg.message;
        return !same;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118;  // WM_SYSTIMER (caret blink)
}

// CWinThread::Run for user-interface threads: idle processing, then messages until WM_QUIT.
int RunThreadMessageLoop(CWinThread* thread) {
    // Starting with idle set gives the thread a round of idle work before its first message if the
    // queue is empty.
    bool idle = true;
    LONG idleCount = 0;
    MSG msg;
    for (;;) {
        // OnIdle is called with 0, 1, 2 and so on until it returns FALSE or a message arrives. The
        // peek leaves the message in the queue, so the pump below still gets it.
        while (idle && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // A user-interface thread that is not the application updates its own main
            // window's command states first, as the application's OnIdle does for its own.
            if (idleCount == 0 && !thread->IsKindOf(RUNTIME_CLASS(CWinApp)))
                platform::ui::IdleUpdateCmdUI(thread->m_pMainWnd);
            if (!thread->OnIdle(idleCount++)) idle = false;
        }
        // Once idle work is finished this is entered with an empty queue, so the body pumps first
        // and peeks afterwards. It then drains the queue before idle work gets another chance.
        do {
            MSG quit{};
            // A false return means WM_QUIT, whose wParam is the exit code. It is stored before
            // ExitInstance runs, so an override can read m_nQuitCode there, and what ExitInstance
            // returns becomes the result of the loop.
            if (!platform::ui::PumpOneMessage(true, &quit)) {
                thread->m_nQuitCode = static_cast<int>(quit.wParam);
                return thread->ExitInstance();
            }
            // The count goes back to 0 together with the flag, so the command-state update above,
            // which is tied to count 0, runs again in the new round.
            if (IsIdleMessage(t_currentMsg.message ? t_currentMsg : msg)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// Makes a message the current one for the lifetime of the object. Handlers send further messages,
// so the scopes nest: when a WM_SIZE handler triggers a WM_PAINT, the inner scope's destructor
// restores WM_SIZE, and a later Default in the outer handler still replays the right message. The
// destructor also does this when a handler throws.
struct CurrentMessageScope {
    MSG saved;
    CurrentMessageScope(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) : saved(t_currentMsg) {
        t_currentMsg.hwnd = hwnd;
        t_currentMsg.message = message;
        t_currentMsg.wParam = wParam;
        t_currentMsg.lParam = lParam;
    }
    ~CurrentMessageScope() { t_currentMsg = saved; }
};

// Unpacks a point with signed halves, which matters on monitors left of or above the primary one
// and while the mouse is captured: 0x0014FFF6 becomes (-10, 20), not (65526, 20).
CPoint PointOf(LPARAM lParam) {
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

}  // namespace

namespace platform::ui {

// The window layer's creation hook: attaches the CWnd being created to its new handle before
// the first message, as MFC's creation hook does.
void HookWindowCreate(HWND hwnd) {
    // Null for windows that are not being made through CWnd::CreateEx; they keep their procedure
    // and get no permanent object here.
    CWnd* wnd = t_pendingCreate;
    if (!wnd) return;
    // Cleared before anything else happens, so that child windows created while this one handles
    // its first messages are not attached to the same object.
    t_pendingCreate = nullptr;
    wnd->Attach(hwnd);
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Recording AfxWndProc as its own predecessor would make DefWindowProc call back into
    // AfxWndProc without end.
    if (old != &AfxWndProc) wnd->m_pfnSuper = old;
}

// Temporaries a typed one replaced as the window's wrapper (newer -> older); callers may still
// hold them, so they live until the window goes. Guarded by the table mutex.
std::unordered_map<CWnd*, CWnd*>& ReplacedTemps() {
    static auto* replaced = new std::unordered_map<CWnd*, CWnd*>;  // windows may be freed during exit
    return *replaced;
}

// The window layer's freed hook: deletes the FromHandle wrappers of a window that is gone.
void OnWindowFreed(void* tempObject) {
    // Walks from the newest wrapper to the oldest. If a typed wrapper B replaced A and C then
    // replaced B, the window hands over C, and the map leads from C to B and from B to A.
    auto* tempWnd = static_cast<CWnd*>(tempObject);
    while (tempWnd) {
        CWnd* older = nullptr;
        {
            // The lock covers the map alone and is released before the delete, since CWnd's
            // destructor can take the same mutex. Extracting the node reads the link and removes
            // it in one step.
            std::lock_guard guard(TableMutex());
            if (auto node = ReplacedTemps().extract(tempWnd)) older = node.mapped();
        }
        // With a null handle the destructor returns at once and neither looks up nor destroys a
        // window.
        tempWnd->m_hWnd = nullptr;
        delete tempWnd;
        tempWnd = older;
    }
}

// Finds or makes a wrapper of a particular type for a window. A permanent object of that type
// wins, then a fitting temporary; otherwise make() builds one, which becomes the window's
// temporary. A permanent object of another type is left in place and the typed temporary exists
// beside it. The result is null if the window is unknown at either lookup.
CWnd* FromHandleOfType(HWND hWnd, bool (*isType)(const CWnd*), CWnd* (*make)()) {
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hWnd);
        if (!w) return nullptr;
        auto* permanent = static_cast<CWnd*>(w->object);
        auto* temp = static_cast<CWnd*>(w->tempObject);
        if (permanent && isType(permanent)) return permanent;
        if (temp && isType(temp)) return temp;
    }
    CWnd* made = make();  // outside the lock: a constructor may use the window table
    // Tracks ownership: it stays equal to made until the window table takes the object over, so
    // whatever was not used is deleted at the end.
    CWnd* unused = made;
    CWnd* result = nullptr;
    {
        std::lock_guard guard(TableMutex());
        // The window is looked up afresh, because it may have gone away while the mutex was
        // released for the constructor.
        if (WindowData* w = LookupWindow(hWnd)) {
            auto* temp = static_cast<CWnd*>(w->tempObject);
            if (temp && isType(temp)) {
                result = temp;  // another thread made one meanwhile
            } else {
                made->m_hWnd = hWnd;
                // The earlier wrapper is linked behind the new one and not deleted, because
                // someone may still hold a pointer to it. OnWindowFreed follows this link when it
                // cleans up.
                if (temp) ReplacedTemps()[made] = temp;
                w->tempObject = made;
                result = made;
                unused = nullptr;
            }
        }
    }
    // Runs after the lock is released. An object that lost the race never received a handle, so
    // its destructor does nothing to the window; if the table took the object, this deletes null.
    delete unused;
    return result;
}

// Lets a control's own CWnd answer WM_COMPAREITEM and WM_DELETEITEM before its parent.
bool NotifyObject(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Temporaries are not consulted, since a plain wrapper has no behaviour of its own to answer
    // with. False leaves the message to the parent.
    CWnd* self = CWnd::FromHandlePermanent(hwnd);
    return self && self->OnChildNotify(message, wParam, lParam, result);
}

// Dialog windows of a CDialog or CPropertySheet are made by that object, so it sees their
// first message.
HWND CreateDialogObject(void* object, DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x,
                        int y, int width, int height, HWND parent, LPVOID param) {
    // The object comes as a void pointer, so it must have been passed as the address of its CWnd
    // part; a cast from another base at a different offset would yield a wrong pointer.
    auto* wnd = static_cast<CWnd*>(object);
    if (!wnd->CWnd::CreateEx(exStyle, className, caption, style, x, y, width, height, parent, nullptr, param))
        return nullptr;
    return wnd->m_hWnd;
}

}  // namespace platform::ui

using platform::ui::LookupWindow;
using platform::ui::TableMutex;
using platform::ui::WindowData;

// ---------------------------------------------------------------------------------------
// The window procedure.

namespace {

// Windows whose object went away while another procedure was chained above the object's: the
// procedure the object had replaced. It goes on getting the window's messages through the
// chain, so the window's class still frees its state at WM_NCDESTROY (a dialog its dialog data).
std::mutex& OrphanMutex() {
    // A mutex of its own, separate from the window table's, guards the map below.
    static std::mutex m;
    return m;
}
std::unordered_map<HWND, WNDPROC>& OrphanSupers() {
    static std::unordered_map<HWND, WNDPROC> supers;
    return supers;
}

// Returns the procedure kept for a window that lost its object, or null if there is none. With
// last set the entry is removed as well, so a later window that receives the same handle value
// does not inherit it.
WNDPROC OrphanSuper(HWND hwnd, bool last) {
    std::lock_guard guard(OrphanMutex());
    auto it = OrphanSupers().find(hwnd);
    if (it == OrphanSupers().end()) return nullptr;
    WNDPROC super = it->second;
    if (last) OrphanSupers().erase(it);
    return super;
}

}  // namespace

// The procedure shared by the windows that have a permanent CWnd. The query message is answered
// before the object lookup, so the reply does not depend on an object being attached. A window
// without an object goes to the procedure its object had replaced, if one was kept, and otherwise
// to the system default.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYAFXWNDPROC) return 1;
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd) {
        if (WNDPROC super = OrphanSuper(hWnd, message == WM_NCDESTROY))
            return ::CallWindowProc(super, hWnd, message, wParam, lParam);
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    }
    return AfxCallWndProc(wnd, hWnd, message, wParam, lParam);
}

// Gives the object to which a message for hWnd may be delivered by a plain call instead of
// SendMessage, or null if that would not be equivalent. The window must belong to the calling
// thread, and AfxWndProc must still be its outermost procedure, since a procedure chained above it
// would otherwise miss the message.
CWnd* AfxDirectSendTarget(HWND hWnd) {
    if (!hWnd || ::GetWindowThreadProcessId(hWnd, nullptr) != ::GetCurrentThreadId()) return nullptr;
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC)) != &AfxWndProc) return nullptr;
    return CWnd::FromHandlePermanent(hWnd);
}

// Runs one message through the object with the current-message record set, and keeps ordinary
// exceptions from leaving the window procedure. A handler that throws gives the result 0.
// Afterwards it completes the detaching at WM_NCDESTROY.
LRESULT AfxCallWndProc(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CurrentMessageScope scope(hWnd, message, wParam, lParam);
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (const platform::ThreadExitUnwind&) {
        // The unwinding that ends a thread has to travel on through the loops. This clause must
        // stay ahead of the catch-all, which would otherwise swallow it.
        throw;
    } catch (CException* e) {
        // The class library's exceptions are thrown as pointers: free it here, where it stops.
        char text[256];
        // The text is written out when the exception can supply one; the fixed line that follows
        // is written in either case.
        if (e->GetErrorMessage(text, sizeof(text))) ::OutputDebugString(text);
        ::OutputDebugString("message handler threw a CException; the message is dropped");
        // Delete is the exception's own way of being freed; a plain delete would be wrong for
        // exceptions that are not heap objects.
        e->Delete();
        result = 0;
    } catch (...) {
        // A handler's exception ends here; the loop and the other windows go on.
        ::OutputDebugString("message handler threw; the message is dropped");
        result = 0;
    }
    if (message == WM_NCDESTROY) {
        // An OnNcDestroy override that did not call the base still leaves the object detached.
        bool stillAttached;
        {
            // OnNcDestroy may already have deleted the object through PostNcDestroy, so wnd is
            // compared as a bare address here. It is dereferenced below only when the table still
            // names it as the window's object.
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(hWnd);
            stillAttached = w && w->object == wnd;
        }
        if (stillAttached) {
            wnd->Detach();
            wnd->PostNcDestroy();
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Construction, handles, subclassing.

CWnd::CWnd() = default;

// Wraps a handle without entering the object in the window table. The destructor therefore does
// not treat it as the window's owner and leaves the window alone.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd) {}

// Destroying a permanent object takes its window along when this is the window's thread.
// Temporaries and unregistered wrappers go away without effect on the window, because the table
// does not name them as its object.
CWnd::~CWnd() {
    if (this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost) return;
    if (!m_hWnd) return;
    bool permanent;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(m_hWnd);
        // The table decides, not m_hWnd: a wrapper holds a handle too, but just the registered
        // object may restore the procedure and destroy the window.
        permanent = w && w->object == this;
    }
    if (!permanent) return;
    // The window keeps the procedure it had before the object subclassed it, so a control's
    // own procedure still sees WM_NCDESTROY (and frees its state) when the window goes.
    // With another procedure chained above ours, ours stays in the chain and hands the messages on.
    if (m_pfnSuper) {
        // The old procedure can be put back directly only while ours is the outermost. If another
        // one sits above, it still calls AfxWndProc, and overwriting the window's procedure would
        // cut that one off; the old procedure is stored for OrphanSuper instead.
        if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc) {
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        } else {
            std::lock_guard guard(OrphanMutex());
            OrphanSupers()[m_hWnd] = m_pfnSuper;
        }
    }
    m_pfnSuper = nullptr;
    // The window outlives its object otherwise; MFC destroys it here too.
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) {
        // Detaching comes before destroying, so that WM_DESTROY and WM_NCDESTROY are not
        // dispatched to an object whose derived parts are already gone. The handle is copied first
        // because Detach clears it.
        HWND h = m_hWnd;
        Detach();
        ::DestroyWindow(h);
    } else {
        // DestroyWindow works on the window's own thread alone, so from another thread the object
        // just lets go and the window lives on.
        Detach();
    }
}

// Returns the object that was attached to the window, or null. It creates no temporary, so it also
// answers whether a window has an object of its own.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    return static_cast<CWnd*>(platform::ui::PermanentObjectOf(hWnd));
}

// Returns the permanent object if there is one, else the window's temporary, made on first use.
// Callers do not own the result and must not delete it; a temporary disappears with its window. An
// unknown or null handle yields null.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (void* permanent = platform::ui::PermanentObjectOf(hWnd)) return static_cast<CWnd*>(permanent);
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hWnd);
    if (!w) return nullptr;
    // Checked a second time under the lock, because another thread may have attached an object
    // since the check above.
    if (w->object) return static_cast<CWnd*>(w->object);
    if (!w->tempObject) w->tempObject = new CWnd(hWnd);  // owned by the table, deleted with the window
    return static_cast<CWnd*>(w->tempObject);
}

// Ties the object to an existing window without changing the window's procedure. It fails for a
// null handle, for an object that already has a window, for an unknown window and for a window
// that already has an object, which keeps the relation one to one.
BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd) return FALSE;
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hWndNew);
    if (!w || w->object) return FALSE;
    platform::ui::SetPermanentObject(w, this);
    m_hWnd = hWndNew;
    return TRUE;
}

// Separates object and window and returns the old handle, or null if there was none. The table
// entry is cleared only when it names this object, so detaching a mere wrapper does not unhook the
// window's real one. The window's procedure stays as it is.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(h);
        if (w && w->object == this) platform::ui::SetPermanentObject(w, nullptr);
    }
    m_hWnd = nullptr;
    return h;
}

// Takes over an existing window: first the link in the table, then the procedure. In the other
// order AfxWndProc could receive messages for a window that has no object yet. On failure nothing
// about the window has changed.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // If AfxWndProc was already installed there is nothing to chain to, and storing it would make
    // DefWindowProc recurse.
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

// Returns FALSE for a null parent or an ID that no child has, the same answer as for a child that
// already has an object.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND item = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return item ? SubclassWindow(item) : FALSE;
}

// The procedure is put back first, because Detach clears the handle it needs. The window stays
// alive and the caller receives it.
HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// ---------------------------------------------------------------------------------------
// Creation.

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // The class is registered on demand for callers that name none. An override can fill in
    // lpszClass before it calls this version and so keep its own.
    if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// A hook for derived classes. SubclassWindow calls it with m_hWnd already valid but with the old
// procedure still in place, so messages sent from an override do not reach this object's handlers
// yet.
void CWnd::PreSubclassWindow() {}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // The initialiser follows the member order of CREATESTRUCT, in which height precedes width and
    // y precedes x, the reverse of this function's parameters. The window is created from the
    // structure, so changes made by PreCreateWindow take effect.
    CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
                    x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        // A refusal ends the object's life in the same way as a destroyed window does. A class
        // that deletes itself in PostNcDestroy is gone after this, so its caller must not touch
        // the object when FALSE comes back.
        PostNcDestroy();
        return FALSE;
    }
    // The previous value is kept because creations can nest: a handler or hook may create another
    // CWnd before the outer one has its handle.
    CWnd* savedPending = t_pendingCreate;
    t_pendingCreate = this;
    HWND hwnd =
        ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                         cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Restoring also covers a creation that failed before the hook ran; otherwise the next window
    // on this thread would be attached to this object. From here on only locals are read, because
    // a failing WM_CREATE can lead to PostNcDestroy and the deletion of the object.
    t_pendingCreate = savedPending;
    return hwnd ? TRUE : FALSE;
}

// Converts a rectangle to position and size: {10, 20, 110, 70} becomes x 10, y 20, width 100,
// height 50. The child ID travels in the menu parameter, which Windows reads as an ID for child
// windows.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, SafeHwnd(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// Adds WS_CHILD whatever the caller passes, so this overload needs a parent; popups and frames go
// through CreateEx. pContext arrives in lpCreateParams of the creation messages.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

// Returns FALSE if there is no window. The call runs the destruction handlers before it returns,
// and those may delete the object, so callers of self-deleting classes must not use it afterwards.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// Builds a class name out of the instance, the style and the handles, so equal arguments lead to
// the same class and different ones to separate classes. With no cursor, brush or icon the shorter
// form is used: style 8 gives a name ending in ":8".
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    static std::mutex mutex;
    // A set keeps its strings at fixed addresses while it grows, so the returned pointer stays
    // valid after later calls. The set is never deleted, which keeps the names usable during exit
    // as well.
    static std::set<std::string>* names = new std::set<std::string>;
    char name[96];
    if (!hCursor && !hbrBackground && !hIcon)
        std::snprintf(name, sizeof name, "Afx:%p:%x", static_cast<void*>(AfxGetInstanceHandle()),
                      nClassStyle);
    else
        std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()),
                      nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                      static_cast<void*>(hIcon));
    // Held across the lookup and the registration, so two threads asking for the same class cannot
    // both find it missing and register it twice.
    std::lock_guard guard(mutex);
    auto it = names->insert(name).first;
    WNDCLASS existing{};
    if (!::GetClassInfo(nullptr, it->c_str(), &existing)) {
        WNDCLASS wc{};
        wc.style = nClassStyle;
        // The class itself has no behaviour. The creation hook swaps in AfxWndProc for windows
        // made through CreateEx, and DefWindowProc then becomes the procedure that unhandled
        // messages are passed to.
        wc.lpfnWndProc = &::DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = it->c_str();
        ::RegisterClass(&wc);
    }
    return it->c_str();
}

// ---------------------------------------------------------------------------------------
// Styles and relations.

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {
// Clears the bits in dwRemove, then sets those in dwAdd, so a bit named in both ends up set. With
// style 0x3, remove 0x1 and add 0x4 the result is 0x2 | 0x4 = 0x6. FALSE means that nothing had to
// change, and then no window message results either.
BOOL ModifyStyleWord(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, index));
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle) return FALSE;
    ::SetWindowLong(hWnd, index, static_cast<LONG>(newStyle));
    // Any flag asks for a SetWindowPos that leaves size, place, z-order and activation alone.
    // Passing SWP_FRAMECHANGED this way makes the window recompute its frame, which a changed
    // border or caption style needs to show.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
}  // namespace

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleWord(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleWord(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}
LONG_PTR CWnd::GetWindowLongPtr(int nIndex) const {
    return ::GetWindowLongPtr(m_hWnd, nIndex);
}
LONG_PTR CWnd::SetWindowLongPtr(int nIndex, LONG_PTR value) {
    return ::SetWindowLongPtr(m_hWnd, nIndex, value);
}

// For a popup window ::GetParent returns the owner, so the result is not necessarily a window that
// contains this one. It is null for a top-level window without an owner, and may be a temporary.
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    return FromHandle(::SetParent(m_hWnd, SafeHwnd(pWndNewParent)));
}

// Child windows have no owner in the Win32 sense, so for them the parent stands in.
CWnd* CWnd::GetOwner() const {
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return owner ? FromHandle(owner) : GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
    // The guard keeps child windows out, because writing GWLP_HWNDPARENT there would concern the
    // parent and not an owner.
    if (!(GetStyle() & WS_CHILD))
        ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(SafeHwnd(pOwnerWnd)));
}

CWnd* CWnd::GetTopLevelParent() const {
    if (!GetSafeHwnd()) return nullptr;
    // Up through parents and owners, as MFC's GetTopLevelParent does.
    HWND h = m_hWnd;
    // The loop keeps the last handle that was not null, so a window with neither parent nor owner
    // is its own top-level parent.
    HWND next;
    while ((next = ::GetParent(h)) != nullptr) h = next;
    return FromHandle(h);
}

CWnd* CWnd::GetTopLevelOwner() const {
    HWND h = ::GetAncestor(m_hWnd, GA_ROOTOWNER);
    return FromHandle(h);
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
    if (phWnd) *phWnd = ::GetDlgItem(m_hWnd, nID);
}

// Searches depth first: a child, then everything below it, then its next sibling. A deeper window
// can therefore be found ahead of a later direct child with the same ID. With bOnlyPerm set, a
// match without a permanent object is passed over and the search goes on beneath it.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(c) == nID) {
            CWnd* w = bOnlyPerm ? FromHandlePermanent(c) : FromHandle(c);
            if (w) return w;
        }
        // A stack wrapper gives the recursion an object to run on without making a temporary in
        // the window table. Its handle is cleared afterwards, so the destructor has nothing to
        // examine.
        CWnd child(c);
        CWnd* found = child.GetDescendantWindow(nID, bOnlyPerm);
        child.m_hWnd = nullptr;
        if (found) return found;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int nID) {
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, nID));
}
CWnd* CWnd::GetWindow(UINT nCmd) const {
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}
CWnd* CWnd::GetNextWindow(UINT nFlag) const {
    return FromHandle(::GetWindow(m_hWnd, nFlag));
}
CWnd* CWnd::GetTopWindow() const {
    return FromHandle(::GetTopWindow(m_hWnd));
}
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    return ::IsChild(m_hWnd, SafeHwnd(pWnd));
}
CWnd* PASCAL CWnd::WindowFromPoint(POINT point) {
    return FromHandle(::WindowFromPoint(point));
}
CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
    return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}
CWnd* PASCAL CWnd::GetDesktopWindow() {
    return nullptr;
}
CWnd* PASCAL CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
    return FromHandle(::FindWindow(lpszClassName, lpszWindowName));
}

// Sends a message to the children and, with bDeep, to the levels below, each child ahead of its
// own descendants. With bOnlyPerm, windows without a permanent object do not get the message, but
// their descendants are still visited.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    std::vector<HWND> children;
    // The handles are collected first because the receivers may create, destroy or reorder
    // windows, which would upset a walk along the sibling chain.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (HWND c : children) {
        if (!::IsWindow(c)) continue;
        if (bOnlyPerm) {
            // Calls the object directly, so procedures chained above the window's own do not see
            // the message.
            if (CWnd* w = FromHandlePermanent(c)) w->WindowProc(message, wParam, lParam);
        } else {
            ::SendMessage(c, message, wParam, lParam);
        }
        // The child is tested again, since handling the message may have destroyed it.
        if (bDeep && ::IsWindow(c)) {
            CWnd holder(c);
            holder.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            holder.m_hWnd = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Text and fonts.

void CWnd::SetWindowText(LPCTSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}
// The buffer has room for the terminator, which GetWindowText counts in its limit: for "Hello" the
// length is 5 and the buffer 6. It is then cut to the number of characters really copied, so no
// zero bytes end up in rString.
void CWnd::GetWindowText(CString& rString) const {
    int n = ::GetWindowTextLength(m_hWnd);
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    int got = ::GetWindowText(m_hWnd, buffer.data(), n + 1);
    buffer.resize(static_cast<size_t>(got));
    rString = buffer;
}
int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}
// If there is no such item the holder wraps a null handle, the text comes back empty and the
// result is 0.
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND item = ::GetDlgItem(m_hWnd, nID);
    CWnd holder(item);
    holder.GetWindowText(rString);
    holder.m_hWnd = nullptr;
    return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

// Passes the font's handle, not the CFont. The window does not take ownership, so the font must
// outlive its use there. A null pFont selects the system font.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr),
                  bRedraw);
}

CFont* CWnd::GetFont() const {
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    // Null means that the window draws with the system font, so callers must check the result
    // before using it.
    return font ? CFont::FromHandle(font) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Geometry.

void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}
// Converts both corners by treating left/top and right/bottom as two POINTs, which relies on the
// order of the members in RECT. With the client origin at screen (100, 50), {0, 0, 20, 10} becomes
// {100, 50, 120, 60}.
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
    ::MapWindowPoints(m_hWnd, SafeHwnd(pwndTo), lpPoint, nCount);
}
// The rectangle is passed as an array of two points. Handing both over in one call lets Windows
// keep left and right in order when one of the windows is mirrored.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, SafeHwnd(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                 lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // The handle may be a z-order constant when one of the wndTop family is passed. A null pointer
    // gives a null handle, which is HWND_TOP; callers who want the order untouched need
    // SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) {
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}
int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) {
    return ::SetWindowRgn(m_hWnd, hRgn, bRedraw);
}

// Grows a client rectangle to the window rectangle that the present styles require. The FALSE says
// that there is no menu bar, so a window with a menu needs its height added separately.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT) {
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, GetExStyle());
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    platform::ui::CenterWindow(m_hWnd, pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr);
}

// ---------------------------------------------------------------------------------------
// Painting.

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) {
    ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
void CWnd::SetRedraw(BOOL bRedraw) {
    ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0);
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) {
    return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}
// The context has to go back through ReleaseDC on the same window. The returned CDC is a wrapper
// found by handle, not an object for the caller to delete.
CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}
CDC* CWnd::GetWindowDC() {
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}
int CWnd::ReleaseDC(CDC* pDC) {
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) {
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}
void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) {
    ::EndPaint(m_hWnd, lpPaint);
}

// ---------------------------------------------------------------------------------------
// Input.

CWnd* CWnd::SetFocus() {
    // The result is the window that had the focus before, or null if there was none on this
    // thread. It may be a temporary, so it should not be stored beyond that window's life.
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* PASCAL CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* PASCAL CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}
CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}
CWnd* PASCAL CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}
BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}
CWnd* PASCAL CWnd::GetForegroundWindow() {
    return FromHandle(::GetForegroundWindow());
}
// Without a callback the timer arrives as WM_TIMER and reaches OnTimer with nIDEvent. With one,
// the callback is called on dispatch instead.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD)) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}
void CWnd::DragAcceptFiles(BOOL bAccept) {
    ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0);
}

// ---------------------------------------------------------------------------------------
// Messages.

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}
// The pointer refers to the thread's live record, whose contents change with each nested message.
// Copy the fields that are needed before sending anything.
const MSG* PASCAL CWnd::GetCurrentMessage() {
    return &t_currentMsg;
}

// Replays the current message with its original parameters. A handler that wants different values
// passed on must call DefWindowProc itself, because changes to its own arguments are not seen
// here. Outside message handling there is nothing meaningful to replay.
LRESULT CWnd::Default() {
    return DefWindowProc(t_currentMsg.message, t_currentMsg.wParam, t_currentMsg.lParam);
}

// Goes to the procedure the object replaced, so a subclassed control keeps its built-in behaviour;
// the system default serves windows that have none recorded.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// The handlers get the message first, and whatever they decline goes to the default procedure. An
// override sees a message before the message table and the On... handlers do.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // A fresh state for each child, so that nothing set for one control carries over to the
        // next.
        CCmdUI state;
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(c));
        state.m_pOther = FromHandle(c);
        // Controls that handle their own updates (permanent objects) are asked first.
        if (CWnd* perm = FromHandlePermanent(c);
            perm && perm->OnCmdMsg(0, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

HMENU CWnd::GetMenuHandle() const {
    return ::GetMenu(m_hWnd);
}
BOOL CWnd::SetMenuHandle(HMENU hMenu) {
    return ::SetMenu(m_hWnd, hMenu);
}
void CWnd::DrawMenuBar() {
    ::DrawMenuBar(m_hWnd);
}

// ---------------------------------------------------------------------------------------
// Routing.

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Offers a message to the window it is meant for and then to its parents, until one consumes it or
// hWndStop has had its turn. With a null stop the walk runs to the top. Windows without a
// permanent object are skipped but do not end the walk.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* wnd = FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the call, so the stop window itself is still asked.
        if (h == hWndStop) break;
    }
    return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
    CWinThread* thread = AfxGetThread();
    if (thread) {
        // The thread object is asked before any window and can consume the message for all of
        // them.
        if (thread->PreTranslateMessage(pMsg)) return TRUE;
        // A CWinApp walks the windows in its own PreTranslateMessage; a plain user-interface
        // thread gets the same walk here.
        if (dynamic_cast<CWinApp*>(thread)) return FALSE;
        return CWnd::WalkPreTranslateTree(SafeHwnd(thread->m_pMainWnd), pMsg);
    }
    // A thread without a CWinThread object has no main window to stop at, so the walk runs all the
    // way up.
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

// The calling thread's own main window comes first; a worker thread that has none gets the
// application's.
CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd) return thread->m_pMainWnd;
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Splits a command and routes it through OnCmdMsg. For a control, wParam 0x03000065 means
// notification 0x0300 from ID 0x65 (101). FALSE lets the message continue to the default
// procedure.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        // Menu or accelerator.
        if (nID == 0) return FALSE;
        // The high word merely tells a menu (0) from an accelerator (1), so it is replaced; both
        // then reach the same command handler.
        nCode = CN_COMMAND;
    } else {
        // A control's notification: the control hears it first.
        if (ReflectLastMsg(hWndCtrl)) return TRUE;
        // A control without an ID cannot be named in a message map, so it had its chance through
        // reflection and goes no further.
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
    if (!nmhdr) return FALSE;
    HWND hWndCtrl = nmhdr->hwndFrom;
    // The ID is taken from the sending window and not from wParam.
    UINT nID = static_cast<UINT>(::GetDlgCtrlID(hWndCtrl));
    int nCode = static_cast<int>(nmhdr->code);
    if (hWndCtrl && ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
    AFX_NOTIFY notify{pResult, nmhdr};
    // Packs the notification code into the low word and WM_NOTIFY into the high word, which keeps
    // these codes apart from WM_COMMAND codes: NM_CLICK (-2) becomes 0x004EFFFE. The handler
    // writes its answer through notify.pResult.
    return OnCmdMsg(nID, MAKELONG(static_cast<WORD>(nCode), WM_NOTIFY), &notify, nullptr);
}

// Hands the message the parent is handling back to the child it came from. It reads the thread's
// current message, so it is valid only while that notification is being handled. TRUE means that
// the child took it and the parent should stop. A child without a permanent object declines.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    const MSG& m = t_currentMsg;
    LRESULT local = 0;
    return child->OnChildNotify(m.message, m.wParam, m.lParam, pResult ? pResult : &local);
}

// The override point for controls that want to answer their parent's notifications in code and not
// through a message table.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Translates a parent notification into its reflected number, WM_REFLECT_BASE plus the message,
// and dispatches it on the control itself. The shift keeps it apart from the same message arriving
// from the control's own children. Messages outside the list are not reflected.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_PARENTNOTIFY: {
            LRESULT r = 0;
            BOOL handled = OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, &r);
            // The result is written only when the control handled the message, so the caller's
            // value survives a refusal.
            if (handled && pResult) *pResult = r;
            return handled;
        }
        default:
            return FALSE;
    }
}

// ---------------------------------------------------------------------------------------
// Dispatch to the handlers.

// DRAWITEMSTRUCT::CtlType of menu items: hwndItem then holds the menu, not a window.
constexpr UINT kOdtMenu = 1;  // ODT_MENU

// Finds the handler for a message, and returns FALSE if there is none so that WindowProc calls the
// default procedure. Commands and notifications take their own routes; the others are tried group
// by group until one knows the message. A message with an On... handler counts as handled even if
// that handler is the base version, which has then already called Default.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Messages the class lists in its message table come before the virtual handlers.
    if (platform::ui::DispatchTableMessage(this, GetMessageTable(), message, wParam, lParam, pResult))
        return TRUE;
    // Stays 0 for handlers that return nothing, which is the usual answer for a processed message.
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
    } else if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
    } else if (message >= WM_REFLECT_BASE && message < WM_REFLECT_BASE + WM_USER) {
        // A notification reflected to its control is taken only by a table entry (above) or an
        // override: none of the groups below has a handler for it.
        return FALSE;
    } else if (!DispatchWindowMessage(message, wParam, lParam, r) &&
               !DispatchNonClientMessage(message, wParam, lParam, r) &&
               !DispatchMouseMessage(message, wParam, lParam, r) &&
               !DispatchKeyMessage(message, wParam, lParam, r) &&
               !DispatchChildMessage(message, wParam, lParam, r) &&
               !DispatchMenuMessage(message, wParam, lParam, r)) {
        return FALSE;
    }
    if (pResult) *pResult = r;
    return TRUE;
}

// Life, painting, size and position, activation, focus, timers and system commands.
bool CWnd::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    const UINT lo = LOWORD(wParam), hi = HIWORD(wParam);
    switch (message) {
        case WM_CREATE:
            r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case WM_NCCREATE:
            r = OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        // The handler may delete this object. On the way back from here through OnWndMsg and
        // WindowProc only locals and the caller's result are used, and changes must keep it so.
        case WM_NCDESTROY:
            OnNcDestroy();
            break;
        case WM_CLOSE:
            OnClose();
            break;
        case WM_PAINT:
            OnPaint();
            break;
        case WM_ERASEBKGND:
            r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
            break;
        case WM_SIZE:
            // The client width and height are unsigned words, so they are not sign-extended as the
            // coordinates of WM_MOVE are.
            OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SIZING:
            OnSizing(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam));
            // TRUE tells Windows that the message was processed and that the rectangle, which the
            // handler may have changed in place, is to be used.
            r = TRUE;
            break;
        case WM_MOVE:
            // Positions can be negative: the word 0xFFF6 has to become -10 and not 65526.
            OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
            break;
        case WM_MOVING:
            OnMoving(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam));
            r = TRUE;
            break;
        case WM_ENTERSIZEMOVE:
            OnEnterSizeMove();
            break;
        case WM_EXITSIZEMOVE:
            OnExitSizeMove();
            break;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case WM_WINDOWPOSCHANGING:
            OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case WM_SHOWWINDOW:
            OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
            break;
        case WM_STYLECHANGED:
            OnStyleChanged(static_cast<int>(wParam), reinterpret_cast<LPSTYLESTRUCT>(lParam));
            break;
        case WM_ACTIVATE:
            OnActivate(lo, FromHandle(reinterpret_cast<HWND>(lParam)), static_cast<BOOL>(hi));
            break;
        case WM_ACTIVATEAPP:
            OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
            break;
        case WM_MOUSEACTIVATE:
            r = OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_ENABLE:
            OnEnable(static_cast<BOOL>(wParam));
            break;
        case WM_SETFOCUS:
            OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            break;
        case WM_KILLFOCUS:
            OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            break;
        case WM_CAPTURECHANGED:
            OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
            break;
        case WM_CANCELMODE:
            OnCancelMode();
            break;
        case WM_TIMER:
            OnTimer(static_cast<UINT_PTR>(wParam));
            break;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            break;
        default:
            return false;
    }
    return true;
}

// The non-client area: its size, painting, hit tests and mouse.
bool CWnd::DispatchNonClientMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    switch (message) {
        case WM_NCPAINT:
            // The update region in wParam is not passed on; an override that needs it can read it
            // from GetCurrentMessage.
            OnNcPaint();
            break;
        case WM_NCACTIVATE:
            r = OnNcActivate(static_cast<BOOL>(wParam));
            break;
        case WM_NCCALCSIZE:
            // The handler works by changing the structure in place and returns nothing, so the
            // message is answered with 0.
            OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            break;
        case WM_NCHITTEST:
            // Non-client messages carry screen coordinates, unlike the button and move messages of
            // the client area. An override has to call ScreenToClient before comparing the point
            // with child or client rectangles.
            r = OnNcHitTest(PointOf(lParam));
            break;
        case WM_NCMOUSEMOVE:
            OnNcMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_NCMOUSELEAVE:
            OnNcMouseLeave();
            break;
        case WM_NCLBUTTONDOWN:
            OnNcLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_NCLBUTTONUP:
            OnNcLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_NCLBUTTONDBLCLK:
            OnNcLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_NCRBUTTONDOWN:
            OnNcRButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_NCRBUTTONUP:
            OnNcRButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        default:
            return false;
    }
    return true;
}

// The mouse over the client area, the cursor and the context menu.
bool CWnd::DispatchMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    const UINT lo = LOWORD(wParam), hi = HIWORD(wParam);
    switch (message) {
        case WM_SETCURSOR:
            // The hit-test code is a signed word. HTERROR, -2, arrives as 0xFFFE; widening it
            // through SHORT keeps it equal to static_cast<UINT>(HTERROR), which a plain LOWORD
            // would not.
            r = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)),
                            static_cast<UINT>(static_cast<SHORT>(LOWORD(lParam))), HIWORD(lParam));
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_LBUTTONUP:
            OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_RBUTTONDOWN:
            OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_RBUTTONUP:
            OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_MBUTTONDOWN:
            OnMButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_MBUTTONUP:
            OnMButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_MBUTTONDBLCLK:
            OnMButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_MOUSEWHEEL:
            // The rotation is signed: 0xFF88 becomes -120, one notch towards the user. The point
            // is in screen coordinates, although the message belongs to the client mouse group.
            r = OnMouseWheel(lo, static_cast<short>(hi), PointOf(lParam));
            break;
        case WM_MOUSEHOVER:
            OnMouseHover(static_cast<UINT>(wParam), PointOf(lParam));
            break;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            break;
        case WM_CONTEXTMENU:
            // A menu requested from the keyboard arrives with lParam -1, which unpacks to the
            // point (-1, -1). An override should choose a position of its own in that case.
            OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam));
            break;
        default:
            return false;
    }
    return true;
}

// The keyboard.
bool CWnd::DispatchKeyMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    switch (message) {
        // The key messages pass lParam in two halves, the repeat count and the flags. An lParam of
        // 0xC01E0001 gives count 1 and flags 0xC01E: scan code 0x1E, with bits 14 and 15 saying
        // that the key was down before and is being released.
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_KEYUP:
            OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SYSKEYDOWN:
            OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SYSKEYUP:
            OnSysKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SYSCHAR:
            OnSysChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_GETDLGCODE:
            r = OnGetDlgCode();
            break;
        default:
            return false;
    }
    return true;
}

// What child controls send their parent: scrolling, colours, owner drawing, notices.
bool CWnd::DispatchChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    const UINT lo = LOWORD(wParam), hi = HIWORD(wParam);
    switch (message) {
        case WM_HSCROLL:
        case WM_VSCROLL: {
            // Null when the message comes from the window's own scroll bars and not from a
            // control. The handlers then get a null CScrollBar, which is how they tell the two
            // apart.
            HWND bar = reinterpret_cast<HWND>(lParam);
            if (bar && ReflectLastMsg(bar)) break;
            // CScrollBar derives from CWnd alone, so the pointer is the same object.
            auto* scroll = bar ? FromHandleAs<CScrollBar>(bar) : nullptr;
            // The position handed on is the 16-bit one from wParam. An override with a larger
            // range has to ask the scroll bar for its full tracking position.
            if (message == WM_HSCROLL)
                OnHScroll(lo, hi, scroll);
            else
                OnVScroll(lo, hi, scroll);
            break;
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            HWND child = reinterpret_cast<HWND>(lParam);
            LRESULT reflected = 0;
            // A dialog receives WM_CTLCOLORDLG with its own handle in lParam. The comparison keeps
            // it from reflecting the message to itself, so OnCtlColor gets it.
            if (child && child != m_hWnd && ReflectLastMsg(child, &reflected)) {
                r = reflected;
                break;
            }
            // The seven messages are numbered consecutively, so the difference gives the CTLCOLOR_
            // code: WM_CTLCOLORSTATIC 0x138 minus 0x132 is 6, CTLCOLOR_STATIC. The handler's brush
            // becomes the message result.
            r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                     FromHandle(child), message - WM_CTLCOLORMSGBOX));
            break;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
            // The type is tested before hwndItem is used as a window, because for a menu item that
            // member holds a menu handle.
            if (dis && dis->CtlType != kOdtMenu && dis->hwndItem && ReflectLastMsg(dis->hwndItem)) {
                r = TRUE;
                break;
            }
            OnDrawItem(static_cast<int>(wParam), dis);
            r = TRUE;
            break;
        }
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
            // MEASUREITEMSTRUCT has no window handle, so the control is found through its ID. An
            // ID of 0 stands for a menu, and nothing is reflected then.
            HWND item = wParam ? ::GetDlgItem(m_hWnd, static_cast<int>(wParam)) : nullptr;
            if (item && ReflectLastMsg(item)) {
                r = TRUE;
                break;
            }
            OnMeasureItem(static_cast<int>(wParam), mis);
            r = TRUE;
            break;
        }
        case WM_PARENTNOTIFY:
            OnParentNotify(lo, lParam);
            break;
        default:
            return false;
    }
    return true;
}

// Menus, and what the shell and other programs send: data, dropped files, settings, help, text.
bool CWnd::DispatchMenuMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r) {
    const UINT lo = LOWORD(wParam), hi = HIWORD(wParam);
    switch (message) {
        case WM_INITMENU:
            OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
            break;
        case WM_INITMENUPOPUP:
            // The low word is the position of the popup in its parent menu, and the high word is
            // nonzero for the window menu.
            OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam),
                            HIWORD(lParam));
            break;
        case WM_MENUSELECT:
            OnMenuSelect(lo, hi, reinterpret_cast<HMENU>(lParam));
            break;
        case WM_MENUCHAR:
            r = OnMenuChar(lo, hi, CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
            break;
        case WM_ENTERMENULOOP:
            OnEnterMenuLoop(static_cast<BOOL>(wParam));
            break;
        case WM_EXITMENULOOP:
            OnExitMenuLoop(static_cast<BOOL>(wParam));
            break;
        case WM_COPYDATA:
            r = OnCopyData(FromHandle(reinterpret_cast<HWND>(wParam)),
                           reinterpret_cast<COPYDATASTRUCT*>(lParam));
            break;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            break;
        case WM_SETTINGCHANGE:
            OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<LPCTSTR>(lParam));
            break;
        case WM_HELP:
            r = OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
            break;
        case WM_SETTEXT:
            // The default runs first so that OnSetText already finds the new text in the window.
            // Its result is what the sender gets.
            r = Default();
            OnSetText(reinterpret_cast<LPCTSTR>(lParam));
            break;
        default:
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Handlers: the base versions hand the message to DefWindowProc.

int CWnd::OnCreate(LPCREATESTRUCT) {
    // The result of the default procedure is passed on; a return of -1 from WM_CREATE makes the
    // creation fail. An override normally calls this first, so that the replaced procedure can set
    // up its own state.
    return static_cast<int>(Default());
}
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnDestroy() {
    Default();
}

void CWnd::OnNcDestroy() {
    // The main window going away ends the thread's loop, as in MFC.
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == this) {
        // Cleared at once so that no later code on the thread reaches the dying window through its
        // main-window pointer.
        thread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Covers a window that is the application's main window but is being destroyed on another
    // thread: the pointer is dropped without a quit message.
    if (CWinApp* app = AfxGetApp(); app && app != thread && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // Must precede the two steps below, since Default goes through m_pfnSuper and m_hWnd. This is
    // where a control's original procedure frees its state.
    Default();
    WNDPROC super = m_pfnSuper;
    m_pfnSuper = nullptr;
    (void)super;
    // Detached before PostNcDestroy, so an override that deletes the object runs the destructor
    // with a null handle and does not try to destroy the window again.
    Detach();
    // May delete this object.
    PostNcDestroy();
}

// The last call an object gets about its window. The base does nothing, so objects on the stack or
// inside others are left alone; classes created with new can override it to delete themselves.
// CreateEx also calls it when PreCreateWindow refuses.
void CWnd::PostNcDestroy() {}
void CWnd::OnClose() {
    // The default procedure destroys the window. An override that does not call the base thereby
    // keeps it open.
    Default();
}
// The default validates the update area. An override has to do the same, normally through
// BeginPaint and EndPaint, or WM_PAINT keeps coming back.
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnNcPaint() {
    Default();
}
BOOL CWnd::OnNcActivate(BOOL) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnSizing(UINT, LPRECT) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnMoving(UINT, LPRECT) {
    Default();
}
void CWnd::OnEnterSizeMove() {
    Default();
}
void CWnd::OnExitSizeMove() {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD) {
    Default();
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseHover(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnNcMouseLeave() {
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnNcRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnNcRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    // An override's brush is used after it returns and is not deleted here, so it has to be kept,
    // for instance as a member, and not made anew for each message.
    return reinterpret_cast<HBRUSH>(Default());
}
namespace {

// The CMenu object that draws an owner-drawn item of `menu`: the menu's own permanent object,
// else that of the menu being tracked (an owner-drawn menu class keeps its popups there).
CMenu* OwnerDrawMenu(HMENU menu) {
    // Both lookups ask for permanent objects, because a temporary CMenu would have no drawing code
    // of its own. The result may be null, and the callers then fall back to Default.
    if (CMenu* own = CMenu::FromHandlePermanent(menu)) return own;
    return CMenu::FromHandlePermanent(platform::ui::TrackingRootMenu());
}

}  // namespace

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Owner-drawn menu items are drawn by their menu object, as MFC's default handling does.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == kOdtMenu) {
        if (CMenu* menu = OwnerDrawMenu(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
            menu->DrawItem(lpDrawItemStruct);
            return;
        }
    }
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == kOdtMenu) {
        // The measure structure does not name its menu, unlike the draw structure, so the menu
        // layer is asked which one it is measuring.
        if (CMenu* menu = OwnerDrawMenu(platform::ui::MenuBeingMeasured())) {
            menu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    }
    Default();
}
void CWnd::OnParentNotify(UINT, LPARAM) {
    Default();
}
void CWnd::OnInitMenu(CMenu*) {
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
    Default();
}
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) {
    return Default();
}
void CWnd::OnEnterMenuLoop(BOOL) {
    Default();
}
void CWnd::OnExitMenuLoop(BOOL) {
    Default();
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnDropFiles(HDROP) {
    Default();
}
void CWnd::OnSettingChange(UINT, LPCTSTR) {
    Default();
}
BOOL CWnd::OnHelpInfo(HELPINFO*) {
    return static_cast<BOOL>(Default());
}
// Empty on purpose: the dispatcher has already run Default for WM_SETTEXT, and calling it here
// would set the text a second time.
void CWnd::OnSetText(LPCTSTR) {}

// ---------------------------------------------------------------------------------------
// Modal loops.

BOOL CWnd::ContinueModal() {
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// Ends RunModalLoop by clearing its flag; the window is neither hidden nor destroyed here. The
// result is stored first, so it is in place when the loop sees the flag. A second call replaces
// the result but posts nothing more.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wakes the loop so it sees the flag.
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);
    }
}

// Pumps messages until EndModalLoop clears the flag, the window disappears or WM_QUIT arrives. The
// return value is what EndModalLoop stored, or -1 for WM_QUIT. The object itself must outlive the
// loop, because its flags are read after each message.
int CWnd::RunModalLoop(DWORD dwFlags) {
    // Kept in a local because m_hWnd becomes null when the window is destroyed, while the loop
    // still has to test whether the window exists.
    HWND self = m_hWnd;
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    bool idle = true;
    LONG idleCount = 0;
    // With MLF_SHOWONIDLE a hidden window is shown once the queue first runs empty, so the
    // messages that fill it are handled before it appears. A window that is already visible needs
    // none of this.
    bool showIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(self);
    MSG msg;
    for (;;) {
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!::IsWindow(self)) goto done;
            if (showIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            // The owner hears that a dialog is idle (MSGF_DIALOGBOX).
            if (!(dwFlags & MLF_NOIDLEMSG) && parent && idleCount == 0)
                ::SendMessage(parent, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(self));
            // A nonzero answer to WM_KICKIDLE asks for another round, and the count goes up by
            // one: 0, 1, 2. With MLF_NOKICKIDLE the message is not sent and the idle phase ends
            // after one pass.
            if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessage(self, WM_KICKIDLE, 0, idleCount++)) idle = false;
        }
        do {
            // Tested before pumping, because an idle handler may have ended the loop or destroyed
            // the window. Pumping first could leave the loop waiting for a message that has
            // nothing to do with it.
            if (!ContinueModal() || !::IsWindow(self)) goto done;
            MSG quit{};
            if (!platform::ui::PumpOneMessage(true, &quit)) {
                // WM_QUIT ends this loop and is posted again for the loops outside it.
                ::PostQuitMessage(static_cast<int>(quit.wParam));
                // The flags are cleared here as well, since this return bypasses the common exit
                // below.
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (showIdle && (t_currentMsg.message == WM_SYSKEYDOWN || t_currentMsg.message == WM_KEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            // Tested again right after the message, which may have been the one that closed the
            // window, so the loop ends without handling what else is queued.
            if (!ContinueModal() || !::IsWindow(self)) goto done;
            // Here any message restarts idle work, whereas the thread's main loop leaves out
            // repeated mouse moves, paints and caret timers.
            idle = true;
            idleCount = 0;
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
done:
    // Clears both flags also when the loop ended because the window vanished, in which case
    // EndModalLoop may not have run and WF_CONTINUEMODAL is still set.
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}
