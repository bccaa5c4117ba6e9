/*
 * Turns the host's pointer, key, text and activation events into Windows-style messages and keeps
 * the state behind the focus, activation, capture, cursor and key calls. Host input updates the
 * process-wide InputState, then goes to the queue of the thread that owns the target window, while
 * questions such as the hit test are sent at once. Key state is held twice: one table follows the
 * host directly, the other follows a thread as it takes messages, and TranslateMessage reads the
 * second. Focus, active window and capture belong to a ThreadQueue; foreground and captureRoute
 * are shared. A sent message can destroy windows, so handles are tested again after such sends.
 */
#include "platform/user/Input.h"
#include "platform/user/Ownership.h"

#include "platform/core/CodePage.h"
#include "platform/core/Geometry.h"
#include "platform/core/Process.h"
#include "platform/user/Display.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/UiInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <span>

namespace platform::ui {

namespace {

// A key message bit Windows leaves reserved (bits 25-28 of lParam): marks a key whose
// characters the host's input method delivers, so TranslateMessage makes none.
constexpr LPARAM kHostTextBit = 1L << 25;

// The address of an entry serves as the cursor handle, so entries must stay at fixed addresses for
// the whole run.
struct StandardCursor {
    int id;
};

// The table below takes its length from this list, so a new id belongs in both. Added only here,
// it would leave a last entry with id 0.
constexpr int kStandardCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                      32644, 32645, 32646, 32648, 32649, 32650, 32651};
StandardCursor g_standardCursors[std::size(kStandardCursorIds)] = {
    {32512}, {32513}, {32514}, {32515}, {32516}, {32642}, {32643},
    {32644}, {32645}, {32646}, {32648}, {32649}, {32650}, {32651}};

// Process-wide input state. Input arrives on the thread that owns the windows (the display
// back end's thread); the mutex only guards readers on other threads.
struct InputState {
    std::mutex mutex;
    POINT cursor{0, 0};
    bool clipped = false;
    RECT clip{};
    HCURSOR current = nullptr;
    int showCount = 0;
    std::array<BYTE, 256> async{};  // bit 0x80 down, bit 0x01 toggled
    HWND foreground = nullptr;
    HWND captureRoute = nullptr;  // the capture window mouse input goes to, whichever thread set it
    // TrackMouseEvent.
    HWND trackHwnd = nullptr;
    // Holds TME_HOVER, TME_LEAVE and TME_NONCLIENT bits; the hover and leave parts can end
    // separately.
    DWORD trackFlags = 0;
    DWORD hoverTime = 400;
    // Small box around the point where the hover wait began. Movement inside it does not restart
    // the wait.
    RECT hoverRect{};
    uint64_t hoverStart = 0;
    // Timer without a window that polls for the hover; 0 when none runs.
    UINT_PTR hoverTimer = 0;
    // Double clicks.
    HWND lastClickHwnd = nullptr;
    int lastClickButton = -1;
    uint64_t lastClickTime = 0;
    POINT lastClickPos{0, 0};
    // Whether the remembered press was in the client area. A press on the title bar followed by
    // one in the client area is not a double click.
    bool lastClickClient = true;
    UINT doubleClickTime = 500;
};

// Made on first use and never freed, so it remains usable while static objects are being destroyed
// at exit.
InputState& TheInput() {
    static auto* s = new InputState;
    return *s;
}

// Key state as this thread has seen it through the messages it took. It can lag behind
// InputState::async while input is still queued. Same bits: 0x80 down, 0x01 toggled.
thread_local std::array<BYTE, 256> t_syncKeys{};

bool IsDown(int vk) {
    return (TheInput().async[static_cast<size_t>(vk & 0xFF)] & 0x80) != 0;
}

// Reads the live key table, so a button handler must call SetKey first for a press to carry its
// own button. A left press with Shift held gives MK_LBUTTON | MK_SHIFT = 1 | 4 = 5.
WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (IsDown(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (IsDown(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (IsDown(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (IsDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (IsDown(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

// Keeps the low 16 bits of each coordinate, x in the low word. The point (-1, 10) becomes
// 0x000AFFFF, and a reader has to sign-extend the words to get -1 back.
LPARAM PackPoint(POINT pt) {
    return MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

// The shared pointer is copied under the table lock, so the queue outlives the unlock even if the
// window is destroyed right after. Null when the window no longer exists.
std::shared_ptr<ThreadQueue> QueueOf(HWND hwnd) {
    std::lock_guard guard(TableMutex());
    WindowData* w = LookupWindow(hwnd);
    return w ? w->queue : nullptr;
}

// Input for a window that is gone is dropped silently. The message time is cut to 32 bits and so
// wraps around.
void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (std::shared_ptr<ThreadQueue> q = QueueOf(hwnd))
        q->Post(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(MonotonicMs()), TheInput().cursor});
}

// Host mouse input for `hwnd`, with how it was routed (the loop routes it again if the capture
// changed before it is taken).
void PostMouseInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const MouseRoute& route) {
    if (std::shared_ptr<ThreadQueue> q = QueueOf(hwnd))
        q->PostMouseInput(
            MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(MonotonicMs()), TheInput().cursor}, route);
}

bool SameThread(HWND hwnd) {
    return GetWindowThreadProcessId(hwnd, nullptr) == CurrentThreadId();
}

// The window mouse input at `pt` goes to, and its hit-test code.
// A window takes mouse input only when it and its ancestors are enabled: the controls of a
// window disabled under a modal dialog stay still, as on Windows.
bool EnabledForInput(HWND hwnd) {
    // Climbs only through WS_CHILD windows and stops after the first window that is not a child. A
    // disabled owner therefore does not block the dialog it owns, while a disabled parent blocks
    // its controls.
    for (HWND h = hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
        if (!IsWindowEnabled(h)) return false;
    }
    return true;
}

// How mouse input at `pt` is routed: when a window has the capture, also the message the window
// under the pointer would get (clientMsg, or its non-client form), for the loop to deliver
// instead if the capture ends before the message is taken.
MouseRoute RouteOf(POINT pt, UINT clientMsg) {
    InputState& s = TheInput();
    MouseRoute route;
    route.keys = MouseKeyFlags();
    // Without a capture there is no second candidate, so the route carries just the key flags.
    if (!s.captureRoute || !IsWindow(s.captureRoute)) return route;
    route.viaCapture = s.captureRoute;
    HWND under = WindowFromPoint(pt);
    if (!under || !EnabledForInput(under)) return route;
    const LRESULT hit = SendMessage(under, WM_NCHITTEST, 0, PackPoint(pt));
    const DWORD time = static_cast<DWORD>(MonotonicMs());
    if (hit == HTCLIENT) {
        POINT client = pt;
        ScreenToClient(under, &client);
        route.atPoint = MSG{under, clientMsg, route.keys, PackPoint(client), time, pt};
    } else if (hit != HTNOWHERE && hit != HTERROR) {
        // Non-client messages lie at a fixed distance from the client ones: WM_LBUTTONDOWN 0x201 -
        // 0x200 + 0xA0 gives 0xA1, WM_NCLBUTTONDOWN. They carry the hit code in wParam and screen
        // coordinates in lParam.
        route.atPoint = MSG{
            under, clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PackPoint(pt), time,
            pt};
    }
    return route;
}

// A capture window takes the input as if it were over its client area, wherever the pointer is and
// without a hit test. Otherwise the window under the point is asked. The target may be disabled;
// callers test that themselves. Null comes with HTNOWHERE.
HWND MouseTarget(POINT pt, LRESULT* hit) {
    InputState& s = TheInput();
    if (s.captureRoute && IsWindow(s.captureRoute)) {
        *hit = HTCLIENT;
        return s.captureRoute;
    }
    HWND target = WindowFromPoint(pt);
    *hit = target ? SendMessage(target, WM_NCHITTEST, 0, PackPoint(pt)) : HTNOWHERE;
    return target;
}

// Stops hover and leave tracking together. Callers that still need the tracked window must copy
// the handle first, because it is cleared here.
void EndTracking() {
    InputState& s = TheInput();
    if (s.hoverTimer) KillTimer(nullptr, s.hoverTimer);
    s.hoverTimer = 0;
    s.trackHwnd = nullptr;
    s.trackFlags = 0;
}

// Posts the leave notice once the pointer is outside the tracked part of the window. With client
// tracking, moving from the client area to the title bar of the same window already counts as
// leaving; with TME_NONCLIENT it is the reverse. Tracking ends with the notice, so a window has to
// ask again for the next one.
void CheckLeave(HWND target, LRESULT hit) {
    InputState& s = TheInput();
    if (!s.trackHwnd || !(s.trackFlags & TME_LEAVE)) return;
    bool nonClientTracking = (s.trackFlags & TME_NONCLIENT) != 0;
    bool inside = target == s.trackHwnd && ((hit == HTCLIENT) != nonClientTracking);
    if (inside) return;
    HWND h = s.trackHwnd;
    EndTracking();
    PostInput(h, nonClientTracking ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// Called repeatedly by the hover timer and does nothing until the pointer has rested for
// hoverTime. ResetHover moves hoverStart forward when the pointer leaves the box, which postpones
// the notice without touching the timer.
void HoverTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    InputState& s = TheInput();
    if (!s.trackHwnd || !(s.trackFlags & TME_HOVER)) return;
    if (MonotonicMs() - s.hoverStart < s.hoverTime) return;
    POINT client = s.cursor;
    ScreenToClient(s.trackHwnd, &client);
    HWND h = s.trackHwnd;
    // Hover fires once; leave tracking stays.
    s.trackFlags &= ~TME_HOVER;
    if (s.hoverTimer) KillTimer(nullptr, s.hoverTimer);
    s.hoverTimer = 0;
    if (!s.trackFlags) s.trackHwnd = nullptr;
    if (s.trackFlags & TME_NONCLIENT)
        PostInput(h, WM_NCMOUSEHOVER, static_cast<WPARAM>(HTCLIENT), PackPoint(TheInput().cursor));
    else
        PostInput(h, WM_MOUSEHOVER, MouseKeyFlags(), PackPoint(client));
}

// Starts the wait anew around the given point. For (100, 50) the box runs from 98 to 102 and from
// 48 to 52, and InputMouseMove counts both edges as inside.
void ResetHover(POINT pt) {
    InputState& s = TheInput();
    UINT w = 4, h = 4;
    s.hoverRect = RECT{pt.x - static_cast<LONG>(w / 2), pt.y - static_cast<LONG>(h / 2),
                       pt.x + static_cast<LONG>(w / 2), pt.y + static_cast<LONG>(h / 2)};
    s.hoverStart = MonotonicMs();
}

// Lets the window choose its cursor before the mouse message is posted. Under a capture nothing is
// sent, so the cursor the capturing window set stays. The cast to SHORT keeps negative hit codes
// in the low word: HTERROR, -2, becomes 0xFFFE.
void SendSetCursor(HWND target, LRESULT hit, UINT mouseMsg) {
    if (!target || TheInput().captureRoute) return;
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(hit)), mouseMsg));
}

// Flips the toggle bit only when the key goes from up to down, so auto-repeat does not switch Caps
// Lock back and forth. From 0, a press gives 0x81, the release 0x01 and the next press 0x80.
void SetKey(int vk, bool down) {
    BYTE& k = TheInput().async[static_cast<size_t>(vk & 0xFF)];
    if (down) {
        if (!(k & 0x80)) k ^= 0x01;  // toggles flip on each press
        k |= 0x80;
    } else {
        k &= static_cast<BYTE>(~0x80);
    }
}

// Same rule as SetKey, applied to the calling thread's own table.
void SetSyncKey(int vk, bool down) {
    BYTE& k = t_syncKeys[static_cast<size_t>(vk & 0xFF)];
    if (down) {
        if (!(k & 0x80)) k ^= 0x01;
        k |= 0x80;
    } else {
        k &= static_cast<BYTE>(~0x80);
    }
}

// The general key behind a left/right one.
UINT GeneralKey(UINT vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU:
            return VK_MENU;
        default:
            return vk;
    }
}

// Knows only the general modifier codes: VK_LSHIFT would give 0, so InputKey passes the result of
// GeneralKey.
UINT ScanCode(UINT vk) {
    // Set-1 scan codes of the keys code looks at; the rest carry 0.
    switch (vk) {
        case VK_ESCAPE:
            return 0x01;
        case VK_BACK:
            return 0x0E;
        case VK_TAB:
            return 0x0F;
        case VK_RETURN:
            return 0x1C;
        case VK_CONTROL:
            return 0x1D;
        case VK_SHIFT:
            return 0x2A;
        case VK_MENU:
            return 0x38;
        case VK_SPACE:
            return 0x39;
        case VK_F1:
        case VK_F2:
        case VK_F3:
        case VK_F4:
        case VK_F5:
        case VK_F6:
        case VK_F7:
        case VK_F8:
        case VK_F9:
        case VK_F10:
            // The codes of F1 to F10 are consecutive, so F5 gives 0x3B + 4 = 0x3F.
            return 0x3B + (vk - VK_F1);
        case VK_HOME:
            return 0x47;
        case VK_UP:
            return 0x48;
        case VK_PRIOR:
            return 0x49;
        case VK_LEFT:
            return 0x4B;
        case VK_RIGHT:
            return 0x4D;
        case VK_END:
            return 0x4F;
        case VK_DOWN:
            return 0x50;
        case VK_NEXT:
            return 0x51;
        case VK_INSERT:
            return 0x52;
        case VK_DELETE:
            return 0x53;
        default:
            return 0;
    }
}

// Needs the key before GeneralKey is applied, since right Ctrl and right Alt are extended and the
// left ones are not.
bool IsExtendedKey(UINT vk) {
    switch (vk) {
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_INSERT:
        case VK_DELETE:
        case VK_DIVIDE:
        case VK_RCONTROL:
        case VK_RMENU:
            return true;
        default:
            return false;
    }
}

// The character a key makes with the given key state, or 0.
int CharForKey(UINT vk, const std::array<BYTE, 256>& keys) {
    // Shift and Ctrl count while held, bit 0x80; Caps Lock counts by its toggle, bit 0x01, whether
    // or not the key is down.
    bool shift = keys[VK_SHIFT] & 0x80;
    bool ctrl = keys[VK_CONTROL] & 0x80;
    bool caps = keys[VK_CAPITAL] & 0x01;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter makes a control character whatever Shift and Caps Lock say: Ctrl+C
        // gives 'C' - 'A' + 1 = 3.
        if (ctrl) return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: with both on, the letter is lower case.
        return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    }
    // With Ctrl held, digits and punctuation make no character, so the key arrives as a key
    // message alone.
    if (ctrl) {
        if (vk == VK_RETURN) return '\n';
        if (vk == VK_BACK) return 0x7F;
        if (vk == VK_ESCAPE) return 0x1B;
        return 0;
    }
    // The string is indexed by the digit and follows the US layout: Shift+2 picks index 2, '@'.
    // Caps Lock has no effect here.
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_BACK:
            return 0x08;
        case VK_TAB:
            return '\t';
        case VK_ESCAPE:
            return 0x1B;
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        case VK_OEM_1:
            return shift ? ':' : ';';
        case VK_OEM_PLUS:
            return shift ? '+' : '=';
        case VK_OEM_COMMA:
            return shift ? '<' : ',';
        case VK_OEM_MINUS:
            return shift ? '_' : '-';
        case VK_OEM_PERIOD:
            return shift ? '>' : '.';
        case VK_OEM_2:
            return shift ? '?' : '/';
        case VK_OEM_3:
            return shift ? '~' : '`';
        case VK_OEM_4:
            return shift ? '{' : '[';
        case VK_OEM_5:
            return shift ? '|' : '\\';
        case VK_OEM_6:
            return shift ? '}' : ']';
        case VK_OEM_7:
            return shift ? '"' : '\'';
        default:
            return 0;
    }
}

// Keyboard and wheel input waits in the queue of the foreground window's thread (else the
// calling thread's) and finds its window there when the loop takes it: the focus of that
// moment, else the active window.
void PostFocusInput(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND fg = TheInput().foreground;
    std::shared_ptr<ThreadQueue> q;
    if (fg && IsWindow(fg)) q = ThreadQueue::ForThread(GetWindowThreadProcessId(fg, nullptr));
    if (!q) q = ThreadQueue::CurrentShared();
    q->Post(
        MSG{FocusInputWindow(), msg, wParam, lParam, static_cast<DWORD>(MonotonicMs()), TheInput().cursor});
}

}  // namespace

// Compares addresses and never looks into the handle, so a resource cursor or null is fine and
// gives 0.
int StandardCursorId(HCURSOR cursor) {
    for (StandardCursor& c : g_standardCursors) {
        if (reinterpret_cast<HCURSOR>(&c) == cursor) return c.id;
    }
    return 0;
}

// Brings the thread's key table to the moment of the message being taken. GetKeyState then answers
// for that message and not for keys pressed since.
void NoteMessageRetrieved(const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
            // A left or right code also sets its general key. For a key that is already general
            // both calls hit the same entry; the second changes nothing, because the down bit
            // already has its new value.
            UINT vk = static_cast<UINT>(msg.wParam) & 0xFF;
            SetSyncKey(static_cast<int>(vk), down);
            SetSyncKey(static_cast<int>(GeneralKey(vk)), down);
            break;
        }
        default:
            if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)) {
                // A wheel message shares wParam with the distance in the high word, so the key
                // flags are only its low word.
                WPARAM keys = msg.message == WM_MOUSEWHEEL ? LOWORD(msg.wParam) : msg.wParam;
                // Buttons are copied from the flags of the message and not counted as presses, so
                // the toggle bit is left alone.
                auto set = [](int vk, bool down) {
                    BYTE& k = t_syncKeys[static_cast<size_t>(vk)];
                    k = down ? static_cast<BYTE>(k | 0x80) : static_cast<BYTE>(k & ~0x80);
                };
                set(VK_LBUTTON, keys & MK_LBUTTON);
                set(VK_RBUTTON, keys & MK_RBUTTON);
                set(VK_MBUTTON, keys & MK_MBUTTON);
            }
            break;
    }
}

void NoteWindowHidden(HWND hwnd) {
    // On Windows a hide changes the window under the pointer, and the system sends that window a
    // mouse move; a window tracking the leave inside the hidden one hears WM_MOUSELEAVE from it.
    InputState& s = TheInput();
    if (!s.trackHwnd || !(s.trackFlags & TME_LEAVE)) return;
    if (s.trackHwnd != hwnd && !IsChild(hwnd, s.trackHwnd)) return;
    const bool nonClientTracking = (s.trackFlags & TME_NONCLIENT) != 0;
    HWND h = s.trackHwnd;
    // Tracking ends before the notice is posted, so a later mouse move finds nothing tracked and
    // the window hears of one leave only.
    EndTracking();
    PostInput(h, nonClientTracking ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// Clears the references the calling thread's queue and the shared state hold to a window that is
// going away. It must run on the window's own thread, since focus, capture and active window are
// read from the current queue. Activation comes last because it sends messages to other windows.
void ForgetWindowInput(HWND hwnd) {
    ThreadQueue& q = ThreadQueue::Current();
    if (q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) {
        HWND old = q.focus;
        // Cleared before the send, so a handler that asks for the focus does not get the departing
        // window.
        q.focus = nullptr;
        SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    if (q.capture == hwnd) ReleaseCapture();
    InputState& s = TheInput();
    if (s.captureRoute == hwnd) s.captureRoute = nullptr;
    if (s.trackHwnd == hwnd) EndTracking();
    if (s.lastClickHwnd == hwnd) s.lastClickHwnd = nullptr;
    if (q.active == hwnd) ActivateOtherWindow(hwnd);
    // Normally the call above has already replaced or cleared the active window. This covers the
    // case where the handle is still there after the messages it sent.
    if (q.active == hwnd) q.active = nullptr;
    if (s.foreground == hwnd) s.foreground = nullptr;
}

// Chooses a visible, enabled window of this thread to succeed the leaving one and activates it.
// Without a candidate the thread ends up with no active window, and the old one is told so.
void ActivateOtherWindow(HWND leaving) {
    HWND next = nullptr;
    {
        std::lock_guard guard(TableMutex());
        WindowData* lw = LookupWindow(leaving);
        // The owner first, as Windows does, then the next window in z-order: one below the
        // window leaving, never one above it (a notice kept on top at the corner of the screen
        // does not take the activation from a dialog closing under it).
        if (lw && lw->owner) {
            WindowData* o = LookupWindow(lw->owner);
            if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !o->destroying &&
                o->threadId == CurrentThreadId())
                next = o->hwnd;
        }
        if (!next) {
            const std::vector<HWND>& order = TopLevelOrder();
            auto below = std::find(order.begin(), order.end(), leaving);
            // Starts just below the leaving window. With the order A, B, C and B leaving, C is
            // tried and A is not, even if A is visible. A window missing from the order makes the
            // whole list eligible.
            below = below == order.end() ? order.begin() : below + 1;
            for (HWND h : std::span<const HWND>(below, order.end())) {
                WindowData* w = LookupWindow(h);
                if (!w || h == leaving || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) ||
                    w->destroying || w->minimized || w->threadId != CurrentThreadId() ||
                    (w->exStyle & WS_EX_NOACTIVATE))
                    continue;
                next = h;
                break;
            }
        }
    }
    // Done after the lock is released: SetActiveWindow takes the table lock itself and sends
    // messages whose handlers may look up windows.
    if (next) {
        SetActiveWindow(next);
        return;
    }
    ThreadQueue& q = ThreadQueue::Current();
    HWND old = q.active;
    if (!old) return;
    // The state changes before the messages go out, so handlers that call GetActiveWindow already
    // see none.
    q.active = nullptr;
    if (TheInput().foreground == old) TheInput().foreground = nullptr;
    if (IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        SendMessage(old, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (q.focus && (q.focus == old || IsChild(old, q.focus))) SetFocus(nullptr);
}

// ---------------------------------------------------------------------------------------
// Host input.

void InputMouseMove(POINT pt) {
    InputState& s = TheInput();
    // The right and bottom edges of the clip are outside it: with left 0 and right 100 the largest
    // x is 99. For an empty clip, std::max keeps the upper bound from falling below the lower one,
    // which std::clamp requires, and the pointer is pinned to the left or top edge.
    if (s.clipped) {
        pt.x = std::clamp<LONG>(pt.x, s.clip.left, std::max(s.clip.left, s.clip.right - 1));
        pt.y = std::clamp<LONG>(pt.y, s.clip.top, std::max(s.clip.top, s.clip.bottom - 1));
    }
    {
        std::lock_guard guard(s.mutex);
        s.cursor = pt;
    }
    LRESULT hit;
    HWND target = MouseTarget(pt, &hit);
    // Comes before the test for a missing target, because moving onto no window at all is also a
    // leave.
    CheckLeave(target, hit);
    if (s.trackHwnd && (s.trackFlags & TME_HOVER)) {
        if (!(pt.x >= s.hoverRect.left && pt.x <= s.hoverRect.right && pt.y >= s.hoverRect.top &&
              pt.y <= s.hoverRect.bottom))
            ResetHover(pt);
    }
    if (!target) return;
    SendSetCursor(target, hit, WM_MOUSEMOVE);
    // A disabled window has been asked for its cursor above but gets no mouse message. Under a
    // capture the test is skipped and the capturing window receives the move.
    if (!s.captureRoute && !EnabledForInput(target)) return;
    const MouseRoute route = RouteOf(pt, WM_MOUSEMOVE);
    if (hit == HTCLIENT) {
        POINT client = pt;
        ScreenToClient(target, &client);
        PostMouseInput(target, WM_MOUSEMOVE, MouseKeyFlags(), PackPoint(client), route);
    } else if (hit != HTNOWHERE && hit != HTERROR) {
        PostMouseInput(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PackPoint(pt), route);
    }
}

void InputMouseButton(int button, bool down, POINT pt) {
    // 0 is left, 1 right and 2 middle, the order of the two tables below. Other buttons are
    // ignored.
    if (button < 0 || button > 2) return;
    InputState& s = TheInput();
    // A press at a new place first produces the move that leads there, so leave tracking, hover
    // and cursor are up to date. The position is then read back, since clipping may have changed
    // it.
    if (pt.x != s.cursor.x || pt.y != s.cursor.y) InputMouseMove(pt);
    pt = s.cursor;
    static const int vks[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT downMsgs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    // Must precede the calls to MouseKeyFlags below: a press reports its own button as down and a
    // release no longer does.
    SetKey(vks[button], down);

    LRESULT hit;
    HWND target = MouseTarget(pt, &hit);
    if (!target) return;
    // The release is base + 1 and the double click base + 2 for all three buttons, for example
    // 0x201, 0x202 and 0x203 for the left one.
    UINT base = downMsgs[button];
    // Only a press can activate a window, and not while the mouse is captured; a release goes
    // straight to delivery.
    if (down && !s.captureRoute) {
        HWND top = GetAncestor(target, GA_ROOT);
        if (top && !IsWindowEnabled(top)) {
            // A press on a window disabled under a modal dialog brings the dialog forward; the
            // disabled window gets nothing.
            if (HWND popup = EnabledPopupOf(top); popup && SameThread(popup)) {
                SetActiveWindow(popup);
                return;
            }
        }
        if (top && top != GetForegroundWindow() && IsWindowEnabled(top)) {
            // The window under the pointer decides whether the click activates its top-level
            // window. An answer of 0 counts as MA_ACTIVATE. The two EAT answers drop the press,
            // one after activating and one without.
            LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                     MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(hit)), base));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
                if (SameThread(top)) {
                    SetActiveWindow(top);
                }
            }
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
        }
    }
    // The activation messages may have destroyed the target.
    if (!IsWindow(target)) return;
    SendSetCursor(target, hit, down ? base : base + 1);
    if (!s.captureRoute && !EnabledForInput(target)) return;

    bool client = hit == HTCLIENT;
    UINT msg = down ? base : base + 1;
    if (down) {
        // Non-client areas give double clicks for any class, so a title bar reacts to one even
        // without CS_DBLCLKS.
        bool dblClass = !client || (GetClassLong(target, GCL_STYLE) & CS_DBLCLKS);
        uint64_t now = MonotonicMs();
        int tolX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, tolY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // Same window, button and area, within the time and within half the system metric on
        // either side of the first press. With a metric of 4, a second press 2 pixels away still
        // counts and one 3 pixels away does not.
        bool isDouble = dblClass && s.lastClickHwnd == target && s.lastClickButton == button &&
                        s.lastClickClient == client && now - s.lastClickTime <= s.doubleClickTime &&
                        std::abs(pt.x - s.lastClickPos.x) <= tolX &&
                        std::abs(pt.y - s.lastClickPos.y) <= tolY;
        if (isDouble) {
            msg = base + 2;
            s.lastClickHwnd = nullptr;  // a third click starts over
        } else {
            s.lastClickHwnd = target;
            s.lastClickButton = button;
            s.lastClickTime = now;
            s.lastClickPos = pt;
            s.lastClickClient = client;
        }
    }
    // The double click was worked out for the target alone, so the window that would take over
    // after a lost capture is offered a plain press.
    const MouseRoute route = RouteOf(pt, down ? base : base + 1);
    if (client) {
        POINT c = pt;
        ScreenToClient(target, &c);
        PostMouseInput(target, msg, MouseKeyFlags(), PackPoint(c), route);
    } else if (hit != HTNOWHERE && hit != HTERROR) {
        PostMouseInput(target, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PackPoint(pt),
                       route);
    }
}

// The wheel follows the keyboard focus and not the pointer. The signed distance goes into the high
// word, so -120 becomes 0xFF88, and the position stays in screen coordinates.
void InputMouseWheel(int delta, POINT pt) {
    InputState& s = TheInput();
    if (pt.x != s.cursor.x || pt.y != s.cursor.y) InputMouseMove(pt);
    PostFocusInput(WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(), static_cast<WORD>(static_cast<SHORT>(delta))),
                   PackPoint(s.cursor));
}

void InputKey(UINT vk, bool down) {
    InputKey(vk, down, KeyText::ByTranslateMessage);
}

// Takes left and right codes as well as general ones. Key state keeps the side, but the posted
// message names the general key, so a window sees VK_SHIFT for either Shift.
void InputKey(UINT vk, bool down, KeyText text) {
    vk &= 0xFF;
    // Read before SetKey overwrites it: bit 30 of lParam tells whether the key was already down,
    // which is how a window recognises auto-repeat.
    bool wasDown = IsDown(static_cast<int>(vk));
    SetKey(static_cast<int>(vk), down);
    UINT general = GeneralKey(vk);
    if (general != vk) SetKey(static_cast<int>(general), down);
    // Read after the change, so when Alt itself is released this is already false. The separate
    // VK_MENU test below is what still makes that release a system key.
    bool alt = IsDown(VK_MENU);
    bool ctrl = IsDown(VK_CONTROL);
    // Alt combinations (without Ctrl) and F10 are system keys; so are keys that find no focus
    // window when they are taken from the queue.
    bool sys = (alt && !ctrl) || general == VK_F10 || (general == VK_MENU && !ctrl);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1 in the low word, scan code from bit 16. A repeated press of the left arrow
    // gives 1 | 0x4B << 16 | 1 << 24 | 1 << 30 = 0x414B0001.
    LPARAM lp = 1 | (static_cast<LPARAM>(ScanCode(general)) << 16);
    if (IsExtendedKey(vk)) lp |= 1L << 24;
    if (alt) lp |= 1L << 29;
    if (down ? wasDown : true) lp |= 1L << 30;
    if (!down) lp |= 1L << 31;
    if (text == KeyText::ByHost) lp |= kHostTextBit;
    PostFocusInput(msg, vk == general ? vk : general, lp);
}

// Posts one WM_CHAR per byte, so a double-byte character arrives as two messages in a row: the
// bytes 0xD6 0xD0 become two WM_CHARs. Stops at a zero byte even if length goes further.
void InputText(const char* gbk, size_t length) {
    if (!gbk) return;
    for (size_t i = 0; i < length; ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // spoil wParam.
        auto byte = static_cast<unsigned char>(gbk[i]);
        if (!byte) break;
        PostFocusInput(WM_CHAR, byte, 1);
    }
}

// Converts one character at a time, so a character GBK lacks is dropped and counted alone while
// its neighbours survive. At most maxBytes of the UTF-8 input are looked at, and a zero character
// ends the text. leftOut may be null.
std::string HostTextToGbk(const char* utf8, size_t length, size_t maxBytes, size_t* leftOut) {
    std::string gbk;
    if (leftOut) *leftOut = 0;
    if (!utf8) return gbk;
    length = std::min(length, maxBytes);
    std::u16string wide = platform::Utf8ToUtf16(std::string_view(utf8, length));
    for (size_t i = 0; i < wide.size(); ++i) {
        size_t n = 1;
        // A surrogate pair is converted as one character. The index moves over its second half
        // below, and the loop's own step covers the first.
        if (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size()) n = 2;
        std::u16string_view one(wide.data() + i, n);
        i += n - 1;
        if (one[0] == 0) break;
        std::string bytes = platform::Utf16ToGbk(one);
        // The converter writes '?' for a character GBK lacks; only a real '?' is kept.
        bool lost = bytes.empty() || (bytes == "?" && one[0] != u'?') ||
                    (bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) < 0x81) || bytes.size() > 2;
        // Lost means no output, a '?' that was not in the input, two bytes whose first cannot lead
        // a GBK pair, or more than two bytes.
        if (lost) {
            ::OutputDebugString("host text: a character outside GBK was left out");
            if (leftOut) ++*leftOut;
            continue;
        }
        gbk += bytes;
    }
    return gbk;
}

void InputTextUtf8(const char* utf8, size_t length) {
    size_t leftOut = 0;
    std::string gbk = HostTextToGbk(utf8, length, kMaxHostTextBytes, &leftOut);
    InputText(gbk.data(), gbk.size());
    // After the text, to the window that takes it then: the notice stands where the text went.
    if (leftOut > 0) PostFocusInput(WM_HOSTTEXTLEFTOUT, leftOut, 0);
}

namespace {
// Initialised at compile time, so a hook set from another file's static constructor is not
// overwritten later.
constinit std::atomic<TextLeftOutHook> g_textLeftOutHook{nullptr};
}  // namespace

// Null takes the hook away; TellTextLeftOut then writes a debug line instead.
void SetTextLeftOutHook(TextLeftOutHook hook) {
    g_textLeftOutHook.store(hook, std::memory_order_release);
}

// The hook is loaded once into a local, so the pointer tested is the pointer called even if
// another thread changes it in between.
void TellTextLeftOut(HWND hwnd, size_t count) {
    if (count == 0) return;
    if (const TextLeftOutHook hook = g_textLeftOutHook.load(std::memory_order_acquire))
        hook(hwnd, count);
    else
        ::OutputDebugString("host text: characters the program cannot hold were left out");
}

// No window can match a null target, so a pending leave notice is posted now. Without leave
// tracking nothing happens.
void InputMouseLeave() {
    CheckLeave(nullptr, HTNOWHERE);
}

namespace {
// A counter and not a flag, so that nested host changes on the same thread end correctly.
thread_local int t_applyingHost = 0;
}

bool ApplyingHostChange() {
    return t_applyingHost > 0;
}

// Posts the same command a title-bar close button gives, so the window can ask the user or refuse.
// Nothing is closed before the message is handled.
void HostCloseRequest(HWND topLevel) {
    if (!IsWindow(topLevel)) return;
    PostMessage(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HostMovedSized(HWND topLevel, const RECT& r) {
    if (!IsWindow(topLevel) || GetParent(topLevel)) return;
    RECT now{};
    GetWindowRect(topLevel, &now);
    // An unchanged rectangle is ignored, which stops a move that began in the program from being
    // applied again when the host reports it back.
    if (EqualRect(&now, &r)) return;
    // While SetWindowPos runs, ApplyingHostChange answers true, so code reached from it can tell a
    // host's change from one the program made.
    ++t_applyingHost;
    SetWindowPos(topLevel, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    --t_applyingHost;
}

void HostActivated(HWND topLevel, bool active) {
    if (!IsWindow(topLevel) || !SameThread(topLevel)) return;
    ThreadQueue& q = ThreadQueue::Current();
    if (active) {
        // The host activated a window a modal dialog disabled (a click on it, or X handing it the
        // focus): the dialog comes forward instead.
        HWND target = topLevel;
        if (!IsWindowEnabled(topLevel)) target = EnabledPopupOf(topLevel);
        // Nothing to do if the window is already both active and foreground. Either one alone is
        // not enough, for instance after another program held the foreground.
        if (target && SameThread(target) && (q.active != target || TheInput().foreground != target))
            SetActiveWindow(target);
        return;
    }
    // Another program took the activation: the window hears it is inactive and the program
    // that it is no longer the active one; the focus leaves with it.
    if (q.active != topLevel) return;
    q.active = nullptr;
    if (TheInput().foreground == topLevel) TheInput().foreground = nullptr;
    SendMessage(topLevel, WM_NCACTIVATE, FALSE, 0);
    SendMessage(topLevel, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(topLevel)), 0);
    SendMessage(topLevel, WM_ACTIVATEAPP, FALSE, 0);
    if (q.focus && (q.focus == topLevel || IsChild(topLevel, q.focus))) SetFocus(nullptr);
}

// Sets only the toggle bit, in the shared table and the calling thread's, and posts no message. It
// brings lock keys in line with the host when they changed unseen; the down bit is untouched.
void HostKeyToggled(UINT vk, bool on) {
    auto set = [&](BYTE& k) { k = static_cast<BYTE>(on ? (k | 0x01) : (k & ~0x01)); };
    set(TheInput().async[vk & 0xFF]);
    set(t_syncKeys[vk & 0xFF]);
}

// Marks the buttons as up in both tables without posting releases, for the case where the host
// keeps the pointer and its releases do not arrive here.
void HostTookPointer() {
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        SetKey(vk, false);
        SetSyncKey(vk, false);
    }
}

// Corrects the state of one button in both tables. No window gets a message for it.
void HostButtonHeld(int button, bool down) {
    static const int vks[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    if (button < 0 || button > 2) return;
    SetKey(vks[button], down);
    SetSyncKey(vks[button], down);
}

// Ends the program's message loop on the calling thread through WM_QUIT, so the normal exit path
// runs.
void HostDisplayLost() {
    PostQuitMessage(0);
}

}  // namespace platform::ui

using namespace platform::ui;

// Moves the focus within the calling thread, activating the top-level window first if needed.
// Returns the window that had the focus. Null means there was none, or that the window is invalid
// or belongs to another thread.
HWND SetFocus(HWND hwnd) {
    ThreadQueue& q = ThreadQueue::Current();
    HWND old = q.focus;
    if (old && !IsWindow(old)) old = q.focus = nullptr;
    if (!hwnd) {
        q.focus = nullptr;
        if (old) SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    if (!IsWindow(hwnd) || !SameThread(hwnd)) return nullptr;
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (top != q.active) {
        SetActiveWindow(top);
        // Activation sends messages whose handlers may move the focus themselves or destroy
        // windows, so the old focus is read again and the new window tested again.
        old = q.focus;
        if (old && !IsWindow(old)) old = q.focus = nullptr;
        if (!IsWindow(hwnd)) return nullptr;
    }
    if (old == hwnd) return old;
    if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The handler of WM_KILLFOCUS may have destroyed the window about to get the focus.
    if (!IsWindow(hwnd)) return old;
    q.focus = hwnd;
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// Forgets a handle whose window is gone, so callers never receive a dead one. GetActiveWindow and
// GetCapture do the same.
HWND GetFocus() {
    ThreadQueue& q = ThreadQueue::Current();
    if (q.focus && !IsWindow(q.focus)) q.focus = nullptr;
    return q.focus;
}

// Works on the top-level window of the one given. The old window hears it is inactive first, then
// state and z-order change, and the new window hears last. Returns the previously active window;
// null can also mean the request was refused.
HWND SetActiveWindow(HWND hwnd) {
    ThreadQueue& q = ThreadQueue::Current();
    HWND old = q.active;
    if (old && !IsWindow(old)) old = q.active = nullptr;
    if (hwnd) {
        hwnd = GetAncestor(hwnd, GA_ROOT);
        if (!hwnd || !SameThread(hwnd)) return nullptr;
        // A window disabled under a modal dialog is not activated: the dialog is, as a click
        // on the disabled owner brings its modal dialog forward on Windows. Keys never reach
        // the disabled window that way.
        if (!IsWindowEnabled(hwnd)) {
            if (HWND popup = EnabledPopupOf(hwnd); popup && SameThread(popup)) hwnd = popup;
        }
    }
    // The thread's active window can be right while another thread's window is foreground, so the
    // foreground is set even when nothing else changes.
    if (hwnd == old) {
        TheInput().foreground = hwnd;
        return old;
    }
    if (!hwnd) {
        ActivateOtherWindow(old);
        return old;
    }
    // Must be read before the foreground is overwritten below. Only a program that had no
    // foreground window gets WM_ACTIVATEAPP.
    bool appWasInactive = TheInput().foreground == nullptr;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(hwnd));
    }
    if (!IsWindow(hwnd)) return old;
    q.active = hwnd;
    TheInput().foreground = hwnd;
    {
        // Brought to the top of the z-order without further messages.
        std::lock_guard guard(TableMutex());
        auto& order = TopLevelOrder();
        WindowData* w = LookupWindow(hwnd);
        // A topmost window goes to the very front, any other just behind the leading topmost ones.
        // With T1 and T2 topmost in T1, T2, A, B, activating B gives T1, T2, B, A.
        if (w) {
            std::erase(order, hwnd);
            auto pos = order.begin();
            if (!(w->exStyle & WS_EX_TOPMOST)) {
                while (pos != order.end()) {
                    WindowData* o = LookupWindow(*pos);
                    if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
                    ++pos;
                }
            }
            order.insert(pos, hwnd);
            KeepOwnedAboveLocked(hwnd);
        }
    }
    CurrentDisplay().Activated(hwnd);
    if (appWasInactive) SendMessage(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    // Focus left in the window that lost activation is taken away.
    if (q.focus && old && (q.focus == old || IsChild(old, q.focus))) {
        HWND f = q.focus;
        q.focus = nullptr;
        SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd)), reinterpret_cast<LPARAM>(old));
    return old;
}

HWND GetActiveWindow() {
    ThreadQueue& q = ThreadQueue::Current();
    if (q.active && !IsWindow(q.active)) q.active = nullptr;
    return q.active;
}

// For a window of another thread only the foreground changes: PostFocusInput then sends keys to
// that thread's queue, but no activation messages are sent from here.
BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    if (SameThread(hwnd)) {
        SetActiveWindow(hwnd);
        CurrentDisplay().BroughtToForeground(GetAncestor(hwnd, GA_ROOT));
    } else
        TheInput().foreground = GetAncestor(hwnd, GA_ROOT);
    return TRUE;
}

HWND GetForegroundWindow() {
    HWND fg = TheInput().foreground;
    return IsWindow(fg) ? fg : nullptr;
}

// Records the capture in the thread's queue and in the shared route that MouseTarget follows. A
// null window ends the capture. A window that is invalid or of another thread changes nothing and
// gives null.
HWND SetCapture(HWND hwnd) {
    ThreadQueue& q = ThreadQueue::Current();
    HWND old = q.capture;
    if (hwnd && (!IsWindow(hwnd) || !SameThread(hwnd))) return nullptr;
    q.capture = hwnd;
    TheInput().captureRoute = hwnd;
    // The old holder is told who took over, after the state has changed. Capturing again with the
    // same window sends nothing.
    if (old && old != hwnd && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    CurrentDisplay().CaptureChanged(hwnd);
    return old;
}

BOOL ReleaseCapture() {
    ThreadQueue& q = ThreadQueue::Current();
    HWND old = q.capture;
    q.capture = nullptr;
    // The shared route is cleared only if it is this thread's capture, so a capture set by another
    // thread stays.
    if (TheInput().captureRoute == old) TheInput().captureRoute = nullptr;
    if (old) {
        CurrentDisplay().CaptureChanged(nullptr);
        if (IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    ThreadQueue& q = ThreadQueue::Current();
    if (q.capture && !IsWindow(q.capture)) q.capture = nullptr;
    return q.capture;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
    if (!tme || tme->cbSize < sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InputState& s = TheInput();
    if (tme->dwFlags & TME_QUERY) {
        tme->dwFlags = s.trackFlags;
        tme->hwndTrack = s.trackHwnd;
        tme->dwHoverTime = s.hoverTime;
        return TRUE;
    }
    if (!IsWindow(tme->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (tme->dwFlags & TME_CANCEL) {
        if (s.trackHwnd == tme->hwndTrack) {
            // Hover and leave can be cancelled one at a time. TME_NONCLIENT alone tracks nothing,
            // so tracking ends once neither of the two remains.
            s.trackFlags &= ~(tme->dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT));
            if (!(s.trackFlags & (TME_HOVER | TME_LEAVE))) EndTracking();
        }
        return TRUE;
    }
    LRESULT hit;
    HWND under = MouseTarget(s.cursor, &hit);
    bool nonClient = (tme->dwFlags & TME_NONCLIENT) != 0;
    bool inside = under == tme->hwndTrack && ((hit == HTCLIENT) != nonClient);
    if (!inside) {
        // The pointer is already elsewhere: the leave notice comes at once, as on Windows.
        if (tme->dwFlags & TME_LEAVE)
            PostInput(tme->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // Requests for the same window add up: TME_LEAVE followed by TME_HOVER tracks both. A request
    // for another window replaces the old one, which gets no notice.
    if (s.trackHwnd != tme->hwndTrack) EndTracking();
    s.trackHwnd = tme->hwndTrack;
    s.trackFlags |= tme->dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT);
    if (tme->dwFlags & TME_HOVER) {
        s.hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? 400 : tme->dwHoverTime;
        ResetHover(s.cursor);
        // The timer runs at a quarter of the hover time, at least 10 ms apart. With 400 ms it
        // ticks every 100 ms, so the notice comes at the first tick after the pointer has rested
        // long enough.
        if (!s.hoverTimer)
            s.hoverTimer = SetTimer(nullptr, 0, std::max<UINT>(10, s.hoverTime / 4), HoverTimerProc);
    }
    return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
    return TrackMouseEvent(tme);
}

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    InputState& s = TheInput();
    std::lock_guard guard(s.mutex);
    *pt = s.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Moving the pointer from code produces a mouse move, as it does on Windows.
    InputMouseMove(POINT{x, y});
    // Passes on the position after clipping, so the host's pointer does not end up outside the
    // clip rectangle.
    CurrentDisplay().CursorMoved(TheInput().cursor);
    return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
    InputState& s = TheInput();
    if (!rect) {
        s.clipped = false;
        return TRUE;
    }
    s.clipped = true;
    s.clip = *rect;
    POINT c = s.cursor;
    // Setting the pointer to its own position is enough, because InputMouseMove clamps it into the
    // new rectangle and the display is told the result.
    if (c.x < rect->left || c.x >= rect->right || c.y < rect->top || c.y >= rect->bottom)
        SetCursorPos(c.x, c.y);
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
    if (!rect) return FALSE;
    InputState& s = TheInput();
    *rect = s.clipped ? s.clip : CurrentDisplay().DesktopRect();
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    InputState& s = TheInput();
    HCURSOR old = s.current;
    s.current = cursor;
    if (old != cursor) CurrentDisplay().CursorChanged(cursor);
    return old;
}

HCURSOR GetCursor() {
    return TheInput().current;
}

int ShowCursor(BOOL show) {
    InputState& s = TheInput();
    s.showCount += show ? 1 : -1;
    return s.showCount;
}

// Standard cursors are found by number only when instance is null. With an instance even a
// standard number is looked up in its resources.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
        for (StandardCursor& c : g_standardCursors) {
            if (c.id == id) {
                if (!instance) return reinterpret_cast<HCURSOR>(&c);
                break;
            }
        }
    }
    if (!instance) return nullptr;
    return FindResourceCursor(instance, name);
}

// Copies share the handle of the original, which works because DestroyCursor frees nothing.
HCURSOR CopyCursor(HCURSOR cursor) {
    return cursor;
}
BOOL DestroyCursor(HCURSOR) {
    return TRUE;
}

// The down state is that of the last message taken, but the toggles of the three lock keys come
// from the live table. 0x8000 makes the SHORT negative, so a test for less than zero finds a key
// that is held.
SHORT GetKeyState(int vk) {
    BYTE k = t_syncKeys[static_cast<size_t>(vk & 0xFF)];
    if ((vk & 0xFF) == VK_CAPITAL || (vk & 0xFF) == VK_NUMLOCK || (vk & 0xFF) == VK_SCROLL)
        k = static_cast<BYTE>((k & 0x80) | (TheInput().async[static_cast<size_t>(vk & 0xFF)] & 0x01));
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Answers from the live table, ahead of messages still queued. The low bit stays 0.
SHORT GetAsyncKeyState(int vk) {
    return static_cast<SHORT>((TheInput().async[static_cast<size_t>(vk & 0xFF)] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE state) {
    if (!state) return FALSE;
    std::memcpy(state, t_syncKeys.data(), 256);
    return TRUE;
}

UINT MapVirtualKey(UINT code, UINT mapType) {
    if (mapType == 0) return ScanCode(code);  // MAPVK_VK_TO_VSC
    if (mapType == 2)
        return static_cast<UINT>(CharForKey(code, std::array<BYTE, 256>{}));  // MAPVK_VK_TO_CHAR
    return 0;
}

UINT GetDoubleClickTime() {
    return TheInput().doubleClickTime;
}

// Zero restores the default of 500 ms.
BOOL SetDoubleClickTime(UINT ms) {
    TheInput().doubleClickTime = ms ? ms : 500;
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    // The host's input method delivers this key's characters itself.
    if (msg->lParam & kHostTextBit) return TRUE;
    // Uses the state as of this message. If Shift down, A down and Shift up are all queued, Shift
    // still counts as held when A is translated, and the character is 'A'.
    int ch = CharForKey(static_cast<UINT>(msg->wParam) & 0xFF, t_syncKeys);
    if (!ch) return TRUE;
    UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character comes next, ahead of input queued after the key.
    ThreadQueue::Current().PostFront(
        MSG{msg->hwnd, charMsg, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt});
    return TRUE;
}
