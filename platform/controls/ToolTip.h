#pragma once
// The tooltip control ("tooltips_class32") and CToolTipCtrl.
//
// A tooltip is a small top-level pop-up that shows the text of the tool under the mouse. A tool
// is a rectangle of a window (or, with TTF_IDISHWND, a whole window) with a text, a string
// resource, or LPSTR_TEXTCALLBACK (the text is asked for with TTN_GETDISPINFO / TTN_NEEDTEXT,
// sent to the tool's window). The control learns where the mouse is from messages relayed to it
// (TTM_RELAYEVENT, CToolTipCtrl::RelayEvent) or, with TTF_SUBCLASS, by watching the tool's
// window itself. After the initial delay over a tool the tip shows below the cursor; it goes
// after the auto-pop delay, when the mouse leaves the tool or a button is pressed (the tip then
// waits until the mouse has left the tool). Tracking tools (TTF_TRACK) show and move only
// through TTM_TRACKACTIVATE and TTM_TRACKPOSITION.
//
// While a tip shows, the control's window text is the tip text, so a class that paints the
// control itself (WM_PAINT) reads it with GetWindowText, as on Windows.
//
// Styles: TTS_ALWAYSTIP (tips also when the owner is not active), TTS_NOPREFIX (ampersands
// shown as they are), TTS_BALLOON. Notifications to the tool's window: TTN_GETDISPINFO,
// TTN_SHOW (a non-zero answer means the handler placed the tip itself), TTN_POP.

#include "platform/controls/Header.h"

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_NOANIMATE = 0x10;
constexpr DWORD TTS_NOFADE = 0x20;
constexpr DWORD TTS_BALLOON = 0x40;
constexpr DWORD TTS_CLOSE = 0x80;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_RTLREADING = 0x0004;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;
constexpr UINT TTF_PARSELINKS = 0x1000;
constexpr UINT TTF_DI_SETITEM = 0x8000;

constexpr DWORD TTDT_AUTOMATIC = 0;
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;

struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};
using LPTOOLINFO = TOOLINFO*;
using TOOLINFOA = TOOLINFO;
using TTTOOLINFO = TOOLINFO;

struct TTHITTESTINFO {
    HWND hwnd;
    POINT pt;
    TOOLINFO ti;
};
using LPTTHITTESTINFO = TTHITTESTINFO*;

struct NMTTDISPINFO {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using LPNMTTDISPINFO = NMTTDISPINFO*;
using TOOLTIPTEXT = NMTTDISPINFO;
using TOOLTIPTEXTA = NMTTDISPINFO;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOL = WM_USER + 4;
constexpr UINT TTM_DELTOOL = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;
constexpr UINT TTM_SETTOOLINFO = WM_USER + 9;
constexpr UINT TTM_HITTEST = WM_USER + 10;
constexpr UINT TTM_GETTEXT = WM_USER + 11;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_ENUMTOOLS = WM_USER + 14;
constexpr UINT TTM_GETCURRENTTOOL = WM_USER + 15;
constexpr UINT TTM_WINDOWFROMPOINT = WM_USER + 16;
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17;
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_GETTIPBKCOLOR = WM_USER + 22;
constexpr UINT TTM_GETTIPTEXTCOLOR = WM_USER + 23;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_SETMARGIN = WM_USER + 26;
constexpr UINT TTM_GETMARGIN = WM_USER + 27;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_UPDATE = WM_USER + 29;
constexpr UINT TTM_GETBUBBLESIZE = WM_USER + 30;
constexpr UINT TTM_ADJUSTRECT = WM_USER + 31;
constexpr UINT TTM_SETTITLE = WM_USER + 32;
constexpr UINT TTM_POPUP = WM_USER + 34;

constexpr UINT TTN_FIRST = 0U - 520U;
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 0;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;
constexpr UINT TTN_LINKCLICK = TTN_FIRST - 3;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFO;
constexpr UINT TTN_GETDISPINFOA = TTN_GETDISPINFO;
constexpr UINT TTN_NEEDTEXTW = TTN_FIRST - 10;

constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";

namespace platform::ui {
// Registers "tooltips_class32" (done with the other control classes).
void RegisterToolTipClass();
}  // namespace platform::ui
