#pragma once
// CControlBar: the base of the bars a frame lays out around its view (tool bars, status bars,
// dialog bars, a skin's own bars).
//
// Layout: the frame's RepositionBars sends WM_SIZEPARENT to every child whose id lies in the
// range asked for (0xE800-0xE8FF for the frame's own bars, AFX_IDW_CONTROLBAR_FIRST/LAST); a
// visible, docked bar takes its size from CalcDynamicLayout (CalcFixedLayout by default) and
// the strip of the remaining rectangle on the side its CBRS_ALIGN_ style names, and moves
// there unless the pass only queries (AFX_SIZEPARENTPARAMS::hDWP null). Hidden and floating
// bars take nothing.
//
// Commands: WM_COMMAND and WM_NOTIFY the bar does not handle itself go on to its owner frame
// (the frame it docks in, also while it floats), so a button on a bar reaches the frame's
// routing: active view, frame, application.
//
// Command-UI: on idle the application sends WM_IDLEUPDATECMDUI down the main window; a
// visible bar answers with OnUpdateCmdUI(frame, bDisableIfNoHndler), which sets the state of
// each of its items through a CCmdUI along the frame's routing. A bar that a handler destroys
// meanwhile is skipped (the walk goes by window handle).
//
// Docking (simplified from MFC's dock bars): a docked bar is a child of its frame aligned to
// one edge; floating, it is the child of a small tool frame (CMiniFrameWnd) owned by the
// frame, kept inside the work area of the display. The bar's EnableDocking names the edges it
// may dock at (0: it only floats).

#include "platform/afx/Frame.h"

// Control-bar styles (the low word of the bar style, kept apart from the window style).
constexpr DWORD CBRS_NOALIGN = 0x00000000;
constexpr DWORD CBRS_FLOATING = 0x00000001;
constexpr DWORD CBRS_SIZE_FIXED = 0x00000002;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x00000004;
constexpr DWORD CBRS_HIDE_INPLACE = 0x00000008;
constexpr DWORD CBRS_TOOLTIPS = 0x00000010;
constexpr DWORD CBRS_FLYBY = 0x00000020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x00000040;
constexpr DWORD CBRS_BORDER_3D = 0x00000080;
constexpr DWORD CBRS_BORDER_LEFT = 0x00000100;
constexpr DWORD CBRS_BORDER_TOP = 0x00000200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x00000400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x00000800;
constexpr DWORD CBRS_BORDER_ANY = 0x00000F00;
constexpr DWORD CBRS_ALIGN_LEFT = 0x00001000;
constexpr DWORD CBRS_ALIGN_TOP = 0x00002000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x00004000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x00008000;
constexpr DWORD CBRS_ALIGN_ANY = 0x0000F000;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// CalcDynamicLayout modes.
constexpr DWORD LM_STRETCH = 0x01;
constexpr DWORD LM_HORZ = 0x02;
constexpr DWORD LM_MRUWIDTH = 0x04;
constexpr DWORD LM_HORZDOCK = 0x08;
constexpr DWORD LM_VERTDOCK = 0x10;
constexpr DWORD LM_LENGTHY = 0x20;
constexpr DWORD LM_COMMIT = 0x40;

class CMiniFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)

public:
    CControlBar();
    ~CControlBar() override;

    // Bar style: the CBRS_ bits of the style the bar was created with.
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    // Space kept inside the bar's edges around its items.
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect);
    CRect GetBorders() const;
    // The bar's client rectangle less its borders (and 2-pixel edges on CBRS_BORDER_ sides).
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

    // Size the bar wants: stretched across the whole side (bStretch) or as its items need.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Size for a layout mode (LM_ flags); the default asks CalcFixedLayout.
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    // Sets the state of each item along pTarget's command routing.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    // Paints the bar's items (called by OnPaint after the background).
    virtual void DoPaint(CDC* pDC);

    // The edges (CBRS_ALIGN_ bits) the bar may dock at; 0: it only floats.
    void EnableDocking(DWORD dwDockStyle);
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    BOOL IsFloating() const;
    // The frame the bar belongs to (where it docks and where its commands go).
    CFrameWnd* GetDockingFrame() const;
    // Number of items (buttons, panes, controls).
    int GetCount() const;

    BOOL m_bAutoDelete = FALSE;  // delete the object when the window is destroyed

    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

protected:
    // Creates the bar window as a child of pParentWnd with the window style (dwStyle without
    // the CBRS_ bits) and keeps the CBRS_ bits as the bar style.
    BOOL CreateBar(LPCTSTR lpszClass, CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // Invalidates just this rectangle of the bar (an item whose state changed).
    void InvalidateItem(const RECT& rect);
    // Area and font the default painting uses.
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

    // WM_SIZEPARENT: the bar's share of the frame's layout.
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);

    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 0;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    int m_nCount = 0;
    CFrameWnd* m_pDockSite = nullptr;
    COLORREF m_crFace = RGB(212, 208, 200);

    friend class CFrameWnd;
};

// A small tool-window frame a floating bar sits in: a caption and the bar as its only child,
// sized to the bar. Owned by the frame the bar docks in; closing it hides the bar.
class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)

public:
    CMiniFrameWnd() = default;

    BOOL CreateFloating(CFrameWnd* pDockSite, const POINT& ptScreen);
    CControlBar* GetBar() const { return m_pBar; }

    // CFrameWnd overrides
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    void OnClose() override;
    // A move (a drag, a saved place) ends inside the work area.
    void OnWindowPosChanging(WINDOWPOS* lpwndpos) override;

    CControlBar* m_pBar = nullptr;
    friend class CFrameWnd;
};

namespace platform::ui {
// Moves a window rectangle (screen coordinates) inside the display's work area, keeping its
// size when it fits; used for floating bars whose saved or dragged place is off screen.
RECT KeepInsideWorkArea(const RECT& screenRect);
}  // namespace platform::ui
