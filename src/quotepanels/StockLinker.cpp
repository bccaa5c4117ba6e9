#include "src/quotepanels/StockLinker.h"

#include "src/quotepanels/StockLinkerMode.h"

#include "src/shellhost/ChildView.h"

#include "platform/afx/WindowDc.h"

IMPLEMENT_DYNAMIC(CStockLinker, CPanelView)

namespace {
constexpr UINT kModuleId = 10;
}

CStockLinker::CStockLinker() = default;

CStockLinker::~CStockLinker() {
    if (m_pMode) {
        m_pMode->RemoveData(1);
        if (m_pMode->GetSafeHwnd()) m_pMode->DestroyWindow();
        m_pModule = nullptr;
        delete m_pMode;
    }
}

BOOL CStockLinker::Create(CRect rc, CWnd* pParent, UINT nID) {
    return CPanelView::Create(rc, pParent, nID, nullptr);
}

int CStockLinker::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    m_pMode = new CStockLinkerMode;
    m_pModule = m_pMode;
    m_pMode->m_pOwner = this;
    m_pMode->Create(CRect(0, 0, 200, 20), this, kModuleId);
    return 0;
}

void CStockLinker::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (m_pMode && m_pMode->GetSafeHwnd()) m_pMode->MoveWindow(0, 0, cx, cy);
}

BOOL CStockLinker::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CStockLinker::OnPaint() {
    CPaintDC dc(this);
}

void CStockLinker::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pMode) m_pMode->KeyDown(nChar);
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CStockLinker::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (CModule::m_pChildView) CModule::m_pChildView->RemovePanelView(0);
    CPanelView::OnLButtonDblClk(nFlags, point);
}

void CStockLinker::SetBlockNonSystemGroup(const char* className, const char* groupName) {
    if (m_pMode) m_pMode->SetBlockNonSystemGroup(className, groupName);
}

void CStockLinker::SetBlockSystemGroup(unsigned command) {
    if (m_pMode) m_pMode->SetBlockSystemGroup(command);
}

void CStockLinker::RequestData() {
    if (m_pMode) m_pMode->RequestData();
}

void CStockLinker::RemoveData(int nFlag) {
    if (m_pMode) m_pMode->RemoveData(nFlag);
}

void CStockLinker::ProcData(int nFlag) {
    if (m_pMode) m_pMode->ProcData(nFlag);
}

void CStockLinker::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    if (m_pMode) m_pMode->SetStockID(lStockID);
}

int CStockLinker::Input(CString text) {
    return text == "02" ? 1 : 0;
}

void CStockLinker::ApplyConfig() {
    if (m_pMode) m_pMode->ApplyConfig();
}

void CStockLinker::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    if (!msg || msg->sender == this || !m_pMode || msg->type != 5 || !msg->data) return;
    const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
    m_pMode->SetBlockNonSystemGroup(row->className, row->groupName);
}

BOOL CStockLinker::PreTranslateMessage(MSG* pMsg) {
    // The panel view's own key handling is skipped: the grid and the tabs take their keys.
    return CWnd::PreTranslateMessage(pMsg);
}
