#pragma once
// legacyctl::CTitleButton: an owner-drawn strip (the creator gives BS_OWNERDRAW; creating it
// adds BS_VCENTER) showing its window text on a vertical gradient whose two colours it takes
// from the library's colour record when it is constructed. A left press drags the window two
// levels up (WM_SYSCOMMAND 0xF012 to its grandparent). WM_ERASEBKGND does nothing.
//
// COwnerDrawBtn: the same drawing for an ordinary push button (a property sheet's OK, Cancel,
// Apply); a left press is the button's own, so it clicks (BN_CLICKED) and never drags.

#include "src/skinshell/base/CaptionParts.h"

namespace legacyctl {

class CTitleButton : public skinshell::CTitleStrip {
public:
    CTitleButton();
    ~CTitleButton() override = default;

protected:
    // skinshell::CTitleStrip overrides: the gradient taken at construction, the record's text
    // colour of the moment.
    Colours StripColours() const override;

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
