#pragma once
// The level-2 depth panels the terminal creates and drives through the panel-view protocol:
// the ten-level quote board, the tick-by-tick trades, the order queues at the best levels and
// each order as it arrives.

#include "views/depthpanels/L2EachOrderView.h"
#include "views/depthpanels/L2QueueOrderView.h"
#include "views/depthpanels/L2QuoteView.h"
#include "views/depthpanels/L2TickView.h"
