#pragma once
// CSplitterBar2: the vertical bar between the ranking list and the charts of the ranking pack.
//
// Dragging the bar (outside its button) draws an XOR line over the parent's full height and,
// on release, reports the horizontal distance (kind 0). The button (full width, 80 pixels high,
// centred) reports a click (kind 1) and flips the state it shows: ">" charts shown, "<" hidden.
// Messages: WM_PAINT, WM_ERASEBKGND (1), WM_CREATE, WM_MOUSEMOVE (asks for WM_MOUSELEAVE once),
// WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSELEAVE.

#include "platform/afx/Wnd.h"

#include <functional>

class CSplitterBar2 : public CWnd {
    DECLARE_DYNAMIC(CSplitterBar2)

public:
    struct t_cbData {
        int kind = 0;      // 0 drag finished, 1 button clicked
        int distance = 0;  // pixels, negative to the left; 0 for a click
    };
    static constexpr int kButtonHeight = 80;
    static constexpr COLORREF kBarColor = 0x282828;
    static constexpr COLORREF kButtonHotColor = 0x444444;

    explicit CSplitterBar2(int state);
    ~CSplitterBar2() override;

    void SetCallback(std::function<void(t_cbData)> callback) { m_callback = std::move(callback); }
    // The button in client coordinates for the current size.
    CRect ButtonRect() const;

    int m_bMayDrag = 0;
    int m_bDragging = 0;
    CRect m_rcButton;
    int m_nLineX = 0;
    int m_nDragStartX = 0;
    int m_bOverButton = 0;
    int m_nState;
    int m_bTracking = 0;

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;

private:
    void XorLine();
    int LeftInParent() const;

    std::function<void(t_cbData)> m_callback;
};
