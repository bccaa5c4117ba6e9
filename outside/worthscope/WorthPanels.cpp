#include "outside/worthscope/WorthPanels.h"

CStockFinanceAnalView::CStockFinanceAnalView()
    : CPlaceholderPage("财务分析", "CStockFinanceAnalView", "worthscope") {}

CDynamicValueView::CDynamicValueView() : CPlaceholderPage("动态估值", "CDynamicValueView", "worthscope") {}
