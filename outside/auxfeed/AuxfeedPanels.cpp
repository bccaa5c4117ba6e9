#include "outside/auxfeed/AuxfeedPanels.h"

CL1QuoteViewG::CL1QuoteViewG() : CPlaceholderPage("贵金属报价", "CL1QuoteViewG", "auxfeed") {}

CSBarViewG::CSBarViewG() : CPlaceholderPage("贵金属成交", "CSBarViewG", "auxfeed") {}
