#include "src/blocksets/FlatEdit.h"

#include "platform/afx/ScrollBar.h"
#include "platform/afx/ToolTip.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Window.h"

namespace {
bool IsLeadByte(UINT ch) {
    return ch >= 0x81 && ch <= 0xFE;
}
}  // namespace

IMPLEMENT_DYNAMIC(CFlatEdit, CEdit)

CFlatEdit::CFlatEdit() : m_clrBorder(RGB(188, 188, 188)) {}

CFlatEdit::~CFlatEdit() = default;

void CFlatEdit::SetValidChars(const char* lpszChars) {
    m_strValidChars = lpszChars ? lpszChars : "";
}

void CFlatEdit::SetTipText(CString strText) {
    if (!m_pToolTip) {
        auto tip = std::make_unique<CToolTipCtrl>();
        if (!tip->Create(this, TTS_ALWAYSTIP)) return;
        m_pToolTip = std::move(tip);
    }
    m_pToolTip->SetMaxTipWidth(150);
    m_pToolTip->AddTool(this, strText.GetString());
    m_pToolTip->Activate(TRUE);
}

void CFlatEdit::SetTextMargins(int nMargin) {
    SetMargins(static_cast<UINT>(nMargin), 1);
}

BOOL CFlatEdit::PreTranslateMessage(MSG* pMsg) {
    if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->RelayEvent(pMsg);
    return CEdit::PreTranslateMessage(pMsg);
}

bool CFlatEdit::Accepts(UINT nChar) const {
    if (m_strValidChars.IsEmpty()) return true;
    if (nChar == 3 || nChar == 8 || nChar == 22) return true;
    if (nChar > 0xFF || IsLeadByte(nChar)) return false;  // accepted characters are single bytes
    return m_strValidChars.Find(static_cast<char>(nChar)) >= 0;
}

void CFlatEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_bSkipTrail) {
        // The second byte of a character refused whole.
        m_bSkipTrail = false;
        if (nChar >= 0x40 && nChar <= 0xFE && nChar != 0x7F) return;
    }
    if (!Accepts(nChar)) {
        m_bSkipTrail = IsLeadByte(nChar);
        Beep();
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CFlatEdit::Beep() {
    ::MessageBeep(static_cast<UINT>(-1));
}

void CFlatEdit::DrawBorder(CDC* pWindowDC) {
    if (!pWindowDC || !GetSafeHwnd()) return;
    CRect window;
    GetWindowRect(window);
    CRect r;
    if (GetStyle() & WS_VSCROLL) {
        r = CRect(0, 0, window.Width(), window.Height());
    } else {
        // The client rectangle, placed where it lies in the window.
        GetClientRect(r);
        CPoint origin(0, 0);
        ClientToScreen(&origin);
        r.OffsetRect(origin.x - window.left, origin.y - window.top);
    }
    CPen pen(PS_SOLID, 1, m_clrBorder);
    CPen* old = pWindowDC->SelectObject(&pen);
    pWindowDC->MoveTo(r.left, r.top);
    pWindowDC->LineTo(r.left, r.bottom - 1);
    pWindowDC->LineTo(r.right - 1, r.bottom - 1);
    pWindowDC->LineTo(r.right - 1, r.top);
    pWindowDC->LineTo(r.left, r.top);
    pWindowDC->SelectObject(old);
}

void CFlatEdit::PaintBorder() {
    CWindowDC dc(this);
    DrawBorder(&dc);
    // The scroll-bar controls attached to the edit draw over the border otherwise.
    for (int bar : {SB_VERT, SB_HORZ})
        if (CScrollBar* sb = GetScrollBarCtrl(bar)) sb->RedrawWindow();
}

void CFlatEdit::OnPaint() {
    CEdit::OnPaint();
    PaintBorder();
}

void CFlatEdit::OnNcPaint() {
    CEdit::OnNcPaint();
    PaintBorder();
}
