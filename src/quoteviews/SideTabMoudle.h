#pragma once
// CSideTabMoudle: the module window of a one-character side tab of the main quote page (level 1
// and level 2): the tab strip along its bottom and, above it, one panel of the current stock at
// a time. Each panel is made the first time its tab is chosen and afterwards only hidden and
// shown; the data protocol goes to the panel shown.
//
// The strip holds the full tab set (six tabs) or, for an index-like stock, the shorter index
// set. A stock change that switches between the two refills the strip; when the current tab is
// one whose panel differs between the sets, the panel is switched. The index-chart tab shows
// the market index of the stock instead of the stock itself.
//
// What a side tab adds: its strip, its tab sets as tables (the panel of each tab in either set,
// the maker of each panel), how a panel is created and first shown.

#include "src/quoteviews/PanelSwitchMoudle.h"

#include "platform/core/Geometry.h"

#include <array>
#include <memory>

class CTabWnd;

class CSideTabMoudle : public CPanelSwitchMoudle {
public:
    static constexpr int kPanelSlots = 6;
    static constexpr int kFullTabCount = 6;

    ~CSideTabMoudle() override;

    // CModule overrides
    void SetStockID(LONG lStockID) override;

    // Shows the panel of the current tab (hiding and cancelling the one shown).
    void SwitchPanel();
    // The panel slot the tab shows on this stock's strip, or -1 for none.
    int PanelOfTab(int tab) const;

    short m_nCurTab = 0;
    CRect m_rcPanel;
    std::unique_ptr<CPanelView> m_pPanels[kPanelSlots];
    int m_bIndexLike = 0;
    int m_bPrevIndexLike = 0;

protected:
    // A new panel (no window yet), or null.
    using PanelMaker = CPanelView* (*)();
    // The tab sets of a side tab.
    struct TabSet {
        int indexTabCount;                           // tabs of the index set
        int firstKindTab;                            // from this tab on, a tab's panel depends on the set
        int indexChartTab;                           // the tab that shows the stock's market index
        std::array<int, kFullTabCount> fullPanels;   // the panel slot of each tab (-1: none)
        std::array<int, kFullTabCount> indexPanels;  // the same for an index-like stock
        std::array<PanelMaker, kPanelSlots> makers;  // what makes the panel of each slot
    };
    explicit CSideTabMoudle(const TabSet& tabs) : m_tabs(tabs) {}

    // Each existing panel removes its data (RemoveData(1)) and is destroyed. A side tab calls it
    // from its destructor, while its strip still exists.
    void DestroyPanels();

    virtual CTabWnd& Strip() = 0;
    virtual void FillStrip(bool indexLike) = 0;
    // Creates the window of a panel just made; false when it cannot be made.
    virtual bool CreatePanel(CPanelView& panel, int slot) = 0;
    // Hands the panel now current its stock (and asks for its data) as it is shown.
    virtual void ShowPanel(CPanelView& panel, int slot) = 0;
    // Hands the panel shown the new stock on a stock change.
    virtual void PassStock(LONG lStockID);

    // The strip's tab count (0 before it exists).
    int StripCount();
    // Shows an intraday chart panel in the side tabs' compact form, on the stock or its market
    // index.
    void ShowChart(CPanelView& panel, bool marketIndex);

    // CSideStripMoudle overrides
    // A tab other than the current one shows its panel and asks for its data.
    void OnTabChosen() override;

    TabSet m_tabs;
};
