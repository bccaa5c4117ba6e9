#include "src/capflow/FundsPanels.h"

#include <string>

void CFundsPanelPlaceholder::SetShowType(int type) {
    Record("SetShowType " + std::to_string(type));
}

void CFundsPanelPlaceholder::SetDateBeginEnd(LONG a, LONG b, LONG c) {
    Record("SetDateBeginEnd " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
}

CNewFundsStatMngView::CNewFundsStatMngView()
    : CFundsPanelPlaceholder("资金分析", "CNewFundsStatMngView", "capflow") {}

CFundLeftView::CFundLeftView() : CFundsPanelPlaceholder("资金流向", "CFundLeftView", "capflow") {}

CFundsStatMngView::CFundsStatMngView() : CPlaceholderPage("主力资金", "CFundsStatMngView", "capflow") {}
