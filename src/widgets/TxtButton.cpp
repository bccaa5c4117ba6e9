/*
 * Paints a push button in the scheme's colours and reports mouse releases to the parent. The
 * constructor makes the face brush, OnCreate makes the font once the window exists, and DrawItem
 * uses both. Background erasing is suppressed because DrawItem covers the button's rectangle
 * itself.
 */
#include "src/widgets/TxtButton.h"
#include "src/widgets/TxtFont.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/user/SysMetrics.h"

#include <cstring>

CTxtButton::CTxtButton() : m_crText(g_MyUiColor[10]), m_crBack(g_MyUiColor[0]) {
    m_brBack.CreateSolidBrush(m_crBack);
}

BOOL CTxtButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CButton::Create(caption, style, rect, parent, id);
}

// Does not invalidate, so the new face colour appears at the next draw.
void CTxtButton::SetBkColor(COLORREF color) {
    m_crBack = color;
    m_brBack.DeleteObject();
    m_brBack.CreateSolidBrush(color);
}

// Call it after Create, because OnCreate replaces m_font. The description is read before the old
// font is deleted, so passing m_font itself works.
void CTxtButton::SetFont(CFont* pFont, int bRedraw) {
    if (!pFont) return;
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    if (bRedraw == 1 && m_hWnd) Invalidate(TRUE);
}

int CTxtButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
    widgets::CreateTxtFont(m_font);
    return 0;
}

void CTxtButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc = lpDrawItemStruct->rcItem;
    UINT frame = DFCS_BUTTONPUSH;
    if (lpDrawItemStruct->itemState & ODS_SELECTED) frame |= DFCS_PUSHED;
    CFont* oldFont = m_font.GetSafeHandle() ? dc->SelectObject(&m_font) : nullptr;
    dc->DrawFrameControl(&rc, DFC_BUTTON, frame);
    CString text;
    GetWindowText(text);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (lpDrawItemStruct->itemState & ODS_DISABLED) {
        // Engraved: a light copy one step down and right under the grey text.
        CRect shifted = rc;
        // Moving just the left and top edges by 2 shifts the centre, and with it the centred text,
        // by 1.
        shifted.left += 2;
        shifted.top += 2;
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        dc->DrawText(text, text.GetLength(), &shifted, format);
        dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        dc->DrawText(text, text.GetLength(), &rc, format);
        dc->SetBkMode(oldMode);
    } else {
        CRect inner = rc;
        // Leaves the outermost pixel ring of the frame visible, so the pressed look of an enabled
        // button shows there alone.
        inner.DeflateRect(1, 1);
        dc->FillRect(&inner, &m_brBack);
        const COLORREF oldText = dc->SetTextColor(m_bSelect == 1 ? g_MyUiColor[3] : g_MyUiColor[18]);
        const COLORREF oldBack = dc->SetBkColor(g_MyUiColor[17]);
        // The text's own cells are filled with g_MyUiColor[17], not with m_crBack.
        const int oldMode = dc->SetBkMode(OPAQUE);
        dc->DrawText(text, text.GetLength(), &rc, format);
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldText);
        dc->SetBkColor(oldBack);
    }
    if (oldFont) dc->SelectObject(oldFont);
}

BOOL CTxtButton::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CTxtButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // SendMessage waits, so the parent has finished its handling before the base class ends the
    // press.
    if (CWnd* parent = GetParent()) parent->SendMessage(kTxtButtonClicked, static_cast<WPARAM>(m_nIndex), 0);
    CButton::OnLButtonUp(nFlags, point);
}
