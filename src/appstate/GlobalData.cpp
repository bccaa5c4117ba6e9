/*
 * Defines the shared containers, which start empty until other code fills them.
 */
#include "src/appstate/GlobalData.h"

CStringArray g_MyArrayNotPpword;
CStringArray g_MyArrayppword;
CArray<int> g_TradeDatesArray;
CPtrArray g_MyElfGroupArray;
