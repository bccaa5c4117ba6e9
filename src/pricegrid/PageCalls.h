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

// Opens a stock as the quote table's Enter and double-click do: inside a custom layout (the
// sender's layout view type 1) the layout's panes are told that the row was opened (pane message
// type 1, {id, 1, null, null, 1}); elsewhere the child view switches to the main quote page,
// which takes `group` as the list its paging runs through (null: it keeps its own), the stock,
// its requests and the value query. 1 when a stock was opened, 0 (nothing done) for stock id 0
// or without the child view.
int OpenStockPage(CPanelView* sender, LONG stockId, CGroup* group);
// Inside a custom layout, tells the layout's panes that the sender's row of a stock was selected
// (pane message type 0, {id, 1, null, null, 1}), as the quote table's click does; nothing outside
// a layout, for stock id 0 or without the child view.
void TellLayoutSelected(CPanelView* sender, LONG stockId);

// The group picker in its "groups holding this stock" mode (CSelectGroupDlg mode 4 with the
// stock as its associate): the number of groups chosen after OK, -1 when cancelled. Null puts
// the dialog back.
using PickGroupsOfStock = int (*)(CWnd* parent, LONG stockId);
void SetGroupPicker(PickGroupsOfStock pick);
int PickGroups(CWnd* parent, LONG stockId);

}  // namespace pricegrid
