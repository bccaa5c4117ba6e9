/*
 * Runs a top-level window that hosts an active view and a list of control bars. Creation passes
 * from Create through OnCreate and OnCreateClient to CreateView, and InitialUpdateFrame then
 * activates and shows the result. Later behaviour rests on shared state: m_pViewActive steers
 * commands, focus and background erasing, while m_listControlBars serves bar lookup and idle
 * updates. Changes to the bars either call RecalcLayout at once or set m_bDelayedLayout, which the
 * idle message turns into a layout.
 */
#include "platform/afx/Frame.h"

#include "platform/afx/App.h"
#include "platform/afx/ControlBar.h"
#include "platform/user/Input.h"
#include "platform/controls/Menu.h"
#include "platform/user/Resources.h"
#include "platform/afx/View.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, void* pContext) {
    // CW_USEDEFAULT in left alone decides both sizes, because subtracting it from right would give
    // no usable width. A rect of (10, 20, 110, 70) becomes 100 by 50.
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
    // Setting the same view again sends no activation calls; at most it brings back focus the view
    // has lost.
    if (pViewNew == old) {
        if (bNotify && pViewNew && ::GetFocus() != SafeHwnd(pViewNew)) pViewNew->SetFocus();
        return;
    }
    // No view is active while the old one is told, so a command arriving during that call is not
    // routed to it.
    m_pViewActive = nullptr;
    if (old) old->OnActivateView(FALSE, pViewNew, old);
    m_pViewActive = pViewNew;
    if (pViewNew) {
        pViewNew->OnActivateView(TRUE, pViewNew, old);
        if (bNotify) pViewNew->SetFocus();
    }
}

void CFrameWnd::RecalcLayout(BOOL) {
    // A bar that resizes itself while it is laid out asks again; that request is dropped.
    if (m_bInRecalcLayout || !m_hWnd) return;
    m_bInRecalcLayout = true;
    // Cleared before the bars move, so a request recorded during the pass, as by RemoveControlBar,
    // survives to the next idle message.
    m_bDelayedLayout = false;
    // The bars take their strips in z-order; the view (AFX_IDW_PANE_FIRST) gets the rest.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    m_bInRecalcLayout = false;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The pContext given to Create arrives here as lpCreateParams and is cast unchecked, so it
    // must be null or point to a CCreateContext.
    auto* context = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpCreateStruct, context)) return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // Having no view class counts as success; only a view that was asked for and could not be made
    // stops the frame's creation.
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* made = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(made);
    // The object made may be no window, or null; both end here, and deleting null does nothing.
    if (!view) {
        delete made;
        return nullptr;
    }
    // Views delete themselves with their window; one that fails to be made is deleted here.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID,
                      pContext)) {
        delete view;
        return nullptr;
    }
    if (auto* v = dynamic_cast<CView*>(view); v && pContext->m_pCurrentDoc)
        v->SetDocument(pContext->m_pCurrentDoc);
    return view;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // SW_SHOWNA leaves activation alone for a frame already on screen, while a hidden one gets
    // SW_SHOW, which also activates it.
    if (nCmdShow == -1) nCmdShow = IsIconic() ? SW_RESTORE : (IsWindowVisible() ? SW_SHOWNA : SW_SHOW);
    ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible) {
    CView* view = m_pViewActive;
    if (!view) {
        CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
        // A pane that is not a CView gets no first update and is not made active.
        view = pane && pane->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(pane) : nullptr;
    }
    if (view) {
        view->OnInitialUpdate();
        // FALSE leaves the focus where it is; OnSetFocus hands it to this view once the frame
        // receives it.
        SetActiveView(view, FALSE);
    }
    RecalcLayout();
    if (bMakeVisible) ActivateFrame();
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_IDLEUPDATECMDUI) {
        // Floating bars are not the frame's descendants: they hear the idle update from it.
        // Each is looked up by handle, so one destroyed by an earlier update is skipped.
        std::vector<HWND> floating;
        for (CControlBar* bar : m_listControlBars)
            if (bar->IsFloating()) floating.push_back(bar->GetSafeHwnd());
        for (HWND h : floating)
            if (CWnd* bar = FromHandlePermanent(h)) bar->WindowProc(WM_IDLEUPDATECMDUI, wParam, 0);
        // Comes after the bars' updates, so a layout they delayed still happens in this idle pass.
        if (m_bDelayedLayout) RecalcLayout();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (OnCmdMsgMap(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    // Null and duplicates are ignored, so docking or floating a bar repeatedly keeps a single
    // entry.
    if (pBar &&
        std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    if (std::erase(m_listControlBars, pBar)) m_bDelayedLayout = true;
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    // Bars without a window have no id to compare and are skipped; if two share an id, the one
    // added first wins.
    for (CControlBar* bar : m_listControlBars)
        if (bar->GetSafeHwnd() && static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
    return nullptr;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    DWORD side = 0;
    switch (nDockBarID) {
        case AFX_IDW_DOCKBAR_TOP:
            side = CBRS_ALIGN_TOP;
            break;
        case AFX_IDW_DOCKBAR_BOTTOM:
            side = CBRS_ALIGN_BOTTOM;
            break;
        case AFX_IDW_DOCKBAR_LEFT:
            side = CBRS_ALIGN_LEFT;
            break;
        case AFX_IDW_DOCKBAR_RIGHT:
            side = CBRS_ALIGN_RIGHT;
            break;
        default: {
            // Edges are tried in the order top, bottom, left, right. A bar allowing top and left
            // in a frame allowing left and bottom shares only left, so it docks there.
            DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle;
            for (DWORD s : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
                if (allowed & s) {
                    side = s;
                    break;
                }
        }
    }
    // An edge neither the bar nor the frame allows takes no bar.
    if (!side || !(pBar->m_dwDockStyle & m_dwDockStyle & side)) return;
    pBar->m_pDockSite = this;
    AddControlBar(pBar);
    HWND miniFrame = nullptr;
    // The old parent has to be read before SetParent replaces it.
    if (pBar->IsFloating()) miniFrame = ::GetParent(pBar->GetSafeHwnd());
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | side;
    ::SetParent(pBar->GetSafeHwnd(), m_hWnd);
    // The small frame goes only after the bar has moved out, since destroying a window destroys
    // its children too.
    if (miniFrame) {
        if (auto* mini = dynamic_cast<CMiniFrameWnd*>(FromHandlePermanent(miniFrame))) mini->m_pBar = nullptr;
        ::DestroyWindow(miniFrame);
    }
    pBar->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    pBar->m_pDockSite = this;
    AddControlBar(pBar);
    CMiniFrameWnd* mini = nullptr;
    if (pBar->IsFloating())
        mini = dynamic_cast<CMiniFrameWnd*>(FromHandlePermanent(::GetParent(pBar->GetSafeHwnd())));
    // A bar that already sits in a small frame keeps it and is only moved; dwStyle then has no
    // effect.
    if (!mini) {
        mini = new CMiniFrameWnd;
        if (!mini->CreateFloating(this, point)) return;  // the frame deleted itself
        mini->m_pBar = pBar;
        CString title;
        pBar->GetWindowText(title);
        mini->SetWindowText(title);
        pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_FLOATING | (dwStyle & CBRS_ALIGN_ANY);
        ::SetParent(pBar->GetSafeHwnd(), mini->GetSafeHwnd());
    }
    CRect placed(point, CSize(1, 1));
    // SWP_NOSIZE ignores the zero sizes, so only the corner of the 1 by 1 rectangle counts.
    mini->SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    mini->RecalcLayout();
    pBar->ShowWindow(SW_SHOWNA);
    mini->ShowWindow(SW_SHOWNA);
    // A bar that was docked until now has given up its strip, so the main frame shares out its
    // client area again.
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    // Hiding the bar alone would leave its small frame on screen, so both change together.
    if (pBar->IsFloating()) {
        if (CWnd* mini = pBar->GetParent()) {
            // A floating bar's docking frame is its small frame: shown again, it takes the size
            // the bar asks for now (a bar may have changed its fixed size while hidden).
            if (bShow)
                if (auto* small = dynamic_cast<CMiniFrameWnd*>(FromHandlePermanent(mini->GetSafeHwnd())))
                    small->RecalcLayout();
            mini->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
        }
    }
    // Delaying lets several bars be shown or hidden at the cost of one layout.
    if (bDelay)
        m_bDelayedLayout = true;
    else
        RecalcLayout();
}

void CFrameWnd::PostNcDestroy() {
    // Frames are made with new and end with their window.
    delete this;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimised frame has no useful client area; restoring it sends another WM_SIZE, which lays
    // it out.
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
    // TRUE reports the background as done, leaving the area to the view and the bars.
    if (m_pViewActive) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

CFrameWnd* AfxGetParentFrame(const CWnd* pWnd) {
    if (!pWnd) return nullptr;
    for (CWnd* p = pWnd->GetParent(); p; p = p->GetParent()) {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
        // The walk ends at the first window that is not a child: GetParent would go on to its
        // owner, which does not contain pWnd.
        if (!(p->GetStyle() & WS_CHILD)) break;
    }
    return nullptr;
}
