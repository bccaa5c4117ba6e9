#include "src/panelbase/ModuleWnd.h"

#include "platform/gdi/MemDC.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"

IMPLEMENT_DYNAMIC(CModuleWnd, CWnd)

CModuleWnd::CModuleWnd() = default;

CModuleWnd::~CModuleWnd() = default;

BOOL CModuleWnd::Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName) {
    return CWnd::Create(lpszClassName, nullptr, WS_CHILD | WS_VISIBLE, rc, pParent, nID);
}

int CModuleWnd::GetModuleID() {
    return 0;
}

void CModuleWnd::OnMouseLeave() {}

void CModuleWnd::OnRButtonUp(UINT nFlags, CPoint point) {
    if (m_runing_layout_flag) {
        Default();
        return;
    }
    panelbase::SendRButtonUpToParent(this, nFlags, point);
}

void CModuleWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, CRect(0, 0, rc.Width(), rc.Height()));
    CBrush brush(g_MyUiColor[0]);
    mem.FillRect(&rc, &brush);
    brush.DeleteObject();
}

namespace panelbase {

void SendRButtonUpToParent(CWnd* wnd, UINT nFlags, CPoint point) {
    CWnd* parent = wnd ? wnd->GetParent() : nullptr;
    if (!parent) return;
    wnd->ClientToScreen(&point);
    parent->ScreenToClient(&point);
    parent->SendMessage(WM_RBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
}

}  // namespace panelbase
