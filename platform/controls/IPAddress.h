#pragma once
// IP address fields: the "SysIPAddress32" control class and CIPAddressCtrl.
//
// Four number fields (0-255, or the range IPM_SETRANGE gives a field) separated by dots. Typing
// three digits, a dot or a blank moves to the next field; Right at a field's end and Left at its
// start cross to the neighbour, Backspace at the start of a field goes back into the one before.
// A value above its field's range becomes the range's top (with a beep). The parent hears
// WM_NOTIFY IPN_FIELDCHANGED when a field's value changed and the caret leaves it (it may change
// iValue), WM_COMMAND EN_CHANGE for every edit, and EN_SETFOCUS/EN_KILLFOCUS when the focus
// enters or leaves the control as a whole. IPM_GETADDRESS counts the non-blank fields.

#include "platform/core/Geometry.h"
#include "platform/controls/ControlBase.h"

constexpr UINT IPM_CLEARADDRESS = WM_USER + 100;
constexpr UINT IPM_SETADDRESS = WM_USER + 101;
constexpr UINT IPM_GETADDRESS = WM_USER + 102;
constexpr UINT IPM_SETRANGE = WM_USER + 103;
constexpr UINT IPM_SETFOCUS = WM_USER + 104;
constexpr UINT IPM_ISBLANK = WM_USER + 105;

constexpr UINT IPN_FIRST = 0U - 860;
constexpr UINT IPN_FIELDCHANGED = IPN_FIRST;

struct NMIPADDRESS {
    NMHDR hdr;
    int iField;
    int iValue;
};
using LPNMIPADDRESS = NMIPADDRESS*;

constexpr DWORD MAKEIPADDRESS(BYTE b1, BYTE b2, BYTE b3, BYTE b4) {
    return (static_cast<DWORD>(b1) << 24) | (static_cast<DWORD>(b2) << 16) | (static_cast<DWORD>(b3) << 8) |
           b4;
}
constexpr LPARAM MAKEIPRANGE(BYTE low, BYTE high) {
    return static_cast<LPARAM>((static_cast<WORD>(high) << 8) | low);
}
constexpr BYTE FIRST_IPADDRESS(DWORD x) {
    return static_cast<BYTE>((x >> 24) & 0xFF);
}
constexpr BYTE SECOND_IPADDRESS(DWORD x) {
    return static_cast<BYTE>((x >> 16) & 0xFF);
}
constexpr BYTE THIRD_IPADDRESS(DWORD x) {
    return static_cast<BYTE>((x >> 8) & 0xFF);
}
constexpr BYTE FOURTH_IPADDRESS(DWORD x) {
    return static_cast<BYTE>(x & 0xFF);
}

namespace platform::ui {
void RegisterIPAddressClass();
}  // namespace platform::ui
