#pragma once
// The information mine's panel views of the main quote page: the tactics panel and the theme
// panel.

#include "src/newsmarks/StockTacticsView.h"
#include "src/newsmarks/StockThemeView.h"
