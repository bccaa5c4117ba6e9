#pragma once
// The fund-flow panel views capflow gives the rest of the terminal: CNewFundsStatMngView
// (market fund statistics), CFundLeftView and CFundRightView (one stock's fund flow) and
// CFundsStatMngView (the older fund statistics pane of the custom layouts).

#include "src/capflow/FundSideViews.h"
#include "src/capflow/FundsStatMngView.h"
#include "src/capflow/NewFundsStatMngView.h"
