/*
 * Draws buttons from bitmaps, one for each state. The face methods hand their bitmap to the
 * virtual DrawPicture, so CPictureBtnWithMove changes the look of all four by overriding that one
 * method. Both versions begin with PrepareFace, which measures the button and the picture, and end
 * with DrawButtonText, so the text lies on top.
 */
#include "src/skinshell/PictureButton.h"

#include "src/skinshell/SkinResources.h"
#include "src/skinshell/base/CaptionParts.h"
#include "src/skinshell/base/SkinDraw.h"

#include "platform/core/Path.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

// ---- CPictureButton -----------------------------------------------------------------------------

CPictureButton::CPictureButton() {
    HINSTANCE previous = AfxGetResourceHandle();
    // The strip is in skinshell's own module, so the library is switched for this one load and
    // then put back.
    AfxSetResourceHandle(skinshell::ResourceModule());
    m_bmpBackground.LoadBitmap(skinshell::IDB_RED_STRIP);
    AfxSetResourceHandle(previous);
}

CPictureButton::~CPictureButton() {
    DeletePictures();
    m_bmpBackground.DeleteObject();
}

// The background strip is left out, because it stays the same when the state pictures are
// replaced.
void CPictureButton::DeletePictures() {
    for (CBitmap* b : {&m_bmpDisable, &m_bmpPress, &m_bmpHover, &m_bmpNormal})
        if (b->GetSafeHandle()) b->DeleteObject();
}

void CPictureButton::SetBitmaps(UINT normal, UINT pressed, UINT hover, UINT disabled) {
    DeletePictures();
    const std::pair<UINT, CBitmap*> states[] = {
        {normal, &m_bmpNormal}, {pressed, &m_bmpPress}, {hover, &m_bmpHover}, {disabled, &m_bmpDisable}};
    // An id given for two states is loaded twice, so each CBitmap owns a handle of its own and can
    // delete it independently.
    for (const auto& [id, bitmap] : states)
        if (id) bitmap->LoadBitmap(id);
}

void CPictureButton::SetBitmapsFromFile(const char* path) {
    // Tested before anything is deleted, so a bad path leaves the present pictures in place.
    if (!path || !::PathFileExists(path)) return;
    DeletePictures();
    for (CBitmap* b : {&m_bmpDisable, &m_bmpPress, &m_bmpHover, &m_bmpNormal})
        b->Attach(static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

void CPictureButton::SetText(const CString& text, int offset) {
    m_strText = text;
    m_nTextOffset = offset < 0 ? 0 : offset;
}

void CPictureButton::SetTextStyle(COLORREF colour, int height, BOOL bold) {
    m_clrText = colour;
    m_nTextHeight = height;
    m_bTextBold = bold;
}

CSize CPictureButton::GetNormalSize() {
    BITMAP bm{};
    if (!m_bmpNormal.GetSafeHandle() || !m_bmpNormal.GetBitmap(&bm)) return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void CPictureButton::DrawNormalFace(CDC* pDC) {
    DrawPicture(pDC, &m_bmpNormal);
}
void CPictureButton::DrawHoverFace(CDC* pDC) {
    DrawPicture(pDC, &m_bmpHover);
}
void CPictureButton::DrawPressFace(CDC* pDC) {
    DrawPicture(pDC, &m_bmpPress);
}
void CPictureButton::DrawDisableFace(CDC* pDC) {
    DrawPicture(pDC, &m_bmpDisable);
}

void CPictureButton::DrawButtonText(CDC* pDC, const CRect& client) {
    if (m_strText.IsEmpty()) return;
    CRect textRect = client;
    textRect.left += m_nTextOffset;
    skinshell::DrawFixedFontText(pDC, m_strText, textRect, m_nTextHeight, m_clrText, m_bTextBold,
                                 DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// A false result ends the drawing, so a button without a picture shows no text either.
bool CPictureButton::PrepareFace(CDC* pDC, CBitmap* picture, CRect& client, BITMAP& bm) {
    GetClientRect(&client);
    if (client.IsRectEmpty()) return false;
    if (!picture || !picture->GetSafeHandle() || !picture->GetBitmap(&bm)) {
        pDC->FillSolidRect(&client, RGB(255, 255, 255));
        return false;
    }
    return true;
}

void CPictureButton::DrawPicture(CDC* pDC, CBitmap* picture) {
    CRect client;
    BITMAP bm{};
    if (!PrepareFace(pDC, picture, client, bm)) return;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(picture);
    pDC->StretchBlt(client.left, client.top, client.Width(), client.Height(), &mem, 0, 0, bm.bmWidth,
                    bm.bmHeight, SRCCOPY);
    // The picture must leave the memory context before the next draw, since a bitmap can be
    // selected into only one context at a time.
    mem.SelectObject(old);
    DrawButtonText(pDC, client);
}

BOOL CPictureButton::OnEraseBkgnd(CDC*) {
    return TRUE;
}

// ---- CPictureBtnWithMove ------------------------------------------------------------------------

CPictureBtnWithMove::CPictureBtnWithMove() = default;

CPictureBtnWithMove::~CPictureBtnWithMove() = default;

void CPictureBtnWithMove::DrawPicture(CDC* pDC, CBitmap* picture) {
    CRect client;
    BITMAP bm{};
    if (!PrepareFace(pDC, picture, client, bm)) return;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(&m_bmpBackground);
    pDC->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The default bitmap is already held in old, so this result is not needed. A 24-pixel picture
    // on a 40-pixel button is drawn at y = 8.
    mem.SelectObject(picture);
    ::TransparentBlt(pDC->GetSafeHdc(), 3, (client.Height() - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight,
                     mem.GetSafeHdc(), 0, 0, bm.bmWidth, bm.bmHeight, m_clrTransparent);
    mem.SelectObject(old);
    DrawButtonText(pDC, client);
}

void CPictureBtnWithMove::OnLButtonDown(UINT, CPoint) {
    // The base handler is not called, so the press starts a drag and not a click.
    skinshell::DragGrandparent(this);
}
