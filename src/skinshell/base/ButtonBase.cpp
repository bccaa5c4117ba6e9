/*
 * Turns a push button into an owner-drawn one whose look depends on its state. The mouse handlers
 * keep the hover flag and invalidate; painting follows later, when the draw request reaches
 * DrawItem, which picks among the virtual faces. Pressing is read from the draw record or from a
 * flag that derived buttons set. The hand cursor is shared by the whole process through two
 * file-level variables filled on first use.
 */
#include "src/skinshell/base/ButtonBase.h"

#include "src/skinshell/base/SkinMemDC.h"

#include "platform/core/CString.h"
#include "platform/user/Input.h"
#include "platform/user/MouseTracking.h"
#include "platform/user/SysMetrics.h"

namespace {

HCURSOR g_handCursor = nullptr;
bool g_handCursorTried = false;

}  // namespace

CButtonBase::CButtonBase() = default;

CButtonBase::~CButtonBase() = default;

HCURSOR CButtonBase::HandCursor() {
    // The tried flag makes a failed copy final: later calls return null at once instead of loading
    // the cursor again on each WM_SETCURSOR.
    if (!g_handCursor && !g_handCursorTried) {
        // The platform's own hand, copied once for the process and never destroyed.
        g_handCursor = ::CopyCursor(::LoadCursor(nullptr, IDC_HAND));
        g_handCursorTried = true;
    }
    return g_handCursor;
}

BOOL CButtonBase::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    const BOOL created = CButton::Create(caption, style, rect, parent, id);
    PreSubclassWindow();
    return created;
}

void CButtonBase::PreSubclassWindow() {
    // The handle is null when Create has failed, so the style change needs this test.
    if (m_hWnd) ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CButtonBase::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CDC* target = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect client;
    GetClientRect(&client);
    auto mem = std::make_unique<skinshell::CMemDC>(target, &client);
    if (!IsWindowEnabled()) {
        DrawDisableFace(mem.get());
        return;
    }
    // Hover and pressed do not exclude each other: a button in both states gets both faces in
    // turn, so a pressed face that covers only part of the area leaves the hover face showing
    // around it.
    bool drawn = false;
    if (m_bHover) {
        DrawHoverFace(mem.get());
        drawn = true;
    }
    if ((lpDrawItemStruct->itemState & ODS_SELECTED) || m_bPressed) {
        DrawPressFace(mem.get());
        drawn = true;
    }
    if (!drawn) DrawNormalFace(mem.get());
}

void CButtonBase::DrawDefaultFace(CDC* pDC, bool sunken, bool focus) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    CString text;
    GetWindowText(text);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect textRect = client;
    pDC->DrawText(text, text.GetLength(), &textRect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SetBkMode(oldMode);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
    pDC->Draw3dRect(&client, sunken ? dark : light, sunken ? light : dark);
    if (focus) {
        CRect inner = client;
        inner.DeflateRect(2, 2);
        pDC->DrawFocusRect(&inner);
    }
}

void CButtonBase::DrawNormalFace(CDC* pDC) {
    DrawDefaultFace(pDC, false, false);
}
void CButtonBase::DrawHoverFace(CDC* pDC) {
    DrawDefaultFace(pDC, false, true);
}
void CButtonBase::DrawPressFace(CDC* pDC) {
    DrawDefaultFace(pDC, true, false);
}
void CButtonBase::DrawDisableFace(CDC* pDC) {
    DrawDefaultFace(pDC, true, false);
}

void CButtonBase::OnMouseIn() {
    m_bHover = true;
    Invalidate(TRUE);
}

void CButtonBase::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bHover) OnMouseIn();
    // Leave tracking ends once WM_MOUSELEAVE has been delivered, so it is requested again as the
    // mouse moves; without it m_bHover would stay set after the mouse has gone.
    platform::ui::RequestMouseNotices(m_hWnd);
    CButton::OnMouseMove(nFlags, point);
}

void CButtonBase::OnMouseLeave() {
    m_bHover = false;
    Invalidate(TRUE);
}

BOOL CButtonBase::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (!m_bChangeCursor) return CButton::OnSetCursor(pWnd, nHitTest, message);
    HCURSOR hand = HandCursor();
    // With no hand to show, FALSE lets the message be processed further.
    if (!hand) return FALSE;
    ::SetCursor(hand);
    return TRUE;
}
