#include "src/pricegrid/PageCalls.h"

#include "src/blocksets/SelectGroupDlg.h"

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
