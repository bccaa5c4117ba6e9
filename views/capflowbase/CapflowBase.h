#pragma once
// The fund-flow base panels, as their hosts include them: the fund statistics band and the
// industry statistics of an index's extended column, the order-book analysis of a stock and
// the market's real-time broadcast.

#include "views/capflowbase/FundsStatCoreMngView.h"
#include "views/capflowbase/FundsStatView.h"
#include "views/capflowbase/InduStatView.h"
#include "views/capflowbase/RtimeHqBroadCastView.h"
