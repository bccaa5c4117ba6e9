#pragma once
// Buttons: the "Button" control class and CButton.
//
// Styles: BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE,
// BS_AUTO3STATE, BS_RADIOBUTTON, BS_AUTORADIOBUTTON, BS_GROUPBOX, BS_OWNERDRAW; BS_LEFTTEXT,
// BS_LEFT/BS_RIGHT/BS_CENTER, BS_TOP/BS_BOTTOM/BS_VCENTER, BS_MULTILINE, BS_PUSHLIKE, BS_FLAT,
// BS_BITMAP/BS_ICON (the image from BM_SETIMAGE is drawn instead of the text), BS_NOTIFY.
//
// Mouse: the button presses while the left button is down over it and clicks when it comes up
// there (BN_CLICKED to the parent); a double click on a radio or owner-draw button, or with
// BS_NOTIFY, also sends BN_DOUBLECLICKED. Keyboard: Space presses and clicks; an auto check box
// cycles its state, an auto radio button checks itself and clears the other radio buttons of
// its group (the WS_GROUP group of its parent). BS_NOTIFY adds BN_SETFOCUS and BN_KILLFOCUS.
//
// Messages: BM_GETCHECK, BM_SETCHECK, BM_GETSTATE, BM_SETSTATE, BM_SETSTYLE, BM_CLICK,
// BM_GETIMAGE, BM_SETIMAGE, WM_GETDLGCODE (default/undefault push button, radio button).
// Owner-draw buttons send WM_DRAWITEM (ODT_BUTTON) to their parent for every paint, with
// ODS_SELECTED while pressed, ODS_FOCUS, ODS_DISABLED; CButton::DrawItem receives it reflected.
// Colours: push and owner-draw buttons ask their parent with WM_CTLCOLORBTN (the brush fills
// round the face); check boxes, radio buttons and group boxes with WM_CTLCOLORSTATIC, whose
// brush and text colour they paint with, as themed Windows controls do.

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"

constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_CHECKBOX = 0x00000002;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
constexpr DWORD BS_RADIOBUTTON = 0x00000004;
constexpr DWORD BS_3STATE = 0x00000005;
constexpr DWORD BS_AUTO3STATE = 0x00000006;
constexpr DWORD BS_GROUPBOX = 0x00000007;
constexpr DWORD BS_USERBUTTON = 0x00000008;
constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
constexpr DWORD BS_PUSHBOX = 0x0000000A;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr DWORD BS_TYPEMASK = 0x0000000F;
constexpr DWORD BS_LEFTTEXT = 0x00000020;
constexpr DWORD BS_RIGHTBUTTON = BS_LEFTTEXT;
constexpr DWORD BS_TEXT = 0x00000000;
constexpr DWORD BS_ICON = 0x00000040;
constexpr DWORD BS_BITMAP = 0x00000080;
constexpr DWORD BS_LEFT = 0x00000100;
constexpr DWORD BS_RIGHT = 0x00000200;
constexpr DWORD BS_CENTER = 0x00000300;
constexpr DWORD BS_TOP = 0x00000400;
constexpr DWORD BS_BOTTOM = 0x00000800;
constexpr DWORD BS_VCENTER = 0x00000C00;
constexpr DWORD BS_PUSHLIKE = 0x00001000;
constexpr DWORD BS_MULTILINE = 0x00002000;
constexpr DWORD BS_NOTIFY = 0x00004000;
constexpr DWORD BS_FLAT = 0x00008000;

constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_PAINT = 1;
constexpr UINT BN_HILITE = 2;
constexpr UINT BN_PUSHED = BN_HILITE;
constexpr UINT BN_UNHILITE = 3;
constexpr UINT BN_UNPUSHED = BN_UNHILITE;
constexpr UINT BN_DISABLE = 4;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT BN_DBLCLK = BN_DOUBLECLICKED;
constexpr UINT BN_SETFOCUS = 6;
constexpr UINT BN_KILLFOCUS = 7;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;

constexpr UINT BST_UNCHECKED = 0x0000;
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

namespace platform::ui {
void RegisterButtonClass();
}  // namespace platform::ui
