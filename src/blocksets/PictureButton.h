#pragma once
// CPictureButton: the group library's picture button. An owner-drawn button whose face is a
// bitmap: the hover bitmap while the pointer is over it (when one is set), else the normal one,
// copied through an off-screen bitmap of the client size, with the transparent colour left out
// when transparent drawing is on. Without a normal bitmap the face is filled with 0x3C3C3C.
// A left-button press moves the button one pixel right and down until the release; resizing
// fits it to its normal bitmap.
//
// Messages: WM_PAINT (through DrawItem), WM_MOUSEMOVE (hover, asking for WM_MOUSELEAVE),
// WM_MOUSELEAVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_SIZE. It sends what the platform's button
// sends (BN_CLICKED).

#include "platform/afx/Button.h"

class CBitmap;
class CDC;

class CPictureButton : public CButton {
    DECLARE_DYNAMIC(CPictureButton)

public:
    // The face without a normal bitmap.
    static constexpr COLORREF kEmptyFace = RGB(60, 60, 60);

    CPictureButton() = default;

    // The bitmaps stay the caller's; null hover: the normal bitmap also under the pointer.
    void SetBitmaps(CBitmap* pNormal, CBitmap* pHover = nullptr);
    void SetTransparentColor(COLORREF clr);
    // Draws the face for the current hover state onto a context, at the client rectangle.
    void DrawFace(CDC* pDC, const CRect& client);

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // ---- data, in this order ----
    BYTE m_bTransparent = 0;
    COLORREF m_clrTransparent = 0;
    CBitmap* m_pBmpNormal = nullptr;
    CBitmap* m_pBmpHover = nullptr;
    BYTE m_bHover = 0;

protected:
    // CWnd overrides
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void Shift(int by);
    void FitToBitmap();
    bool m_bPressed = false;
};
