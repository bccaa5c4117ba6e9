/*
 * Hands the button its borrowed bitmaps and transparent colour; SetBitmaps also works before the
 * window exists, since it repaints only with a handle.
 */
#include "src/blocksets/PictureButton.h"

namespace blocksets {

IMPLEMENT_DYNAMIC(CPictureButton, CFaceButton)

void CPictureButton::SetBitmaps(CBitmap* pNormal, CBitmap* pHover) {
    m_pBmpNormal = pNormal;
    m_pBmpHover = pHover;
    SizeToBitmap();
    if (GetSafeHwnd()) Invalidate();
}

void CPictureButton::SetTransparentColor(COLORREF clr) {
    m_bTransparent = 1;
    m_clrTransparent = clr;
}

}  // namespace blocksets
