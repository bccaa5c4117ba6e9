/*
 * Keeps the window classes and the tree of windows behind a Win32-style API, and drives windows
 * through creation, moving, showing, hit testing and destruction by sending the messages Windows
 * programs expect. Classes sit in a registry with its own mutex, while window records sit in a
 * table under TableMutex. The usual pattern is to look a handle up under that lock, copy what is
 * needed, let the lock go, send the message, then look the handle up again, because a handler may
 * have destroyed the window. Changes of place, size, stacking and visibility run through
 * SetWindowPos, which ShowWindow, MoveWindow and DestroyWindow build on.
 */
#include "platform/user/Window.h"
#include "platform/user/Ownership.h"

#include "platform/core/Geometry.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/UiInternal.h"
#include "platform/user/WindowHooks.h"
#include "platform/user/WindowTable.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace platform::ui {

// The hooks are optional: null means none is installed, so each call is guarded by a test. A
// provider that returns true makes CreateWindowEx look the class up a second time.
ClassProviderHook g_classProviderHook = nullptr;
WindowCreatedHook g_windowCreatedHook = nullptr;
WindowFreedHook g_windowFreedHook = nullptr;
ObjectNotifyHook g_objectNotifyHook = nullptr;
std::atomic<const NonClientHooks*> g_nonClientHooks{nullptr};

namespace {

constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
// What DestroyWindow reports to a thread that did not create the window.
constexpr DWORD ERROR_ACCESS_DENIED_UI = 5;
// Internal WINDOWPOS flags: the client area did not move or change size.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

// Folds only the ASCII letters, whatever the locale, and leaves other bytes as they are; null
// gives an empty string. Class names and property names are both stored under this key, so
// "BUTTON" and "Button" meet at "button".
std::string Lower(const char* s) {
    std::string out(s ? s : "");
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Both maps point at the same WindowClass object, so an entry must enter and leave them together
// under the mutex. Atoms count up from 0xC000, where Windows starts its string atoms: the first
// class gets 0xC000, the next 0xC001, and a refused duplicate uses none up.
struct ClassRegistry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<WindowClass>> byName;
    std::unordered_map<ATOM, std::shared_ptr<WindowClass>> byAtom;
    ATOM nextAtom = 0xC000;
};

// Allocated once and never deleted, so code that still runs while static objects are being
// destroyed at exit finds a live registry.
ClassRegistry& Classes() {
    static auto* registry = new ClassRegistry;
    return *registry;
}

// A class argument may be a 16-bit atom in place of a pointer, and such a value must not be
// dereferenced. Null counts as atom 0 here, which is how FindClass copes with a null name: it
// searches for atom 0 and touches no memory.
bool IsAtomName(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

// Reads one window word; the caller holds TableMutex. An index of zero or more is a byte offset
// into the extra window bytes and must fall on a slot boundary: with an 8-byte LONG_PTR, 16 reads
// extra[2], while 4 is refused. A refused index gives 0 with ERROR_INVALID_PARAMETER, so the error
// code is what tells it from a stored 0.
LONG_PTR WindowWordLocked(WindowData* w, int index) {
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        case GWL_STYLE:
            // Going through LONG extends the sign, so a style with the WS_POPUP bit comes out
            // negative. SetWindowLongPtr returns the old style the same way, which keeps the two
            // comparable.
            return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
        case GWLP_USERDATA:
            return w->userData;
        case GWLP_ID:
            return static_cast<LONG_PTR>(w->id);
        default:
            if (index >= 0 && static_cast<size_t>(index) / sizeof(LONG_PTR) < w->extra.size() &&
                index % sizeof(LONG_PTR) == 0)
                return w->extra[index / sizeof(LONG_PTR)];
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

// Lists run from the top of the z-order to the bottom. The window must not be in the list yet,
// which LinkIntoParentLocked sees to by erasing it first.
void InsertIntoListLocked(WindowData* w, std::vector<HWND>* list, HWND insertAfter) {
    if (insertAfter == HWND_BOTTOM) {
        list->push_back(w->hwnd);
        return;
    }
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        auto pos = list->begin();
        // Top-level windows that are not topmost go below the topmost ones.
        if (!w->parent && !(w->exStyle & WS_EX_TOPMOST)) {
            // Skips the run of topmost windows at the front. With T1 and T2 topmost in the order
            // T1, T2, A, a plain window C placed at HWND_TOP lands as T1, T2, C, A. A handle that
            // no longer resolves also ends the run.
            while (pos != list->end()) {
                WindowData* o = LookupWindow(*pos);
                if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
                ++pos;
            }
        }
        list->insert(pos, w->hwnd);
        return;
    }
    // Any other value names the window to sit directly below: placing C after A in A, B gives A,
    // C, B. When that window is not in this list, C goes to the front.
    auto it = std::find(list->begin(), list->end(), insertAfter);
    if (it == list->end())
        list->insert(list->begin(), w->hwnd);
    else
        list->insert(it + 1, w->hwnd);
}

// Puts a window at its place among its siblings or, without a parent, in the top-level order. It
// serves new windows and restacking alike. If the parent no longer exists, nothing is linked.
void LinkIntoParentLocked(WindowData* w, HWND insertAfter) {
    std::vector<HWND>* list;
    if (w->parent) {
        WindowData* p = LookupWindow(w->parent);
        if (!p) return;
        list = &p->children;
    } else {
        list = &TopLevelOrder();
    }
    // Taking the window out first keeps it from being listed twice when it is only being
    // restacked.
    std::erase(*list, w->hwnd);
    InsertIntoListLocked(w, list, insertAfter);
    if (w->parent) return;
    // Owned windows stay above their owners, whichever of them moved.
    KeepOwnedAboveLocked(w->hwnd);
    // Each owner further up is handled as well, since moving this window may have put it out of
    // order with windows owned higher in the chain. Owner links can be set freely through
    // GWLP_HWNDPARENT, so a cycle is possible; the walk ends when it comes back to w or after 64
    // steps.
    int depth = 0;
    for (WindowData* o = LookupWindow(w->owner); o && o != w && depth < 64;
         o = LookupWindow(o->owner), ++depth)
        KeepOwnedAboveLocked(o->hwnd);
}

// Finds the list through w->parent, so it has to run before that field changes and before the
// record is freed. The window's own children list is left alone.
void UnlinkLocked(WindowData* w) {
    if (w->parent) {
        if (WindowData* p = LookupWindow(w->parent)) std::erase(p->children, w->hwnd);
    } else {
        std::erase(TopLevelOrder(), w->hwnd);
    }
}

// Client rectangle from WM_NCCALCSIZE (rect in parent coordinates).
RECT CalcClient(HWND hwnd, const RECT& windowRect) {
    // With wParam FALSE the message carries a single rectangle, the window going in and the client
    // area coming out. Passing the first member of a full NCCALCSIZE_PARAMS keeps the address
    // valid for a handler that reads the larger structure.
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = windowRect;
    params.rgrc[1] = windowRect;
    params.rgrc[2] = windowRect;
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
    RECT c = params.rgrc[0];
    // A frame thicker than the window would turn the rectangle inside out. If top comes back as 30
    // and bottom as 20, bottom is raised to 30 and the client area is empty instead of having a
    // negative height.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

// Tells the display about a window's present state, and handles children too through ChildChanged.
// The state is copied under the lock and the display is called after it is released.
void NotifyTopLevel(HWND hwnd) {
    RECT rect{};
    bool visible = false;
    bool topLevel = false;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return;
        topLevel = !w->parent;
        rect = w->rect;
        visible = (w->style & WS_VISIBLE) != 0;
    }
    if (topLevel)
        CurrentDisplay().TopLevelChanged(hwnd, rect, visible);
    else
        CurrentDisplay().ChildChanged(hwnd);
}

// Sends WM_DESTROY from the parent down while every handle in the branch can still be used;
// nothing is freed until FreeRecursive.
void SendDestroyRecursive(HWND hwnd) {
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return;
        // Set before the message goes out, so a WM_DESTROY handler that calls DestroyWindow again
        // returns at once, and the popup searches pass over this window.
        w->destroying = true;
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard guard(TableMutex());
        // The list is copied after the handler ran, so children it created or destroyed are
        // accounted for.
        if (WindowData* w = LookupWindow(hwnd)) children = w->children;
    }
    for (HWND c : children) SendDestroyRecursive(c);
}

// Frees the branch from the bottom up: a window gets WM_NCDESTROY, its last message, once its
// children are gone. CreateWindowEx also calls this directly when WM_NCCREATE refuses, and then no
// WM_DESTROY is sent.
void FreeRecursive(HWND hwnd) {
    std::vector<HWND> children;
    {
        std::lock_guard guard(TableMutex());
        if (WindowData* w = LookupWindow(hwnd))
            children = w->children;
        else
            return;
    }
    for (HWND c : children) FreeRecursive(c);
    ForgetWindowInput(hwnd);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    void* temp = nullptr;
    HWND top = nullptr;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return;
        // The timers live in the thread's queue and not in the window record, so they have to be
        // taken out separately or they would outlast the handle.
        if (w->queue) w->queue->RemoveWindowTimers(hwnd);
        temp = w->tempObject;
        // Detached under the lock and handed to the freed hook at the very end, when the handle is
        // gone and no lock is held, so the hook may call back into the window functions.
        w->tempObject = nullptr;
        if (!w->parent) top = hwnd;
        if (w->windowRgn) DeleteWindowRegion(w->windowRgn);
        // Unlinking needs the record and its parent field, so it comes before FreeWindow.
        UnlinkLocked(w);
        FreeWindow(hwnd);
    }
    if (top)
        CurrentDisplay().TopLevelDestroyed(top);
    else
        CurrentDisplay().ChildChanged(hwnd);  // gone: a native widget over it is taken away
    if (temp && g_windowFreedHook) g_windowFreedHook(temp);
}

}  // namespace

// Frees the windows of one thread directly, without sending them any message. Windows of other
// threads that hang below them survive but lose their parent.
void ReleaseThreadWindows(uint32_t threadId) {
    std::vector<void*> temps;
    std::vector<HWND> tops;
    {
        std::lock_guard guard(TableMutex());
        std::vector<HWND> mine = WindowsOfThread(threadId);
        // Children first, so every unlink finds its parent still there.
        std::vector<HWND> ordered;
        // Lists a window after its children. It also descends through windows of other threads,
        // since windows of this thread may sit below them, but records only its own.
        std::function<void(HWND)> visit = [&](HWND h) {
            WindowData* w = LookupWindow(h);
            if (!w) return;
            for (HWND c : w->children) visit(c);
            if (w->threadId == threadId) ordered.push_back(h);
        };
        // Starts only from windows whose parent is missing or belongs to another thread; the
        // others are reached through their parents.
        for (HWND h : mine) {
            WindowData* w = LookupWindow(h);
            if (w &&
                (!w->parent || !LookupWindow(w->parent) || LookupWindow(w->parent)->threadId != threadId))
                visit(h);
        }
        for (HWND h : ordered) {
            WindowData* w = LookupWindow(h);
            // A handle can be listed twice. If A belongs to this thread, its child B to another
            // and B's child C to this one, C is reached through A and is also a starting point of
            // its own. The second time its record is gone and it is skipped.
            if (!w) continue;
            if (w->tempObject) temps.push_back(w->tempObject);
            if (!w->parent) tops.push_back(h);
            // Children of other threads lose their parent link with it.
            for (HWND c : w->children) {
                if (WindowData* cw = LookupWindow(c)) cw->parent = nullptr;
            }
            // This thread's own children have been unlinked by now, so whatever is left in the
            // list belongs to other threads and is dropping out of this parent.
            if (!w->children.empty()) platform::ui::NoteControlIdChange();
            w->children.clear();
            UnlinkLocked(w);
            FreeWindow(h);
        }
    }
    // The hook runs after the lock is released, because it is outside code that may use the window
    // functions itself.
    for (void* t : temps) {
        if (g_windowFreedHook) g_windowFreedHook(t);
    }
}

// Looks a class up by atom or by name in any letter case; null when there is none. The shared
// pointer keeps the class alive for the caller even if another thread unregisters it meanwhile. It
// takes the registry mutex itself, so a caller must not be holding it.
std::shared_ptr<WindowClass> FindClass(const char* name) {
    ClassRegistry& r = Classes();
    std::lock_guard guard(r.mutex);
    if (IsAtomName(name)) {
        auto it = r.byAtom.find(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
        return it == r.byAtom.end() ? nullptr : it->second;
    }
    auto it = r.byName.find(Lower(name));
    return it == r.byName.end() ? nullptr : it->second;
}

std::shared_ptr<WindowClass> FindClassByAtom(ATOM atom) {
    return FindClass(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(atom)));
}

}  // namespace platform::ui

using namespace platform::ui;

// ---------------------------------------------------------------------------------------
// Classes.

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
    // The name must be a real, non-empty string. The atom test also catches null, and it comes
    // before the first character is read.
    if (!wc || !wc->lpszClassName || IsAtomName(wc->lpszClassName) || !*wc->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->cbClsExtra = wc->cbClsExtra;
    // A negative size is taken as 0, because CreateWindowEx turns this number into an unsigned
    // slot count.
    cls->cbWndExtra = std::max(0, wc->cbWndExtra);
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->iconSmall = wc->hIconSm;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IsAtomName(wc->lpszMenuName)) cls->menuName = wc->lpszMenuName;
    ClassRegistry& r = Classes();
    // The duplicate check and both inserts happen under one lock, so of two threads registering
    // the same name only one succeeds. The key is the name alone: the same name with a different
    // hInstance is still a duplicate.
    std::lock_guard guard(r.mutex);
    std::string key = Lower(wc->lpszClassName);
    if (r.byName.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    cls->atom = r.nextAtom++;
    r.byName[key] = cls;
    r.byAtom[cls->atom] = cls;
    return cls->atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc) return 0;
    // The fields are given in the order of WNDCLASSEX. The last one, the small icon, has no
    // counterpart in WNDCLASS and is null.
    WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                  wc->cbWndExtra,     wc->hInstance,    wc->hIcon,         wc->hCursor,
                  wc->hbrBackground,  wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassEx(&ex);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    // FindClass locks and releases the registry mutex itself, so it must finish before the lock
    // below is taken; a std::mutex cannot be locked twice by one thread.
    auto cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    ClassRegistry& r = Classes();
    std::lock_guard guard(r.mutex);
    // Both keys come from the class found, so both maps are cleared whether the caller passed a
    // name or an atom. Existing windows hold their own reference to the class and keep working
    // with it.
    r.byName.erase(Lower(cls->name.c_str()));
    r.byAtom.erase(cls->atom);
    return TRUE;
}

// The name and menu pointers handed back point into the class object itself. They are borrowed:
// the caller must not free them, and should copy them if the class may be unregistered.
BOOL GetClassInfoEx(HINSTANCE, LPCSTR className, WNDCLASSEX* wc) {
    auto cls = FindClass(className);
    if (!cls || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->cbClsExtra = cls->cbClsExtra;
    wc->cbWndExtra = cls->cbWndExtra;
    wc->hInstance = cls->instance;
    wc->hIcon = cls->icon;
    wc->hCursor = cls->cursor;
    wc->hbrBackground = cls->background;
    wc->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
    wc->lpszClassName = cls->name.c_str();
    wc->hIconSm = cls->iconSmall;
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
    WNDCLASSEX ex{};
    if (!wc || !GetClassInfoEx(instance, className, &ex)) return FALSE;
    *wc = WNDCLASS{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                   ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int maxCount) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w || !buffer || maxCount <= 0) return 0;
    // Leaves room for the terminator, so "Button" with maxCount 4 gives "But" and returns 3.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
    std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

// An index not listed here gives 0 and leaves the last error as it was.
ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return 0;
    switch (index) {
        case GCLP_HBRBACKGROUND:
            return reinterpret_cast<ULONG_PTR>(w->cls->background);
        case GCLP_HCURSOR:
            return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
        case GCLP_HICON:
            return reinterpret_cast<ULONG_PTR>(w->cls->icon);
        case GCL_STYLE:
            return w->cls->style;
        default:
            return 0;
    }
}

// The class object is shared, so a change made through one window shows in the other windows of
// that class and in those created later. An index not listed changes nothing and returns 0.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return 0;
    ULONG_PTR old = 0;
    switch (index) {
        case GCLP_HBRBACKGROUND:
            old = reinterpret_cast<ULONG_PTR>(w->cls->background);
            w->cls->background = reinterpret_cast<HBRUSH>(value);
            break;
        case GCLP_HCURSOR:
            old = reinterpret_cast<ULONG_PTR>(w->cls->cursor);
            w->cls->cursor = reinterpret_cast<HCURSOR>(value);
            break;
        case GCLP_HICON:
            old = reinterpret_cast<ULONG_PTR>(w->cls->icon);
            w->cls->icon = reinterpret_cast<HICON>(value);
            break;
        case GCL_STYLE:
            old = w->cls->style;
            w->cls->style = static_cast<UINT>(value);
            break;
        default:
            break;
    }
    return old;
}

// Keeps only the low 32 bits, so on a 64-bit build a handle has to be read through
// GetClassLongPtr.
DWORD GetClassLong(HWND hwnd, int index) {
    return static_cast<DWORD>(GetClassLongPtr(hwnd, index));
}
DWORD SetClassLong(HWND hwnd, int index, LONG value) {
    return static_cast<DWORD>(SetClassLongPtr(hwnd, index, value));
}

// ---------------------------------------------------------------------------------------
// Creation and destruction.

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Creation sends, in order, WM_GETMINMAXINFO for sizeable or overlapped top-level windows,
    // WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE and the parent notices, and shows
    // the window last. Handlers may destroy the window on the way, which is why its existence is
    // checked again between the steps.
    auto cls = FindClass(className);
    // The standard control classes register on first need.
    if (!cls && g_classProviderHook && g_classProviderHook()) cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // HWND_MESSAGE is a marker and not a window, so it is replaced by null before the parent is
    // checked. As a result, WS_CHILD together with HWND_MESSAGE is refused just like a child
    // without a parent.
    bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly) parent = nullptr;
    if ((style & WS_CHILD) && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (parent && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (!child) {
        style |= WS_CLIPSIBLINGS;
        // Overlapped windows always have a caption.
        if (!(style & WS_POPUP)) style |= WS_CAPTION;
    }
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask has to match; a
    // window with only a thin border does not count as captioned.
    if ((style & WS_CAPTION) == WS_CAPTION || (exStyle & WS_EX_DLGMODALFRAME) || (style & WS_THICKFRAME))
        exStyle |= WS_EX_WINDOWEDGE;

    // Default placement for overlapped windows, cascading like the system does.
    if (!child && !(style & WS_POPUP)) {
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        // A default x decides y as well. Each such window moves 26 pixels right and down, from 0
        // up to 182 past the corner of the work area, and the ninth starts again at the corner.
        if (x == CW_USEDEFAULT) {
            static int cascade = 0;
            x = work.left + 26 * (cascade % 8);
            y = work.top + 26 * (cascade % 8);
            ++cascade;
        }
        // A default width decides the height too: a work area of 1920 by 1040 gives a window of
        // 1440 by 780.
        if (width == CW_USEDEFAULT) {
            width = (work.right - work.left) * 3 / 4;
            height = (work.bottom - work.top) * 3 / 4;
        }
    }
    // Popups and children have no default placement, so the marker value becomes 0 here; otherwise
    // it would be taken for a huge coordinate. The same holds for a y or height given as default
    // on its own.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    if (y == CW_USEDEFAULT) y = 0;
    if (height == CW_USEDEFAULT) height = 0;
    width = std::max(width, 0);
    height = std::max(height, 0);

    HWND hwnd;
    {
        // The record is filled in and linked under one lock, so another thread cannot find it half
        // made.
        std::lock_guard guard(TableMutex());
        WindowData* w = AllocateWindow();
        if (!w) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        hwnd = w->hwnd;
        w->threadId = CurrentThreadId();
        w->queue = ThreadQueue::CurrentShared();
        w->cls = cls;
        w->proc = cls->proc;
        w->instance = instance;
        // The window starts hidden whatever the caller asked for. ShowWindow at the end sets the
        // bit, so the window goes through the normal showing steps once it is complete.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        if (child) {
            w->parent = parent;
            w->id = reinterpret_cast<UINT_PTR>(menu);
        } else {
            // An owner must be a top-level window, so a child passed as parent is replaced by the
            // top-level window it lies in.
            w->owner = parent ? TopLevelOf(parent) : nullptr;
            w->id = reinterpret_cast<UINT_PTR>(menu);
        }
        // Rounds the byte count up to whole slots, all zero: 12 extra bytes with an 8-byte
        // LONG_PTR become (12 + 7) / 8 = 2 slots.
        w->extra.assign((static_cast<size_t>(cls->cbWndExtra) + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
        w->rect = RECT{x, y, x + width, y + height};
        // Until WM_NCCALCSIZE has been answered, the client area counts as the whole window.
        w->client = w->rect;
        w->normalRect = w->rect;
        // A message-only window is left out of the top-level order, so enumeration, searches and
        // hit tests do not come across it, though its handle works for messages.
        if (!messageOnly) LinkIntoParentLocked(w, HWND_TOP);
    }
    // The C++ object being created (if any) takes the window over before its first message.
    if (g_windowCreatedHook) g_windowCreatedHook(hwnd);

    // The structure lists height before width and y before x. Its style still includes WS_VISIBLE
    // if the caller asked for it, although the window's own style word does not yet. A class given
    // by atom is passed on by its name.
    CREATESTRUCT cs{param,
                    instance,
                    menu,
                    parent,
                    height,
                    width,
                    y,
                    x,
                    static_cast<LONG>(style),
                    windowName,
                    IsAtomName(className) ? cls->name.c_str() : className,
                    exStyle};

    if (!child && ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)))) {
        MINMAXINFO info{};
        // The defaults are filled in first, so a handler that ignores the message leaves usable
        // limits behind.
        DefaultMinMaxInfo(hwnd, &info);
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        // std::clamp needs an upper limit no smaller than the lower one, so the maximum is raised
        // to the minimum when a handler mixes them up. With a minimum of 120 and a maximum of 100
        // the width becomes 120. WM_NCCREATE and WM_CREATE then see the corrected size in cs.
        cs.cx = std::clamp<int>(cs.cx, info.ptMinTrackSize.x,
                                std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        cs.cy = std::clamp<int>(cs.cy, info.ptMinTrackSize.y,
                                std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
        std::lock_guard guard(TableMutex());
        if (WindowData* w = LookupWindow(hwnd)) {
            w->rect = RECT{x, y, x + cs.cx, y + cs.cy};
            w->normalRect = w->rect;
        }
    }

    // A refusal here ends the window before it was fully made, so it is freed directly and gets
    // WM_NCDESTROY but no WM_DESTROY.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        FreeRecursive(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    RECT windowRect;
    {
        std::lock_guard guard(TableMutex());
        windowRect = LookupWindow(hwnd)->rect;
    }
    // Sends WM_NCCALCSIZE, so it has to run with the table lock released, and the window is looked
    // up again afterwards.
    RECT client = CalcClient(hwnd, windowRect);
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return nullptr;
        w->client = client;
        ClipUpdateToClientLocked(w);
        EnsureSurfaceLocked(w);
    }
    // The display hears of the window before WM_CREATE, so a handler that moves or shows it there
    // acts on a window the display has been told about.
    if (!child) CurrentDisplay().TopLevelCreated(hwnd);

    // By now the window is complete, so a refusal goes through the full DestroyWindow path,
    // WM_DESTROY included.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    {
        // A WM_CREATE handler may have moved or sized the window: the size messages carry where
        // it is now, so the last size the window hears is its real one.
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        w->created = true;
        client = w->client;
    }
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(client.right - client.left, client.bottom - client.top));
    // The casts keep the low 16 bits of each coordinate, so a negative position survives the
    // packing: -8 travels as 0xFFF8 and reads as -8 again when taken as a signed 16-bit value.
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));

    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        // Each ancestor hears of the new child, until one that does not want notices.
        HWND p = parent;
        // The direct parent is told whatever its style; the walk goes on only from an ancestor
        // that is itself a child and accepts notices. The lock is taken after the send and dropped
        // at the end of each turn, so no handler runs under it.
        while (p) {
            SendMessage(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, reinterpret_cast<UINT_PTR>(menu)),
                        reinterpret_cast<LPARAM>(hwnd));
            std::lock_guard guard(TableMutex());
            WindowData* pw = LookupWindow(p);
            if (!pw || !(pw->style & WS_CHILD) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
            p = pw->parent;
        }
    }
    if (!IsWindow(hwnd)) return nullptr;
    // Tests the caller's style, because the stored word had WS_VISIBLE removed. When both are set,
    // maximised wins over minimised.
    if (style & WS_VISIBLE) {
        int cmd = SW_SHOW;
        if (style & WS_MAXIMIZE)
            cmd = SW_SHOWMAXIMIZED;
        else if (style & WS_MINIMIZE)
            cmd = SW_SHOWMINIMIZED;
        ShowWindow(hwnd, cmd);
    }
    return hwnd;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                          param);
}

// Only the creating thread may destroy a window. The steps are: tell the ancestors, hide, destroy
// the owned windows, forget input state, send WM_DESTROY down the branch, and free it from the
// bottom up. If a handler finishes the job on the way, the call still reports success.
BOOL DestroyWindow(HWND hwnd) {
    HWND parent = nullptr;
    bool notifyParent = false;
    UINT_PTR id = 0;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->threadId != CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED_UI);
            return FALSE;
        }
        if (w->destroying) return TRUE;  // already on its way (a WM_DESTROY handler called us again)
        parent = w->parent;
        notifyParent = parent && (w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY);
        id = w->id;
    }
    if (notifyParent) {
        HWND p = parent;
        while (p) {
            SendMessage(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id), reinterpret_cast<LPARAM>(hwnd));
            std::lock_guard guard(TableMutex());
            WindowData* pw = LookupWindow(p);
            if (!pw || !(pw->style & WS_CHILD) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
            p = pw->parent;
        }
    }
    if (!IsWindow(hwnd)) return TRUE;
    // Hiding goes through SetWindowPos so that focus, capture, activation and the uncovered part
    // of the parent are dealt with while the window still exists.
    if (IsWindowVisible(hwnd)) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    if (!IsWindow(hwnd)) return TRUE;
    // Owned top-level windows go before their owner, as on Windows.
    if (!parent) {
        // The handles are gathered first, because destroying a window changes the order being
        // walked. Only direct ownership is tested; windows owned further down go with the nested
        // calls.
        std::vector<HWND> owned;
        {
            std::lock_guard guard(TableMutex());
            for (HWND h : TopLevelOrder()) {
                WindowData* o = LookupWindow(h);
                if (o && o->owner == hwnd && !o->destroying) owned.push_back(h);
            }
        }
        for (HWND h : owned) {
            // An earlier turn may already have taken this one along, and DestroyWindow would
            // refuse a window of another thread, so both are checked first.
            if (IsWindow(h) && GetWindowThreadProcessId(h, nullptr) == CurrentThreadId()) DestroyWindow(h);
        }
    }
    // Input state goes first, so focus, capture and activation no longer refer to a window whose
    // WM_DESTROY is under way.
    ForgetWindowInput(hwnd);
    SendDestroyRecursive(hwnd);
    FreeRecursive(hwnd);
    return TRUE;
}

namespace platform::ui {

// Finds the frontmost visible, enabled top-level window that belongs to the owner by ownership. A
// child window as owner gives null.
HWND EnabledPopupOf(HWND owner) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(owner);
    if (!w || w->parent) return nullptr;
    for (HWND h : TopLevelOrder()) {
        WindowData* o = LookupWindow(h);
        if (o && h != owner && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !o->destroying &&
            IsOwnedBy(h, owner))
            return h;
    }
    return nullptr;
}

// Prefers the calling thread's active window if the owner owns it and it can take input. Failing
// that, a disabled owner, as during a modal dialog, answers with its frontmost enabled popup;
// otherwise the owner answers for itself.
HWND LastActivePopupOf(HWND owner) {
    if (!owner) return nullptr;
    const HWND active = ::GetActiveWindow();
    {
        std::lock_guard guard(TableMutex());
        WindowData* a = active && active != owner ? LookupWindow(active) : nullptr;
        if (a && !a->parent && (a->style & WS_VISIBLE) && !(a->style & WS_DISABLED) && !a->destroying &&
            IsOwnedBy(active, owner))
            return active;
    }
    if (!::IsWindowEnabled(owner)) {
        if (HWND popup = EnabledPopupOf(owner)) return popup;
    }
    return owner;
}

ModalOwnerHold::ModalOwnerHold(HWND owner) {
    // The owner chain is short; the bound only guards against a cycle made through SetWindowLong.
    for (int depth = 0; owner && ::IsWindow(owner) && depth < 64; ++depth) {
        // Only windows this object disabled itself are remembered. One that was already disabled,
        // for instance by an outer modal dialog, is left out and so stays disabled after Release.
        if (::IsWindowEnabled(owner)) {
            ::EnableWindow(owner, FALSE);
            m_disabled.push_back(owner);
        }
        owner = ::GetWindow(owner, GW_OWNER);
    }
}

void ModalOwnerHold::Release() {
    // The farthest first, so that the owner the dialog returns to is enabled last.
    for (auto it = m_disabled.rbegin(); it != m_disabled.rend(); ++it)
        if (::IsWindow(*it)) ::EnableWindow(*it, TRUE);
    // Emptying the list makes a second Release do nothing.
    m_disabled.clear();
}

}  // namespace platform::ui

// The answer holds only for the moment of the call: a handler, or the thread that owns the window,
// may destroy it right after.
BOOL IsWindow(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    return LookupWindow(hwnd) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return 0;
    if (processId) *processId = static_cast<DWORD>(::getpid());
    return w->threadId;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallProcGuarded(proc, hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Window words and properties.

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return WindowWordLocked(w, index);
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        // Style changes are announced before and after, and the lock is released around both
        // sends. Other words are changed further down without any message.
        STYLESTRUCT ss{};
        {
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(hwnd);
            if (!w) return 0;
            ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
        }
        ss.styleNew = static_cast<DWORD>(value);
        SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        {
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(hwnd);
            if (!w) return 0;
            // Read after the send, because a WM_STYLECHANGING handler may rewrite styleNew, and
            // its value is the one that counts.
            DWORD nv = ss.styleNew;
            if (index == GWL_STYLE) {
                // Visibility changes through ShowWindow, not through the style word.
                w->style = (nv & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
            } else {
                // Only the word changes here. The place in the z-order and the client area stay as
                // they are until a SetWindowPos call works them out again.
                w->exStyle = nv;
            }
        }
        SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        return static_cast<LONG_PTR>(static_cast<LONG>(ss.styleOld));
    }
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // For an index that is out of range or off a slot boundary this sets the error and returns 0.
    // The switch below applies the same test, so nothing is stored then either.
    LONG_PTR old = WindowWordLocked(w, index);
    switch (index) {
        case GWLP_WNDPROC:
            // The previous procedure is returned, so code that subclasses a window can pass
            // messages on to it through CallWindowProc.
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            w->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWLP_HWNDPARENT:
            // Changes the owner of a top-level window. A child is left alone, since its parent
            // changes through SetParent, which also moves it between the lists.
            if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
            break;
        case GWLP_USERDATA:
            w->userData = value;
            break;
        case GWLP_ID:
            w->id = static_cast<UINT_PTR>(value);
            platform::ui::NoteControlIdChange();
            break;
        default:
            if (index >= 0 && static_cast<size_t>(index) / sizeof(LONG_PTR) < w->extra.size() &&
                index % sizeof(LONG_PTR) == 0)
                w->extra[index / sizeof(LONG_PTR)] = value;
            break;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w || !name) return FALSE;
    // Setting a name again replaces its value. The handle is stored as given and is not freed
    // here; RemoveProp hands it back to the caller.
    w->props[Lower(name)] = data;
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(Lower(name));
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(Lower(name));
    if (it == w->props.end()) return nullptr;
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}

// ---------------------------------------------------------------------------------------
// Relations.

HWND GetParent(HWND hwnd) {
    // The answer depends on the style and not only on the links: an overlapped window with an
    // owner gives null. GetAncestor with GA_PARENT and GetWindow with GW_OWNER read the links
    // themselves.
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    // A popup answers with its owner, as Windows does.
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

// Moves a window to another parent, or to the top level for null. A null result means either
// failure or that there was no parent before. The WS_CHILD style is not touched, so the caller
// changes it separately where needed.
HWND SetParent(HWND child, HWND newParent) {
    HWND old;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(child);
        if (!w || (newParent && !LookupWindow(newParent))) return nullptr;
        // Walks up from the new parent, itself included, so a window can become neither its own
        // child nor a child of one of its descendants.
        for (WindowData* p = LookupWindow(newParent); p; p = LookupWindow(p->parent)) {
            if (p == w) return nullptr;  // would make a cycle
        }
        old = w->parent;
        // The old place is marked and the window unlinked while w->parent still names the old
        // parent; after the assignment both would act on the new one.
        InvalidateExposedLocked(w, w->rect);
        UnlinkLocked(w);
        w->parent = newParent;
        platform::ui::NoteControlIdChange();
        if (!newParent) w->surface.reset();
        LinkIntoParentLocked(w, HWND_TOP);
        EnsureSurfaceLocked(w);
        InvalidateLocked(w, nullptr, true, true);
    }
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    switch (flags) {
        case GA_PARENT:
            return w->parent;
        case GA_ROOT:
            return TopLevelOf(hwnd);
        // Climbs to the top-level window and then along its owners: a button in a dialog owned by
        // a main window answers with the main window. An owner that no longer exists ends the
        // climb at the last live window.
        case GA_ROOTOWNER: {
            WindowData* r = LookupWindow(TopLevelOf(hwnd));
            while (r && r->owner) {
                WindowData* o = LookupWindow(r->owner);
                if (!o) break;
                r = o;
            }
            return r ? r->hwnd : nullptr;
        }
        default:
            return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT relation) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->parent ? nullptr : w->owner;
    const std::vector<HWND>* list = &TopLevelOrder();
    if (w->parent) {
        WindowData* p = LookupWindow(w->parent);
        if (!p) return nullptr;
        list = &p->children;
    }
    // The front of the list is the top, so GW_HWNDNEXT is the window just below and GW_HWNDPREV
    // the one just above. A message-only window is in no list, so it has neither.
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            return list->empty() ? nullptr : list->front();
        case GW_HWNDLAST:
            return list->empty() ? nullptr : list->back();
        case GW_HWNDNEXT:
            return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    if (!hwnd) {
        std::lock_guard guard(TableMutex());
        return TopLevelOrder().empty() ? nullptr : TopLevelOrder().front();
    }
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT relation) {
    return GetWindow(hwnd, relation);
}

// Matches a parent at any depth, but the climb ends at a window without WS_CHILD, so ownership
// does not count. A window is not a child of itself.
BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == parent) return TRUE;
        w = LookupWindow(w->parent);
    }
    return FALSE;
}

HWND GetDesktopWindow() {
    // The desktop has no window of its own here; callers use it as "the screen" parent.
    return nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(dialog);
    if (!w) return nullptr;
    for (HWND c : w->children) {
        WindowData* cw = LookupWindow(c);
        // Searches direct children only, frontmost first, so with duplicate ids the upper one
        // wins. Comparing as int lets id -1 match a control created with -1 as its menu argument.
        if (cw && static_cast<int>(cw->id) == id) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    return platform::ui::ControlIdOf(hwnd);
}

HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    std::shared_ptr<WindowClass> cls;
    if (className) {
        // Resolved before the table lock is taken, so the registry mutex is not acquired while the
        // table is locked.
        cls = FindClass(className);
        if (!cls) return nullptr;
    }
    std::lock_guard guard(TableMutex());
    const std::vector<HWND>* list = &TopLevelOrder();
    if (parent) {
        WindowData* p = LookupWindow(parent);
        if (!p) return nullptr;
        list = &p->children;
    }
    auto it = list->begin();
    if (childAfter) {
        // The search resumes just below childAfter, which must be in this list; otherwise nothing
        // is found.
        it = std::find(list->begin(), list->end(), childAfter);
        if (it == list->end()) return nullptr;
        ++it;
    }
    for (; it != list->end(); ++it) {
        WindowData* w = LookupWindow(*it);
        if (!w) continue;
        // Classes are compared as objects, so windows of a class that was unregistered do not
        // match a later class of the same name.
        if (cls && w->cls != cls) continue;
        // Compares the stored text exactly, letter case included, and sends no WM_GETTEXT. A null
        // name matches any window.
        if (windowName && w->text != windowName) continue;
        return *it;
    }
    return nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    return FindWindowEx(nullptr, nullptr, className, windowName);
}

namespace {
std::vector<HWND> Snapshot(const std::vector<HWND>& list) {
    return list;
}

// Walks depth first, each child before its own descendants, on copies of the lists and with no
// lock held, because the callback may create or destroy windows. Handles that died meanwhile are
// skipped. One false from the callback ends the whole walk through all levels.
bool EnumRecursive(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> children;
    {
        std::lock_guard guard(TableMutex());
        WindowData* p = LookupWindow(parent);
        if (!p) return true;
        children = p->children;
    }
    for (HWND c : children) {
        if (!IsWindow(c)) continue;
        if (!proc(c, lParam)) return false;
        if (!EnumRecursive(c, proc, lParam)) return false;
    }
    return true;
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> tops;
    {
        std::lock_guard guard(TableMutex());
        tops = Snapshot(TopLevelOrder());
    }
    for (HWND h : tops) {
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    return EnumRecursive(parent, proc, lParam) ? TRUE : FALSE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> tops;
    {
        // Only the handles are gathered under the lock; the callback runs later, so it may use the
        // window functions.
        std::lock_guard guard(TableMutex());
        for (HWND h : TopLevelOrder()) {
            WindowData* w = LookupWindow(h);
            if (w && w->threadId == threadId) tops.push_back(h);
        }
    }
    for (HWND h : tops) {
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Text.

int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    // Ended before the send, so the caller holds a valid empty string even if nothing answers the
    // message.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount) {
    return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[32];
    // The same bits read differently: 0xFFFFFFFF is written as "-1" when signed and as
    // "4294967295" otherwise.
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char text[64];
    // Set to FALSE first, so each early return reports failure. The caller needs this flag, since
    // 0 is also a valid number.
    if (translated) *translated = FALSE;
    if (!GetDlgItemText(dialog, id, text, sizeof text)) return 0;
    char* end = nullptr;
    const char* p = text;
    while (*p == ' ') ++p;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    if (end == p || errno) return 0;
    while (*end == ' ') ++end;
    // Only blanks may follow the number: " 42 " gives 42, while "42px" is refused.
    if (*end) return 0;
    if (!isSigned && v < 0) return 0;
    // The 64-bit parse allows the range to be checked before the value is narrowed. With isSigned,
    // "-5" passes and returns 4294967291, which the caller casts back to int; without it, the line
    // above refuses it.
    if (v > 0xFFFFFFFFLL || v < INT32_MIN) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(v);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

// ---------------------------------------------------------------------------------------
// Geometry.

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w || !rect) return FALSE;
    // A child's stored rectangle is relative to its parent, so only its size is used here and the
    // corner is worked out in screen coordinates.
    POINT o = WindowOriginOnScreen(w);
    *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    // The client area is stored in the same coordinates as the window rectangle. A stored 108,
    // 130, 508, 430 is therefore reported as 0, 0, 400, 300.
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    std::lock_guard guard(TableMutex());
    // A null window stands for the screen, whose origin is 0, 0.
    POINT a{0, 0}, b{0, 0};
    if (from) {
        WindowData* w = LookupWindow(from);
        if (!w) return 0;
        a = ClientOriginOnScreen(w);
    }
    if (to) {
        WindowData* w = LookupWindow(to);
        if (!w) return 0;
        b = ClientOriginOnScreen(w);
    }
    // One shift serves all points. From a client origin of 100, 50 to one of 30, 20 the shift is
    // 70, 30, so the point 5, 5 becomes 75, 35. The shift is also returned, packed into 16 bits
    // each, so a return of 0 can mean failure or no shift at all.
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // The steps depend on their order: ask through WM_WINDOWPOSCHANGING, work out the new client
    // area, apply everything under one lock, settle focus and capture, tell the display, send
    // WM_WINDOWPOSCHANGED, and change the activation last.
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    RECT oldRect, oldClient;
    bool child;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        oldRect = w->rect;
        oldClient = w->client;
        child = w->parent != nullptr;
        // Under SWP_NOMOVE and SWP_NOSIZE the arguments mean nothing, so handlers are shown the
        // real place and size instead.
        if (flags & SWP_NOMOVE) {
            pos.x = oldRect.left;
            pos.y = oldRect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = oldRect.right - oldRect.left;
            pos.cy = oldRect.bottom - oldRect.top;
        }
        // Showing a visible window or hiding a hidden one is dropped here, so further down the
        // flags stand for a real change and cause no needless repaint or activation.
        if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) pos.flags &= ~SWP_SHOWWINDOW;
        if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) pos.flags &= ~SWP_HIDEWINDOW;
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // From here on pos counts and the arguments do not, as the handler may have changed it.
    // Negative sizes become 0 so the rectangle cannot turn inside out.
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);

    RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                 (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
    RECT newClient = oldClient;
    if (moved || sized || (pos.flags & SWP_FRAMECHANGED)) {
        {
            std::lock_guard guard(TableMutex());
            WindowData* w = LookupWindow(hwnd);
            if (!w) return FALSE;
            // Stored before WM_NCCALCSIZE is sent, so a handler that asks for the window rectangle
            // gets the new one.
            w->rect = newRect;
        }
        NCCALCSIZE_PARAMS params{};
        // Going in, the three rectangles are the new window, the old window and the old client
        // area; coming out, the first one is the new client area.
        params.rgrc[0] = newRect;
        params.rgrc[1] = oldRect;
        params.rgrc[2] = oldClient;
        params.lppos = &pos;
        SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        newClient = params.rgrc[0];
        if (newClient.right < newClient.left) newClient.right = newClient.left;
        if (newClient.bottom < newClient.top) newClient.bottom = newClient.top;
    }
    // Client areas are kept in parent coordinates, so moving a window moves its client area too. A
    // plain move by 10 pixels leaves the size equal and therefore sets only SWP_NOCLIENTSIZE for
    // WM_WINDOWPOSCHANGED.
    bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;
    bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                       (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
    if (!clientMoved) pos.flags |= SWP_NOCLIENTMOVE;
    if (!clientSized) pos.flags |= SWP_NOCLIENTSIZE;

    bool hiding = false, showing = false;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return FALSE;
        bool wasVisible = (w->style & WS_VISIBLE) != 0;
        if (!(pos.flags & SWP_NOZORDER)) {
            // The topmost bit changes before the window is linked again, because the insert reads
            // it to choose between the topmost group and the windows below.
            if (pos.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (pos.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
            // A window placed after itself keeps its position. Without this test it would first be
            // erased, then not be found as its own neighbour, and so jump to the front.
            if (pos.hwndInsertAfter != hwnd) LinkIntoParentLocked(w, pos.hwndInsertAfter);
        }
        if (wasVisible && (moved || sized) && !(pos.flags & SWP_NOREDRAW) && child)
            InvalidateExposedLocked(w, oldRect);
        // Everything from here to the end of the block works on the new client area, so it is
        // stored before the update area is clipped and anything is marked for painting.
        w->client = newClient;
        // Whatever was invalid beyond a shrunk client area can never be painted.
        ClipUpdateToClientLocked(w);
        if (pos.flags & SWP_SHOWWINDOW) {
            w->style |= WS_VISIBLE;
            showing = true;
        }
        if (pos.flags & SWP_HIDEWINDOW) {
            w->style &= ~WS_VISIBLE;
            hiding = true;
            if (child) InvalidateExposedLocked(w, w->rect);
        }
        // Comes after the visible bit has been settled, because a hidden window without a surface
        // is given none.
        EnsureSurfaceLocked(w);
        bool visibleNow = (w->style & WS_VISIBLE) != 0;
        if (visibleNow && !(pos.flags & SWP_NOREDRAW)) {
            // Pixels are not carried along when a window moves or resizes: it is drawn again
            // with all its descendants (WS_CLIPCHILDREN or not).
            if (showing || sized || (child && moved) || (pos.flags & SWP_FRAMECHANGED))
                InvalidateTreeLocked(w);
            else if (!(pos.flags & SWP_NOZORDER))
                InvalidateLocked(w, nullptr, true, true);
            // The frame is drawn again only when its look can have changed. A top-level window
            // that merely moves with SWP_NOZORDER is not marked at all.
            if (showing || sized || (pos.flags & SWP_FRAMECHANGED)) {
                w->ncPaint = true;
                MarkPaintPendingLocked(w);
            }
        } else if (visibleNow && child && (moved || sized) && !(pos.flags & SWP_NOCOPYBITS)) {
            // Without redrawing, Windows still carries a moved child's pixels to its new place
            // (it copies its bits); there are no bits to copy here, so the child is drawn again
            // where it now is. What it uncovered is left to the caller, as on Windows.
            InvalidateTreeLocked(w);
            w->ncPaint = true;
            MarkPaintPendingLocked(w);
        }
    }
    // Runs after the lock is released, since changing focus and capture takes calls that look
    // windows up again.
    if (hiding) {
        // Focus inside a hidden child goes back to its parent, as Windows does.
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
            if (child)
                SetFocus(GetParent(hwnd));
            else
                SetFocus(nullptr);
        }
        if (GetCapture() == hwnd) ReleaseCapture();
        NoteWindowHidden(hwnd);
    }
    // The display learns the new state before the window's own WM_WINDOWPOSCHANGED handler runs,
    // so what the handler does next builds on it.
    NotifyTopLevel(hwnd);
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Activation comes last, when the window is already shown or hidden, and concerns top-level
    // windows only.
    if (hiding && !child && GetActiveWindow() == hwnd) ActivateOtherWindow(hwnd);
    if (showing && !child && !(pos.flags & SWP_NOACTIVATE)) SetActiveWindow(hwnd);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// Where a window maximises to: its parent's client area for a child, else the place the window's
// WM_GETMINMAXINFO answers.
RECT MaximisedPlace(HWND hwnd, bool child) {
    // A child's target starts at 0, 0, because child rectangles are relative to the parent's
    // client area.
    RECT target{};
    if (child) {
        GetClientRect(GetParent(hwnd), &target);
        return target;
    }
    MINMAXINFO info{};
    DefaultMinMaxInfo(hwnd, &info);
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The answer is a corner and a size: -8, -8 with 1936 by 1056 becomes -8, -8, 1928, 1048.
    return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                info.ptMaxPosition.y + info.ptMaxSize.y};
}

}  // namespace

// Gives the display a surface of the size a hidden top-level window will have once shown, while
// the window itself stays hidden. It returns FALSE for children and for windows already visible,
// which need no preparing.
BOOL PrepareShowWindow(HWND hwnd, int cmdShow) {
    RECT shown{};
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w || w->parent || (w->style & WS_VISIBLE)) return FALSE;
        shown = w->rect;
    }
    if (cmdShow == SW_SHOWMAXIMIZED || cmdShow == SW_MAXIMIZE) shown = MaximisedPlace(hwnd, false);
    // An empty window still gets a surface of at least one pixel each way.
    const int width = std::max(1, static_cast<int>(shown.right - shown.left));
    const int height = std::max(1, static_cast<int>(shown.bottom - shown.top));
    cairo_surface_t* surface = nullptr;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return FALSE;
        // A surface that already fits is used with whatever has been drawn on it. Otherwise a
        // white one is kept beside it in preparedSurface, so the window's own pixels are not lost;
        // a second call with the same size reuses it. The window goes on owning whichever is
        // passed.
        if (w->surface && w->surface->width == width && w->surface->height == height) {
            surface = w->surface->surface;
        } else {
            if (!w->preparedSurface || w->preparedSurface->width != width ||
                w->preparedSurface->height != height)
                w->preparedSurface = NewWhiteSurface(width, height);
            surface = w->preparedSurface->surface;
        }
    }
    platform::ui::CurrentDisplay().TopLevelPrepared(hwnd, surface);
    return TRUE;
}

// The result says whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
    bool wasVisible, child, minimized, maximized;
    RECT normal{};
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        child = w->parent != nullptr;
        minimized = w->minimized;
        maximized = w->maximized;
        normal = w->normalRect;
    }
    // Holds the flag passed on to SetWindowPos: 0 lets the window be activated. Children get
    // SWP_NOACTIVATE in any case, since only top-level windows are activated.
    UINT activate = 0;
    switch (cmdShow) {
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
        case SW_SHOWMINNOACTIVE:
            activate = SWP_NOACTIVATE;
            break;
        default:
            break;
    }
    if (child) activate = SWP_NOACTIVATE;
    switch (cmdShow) {
        case SW_HIDE:
            // Hiding a hidden window sends no messages.
            if (!wasVisible) return FALSE;
            SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        // SW_SHOWMAXIMIZED has the same value as SW_MAXIMIZE, so this case serves both.
        case SW_MAXIMIZE: {
            const RECT target = MaximisedPlace(hwnd, child);
            {
                std::lock_guard guard(TableMutex());
                WindowData* w = LookupWindow(hwnd);
                if (!w) return FALSE;
                // The place to return to is saved only from the normal state. Maximising a
                // minimised window must not overwrite it with the small minimised rectangle.
                if (!w->minimized && !w->maximized) w->normalRect = w->rect;
                w->maximized = true;
                w->minimized = false;
                w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            }
            if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
            // SetWindowPos drops SWP_SHOWWINDOW by itself if the window is already visible.
            // SWP_FRAMECHANGED has the client area worked out again for the new style.
            SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left,
                         target.bottom - target.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED | activate);
            return wasVisible;
        }
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE: {
            {
                std::lock_guard guard(TableMutex());
                WindowData* w = LookupWindow(hwnd);
                if (!w) return FALSE;
                if (!w->minimized && !w->maximized) w->normalRect = w->rect;
                w->minimized = true;
                w->style = (w->style | WS_MINIMIZE);
            }
            if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
            int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
            RECT work{};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            // The minimised window sits in the lower left corner of the work area: with a bottom
            // of 1040 and a height of 30 its top is 1010. It is never activated here, and if it
            // was the active window, the activation passes to another one below.
            SetWindowPos(hwnd, nullptr, work.left, work.bottom - cy, cx, cy,
                         SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            if (!child && GetActiveWindow() == hwnd) ActivateOtherWindow(hwnd);
            return wasVisible;
        }
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            // Only a window that is minimised or maximised has a place to go back to. One in its
            // normal state falls through and is simply shown where it is.
            if (minimized || maximized) {
                {
                    std::lock_guard guard(TableMutex());
                    WindowData* w = LookupWindow(hwnd);
                    if (!w) return FALSE;
                    w->minimized = false;
                    w->maximized = false;
                    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                }
                if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
                SetWindowPos(hwnd, HWND_TOP, normal.left, normal.top, normal.right - normal.left,
                             normal.bottom - normal.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED | activate);
                return wasVisible;
            }
            [[fallthrough]];
        default:
            // Place and size are kept. A top-level window comes to the top, while a child keeps
            // its position among its siblings. A top-level window that is already visible is only
            // activated, if the command allows it.
            if (!wasVisible) {
                SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
                SetWindowPos(
                    hwnd, HWND_TOP, 0, 0, 0, 0,
                    SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | activate | (child ? SWP_NOZORDER : 0));
            } else if (!child && !activate) {
                SetActiveWindow(hwnd);
            }
            return wasVisible;
    }
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    return w && IsReallyVisible(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    return w && w->maximized ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w || !placement) return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
                         : w->minimized           ? SW_SHOWMINIMIZED
                         : w->maximized           ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // In the normal state the live rectangle is used, because SetWindowPos moves a window without
    // updating normalRect.
    placement->rcNormalPosition = (w->minimized || w->maximized) ? w->normalRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    if (!placement || !IsWindow(hwnd)) return FALSE;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        // Stored first, because restoring a minimised or maximised window through ShowWindow takes
        // its target from here.
        w->normalRect = placement->rcNormalPosition;
    }
    const RECT& r = placement->rcNormalPosition;
    // A window in its normal state is moved before ShowWindow runs, since maximising or minimising
    // saves the current rectangle as the one to return to. One that is already minimised or
    // maximised keeps its present place.
    if (!IsIconic(hwnd) && !IsZoomed(hwnd))
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

// Returns whether the window was disabled before the call, so FALSE is the normal answer when an
// enabled window is disabled.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    // Nothing changes when a disabled window is disabled again (both sides true) or an enabled one
    // is enabled again (both false); WM_ENABLE is then not sent.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (!enable) {
        // A window that loses input also loses the focus and the capture inside it.
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

namespace {

// The deepest visible child of `parent` under a point in its client coordinates.
HWND ChildAtLocked(WindowData* parent, POINT clientPt, bool skipDisabled) {
    // Looks at one level only, frontmost child first; the callers repeat it to go deeper. The
    // right and bottom edges lie outside a window, so neighbours that share an edge do not both
    // match.
    for (HWND c : parent->children) {
        WindowData* cw = LookupWindow(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        if (!(clientPt.x >= cw->rect.left && clientPt.x < cw->rect.right && clientPt.y >= cw->rect.top &&
              clientPt.y < cw->rect.bottom))
            continue;
        // A window region is in window coordinates, so the child's corner is subtracted first. A
        // point outside the shape falls through to the siblings below.
        if (cw->windowRgn &&
            !PointInWindowRegion(cw->windowRgn, clientPt.x - cw->rect.left, clientPt.y - cw->rect.top))
            continue;
        // A disabled child still covers what lies beneath it. Null ends the search here, and the
        // caller then answers with the parent.
        if (skipDisabled && (cw->style & WS_DISABLED)) return nullptr;
        return c;
    }
    return nullptr;
}

// The deepest enabled window under a screen point among the siblings beneath `hwnd`
// (null when none is there, or a disabled one is).
HWND SiblingBeneathPoint(HWND hwnd, POINT pt) {
    std::lock_guard guard(TableMutex());
    WindowData* self = LookupWindow(hwnd);
    WindowData* parent = self ? LookupWindow(self->parent) : nullptr;
    if (!parent) return nullptr;
    POINT origin = ClientOriginOnScreen(parent);
    POINT local{pt.x - origin.x, pt.y - origin.y};
    HWND found = nullptr;
    // Children are listed from the top down, so those after hwnd are the ones beneath it.
    bool after = false;
    for (HWND c : parent->children) {
        if (c == hwnd) {
            after = true;
            continue;
        }
        if (!after) continue;
        WindowData* cw = LookupWindow(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        if (!(local.x >= cw->rect.left && local.x < cw->rect.right && local.y >= cw->rect.top &&
              local.y < cw->rect.bottom))
            continue;
        if (cw->style & WS_DISABLED) return nullptr;
        found = c;
        break;
    }
    // Goes on down into the sibling found, one level a turn, until the point lies on a frame or on
    // no enabled child.
    while (found) {
        WindowData* w = LookupWindow(found);
        POINT o = ClientOriginOnScreen(w);
        POINT inner{pt.x - o.x, pt.y - o.y};
        RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        if (!(inner.x >= 0 && inner.y >= 0 && inner.x < client.right && inner.y < client.bottom)) break;
        HWND c = ChildAtLocked(w, inner, true);
        if (!c) break;
        found = c;
    }
    return found;
}

}  // namespace

HWND WindowFromPoint(POINT pt) {
    HWND found = nullptr;
    {
        std::lock_guard guard(TableMutex());
        // The order runs from the front, so the first visible window whose rectangle and shape
        // hold the point wins.
        for (HWND h : TopLevelOrder()) {
            WindowData* w = LookupWindow(h);
            if (!w || !(w->style & WS_VISIBLE)) continue;
            if (!(pt.x >= w->rect.left && pt.x < w->rect.right && pt.y >= w->rect.top &&
                  pt.y < w->rect.bottom))
                continue;
            if (w->windowRgn && !PointInWindowRegion(w->windowRgn, pt.x - w->rect.left, pt.y - w->rect.top))
                continue;
            found = h;
            break;
        }
        // Descend while the point is inside a child's client area; a disabled child answers
        // with its parent, as Windows does.
        while (found) {
            WindowData* w = LookupWindow(found);
            POINT origin = ClientOriginOnScreen(w);
            POINT local{pt.x - origin.x, pt.y - origin.y};
            RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
            // A point on the frame belongs to the window itself, so its children are not searched.
            if (!(local.x >= 0 && local.y >= 0 && local.x < client.right && local.y < client.bottom)) break;
            HWND c = ChildAtLocked(w, local, true);
            if (!c) break;
            found = c;
        }
    }
    // Windows that answer HTTRANSPARENT let the point through to the sibling beneath them, or,
    // when there is none, to their parent.
    while (found && GetWindowThreadProcessId(found, nullptr) == CurrentThreadId() && GetParent(found) &&
           (GetWindowLong(found, GWL_STYLE) & WS_CHILD)) {
        // Asked with the lock released, and only of windows of the calling thread, so the hit test
        // does not wait on another thread. The point travels in screen coordinates.
        LRESULT hit =
            SendMessage(found, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        if (hit != HTTRANSPARENT) break;
        HWND beneath = SiblingBeneathPoint(found, pt);
        // The new candidate is asked in turn, so several transparent windows on top of each other
        // are passed one by one.
        found = beneath ? beneath : GetParent(found);
    }
    return found;
}

// Unlike WindowFromPoint, this looks at one level only, counts hidden and disabled children, and
// sends no message. A point in the client area but on no child gives the parent; one outside gives
// null.
HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(parent);
    if (!w) return nullptr;
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    if (!(clientPt.x >= 0 && clientPt.y >= 0 && clientPt.x < client.right && clientPt.y < client.bottom))
        return nullptr;
    for (HWND c : w->children) {
        WindowData* cw = LookupWindow(c);
        if (!cw) continue;
        if (clientPt.x >= cw->rect.left && clientPt.x < cw->rect.right && clientPt.y >= cw->rect.top &&
            clientPt.y < cw->rect.bottom)
            return c;
    }
    return parent;
}

// Grows a client rectangle to the window that holds it. With insets of 8, 31, 8 and 8, the
// rectangle 0, 0, 400, 300 becomes -8, -31, 408, 308.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    RECT in = NonClientInsets(style, exStyle, menu != FALSE);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// The window takes over the region: it is deleted when another replaces it or when the window is
// freed, so the caller must not delete it after success. Null removes the shape.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w) return 0;
        // Passing the region already in use must not delete it, hence the comparison.
        if (w->windowRgn && w->windowRgn != rgn) DeleteWindowRegion(w->windowRgn);
        w->windowRgn = rgn;
        if (redraw) {
            // A smaller shape can uncover parts of the parent, so the parent is marked as well as
            // the window.
            if (w->parent) InvalidateExposedLocked(w, w->rect);
            InvalidateLocked(w, nullptr, true, true);
            w->ncPaint = true;
            MarkPaintPendingLocked(w);
        }
    }
    if (!GetParent(hwnd)) NotifyTopLevel(hwnd);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
    HRGN own;
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w || !w->windowRgn) return 0;  // ERROR
        own = w->windowRgn;
    }
    // Copies into the caller's region; the window keeps its own.
    return CopyWindowRegion(rgn, own);
}

HMENU GetMenu(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    // The id field serves two purposes: the control id of a child, and the menu handle of any
    // other window.
    return w && !(w->style & WS_CHILD) ? reinterpret_cast<HMENU>(w->id) : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    {
        std::lock_guard guard(TableMutex());
        WindowData* w = LookupWindow(hwnd);
        if (!w || (w->style & WS_CHILD)) return FALSE;
        w->id = reinterpret_cast<UINT_PTR>(menu);
        platform::ui::NoteControlIdChange();
    }
    // A menu bar takes room from the client area, so the frame is worked out again without moving
    // or restacking the window.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    // Draws nothing at once: the menu bar is part of the frame, which is painted when the loop
    // next takes up pending updates.
    w->ncPaint = true;
    MarkPaintPendingLocked(w);
    return TRUE;
}

BOOL FlashWindow(HWND hwnd, BOOL) {
    // Nothing flashes; the result only says whether the window exists.
    return IsWindow(hwnd);
}

BOOL MessageBeep(UINT) {
    return TRUE;
}

namespace platform::ui {

void CenterWindow(HWND hwnd, HWND alternateOwner) {
    // Over the owner (or parent), else over the work area, kept inside the work area.
    CRect area;
    bool child = (::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    HWND center = alternateOwner ? alternateOwner : (child ? ::GetParent(hwnd) : ::GetWindow(hwnd, GW_OWNER));
    CRect work;
    if (child) {
        ::GetClientRect(::GetParent(hwnd), &work);
        area = work;
        // The other window may lie elsewhere on the screen, so its two corners are converted into
        // the parent's client coordinates, in which a child is positioned.
        if (center && center != ::GetParent(hwnd)) {
            ::GetWindowRect(center, &area);
            ::ScreenToClient(::GetParent(hwnd), reinterpret_cast<LPPOINT>(&area.left));
            ::ScreenToClient(::GetParent(hwnd), reinterpret_cast<LPPOINT>(&area.right));
        }
    } else {
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        area = work;
        // An owner that is hidden or minimised gives no useful place, so the work area is used
        // instead.
        if (center && ::IsWindowVisible(center) && !::IsIconic(center)) ::GetWindowRect(center, &area);
    }
    CRect self;
    ::GetWindowRect(hwnd, &self);
    // Half of the spare room goes on each side: a window 400 wide over an area from 0 to 1000
    // starts at 300.
    int left = area.left + (area.Width() - self.Width()) / 2;
    int top = area.top + (area.Height() - self.Height()) / 2;
    if (!child) {
        // Right and bottom are corrected before left and top, so the upper left corner wins when
        // the window is too large. In a work area from 0 to 1000, a window 1200 wide goes from
        // -100 to -200 and then to 0, which keeps its caption in reach. Children are not held in
        // this way.
        if (left + self.Width() > work.right) left = work.right - self.Width();
        if (top + self.Height() > work.bottom) top = work.bottom - self.Height();
        if (left < work.left) left = work.left;
        if (top < work.top) top = work.top;
    }
    ::SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform::ui
