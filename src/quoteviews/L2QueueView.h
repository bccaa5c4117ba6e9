#pragma once
// CL2QueueView: the linked-stock and analysis side tab of the main quote page, in both quote
// modes: named tabs along the bottom and one panel of the current stock above them - the
// blocks the stock belongs to ("关联股票"), level-2 tick-by-tick trades ("逐笔成交", level-2 mode
// only), and for A shares the private-fund holders ("私募"), a finance analysis ("财务分析") and a
// dynamic valuation ("动态估值"). The view forwards to its module window CL2QueueMoudle, which
// owns the strip (with the library's icon 211 in its image list), the tab list and the panels.
//
// The strip is rebuilt on a stock change only when the new stock exists and the previous one
// is missing, either is an index, or exactly one of them is an A share.

#include "src/panelbase/PanelView.h"
#include "src/quoteviews/PanelSwitchMoudle.h"
#include "src/quoteviews/SideTabView.h"
#include "src/widgets/GridTab.h"

#include "platform/controls/ImageList.h"

#include <memory>
#include <vector>

class CStock;
struct CQuoteTableTabItem;

class CL2QueueMoudle : public CPanelSwitchMoudle {
    DECLARE_DYNAMIC(CL2QueueMoudle)

public:
    // Tab kinds; the panel index is kind - 1.
    enum Kind { kTicks = 1, kLinked = 2, kPrivateFunds = 3, kFinanceAnalysis = 4, kValuation = 5 };
    static constexpr int kPanelCount = 5;
    static constexpr int kStripHeight = 20;

    CL2QueueMoudle();
    // The current panel and each existing panel remove their data (RemoveData(1)) first.
    ~CL2QueueMoudle() override;

    // CModule overrides
    void SetStockID(LONG lStockID) override;

    // The tab list for a stock (null: none yet) in the current quote mode.
    static std::vector<CQuoteTableTabItem> TabsFor(const CStock* stock);
    // Whether a change between the two stocks rebuilds the strip.
    static bool NeedsRebuild(const CStock* previous, const CStock* next);
    void BuildTabs(const CStock* stock);
    void SwitchPanel(int index);
    // The user's tab choice: the panel of the strip's selected item.
    void ChooseTab();
    // Module rectangle and strip for a client area of cx x cy.
    void Layout(int cx, int cy);

    CmyGridTab m_wndTab;
    std::vector<CQuoteTableTabItem> m_arrTabs;
    CImageList m_ImageList;
    int m_nCurPanel = -1;
    int m_nPanelMode = -1;
    std::unique_ptr<CPanelView> m_pPanels[kPanelCount];
    int m_bIndexLike = 0;
    int m_bPrevIndexLike = 0;
    CPanelView* m_pView = nullptr;  // the owning view (bottom border flag)

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;

    // CSideStripMoudle overrides
    void OnTabChosen() override { ChooseTab(); }

private:
    CPanelView* MakePanel(int index);
    // Creates the panel of that index when missing; null when it cannot be made.
    CPanelView* EnsurePanel(int index);
};

class CL2QueueView : public CSideTabView<CL2QueueMoudle> {
    DECLARE_DYNAMIC(CL2QueueView)

public:
    // Every stock is passed on; the replay calls run the view's own handling, then the module's.
    CL2QueueView();
    ~CL2QueueView() override;

    // CPanelView overrides
    void ApplyConfig() override;  // lays the module out again, then the module's

    // Runs the tab choice for the tab the strip already highlights; the argument is not used.
    // 0, or -1 without module.
    int SetCurSel(int index);
};
