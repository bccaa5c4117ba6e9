/*
 * Draws text statics with optional text, background and border colours. Each setter stores its
 * colour and invalidates; OnPaint then uses it, or the parent's answer where a text or background
 * colour is CLR_NONE. DrawsItself decides for both erasing and painting whether this class or
 * CStatic does the work, so the two stay in step.
 */
#include "outside/deskcore/StaticBase.h"

#include "outside/deskcore/DeskSkin.h"
#include "platform/core/CString.h"
#include "platform/controls/ControlBase.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"

IMPLEMENT_DYNAMIC(CStaticBase, CStatic)

void CStaticBase::SetFontColor(COLORREF color) {
    m_text = color;
    if (m_hWnd) Invalidate();
}

void CStaticBase::SetBkColor(COLORREF color) {
    m_back = color;
    if (m_hWnd) Invalidate();
}

void CStaticBase::SetBorderColor(COLORREF color) {
    m_border = color;
    if (m_hWnd) Invalidate();
}

bool CStaticBase::DrawsItself() const {
    // Static types are values within SS_TYPEMASK, not flags, so each is compared whole.
    DWORD type = GetStyle() & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
           type == SS_LEFTNOWORDWRAP;
}

BOOL CStaticBase::OnEraseBkgnd(CDC* pDC) {
    // OnPaint covers the whole client area, so erasing first would only flicker.
    if (DrawsItself()) return TRUE;
    return CStatic::OnEraseBkgnd(pDC);
}

void CStaticBase::OnSetText(LPCTSTR lpszText) {
    CStatic::OnSetText(lpszText);
    Invalidate();
}

void CStaticBase::OnPaint() {
    if (!DrawsItself()) {
        CStatic::OnPaint();
        return;
    }
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    CRect r;
    GetClientRect(&r);
    DWORD style = GetStyle();
    HBRUSH parentBrush = platform::ui::ControlColorBrush(m_hWnd, dc, WM_CTLCOLORSTATIC);
    // Must follow ControlColorBrush, since the parent may choose the text colour on this DC while
    // answering.
    COLORREF parentText = ::GetTextColor(dc);
    if (m_back != CLR_NONE)
        platform::ui::FillSolid(dc, r, m_back);
    else
        ::FillRect(dc, &r, parentBrush);
    // Only the text area shrinks for a border; the fill and the frame use the full client area.
    RECT t = r;
    if (m_border != CLR_NONE) {
        platform::ui::FrameSolid(dc, r, m_border);
        ::InflateRect(&t, -2, -1);
    }
    CString text;
    GetWindowText(text);
    DWORD type = style & SS_TYPEMASK;
    UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
        format |= DT_SINGLELINE;
    else
        format |= DT_WORDBREAK;
    // DT_VCENTER works only with a single line, so word wrap is taken off here.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // The ellipsis styles share bits, so the masked value is compared as a whole.
    if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    COLORREF color = !IsWindowEnabled()   ? deskcore::skin::kTextDisabled
                     : m_text != CLR_NONE ? m_text
                                          : parentText;
    platform::ui::DrawTextIn(dc, platform::ui::ControlFont(m_hWnd),
                             std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())), t,
                             format, color);
}
