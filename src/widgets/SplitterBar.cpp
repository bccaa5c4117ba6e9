#include "SplitterBar.h"

#include "platform/afx/ClassResources.h"
#include "platform/afx/WindowDc.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"

#include <atomic>

namespace {

constexpr COLORREF kBarColour = 0xAEAEAE;
// The drag band of a vertical bar is this wide, centred on the mouse, whatever the bar's width.
constexpr int kVerticalBandHalf = 2;

// A cursor of the class library, found along the resource chain as the framework finds it.
// Loaded once: the cursor is asked for on every mouse move over the bar, and each load makes a
// new handle.
HCURSOR ClassLibraryCursor(UINT id) {
    static std::atomic<HCURSOR> loaded[2] = {nullptr, nullptr};
    std::atomic<HCURSOR>& slot = loaded[id == AFX_IDC_VSPLITBAR ? 1 : 0];
    HCURSOR cursor = slot.load();
    if (!cursor) {
        LPCTSTR name = MAKEINTRESOURCE(id);
        cursor = ::LoadCursor(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
        HCURSOR expected = nullptr;
        if (cursor && !slot.compare_exchange_strong(expected, cursor)) {
            ::DestroyCursor(cursor);  // another thread was first
            cursor = expected;
        }
    }
    return cursor;
}

}  // namespace

CSplitterBar::CSplitterBar() = default;

CSplitterBar::~CSplitterBar() {
    // Never leave the pointer confined behind a bar that is going away mid-drag.
    if (m_bDragging) ::ClipCursor(nullptr);
    DestroyWindow();
}

BOOL CSplitterBar::CreateWnd(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, BOOL bHorizontal) {
    m_bHorizontal = bHorizontal;
    return Create(nullptr, "", dwStyle, rect, pParentWnd, nID, nullptr);
}

void CSplitterBar::SetPanes(CWnd* pPane1, CWnd* pPane2) {
    m_pPane1 = pPane1;
    m_pPane2 = pPane2;
}

void CSplitterBar::SetMinWidth(int nLeft, int nRight) {
    m_nMinWidth1 = nLeft;
    m_nMinWidth2 = nRight;
}

void CSplitterBar::SetMinHeight(int nTop, int nBottom) {
    m_nMinHeight1 = nTop;
    m_nMinHeight2 = nBottom;
}

void CSplitterBar::SetCursorClip() {
    CWnd* parent = GetParent();
    if (!parent) return;
    CRect rc;
    parent->GetWindowRect(&rc);
    if (m_bHorizontal) {
        rc.top += m_nMinHeight1;
        rc.bottom -= m_nMinHeight2;
    } else {
        rc.left += m_nMinWidth1;
        rc.right -= m_nMinWidth2;
    }
    ::ClipCursor(&rc);
}

int CSplitterBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    GetWindowRect(&m_rcStart);
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

void CSplitterBar::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CBrush brush;
    brush.CreateSolidBrush(kBarColour);
    dc.FillRect(&rc, &brush);
}

BOOL CSplitterBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

BOOL CSplitterBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // The pointer as of the mouse input that asks for the cursor (this message is sent before
    // that input is taken from the queue, so the last message's position would be stale).
    CPoint pt;
    ::GetCursorPos(&pt);
    if (IsCursorOverSplitter(pt)) {
        ::SetCursor(ClassLibraryCursor(m_bHorizontal ? AFX_IDC_VSPLITBAR : AFX_IDC_HSPLITBAR));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CSplitterBar::IsCursorOverSplitter(const CPoint& pt) {
    CRect rc;
    GetWindowRect(&rc);
    return rc.PtInRect(pt);
}

void CSplitterBar::OnLButtonDown(UINT nFlags, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    if (!IsCursorOverSplitter(screen)) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    SetCapture();
    SetCursorClip();
    m_bDragging = TRUE;
    GetWindowRect(&m_rcStart);
    DrawDraggingBar(point, DRAG_ENTER);
}

void CSplitterBar::OnMouseMove(UINT nFlags, CPoint point) {
    if ((nFlags & MK_LBUTTON) && m_bDragging)
        DrawDraggingBar(point, DRAG_MOVE);
    else
        CWnd::OnMouseMove(nFlags, point);
}

void CSplitterBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        ::ClipCursor(nullptr);
        DrawDraggingBar(point, DRAG_EXIT);
        CPoint screen = point;
        ClientToScreen(&screen);
        // The bar itself goes to the mouse: its top (or left edge) at the mouse.
        m_rcDrag = StartRectAt(screen, 0, m_rcStart.Width());
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&m_rcDrag);
        MoveWindow(&m_rcDrag, TRUE);
        // Cleared before the capture goes, so losing it here is not taken for a cancelled drag.
        m_bDragging = 0;
        ::ReleaseCapture();
        MovePanes();
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CSplitterBar::OnCaptureChanged(CWnd* pWnd) {
    if (m_bDragging && pWnd != this) CancelDrag();
    CWnd::OnCaptureChanged(pWnd);
}

void CSplitterBar::CancelDrag() {
    m_bDragging = 0;
    ::ClipCursor(nullptr);
    CWnd* parent = GetParent();
    if (!m_hWnd || !parent) return;
    CClientDC dc(parent);
    dc.DrawDragRect(nullptr, CSize(0, 0), &m_rcLastDrag, m_rcLastDrag.Size());
}

void CSplitterBar::DrawDraggingBar(CPoint point, DRAGFLAG flag) {
    CWnd* parent = GetParent();
    if (!m_hWnd || !parent) return;
    ClientToScreen(&point);
    m_rcDrag = StartRectAt(point, -kVerticalBandHalf, 2 * kVerticalBandHalf);
    // A border as thick as the band fills it whole.
    const CSize size = m_rcDrag.Size();
    CClientDC dc(parent);
    parent->ScreenToClient(&m_rcDrag);
    if (flag == DRAG_ENTER)
        dc.DrawDragRect(&m_rcDrag, size, nullptr, size);
    else
        dc.DrawDragRect(&m_rcDrag, size, &m_rcLastDrag, size);
    m_rcLastDrag = m_rcDrag;
}

CRect CSplitterBar::StartRectAt(CPoint screen, int left, int width) const {
    CRect rc = m_rcStart;
    if (m_bHorizontal) {
        rc.top = screen.y;
        rc.bottom = screen.y + m_rcStart.Height();
    } else {
        rc.left = screen.x + left;
        rc.right = rc.left + width;
    }
    return rc;
}

void CSplitterBar::MovePanes() {
    CWnd* parent = GetParent();
    if (!parent) return;
    // A bar whose panes were never set has nothing to resize; the parent is still repainted, so
    // the band drawn at the release goes.
    if (m_pPane1 && m_pPane2 && m_pPane1->GetSafeHwnd() && m_pPane2->GetSafeHwnd()) {
        CRect bar, pane1, pane2;
        GetWindowRect(&bar);
        parent->ScreenToClient(&bar);
        m_pPane1->GetWindowRect(&pane1);
        parent->ScreenToClient(&pane1);
        m_pPane2->GetWindowRect(&pane2);
        parent->ScreenToClient(&pane2);
        if (m_bHorizontal) {
            // The panes reach a border's width under the bar, so no seam shows beside it.
            const int border = ::GetSystemMetrics(SM_CXBORDER);
            pane1.bottom = bar.top + border;
            m_pPane1->MoveWindow(&pane1, TRUE);
            pane2.top = bar.bottom - border;
            m_pPane2->MoveWindow(&pane2, FALSE);
        } else {
            pane1.right = bar.left;
            pane2.left = bar.right;
            m_pPane1->MoveWindow(&pane1, TRUE);
            m_pPane2->MoveWindow(&pane2, TRUE);
        }
    }
    parent->Invalidate(TRUE);
}
