/*
 * Shows one side panel of the current stock above a bottom strip of tabs. CL1TabWnd steers
 * CL1TabMoudle, whose constructor hands its base two tables from strip position to panel, one for
 * ordinary and one for index-like stocks, plus a maker for each panel slot. CreatePanel and
 * ShowPanel do the slot-specific part of a switch, and m_nCurTab has to hold the new position
 * before SwitchPanel runs. A stock change goes through SetStockID and PassStock, which use
 * m_bRequest to decide whether RequestData asks again.
 */
#include "src/quoteviews/L1TabWnd.h"

#include "src/quoteviews/SideTabs.h"

#include "src/appstate/GlobalState.h"
#include "src/quotepanels/BarPVView.h"
#include "src/quotepanels/SBarView.h"
#include "src/quotepanels/StockFinanceView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TabWndMoving.h"

#include "platform/afx/WindowDc.h"

#include <algorithm>
#include <iterator>

namespace {

// The order must match the first position table in the constructor, and the finance caption must
// stay last because FillStrip drops it by shortening the count.
constexpr const char* kStandardCaptions[] = {"笔", "价", "势", "指", "个", "值"};
constexpr const char* kIndexCaptions[] = {"笔", "价", "势", "指", "值"};
constexpr int kSortKindTab = 6;  // SetHQTypeSort(2): a position no panel belongs to

// Control ids of the panels, by CL1TabMoudle::Panel.
constexpr UINT kPanelIds[CL1TabMoudle::kPanelCount] = {101, 102, 103, 104, 105, 106};

CPanelView* MakeTradesPanel() {
    return quoteviews::MakeSidePanel<CSBarView>("CSBarView");
}

// The stock's and the index's intraday charts.
CPanelView* MakeChartPanel() {
    return quoteviews::MakeSidePanel<OLQuotesView_force_and_index>("OLQuotesView_force_and_index");
}

}  // namespace

// ---- OLQuotesView_force_and_index -------------------------------------------------------------

IMPLEMENT_DYNAMIC(OLQuotesView_force_and_index, CPanelView)

OLQuotesView_force_and_index::OLQuotesView_force_and_index() = default;
OLQuotesView_force_and_index::~OLQuotesView_force_and_index() = default;

BOOL OLQuotesView_force_and_index::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONUP) return TRUE;
    return COLQuotesView::PreTranslateMessage(pMsg);
}

// ---- CL1TabMoudle -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL1TabMoudle, CModuleWnd)

CL1TabMoudle::CL1TabMoudle()
    : CSideTabMoudle({static_cast<int>(std::size(kIndexCaptions)),
                      4,
                      3,
                      {kTrades, kVolumeByPrice, kTrend, kIndexChart, kBigOrders, kFinance},
                      {kTrades, kVolumeByPrice, kTrend, kIndexChart, kFinance, kNone},
                      {MakeTradesPanel, quoteviews::MakeVolumeByPricePanel, MakeChartPanel, MakeChartPanel,
                       quoteviews::MakeBigOrdersPanel, quoteviews::MakeFinancePanel}}) {}

// Panels are destroyed here because m_wndTab and the overrides of this class are already gone when
// a base destructor runs.
CL1TabMoudle::~CL1TabMoudle() {
    DestroyPanels();
}

// A strip that cannot be created does not fail the window. The module then lives without tabs,
// which is why the other methods test the strip's handle first.
int CL1TabMoudle::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (quoteviews::CreateSideStrip(m_wndTab, this)) {
        m_wndTab.border_left = true;
        m_wndTab.border_top = false;
        m_wndTab.border_right = false;
        m_wndTab.border_bottom = false;
        FillStrip(false);
        m_wndTab.SetCurSel(0);
    }
    return 0;
}

void CL1TabMoudle::FillStrip(bool indexLike) {
    m_wndTab.DeleteAllItems();
    if (indexLike) {
        for (const char* caption : kIndexCaptions) m_wndTab.InsertItem(m_wndTab.GetItemCount(), caption);
        return;
    }
    // The new fund mode has no finance tab.
    const int count = g_UseNewFundMode == 1 ? 5 : 6;
    // With a count of 5 the loop stops after position 4, so the remaining tabs keep their
    // positions and the position table still fits.
    for (int i = 0; i < count; ++i) m_wndTab.InsertItem(i, kStandardCaptions[i]);
}

void CL1TabMoudle::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    // Stored even when no panel exists yet, because CreatePanel uses it for panels made later. A
    // client height of 300 gives the panel 283 pixels and puts the strip at y = 283.
    m_rcPanel = CRect(0, 0, cx, cy - kStripHeight);
    if (m_pCurPanel && m_pCurPanel->GetSafeHwnd()) m_pCurPanel->MoveWindow(&m_rcPanel, TRUE);
    if (m_wndTab.GetSafeHwnd()) m_wndTab.MoveWindow(0, cy - kStripHeight, cx, kStripHeight, TRUE);
}

// Charts are created with an empty rectangle and adjusted once their window exists, since the tab
// row is looked up on the created view. The other panels get their border flags first and are
// created straight into m_rcPanel.
bool CL1TabMoudle::CreatePanel(CPanelView& panel, int slot) {
    if (slot == kTrend || slot == kIndexChart) {
        if (!panel.Create(CRect(0, 0, 0, 0), this, kPanelIds[slot])) return false;
        panel.set_layout_view_type(1);
        auto* view = dynamic_cast<COLQuotesView*>(&panel);
        if (view && !m_bIndexLike && view->GetTabRow()) {
            view->GetTabRow()->set_border_top(false);
            view->GetTabRow()->set_border_bottom(true);
        }
        return true;
    }
    // Without an owning view the left, top and right borders default to on. The bottom border is
    // on in either case, as it separates the panel from the strip.
    const int left = m_pView ? m_pView->m_bBorderLeft : 1;
    const int top = m_pView ? m_pView->m_bBorderTop : 1;
    const int right = m_pView ? m_pView->m_bBorderRight : 1;
    panel.SetBorderLineEnable(left, top, right, 1);
    return panel.Create(m_rcPanel, this, kPanelIds[slot]) != FALSE;
}

void CL1TabMoudle::ShowPanel(CPanelView& panel, int slot) {
    if (slot == kTrend || slot == kIndexChart) {
        ShowChart(panel, slot == kIndexChart);
        return;
    }
    panel.SetStockID(m_lStockID);
    const LONG stock = m_lStockID;
    // Clearing the id makes the SetStockID call below arrive as a change from -1 instead of a
    // repeat of the same stock. The id has to be saved first, since this line overwrites it.
    m_lStockID = -1;
    SetStockID(stock);
    RequestData();
    Invalidate(TRUE);
}

void CL1TabMoudle::SetStockID(LONG lStockID) {
    // Re-armed before the base call, because PassStock may clear the flag for this stock; setting
    // it afterwards would undo that.
    m_bRequest = 1;
    CSideTabMoudle::SetStockID(lStockID);
}

// Needs a current panel, as the pointer is used unchecked. Position 3 is the index chart in both
// position tables, so testing the tab number is enough to know that the panel wants the market's
// index and not the stock itself.
void CL1TabMoudle::PassStock(LONG lStockID) {
    if (m_nCurTab != 3) {
        m_pCurPanel->SetStockID(lStockID);
        return;
    }
    const LONG index = quoteviews::MarketIndexOf(lStockID);
    // The index chart already shows this index: no new request.
    if (m_pCurPanel->GetStockID() == index) m_bRequest = 0;
    m_pCurPanel->SetStockID(index);
}

void CL1TabMoudle::RequestData() {
    // The flag is not reset here: once PassStock has cleared it, requests stay suppressed until
    // the next SetStockID.
    if (m_pCurPanel && m_bRequest) m_pCurPanel->RequestData();
}

void CL1TabMoudle::Review(LONG lTime) {
    CModuleWnd::Review(lTime);
    if (m_nCurTab == 0 && m_pCurPanel) m_pCurPanel->Review(lTime);
}

// Replay needs the trades panel, so any other tab is left first; m_nCurTab is set before
// SwitchPanel, and StartReview then reaches the new panel.
void CL1TabMoudle::StartReview() {
    if (m_nCurTab != 0) {
        m_nCurTab = 0;
        m_wndTab.SetCurSel(0);
        SwitchPanel();
    }
    // The trades of tab 0 replay with the page: the panel leaves its live data for the day's
    // snapshots (its EndReview, which this module passes on, brings them back).
    if (m_pCurPanel) m_pCurPanel->StartReview();
}

// Returns 1 when the key was used. With six tabs, VK_ADD on position 5 goes to 0 and VK_SUBTRACT
// on 0 goes to 5; from the extra position 6 they lead to 0 and 5. Without tabs the two keys are
// still consumed.
int CL1TabMoudle::KeyDown(UINT nChar) {
    const int count = m_wndTab.GetSafeHwnd() ? m_wndTab.GetItemCount() : 0;
    switch (nChar) {
        case VK_ADD:
        case VK_SUBTRACT:
            if (count <= 0) return 1;
            if (nChar == VK_ADD)
                m_nCurTab = static_cast<short>(m_nCurTab + 1 >= count ? 0 : m_nCurTab + 1);
            else
                m_nCurTab = static_cast<short>(m_nCurTab - 1 < 0 ? count - 1 : m_nCurTab - 1);
            SwitchPanel();
            m_wndTab.SetCurSel(m_nCurTab);
            return 1;
        case VK_UP:
        case VK_DOWN:
            if (m_nCurTab == 0 && m_pCurPanel) return m_pCurPanel->KeyDown(nChar);
            return 0;
        default:
            return 0;
    }
}

// ---- CL1TabWnd --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL1TabWnd, CPanelView)

CL1TabWnd::CL1TabWnd() : CSideTabView(6, quoteviews::kSideModuleId) {
    // CreatePanel reads the border flags through this back pointer, so it has to be set before the
    // first panel is made.
    m_pTabModule->m_pView = this;
}

CL1TabWnd::~CL1TabWnd() = default;

void CL1TabWnd::RDNew() {
    m_pTabModule->SwitchPanel();
}

int CL1TabWnd::SetCurSel(int index) {
    CmyGridTab& strip = m_pTabModule->m_wndTab;
    const int count = strip.GetSafeHwnd() ? strip.GetItemCount() : 0;
    // The outer max wins for an empty strip: a count of 0 gives min(index, -1) and then 0. With
    // six tabs, 9 becomes 5 and -2 becomes 0.
    return strip.SetCurSel(std::max(0, std::min(index, count - 1)));
}

short CL1TabWnd::get_TabType() {
    return m_pTabModule->m_nCurTab;
}

void CL1TabWnd::LocateBargins(LONG time) {
    CL1TabMoudle& m = *m_pTabModule;
    if (!m.m_pCurPanel || m.m_nCurTab != 0) return;
    if (auto* trades = dynamic_cast<CSBarView*>(m.m_pCurPanel)) trades->LocateBargins(time);
}

int CL1TabWnd::SetHQTypeSort(int kind) {
    CL1TabMoudle& m = *m_pTabModule;
    const int count = m.m_wndTab.GetSafeHwnd() ? m.m_wndTab.GetItemCount() : 0;
    // The five-tab strip of the new fund mode is turned away by the count, so position 6 is
    // entered from a full six-tab strip.
    if (kind != 2 || count < 6 || m.m_bIndexLike) return 1;
    const short before = m.m_nCurTab;
    m.m_nCurTab = kSortKindTab;
    m.SwitchPanel();
    // When the strip was already at position 6, the request, the highlight and the repaint are
    // skipped; SwitchPanel has run either way.
    if (before != m.m_nCurTab) {
        m.RequestData();
        m.m_wndTab.SetCurSel(kSortKindTab);
        m.Invalidate(FALSE);
    }
    return 1;
}
