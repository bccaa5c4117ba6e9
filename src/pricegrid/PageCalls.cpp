#include "src/pricegrid/PageCalls.h"

#include "src/blocksets/SelectGroupDlg.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelLinks.h"

#include "src/appstate/GlobalState.h"

namespace pricegrid {
namespace {

MainQuotePageCalls g_mainQuotePage;
MultiStockCalls g_multiStock;
PickGroupsOfStock g_pickGroups = nullptr;

}  // namespace

void SetMainQuotePageCalls(const MainQuotePageCalls& calls) {
    g_mainQuotePage = calls;
}

const MainQuotePageCalls& MainQuotePage() {
    return g_mainQuotePage;
}

void SetMultiStockCalls(const MultiStockCalls& calls) {
    g_multiStock = calls;
}

const MultiStockCalls& MultiStock() {
    return g_multiStock;
}

int OpenStockPage(CPanelView* sender, LONG stockId, CGroup* group) {
    CChildView* child = g_MyChildView;
    if (stockId <= 0 || !child) return 0;
    if (sender && sender->get_layout_view_type() == 1) {
        shellhost::TellLayoutStock(sender, 1, stockId);
        return 1;
    }
    child->ActivePanelView(3, 0);
    if (CPanelView* page = child->m_pCurView) {
        const MainQuotePageCalls& calls = MainQuotePage();
        if (calls.setGroup && group) calls.setGroup(page, *group);
        page->SetStockID(stockId);
        page->RequestData();
        if (calls.queryValueByFields) calls.queryValueByFields(page);
    }
    return 1;
}

void TellLayoutSelected(CPanelView* sender, LONG stockId) {
    if (stockId == 0 || !sender || sender->get_layout_view_type() != 1) return;
    shellhost::TellLayoutStock(sender, 0, stockId);
}

void SetGroupPicker(PickGroupsOfStock pick) {
    g_pickGroups = pick;
}

int PickGroups(CWnd* parent, LONG stockId) {
    if (g_pickGroups) return g_pickGroups(parent, stockId);
    CSelectGroupDlg dialog(parent);
    dialog.m_nMode = 4;
    dialog.SetAssociate(stockId);
    if (dialog.DoModal() != IDOK) return -1;
    return static_cast<int>(dialog.m_arrResult.size());
}

}  // namespace pricegrid
