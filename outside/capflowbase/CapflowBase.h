#pragma once
// The fund-flow base panels, as their hosts include them: the fund statistics band and the
// industry statistics of an index's extended column, the order-book analysis of a stock and
// the market's real-time broadcast.

#include "outside/capflowbase/FundsStatCoreMngView.h"
#include "outside/capflowbase/FundsStatView.h"
#include "outside/capflowbase/InduStatView.h"
#include "outside/capflowbase/RtimeHqBroadCastView.h"
