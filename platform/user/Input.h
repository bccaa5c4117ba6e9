#pragma once
// Keyboard focus, activation, mouse capture, cursors and key state, and the entry points
// through which a display back end delivers host input.
//
// Focus, capture and the active window are kept per thread, as Windows keeps them per queue.
// Mouse input goes to the capturing window of the thread that owns it, otherwise to the
// window under the pointer; keyboard input goes to the focus window of the thread that owns
// the foreground window (or the foreground window itself when nothing has the focus).

#include "platform/user/Msg.h"

#include <string>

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
// Who makes the characters of a key: TranslateMessage (the key's WM_CHAR comes from the key
// layout table), or the host's input method, which delivers them itself through InputText, so
// TranslateMessage must not make them a second time.
enum class KeyText { ByTranslateMessage, ByHost };
void InputKey(UINT vk, bool down, KeyText text);
// Text typed or composed by an input method, in GBK: each byte becomes one WM_CHAR, so a
// Chinese character arrives as its lead byte then its trail byte, as on Windows.
void InputText(const char* gbk, size_t length);
// Text from a host in UTF-8 (input method commits, pasted text): converted to GBK character by
// character; a character GBK lacks (an emoji, say) is left out with a debug trace, so no lone
// lead byte is ever delivered, and the window that takes the text is told after it
// (WM_HOSTTEXTLEFTOUT), so the person hears of it. At most kMaxHostTextBytes of input are taken
// per call.
constexpr size_t kMaxHostTextBytes = 4096;
void InputTextUtf8(const char* utf8, size_t length);
// The GBK form of host UTF-8 text, by the rule above, taking at most maxBytes of input; the
// characters left out are counted in *leftOut when it is given.
std::string HostTextToGbk(const char* utf8, size_t length, size_t maxBytes = kMaxHostTextBytes,
                          size_t* leftOut = nullptr);
// What the default window procedure does with WM_HOSTTEXTLEFTOUT: the controls layer installs a
// short notice beside the window's caret (TextLeftOutNotice); without it, a debug trace only.
using TextLeftOutHook = void (*)(HWND hwnd, size_t count);
void SetTextLeftOutHook(TextLeftOutHook hook);
// Says that `count` characters were left out of the text `hwnd` took (the installed notice).
void TellTextLeftOut(HWND hwnd, size_t count);

// The pointer left every window of the program (the host saw it leave): ends leave tracking
// (WM_MOUSELEAVE / WM_NCMOUSELEAVE) as Windows does when the pointer goes over another program.
void InputMouseLeave();

// Inbound host events for top-level windows, on the thread that owns them.
// The window manager asked to close the window: WM_SYSCOMMAND SC_CLOSE is posted, which
// DefWindowProc turns into WM_CLOSE, so the window decides (never a silent destroy).
void HostCloseRequest(HWND topLevel);
// The window manager moved or resized the window to `screenRect`: the platform applies it
// (WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE) without telling the back end back.
void HostMovedSized(HWND topLevel, const RECT& screenRect);
// The host activated the window (true) or the program lost the activation to another
// program (false: WM_ACTIVATE WA_INACTIVE and WM_ACTIVATEAPP as on Windows).
void HostActivated(HWND topLevel, bool active);
// The host's toggle state of a lock key (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL), without messages:
// the low bit of GetKeyState follows the keyboard even when the key was pressed in another program.
void HostKeyToggled(UINT vk, bool on);
// The host took the pointer over (a window-manager move or size): the mouse buttons count as
// up from now on, without messages, as the platform's own move loop swallows the release.
void HostTookPointer();
// A native widget of the host (a web view) took a button press or release: the button (0 left,
// 1 right, 2 middle) counts as down or up, without messages, as the press went to the widget.
// A caption drag the press starts then finds the button down, as on Windows.
void HostButtonHeld(int button, bool down);
// The connection to the display is gone: the thread's loop gets WM_QUIT, so the program ends
// through its normal exit path.
void HostDisplayLost();
// A back end is applying host events (HostMovedSized): it should not echo platform changes back.
bool ApplyingHostChange();

}  // namespace platform::ui
