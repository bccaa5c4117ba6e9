#pragma once
// CBarSplitter: a thin bar window between two parts of a CmyLayout container that moves the
// boundary between them when dragged with the left button.
//
// Put it in a layout as a window cell between the two parts it separates (a middle part of the
// container, sized in pixels), create it with the layout's host window as parent, and lay the
// layout out as usual; the drag calls CmyLayout::splitter_wnd with the pointer's movement.
// A bar between parts side by side (horizontal true) moves left and right, one between stacked
// parts up and down. It paints itself in one colour and shows the matching resize cursor.

#include "platform/afx/Wnd.h"

class CmyLayout;

class CBarSplitter : public CWnd {
    DECLARE_DYNAMIC(CBarSplitter)

public:
    // Loads the two cursors from this library's resources ("shellhost.dll").
    CBarSplitter(CmyLayout* layout, bool horizontal);
    ~CBarSplitter() override;

    // A child of class "BUTTON" without title and with an empty rectangle (the layout sizes it).
    BOOL Create(CWnd* pParent, UINT nID);
    using CWnd::Create;

    static constexpr UINT kCursorLeftRight = 5039;
    static constexpr UINT kCursorUpDown = 5004;
    static constexpr COLORREF kBarColor = RGB(20, 200, 100);

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    CmyLayout* m_pLayout;
    CPoint m_ptLast{-1, 0};  // the pointer's last screen position during a drag
    bool m_bDragging = false;
    bool m_bHorizontal;  // moves left and right (a bar between parts side by side)
    HCURSOR m_hCursorLeftRight = nullptr;
    HCURSOR m_hCursorUpDown = nullptr;
    COLORREF m_crBar = kBarColor;
};
