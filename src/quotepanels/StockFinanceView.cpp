#include "src/quotepanels/StockFinanceView.h"

#include "src/quotepanels/StockFinanceModule.h"

#include "src/shellhost/ChildView.h"

IMPLEMENT_DYNAMIC(CStockFinanceView, CPanelView)

namespace {
constexpr UINT kModuleId = 10;
}

CStockFinanceView::CStockFinanceView() = default;

CStockFinanceView::~CStockFinanceView() = default;

int CStockFinanceView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    CreateModule(CRect(0, 0, 200, 20), kModuleId).SetStockID(quotepanels::kFinanceFirstStock);
    return 0;
}

int CStockFinanceView::Input(CString text) {
    return text == "02" ? 1 : 0;
}

void CStockFinanceView::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pHosted) m_pHosted->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}

void CStockFinanceView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pHosted) m_pHosted->LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}

void CStockFinanceView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (CModule::m_pChildView) CModule::m_pChildView->RemovePanelView(0);
    CPanelView::OnLButtonDblClk(nFlags, point);
}
