#pragma once
// CTxtButton: an owner-drawn text button that tells its parent its index on release.
//
// Styles: the owner creates it with BS_OWNERDRAW.
// Messages: WM_CREATE (makes the font), WM_ERASEBKGND (no erasing), WM_LBUTTONUP, the reflected
// WM_DRAWITEM.
// Notifications: message 8141 (kTxtButtonClicked) sent to the parent with wParam = m_nIndex and
// lParam = 0 on every left-button release the button gets, inside it or not.

#include "platform/afx/Button.h"
#include "platform/gdi/GdiClasses.h"

constexpr UINT kTxtButtonClicked = 8141;

class CTxtButton : public CButton {
public:
    CTxtButton();
    ~CTxtButton() override = default;

    virtual BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color) { m_crText = color; }
    // Takes a copy of the font (null: nothing changes); bRedraw 1 repaints.
    void SetFont(CFont* pFont, int bRedraw);

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CFont m_font;
    COLORREF m_crText;  // for derived buttons; this class draws in the scheme's colours
    COLORREF m_crBack;
    CBrush m_brBack;
    int m_nIndex = 0;   // sent with 8141
    int m_bSelect = 0;  // 1 draws the text in the highlight colour

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
};
