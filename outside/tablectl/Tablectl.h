#pragma once
// tablectl: the maker's grid library.
//
//   CField   painter of one quote cell; its static DrawStatusBarFloat draws a number of the
//            status bar's index tickers

#include "outside/tablectl/Field.h"
