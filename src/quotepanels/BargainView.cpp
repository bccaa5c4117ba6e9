/*
 * Hosts the trade list in a panel window, hands the wheel and data requests to it and leaves for
 * another page on a double click. The module must know its owner and stock before OnCreate asks
 * for data.
 */
#include "src/quotepanels/BargainView.h"

#include "src/quotepanels/BargainModule.h"

#include "src/shellhost/ChildView.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

IMPLEMENT_DYNAMIC(CBargainView, CPanelView)

CBargainView::CBargainView() {
    m_pHosted->m_pOwner = this;
}

CBargainView::~CBargainView() = default;

void CBargainView::RequestData() {
    m_pHosted->RequestData();
}

void CBargainView::MouseWheel(UINT, short zDelta, CPoint) {
    m_pHosted->WheelScroll(zDelta);
}

int CBargainView::Input(CString text) {
    return text == "01" ? 1 : 0;
}

int CBargainView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    m_pHosted->m_pOwner = this;
    m_pHosted->SetStockID(m_lStockID);
    m_pHosted->RequestData();
    return result;
}

void CBargainView::OnLButtonDblClk(UINT, CPoint) {
    CChildView* child = CModule::m_pChildView;
    if (!child) return;
    child->RemovePanelView(0);
    // Page 3 is the main quote page, the same target as in CBarPVView.
    child->ActivePanelView(3, 1);
}
