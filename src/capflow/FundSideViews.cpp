#include "src/capflow/FundSideViews.h"

#include "src/capflow/StockFundModules.h"

namespace capflow {

template <typename Module>
CFundSideView<Module>::CFundSideView() : m_pModule(new Module) {
    m_pModule->m_pView = this;
}

template <typename Module>
CFundSideView<Module>::~CFundSideView() {
    if (m_pModule && m_pModule->GetSafeHwnd()) m_pModule->DestroyWindow();
    delete m_pModule;
    m_pModule = nullptr;
}

template <typename Module>
void CFundSideView<Module>::RequestData() {
    if (m_pModule) static_cast<CModule*>(m_pModule)->RequestData();
}

template <typename Module>
void CFundSideView<Module>::RemoveData(int nFlag) {
    if (m_pModule) static_cast<CModule*>(m_pModule)->RemoveData(nFlag);
}

template <typename Module>
void CFundSideView<Module>::ProcData(int nFlag) {
    if (m_pModule) static_cast<CModule*>(m_pModule)->ProcData(nFlag);
}

template <typename Module>
void CFundSideView<Module>::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    if (m_pModule) static_cast<CModule*>(m_pModule)->SetStockID(lStockID);
}

template <typename Module>
void CFundSideView<Module>::ApplyConfig() {
    if (m_pModule) static_cast<CModule*>(m_pModule)->ApplyConfig();
}

template <typename Module>
int CFundSideView<Module>::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    m_pModule->m_pOwner = this;
    m_pModule->Create(CRect(0, 0, 0, 0), this, kModuleId);
    return 0;
}

template <typename Module>
void CFundSideView<Module>::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (!m_pModule || !m_pModule->GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    m_pModule->MoveWindow(&rc, TRUE);
    m_pModule->ShowWindow(SW_SHOW);
}

template <typename Module>
void CFundSideView<Module>::OnPaint() {
    ValidateRect(nullptr);
}

template class CFundSideView<CStockLeftModule>;
template class CFundSideView<CStockRightModule>;

}  // namespace capflow

IMPLEMENT_DYNAMIC(CFundLeftView, CWnd)
IMPLEMENT_DYNAMIC(CFundRightView, CWnd)

void CFundLeftView::SetShowType(int type) {
    if (m_pModule) m_pModule->SetShowType(type);
}

void CFundLeftView::SetDateBeginEnd(LONG begin, LONG end, LONG count) {
    if (m_pModule) m_pModule->SetDateBeginEnd(begin, end, count);
}
