#include "src/chipdist/CostMngView.h"

#include "src/chipdist/CostMode.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

IMPLEMENT_DYNAMIC(CCostMngView, CPanelView)

CCostMngView::CCostMngView() : m_pCost(std::make_unique<CCostMode>()) {
    m_pModule = m_pCost.get();
    m_pCost->m_pView = this;
}

CCostMngView::~CCostMngView() {
    m_pModule = nullptr;
}

void CCostMngView::SetHistoryQuote(CHisQuotes* quotes) {
    if (!m_pCost) return;
    m_pCost->m_pOwner = this;
    m_pCost->BindHisQuotes(quotes);
}

void CCostMngView::MouseMove(short position, float price) {
    if (m_pCost) m_pCost->OnCursorMove(position, price);
}

void CCostMngView::OnSizeChange() {
    if (m_pCost) m_pCost->ReadChartExtent();
}

void CCostMngView::RequestData() {
    if (m_pCost) m_pCost->RequestData();
}

void CCostMngView::RemoveData(int nFlag) {
    if (m_pCost) m_pCost->RemoveData(nFlag);
}

void CCostMngView::ProcData(int nFlag) {
    if (m_pCost) m_pCost->ProcData(nFlag);
}

void CCostMngView::SetStockID(LONG lStockID) {
    CPanelView::SetStockID(lStockID);
    if (m_pCost) m_pCost->SetStockID(lStockID);
}

void CCostMngView::ApplyConfig() {
    if (m_pCost) m_pCost->ApplyConfig();
}

int CCostMngView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    if (result == -1) return -1;
    if (m_pCost) m_pCost->m_pOwner = this;
    return 0;
}

void CCostMngView::OnSize(UINT nType, int cx, int cy) {
    if (m_pCost) {
        CRect rc;
        GetClientRect(&rc);
        rc.left += m_nOffset1;
        rc.top += m_nOffset2;
        rc.right -= m_nOffset3;
        rc.bottom -= m_nOffset4;
        m_pCost->Size(rc);
    }
    CPanelView::OnSize(nType, cx, cy);
}

void CCostMngView::OnPaint() {
    CPaintDC dc(this);
    if (!m_pCost || m_pCost->m_rect.IsRectEmpty()) return;
    CMemDC mem(&dc, m_pCost->m_rect);
    m_pCost->Draw(&mem, 1);
}

void CCostMngView::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pCost) m_pCost->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}
