#include "src/quotepanels/DayView.h"

#include "src/quotepanels/DayModule.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

IMPLEMENT_DYNAMIC(CDayView, CPanelView)

CDayView::CDayView() = default;
CDayView::~CDayView() = default;

void CDayView::SetDataType(short kind) {
    m_pHosted->m_nDataType = kind;
}

void CDayView::MouseWheel(UINT, short zDelta, CPoint) {
    m_pHosted->MouseWheel(zDelta);
}

int CDayView::Input(CString text) {
    return text == "01" ? 1 : 0;
}

int CDayView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    m_pHosted->m_pOwner = this;
    return result;
}

void CDayView::OnLButtonDown(UINT nFlags, CPoint point) {
    m_pHosted->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}

void CDayView::OnLButtonUp(UINT nFlags, CPoint point) {
    m_pHosted->LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}

void CDayView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    m_pHosted->LButtonDblClk(point);
    CPanelView::OnLButtonDown(nFlags, point);
}
