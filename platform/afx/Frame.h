#pragma once
// CFrameWnd: a top-level window holding views and control bars. Commands go to the active
// view (and its document) first, then to the frame's own handlers (OnCmdMsgMap), then to the
// application, as MFC routes them.
// Frames live on the heap and delete themselves after WM_NCDESTROY; closing the main frame
// ends the application's loop.
//
// Layout (RecalcLayout): the control bars (ids 0xE800-0xE8FF) take their strips of the client
// area through RepositionBars in z-order, and the view (AFX_IDW_PANE_FIRST) gets the rest.
// Creation: OnCreate calls OnCreateClient, which makes the view of a CCreateContext passed as
// the creation parameter.

#include "platform/afx/Wnd.h"

#include <vector>

class CView;
class CDocument;
class CControlBar;
class CMiniFrameWnd;
class CFrameWnd;

// Window ids of a frame's parts.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_PREVIEW_BAR = 0xE802;
constexpr UINT AFX_IDW_RESIZE_BAR = 0xE803;
constexpr UINT AFX_IDW_REBAR = 0xE804;
constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
// Standard commands.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;

// Frame styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;  // the title shows the document's name (kept, not used)

// RepositionBars modes.
constexpr UINT reposDefault = 0;  // move the bars and the left-over window
constexpr UINT reposQuery = 1;    // only compute: *lpRectParam gets the left-over rectangle
constexpr UINT reposExtra = 2;    // as reposDefault, with *lpRectParam as extra borders

// WM_SIZEPARENT's lParam. hDWP null: the pass only queries, nothing moves.
struct AFX_SIZEPARENTPARAMS {
    void* hDWP;
    RECT rect;       // what is still free (parent client coordinates); each bar takes its strip
    SIZE sizeTotal;  // what the bars took, across and down
    BOOL bStretch;   // bars stretch across the whole side
};

// What a frame's OnCreateClient builds its view from.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    void* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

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
    // Lays out the bars and the view in the client area (not re-entered while it runs).
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Shows the frame (nCmdShow -1: as it is, restored when minimised) and brings it forward.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Gives the views their first update, makes the first view active and shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // Makes a view of pContext->m_pNewViewClass as the pane nID; null when it cannot.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // Control bars.
    // The edges (CBRS_ALIGN_ bits) bars may dock at in this frame.
    void EnableDocking(DWORD dwDockStyle);
    // Docks a bar at an edge: nDockBarID AFX_IDW_DOCKBAR_TOP/LEFT/RIGHT/BOTTOM, or 0 for the
    // first edge both the bar and the frame allow. A bar allowed no edge stays floating.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Floats a bar in a small frame at a screen point (moved inside the work area).
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000 /* CBRS_ALIGN_TOP */);
    // Shows or hides a bar (its small frame when floating) and lays the frame out again
    // (bDelay: at the next idle time).
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // The bar of this frame with that window id, or null.
    CControlBar* GetControlBar(UINT nID);
    // Bars this frame knows (docked or floating), in creation order.
    const std::vector<CControlBar*>& ControlBars() const { return m_listControlBars; }
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    DWORD m_dwDockStyle = 0;

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Creates the client area's contents (the view of pContext, when given).
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // Runs the update handlers of the popup's commands along the frame's command route.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;

    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_listControlBars;
    bool m_bInRecalcLayout = false;
    bool m_bDelayedLayout = false;
};

// The frame a window sits in (the nearest CFrameWnd ancestor), or null.
CFrameWnd* AfxGetParentFrame(const CWnd* pWnd);
