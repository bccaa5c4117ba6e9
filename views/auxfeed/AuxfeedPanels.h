#pragma once
// The precious-metals panels the terminal creates and drives through the panel-view protocol:
// a contract's quote board and its trades.

#include "views/auxfeed/L1QuoteViewG.h"
#include "views/auxfeed/SBarViewG.h"
