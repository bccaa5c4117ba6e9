#pragma once
// CStockStatusBar: the skinned frame's status bar. Its panes have no borders; it paints the
// scheme's status colour (clrStatusBk, shared by every bar of the process) with a red outline
// per pane and no pane text (a derived bar draws its own content). Its least height (25) is
// applied when the window is created and once more when the private message posted at
// subclassing passes through the message loop's pre-translation.

#include "platform/afx/StatusBar.h"

class CStockStatusBar : public CStatusBar {
public:
    // Posted to the bar at subclassing; re-applies the stored height when the loop takes it.
    static constexpr UINT kApplyHeightMessage = WM_USER + 13;

    CStockStatusBar() = default;
    ~CStockStatusBar() override = default;

    // The base's panes, each with SBPS_NOBORDERS added (id and width kept).
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount) override;
    // Stores the colour in the shared scheme and repaints this bar.
    void SetBackColor(COLORREF colour);
    // Asks for a least height of the pane area; the stored height stays as it is.
    void SetBarHeight(int height);

    void DrawAllPanels(CDC* pDC);
    void DrawPanelByIndex(CDC* pDC, int nIndex);

    // CStatusBar overrides
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnNcPaint() override;

    // Posts kApplyHeightMessage once per bar.
    void PostApplyHeight();

    COLORREF m_clrBack = 0;
    int m_nBarHeight = 25;
    bool m_bHeightPosted = false;
};
