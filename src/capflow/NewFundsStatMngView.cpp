#include "src/capflow/NewFundsStatMngView.h"

#include "src/capflow/NewFundsStatMngMoudle.h"
#include "src/shellhost/Layout.h"

IMPLEMENT_DYNAMIC(CNewFundsStatMngView, CWnd)

CNewFundsStatMngView::CNewFundsStatMngView() : m_pLayout(new CmyLayout(nullptr)) {}

CNewFundsStatMngView::~CNewFundsStatMngView() {
    delete m_pLayout;
    m_pLayout = nullptr;
    if (m_pModule && m_pModule->GetSafeHwnd()) m_pModule->DestroyWindow();
    delete m_pModule;
    m_pModule = nullptr;
}

void CNewFundsStatMngView::RequestData() {
    if (m_pModule) m_pModule->RequestData();
}

void CNewFundsStatMngView::RemoveData(int nFlag) {
    if (m_pModule) m_pModule->RemoveData(nFlag);
}

void CNewFundsStatMngView::ProcData(int nFlag) {
    if (m_pModule) m_pModule->ProcData(nFlag);
}

void CNewFundsStatMngView::SetStockID(LONG lStockID) {
    if (lStockID == m_lStockID) return;
    m_lStockID = lStockID;
    if (m_pModule) m_pModule->SetStockID(lStockID);
}

void CNewFundsStatMngView::SetShowType(int type) {
    if (m_pModule) m_pModule->SetShowType(type);
}

void CNewFundsStatMngView::SetDateBeginEnd(LONG begin, LONG end, LONG count) {
    if (m_pModule) m_pModule->SetDateBeginEnd(begin, end, count);
}

int CNewFundsStatMngView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    auto* module = new CNewFundsStatMngMoudle;
    module->m_pView = this;
    module->m_pOwner = this;
    module->Create(CRect(0, 0, 0, 0), this, kModuleId);
    m_pLayout->division_wnd(1, false);
    CmyLayout cell(module);
    m_pLayout->set_layout_part(0, &cell, 100, false);
    m_pModule = module;
    return 0;
}

void CNewFundsStatMngView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (!m_pLayout || !m_pModule || !m_pModule->GetSafeHwnd()) return;
    if (!m_pModule->IsWindowVisible()) {
        m_pModule->ShowWindow(SW_SHOW);
        m_pLayout->show_window(m_pModule, true);
    }
    CRect rc;
    GetClientRect(&rc);
    rc.left += m_nOffset1;
    rc.top += m_nOffset3;
    rc.right -= m_nOffset2;
    rc.bottom -= m_nOffset4;
    m_pLayout->OnSize(rc);
}

void CNewFundsStatMngView::OnPaint() {
    ValidateRect(nullptr);
}
