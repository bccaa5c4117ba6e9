#pragma once
// CCostMode: the drawn module that shows the chip distribution of the stock in the period chart
// next to it. It is bound to that chart's controller (CHisQuotes) and its main price pane; on
// every cursor move it copies the controller's bars when they changed, runs the calculator over
// a window that ends at the cursor bar and repaints. Painting lays the bins out on the rows of
// the chart's price band (on the distribution's own price scale: the band's top row is the
// highest binned price, its bottom row the lowest) and draws, in one of two modes, one
// horizontal bar per row, the 20/50/80 % price lines and a legend of shares. The header shows
// the stock code and three small buttons: distribution view, profit/loss view and settings.
//
// It requests nothing: it works from the bars the chart already holds. User-interface thread
// only; m_lock (recursive) guards the calculator, the bar copy and the point lists.

#include "src/chipdist/CostCalc.h"
#include "src/chipdist/CostConfig.h"

#include "src/panelbase/Module.h"
#include "src/stockdb/StockRecords.h"

#include "platform/core/Sync.h"

#include <vector>

class CHisChartModule;
class CHisQuotes;
class CStock;

// One laid-out row of a distribution: bar length, pixel row, and 1 when the row's price lies
// above the cursor bar's close (chips in loss).
struct tagPointInfoCost {
    double x;
    double y;
    int kind;
};

class CCostMode : public CModule {
public:
    enum { kPointsAll = 0, kPointsRecent1, kPointsRecent2, kPointsRecent3, kPointsEarlier, kPointLists };

    CCostMode();
    ~CCostMode() override;

    // CModule overrides
    void init() override {}
    void Draw(CDC* pDC, int erase) override;
    void Size(CRect rc) override;
    int KeyDown(UINT) override { return 0; }
    void LButtonDown(CPoint pt) override;
    void RequestData() override {}
    // Resets the header: no stock, band and buttons cleared, mode 0, third button RGB(0,160,160).
    void RemoveData(int nFlag) override;
    void ProcData(int) override {}
    void SetStockID(LONG lStockID) override;
    // Re-reads the settings file into m_config and repaints.
    void ApplyConfig() override;

    // Binds a controller (not owned) and its first pane, and takes its stock. Null unbinds.
    void BindHisQuotes(CHisQuotes* quotes);
    // The chart's cursor moved to bar (an index into its drawn bars) at price.
    void OnCursorMove(short bar, float price);
    // Re-reads the chart pane's price band (when a pane is bound).
    void ReadChartExtent();
    // Lays the bins out on the band's rows and places the marker rows (Draw runs it).
    void LayoutPoints();

    // ---- drawing parts (Draw runs them in this order) ----
    void DrawHeader(CDC* pDC);
    void DrawProfitLoss(CDC* pDC);
    void DrawDistribution(CDC* pDC);
    void DrawLegend(CDC* pDC);

    // ---- state ----
    CHisQuotes* m_pHisQuotes = nullptr;   // bound controller, not owned
    CHisChartModule* m_pChart = nullptr;  // its first pane, not owned
    CRITICAL_SECTION m_lock;
    CRect m_rcText;       // legend area: the module rectangle as last sized
    CRect m_rcButton[3];  // the header buttons
    COLORREF m_btnColor[3];
    int m_nMode = 0;  // 0 distribution view, 1 profit/loss view
    CStock* m_pStock = nullptr;
    int m_yTop = 0;     // first row of the chart pane's plotting band
    int m_yBottom = 0;  // one past its last row
    float m_fTopPrice = 0;
    float m_fBottomPrice = 0;
    COLORREF m_crTotal;
    int m_nCellMargin = 0;  // the child view's character height + 1
    short m_nLastBar = -1;
    float m_fLastPrice = -1;
    std::vector<CHisDay> m_pBars;  // private copy of the controller's bars; empty = none
    int m_nShownBegin = -1;        // the controller's visible range the copy was made for
    int m_nShownEnd = -1;
    int m_nBarCount = 0;
    tagCostConfig m_config;
    CCostCalc m_calc;
    std::vector<tagPointInfoCost> m_points[kPointLists];
    int m_yCur = -1;
    int m_y20 = -1;
    int m_y50 = -1;
    int m_y80 = -1;
    int m_yRef = -1;

protected:
    // Runs the settings dialog on config; IDOK when the user confirmed it.
    virtual INT_PTR EditConfig(tagCostConfig& config);

private:
    // What the bar copy was made from, besides the visible range: a reload of the chart (new
    // period, adjustment, fresh bars) with the same range must not leave stale bars behind.
    struct CopyKey {
        int count = -1;
        short period = -1;
        int power = -1;
        CHisDay first{};
        CHisDay last{};
    };
    CopyKey KeyOf(const CHisQuotes& quotes) const;
    bool SameKey(const CopyKey& a, const CopyKey& b) const;
    void FreeBars();
    // OnCursorMove's recalculation at bar (the lock held).
    void Recalc(short bar);
    void InvalidateHost();

    CopyKey m_copyKey;
};
