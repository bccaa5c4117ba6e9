#pragma once
// The general display and behaviour options of "config_sys.ini", section "系统参数配置".
//
// The terminal loads them once at start-up (g_MyLoadSysConfig) and writes them back when the
// main frame closes (g_MySaveSysConfig); the settings dialog edits g_MySysConfig in memory and
// every chart, table and bar reads the fields it needs directly.

#include <cstdint>

// One field per key of the section, named after its key.
struct SysConfig {
    int IsShowOLUpDownPrice;    // intraday chart: show the limit-up and limit-down prices
    int IsShowOLTradeChange;    // intraday chart: show changes of the buy and sell orders
    int IsShowOLColorVol;       // intraday chart: colour the volume bars by zone
    int IsShowHisOftenTech;     // period chart: show the common-indicator switch
    int IsAutoConnectSvr;       // after the connection drops, choose a server again and connect
    int IsTableSelBlodBar;      // tables: draw the selected row as a solid bar
    int IsExitPopMsg;           // ask before the program exits
    int IsReceiveInfoPop;       // accept short-term alert prompts
    int8_t RefreshStatusTime;   // status-bar refresh interval in seconds: 3, 6 or 9
    int8_t MulStockChartCount;  // charts in the multi-stock view: 4, 9 or 16
    int IsShowScrollBar;        // show the scrolling information bar at start
    int IsShowLeftNavigation;   // quote table: navigation bar on the left
    int isShowNavKLine;         // analysis charts: navigation bar on the left
    int isRepaceVolMoney;       // tick list: traded amount instead of the number of trades
    int isNewFundMoney;         // new intraday fund-flow chart (takes effect after a restart)
};

// The options in use; zeros until g_MyLoadSysConfig runs.
extern SysConfig g_MySysConfig;

// Reads every key of the section with its default (a missing file or key gives the default),
// keeps the low 8 bits of the two 8-bit fields, copies isNewFundMoney into g_UseNewFundMode and
// turns IsShowScrollBar off for editions 701 and 702.
void g_MyLoadSysConfig();

// Writes every field to the section as decimal text, key by key ("IsReceiveInfoPop" before
// "IsExitPopMsg", which is the key order of a new file).
void g_MySaveSysConfig();

namespace appstate {

// The defaults of a missing file or key.
SysConfig DefaultSysConfig();

}  // namespace appstate
