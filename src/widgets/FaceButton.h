#pragma once
// CFaceButton: an owner-drawn button whose face is a bitmap, the base of the picture buttons of
// the group library and the login library. The face is composed off-screen at the client size:
// the state's bitmap at the origin (not stretched) over 0x3C3C3C, or only 0x3C3C3C without one,
// then copied to the screen, leaving the transparent colour out when transparent drawing is on.
// The pointer over the button sets m_bHover (asking for WM_MOUSELEAVE) and repaints; a left-button
// press moves the button by the derived class's shift right and down within its parent until the
// release. Every size change fits the button to its bitmap, keeping its top-left corner.
//
// Messages: WM_PAINT (through DrawItem), WM_MOUSEMOVE, WM_MOUSELEAVE, WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_SIZE. It sends what the platform's button sends.

#include "platform/afx/Button.h"

class CBitmap;
class CDC;

class CFaceButton : public CButton {
    DECLARE_DYNAMIC(CFaceButton)

public:
    // The face without a bitmap.
    static constexpr COLORREF kEmptyFace = RGB(60, 60, 60);

    // pressShift: how far a press moves the button right and down.
    explicit CFaceButton(int pressShift) : m_pressShift(pressShift) {}

    // Draws the face for the current hover state onto a context, at the client rectangle.
    void DrawFace(CDC* pDC, const CRect& client);
    // With a window, a parent and a bitmap that has a handle: gives the button the bitmap's size,
    // keeping its top-left corner in the parent.
    void SizeToBitmap();

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    BYTE m_bTransparent = 0;
    COLORREF m_clrTransparent = 0;
    BYTE m_bHover = 0;

protected:
    // The bitmap drawn in the given hover state (null: the empty face); the button's size
    // follows FaceBitmap(false).
    virtual CBitmap* FaceBitmap(bool hover) const = 0;

    // CWnd overrides
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void Shift(int by);
    int m_pressShift;
    bool m_bPressed = false;
};
