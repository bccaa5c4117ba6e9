#include "src/legacyctl/PictureButton.h"

#include "src/skinshell/base/SkinDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace legacyctl {

void CPictureButton::SetBitmaps(UINT normal, UINT pressed, UINT hover, UINT disabled) {
    m_nNormalId = normal;
    m_nPressId = pressed;
    m_nHoverId = hover;
    m_nDisableId = disabled;
}

void CPictureButton::DrawNormalFace(CDC* pDC) {
    DrawFace(pDC, m_nNormalId);
}
void CPictureButton::DrawHoverFace(CDC* pDC) {
    DrawFace(pDC, m_nHoverId);
}
void CPictureButton::DrawPressFace(CDC* pDC) {
    DrawFace(pDC, m_nPressId);
}
void CPictureButton::DrawDisableFace(CDC* pDC) {
    DrawFace(pDC, m_nDisableId);
}

void CPictureButton::DrawFace(CDC* pDC, UINT bitmapId) {
    CRect client;
    GetClientRect(&client);
    if (!pDC || client.Width() == 0) return;
    CBitmap picture;
    if (!bitmapId || !picture.LoadBitmap(bitmapId)) {
        pDC->FillSolidRect(&client, RGB(255, 255, 255));
        return;
    }
    CDC source;
    source.CreateCompatibleDC(pDC);
    CBitmap* old = source.SelectObject(&picture);
    pDC->BitBlt(client.left, client.top, client.Width(), client.Height(), &source, 0, 0, SRCCOPY);
    source.SelectObject(old);
    picture.DeleteObject();
    if (!m_strText.IsEmpty()) {
        CRect textRect = client;
        textRect.left += m_nTextOffset;
        skinshell::DrawFixedFontText(pDC, m_strText, textRect, m_nTextHeight, m_clrText, m_bTextBold,
                                     DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

BOOL CPictureButton::OnEraseBkgnd(CDC*) {
    return TRUE;
}

}  // namespace legacyctl
