#include "outside/deskcore/XPCombox.h"

#include "platform/controls/ControlBase.h"
#include "platform/afx/Edit.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"

IMPLEMENT_DYNAMIC(CXPCombox, CComboBox)

namespace {

// The platform combo box's drop-down button: 17 pixels wide inside the field's outline.
constexpr int kButtonWidth = 17;

}  // namespace

void CXPCombox::OnPaint() {
    CComboBox::OnPaint();
    DWORD kind = GetStyle() & 0x3;
    if (kind == CBS_SIMPLE) return;
    CClientDC client(this);
    HDC dc = client.GetSafeHdc();
    CRect r;
    GetClientRect(&r);
    HWND focus = ::GetFocus();
    deskcore::Look look;
    look.disabled = !IsWindowEnabled();
    look.hot = m_hover.Hot();
    look.pressed = GetDroppedState() != FALSE;
    look.focused = focus == m_hWnd || (focus && ::IsChild(m_hWnd, focus)) || look.pressed;
    platform::ui::FrameSolid(dc, r, deskcore::FrameColor(look));
    RECT button{r.right - kButtonWidth - 1, r.top + 1, r.right - 1, r.bottom - 1};
    deskcore::DrawDropButton(dc, button, deskcore::Look{look.hot, look.pressed, false, look.disabled, false});
}

void CXPCombox::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_hover.Track(m_hWnd, point)) Invalidate(FALSE);
    CComboBox::OnMouseMove(nFlags, point);
}

void CXPCombox::OnMouseLeave() {
    if (m_hover.Leave()) Invalidate(FALSE);
    CComboBox::OnMouseLeave();
}

void CXPCombox::OnEnable(BOOL bEnable) {
    CComboBox::OnEnable(bEnable);
    Invalidate(FALSE);
}
