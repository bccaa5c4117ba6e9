#pragma once
// CSplitterBar: a thin child window between two sibling panes of one parent that moves the
// boundary between them. A press on the bar starts a drag: the pointer is confined to the
// parent less the panes' minimum sizes, a half-tone band follows the mouse on the parent, and
// the release puts the bar at the mouse and resizes both panes against it.
//
// A horizontal bar lies between an upper and a lower pane and moves up and down; a vertical bar
// lies between a left and a right pane. The bar paints itself 0xAEAEAE whatever colour
// SetSplitterColor records, and shows the class library's split cursors (30980 left-right for a
// vertical bar, 30981 up-down for a horizontal one).
//
// Messages handled: WM_CREATE, WM_PAINT, WM_ERASEBKGND, WM_SETCURSOR, WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_MOUSEMOVE, and WM_CAPTURECHANGED (a drag whose capture is taken away ends
// without moving anything, and the pointer is freed).

#include "platform/afx/Wnd.h"

class CSplitterBar : public CWnd {
public:
    enum DRAGFLAG { DRAG_ENTER = 0, DRAG_EXIT = 1, DRAG_MOVE = 2 };

    CSplitterBar();
    ~CSplitterBar() override;

    // Creates the bar in the framework's default window class; bHorizontal non-zero: the bar
    // lies between an upper and a lower pane.
    BOOL CreateWnd(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, BOOL bHorizontal);
    // The panes the release resizes: upper or left first (borrowed).
    void SetPanes(CWnd* pPane1, CWnd* pPane2);
    void SetMinWidth(int nLeft, int nRight);
    void SetMinHeight(int nTop, int nBottom);
    // Recorded only: the bar always paints 0xAEAEAE.
    void SetSplitterColor(COLORREF cr) { m_crSplitter = cr; }
    // Confines the pointer to the parent's window rectangle less the minimum sizes.
    void SetCursorClip();

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

    CWnd* m_pPane1 = nullptr;
    CWnd* m_pPane2 = nullptr;
    int m_bHorizontal = 0;
    COLORREF m_crSplitter = 0xE7E7E7;
    int m_nMinWidth1 = 0;
    int m_nMinWidth2 = 0;
    int m_nMinHeight1 = 0;
    int m_nMinHeight2 = 0;
    CRect m_rcStart{0, 0, 0, 0};     // the bar's window rectangle (screen) at creation and drag start
    CRect m_rcLastDrag{0, 0, 0, 0};  // the band drawn last (parent client coordinates)
    CRect m_rcDrag{0, 0, 0, 0};      // the band being computed, and the bar's new place at release
    int m_bDragging = 0;

private:
    // pt in screen coordinates.
    BOOL IsCursorOverSplitter(const CPoint& pt);
    // point in the bar's client coordinates.
    void DrawDraggingBar(CPoint point, DRAGFLAG flag);
    void MovePanes();
    // The bar's rectangle at drag start moved to a screen point: a horizontal bar's top goes to
    // the point, a vertical bar spans [x + left, x + left + width).
    CRect StartRectAt(CPoint screen, int left, int width) const;
    // Erases the band drawn last and frees the pointer: the end of a drag that moves nothing.
    void CancelDrag();
};
