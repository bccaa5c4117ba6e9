#include "outside/tapewatch/TapeWatch.h"

CMarketMonitorMng::CMarketMonitorMng() : CPlaceholderPage("盘中监控", "CMarketMonitorMng", "tapewatch") {}
