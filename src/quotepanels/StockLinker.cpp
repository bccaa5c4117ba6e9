#include "src/quotepanels/StockLinker.h"

#include "src/quotepanels/StockLinkerMode.h"

#include "src/shellhost/ChildView.h"

IMPLEMENT_DYNAMIC(CStockLinker, CPanelView)

namespace {
constexpr UINT kStockLinkerModuleId = 10;
}

CStockLinker::CStockLinker() = default;

CStockLinker::~CStockLinker() {
    if (m_pHosted) m_pHosted->RemoveData(1);
}

int CStockLinker::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    CreateModule(CRect(0, 0, 200, 20), kStockLinkerModuleId);
    return 0;
}

void CStockLinker::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (CModule::m_pChildView) CModule::m_pChildView->RemovePanelView(0);
    CPanelView::OnLButtonDblClk(nFlags, point);
}

void CStockLinker::SetBlockNonSystemGroup(const char* className, const char* groupName) {
    if (m_pHosted) m_pHosted->SetBlockNonSystemGroup(className, groupName);
}

void CStockLinker::SetBlockSystemGroup(unsigned command) {
    if (m_pHosted) m_pHosted->SetBlockSystemGroup(command);
}

int CStockLinker::Input(CString text) {
    return text == "02" ? 1 : 0;
}

void CStockLinker::ApplyConfig() {
    if (m_pHosted) m_pHosted->ApplyConfig();
}

void CStockLinker::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    if (!msg || msg->sender == this || !m_pHosted || msg->type != 5 || !msg->data) return;
    const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
    m_pHosted->SetBlockNonSystemGroup(row->className, row->groupName);
}

BOOL CStockLinker::PreTranslateMessage(MSG* pMsg) {
    // The panel view's own key handling is skipped: the grid and the tabs take their keys.
    return CWnd::PreTranslateMessage(pMsg);
}
