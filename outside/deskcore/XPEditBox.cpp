#include "outside/deskcore/XPEditBox.h"

#include "platform/controls/ControlBase.h"
#include "platform/user/Input.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNAMIC(CXPEditBox, CEdit)

namespace skin = deskcore::skin;

void CXPEditBox::RedrawFrame() {
    if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CXPEditBox::OnNcPaint() {
    // The platform draws the frame and any scroll bars; the outline is then drawn over in the
    // skin's colours.
    CEdit::OnNcPaint();
    DWORD style = GetStyle();
    DWORD exStyle = GetExStyle();
    if (!(style & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) return;
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc) return;
    CRect wr;
    GetWindowRect(&wr);
    RECT r{0, 0, wr.Width(), wr.Height()};
    deskcore::Look look;
    look.disabled = !IsWindowEnabled();
    look.focused = ::GetFocus() == m_hWnd;
    look.hot = m_hover.Hot();
    platform::ui::FrameSolid(dc, r, deskcore::FrameColor(look));
    // A wider edge (client edge) takes the inside colour, so the field reads as one flat box.
    if (exStyle & WS_EX_CLIENTEDGE) {
        RECT inner{1, 1, r.right - 1, r.bottom - 1};
        bool grey = look.disabled || (style & ES_READONLY);
        HBRUSH back = platform::ui::ControlColorBrush(m_hWnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        COLORREF inside = platform::ui::BrushColor(back, skin::kField);
        // As the platform's edit: a read-only field stays white unless its parent chose a colour.
        if (grey && !look.disabled && back == ::GetSysColorBrush(COLOR_BTNFACE)) inside = skin::kField;
        platform::ui::FrameSolid(dc, inner, inside);
    }
    ::ReleaseDC(m_hWnd, dc);
}

void CXPEditBox::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    RedrawFrame();
}

void CXPEditBox::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    RedrawFrame();
}

void CXPEditBox::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_hover.Track(m_hWnd, point)) RedrawFrame();
    CEdit::OnMouseMove(nFlags, point);
}

void CXPEditBox::OnMouseLeave() {
    if (m_hover.Leave()) RedrawFrame();
    CEdit::OnMouseLeave();
}

void CXPEditBox::OnEnable(BOOL bEnable) {
    CEdit::OnEnable(bEnable);
    RedrawFrame();
}
