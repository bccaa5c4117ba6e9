#pragma once
// The value panels, as their hosts include them: the finance analysis and the dynamic
// valuation of a stock (side tabs and layout cells) and the value radar page (view type 14).

#include "views/worthscope/DynamicValueView.h"
#include "views/worthscope/StockFinanceAnalView.h"
#include "views/worthscope/ValueRaderView.h"
