/*
 * Paints the swatch in layers, each over the last: frame, fill, then the optional letter.
 */
#include "src/widgets/ColorButton.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

COLORREF CColorButton::LetterColor(COLORREF swatch) {
    // For a plain RGB value the subtraction flips each channel without borrowing: 0x0000FF gives
    // 0xFFFF00. Only exactly 0x808080 takes black.
    return swatch == 0x808080 ? COLORREF{0} : COLORREF{0xFFFFFF - swatch};
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc;
    GetClientRect(&rc);
    CBrush black(RGB(0, 0, 0));
    dc->FrameRect(&rc, &black);
    rc.DeflateRect(1, 1);
    dc->FillSolidRect(&rc, m_color);
    if (m_bMarked) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(LetterColor(m_color));
        dc->DrawText("Ａ", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}
