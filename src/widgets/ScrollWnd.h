#pragma once
// CHScrollWnd and CVScrollWnd: scroll bars the terminal draws itself in its dark style. Each is
// a child window keeping a position in a range; the user steps with the two arrow boxes (repeat
// timer 1 down, timer 2 up, 80 ms), a press on the track (the same timers at 100 ms), a drag of
// the thumb, or the arrow keys along the bar. Every user step sends WM_NOTIFY to the parent with
// code and wParam WM_HSCROLL (horizontal) or WM_VSCROLL (vertical) and the control id in the
// NMHDR; the parent reads GetScrollPos. Setters never notify.
//
// Messages handled: WM_CREATE, WM_SIZE, WM_PAINT, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE,
// WM_TIMER, WM_KEYDOWN (no default processing for keys).
//
// The two bars are mirror images sharing one implementation; where they behave differently
// (clamping, redraw, notification while dragging, colours) the difference is a field of
// widgets::ScrollBarRules, so the rules of both are side by side in ScrollWnd.cpp.

#include "platform/afx/Wnd.h"

namespace widgets {

// Where the two bars differ.
struct ScrollBarRules {
    bool horizontal;          // the long axis is x
    UINT notifyCode;          // WM_HSCROLL or WM_VSCROLL, as NMHDR code and wParam
    UINT keyLess, keyMore;    // the keys stepping down and up
    COLORREF arrowFill;       // fill of the arrow triangles
    bool schemeGripInLines;   // the line style draws the grip in scheme entry 6
    bool checkedSetPos;       // SetScrollPos refuses a position outside 0..max
    bool redrawOnAnyFlag;     // a non-zero bRedraw repaints (else only the value 1)
    bool orderRange;          // SetScrollRange raises max to min when min > max
    bool paintAtOnce;         // a user step paints directly (else invalidates)
    bool dragNotifiesAlways;  // a drag notifies every move (else only on change)
    bool dragClampsToMin;     // a drag keeps the position above min (else above 0)
    bool integerCellStart;    // the track press compares with an integer cell start
    bool createCopiesRect;    // Create records the creation rectangle as client rectangle
};

extern const ScrollBarRules kHorizontalRules;
extern const ScrollBarRules kVerticalRules;

// The arrow boxes, track and thumb of a bar, as every paint computes them.
struct ScrollGeometry {
    CRect prevArrow;
    CRect nextArrow;
    CRect thumb;
    int trackLen = 0;
};

// Geometry of a bar with client rectangle rc: position and max place the thumb as if the range
// began at 0; the line style has a track one shorter and the thumb one further.
ScrollGeometry ComputeScrollGeometry(const CRect& rc, bool horizontal, bool lineStyle, int nPos, int nMax);

}  // namespace widgets

class CDrawnScrollBar : public CWnd {
public:
    ~CDrawnScrollBar() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

    int GetScrollPos() const { return m_nPos; }
    // Stores the position (see the rules) and returns the position as it stands afterwards.
    int SetScrollPos(int nPos, int bRedraw = TRUE);
    int GetScrollLimit() { return m_nMax; }
    // The position is not adjusted to the new range.
    void SetScrollRange(int nMin, int nMax, int bRedraw = TRUE);
    // Recorded only; the painting follows the colour scheme.
    void SetForeColor(COLORREF cr, int bRedraw = TRUE);
    void SetBackColor(COLORREF cr, int bRedraw = TRUE);
    BOOL ShowScrollBar(int bShow = TRUE);
    BOOL EnableScrollBar(int bEnable = TRUE);
    // 0 = boxed style, 1 = line style; takes effect at the next paint.
    void SetDrawType(int nType) { m_nDrawType = nType; }
    // Sends WM_NOTIFY to the parent (nothing without one).
    void PostNotifyMessage();

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    explicit CDrawnScrollBar(const widgets::ScrollBarRules& rules);

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    int m_bDragging = 0;
    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    CRect m_rcClient{0, 0, 0, 0};
    CRect m_rcThumb{0, 0, 0, 0};
    CRect m_rcPrevArrow{0, 0, 0, 0};
    CRect m_rcNextArrow{0, 0, 0, 0};
    int m_nTrackLen = 0;
    COLORREF m_crBack;
    COLORREF m_crFore;
    COLORREF m_crThumb = 0x2D2D2D;
    int m_nTarget = 0;
    CWnd* m_pParent = nullptr;
    UINT m_nID = 0;
    int m_nDrawType = 0;

private:
    // Draws the bar (either style) off screen and copies it to dc.
    void Draw(CDC* dc);
    void DrawBoxes(CDC* dc);
    void OnDrawLine(CDC* dc);
    void DrawArrowsAndThumb(CDC* dc, bool lineStyle);
    // A user step: repaint (at once or later, by the rules) and notify.
    void Redraw();
    void StepTo(int nPos);
    int Along(CPoint point) const { return m_rules.horizontal ? point.x : point.y; }
    // Length of the low arrow box along the bar, as last painted.
    int ArrowLength() const { return m_rules.horizontal ? m_rcPrevArrow.Width() : m_rcPrevArrow.Height(); }

    const widgets::ScrollBarRules& m_rules;
};

class CHScrollWnd : public CDrawnScrollBar {
public:
    CHScrollWnd() : CDrawnScrollBar(widgets::kHorizontalRules) {}
    void GetScrollRange(int* pMin, int* pMax) const {
        *pMin = m_nMin;
        *pMax = m_nMax;
    }
};

class CVScrollWnd : public CDrawnScrollBar {
public:
    CVScrollWnd() : CDrawnScrollBar(widgets::kVerticalRules) {}
    void GetScrollRange(int& nMin, int& nMax) const {
        nMin = m_nMin;
        nMax = m_nMax;
    }
};
