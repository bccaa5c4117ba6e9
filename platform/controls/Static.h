#pragma once
// Static controls: the "Static" control class and CStatic.
//
// Styles: SS_LEFT (words wrap), SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP, SS_SIMPLE, SS_ICON,
// SS_BITMAP, SS_OWNERDRAW (WM_DRAWITEM, ODT_STATIC, to the parent; CStatic::DrawItem hears it
// reflected), SS_BLACKRECT/SS_GRAYRECT/SS_WHITERECT, SS_BLACKFRAME/SS_GRAYFRAME/SS_WHITEFRAME,
// SS_ETCHEDHORZ/SS_ETCHEDVERT/SS_ETCHEDFRAME, SS_CENTERIMAGE (image, or single-line text,
// centred vertically), SS_NOPREFIX (no & mnemonics), SS_SUNKEN, SS_ENDELLIPSIS,
// SS_PATHELLIPSIS, SS_WORDELLIPSIS, SS_NOTIFY.
//
// A static is transparent to the mouse (HTTRANSPARENT) unless it has SS_NOTIFY; then clicks
// send STN_CLICKED and double clicks STN_DBLCLK to the parent. Colours: WM_CTLCOLORSTATIC from
// the parent gives the background brush and the text colour; with a transparent background
// mode the text is drawn over the brush without filling behind each line.
// Messages: STM_SETICON/STM_GETICON, STM_SETIMAGE/STM_GETIMAGE (IMAGE_BITMAP, IMAGE_ICON).

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"

constexpr DWORD SS_LEFT = 0x00000000;
constexpr DWORD SS_CENTER = 0x00000001;
constexpr DWORD SS_RIGHT = 0x00000002;
constexpr DWORD SS_ICON = 0x00000003;
constexpr DWORD SS_BLACKRECT = 0x00000004;
constexpr DWORD SS_GRAYRECT = 0x00000005;
constexpr DWORD SS_WHITERECT = 0x00000006;
constexpr DWORD SS_BLACKFRAME = 0x00000007;
constexpr DWORD SS_GRAYFRAME = 0x00000008;
constexpr DWORD SS_WHITEFRAME = 0x00000009;
constexpr DWORD SS_USERITEM = 0x0000000A;
constexpr DWORD SS_SIMPLE = 0x0000000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;
constexpr DWORD SS_OWNERDRAW = 0x0000000D;
constexpr DWORD SS_BITMAP = 0x0000000E;
constexpr DWORD SS_ENHMETAFILE = 0x0000000F;
constexpr DWORD SS_ETCHEDHORZ = 0x00000010;
constexpr DWORD SS_ETCHEDVERT = 0x00000011;
constexpr DWORD SS_ETCHEDFRAME = 0x00000012;
constexpr DWORD SS_TYPEMASK = 0x0000001F;
constexpr DWORD SS_REALSIZECONTROL = 0x00000040;
constexpr DWORD SS_NOPREFIX = 0x00000080;
constexpr DWORD SS_NOTIFY = 0x00000100;
constexpr DWORD SS_CENTERIMAGE = 0x00000200;
constexpr DWORD SS_RIGHTJUST = 0x00000400;
constexpr DWORD SS_REALSIZEIMAGE = 0x00000800;
constexpr DWORD SS_SUNKEN = 0x00001000;
constexpr DWORD SS_EDITCONTROL = 0x00002000;
constexpr DWORD SS_ENDELLIPSIS = 0x00004000;
constexpr DWORD SS_PATHELLIPSIS = 0x00008000;
constexpr DWORD SS_WORDELLIPSIS = 0x0000C000;
constexpr DWORD SS_ELLIPSISMASK = 0x0000C000;

constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;

constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;
constexpr UINT STN_ENABLE = 2;
constexpr UINT STN_DISABLE = 3;

namespace platform::ui {
void RegisterStaticClass();
}  // namespace platform::ui
