#pragma once
// CFrameWnd: a top-level window holding views. Commands go to the active view (and its
// document) first, then to the frame's own handlers (OnCmdMsgMap), then to the application,
// as MFC routes them.
// Frames live on the heap and delete themselves after WM_NCDESTROY; closing the main frame
// ends the application's loop.

#include "platform/afx/Wnd.h"

class CView;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd() = default;

    static const CRect rectDefault;  // CW_USEDEFAULT placement

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, void* pContext = nullptr);

    // Menu items without a command handler are disabled when a popup opens (MFC's default).
    BOOL m_bAutoMenuEnable = TRUE;

    CView* GetActiveView() const { return m_pViewActive; }
    // Makes pViewNew the view commands go to (OnActivateView to both views) and, with
    // bNotify, gives it the focus.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // Runs the update handlers of the popup's commands along the frame's command route.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

    CView* m_pViewActive = nullptr;
};

// The frame a window sits in (the nearest CFrameWnd ancestor), or null.
CFrameWnd* AfxGetParentFrame(const CWnd* pWnd);
