#include "src/quotepanels/DayView.h"

#include "src/quotepanels/DayModule.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

IMPLEMENT_DYNAMIC(CDayView, CPanelView)

CDayView::CDayView() : m_pDay(new CDayModule) {
    m_pModule = m_pDay;
    m_pDay->m_pView = this;
}

CDayView::~CDayView() {
    m_pModule = nullptr;
    delete m_pDay;
}

BOOL CDayView::Create(CRect rc, CWnd* pParent, UINT nID) {
    return CPanelView::Create(rc, pParent, nID, nullptr);
}

void CDayView::SetDataType(short kind) {
    m_pDay->m_nDataType = kind;
}

void CDayView::RemoveData(int nFlag) {
    m_pDay->RemoveData(nFlag);
}
void CDayView::ProcData(int nFlag) {
    m_pDay->ProcData(nFlag);
}

void CDayView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_pDay->SetStockID(lStockID);
    m_pDay->RequestData();
}

void CDayView::MouseWheel(UINT, short zDelta, CPoint) {
    m_pDay->MouseWheel(zDelta);
}

int CDayView::Input(CString text) {
    return text == "01" ? 1 : 0;
}

int CDayView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    m_pDay->m_pOwner = this;
    return result;
}

void CDayView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    m_pDay->Size(CRect(0, 0, cx, cy));
}

BOOL CDayView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CDayView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CMemDC mem(&dc, client);
    m_pDay->Draw(&mem, 1);
}

void CDayView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    m_pDay->KeyDown(nChar);
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDayView::OnLButtonDown(UINT nFlags, CPoint point) {
    m_pDay->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}

void CDayView::OnLButtonUp(UINT nFlags, CPoint point) {
    m_pDay->LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}

void CDayView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    m_pDay->LButtonDblClk(point);
    CPanelView::OnLButtonDown(nFlags, point);
}
