#pragma once
// The drawn buttons of the message windows.
//
// CmyBitmapButton: painted from one bitmap resource (the first of SetBitmaps; the others are
// taken and ignored), the same in every state; the button takes the bitmap's size. A width or
// height of 0 or less becomes 30 when the button is sized.
//
// CmyTransparentBkButton: an owner-drawn button that paints only its caption (at most 49
// characters, centred, in the common font) and lets its parent show through: the face is drawn
// over pure red, which the copy to the screen leaves out.

#include "platform/afx/Button.h"
#include "platform/gdi/GdiClasses.h"

namespace notices {
// The common font of the message windows.
void CreateCommonFont(CFont& font);
}  // namespace notices

class CmyBitmapButton : public CButton {
public:
    CmyBitmapButton() = default;
    CmyBitmapButton(int width, int height) : m_nWidth(width), m_nHeight(height) {}

    // Loads `normal` from the current resource module; 1.
    int SetBitmaps(UINT normal, UINT hover, UINT pressed, UINT disabled);
    void SetButtonSize(int width, int height);
    void AdjustSize();
    bool HasBitmap() const { return m_bitmaps[0].GetSafeHandle() != nullptr; }

protected:
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    CBitmap m_bitmaps[4];  // normal, hover, pressed, disabled: only the first is loaded
};

class CmyTransparentBkButton : public CButton {
public:
    static constexpr int kMaxCaption = 49;
    CmyTransparentBkButton();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

private:
    CFont m_font;
};
