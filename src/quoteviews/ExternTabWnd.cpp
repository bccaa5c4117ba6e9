/*
 * Runs a side panel made of a tab strip and a set of panes, choosing what to show from the kind of
 * stock, the chart type and the selected tab. CExternTabWnd passes its calls on to
 * CExternTabMoudle, which owns the panes. SetStockID and SetCharType update the state and call
 * Layout, which places the windows of the current mode and ends in ShowSelected, where the
 * selected tab becomes a pane. The chart, pointer position and price are remembered so that the
 * chip pane can be fed when it appears later.
 */
#include "src/quoteviews/ExternTabWnd.h"

#include "src/quoteviews/SideTabs.h"

#include "views/capflowbase/CapflowBase.h"
#include "views/tapewatch/TapeWatch.h"
#include "src/appstate/GlobalState.h"
#include "src/capflow/FundsPanels.h"
#include "src/chipdist/CostMngView.h"
#include "src/newsmarks/MinePanels.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/DaPanMaLiBiao.h"
#include "src/shellhost/ChildView.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr const char* kChipCaption = "筹码";

CQuoteTableTabItem Item(const char* caption, int code) {
    CQuoteTableTabItem item;
    std::strncpy(item.text, caption, sizeof item.text - 1);
    item.id = code;
    return item;
}

// Calls ShowWindow only when the visibility has to change, so repeated layouts leave a window
// already in the right state alone. Null or uncreated windows are ignored, which lets callers pass
// panes that could not be made.
void Show(CWnd* wnd, bool show) {
    if (!wnd || !wnd->GetSafeHwnd()) return;
    if (show != (wnd->IsWindowVisible() != FALSE)) wnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The fund-flow panes take range selections only while they are shown.
bool Visible(CWnd* wnd) {
    return wnd && wnd->GetSafeHwnd() && wnd->IsWindowVisible();
}

// Moves the window before showing it, so a hidden pane appears at its new place rather than its
// old one.
void Place(CWnd* wnd, const CRect& rc) {
    if (!wnd || !wnd->GetSafeHwnd()) return;
    wnd->MoveWindow(&rc, TRUE);
    Show(wnd, true);
}

}  // namespace

// ---- CExternTabMoudle -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CExternTabMoudle, CModuleWnd)

CExternTabMoudle::CExternTabMoudle() = default;

// Data is removed while the pane windows still exist, and the windows are destroyed before the
// owning pointers release the objects. m_pCurView only points at one of the panes, so it is
// cleared first. m_pEntrusted is not owned here and is left alone.
CExternTabMoudle::~CExternTabMoudle() {
    for (CPanelView* pane :
         {static_cast<CPanelView*>(m_pMonitor.get()), static_cast<CPanelView*>(m_pFundStat.get()),
          static_cast<CPanelView*>(m_pInduStat.get()), static_cast<CPanelView*>(m_pCost.get()),
          static_cast<CPanelView*>(m_pNewFunds.get())}) {
        if (pane) pane->RemoveData(1);
    }
    if (m_pCore) m_pCore->RemoveData();
    m_pCurView = nullptr;
    for (CPanelView* pane : Panes()) {
        if (pane->GetSafeHwnd()) pane->DestroyWindow();
    }
    if (m_pGauge && m_pGauge->GetSafeHwnd()) m_pGauge->DestroyWindow();
}

// Returns only the panes that were made, so callers may use each entry without a null test.
std::vector<CPanelView*> CExternTabMoudle::Panes() const {
    std::vector<CPanelView*> panes{m_pCost.get(),     m_pNewFunds.get(), m_pFundLeft.get(),
                                   m_pCore.get(),     m_pMonitor.get(),  m_pFundStat.get(),
                                   m_pInduStat.get(), m_pTactics.get(),  m_pTheme.get()};
    std::erase(panes, nullptr);
    return panes;
}

// Unlike Panes(), this keeps null entries, so each caller has to test them. m_pCore is left out
// because its requests depend on g_MyHQType and its RemoveData takes no flag.
std::vector<CPanelView*> CExternTabMoudle::DataPanes() const {
    return {m_pMonitor.get(),  m_pFundStat.get(), m_pInduStat.get(), m_pCost.get(),
            m_pNewFunds.get(), m_pTheme.get(),    m_pTactics.get(),  m_pFundLeft.get()};
}

// Each number is a code that PaneOfCode turns into a pane. The chip item has to stay last, because
// ChipTabIndex finds it by position and FillTabs leaves out the last item; its code 4 has no pane
// in PaneOfCode and is handled by ShowSelected.
std::vector<CQuoteTableTabItem> CExternTabMoudle::ItemsFor(LONG hqType) {
    if (hqType == 1)
        return {Item("资金分析", 1), Item("资金统计", 7), Item("策略", 2), Item("题材", 3),
                Item(kChipCaption, 4)};
    return {Item("盘口", 5), Item("统计", 1), Item("策略", 2),
            Item("题材", 3), Item("委托", 6), Item(kChipCaption, 4)};
}

int CExternTabMoudle::ShowModeOf(LONG stockId) {
    return static_cast<int>(quoteviews::SideStockKindOf(stockId));
}

// Gives 4 for the list of five items and 5 for the list of six; an empty list gives -1.
int CExternTabMoudle::ChipTabIndex() const {
    return static_cast<int>(m_arrItems.size()) - 1;
}

// Inserts all items but the last, the chip tab, which ShowSelected adds when a K-line chart is on
// the page.
void CExternTabMoudle::FillTabs() {
    m_wndTab.DeleteAllItems();
    for (int i = 0; i + 1 < static_cast<int>(m_arrItems.size()); ++i)
        m_wndTab.InsertItem(i, m_arrItems[i].text);
}

int CExternTabMoudle::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_wndTab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), this, quoteviews::kSideStripId))
        m_wndTab.ModifyStyle(0, 0x20);
    // The list picked here is the one ShowSelected and SetCharType later index with the selected
    // tab, so strip positions and list positions have to agree.
    m_arrItems = ItemsFor(g_MyHQType);
    if (m_wndTab.GetSafeHwnd()) {
        FillTabs();
        m_wndTab.SetCurSel(0);
    }

    // Window ids count up over the panes that were made, in this order. A pane that cannot be
    // made stays empty and is skipped by everything.
    UINT nextId = kFirstPaneId;
    auto make = [&](auto& slot, bool box, bool dragLeft, bool hide) {
        using Pane = typename std::remove_reference_t<decltype(slot)>::element_type;
        slot = std::make_unique<Pane>();
        slot->m_bDragLeft = dragLeft ? 1 : 0;
        // A failed pane gives up its slot but does not use up an id: if the second pane fails, the
        // third gets kFirstPaneId + 1. A window id therefore does not identify a particular pane.
        if (!slot->Create(box ? CRect(0, 0, 100, 100) : CRect(0, 0, 0, 0), this, nextId)) {
            slot.reset();
            return;
        }
        ++nextId;
        if (hide) slot->ShowWindow(SW_HIDE);
    };
    make(m_pCost, false, true, true);
    make(m_pNewFunds, false, true, true);
    make(m_pFundLeft, false, true, true);
    make(m_pCore, false, true, false);
    make(m_pMonitor, true, true, true);
    make(m_pFundStat, true, true, true);
    make(m_pInduStat, true, true, true);
    make(m_pTactics, true, false, true);
    make(m_pTheme, true, false, true);
    m_pGauge = std::make_unique<CDaPanMaLiBiao>();
    // The gauge is made outside the helper because it needs Init and its borders set, and it takes
    // id 0 instead of one from the running count.
    if (m_pGauge->Create(CRect(0, 0, 0, 0), this, 0)) {
        m_pGauge->Init();
        m_pGauge->SetBorderLineEnable(1, 1, 1, 1);
        m_pGauge->ShowWindow(SW_HIDE);
    } else {
        m_pGauge.reset();
    }
    return 0;
}

void CExternTabMoudle::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    Layout();
}

void CExternTabMoudle::OnPaint() {
    // The band left free above the panes (modes 1 and 2) shows the background, not what a
    // pane hidden since left there.
    CModuleWnd::OnPaint();
}

bool CExternTabMoudle::GaugeVisible() const {
    return m_pGauge && m_pGauge->GetSafeHwnd() && m_pGauge->IsWindowVisible();
}

// Places the windows for the current mode and hides those belonging to the others. It relies on
// m_nShowMode and m_bKLine being up to date, so callers set them first.
void CExternTabMoudle::Layout() {
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    // Row height from which the bands are measured. A character height of 16 gives 19, so the
    // index band is 6 * 19 + 2 = 116 pixels and the fund band 192 or 230; without a child view the
    // row is 3.
    const int r = (g_MyChildView ? g_MyChildView->m_nCharHeight : 0) + 3;

    // This mode shows nothing at all, and returning here keeps ShowSelected from bringing a pane
    // back.
    if (m_nShowMode == kMetals) {
        for (CPanelView* pane : Panes()) Show(pane, false);
        Show(m_pGauge.get(), false);
        Show(&m_wndTab, false);
        return;
    }
    if (m_nShowMode == kIndexOrBlock) {
        const int band = 6 * r + 2;
        Place(m_pFundStat.get(), CRect(0, 0, w, band));
        Show(&m_wndTab, false);
        Show(m_pMonitor.get(), false);
        // With a K-line chart the pane stops kGaugeHeight above the bottom so that the gauge
        // placed next does not cover it; otherwise it takes the rest of the height.
        Place(m_pInduStat.get(), CRect(0, band, w, m_bKLine ? h - kGaugeHeight : h));
        if (m_bKLine)
            Place(m_pGauge.get(), CRect(0, h - kGaugeHeight, w, h));
        else
            Show(m_pGauge.get(), false);
        m_nTopOffset = band;
    } else {
        if (m_nShowMode == kFund) {
            const int top = (g_MyHQType == 1 ? 10 : 12) * r + 2;
            Place(m_pMonitor.get(), CRect(0, top, w, h));
            Show(&m_wndTab, false);
            m_nTopOffset = top;
        } else {
            Show(m_pMonitor.get(), false);
            // ShowSelected and ShowChipFull subtract the same kStripHeight from their panes, so
            // the strip and the pane meet without overlapping.
            m_rcTab = CRect(0, h - kStripHeight, w, h);
            Place(&m_wndTab, m_rcTab);
            m_nTopOffset = 0;
        }
        Show(m_pFundStat.get(), false);
        Show(m_pInduStat.get(), false);
        Show(m_pGauge.get(), false);
        // ShowSelected shows this pane again if the selected tab maps to it, as code 7 does
        // without a K-line chart.
        if (!m_bKLine) Show(m_pFundLeft.get(), false);
    }
    // Has to come last, since it places the selected pane below the m_nTopOffset set above.
    ShowSelected();
}

// Codes 1 and 7 depend on the chart: with m_bKLine set they give m_pFundLeft and m_pCost, without
// it m_pNewFunds and m_pFundLeft. Returns null for an unknown code and also for a pane that was
// not made, so callers must test the result.
CPanelView* CExternTabMoudle::PaneOfCode(int code) const {
    switch (code) {
        case 1:
            return m_bKLine ? static_cast<CPanelView*>(m_pFundLeft.get()) : m_pNewFunds.get();
        case 2:
            return m_pTactics.get();
        case 3:
            return m_pTheme.get();
        case 5:
            return m_pCore.get();
        case 6:
            return m_pEntrusted;
        case 7:
            return m_bKLine ? static_cast<CPanelView*>(m_pCost.get()) : m_pFundLeft.get();
        default:
            return nullptr;
    }
}

namespace {

// The bar the chip pane is asked for: the chart's bar under the pointer, or, while the pointer
// is on no bar (none yet, or left of the bars), the newest bar on screen. The pane pulls a bar
// beyond the chart's visible end back to the last visible one; bar 0 would leave it an empty
// window and a blank distribution.
short ChipBar(short position) {
    return position >= 0 ? position : SHRT_MAX;
}

}  // namespace

// Hands over the stock and the chart before the pointer, because the position is a bar of that
// chart. While the pointer is on no bar the price goes over as 0.
void CExternTabMoudle::FeedChip() {
    if (!m_pCost) return;
    m_pCost->SetStockID(m_nStockID);
    m_pCost->SetHistoryQuote(m_pHisQuotes);
    m_pCost->MouseMove(ChipBar(m_nCursorPos), static_cast<float>(m_nCursorPos >= 0 ? m_dPrice : 0.0));
}

// Once a chart is on the page the strip holds two tabs, the pair of the chart type; a stock
// that leaves the index or fund modes finds the pair of the chart on the page, not the strip
// it was built with, whose captions name other panes under the period chart.
void CExternTabMoudle::FillChartTabs() {
    m_wndTab.DeleteAllItems();
    // Captions do not choose the pane; the tab index still goes through m_arrItems. In the list
    // for type 1, index 1 holds code 7, which leads to m_pCost under the K-line caption and
    // m_pFundLeft under the other.
    if (m_bKLine == 1) {
        m_wndTab.InsertItem(0, "资金统计");
        m_wndTab.InsertItem(1, kChipCaption);
    } else {
        m_wndTab.InsertItem(0, "资金分析");
        m_wndTab.InsertItem(1, "资金统计");
    }
}

// The selected tab as an index into the items: 0 when nothing, or a tab the strip no longer
// has, is selected, so the pane shown is always the one under a highlighted caption.
int CExternTabMoudle::SelectedTab() {
    if (!m_wndTab.GetSafeHwnd()) return 0;
    // Taking the smaller count keeps the result inside m_arrItems even if the strip has more tabs.
    // With an empty list the result is still 0, so callers check for that before indexing.
    const int count = std::min(m_wndTab.GetItemCount(), static_cast<int>(m_arrItems.size()));
    const int sel = m_wndTab.GetCurSel();
    if (sel >= 0 && sel < count) return sel;
    if (count > 0) m_wndTab.SetCurSel(0);
    return 0;
}

// Looks for the caption rather than a position, because the chip tab sits at index 1 after
// FillChartTabs but at ChipTabIndex() when added to the full strip.
bool CExternTabMoudle::StripHasChipTab() {
    for (int i = 0; i < m_wndTab.GetItemCount(); ++i) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        if (m_wndTab.GetItem(i, &item) && item.pszText && std::strcmp(item.pszText, kChipCaption) == 0)
            return true;
    }
    return false;
}

void CExternTabMoudle::ShowChipFull() {
    if (!m_pCost) return;
    CRect client;
    GetClientRect(&client);
    Place(m_pCost.get(), CRect(0, 0, client.Width(), client.Height() - kStripHeight));
    m_pCurView = m_pCost.get();
    // From here on SetHistoryQuote, MouseMove and OnSizeChange pass their calls to the chip pane;
    // ShowSelected clears the flag when it changes panes.
    m_bCostShown = 1;
    if (m_pHisQuotes) FeedChip();
}

void CExternTabMoudle::ShowSelected() {
    // These modes have no tab strip, so no tab pane may cover the fixed panes that Layout has just
    // placed.
    if (m_nShowMode == kIndexOrBlock || m_nShowMode == kFund) {
        Show(m_pCurView, false);
        return;
    }
    // The old pane is hidden before the new one is looked up, so nothing stale stays on screen if
    // the code has no pane.
    Show(m_pCurView, false);
    m_pCurView = nullptr;
    m_bCostShown = 0;

    const int sel = SelectedTab();
    const int code = m_arrItems.empty() ? 0 : m_arrItems[sel].id;
    CPanelView* pane = PaneOfCode(code);
    if (pane) {
        CRect client;
        GetClientRect(&client);
        m_pCurView = pane;
        Place(pane, CRect(0, m_nTopOffset, client.Width(), client.Height() - kStripHeight));
        // With a K-line chart code 7 is the chip pane, which has missed chart and pointer changes
        // while hidden and is brought up to date here.
        if (code == 7 && m_bKLine) {
            m_bCostShown = 1;
            FeedChip();
        }
        return;
    }
    // Reached when the selected code has no pane, as with the chip item's code 4. A K-line chart
    // then gets the chip tab added if missing, and the pane is shown if that tab is selected;
    // without one the tab is removed.
    if (!m_wndTab.GetSafeHwnd()) return;
    if (m_bKLine) {
        if (!StripHasChipTab()) m_wndTab.InsertItem(ChipTabIndex(), kChipCaption);
        if (m_wndTab.GetCurSel() == ChipTabIndex()) ShowChipFull();
    } else {
        // Runs backwards because deleting a tab shifts the later ones down by one.
        for (int i = m_wndTab.GetItemCount() - 1; i >= 0; --i) {
            TCITEM item{};
            item.mask = TCIF_TEXT;
            if (m_wndTab.GetItem(i, &item) && item.pszText && std::strcmp(item.pszText, kChipCaption) == 0)
                m_wndTab.DeleteItem(i);
        }
    }
}

void CExternTabMoudle::SetCharType(int type) {
    // Has to be stored before Layout, since Layout and PaneOfCode both choose panes by it.
    m_bKLine = type;
    if (m_wndTab.GetSafeHwnd()) {
        // Highest index the selection may keep. With five items that is 4 for type 1 and 3
        // otherwise, because the chip tab exists only with the K-line chart.
        const int last = type == 1 ? ChipTabIndex() : ChipTabIndex() - 1;
        const int sel = m_wndTab.GetCurSel();
        if (sel < 0 || sel > last) m_wndTab.SetCurSel(0);
    }
    Layout();
    m_bChartTyped = true;
    if (m_nShowMode == kOrdinary && m_wndTab.GetSafeHwnd()) {
        // Replaces the strip Layout has just worked with, so the pane is hidden and chosen again
        // from the new tabs.
        FillChartTabs();
        Show(m_pCurView, false);
        m_pCurView = nullptr;
        m_bCostShown = 0;
        const int sel = SelectedTab();
        if (type == 1 && sel == ChipTabIndex()) {
            ShowChipFull();
        } else if (CPanelView* pane = PaneOfCode(m_arrItems.empty() ? 0 : m_arrItems[sel].id)) {
            CRect client;
            GetClientRect(&client);
            m_pCurView = pane;
            Place(pane, CRect(0, m_nTopOffset, client.Width(), client.Height() - kStripHeight));
            if (pane == m_pCost.get()) {
                m_bCostShown = 1;
                FeedChip();
            }
        }
    }
    // The gauge gets chart and pointer changes only while it is visible, so one that Layout has
    // just shown is given the stored values here.
    if (m_nShowMode == kIndexOrBlock && type == 1 && GaugeVisible()) {
        m_pGauge->SetStockID(m_nStockID);
        m_pGauge->SetHistoryQuote(m_pHisQuotes);
        m_pGauge->MouseMove(m_nCursorPos, static_cast<float>(m_dPrice));
    }
}

// The chart is kept only while m_bKLine is set, and otherwise the stored pointer becomes null.
// SetCharType therefore has to come before this call, or FeedChip later has no chart to hand over.
void CExternTabMoudle::SetHistoryQuote(CHisQuotes* chart) {
    if (m_bKLine && m_bCostShown && m_pCost) m_pCost->SetHistoryQuote(chart);
    if (GaugeVisible()) m_pGauge->SetHistoryQuote(chart);
    m_pHisQuotes = m_bKLine ? chart : nullptr;
}

void CExternTabMoudle::MouseMove(short position, double price) {
    if (m_bKLine && m_bCostShown && m_pCost)
        m_pCost->MouseMove(ChipBar(position), static_cast<float>(position >= 0 ? price : 0.0));
    if (m_nShowMode == kIndexOrBlock && m_bKLine && GaugeVisible())
        m_pGauge->MouseMove(position, static_cast<float>(price));
    // Stored even when neither pane is showing, so that the next FeedChip starts from the current
    // bar and price.
    if (m_bKLine) {
        m_nCursorPos = position;
        m_dPrice = price;
    }
}

void CExternTabMoudle::OnSizeChange() {
    if (m_bKLine && m_bCostShown && m_pCost) m_pCost->OnSizeChange();
}

void CExternTabMoudle::UpdateIndusStat(LONG a, int b, int c) {
    if (m_pInduStat) m_pInduStat->UpdateIndusStat(a, b, c);
}

void CExternTabMoudle::SetShowType(int type) {
    if (type < 0 || type > 2) return;  // the fund-flow panes know ranges 0, 1 and 2 only
    if (Visible(m_pNewFunds.get())) m_pNewFunds->SetShowType(type);
    if (Visible(m_pFundLeft.get())) m_pFundLeft->SetShowType(type);
}

void CExternTabMoudle::SetDateBeginEnd(LONG a, LONG b, LONG c) {
    if (Visible(m_pNewFunds.get())) m_pNewFunds->SetDateBeginEnd(a, b, c);
    if (Visible(m_pFundLeft.get())) m_pFundLeft->SetDateBeginEnd(a, b, c);
}

void CExternTabMoudle::SetStockID(LONG lStockID) {
    m_nStockID = lStockID;
    m_lStockID = lStockID;
    // The previous mode is needed below: the pair of tabs is rebuilt only on entering the ordinary
    // mode, so moving between two ordinary stocks keeps the strip and its selection.
    const int before = m_nShowMode;
    m_nShowMode = ShowModeOf(lStockID);
    if (m_nShowMode == kOrdinary && before != kOrdinary && m_bChartTyped && m_wndTab.GetSafeHwnd())
        FillChartTabs();
    // Layout may feed the chip pane through ShowSelected, which is why m_nStockID is set before
    // it.
    Layout();
    const bool level2 = g_MyHQType == 2;
    for (CPanelView* pane : Panes()) {
        // m_pCore takes part only while g_MyHQType is 2, and so does m_pEntrusted, which Panes()
        // does not contain.
        if (pane == m_pCore.get() && !level2) continue;
        pane->SetStockID(lStockID);
    }
    if (level2 && m_pEntrusted) m_pEntrusted->SetStockID(lStockID);
    if (m_pGauge) m_pGauge->SetStockID(lStockID);
}

// Asks every data pane that exists, shown or not, so switching tabs needs no new request here.
void CExternTabMoudle::RequestData() {
    const bool level2 = g_MyHQType == 2;
    for (CPanelView* pane : DataPanes()) {
        if (pane) pane->RequestData();
    }
    if (m_pGauge) m_pGauge->RequestData();
    if (level2 && m_pCore) m_pCore->RequestData();
    if (level2 && m_pEntrusted) m_pEntrusted->RequestData();
}

void CExternTabMoudle::RemoveData(int nFlag) {
    for (CPanelView* pane : DataPanes()) {
        if (pane) pane->RemoveData(nFlag);
    }
    if (m_pGauge) m_pGauge->RemoveData(nFlag);
    // Unlike requesting and processing, removal does not depend on g_MyHQType.
    if (m_pCore) m_pCore->RemoveData();
    if (m_pEntrusted) m_pEntrusted->RemoveData(nFlag);
}

void CExternTabMoudle::ProcData(int nFlag) {
    const bool level2 = g_MyHQType == 2;
    for (CPanelView* pane : DataPanes()) {
        if (pane) pane->ProcData(nFlag);
    }
    if (m_pGauge) m_pGauge->ProcData(nFlag);
    // Uses the same conditions as RequestData, so these two panes process data only in the type in
    // which they request it.
    if (level2 && m_pCore) m_pCore->ProcData(nFlag);
    if (level2 && m_pEntrusted) m_pEntrusted->ProcData(nFlag);
}

void CExternTabMoudle::ApplyConfig() {
    // A list of its own, different from Panes() and DataPanes(): a newly added pane has to be
    // entered in each list whose calls it needs.
    for (CPanelView* pane :
         {static_cast<CPanelView*>(m_pFundStat.get()), static_cast<CPanelView*>(m_pInduStat.get()),
          static_cast<CPanelView*>(m_pCost.get()), static_cast<CPanelView*>(m_pNewFunds.get()),
          static_cast<CPanelView*>(m_pFundLeft.get()), static_cast<CPanelView*>(m_pCore.get()),
          static_cast<CPanelView*>(m_pTheme.get()), static_cast<CPanelView*>(m_pTactics.get())}) {
        if (pane) pane->ApplyConfig();
    }
}

// ---- CExternTabWnd ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CExternTabWnd, CPanelView)

CExternTabWnd::CExternTabWnd() : CSideTabView(0, quoteviews::kSideModuleId) {}
CExternTabWnd::~CExternTabWnd() = default;

int CExternTabWnd::SetCurSel(int index) {
    CmyGridTab& strip = m_pTabModule->m_wndTab;
    const int count = strip.GetSafeHwnd() ? strip.GetItemCount() : 0;
    // Clamps the index to the strip: 6 on a strip of two tabs becomes 1, and a negative index or
    // an empty strip gives 0. The pane itself is chosen in ShowSelected, which is not called here.
    return strip.SetCurSel(std::max(0, std::min(index, count - 1)));
}

void CExternTabWnd::SetCharType(int type) {
    m_pTabModule->SetCharType(type);
}
void CExternTabWnd::SetHistoryQuote(CHisQuotes* chart) {
    m_pTabModule->SetHistoryQuote(chart);
}
void CExternTabWnd::MouseMove(LONG position, double price) {
    // The module keeps positions as short, so the value must fit one; a negative position means
    // the pointer is on no bar.
    m_pTabModule->MouseMove(static_cast<short>(position), price);
}
void CExternTabWnd::OnSizeChange() {
    m_pTabModule->OnSizeChange();
}
void CExternTabWnd::UpdateIndusStat(LONG a, int b, int c) {
    m_pTabModule->UpdateIndusStat(a, b, c);
}
void CExternTabWnd::SetShowType(int type) {
    m_pTabModule->SetShowType(type);
}
void CExternTabWnd::SetDateBeginEnd(LONG a, LONG b, LONG c) {
    m_pTabModule->SetDateBeginEnd(a, b, c);
}
