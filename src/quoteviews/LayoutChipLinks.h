#pragma once
// The chip distribution cells of a custom layout and the period (K-line) chart cells they
// follow. A chip cell (CCostMngView) draws the distribution of the bars of one chart, on that
// chart's price rows, at the chart's cursor bar: it follows the first chart cell of its own link
// group (pre-order), else the first chart cell of the layout, else nothing (and says that it
// needs a chart cell in the layout). A chart cell is a
// pane whose period chart view (the history wrapper's embedded view, or the pane itself) has a
// controller (HisChartHooks::controller).
//
// Per followed chart one link is the chart's chip follower (HisChartHooks::setChipFollower):
// the chart's host notifications reach the cells through it, as the main quote page gets them
// for its own chip panel: the cursor bar and price (CostMouseMove), a size change of the chart
// (OnSizeChange) and its panes being rebuilt (ChaneHisWndNum: 1 let go, 0 bind again). A cell
// shows the chart's stock: when the layout gives it another (a chart fixed on an index, another
// link group) it is bound to the chart again before the next picture.
//
// The tree keeps the links current: it relinks after every change of panes or link groups,
// forgets a pane before destroying it (so no cell keeps a controller whose view is gone and no
// chart keeps a follower whose cells are gone), and tells the links when it laid its panes out
// and when its stock changed. User-interface thread only.

#include "platform/core/WinDef.h"

#include <memory>
#include <vector>

class CCostMngView;
class CPanelView;
struct LAYOUT_UNIT;

namespace quoteviews {

// The chip notifications of a period chart's host, as a layout's chart gives them.
class IChartChipFollower {
public:
    // 1: the chart is about to rebuild its panes (let go of them); 0: they are rebuilt.
    virtual void ChaneHisWndNum(int detach) = 0;
    // The chart's panes changed size.
    virtual void OnSizeChange() = 0;
    // The bar under the pointer (index into the chart's bars) and the price at its height; a
    // price of 0 asks for the bar's close.
    virtual void CostMouseMove(int pos, float value) = 0;

protected:
    ~IChartChipFollower() = default;
};

class CLayoutChipLinks {
public:
    CLayoutChipLinks();
    // Lets go of nothing: the tree has destroyed (and forgotten) every pane before.
    ~CLayoutChipLinks();
    CLayoutChipLinks(const CLayoutChipLinks&) = delete;
    CLayoutChipLinks& operator=(const CLayoutChipLinks&) = delete;

    // Works out again which chart every chip cell under root follows: a cell whose chart
    // changed lets go of the old one and is bound to the new one at its last bar; every cell
    // then shows its chart's stock.
    void Relink(LAYOUT_UNIT* root);
    // pane is about to be destroyed: cells following it (or its embedded chart) let go, and a
    // chip cell leaves its link.
    void Forget(CPanelView* pane);
    // Every linked cell whose stock or binding differs from its chart's is bound again.
    void Resync();
    // The panes were laid out: every linked cell re-reads its chart's price band and repaints.
    void OnLaidOut();

    // The period chart view a chip cell follows, null when none.
    CPanelView* ChartOf(const CCostMngView* chip) const;
    // The number of followed charts.
    size_t LinkCount() const { return m_links.size(); }

private:
    class ChartLink;
    ChartLink* LinkOf(const CPanelView* chart) const;
    void DropEmptyLinks();

    std::vector<std::unique_ptr<ChartLink>> m_links;
};

// The period chart view of a layout pane: the history wrapper's embedded view, or the pane
// itself, when it has a controller; else null.
CPanelView* LayoutPeriodChart(CPanelView* pane);

}  // namespace quoteviews
