#include "platform/afx/Frame.h"

#include "platform/afx/App.h"
#include "platform/user/Input.h"
#include "platform/controls/Menu.h"
#include "platform/user/Resources.h"
#include "platform/afx/View.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, void* pContext) {
    int cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    int cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    // The menu bar comes from the resources of the library that holds it.
    HMENU menu =
        lpszMenuName ? ::LoadMenu(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName) : nullptr;
    BOOL ok = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                       SafeHwnd(pParentWnd), menu, pContext);
    if (!ok && menu) ::DestroyMenu(menu);
    return ok;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) {
        // Frames draw nothing of their own under their views.
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    }
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (pViewNew == old) {
        if (bNotify && pViewNew && ::GetFocus() != SafeHwnd(pViewNew)) pViewNew->SetFocus();
        return;
    }
    m_pViewActive = nullptr;
    if (old) old->OnActivateView(FALSE, pViewNew, old);
    m_pViewActive = pViewNew;
    if (pViewNew) {
        pViewNew->OnActivateView(TRUE, pViewNew, old);
        if (bNotify) pViewNew->SetFocus();
    }
}

void CFrameWnd::RecalcLayout(BOOL) {
    // The single view (id AFX_IDW_PANE_FIRST, 0xE900) fills the client area.
    if (CWnd* pane = GetDlgItem(0xE900)) {
        CRect client;
        GetClientRect(&client);
        pane->MoveWindow(&client);
    }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (OnCmdMsgMap(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::PostNcDestroy() {
    // Frames are made with new and end with their window.
    delete this;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // The focus goes on to the active view.
    if (m_pViewActive && ::IsWindow(SafeHwnd(m_pViewActive)))
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (bSysMenu) return;
    platform::ui::UpdateMenuCmdUI(pPopupMenu, this, m_bAutoMenuEnable);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    if (m_pViewActive) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

CFrameWnd* AfxGetParentFrame(const CWnd* pWnd) {
    if (!pWnd) return nullptr;
    for (CWnd* p = pWnd->GetParent(); p; p = p->GetParent()) {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
        if (!(p->GetStyle() & WS_CHILD)) break;
    }
    return nullptr;
}
