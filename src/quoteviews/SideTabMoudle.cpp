#include "src/quoteviews/SideTabMoudle.h"

#include "src/quoteviews/SideTabs.h"

#include "src/intradaychart/OLQuotesView.h"
#include "src/panelbase/PanelView.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TabWnd.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"

#include <algorithm>

CSideTabMoudle::~CSideTabMoudle() {
    DestroyPanels();
}

void CSideTabMoudle::DestroyPanels() {
    for (auto& panel : m_pPanels) quoteviews::DestroySidePanel(panel);
    m_pCurPanel = nullptr;
}

int CSideTabMoudle::PanelOfTab(int tab) const {
    if (tab < 0 || tab >= kFullTabCount) return -1;
    return (m_bIndexLike ? m_tabs.indexPanels : m_tabs.fullPanels)[static_cast<size_t>(tab)];
}

int CSideTabMoudle::StripCount() {
    CTabWnd& strip = Strip();
    return strip.GetSafeHwnd() ? strip.GetItemCount() : 0;
}

void CSideTabMoudle::OnTabChosen() {
    const int sel = Strip().GetCurSel();
    if (sel == m_nCurTab) return;
    m_nCurTab = static_cast<short>(sel);
    SwitchPanel();
    RequestData();
}

void CSideTabMoudle::SwitchPanel() {
    RemoveData(0);
    if (m_pCurPanel && m_pCurPanel->GetSafeHwnd() && m_pCurPanel->IsWindowVisible())
        m_pCurPanel->ShowWindow(SW_HIDE);
    m_pCurPanel = nullptr;

    const int which = PanelOfTab(m_nCurTab);
    if (which < 0 || which >= kPanelSlots) return;
    std::unique_ptr<CPanelView>& slot = m_pPanels[which];
    if (!slot) {
        const PanelMaker make = m_tabs.makers[static_cast<size_t>(which)];
        if (make) slot.reset(make());
        if (!slot) return;
        // A panel that cannot be made stays null and its tab shows nothing.
        if (!CreatePanel(*slot, which)) {
            slot.reset();
            return;
        }
    }
    m_pCurPanel = slot.get();
    ShowPanel(*slot, which);
    // Showing may have switched panels itself; place what is current now.
    if (m_pCurPanel && m_pCurPanel->GetSafeHwnd()) {
        m_pCurPanel->MoveWindow(&m_rcPanel, TRUE);
        if (!m_pCurPanel->IsWindowVisible()) m_pCurPanel->ShowWindow(SW_SHOW);
    }
}

void CSideTabMoudle::ShowChart(CPanelView& panel, bool marketIndex) {
    panel.SetStockID(marketIndex ? quoteviews::MarketIndexOf(m_lStockID) : m_lStockID);
    quoteviews::MakeCompactChart(dynamic_cast<COLQuotesView*>(&panel));
}

void CSideTabMoudle::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_bIndexLike = 0;
    const int count = StripCount();
    if (quoteviews::IsIndexLike(g_MyGetStock(lStockID))) {
        m_bIndexLike = 1;
        if (count == kFullTabCount) FillStrip(true);
    } else if (count == m_tabs.indexTabCount) {
        FillStrip(false);
    }

    const int items = StripCount();
    const int d = std::max(0, m_nCurTab < items ? static_cast<int>(m_nCurTab) : items - 1);
    if (d >= m_tabs.firstKindTab && m_bIndexLike != m_bPrevIndexLike) {
        m_bPrevIndexLike = m_bIndexLike;
        m_nCurTab = static_cast<short>(d);
        Strip().SetCurSel(d);
        SwitchPanel();
    }
    if (m_pCurPanel) {
        PassStock(lStockID);
        if (m_pCurPanel->GetSafeHwnd()) Invalidate(TRUE);
    }
    m_bPrevIndexLike = m_bIndexLike;
}

void CSideTabMoudle::PassStock(LONG lStockID) {
    m_pCurPanel->SetStockID(m_nCurTab == m_tabs.indexChartTab ? quoteviews::MarketIndexOf(lStockID)
                                                              : lStockID);
}
