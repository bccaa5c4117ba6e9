#pragma once
// CMDIFrameWnd and CMDIChildWnd, as far as the system uses them: a main frame whose view area
// is an MDI client window (the left-over pane of its layout) holding child frames, each a
// CFrameWnd with its own view. Commands go to the active child frame (its view first), then
// to the main frame's own handlers and the application. Child frames are not maximised,
// tiled or cascaded, and there is no window menu.

#include "platform/afx/Frame.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)

public:
    CMDIFrameWnd() = default;

    // The client window child frames live in (id AFX_IDW_PANE_FIRST).
    HWND m_hWndMDIClient = nullptr;

    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);

    // CFrameWnd overrides
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    CMDIChildWnd* m_pActiveChild = nullptr;
    friend class CMDIChildWnd;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)

public:
    CMDIChildWnd() = default;

    // Creates the child frame in pParentWnd's client window (the application's main frame
    // when null) and makes it the active one.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CMDIFrameWnd* pParentWnd = nullptr,
                        void* pContext = nullptr);
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    void MDIActivate();
    void MDIDestroy();

    // CFrameWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    void OnDestroy() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

    CMDIFrameWnd* m_pMDIFrame = nullptr;
};
