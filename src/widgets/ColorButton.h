#pragma once
// CColorButton: an owner-drawn colour swatch: a black frame filled with m_color and, when
// m_bMarked, a sample letter in a colour that stands out from it.
//
// Styles: the owner creates it with BS_OWNERDRAW. Messages: the reflected WM_DRAWITEM.

#include "platform/afx/Button.h"

class CColorButton : public CButton {
public:
    CColorButton() = default;

    COLORREF m_color = 0;  // set by the owner before the first paint
    int m_bMarked = 0;

    // The letter colour on a swatch: the swatch's complement, black on mid grey (whose
    // complement would be nearly the same grey).
    static COLORREF LetterColor(COLORREF swatch);

    // CButton overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};
