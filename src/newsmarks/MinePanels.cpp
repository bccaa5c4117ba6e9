#include "src/newsmarks/MinePanels.h"

CStockThemeView::CStockThemeView() : CPlaceholderPage("题材", "CStockThemeView", "newsmarks") {}
