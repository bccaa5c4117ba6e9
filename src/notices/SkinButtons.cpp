/*
 * Sizes and paints two kinds of button that draw their own face. For the bitmap button, loading a
 * bitmap or setting a size ends in AdjustSize, which moves the real window; the same call runs
 * again when a window is created or attached, so a size given earlier still takes effect. Both
 * classes answer the background erase without painting and do their drawing in OnPaint through a
 * memory context. The caption button makes itself owner-drawn, and its DrawItem asks for a repaint
 * instead of drawing.
 */
#include "src/notices/SkinButtons.h"

#include "platform/afx/DataExchange.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace notices {

void CreateCommonFont(CFont& font) {
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    PROOF_QUALITY, DEFAULT_PITCH, "HelveticaNeueLT Pro 55 Roman");
}

}  // namespace notices

// ---- CmyBitmapButton --------------------------------------------------------------------------

int CmyBitmapButton::SetBitmaps(UINT normal, UINT, UINT, UINT) {
    // The old bitmap is freed first, since a CBitmap holds one handle at a time. If the load then
    // fails, the former size stays but OnPaint has nothing to copy.
    m_bitmaps[0].DeleteObject();
    if (m_bitmaps[0].LoadBitmap(normal)) {
        BITMAP info{};
        m_bitmaps[0].GetBitmap(&info);
        m_nWidth = info.bmWidth;
        m_nHeight = info.bmHeight;
    }
    AdjustSize();
    return 1;
}

void CmyBitmapButton::SetButtonSize(int width, int height) {
    m_nWidth = width;
    m_nHeight = height;
    AdjustSize();
}

void CmyBitmapButton::AdjustSize() {
    // Before there is a window the sizes stay as given, even 0; the replacement by 30 waits for a
    // call that finds a window.
    if (!GetSafeHwnd()) return;
    if (m_nWidth <= 0) m_nWidth = 30;
    if (m_nHeight <= 0) m_nHeight = 30;
    CRect rc;
    GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
    // client coordinates. Without this conversion the button would jump on each resize.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rc);
    MoveWindow(rc.left, rc.top, m_nWidth, m_nHeight);
}

void CmyBitmapButton::PreSubclassWindow() {
    AdjustSize();
    CButton::PreSubclassWindow();
}

int CmyBitmapButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    AdjustSize();
    return 0;
}

BOOL CmyBitmapButton::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CmyBitmapButton::OnPaint() {
    // Constructed before the bitmap test because it validates the update region; returning without
    // it would make WM_PAINT come again and again.
    CPaintDC dc(this);
    if (!m_bitmaps[0].GetSafeHandle()) return;
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap* old = mem.SelectObject(&m_bitmaps[0]);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CmyBitmapButton::OnLButtonDown(UINT nFlags, CPoint point) {
    Invalidate();
    CButton::OnLButtonDown(nFlags, point);
}

void CmyBitmapButton::OnMouseMove(UINT nFlags, CPoint point) {
    Invalidate();
    CButton::OnMouseMove(nFlags, point);
}

// ---- CmyTransparentBkButton -------------------------------------------------------------------

CmyTransparentBkButton::CmyTransparentBkButton() {
    notices::CreateCommonFont(m_font);
}

void CmyTransparentBkButton::PreSubclassWindow() {
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

int CmyTransparentBkButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(0, BS_OWNERDRAW);
    return 0;
}

void CmyTransparentBkButton::DrawItem(LPDRAWITEMSTRUCT) {
    // The face comes with WM_PAINT; the parent repaints what lies behind it.
    Invalidate();
    if (CWnd* parent = GetParent()) parent->Invalidate();
}

BOOL CmyTransparentBkButton::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CmyTransparentBkButton::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CString text;
    GetWindowText(text);
    text = text.Left(kMaxCaption);
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap face;
    face.CreateCompatibleBitmap(&dc, std::max(1, rc.Width()), std::max(1, rc.Height()));
    CBitmap* oldBitmap = mem.SelectObject(&face);
    constexpr COLORREF kKey = RGB(255, 0, 0);
    mem.FillSolidRect(&rc, kKey);
    CFont* oldFont = mem.SelectObject(&m_font);
    const CSize size = mem.GetTextExtent(text);
    mem.SetBkMode(TRANSPARENT);
    // Centres the caption: 50 wide in a client width of 80 starts at 15. A caption wider than the
    // button gets a negative start and is cut equally on both sides.
    mem.TextOut(rc.left + (rc.Width() - size.cx) / 2, rc.top + (rc.Height() - size.cy) / 2, text);
    dc.TransparentBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, rc.Width(), rc.Height(), kKey);
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBitmap);
}
