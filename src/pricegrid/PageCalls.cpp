#include "src/pricegrid/PageCalls.h"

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
    return g_pickGroups ? g_pickGroups(parent, stockId) : -1;
}

}  // namespace pricegrid
