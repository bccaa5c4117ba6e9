#pragma once
// The menu bar of top-level windows (SetMenu): drawn in the non-client area under the caption
// and operated with the mouse (a click opens an item's popup; moving to another item while a
// popup is open switches to it) and the keyboard (Alt or F10 highlights the first item, then
// the arrows move and Enter or Down opens; Alt+letter opens the item with that mnemonic).
// Commands are posted to the window as WM_COMMAND, after WM_INITMENU and WM_INITMENUPOPUP.
//
// The default window procedure calls these; nothing else needs them.

#include "platform/user/Msg.h"

namespace platform::ui {

// Draws the bar of `hwnd` into its window context; `bar` in window coordinates.
void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& bar);
// WM_SYSCOMMAND SC_MOUSEMENU (lParam: screen point) and SC_KEYMENU (lParam: the character,
// 0 for Alt alone): runs the bar. False for other commands.
bool MenuBarSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
// Default handling of WM_SYSKEYDOWN/UP, WM_KEYDOWN/UP and WM_SYSCHAR: Alt or F10 released on
// its own, or Alt+letter, become SC_KEYMENU for the top-level window when it has a menu.
// True when the message started the bar.
bool MenuBarKeyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// False when the window's system menu (once made) has no SC_CLOSE item or has it disabled.
bool SystemMenuAllowsClose(HWND hwnd);

}  // namespace platform::ui
