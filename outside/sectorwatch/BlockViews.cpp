#include "outside/sectorwatch/BlockViews.h"

CBlockBarView::CBlockBarView() : CPlaceholderPage("板块监控", "CBlockBarView", "sectorwatch") {}

CBlockRoundView::CBlockRoundView() : CPlaceholderPage("板块轮动", "CBlockRoundView", "sectorwatch") {}
