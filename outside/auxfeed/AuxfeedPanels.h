#pragma once
// The precious-metals panels the terminal creates and drives through the panel-view protocol:
// a contract's quote board and its trades.

#include "outside/auxfeed/L1QuoteViewG.h"
#include "outside/auxfeed/SBarViewG.h"
