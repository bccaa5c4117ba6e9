#pragma once
// The main quote page's arithmetic, free of windows: the stock kind and layout mode that decide
// the right bar, the placement of every part in a client area, the two exclusive size flags and
// their cycle, the first-run sizes from the screen, and the replay clock (stepping over the
// midday break, the clamp to the last replay record, the quick step).

#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

class CStock;

namespace quoteviews {

// The right bar's stock kind: 2 fund, 1 index or sector index, 0 any other (or no) stock.
int MainHQStockKind(const CStock* stock);

// The size flags the page keeps in "config_hq.ini".
struct MainHQFlags {
    int large = 0;     // nonzero: the chart fills the page
    int mid = 0;       // 1: no extended analysis column
    int largeVer = 0;  // 1: the chart takes its column's full height
};

// 1 mid chart or precious metals (market 3 or 4), 2 large chart, else 0.
int MainHQLayoutMode(const MainHQFlags& flags, int market);

// The widths and heights the page remembers.
struct MainHQSizes {
    int barWidth = 262;     // extended analysis column; in mode 1 the right bar
    int quoteWidth = 226;   // right bar in mode 0
    int queueHeight = 150;  // linked-stock strip under the chart
};

constexpr int kTopBarHeight = 24;
constexpr int kFinanceHeight = 174;

// What the layout places a part in. A part left out keeps an empty rectangle.
// The least main chart the page keeps when the window is too small for every part at its size.
constexpr int kMinChartWidth = 320;
constexpr int kMinChartHeight = 240;
// The least width of a side column the layout narrows: the least a dragged edge leaves it.
constexpr int kMinSideWidth = 150;

struct MainHQRects {
    CRect topBar;   // width of the main column, 24 high
    CRect chart;    // the main chart
    CRect queue;    // linked-stock strip (empty when the vertical large flag is set)
    CRect extern_;  // extended analysis column (mode 0 only)
    CRect board;    // level-1 or level-2 quote board
    CRect finance;  // finance summary (stock kind 1, level-1 board only)
    CRect sideTab;  // level-1 or level-2 side tab
    bool rightBar = false;
};

// The layout inputs beside the size: which boards exist decides the right bar's stacking.
struct MainHQLayoutInput {
    int width = 0;
    int height = 0;
    MainHQFlags flags;
    MainHQSizes sizes;
    int stockKind = 0;
    int market = 0;
    LONG hqType = 1;          // 1 level-1 panels, 2 level-2 panels
    int rowHeight = 15;       // the child view's text line height + 3
    bool hasL1Board = true;   // the level-1 board is placed first when it exists
    bool hasL2Board = false;  // else the level-2 board
    bool hasFinance = true;
};

// Places the parts; all rectangles empty when width or height is 0. The chart keeps the larger
// share: side columns whose stored widths would leave it narrower than they are give way.
MainHQRects LayoutMainHQ(const MainHQLayoutInput& in);

// Setting the large flag nonzero clears mid; setting mid to 1 clears large.
void SetMainHQLarge(MainHQFlags& flags, int large);
void SetMainHQMid(MainHQFlags& flags, int mid);
// normal -> mid -> large (2) -> normal.
void CycleMainHQSize(MainHQFlags& flags);
// The Tab key's next large flag: level-1 between 0 and 2, level-2 0 -> 1 -> 2 -> 0; the period
// chart takes only 0 or 2.
int NextTabLargeFlag(int large, LONG hqType, int chartMode);

// First run ("BARWINWIDTH" -1): the three widths from the screen size, and the period chart's
// four pane heights.
MainHQSizes FirstRunSizes(int cx, int cy);
struct FirstRunPanes {
    int chart1 = 0, chart2 = 0, chart3 = 0, chart4 = 0;
};
FirstRunPanes FirstRunPaneHeights(int cy);

// ---- replay clock ----
constexpr int kReplayOpen = 93000;
constexpr int kReplayClose = 150000;
constexpr int kMiddayBreak = 113000;
constexpr int kAfternoonOpen = 130000;
// Adds s seconds to an HHMMSS time and keeps it inside the session: never before 09:30, never
// after 15:00, never inside the midday break (the morning's end going back, the afternoon's
// start going forward).
int AdvanceReplayTime(int hhmmss, int seconds);
// The replay time held at the last replay record's time when it reached it (last 0: none).
int ClampReplayTime(int hhmmss, int lastRecordTime);
// "Review_Pos" 2 to 10 gives 30 s per unit, anything else 10 s.
int ReplayQuickStep(int reviewPos);
// The time of the last 208-byte replay record, 0 when the count or the bytes held do not cover
// one, or when the time is not a session time.
int LastReplayRecordTime(const char* records, size_t bytes, int count);

}  // namespace quoteviews
