#include "src/datalink/SkinBtn.h"

#include "src/basekit/SkinImage.h"

#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/controls/Button.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"

IMPLEMENT_DYNAMIC(CSkinBtn, CButton)

CSkinBtn::~CSkinBtn() = default;

void CSkinBtn::SetStateImages(CString normal, CString hover, CString pressed, CString disabled) {
    m_strImgNormal = normal;
    m_strImgHover = hover;
    m_strImgPressed = pressed;
    m_strImgDisabled = disabled;
    m_nStyle = 4;
}

CString CSkinBtn::StateImage(int state) const {
    switch (state) {
        case kHover:
            return m_strImgHover;
        case kPressed:
            return m_strImgPressed;
        case kDisabled:
            return m_strImgDisabled;
        default:
            return m_strImgNormal;
    }
}

void CSkinBtn::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

BOOL CSkinBtn::OnEraseBkgnd(CDC* pDC) {
    if (m_bBackTaken || !pDC) return TRUE;
    CRect client;
    GetClientRect(&client);
    m_dcBack.CreateCompatibleDC(pDC);
    m_bmpBack.CreateCompatibleBitmap(pDC, client.Width(), client.Height());
    m_dcBack.SelectObject(&m_bmpBack);
    m_dcBack.BitBlt(0, 0, client.Width(), client.Height(), pDC, 0, 0, SRCCOPY);
    m_bBackTaken = TRUE;
    HRGN region = ::CreateRectRgn(client.left, client.top, client.right, client.bottom);
    SetWindowRgn(region, FALSE);
    return TRUE;
}

void CSkinBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    m_nState = kNormal;
    if (lpDrawItemStruct->itemState & ODS_FOCUS) {
        if (lpDrawItemStruct->itemState & ODS_SELECTED)
            m_nState = kPressed;
        else if (m_bHover)
            m_nState = kHover;
    }
    if (lpDrawItemStruct->itemState & ODS_DISABLED) {
        m_nState = kDisabled;
        m_bEnabled = 0;
    }
    if (m_nStyle != 4) return;

    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    CMemDC mem(dc, rc);
    if (m_bBackTaken) mem.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &m_dcBack, 0, 0, SRCCOPY);
    CSkinImage image;  // nothing drawn when the file cannot be read
    const CString path = StateImage(m_nState);
    if (!path.IsEmpty() && image.LoadImageA(path)) image.DrawImage(&mem, rc.left, rc.top);
}

void CSkinBtn::OnEnable(BOOL bEnable) {
    m_bEnabled = bEnable ? 1 : 0;
    CButton::OnEnable(bEnable);
}

bool CSkinBtn::CursorInside() const {
    POINT pt{};
    ::GetCursorPos(&pt);
    CRect window;
    GetWindowRect(&window);
    return window.PtInRect(pt) != FALSE;
}

void CSkinBtn::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bHover && m_bEnabled) {
        m_bHover = 1;
        m_nState = kHover;
        if (CursorInside()) Invalidate(FALSE);
        SetTimer(kHoverTimer, 10, nullptr);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CSkinBtn::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHoverTimer) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    if (CursorInside()) return;
    KillTimer(kHoverTimer);
    m_bHover = 0;
    m_nState = kNormal;
    Invalidate(FALSE);
}

BOOL CSkinBtn::OnSetCursor(CWnd*, UINT, UINT) {
    return TRUE;
}
