#pragma once
// Small level-2 books and replies for the depth panels' tests.

#include "views/depthpanels/DepthWire.h"

#include "PanelsFixture.h"

#include <string>
#include <vector>

namespace depthtest {

// A book around `last` at 10:05:12: asks a cent apart above it with 1000, 1100, ... shares held
// by 2, 3, ... orders; bids a cent apart below it with 1500, 1600, ... shares held by 3, 4, ...
// orders; the queues split the best levels' volumes into that many orders.
depthpanels::DepthBook SmallBook(LONG id, float last);
// The reply body of a book; askQueueLength >= 0 sends an ask queue of that many 100-share orders.
std::string BookBody(const depthpanels::DepthBook& book, int askQueueLength = -1);
// An each-order reply body.
std::string OrdersBody(LONG id, int push, int total, int start,
                       const std::vector<depthpanels::L2Order>& orders);

}  // namespace depthtest
