/*
 * Lets the user drag a splitter line inside m_rcRange and records its position and ratio.
 * MouseDown takes the capture and a window context, MouseMove redraws the line in XOR mode, and
 * MouseUp erases it and gives both back. The context and drawing objects are static and shared by
 * all bars, so only one drag can run at a time, with s_pDragging naming its bar.
 */
#include "SplitBar.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/Wnd.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"

CDC CSplitBar::s_dc;
CPen CSplitBar::s_pen;
CBrush CSplitBar::s_brush;
CRgn CSplitBar::s_rgn;
CPen* CSplitBar::s_pOldPen = nullptr;
CBrush* CSplitBar::s_pOldBrush = nullptr;
const CSplitBar* CSplitBar::s_pDragging = nullptr;

CSplitBar::~CSplitBar() {
    // A bar destroyed in mid-drag would otherwise leave s_pDragging set, and MouseDown would
    // refuse every later drag.
    if (s_pDragging == this) CSplitBar::MouseUp(nullptr);
}

void CSplitBar::MouseDown(CHisQuotesView* /*pView*/, CPoint pt) {
    if (!m_pWnd || s_pDragging) return;
    m_pWnd->SetCapture();
    s_dc.Detach();
    s_dc.Attach(::GetDC(m_pWnd->GetSafeHwnd()));
    s_dc.SetBkMode(TRANSPARENT);
    s_pDragging = this;
    DrawBegin(pt);
}

void CSplitBar::MouseDown(CPoint pt) {
    MouseDown(static_cast<CHisQuotesView*>(nullptr), pt);
}

void CSplitBar::MouseMove(CPoint pt) {
    // PtInRect leaves out the right and bottom edges, and a point outside on either axis is
    // ignored, so the line stays at its last position inside.
    if (m_rcRange.PtInRect(pt)) DrawTo(pt);
}

void CSplitBar::MouseUp(CChildView* /*pView*/) {
    if (s_pDragging != this) return;
    // DrawEnd must come first: it checks s_pDragging and still needs the context that is released
    // below.
    DrawEnd();
    s_pDragging = nullptr;
    if (m_pWnd) {
        ::ReleaseDC(m_pWnd->GetSafeHwnd(), s_dc.Detach());
        ::ReleaseCapture();
    }
}

void CSplitBar::Draw(CDC* pDC) {
    if (!pDC) return;
    if (!pDC->GetSafeHdc()) {
        if (!m_pWnd) return;
        pDC->Attach(::GetDC(m_pWnd->GetSafeHwnd()));
        pDC->SetBkMode(TRANSPARENT);
    }
    // The pen and raster mode are whatever pDC holds, so the same code draws a plain line or the
    // XOR one of a drag.
    if (IsHorizontal()) {
        pDC->MoveTo(m_rcRange.left, m_nY);
        pDC->LineTo(m_rcRange.right, m_nY);
    } else {
        pDC->MoveTo(m_nX, m_rcRange.top);
        pDC->LineTo(m_nX, m_rcRange.bottom);
    }
}

int CSplitBar::PtInSplitBar(CPoint pt) {
    // The band is one pixel wider on each side: with m_nY = 100 and m_nWidth = 4 it takes rows 99
    // to 104.
    const CRect band = IsHorizontal() ? CRect(m_rcRange.left, m_nY - 1, m_rcRange.right, m_nY + m_nWidth + 1)
                                      : CRect(m_nX - 1, m_rcRange.top, m_nX + m_nWidth + 1, m_rcRange.bottom);
    return band.PtInRect(pt) ? 1 : 0;
}

HCURSOR CSplitBar::GetCursor() {
    return IsHorizontal() ? g_MyCursorHSplt : g_MyCursorVSplt;
}

void CSplitBar::DrawBegin(CPoint pt) {
    s_dc.SetROP2(R2_XORPEN);
    s_rgn.DeleteObject();
    s_pen.DeleteObject();
    s_brush.DeleteObject();
    s_rgn.CreateRectRgnIndirect(&m_rcRange);
    // A pen wider than one pixel also paints beside its line; the clip keeps that inside the
    // range.
    s_dc.SelectClipRgn(&s_rgn, RGN_COPY);
    s_pen.CreatePen(PS_SOLID, m_nWidth, g_MyUiColor[6]);
    s_brush.CreateStockObject(NULL_BRUSH);
    s_pOldPen = s_dc.SelectObject(&s_pen);
    s_pOldBrush = s_dc.SelectObject(&s_brush);
    // The grab point is not kept: the line jumps to the pointer.
    if (IsHorizontal())
        m_nY = pt.y;
    else
        m_nX = pt.x;
    Draw(&s_dc);
}

void CSplitBar::DrawTo(CPoint pt) {
    // Only the bar whose drag holds the shared context draws; any bar records the move, so an
    // owner without a window still gets the position and ratio.
    const bool drawing = s_pDragging == this;
    // This erases only if range, pen and position are the same as when the line was drawn, so it
    // must come before the position changes.
    if (drawing) Draw(&s_dc);  // XOR: erases the line at the old position
    if (IsHorizontal()) {
        m_nY = pt.y;
        // An empty range keeps the old ratio and avoids dividing by zero. With a range from 100 to
        // 300, y = 150 gives 50 / 200 = 0.25.
        if (m_rcRange.Height() > 0)
            m_fRatio = static_cast<float>(m_nY - m_rcRange.top) / static_cast<float>(m_rcRange.Height());
    } else {
        m_nX = pt.x;
        if (m_rcRange.Width() > 0)
            m_fRatio = static_cast<float>(m_nX - m_rcRange.left) / static_cast<float>(m_rcRange.Width());
    }
    if (drawing) Draw(&s_dc);
}

void CSplitBar::DrawEnd() {
    if (s_pDragging != this) return;
    Draw(&s_dc);
    // The old objects go back first, since a pen or brush must not be deleted while selected.
    s_dc.SelectObject(s_pOldPen);
    s_dc.SelectObject(s_pOldBrush);
    s_pOldPen = nullptr;
    s_pOldBrush = nullptr;
    s_pen.DeleteObject();
    s_brush.DeleteObject();
    s_dc.SelectClipRgn(nullptr, RGN_COPY);
    s_rgn.DeleteObject();
    s_dc.SetROP2(R2_COPYPEN);
}
