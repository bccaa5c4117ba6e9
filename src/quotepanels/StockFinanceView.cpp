#include "src/quotepanels/StockFinanceView.h"

#include "src/quotepanels/StockFinanceModule.h"

#include "src/shellhost/ChildView.h"

#include "platform/afx/WindowDc.h"

IMPLEMENT_DYNAMIC(CStockFinanceView, CPanelView)

namespace {
constexpr UINT kModuleId = 10;
}

CStockFinanceView::CStockFinanceView() = default;

CStockFinanceView::~CStockFinanceView() {
    if (m_pFinance) {
        if (m_pFinance->GetSafeHwnd()) m_pFinance->DestroyWindow();
        m_pModule = nullptr;
        delete m_pFinance;
    }
}

BOOL CStockFinanceView::Create(CRect rc, CWnd* pParent, UINT nID) {
    return CPanelView::Create(rc, pParent, nID, nullptr);
}

int CStockFinanceView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    m_pFinance = new CStockFinanceModule;
    m_pModule = m_pFinance;
    m_pFinance->Create(CRect(0, 0, 200, 20), this, kModuleId);
    m_pFinance->SetStockID(quotepanels::kFinanceFirstStock);
    m_pFinance->m_pOwner = this;
    return 0;
}

void CStockFinanceView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (m_pFinance && m_pFinance->GetSafeHwnd()) m_pFinance->MoveWindow(0, 0, cx, cy);
}

BOOL CStockFinanceView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CStockFinanceView::OnPaint() {
    CPaintDC dc(this);
}

void CStockFinanceView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    if (m_pFinance) m_pFinance->SetStockID(lStockID);
}

void CStockFinanceView::RequestData() {
    if (m_pFinance) m_pFinance->RequestData();
}

void CStockFinanceView::ProcData(int nFlag) {
    if (m_pFinance) m_pFinance->ProcData(nFlag);
}

void CStockFinanceView::RemoveData(int nFlag) {
    if (m_pFinance) m_pFinance->RemoveData(nFlag);
}

int CStockFinanceView::Input(CString text) {
    return text == "02" ? 1 : 0;
}

void CStockFinanceView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pFinance) m_pFinance->KeyDown(nChar);
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CStockFinanceView::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pFinance) m_pFinance->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}

void CStockFinanceView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pFinance) m_pFinance->LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}

void CStockFinanceView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (CModule::m_pChildView) CModule::m_pChildView->RemovePanelView(0);
    CPanelView::OnLButtonDblClk(nFlags, point);
}
