#pragma once
// What the layers above plug into the window layer. The window layer knows nothing of them:
// each hook is a plain function pointer, null until the layer that serves it installs it, and
// the window layer does without when it is null.

#include "platform/user/Msg.h"

#include <atomic>

namespace platform::ui {

// CreateWindowEx meets a class name nobody registered: the provider registers the classes it
// knows and answers true when the lookup is worth trying again. The application layer installs
// the controls layer's RegisterStandardControls here, so the standard classes register on first
// need.
using ClassProviderHook = bool (*)();
extern ClassProviderHook g_classProviderHook;

// A window's handle exists and its first message is about to be sent: the layer above attaches
// its object for the window here (the application layer: the CWnd being created).
using WindowCreatedHook = void (*)(HWND hwnd);
extern WindowCreatedHook g_windowCreatedHook;

// A window's slot has been freed; `tempObject` is what the layer above left in the window's
// temporary object slot (WindowData::tempObject; the application layer: a CWnd::FromHandle
// wrapper, deleted here).
using WindowFreedHook = void (*)(void* tempObject);
extern WindowFreedHook g_windowFreedHook;

// Lets the object the layer above keeps for a control answer a notification before the
// control's parent hears it (the application layer: the control's CWnd::OnChildNotify, as the
// class library reflects WM_COMPAREITEM and WM_DELETEITEM). True when answered, with *result set.
using ObjectNotifyHook = bool (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
extern ObjectNotifyHook g_objectNotifyHook;

// What the controls layer draws and runs in the non-client area: the menu bar of top-level
// windows and the WS_VSCROLL/WS_HSCROLL bars of any window. The non-client code and the default
// window procedure call these; without them those areas stay in the face colour.
struct NonClientHooks {
    // Draws the menu bar of `hwnd` into its window context; `bar` in window coordinates.
    void (*paintMenuBar)(HWND hwnd, HDC windowDc, const RECT& bar);
    // WM_SYSCOMMAND SC_MOUSEMENU and SC_KEYMENU: runs the menu bar.
    bool (*menuBarSysCommand)(HWND hwnd, WPARAM wParam, LPARAM lParam);
    // Default handling of the keys that start the menu bar; true when the message started it.
    bool (*menuBarKeyMessage)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Draws the window's own scroll bars (and the corner between them) into its non-client area.
    void (*paintScrollBars)(HWND hwnd);
    // Runs the press-and-track loop of a window's own bar (HTVSCROLL or HTHSCROLL, screen point).
    void (*trackScrollBar)(HWND hwnd, int hitTest, POINT screenPt);
    // Whether the caption's close button works: false when the window's system menu has lost
    // its SC_CLOSE item or has it disabled (the button is then drawn grey and does nothing).
    bool (*closeAllowed)(HWND hwnd);
};
extern std::atomic<const NonClientHooks*> g_nonClientHooks;

}  // namespace platform::ui
