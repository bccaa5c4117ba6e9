#pragma once
// CTitleButton: an owner-drawn caption strip (the creator gives BS_OWNERDRAW) showing its text
// in the scheme's title colour on the main-bar gradient; a left press drags the window two
// levels up (WM_SYSCOMMAND 0xF012 to its grandparent). WM_ERASEBKGND does nothing.

#include "platform/afx/Button.h"

class CTitleButton : public CButton {
public:
    CTitleButton() = default;
    ~CTitleButton() override = default;

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
