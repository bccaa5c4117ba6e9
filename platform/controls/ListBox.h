#pragma once
// List boxes: the "ListBox" control class and CListBox.
//
// Items are strings with a pointer-sized item data each (LBS_HASSTRINGS, or owner-draw lists
// without strings that keep only the data). Styles: LBS_NOTIFY, LBS_SORT (sorted insertion,
// by WM_COMPAREITEM for owner-draw lists without strings), LBS_MULTIPLESEL (a click toggles),
// LBS_EXTENDEDSEL (Shift and Ctrl extend), LBS_OWNERDRAWFIXED (WM_MEASUREITEM once) and
// LBS_OWNERDRAWVARIABLE (once per item), LBS_USETABSTOPS, LBS_NOINTEGRALHEIGHT, LBS_NOSEL,
// LBS_DISABLENOSCROLL, LBS_WANTKEYBOARDINPUT (WM_VKEYTOITEM/WM_CHARTOITEM to the parent),
// WS_VSCROLL (the bar shows when the items do not fit). An owner-drawn list erases its client
// area with the WM_CTLCOLORLISTBOX brush at WM_ERASEBKGND and paints only its items.
//
// Mouse: a click selects (and sets the caret item), a drag extends in extended mode, a double
// click sends LBN_DBLCLK, the wheel scrolls. Keys: arrows, Page Up/Down, Home/End move the
// caret and the selection; Space toggles in multiple mode; a typed letter jumps to the next
// item starting with it. Notifications with LBS_NOTIFY: LBN_SELCHANGE (user changes only),
// LBN_DBLCLK, LBN_SELCANCEL, and always LBN_SETFOCUS/LBN_KILLFOCUS. Owner-draw lists send
// WM_DRAWITEM (ODT_LISTBOX) per item and WM_DELETEITEM when an item goes; CListBox gets them
// reflected as DrawItem, MeasureItem, CompareItem and DeleteItem.
// Colours: WM_CTLCOLORLISTBOX from the parent.

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NODATA = 0x2000;
constexpr DWORD LBS_NOSEL = 0x4000;
constexpr DWORD LBS_COMBOBOX = 0x8000;
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_SELITEMRANGEEX = 0x0183;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_DIR = 0x018D;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr UINT LB_ADDFILE = 0x0196;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SELITEMRANGE = 0x019B;
constexpr UINT LB_SETANCHORINDEX = 0x019C;
constexpr UINT LB_GETANCHORINDEX = 0x019D;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_SETLOCALE = 0x01A5;
constexpr UINT LB_GETLOCALE = 0x01A6;
constexpr UINT LB_SETCOUNT = 0x01A7;
constexpr UINT LB_INITSTORAGE = 0x01A8;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

constexpr UINT LBN_ERRSPACE = static_cast<UINT>(-2);
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;

namespace platform::ui {
void RegisterListBoxClass();
}  // namespace platform::ui
