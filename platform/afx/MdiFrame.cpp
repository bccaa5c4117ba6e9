/*
 * Runs a main frame with several child frames inside one client window. Creating a child places it
 * in that client window and makes it active; a mouse click on it does so again, and its
 * destruction clears the record. The main frame's m_pActiveChild is the state both classes share,
 * and command routing reads it to decide which view and child get a command first. The client
 * window must exist before a child can be created.
 */
#include "platform/afx/MdiFrame.h"

#include "platform/afx/App.h"
#include "platform/afx/View.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

// ---------------------------------------------------------------------------------------
// CMDIFrameWnd

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
    // The client window: a plain child that only holds the child frames.
    const char* cls = AfxRegisterWndClass(
        CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
        reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1)), nullptr);
    // Created with no size: the pane id marks it as the view area, which the frame's layout then
    // stretches over the space left by the bars.
    m_hWndMDIClient = ::CreateWindowEx(
        WS_EX_CLIENTEDGE, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
        m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    // Written before the lookup, so the caller gets a defined value even when there is no active
    // child.
    if (pbMaximized) *pbMaximized = FALSE;
    // A child destroyed meanwhile is never handed out.
    if (m_pActiveChild && ::IsWindow(SafeHwnd(m_pActiveChild))) return m_pActiveChild;
    return nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    // Refuses null, other window types and children of another main frame, so m_pActiveChild holds
    // only a child of this frame.
    if (!child || child->GetMDIFrame() != this) return;
    m_pActiveChild = child;
    child->BringWindowToTop();
    if (CView* view = child->GetActiveView()) view->SetFocus();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active child frame (its view, then its own handlers) first, without going on to the
    // application: that comes last, after the main frame.
    if (CMDIChildWnd* child = MDIGetActive()) {
        if (CView* view = child->GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        if (child->OnCmdMsgMap(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------------------
// CMDIChildWnd

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Applied after the base class has had its say, so that its choices cannot leave the window a
    // pop-up.
    cs.style |= WS_CHILD | WS_CLIPSIBLINGS;
    cs.style &= ~WS_POPUP;
    cs.dwExStyle |= WS_EX_MDICHILD;
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, void* pContext) {
    if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
    // Set before the window exists, because messages sent during creation may need the frame and
    // MDIActivate below checks it.
    m_pMDIFrame = pParentWnd;
    CRect placed = rect;
    if (rect.left == CW_USEDEFAULT) {
        CRect client;
        ::GetClientRect(pParentWnd->m_hWndMDIClient, &client);
        // The default size is three quarters of the client area: 800 by 600 gives 600 by 450, at
        // the top left corner.
        placed = CRect(0, 0, client.Width() * 3 / 4, client.Height() * 3 / 4);
    }
    if (!CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~WS_POPUP, placed.left, placed.top,
                  placed.Width(), placed.Height(), pParentWnd->m_hWndMDIClient, nullptr, pContext))
        return FALSE;
    MDIActivate();
    return TRUE;
}

void CMDIChildWnd::MDIActivate() {
    if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() {
    DestroyWindow();
}

void CMDIChildWnd::OnDestroy() {
    // Clears the record only if it names this child, since another one may have become active
    // already.
    if (m_pMDIFrame && m_pMDIFrame->m_pActiveChild == this) m_pMDIFrame->m_pActiveChild = nullptr;
    CFrameWnd::OnDestroy();
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    int result = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    MDIActivate();
    return result;
}
