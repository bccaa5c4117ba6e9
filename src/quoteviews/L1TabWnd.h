#pragma once
// CL1TabWnd: the level-1 side tab of the main quote page: one-character tabs along the bottom
// and, above them, one panel of the current stock at a time. The view only paints its margins
// and forwards the panel-view protocol to its module window CL1TabMoudle, which owns the strip
// and the panels: each panel is made the first time its tab is chosen and afterwards only
// hidden and shown.
//
// Tabs: "笔" compact trades, "价" volume by price, "势" the stock's intraday chart, "指" the
// market index chart, "个" big orders, "值" finance (left out while the new fund mode is on).
// An index-like stock shows "笔", "价", "势", "指", "值" with the finance panel at position 4.
//
// Module messages: WM_SIZE puts the strip in the bottom 17 pixels and the panel above it;
// TCN_SELCHANGE from the strip is the user's tab choice. Keys: VK_ADD / VK_SUBTRACT step the tab
// with wrap-around; VK_UP / VK_DOWN go to the compact trade list on tab 0.

#include "src/quoteviews/SideTabMoudle.h"

#include "src/intradaychart/OLQuotesView.h"
#include "src/panelbase/PanelView.h"
#include "src/quoteviews/SideTabView.h"
#include "src/widgets/GridTab.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>

class CL1TabWnd;

// The intraday chart of the side tabs: a COLQuotesView without the right-click menu.
class OLQuotesView_force_and_index : public COLQuotesView {
    DECLARE_DYNAMIC(OLQuotesView_force_and_index)

public:
    OLQuotesView_force_and_index();
    ~OLQuotesView_force_and_index() override;

    // CWnd overrides: swallows WM_RBUTTONDOWN and WM_RBUTTONUP (reported as translated).
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

class CL1TabMoudle : public CSideTabMoudle {
    DECLARE_DYNAMIC(CL1TabMoudle)

public:
    // Which panel a position of the strip shows.
    enum Panel {
        kNone = -1,
        kTrades,
        kVolumeByPrice,
        kTrend,
        kIndexChart,
        kBigOrders,
        kFinance,
        kPanelCount
    };
    static constexpr int kStripHeight = 17;

    static_assert(kPanelCount <= kPanelSlots);

    CL1TabMoudle();
    ~CL1TabMoudle() override;

    // CModule overrides
    int KeyDown(UINT nChar) override;
    void RequestData() override;  // the current panel, unless the stock change needs none
    void SetStockID(LONG lStockID) override;
    void Review(LONG lTime) override;
    void StartReview() override;

    CmyGridTab m_wndTab;
    int m_bRequest = 1;
    CL1TabWnd* m_pView = nullptr;  // the owning view (border flags)

protected:
    // CSideTabMoudle overrides
    CTabWnd& Strip() override { return m_wndTab; }
    void FillStrip(bool indexLike) override;
    bool CreatePanel(CPanelView& panel, int slot) override;
    void ShowPanel(CPanelView& panel, int slot) override;
    void PassStock(LONG lStockID) override;

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
};

class CL1TabWnd : public CSideTabView<CL1TabMoudle> {
    DECLARE_DYNAMIC(CL1TabWnd)

public:
    CL1TabWnd();
    ~CL1TabWnd() override;

    // Shows the panel of the current tab again.
    void RDNew();
    // Highlights the tab, clamped to the strip; the panel shown does not change (callers follow
    // with RDNew). The strip's result; -1 without module.
    int SetCurSel(int index);
    short get_TabType();
    // Scrolls the compact trade list to hhmm when it is shown on tab 0.
    void LocateBargins(LONG time);
    void SetShowType(int) {}
    void SetDateBeginEnd(LONG, LONG, LONG) {}
    // Kind 2 on a share's six-tab strip moves to the empty position 6; 1, or 0 without module.
    int SetHQTypeSort(int kind);
};
