#include "src/pricegrid/SplitterBar2.h"

#include "src/panelbase/PanelView.h"

#include "platform/afx/OffScreenPaint.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/MouseTracking.h"
#include "platform/user/Msg.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterBar2, CWnd)

CSplitterBar2::CSplitterBar2(int state) : m_nState(state) {}

CSplitterBar2::~CSplitterBar2() = default;

CRect CSplitterBar2::ButtonRect() const {
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    const int top = std::max(0, (rc.Height() - kButtonHeight) / 2);
    return CRect(0, top, rc.Width(), top + kButtonHeight);
}

int CSplitterBar2::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CWnd::OnCreate(lpCreateStruct);
}

BOOL CSplitterBar2::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CSplitterBar2::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* pDC, const CRect& rc) {
        pDC->FillSolidRect(&rc, kBarColor);
        m_rcButton = ButtonRect();
        pDC->FillSolidRect(&m_rcButton, m_bOverButton ? kButtonHotColor : kBarColor);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        CRect text = m_rcButton;
        pDC->DrawText(m_nState == 1 ? ">" : "<", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    });
}

int CSplitterBar2::LeftInParent() const {
    CWnd* parent = GetParent();
    CRect rc;
    GetWindowRect(&rc);
    if (parent) parent->ScreenToClient(&rc);
    return rc.left;
}

void CSplitterBar2::XorLine() {
    panelbase::XorGuideLine(GetParent(), true, m_nLineX);
}

void CSplitterBar2::OnMouseMove(UINT, CPoint point) {
    if (!m_bTracking) m_bTracking = platform::ui::RequestMouseNotices(m_hWnd) ? 1 : 0;
    if (m_bDragging) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        XorLine();
        m_nLineX = point.x + LeftInParent();
        XorLine();
        return;
    }
    m_rcButton = ButtonRect();
    const int over = m_rcButton.PtInRect(point) ? 1 : 0;
    if (over) {
        m_bMayDrag = 0;
    } else {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        m_bMayDrag = 1;
    }
    if (over != m_bOverButton) {
        m_bOverButton = over;
        Invalidate(FALSE);
    }
}

void CSplitterBar2::OnLButtonDown(UINT, CPoint point) {
    if (!m_bMayDrag) return;
    SetCapture();
    m_bDragging = 1;
    m_nDragStartX = point.x;
    m_nLineX = point.x + LeftInParent();
    XorLine();
}

void CSplitterBar2::OnLButtonUp(UINT, CPoint point) {
    if (m_bDragging) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        XorLine();
        m_nLineX = 0;
        m_bDragging = 0;
        ::ReleaseCapture();
        if (m_callback) m_callback({0, point.x - m_nDragStartX});
        return;
    }
    if (m_bOverButton && m_callback) {
        m_callback({1, 0});
        m_nState = m_nState ? 0 : 1;
        Invalidate(FALSE);
    }
}

void CSplitterBar2::OnMouseLeave() {
    m_bTracking = 0;
    m_bOverButton = 0;
    Invalidate(FALSE);
}
