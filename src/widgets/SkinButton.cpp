/*
 * Paints a button in one of four faces and keeps the hover state that helps choose between them.
 * Mouse moves and leaves set or clear m_bHover and invalidate; the following WM_DRAWITEM reaches
 * DrawItem, which picks the face from the enabled, hover and selected states. The four virtual
 * face methods all end in DrawFace, which layers back colour, state image, icon and text. The
 * setters for colours and state images do not repaint, so a change to them shows at the next
 * paint.
 */
#include "src/widgets/SkinButton.h"

#include "src/basekit/GtkMemDC.h"
#include "src/basekit/SkinImage.h"

#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"

#include <cstring>

HICON CSkinButton::g_hCursorLink = nullptr;

namespace {

// Set after the first attempt even if it failed, so a failed copy is not repeated on each
// WM_SETCURSOR.
bool g_cursorLinkTried = false;

}  // namespace

// The image objects are allocated here once and stay until the destructor, so the drawing code
// asks IsNull whether there is a picture and need not test the pointers.
CSkinButton::CSkinButton() {
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = 200;
    lf.lfCharSet = 134;  // GB2312
    std::strcpy(lf.lfFaceName, "MS Shell Dlg 2");
    m_font.CreateFontIndirect(&lf);
    m_pIcon = new CSkinImage;
    for (CSkinImage*& image : m_pImages) image = new CSkinImage;
}

CSkinButton::~CSkinButton() {
    m_pIcon->DestroyImage();
    delete m_pIcon;
    for (CSkinImage* image : m_pImages) {
        image->DestroyImage();
        delete image;
    }
}

void CSkinButton::SetButtonImagesPath(const char* normal, const char* hover, const char* press,
                                      const char* disable) {
    const char* paths[kFaces] = {normal, hover, press, disable};
    for (int i = 0; i < kFaces; ++i) {
        // A null path also drops an image loaded earlier, and the face then shows only its back
        // colour.
        if (!paths[i] || !m_pImages[i]->LoadImageA(paths[i])) m_pImages[i]->DestroyImage();
    }
}

void CSkinButton::SetIconPath(const char* path) {
    if (!path || !m_pIcon->LoadImageA(path)) m_pIcon->DestroyImage();
    // No background erase is needed, because DrawFace fills the whole client area itself.
    if (m_hWnd && IsWindowVisible()) InvalidateRect(nullptr, FALSE);
}

void CSkinButton::SetTextColors(COLORREF normal, COLORREF hover, COLORREF press, COLORREF disable) {
    m_textColors[kNormal] = normal;
    m_textColors[kHover] = hover;
    m_textColors[kPress] = press;
    m_textColors[kDisable] = disable;
}

void CSkinButton::SetBKColors(COLORREF normal, COLORREF hover, COLORREF press, COLORREF disable) {
    m_backColors[kNormal] = normal;
    m_backColors[kHover] = hover;
    m_backColors[kPress] = press;
    m_backColors[kDisable] = disable;
}

void CSkinButton::PreSubclassWindow() {
    // Without BS_OWNERDRAW the system sends no WM_DRAWITEM and DrawItem would not run. This covers
    // a button that already exists when it is subclassed.
    if (m_hWnd) ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

int CSkinButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(0, BS_OWNERDRAW);
    return 0;
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CRect client;
    GetClientRect(&client);
    CDC* target = CDC::FromHandle(lpDrawItemStruct->hDC);
    CgtkMemDC mem(target, client);
    // Disabled wins over hover and pressed, so a hover flag still set from before does not show.
    if (!IsWindowEnabled()) {
        DrawDisableFace(&mem);
        return;
    }
    bool drawn = false;
    if (m_bHover) {
        DrawHoverFace(&mem);
        drawn = true;
    }
    // A pressed button under the mouse: the pressed face goes over the hover face.
    if (lpDrawItemStruct->itemState & ODS_SELECTED) {
        // DrawFace starts by filling the client area, so nothing of the hover face shows through.
        // A press by the keyboard, without the mouse over the button, gets here with the hover
        // face skipped.
        DrawPressFace(&mem);
        drawn = true;
    }
    if (!drawn) DrawNormalFace(&mem);
}

void CSkinButton::DrawNormalFace(CDC* pDC) {
    DrawFace(pDC, kNormal);
}
void CSkinButton::DrawHoverFace(CDC* pDC) {
    DrawFace(pDC, kHover);
}
void CSkinButton::DrawPressFace(CDC* pDC) {
    DrawFace(pDC, kPress);
}
void CSkinButton::DrawDisableFace(CDC* pDC) {
    DrawFace(pDC, kDisable);
}

void CSkinButton::DrawFace(CDC* pDC, Face face) {
    CString text;
    GetWindowText(text);
    CRect client;
    GetClientRect(&client);
    CRect textRect = client;
    pDC->FillSolidRect(&client, m_backColors[face]);
    if (!m_pImages[face]->IsNull()) {
        RECT margins{m_nMargin, m_nMargin, m_nMargin, m_nMargin};
        m_pImages[face]->DrawStretchImage(pDC, &client, &margins);
    }
    const int shift = face == kPress ? 2 : 0;
    if (!m_pIcon->IsNull()) {
        const int x = client.left + m_nIconOffset + shift;
        // Centred vertically: a 16 pixel icon in a 30 pixel button starts at y = 7, or at 9 when
        // pressed.
        const int y = client.top + (client.Height() - m_pIcon->GetHeight()) / 2 + shift;
        m_pIcon->DrawImage(pDC, x, y);
        // The offset is used on both sides of the icon: with offset 8 and a 16 pixel icon the text
        // area starts at 8 + 16 + 8 = 32.
        textRect.left = x + m_pIcon->GetWidth() + m_nIconOffset;
    }
    if (face == kPress) {
        // Only the left and top edges move, so vertically centred text goes down by 1 pixel, half
        // the change.
        textRect.left += 2;
        textRect.top += 2;
    }
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* oldFont = pDC->SelectObject(&m_font);
    const COLORREF oldColor = pDC->SetTextColor(m_textColors[face]);
    pDC->DrawText(text, text.GetLength(), &textRect,
                  m_nTextAlign | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // Hover and pressed faces can be drawn into the same context in one paint, so each leaves it
    // as it was found.
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
}

// An override has to call this or set m_bHover itself, otherwise OnMouseMove calls it again on
// every move.
void CSkinButton::OnMouseIn() {
    m_bHover = true;
    Invalidate(TRUE);
}

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bHover) OnMouseIn();
    // A leave request is used up once WM_MOUSELEAVE has been sent, so each move asks again;
    // without it the hover face would stay on.
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE | TME_HOVER;
    tme.hwndTrack = m_hWnd;
    tme.dwHoverTime = 1;
    ::TrackMouseEvent(&tme);
    CButton::OnMouseMove(nFlags, point);
}

void CSkinButton::OnMouseLeave() {
    m_bHover = false;
    Invalidate(TRUE);
}

BOOL CSkinButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (!m_bChangeCursor) return CButton::OnSetCursor(pWnd, nHitTest, message);
    if (!g_hCursorLink && !g_cursorLinkTried) {
        // The platform's own hand, copied once for the process.
        g_hCursorLink = ::CopyCursor(::LoadCursor(nullptr, IDC_HAND));
        g_cursorLinkTried = true;
    }
    // Without the cursor the message is neither answered nor passed on.
    if (!g_hCursorLink) return FALSE;
    ::SetCursor(g_hCursorLink);
    // TRUE ends the cursor processing; otherwise the class cursor could replace the hand.
    return TRUE;
}

BOOL CSkinButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // A stock brush is not owned by the button and needs no deletion.
        if (pResult) *pResult = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}
