#pragma once
// Keyboard focus, activation, mouse capture, cursors and key state, and the entry points
// through which a display back end delivers host input.
//
// Focus, capture and the active window are kept per thread, as Windows keeps them per queue.
// Mouse input goes to the capturing window of the thread that owns it, otherwise to the
// window under the pointer; keyboard input goes to the focus window of the thread that owns
// the foreground window (or the foreground window itself when nothing has the focus).

#include "platform/user/Msg.h"

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme);
BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT tme);

BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
BOOL ClipCursor(const RECT* rect);  // null frees the pointer
BOOL GetClipCursor(LPRECT rect);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);

// Standard cursors (LoadCursor(nullptr, IDC_...)); resource cursors come from the registry.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
inline LPCSTR const IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR const IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR const IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline LPCSTR const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline LPCSTR const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline LPCSTR const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline LPCSTR const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline LPCSTR const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline LPCSTR const IDC_NO = MAKEINTRESOURCE(32648);
inline LPCSTR const IDC_HAND = MAKEINTRESOURCE(32649);
inline LPCSTR const IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline LPCSTR const IDC_HELP = MAKEINTRESOURCE(32651);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR CopyCursor(HCURSOR cursor);
BOOL DestroyCursor(HCURSOR cursor);

// Key state: GetKeyState as of the last message the thread took from its queue (high bit:
// down, low bit: toggled); GetAsyncKeyState as of the last input (high bit: down).
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetKeyboardState(PBYTE state);
UINT MapVirtualKey(UINT code, UINT mapType);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);

namespace platform::ui {

// The standard-cursor id behind a cursor handle (32512 for the arrow, ...), or 0.
int StandardCursorId(HCURSOR cursor);

// Host input, called by display back ends on the thread that owns the windows.
// Screen coordinates. button: 0 left, 1 right, 2 middle.
void InputMouseMove(POINT screenPt);
void InputMouseButton(int button, bool down, POINT screenPt);
void InputMouseWheel(int delta, POINT screenPt);
// A key went down or up (Windows virtual-key code); repeat counts as another down.
void InputKey(UINT vk, bool down);
// Text typed or composed by an input method, in GBK: each byte becomes one WM_CHAR, so a
// Chinese character arrives as its lead byte then its trail byte, as on Windows.
void InputText(const char* gbk, size_t length);

}  // namespace platform::ui
