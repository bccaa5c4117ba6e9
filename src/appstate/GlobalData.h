#pragma once
// Process-wide containers of appstate, constructed when the program starts and destroyed when
// it ends. Their loaders live with the data they load (word lists, trading dates, groups).

#include "platform/core/Collections.h"

extern CStringArray g_MyArrayNotPpword;  // lines of "cword.dat"
extern CStringArray g_MyArrayppword;     // lines of "ppword.dat"
extern CArray<int> g_TradeDatesArray;    // trading dates yyyymmdd (set by g_mySetTradeDatesArray)
extern CPtrArray g_MyElfGroupArray;      // filled and used by the stock-group subsystem only
