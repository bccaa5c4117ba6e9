#pragma once
// The process-wide table of windows and window classes (internal to the window layer;
// the application layer reads a window's object slots here).
//
// An HWND is a 32-bit value: the low 16 bits index the table, the high 16 bits carry a
// generation, so a stale handle of a destroyed window never reaches a new one.
// The table and every window's fields are guarded by one process-wide mutex; code holds it
// only while reading or writing fields and never while a window procedure runs.

#include "platform/gdi/Region.h"
#include "platform/user/Msg.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

class ThreadQueue;

struct WindowClass {
    std::string name;  // as registered (lookups ignore ASCII case)
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    ATOM atom = 0;
};

// A top-level window's pixels: the whole window (frame included), ARGB32.
struct WindowSurface {
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    ~WindowSurface();
};

struct WindowData {
    HWND hwnd = nullptr;
    uint32_t threadId = 0;
    std::shared_ptr<ThreadQueue> queue;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;       // null for top-level windows
    HWND owner = nullptr;        // top-level windows only
    std::vector<HWND> children;  // z-order, topmost first
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};        // window rectangle in the parent's client coordinates (screen for top-level)
    RECT client{};      // client rectangle in the same coordinates as rect
    RECT normalRect{};  // rectangle to restore to after minimise or maximise
    std::string text;   // GBK
    UINT_PTR id = 0;    // control id (children) or menu (top-level)
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;  // cbWndExtra, in LONG_PTR slots
    std::map<std::string, HANDLE> props;
    void* object = nullptr;      // the permanent object a higher layer keeps for the window (afx: its CWnd)
    void* tempObject = nullptr;  // a wrapper a higher layer made on demand, handed to g_windowFreedHook
    HRGN windowRgn = nullptr;    // SetWindowRgn region (owned by the window)
    HFONT font = nullptr;
    HCURSOR cursorOverride = nullptr;

    // Painting state.
    Region updateRgn;  // the invalid area, client coordinates
    Region eraseRgn;   // the part of it whose background is still to be erased (WM_ERASEBKGND)
    bool internalPaint = false;
    bool ncPaint = false;
    bool inPaint = false;
    bool paintListed = false;  // on its queue's list of windows with pending updates
    RECT presentDirty{};       // top-level windows: drawn but not yet presented (window coordinates)

    bool created = false;     // WM_CREATE has returned
    bool destroying = false;  // WM_DESTROY sent
    bool dead = false;        // freed (handle no longer valid)
    bool minimized = false;
    bool maximized = false;

    std::unique_ptr<WindowSurface> surface;  // top-level windows only
    // A white surface made ahead for the size the window is to be shown at (PrepareShowWindow);
    // the window's surface when it next needs one of that size.
    std::unique_ptr<WindowSurface> preparedSurface;
};

std::recursive_mutex& TableMutex();

// The window behind a handle, or null. Call with TableMutex held.
WindowData* LookupWindow(HWND hwnd);

// The permanent object of a window (WindowData::object), or null. Call without TableMutex.
// A message handler asks for the same few windows over and over (a grid's parent for every
// cell's notification): each thread remembers its last answers until any window's object
// changes or any window is freed, and answers those without taking the table's lock.
void* PermanentObjectOf(HWND hwnd);
// Sets a window's permanent object (TableMutex held by the caller).
void SetPermanentObject(WindowData* w, void* object);
// A child window's control id (0 for a window without a parent, or no window), remembered by
// each thread the same way: every notification's parent asks for its sender's id. Whoever
// changes a window's id or parent calls NoteControlIdChange (TableMutex held) after the change.
int ControlIdOf(HWND hwnd);
void NoteControlIdChange();

// Allocates a new handle and its data (TableMutex held by the caller).
WindowData* AllocateWindow();

// Frees a window's slot (TableMutex held by the caller). Its handle becomes invalid.
void FreeWindow(HWND hwnd);

// Every live top-level window in z-order, topmost first.
std::vector<HWND>& TopLevelOrder();
// Whether `owner` is in the owner chain of the top-level window `hwnd` (TableMutex held).
bool IsOwnedBy(HWND hwnd, HWND owner);
// Owned top-level windows stay above their owner, as on Windows: every window `owner` owns
// (directly or through other owned windows) that lies below it moves to just above it, in its
// own order (TableMutex held).
void KeepOwnedAboveLocked(HWND owner);

// Every live window owned by a thread, in creation order.
std::vector<HWND> WindowsOfThread(uint32_t threadId);

// Class registry.
std::shared_ptr<WindowClass> FindClass(const char* name);
std::shared_ptr<WindowClass> FindClassByAtom(ATOM atom);

// Geometry helpers (TableMutex held).
POINT ClientOriginOnScreen(const WindowData* w);  // screen position of client (0,0)
POINT WindowOriginOnScreen(const WindowData* w);  // screen position of the window's top-left
HWND TopLevelOf(HWND hwnd);

// Whether the window and all its ancestors are visible.
bool IsReallyVisible(const WindowData* w);

}  // namespace platform::ui
