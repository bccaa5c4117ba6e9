#pragma once
// What the main quote page needs of its two charts and of its top tab bar, as seams: the
// intraday chart lives below this library and is adapted here; the period (K-line) panel view
// and the top tab bar are built elsewhere and installed by the terminal at start-up through the
// makers below. Tests install fakes. A maker left null means "no such part": the page works on
// without it.

#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"

#include <memory>

class CCmdUI;
class CMainHQMoudle;
class CHisQuotes;
class IOLQuotesMineData;
class CModule;
class CPanelView;
class CWnd;

namespace quoteviews {

// One chart of the page (mode 0 intraday, 1 period), as the page drives it.
class IMainHQChart {
public:
    virtual ~IMainHQChart() = default;
    // The chart's panel view; the page creates its window and hands it the panel protocol.
    virtual CPanelView* View() = 0;
    // The chart's drawn module, null when it has none yet.
    virtual CModule* Module() = 0;
    // The overlay switch: while on, overlay messages add and remove reference stocks.
    virtual void SetOverlaySwitch(int on) = 0;
    virtual int OverlaySwitch() = 0;
    // Copies the page's size flags into the chart module.
    virtual void SetSizeFlags(int large, int largeVer, int mid) = 0;
    virtual void SetLargeFlag(int large) = 0;
    // Bars (period) or minutes (intraday) held, 16 bit; the cursor position, -1 without cursor.
    virtual short BarCount() = 0;
    virtual short CursorPos() = 0;
    // Reference (overlay) stocks: 1 when done or found.
    virtual int RefStocksAdd(LONG id) = 0;
    virtual int RefStocksRemove(LONG id) = 0;
    virtual int RefStocksFind(LONG id) = 0;
    virtual void RefStocksRemoveAll() = 0;
    // The period chart's controller for the chip distribution (null for the intraday chart).
    virtual CHisQuotes* HistoryQuote() { return nullptr; }
    // The chart view's information-mine data, which the information bar follows (null: none).
    virtual IOLQuotesMineData* MineData() { return nullptr; }
    // The chart's two automatic overlays (market index, industry index); false: it has none.
    virtual bool OverlayFlags(bool& /*market*/, bool& /*industry*/) { return false; }
    // Period chart only: its tab type, its data type (day bars, weeks, ...), its layout load.
    virtual void SetHQTypeSort(int) {}
    virtual short GetDataType() { return 0; }
    virtual int GetMainChartStyle() { return -1; }
    // Switches the chart module to the stock's replay records (drawn once first) and back.
    virtual void EnterReplayData(LONG stockId) = 0;
    virtual void LeaveReplayData() = 0;
    // HHMMSS of the last replay record the chart holds, 0 without one.
    virtual int LastReplayTime() { return 0; }
    // Menu commands 32807, 32808, 30301 to 30319 and their update handlers.
    virtual int OnMenu(UINT id) = 0;
    virtual int OnUpdateMenu(CCmdUI* ui) = 0;
};

// Makes the chart of a mode (0 intraday, 1 period), without a window; null: that chart is not
// available (for mode 0 the page then makes its own intraday chart).
using MainHQChartMaker = std::unique_ptr<IMainHQChart> (*)(int mode);
extern MainHQChartMaker g_pMainHQChartMaker;

// The top tab bar above the chart, 24 pixels high.
class IMainHQTopBar {
public:
    virtual ~IMainHQTopBar() = default;
    // Places the bar at (0, 0) with that width.
    virtual void Resize(int width) = 0;
};
// Creates the bar as a child of the page's module window; null when it cannot (the page works
// on without a bar).
using MainHQTopBarMaker = std::unique_ptr<IMainHQTopBar> (*)(CMainHQMoudle* page, CWnd* parent);
extern MainHQTopBarMaker g_pMainHQTopBarMaker;

// Whether the period chart takes a common command (installed with the period chart's maker).
extern bool (*g_pPeriodChartCanDeal)(UINT id);
// Whether the chart of a mode takes a common command; the chart need not exist.
bool MainHQChartCanDeal(int mode, UINT id);

// The intraday chart as the page drives it (the default for mode 0).
std::unique_ptr<IMainHQChart> MakeIntradayChart();

}  // namespace quoteviews
