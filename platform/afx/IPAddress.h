/*
 * Declares a wrapper without data members of its own, so the address lives in the control's
 * window. Both GetAddress forms return the count of filled fields and deliver the address through
 * their reference parameters.
 */
#pragma once
// CIPAddressCtrl: the MFC class over the window class of platform/controls/IPAddress.h.

#include "platform/afx/Wnd.h"
#include "platform/controls/IPAddress.h"

class CIPAddressCtrl : public CWnd {
    DECLARE_DYNAMIC(CIPAddressCtrl)

public:
    CIPAddressCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL IsBlank() const;
    void ClearAddress();
    int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const;
    int GetAddress(DWORD& dwAddress) const;
    void SetAddress(DWORD dwAddress);
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3);
    void SetFieldFocus(WORD nField);
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper);
};
