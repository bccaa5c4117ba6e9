/*
 * Draws a button from a bitmap and tracks the pointer and left button for it. Painting runs from
 * OnPaint through DrawItem to DrawFace, which asks the derived class for the bitmap of the current
 * hover state. The mouse handlers update the state, then pass the message on to CButton.
 */
#include "src/widgets/FaceButton.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

IMPLEMENT_DYNAMIC(CFaceButton, CButton)

void CFaceButton::DrawFace(CDC* pDC, const CRect& client) {
    if (!pDC || client.IsRectEmpty()) return;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(pDC, client.Width(), client.Height());
    // The old bitmap is kept so that canvas can be deselected at the end: GDI does not delete a
    // bitmap that is still selected into a context.
    CBitmap* oldCanvas = mem.SelectObject(&canvas);

    // A new bitmap's pixels are undefined, and a face smaller than the client area leaves some of
    // them uncovered.
    mem.FillSolidRect(0, 0, client.Width(), client.Height(), kEmptyFace);
    CBitmap* face = FaceBitmap(m_bHover != 0);
    if (face && face->GetSafeHandle()) {
        CDC picture;
        picture.CreateCompatibleDC(pDC);
        CBitmap* oldPicture = picture.SelectObject(face);
        BITMAP info{};
        face->GetBitmap(&info);
        mem.BitBlt(0, 0, info.bmWidth, info.bmHeight, &picture, 0, 0, SRCCOPY);
        picture.SelectObject(oldPicture);
    }

    // The colour key applies to the whole canvas, so filler of that colour is left out as well.
    if (m_bTransparent)
        pDC->TransparentBlt(client.left, client.top, client.Width(), client.Height(), &mem, 0, 0,
                            client.Width(), client.Height(), m_clrTransparent);
    else
        pDC->BitBlt(client.left, client.top, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldCanvas);
}

void CFaceButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    DrawFace(CDC::FromHandle(lpDrawItemStruct->hDC), CRect(lpDrawItemStruct->rcItem));
}

void CFaceButton::OnPaint() {
    // The paint context goes to the owner-draw routine as a draw record would bring it.
    CPaintDC dc(this);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = m_bPressed ? ODS_SELECTED : 0;
    dis.hwndItem = GetSafeHwnd();
    dis.hDC = dc.GetSafeHdc();
    GetClientRect(&dis.rcItem);
    DrawItem(&dis);
}

void CFaceButton::OnMouseMove(UINT nFlags, CPoint point) {
    // Leave tracking ends once WM_MOUSELEAVE is delivered. OnMouseLeave clears the flag, so the
    // next entry asks for it again.
    if (!m_bHover) {
        m_bHover = 1;
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        ::TrackMouseEvent(&tme);
        RedrawWindow();
    }
    CButton::OnMouseMove(nFlags, point);
}

void CFaceButton::OnMouseLeave() {
    m_bHover = 0;
    RedrawWindow();
    CButton::OnMouseLeave();
}

void CFaceButton::Shift(int by) {
    CWnd* parent = GetParent();
    CRect r;
    GetWindowRect(r);
    // MoveWindow takes a child's position in parent client coordinates, while GetWindowRect gives
    // screen ones.
    if (parent) parent->ScreenToClient(r);
    r.OffsetRect(by, by);
    MoveWindow(r, TRUE);
}

void CFaceButton::OnLButtonDown(UINT nFlags, CPoint point) {
    // The flag pairs each shift with one shift back: with a shift of 2, (10, 10) goes to (12, 12)
    // and returns, and a repeated press does not add to it.
    if (!m_bPressed) {
        m_bPressed = true;
        Shift(m_pressShift);
    }
    CButton::OnLButtonDown(nFlags, point);
}

void CFaceButton::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bPressed) {
        m_bPressed = false;
        Shift(-m_pressShift);
    }
    CButton::OnLButtonUp(nFlags, point);
}

void CFaceButton::SizeToBitmap() {
    CBitmap* face = FaceBitmap(false);
    if (!GetSafeHwnd() || !GetParent() || !face || !face->GetSafeHandle()) return;
    BITMAP info{};
    face->GetBitmap(&info);
    CRect r;
    GetClientRect(r);
    // The comparison stops a loop: SetWindowPos leads to WM_SIZE, whose handler calls this again,
    // and for a button without borders the second pass finds equal sizes.
    if (r.Width() != info.bmWidth || r.Height() != info.bmHeight)
        SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFaceButton::OnSize(UINT nType, int cx, int cy) {
    CButton::OnSize(nType, cx, cy);
    SizeToBitmap();
}
