#pragma once
// CMyTabCtrl: a tab control that paints itself whole. Over an off-screen copy of the client
// area: the body in the body colour with a border on its right, bottom and left edges (never
// the top; none at width 0), the head strip down to the first tab's bottom edge, then the tab
// heads from the last to the first: the selected one full height in the selected colour, the
// others 2 pixels lower in the hover colour while the cursor is over them, else the normal
// colour; each as a vertical gradient into the body colour, or flat. A head shows its image
// from the control's image list and its text (in the control's own font and text colour).
//
// Hot tracking: every mouse move repaints the head strip and asks once for WM_MOUSELEAVE,
// which repaints it again. Setters do not repaint; the next paint shows the change.
// Created by this class (rather than subclassed) it gets TCS_OWNERDRAWFIXED | TCS_BUTTONS.

#include "platform/afx/TabCtrl.h"
#include "platform/gdi/GdiClasses.h"

class CMyTabCtrl : public CTabCtrl {
public:
    CMyTabCtrl();
    ~CMyTabCtrl() override;

    void SetBtnColor(COLORREF normal, COLORREF hover, COLORREF selected);
    // Gradient mode: the strip from strip (top) to stripEnd (bottom), heads into the body colour.
    void SetBorderColor(COLORREF stripEnd, COLORREF strip, COLORREF body, int width);
    // Flat mode.
    void SetBorderColor(COLORREF strip, COLORREF body, int width);
    // The text colour; a height above 0 also makes a new tab font of that height.
    void SetBtnText(COLORREF text, int height);

    // The head strip: the client area down to the first tab's bottom edge (empty without tabs).
    CRect HeadArea() const;

protected:
    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;

private:
    void SetFlashBodyRectFlag(bool fill) { m_bFillBody = fill; }
    void MakeFont(int height);
    void DrawHead(CDC* dc, int index, int selected, const CPoint& cursor);

    COLORREF m_clrSelected = 0xA0C8A0;
    COLORREF m_clrNormal = 0xCBE9E9;
    COLORREF m_clrHover = 0xA69B9B;
    COLORREF m_clrStripEnd = 0x00003C;
    COLORREF m_clrStrip = 0x0000FF;
    COLORREF m_clrText = 0xF0FFFF;
    COLORREF m_clrBody = 0xA064A0;
    int m_nBorderWidth = 1;
    bool m_bGradient = true;
    bool m_bTracking = false;
    bool m_bFillBody = true;
    CFont m_font;
};
