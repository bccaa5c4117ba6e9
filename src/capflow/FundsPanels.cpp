#include "src/capflow/FundsPanels.h"

CFundsStatMngView::CFundsStatMngView() : CPlaceholderPage("主力资金", "CFundsStatMngView", "capflow") {}
