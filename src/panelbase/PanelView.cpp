#include "src/panelbase/PanelView.h"

#include "src/panelbase/ChildViewCalls.h"
#include "src/panelbase/Module.h"
#include "src/panelbase/ModuleWnd.h"
#include "src/panelbase/ReviewHolder.h"

#include "src/appstate/GlobalState.h"

#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/MouseTracking.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

namespace {

// A press within this many pixels of the left (or top) edge grabs it.
constexpr int kEdgeGrip = 2;

}  // namespace

IMPLEMENT_DYNAMIC(CPanelView, CWnd)

CPanelView::CPanelView() = default;

CPanelView::~CPanelView() {
    // A view that goes never stays in the child view's page list.
    panelbase::ForgetPanelView(g_MyChildView, this);
    // A view destroyed in review mode gives its replay holder back, so the stock's
    // subscription ends with its last user.
    panelbase::ReleaseReviewHolder(m_pReviewData, m_lReviewHolderStockID);
}

LRESULT CPanelView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- Protocol defaults ---------------------------------------------------------------------

BOOL CPanelView::Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName) {
    m_bDraggingTop = 0;
    m_pParent = pParent;
    return CWnd::Create(lpszClassName, nullptr, WS_CHILD | WS_VISIBLE, rc, pParent, nID);
}

void CPanelView::RequestData() {}
void CPanelView::RemoveData(int) {}
void CPanelView::ProcData(int) {}
void CPanelView::SetGroup(short) {}
void CPanelView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
}
LONG CPanelView::GetStockID() {
    return m_lStockID;
}
void CPanelView::MouseWheel(UINT, short, CPoint) {}
int CPanelView::Input(CString) {
    return 0;
}
int CPanelView::KeyDown(UINT) {
    return 0;
}
void CPanelView::AddMenu(CMenu*, CPoint) {}

void CPanelView::EndReview() {
    panelbase::EndReviewMode(*this, m_lReviewHolderStockID);
}

void CPanelView::StartReview() {
    if (!m_bPopupSuspended && m_hWnd) Invalidate(TRUE);
    panelbase::StartReviewMode(*this, m_lReviewHolderStockID);
}

void CPanelView::Review(LONG) {}
void CPanelView::NotifyReRequestData() {}
int CPanelView::GetModuleID() {
    return m_nModuleID;
}
void CPanelView::SetModuleID(int nID) {
    m_nModuleID = nID;
}
void CPanelView::OnMyRButtonUp(UINT, CPoint) {}
int CPanelView::get_layout_view_type() {
    return m_layout_view_type;
}
void CPanelView::set_layout_view_type(int type) {
    m_layout_view_type = type;
}
int CPanelView::get_runing_layout_flag() {
    return m_runing_layout_flag;
}
void CPanelView::set_runing_layout_flag(int flag) {
    m_runing_layout_flag = flag;
}
void CPanelView::ApplyConfig() {}
void CPanelView::DoPaneViewMsg(ST_PANEVIEW_MSG*) {}
void CPanelView::layout_save(const char*, const char*) {}
void CPanelView::layout_load(const char*, const char*) {}

// ---- Helpers -------------------------------------------------------------------------------

void CPanelView::SetBorderLineEnable(int left, int top, int right, int bottom) {
    m_bBorderLeft = left;
    m_bBorderTop = top;
    m_bBorderRight = right;
    m_bBorderBottom = bottom;
}

void CPanelView::SetOffsetRect(int a, int b, int c, int d) {
    m_nOffset1 = a;
    m_nOffset2 = c;
    m_nOffset3 = b;
    m_nOffset4 = d;
}

void CPanelView::SafeStrCopy(char* dst, int size, const char* src) {
    panelbase::SafeStrCopy(dst, size, src);
}

CWnd* CPanelView::LiveParent() const {
    if (!m_pParent) return nullptr;
    HWND hwnd = SafeHwnd(m_pParent);
    return hwnd && ::IsWindow(hwnd) ? m_pParent : nullptr;
}

namespace panelbase {

void XorGuideLine(CWnd* parent, bool vertical, int at) {
    if (!parent) return;
    CDC* dc = parent->GetDC();
    if (!dc) return;
    CRect rc;
    parent->GetClientRect(&rc);
    CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    if (vertical) {
        dc->MoveTo(at, rc.top);
        dc->LineTo(at, rc.bottom);
    } else {
        dc->MoveTo(rc.left, at);
        dc->LineTo(rc.right, at);
    }
    dc->SelectObject(oldPen);
    parent->ReleaseDC(dc);
}

}  // namespace panelbase

void CPanelView::DrawSplitLine() {
    panelbase::XorGuideLine(LiveParent(), true, m_nSplitX);
}

void CPanelView::DrawSplitLineV() {
    panelbase::XorGuideLine(LiveParent(), false, m_nSplitY);
}

// ---- Edge dragging -------------------------------------------------------------------------

void CPanelView::OnLButtonDown(UINT nFlags, CPoint point) {
    CRect rc;
    GetClientRect(&rc);
    if (m_bDragLeft == 1 && point.x <= rc.left + kEdgeGrip) {
        ::SetCursor(g_MyCursorVSplt);
        m_bDraggingLeft = 1;
        SetCapture();
        m_nSplitX = -1;
    }
    if (m_bDragTop == 1 && point.y <= rc.top + kEdgeGrip) {
        ::SetCursor(g_MyCursorHSplt);
        m_bDraggingTop = 1;
        SetCapture();
        m_nSplitY = -1;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CPanelView::OnMouseMove(UINT nFlags, CPoint point) {
    CRect rc;
    GetClientRect(&rc);
    if (m_bDragLeft == 1) {
        ::SetCursor(point.x > rc.left + kEdgeGrip ? g_MyCursorArrow : g_MyCursorVSplt);
        if (m_bDraggingLeft && LiveParent()) {
            DrawSplitLine();  // the old line goes
            CPoint p = point;
            ClientToScreen(&p);
            m_pParent->ScreenToClient(&p);
            m_nSplitX = p.x;
            DrawSplitLine();
        }
    }
    if (m_bDragTop == 1) {
        ::SetCursor(point.y > rc.top + kEdgeGrip ? g_MyCursorArrow : g_MyCursorHSplt);
        if (m_bDraggingTop && LiveParent()) {
            DrawSplitLineV();
            CPoint p = point;
            ClientToScreen(&p);
            m_pParent->ScreenToClient(&p);
            m_nSplitY = p.y;
            DrawSplitLineV();
        }
    }
    if (!m_bTracking) {
        m_bTracking = 1;
        platform::ui::RequestMouseNotices(m_hWnd);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CPanelView::OnLButtonUp(UINT nFlags, CPoint point) {
    CRect rc;
    GetClientRect(&rc);
    if (m_bDragLeft == 1 && m_bDraggingLeft) {
        m_bDraggingLeft = 0;
        ::ReleaseCapture();
        DrawSplitLine();
        // Posted, never sent: the parent may be gone by then, and a post to a window that no
        // longer exists is dropped.
        if (CWnd* parent = LiveParent()) {
            ::PostMessage(parent->m_hWnd, WM_PANEVIEW_LEFT_DRAGGED, reinterpret_cast<WPARAM>(m_hWnd),
                          rc.right - point.x);
        }
    }
    if (m_bDragTop == 1 && m_bDraggingTop) {
        m_bDraggingTop = 0;
        ::ReleaseCapture();
        DrawSplitLineV();
        if (CWnd* parent = LiveParent()) {
            ::PostMessage(parent->m_hWnd, WM_PANEVIEW_TOP_DRAGGED, reinterpret_cast<WPARAM>(m_hWnd),
                          rc.bottom - point.y);
        }
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CPanelView::OnMouseLeave() {
    m_bTracking = 0;
    if (!m_bDraggingLeft) ::SetCursor(g_MyCursorArrow);
    if (!m_bDraggingTop) ::SetCursor(g_MyCursorArrow);
}

void CPanelView::OnRButtonUp(UINT nFlags, CPoint point) {
    if (m_runing_layout_flag) {
        Default();
        return;
    }
    panelbase::SendRButtonUpToParent(this, nFlags, point);
}
