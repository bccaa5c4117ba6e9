#pragma once
// legacyctl::CTitleButton: an owner-drawn strip (the creator gives BS_OWNERDRAW; creating it
// adds BS_VCENTER) showing its window text on a vertical gradient whose two colours it takes
// from the library's colour record when it is constructed. A left press drags the window two
// levels up (WM_SYSCOMMAND 0xF012 to its grandparent). WM_ERASEBKGND does nothing.
//
// COwnerDrawBtn: the same drawing for an ordinary push button (a property sheet's OK, Cancel,
// Apply); a left press is the button's own, so it clicks (BN_CLICKED) and never drags.

#include "platform/afx/Button.h"

namespace legacyctl {

class CTitleButton : public CButton {
public:
    CTitleButton();
    ~CTitleButton() override = default;

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    COLORREF m_clrGradientTop;
    COLORREF m_clrGradientBottom;
};

}  // namespace legacyctl

class COwnerDrawBtn : public legacyctl::CTitleButton {
public:
    COwnerDrawBtn() = default;
    ~COwnerDrawBtn() override = default;

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
};
