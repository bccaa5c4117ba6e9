#pragma once
// CStatusBar: a bar of text panes along the bottom of a frame.
//
// Panes come from SetIndicators: each id's text is the string resource of that id (its width
// the text's width), ID_SEPARATOR makes an empty pane, and a first pane that is a separator
// stretches over the width the others leave (SBPS_STRETCH) without borders. Pane styles:
// SBPS_NOBORDERS (no sunken edge), SBPS_POPOUT (raised edge), SBPS_DISABLED (no text shown),
// SBPS_STRETCH, SBPS_OWNERDRAW (DrawItem draws it; the item data is the pane text pointer).
// Messages: SB_SETMINHEIGHT (wParam: the least height of the pane area).
// Idle updates: each pane with an id hears CN_UPDATE_COMMAND_UI; Enable(FALSE) hides its
// text, SetCheck shows it raised, SetText sets it. Only the panes that change are repainted.

#include "platform/afx/ControlBar.h"
#include "platform/core/CString.h"

#include <vector>

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;
constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)

public:
    CStatusBar();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    virtual BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates (empty for a bad index).
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);

    // Draws an SBPS_OWNERDRAW pane (the base draws nothing).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    // CControlBar overrides
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    struct Pane {
        UINT nID = 0;
        UINT nStyle = 0;
        int cxText = 0;
        CString strText;
    };
    // Pane rectangles for the current client width.
    std::vector<CRect> PaneRects() const;
    int TextWidth(const CString& text) const;
    void InvalidatePane(int nIndex);

    std::vector<Pane> m_panes;
    int m_nMinHeight = 0;
    HFONT m_hFont = nullptr;
};
