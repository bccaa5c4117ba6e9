#include "src/pickpool/OptPoolViews.h"

#include "src/pickpool/OptPoolModule.h"
#include "src/pickpool/OptPoolTab.h"

#include "src/blocksets/Group.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"

COptPoolPageBase::COptPoolPageBase(int kind) : m_pModule(std::make_unique<COptPoolModule>(kind)) {
    m_pModule->m_pView = this;
}

COptPoolPageBase::~COptPoolPageBase() {
    m_pModule.reset();
}

int COptPoolPageBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    m_pModule->Create(CRect(0, 0, 0, 0), this, pickpool::kTabWindowId);
    return 0;
}

void COptPoolPageBase::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (!m_pModule->GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    m_pModule->MoveWindow(&rc, TRUE);
}

void COptPoolPageBase::OnPaint() {
    CPaintDC dc(this);
}

void COptPoolPageBase::RequestData() {
    m_pModule->RequestData();
}

void COptPoolPageBase::RemoveData(int nFlag) {
    m_pModule->RemoveData(nFlag);
}

void COptPoolPageBase::ProcData(int nFlag) {
    m_pModule->ProcData(nFlag);
}

void COptPoolPageBase::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_pModule->SetStockID(lStockID);
}

COptPoolView::COptPoolView() : COptPoolPageBase(0) {}

void COptPoolView::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    if (!msg || msg->sender == this || msg->type != 5 || !msg->data) return;
    const auto* names = static_cast<const CString*>(msg->data);
    CGroup group;
    group.m_strClassName = names[0];
    group.m_strGroupName = names[1];
    group.m_dwType = 0;
    group.m_nSortID = 0;
    group.m_cSortDir = 0;
    group.init();
    m_pModule->OnBlockChosen(&group);
}

COptPool_block_view::COptPool_block_view() : COptPoolPageBase(1) {}

COptPool_shortterm_View::COptPool_shortterm_View() : COptPoolPageBase(2) {}

COptPool_recent_view::COptPool_recent_view() : COptPoolPageBase(3) {}
