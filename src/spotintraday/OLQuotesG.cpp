#include "src/spotintraday/OLQuotesG.h"

COLQuotesG::COLQuotesG() : CPlaceholderPage("贵金属分析图", "COLQuotesG", "spotintraday") {}
