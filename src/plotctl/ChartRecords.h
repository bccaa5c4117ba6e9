#pragma once
// The records outside clients hand to the chart controls, copied byte for byte. Text fields are
// NUL-terminated GBK strings in fixed-width arrays; the sizes are those of the clients' layouts.

#include "platform/core/WinDef.h"

#include <cstdint>

// One block (industry) of the holding-ratio chart.
struct tagmyBRData {
    char szName[32];  // the key blocks are found by, compared ignoring ASCII case
    float fRatio;     // main-force holding ratio
};
static_assert(sizeof(tagmyBRData) == 36);

// The block group: copied whole into the chart and out again.
struct tagBlocksInfo {
    int32_t nReserved;      // kept, not read
    char szTitle[32];       // at most 31 characters
    char szSelectName[60];  // block to select at Init; empty for none
};
static_assert(sizeof(tagBlocksInfo) == 96);

// A clickable area of the holding-ratio chart: a block and its rectangle.
struct tagmyBRAreaInfo {
    tagmyBRData data;
    RECT rc;
};
static_assert(sizeof(tagmyBRAreaInfo) == 52);

// The stock of the minute line chart.
struct tagStockItem {
    char cReserved;
    char szCode[11];
    char szName[36];
    float fPreClose;    // the chart's base price
    int32_t nDecimals;  // decimals of prices
};
static_assert(sizeof(tagStockItem) == 56);

// One minute of the minute line chart.
struct tagmyMinuteData {
    uint32_t nId;    // must be non-zero
    uint32_t nTime;  // HHMMSS; must be non-zero
    char reserved[12];
    float fPrice;
    float fVolume;  // cumulative volume of the day, shares
    uint32_t nReserved;
    float fMark;  // non-zero: a mark is drawn on the price line
};
static_assert(sizeof(tagmyMinuteData) == 36);

// Records of the minute chart's second series: taken and not shown.
struct tagJueShaMinuteData {
    uint32_t nTime;
    float fPrice;
    int32_t nKind;
};

#pragma pack(push, 4)
// One bar of the histogram.
struct tagHistogramData {
    double dX;    // sort key and label; > 0
    double dY;    // bar height; > 0
    int32_t nId;  // matched by SetIndex
};
#pragma pack(pop)
static_assert(sizeof(tagHistogramData) == 20);

#pragma pack(push, 1)
// One tab of the tab strip.
struct tagTabItemData {
    int32_t nId;
    char szCaption[255];
};
#pragma pack(pop)
static_assert(sizeof(tagTabItemData) == 259);

// Layouts and looks of the tab strip.
enum tagTabCtrlStyle : int32_t {
    TabStyleHorzTab = 0,    // side by side, tab shape with cut lower corners
    TabStyleHorzFrame = 1,  // side by side, framed rectangles
    TabStyleVertTab = 2,    // stacked, cut left corners, vertical captions
    TabStyleVertNone = 3,   // stacked, nothing drawn
};
static_assert(sizeof(tagTabCtrlStyle) == 4);

// One slice of the pie chart.
struct tagPieChartData {
    double dValue;     // not negative
    char szName[200];  // not empty
    int32_t nId;       // shared by an item's inflow and outflow slices
    int32_t nPie;      // 0: upper (inflow) pie; else lower (outflow)
};
static_assert(sizeof(tagPieChartData) == 216);
