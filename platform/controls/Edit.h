#pragma once
// Edit fields: the "Edit" control class and CEdit.
//
// Text is GBK. Positions count bytes, and the caret, the selection, deletion and cursor keys
// never split a double-byte character; a Chinese character typed as two WM_CHAR bytes (lead
// then trail) is put together before it is inserted.
//
// Styles: ES_LEFT/ES_CENTER/ES_RIGHT, ES_MULTILINE (lines split at "\r\n", no automatic
// wrapping unless neither ES_AUTOHSCROLL nor WS_HSCROLL is set), ES_UPPERCASE, ES_LOWERCASE,
// ES_PASSWORD (shown as the password character, '*' by default; copying is refused),
// ES_AUTOVSCROLL, ES_AUTOHSCROLL (without it a single-line field refuses text wider than
// itself), ES_NOHIDESEL, ES_READONLY, ES_WANTRETURN, ES_NUMBER (digits only; anything else beeps).
//
// Keys: arrows, Home/End (Ctrl: whole text), Page Up/Down, Shift to select, Ctrl+arrows by
// word, Backspace/Delete, Ctrl+A/C/X/V/Z, Shift+Delete/Ctrl+Insert/Shift+Insert. Mouse: click
// puts the caret, drag and Shift+click select, double click selects a word. The clipboard is
// CF_TEXT. In a dialog, a multi-line field without ES_WANTRETURN hands Enter to the default
// button, and Tab moves the focus (Ctrl+Tab inserts a tab).
//
// Notifications (WM_COMMAND to the parent): EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE (before the
// changed text is shown), EN_CHANGE (after), EN_MAXTEXT (text refused at the limit), EN_HSCROLL,
// EN_VSCROLL. WM_SETTEXT sends EN_UPDATE and EN_CHANGE for a single-line field (not for a
// multi-line one), as Windows does.
// Colours: WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when read-only or disabled).

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_ERRSPACE = 0x0500;
constexpr UINT EN_MAXTEXT = 0x0501;
constexpr UINT EN_HSCROLL = 0x0601;
constexpr UINT EN_VSCROLL = 0x0602;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SETRECT = 0x00B3;
constexpr UINT EM_SETRECTNP = 0x00B4;
constexpr UINT EM_SCROLL = 0x00B5;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_SETHANDLE = 0x00BC;
constexpr UINT EM_GETHANDLE = 0x00BD;
constexpr UINT EM_GETTHUMB = 0x00BE;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_FMTLINES = 0x00C8;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETTABSTOPS = 0x00CB;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_SETWORDBREAKPROC = 0x00D0;
constexpr UINT EM_GETWORDBREAKPROC = 0x00D1;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_POSFROMCHAR = 0x00D6;
constexpr UINT EM_CHARFROMPOS = 0x00D7;

constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

namespace platform::ui {
void RegisterEditClass();
}  // namespace platform::ui
