#pragma once
// CSplitBar: a window-less split line between two panes of an owner window. The owner keeps one
// bar per boundary (bars are values: owners copy them into their own arrays), asks
// PtInSplitBar where the mouse is, shows GetCursor, and forwards mouse down/move/up while the
// user drags. During a drag the bar draws a rubber-band line in XOR straight onto the owner
// (so erasing it restores the owner's pixels exactly) and keeps its position and ratio up to
// date; the owner re-lays-out its panes from them after MouseUp.
//
// The drag drawing state is static: one drag runs at a time in the whole process, and a
// MouseDown on any bar while it runs is ignored.

#include "platform/core/WinDef.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

class CWnd;
class CHisQuotesView;
class CChildView;

class CSplitBar {
public:
    CSplitBar() = default;
    CSplitBar(const CSplitBar& other) = default;
    CSplitBar& operator=(const CSplitBar& other) = default;
    // A bar destroyed during its drag ends the drag, so the owner's context and capture go back.
    virtual ~CSplitBar();

    // Starts a drag at pt (the view is not used); nothing without an owner window.
    virtual void MouseDown(CHisQuotesView* pView, CPoint pt);
    virtual void MouseDown(CPoint pt);
    // Moves the bar to pt when pt lies inside m_rcRange; ignored outside.
    virtual void MouseMove(CPoint pt);
    // Ends the drag, erasing the last line (the view is not used).
    virtual void MouseUp(CChildView* pView);
    // Draws the line with pDC's pen; a pDC without a handle takes the owner's display context.
    virtual void Draw(CDC* pDC);
    // Non-zero inside the hit band: the line and one pixel beyond it on each side.
    virtual int PtInSplitBar(CPoint pt);
    virtual HCURSOR GetCursor();

    int m_nDirection = 1;  // 1 = horizontal bar (moved up and down), else vertical
    CRect m_rcRange{0, 0, 0, 0};
    int m_nY = 0;
    int m_nWidth = 1;
    int m_nIndex = 0;  // the owner's own number; never read here
    int m_nX = 0;
    CWnd* m_pWnd = nullptr;  // owner window (borrowed)
    float m_fRatio = 0.5f;

protected:
    virtual void DrawBegin(CPoint pt);
    virtual void DrawTo(CPoint pt);
    virtual void DrawEnd();

    // The process's one drag.
    static CDC s_dc;
    static CPen s_pen;
    static CBrush s_brush;
    static CRgn s_rgn;
    static CPen* s_pOldPen;
    static CBrush* s_pOldBrush;

private:
    bool IsHorizontal() const { return m_nDirection == 1; }
    // The bar whose drag holds the static state, or null while none runs.
    static const CSplitBar* s_pDragging;
};
