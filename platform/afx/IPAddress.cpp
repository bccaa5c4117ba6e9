/*
 * Drives an IP address control through IPM_ messages, with the address kept in the control's
 * window as one packed DWORD. The versions taking four bytes only pack or unpack that value.
 * Create comes first, as it registers the window class and makes the window.
 */
#include "platform/afx/IPAddress.h"

IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)

BOOL CIPAddressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    platform::ui::RegisterStandardControls();
    return CWnd::Create("SysIPAddress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CIPAddressCtrl::IsBlank() const {
    return static_cast<BOOL>(SendMessage(IPM_ISBLANK, 0, 0));
}
void CIPAddressCtrl::ClearAddress() {
    SendMessage(IPM_CLEARADDRESS, 0, 0);
}
int CIPAddressCtrl::GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const {
    DWORD a = 0;
    int n = static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a)));
    // The first field is the highest byte: 0xC0A8010A splits into 192, 168, 1 and 10.
    nField0 = FIRST_IPADDRESS(a);
    nField1 = SECOND_IPADDRESS(a);
    nField2 = THIRD_IPADDRESS(a);
    nField3 = FOURTH_IPADDRESS(a);
    // This is the number of fields that are not blank, so below 4 the address is incomplete.
    return n;
}
int CIPAddressCtrl::GetAddress(DWORD& dwAddress) const {
    return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dwAddress)));
}
void CIPAddressCtrl::SetAddress(DWORD dwAddress) {
    SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(dwAddress));
}
void CIPAddressCtrl::SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3) {
    SetAddress(MAKEIPADDRESS(nField0, nField1, nField2, nField3));
}
void CIPAddressCtrl::SetFieldFocus(WORD nField) {
    SendMessage(IPM_SETFOCUS, nField, 0);
}
void CIPAddressCtrl::SetFieldRange(int nField, BYTE nLower, BYTE nUpper) {
    // The range packs the upper limit into the high byte: 1 to 200 is sent as 0xC801.
    SendMessage(IPM_SETRANGE, static_cast<WPARAM>(nField), MAKEIPRANGE(nLower, nUpper));
}
