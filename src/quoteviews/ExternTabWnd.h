#pragma once
// CExternTabWnd: the extended analysis area beside the main quote page's charts: a tab strip at
// its bottom over a stack of analysis panes from other libraries (fund flow, strategy, theme,
// order book, chip distribution, statistics, market monitor, market gauge). What it shows
// follows the stock kind (m_nShowMode):
//   0 ordinary stock  the strip (bottom 17 pixels) and the pane of the selected tab above it
//   1 index or block   fund statistics (6r + 2 high) over industry statistics; with the period
//                      chart the market gauge takes the bottom 375 pixels
//   2 fund             the market monitor below a band of 10r + 2 (12r + 2 in level-2 mode)
//   3 precious metal   nothing
// with r the child view's text height + 3. It requests nothing itself: it makes the panes
// once, places and shows them, and forwards the panel-view protocol to them. The view paints
// its margins and forwards to its module window CExternTabMoudle.
//
// Tab codes: 1 fund-flow analysis (fund-flow summary with the period chart), 2 strategy,
// 3 theme, 4 chip distribution (a tab of its own only with the period chart), 5 order book,
// 6 entrusted orders (a slot never filled: no pane), 7 fund-flow summary (chip distribution
// with the period chart).

#include "src/quoteviews/SideStripMoudle.h"
#include "src/panelbase/PanelView.h"
#include "src/quoteviews/SideTabView.h"
#include "src/widgets/GridTab.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <vector>

class CCostMngView;
class CDaPanMaLiBiao;
class CFundLeftView;
class CFundsStatCoreMngView;
class CFundsStatView;
class CHisQuotes;
class CInduStatView;
class CMarketMonitorMng;
class CNewFundsStatMngView;
class CStockTacticsView;
class CStockThemeView;
struct CQuoteTableTabItem;

class CExternTabMoudle : public CSideStripMoudle {
    DECLARE_DYNAMIC(CExternTabMoudle)

public:
    // The values of quoteviews::SideStockKind.
    enum ShowMode { kOrdinary = 0, kIndexOrBlock = 1, kFund = 2, kMetals = 3 };
    static constexpr int kStripHeight = 17;
    static constexpr int kGaugeHeight = 375;
    static constexpr UINT kFirstPaneId = 2000;

    CExternTabMoudle();
    ~CExternTabMoudle() override;

    // CModule overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    static int ShowModeOf(LONG stockId);
    // The items of the quote type (the last, "筹码", never a tab of its own at first).
    static std::vector<CQuoteTableTabItem> ItemsFor(LONG hqType);

    void Layout();
    void ShowSelected();
    void SetCharType(int type);
    void SetHistoryQuote(CHisQuotes* chart);
    void MouseMove(short position, double price);
    void OnSizeChange();
    void UpdateIndusStat(LONG a, int b, int c);
    void SetShowType(int type);
    void SetDateBeginEnd(LONG a, LONG b, LONG c);

    // The pane a tab code shows (before the chip-distribution special case), or null.
    CPanelView* PaneOfCode(int code) const;
    int ChipTabIndex() const;  // the index of the "筹码" item

    CmyGridTab m_wndTab;
    std::vector<CQuoteTableTabItem> m_arrItems;
    std::unique_ptr<CCostMngView> m_pCost;
    std::unique_ptr<CNewFundsStatMngView> m_pNewFunds;
    std::unique_ptr<CFundLeftView> m_pFundLeft;
    std::unique_ptr<CFundsStatCoreMngView> m_pCore;
    std::unique_ptr<CMarketMonitorMng> m_pMonitor;
    std::unique_ptr<CFundsStatView> m_pFundStat;
    std::unique_ptr<CInduStatView> m_pInduStat;
    std::unique_ptr<CStockTacticsView> m_pTactics;
    std::unique_ptr<CStockThemeView> m_pTheme;
    std::unique_ptr<CDaPanMaLiBiao> m_pGauge;
    CPanelView* m_pEntrusted = nullptr;  // never filled
    CPanelView* m_pCurView = nullptr;
    LONG m_nStockID = -1;
    int m_nShowMode = kOrdinary;
    int m_nTopOffset = 0;
    int m_bKLine = 0;
    bool m_bChartTyped = false;  // a chart type has been given (SetCharType)
    int m_bCostShown = 0;
    CHisQuotes* m_pHisQuotes = nullptr;
    short m_nCursorPos = -1;
    double m_dPrice = 0;
    CRect m_rcTab;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

    // CSideStripMoudle overrides
    void OnTabChosen() override { ShowSelected(); }

private:
    // Every created pane (the gauge is a module window, apart), in creation order.
    std::vector<CPanelView*> Panes() const;
    // The panes the data protocol always reaches (null entries for panes not made): the market
    // monitor, the two statistics panes, the chip pane, fund-flow analysis, theme, strategy and
    // fund-flow summary.
    std::vector<CPanelView*> DataPanes() const;
    void FillTabs();
    void FillChartTabs();
    int SelectedTab();
    bool StripHasChipTab();
    void ShowChipFull();
    void FeedChip();
    bool GaugeVisible() const;
};

class CExternTabWnd : public CSideTabView<CExternTabMoudle> {
    DECLARE_DYNAMIC(CExternTabWnd)

public:
    CExternTabWnd();
    ~CExternTabWnd() override;

    // Selects a tab, clamped to 0 .. count - 1; the control's result, -1 without module.
    int SetCurSel(int index);
    short get_TabType() { return 0; }
    void SetCharType(int type);
    void SetHistoryQuote(CHisQuotes* chart);
    void MouseMove(LONG position, double price);
    void OnSizeChange();
    void UpdateIndusStat(LONG a, int b, int c);
    void SetShowType(int type);
    void SetDateBeginEnd(LONG a, LONG b, LONG c);
    void RDNew() {}
    void LocateBargins(LONG) {}
};
