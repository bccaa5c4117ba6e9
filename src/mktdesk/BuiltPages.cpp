#include "src/mktdesk/BuiltPages.h"

#include "src/blocksets/SelectGroupDlg.h"

#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/BarPVView.h"
#include "src/quotepanels/BargainView.h"
#include "src/quotepanels/DayView.h"
#include "src/shellhost/PageRegistry.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"

namespace mktdesk {

void RegisterBuiltPages() {
    // The child view's quote table shows the first two column-set tabs on its left.
    shellhost::RegisterPageClass("CQuoteTableView", [] {
        auto* table = new CQuoteTableView;
        table->SetShowTabNum(2);
        return table;
    });
    shellhost::RegisterPageClass("CQuoteTablePackingView", [] { return new CQuoteTablePackingView; });
    shellhost::RegisterPageClass("CBargainView", [] { return new CBargainView; });
    shellhost::RegisterPageClass("CBarPVView", [] { return new CBarPVView; });
    shellhost::RegisterPageClass("CDayView", [] { return new CDayView; });
    // The child view's web pages are of kind -1.
    shellhost::RegisterPageClass("CWebPageMngCtrl", [] { return new CWebPageMngCtrl(-1); });
    shellhost::RegisterPageClass("CWebPageMngCtrlEx", [] { return new CWebPageMngCtrlEx; });
}

bool ChooseGroupsByDialog(CWnd* parent, std::vector<std::pair<CString, CString>>& chosen) {
    CSelectGroupDlg dialog(parent);
    dialog.m_nMode = 1;
    if (dialog.DoModal() != IDOK) return false;
    for (const SelectedGroup& group : dialog.m_arrResult)
        chosen.emplace_back(group.m_strClassName, group.m_strGroupName);
    return true;
}

LONG QuoteTableSelectedStock(CPanelView* page) {
    auto* table = dynamic_cast<CQuoteTablePage*>(page);
    return table ? table->SelectedStock() : -1;
}

}  // namespace mktdesk
