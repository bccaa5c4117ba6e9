/*
 * Draws a framed one-line input field with an optional picture at its right end. CPicEditCtrl is
 * the outer window: OnCreate makes the edit control inside it, OnSize fits that control into the
 * frame, OnPaint draws frame and picture, and OnCtlColor supplies the white background. The inner
 * CEditVC centres its text vertically by giving up client area above and below, and whitens those
 * two strips itself.
 */
#include "src/datalink/PicEditCtrl.h"

#include "src/basekit/SkinImage.h"

#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Edit.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Msg.h"

IMPLEMENT_DYNAMIC(CEditVC, CEdit)
IMPLEMENT_DYNAMIC(CPicEditCtrl, CStatic)

namespace {

constexpr COLORREF kFrame = RGB(185, 185, 185);
constexpr COLORREF kPicEditCtrlWhite = RGB(255, 255, 255);

}  // namespace

// ---- CEditVC ---------------------------------------------------------------------------------

CEditVC::~CEditVC() = default;

// The base class takes its borders off first, and the rest is split around one line of text: with
// 20 pixels left and a 16-pixel line, 2 go above and 2 below. A field no taller than its line is
// not shrunk, and both bands come out empty.
void CEditVC::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    CEdit::OnNcCalcSize(bCalcValidRects, lpncsp);
    RECT& client = lpncsp->rgrc[0];
    const RECT inner = client;
    // The height of a line in the context's default font, as a fresh client context gives it.
    CClientDC dc(this);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int rest = (client.bottom - client.top) - (tm.tmHeight + tm.tmExternalLeading);
    if (rest > 0) {
        client.top += rest / 2;
        client.bottom -= rest / 2;
    }
    client.left += 2;
    // The strips the text no longer covers, in window coordinates, painted white.
    CRect window;
    GetWindowRect(&window);
    const int ox = window.left, oy = window.top;
    m_rcTopBand.SetRect(inner.left - ox, inner.top - oy, inner.right - ox, client.top - oy);
    m_rcBottomBand.SetRect(inner.left - ox, client.bottom - oy, inner.right - ox, inner.bottom - oy);
}

// The bands lie outside the client area, where ordinary client painting does not reach, so a
// window context is needed.
void CEditVC::OnNcPaint() {
    CEdit::OnNcPaint();
    CWindowDC dc(this);
    if (!m_rcTopBand.IsRectEmpty()) dc.FillSolidRect(&m_rcTopBand, kPicEditCtrlWhite);
    if (!m_rcBottomBand.IsRectEmpty()) dc.FillSolidRect(&m_rcBottomBand, kPicEditCtrlWhite);
}

// SWP_FRAMECHANGED makes OnNcCalcSize run again although the size stays the same.
UINT CEditVC::OnGetDlgCode() {
    // The first time the dialog manager asks, the frame is measured again so the text is
    // centred in the size the field has by then.
    if (m_rcBottomBand.IsRectEmpty())
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return CEdit::OnGetDlgCode();
}

// ---- CPicEditCtrl ----------------------------------------------------------------------------

CPicEditCtrl::CPicEditCtrl(int nEditId) : m_nEditId(nEditId) {
    m_brushWhite.CreateSolidBrush(kPicEditCtrlWhite);
}

CPicEditCtrl::~CPicEditCtrl() = default;

int CPicEditCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CStatic::OnCreate(lpCreateStruct) == -1) return -1;
    m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "宋体");
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    // The flag is read here, at creation, so it has to be set before the window is made.
    if (m_bPassword == 1) style |= ES_PASSWORD;
    m_edit.Create(style, CRect(0, 0, 100, 20), this, static_cast<UINT>(m_nEditId));
    m_edit.SetFont(&m_font);
    return 0;
}

void CPicEditCtrl::OnSize(UINT nType, int cx, int cy) {
    CStatic::OnSize(nType, cx, cy);
    // A size message may come while the edit does not exist yet, so its window is tested first.
    if (::IsWindow(m_edit.m_hWnd)) m_edit.MoveWindow(1, 1, cx - kFieldMargin, cy - 2);
}

BOOL CPicEditCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CPicEditCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Declared after the paint context and so destroyed before it, while that context is still
    // open.
    CMemDC mem(&paint, client);
    mem.FillSolidRect(&client, kFrame);
    CRect inner = client;
    inner.DeflateRect(2, 2);
    mem.FillSolidRect(&inner, kPicEditCtrlWhite);
    CSkinImage image;  // nothing drawn when the file cannot be read
    if (!m_strImagePath.IsEmpty() && image.LoadImageA(m_strImagePath))
        image.DrawImage(&mem, client.right - kImageMargin, 0);
}

HBRUSH CPicEditCtrl::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if (id >= 11 && id <= 49) {
        pDC->SetBkColor(kPicEditCtrlWhite);
        // The brush is a member because the handle is still used after this handler returns.
        return static_cast<HBRUSH>(m_brushWhite.GetSafeHandle());
    }
    return CStatic::OnCtlColor(pDC, pWnd, nCtlColor);
}
