#pragma once
// The calls pricegrid makes on pages that other libraries build, through hooks the program
// installs: the main quote page (CMainHQView) and the multi-stock view (CMultiStockView), whose
// own classes pricegrid cannot name. Unset calls do nothing. The group picker is the group
// library's choose-group dialog unless a test puts another in its place.

#include "platform/core/WinDef.h"

class CGroup;
class CPanelView;
class CWnd;

namespace pricegrid {

struct MainQuotePageCalls {
    void (*setGroup)(CPanelView* page, CGroup& group) = nullptr;  // CMainHQView::SetGroup
    void (*queryValueByFields)(CPanelView* page) = nullptr;       // Request_QueryValueByFields
};
void SetMainQuotePageCalls(const MainQuotePageCalls& calls);
const MainQuotePageCalls& MainQuotePage();

struct MultiStockCalls {
    void (*setGroup)(CPanelView* page, CGroup& group) = nullptr;  // CMultiStockView::SetGroup
};
void SetMultiStockCalls(const MultiStockCalls& calls);
const MultiStockCalls& MultiStock();

// The group picker in its "groups holding this stock" mode (CSelectGroupDlg mode 4 with the
// stock as its associate): the number of groups chosen after OK, -1 when cancelled. Null puts
// the dialog back.
using PickGroupsOfStock = int (*)(CWnd* parent, LONG stockId);
void SetGroupPicker(PickGroupsOfStock pick);
int PickGroups(CWnd* parent, LONG stockId);

}  // namespace pricegrid
