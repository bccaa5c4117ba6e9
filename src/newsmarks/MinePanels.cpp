#include "src/newsmarks/MinePanels.h"

CStockTacticsView::CStockTacticsView() : CPlaceholderPage("策略", "CStockTacticsView", "newsmarks") {}

CStockThemeView::CStockThemeView() : CPlaceholderPage("题材", "CStockThemeView", "newsmarks") {}
