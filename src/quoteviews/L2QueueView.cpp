/*
 * Runs a strip of named tabs whose set depends on the stock and the quote mode, with one lazily
 * made panel above it. TabsFor builds the list, BuildTabs copies it into the strip, and a choice
 * goes from strip position through the item's id to a panel index in SwitchPanel. m_pPanels owns
 * the panels, while m_pCurPanel merely points at the one in use. SetStockID rebuilds the strip
 * when NeedsRebuild says so and hands the stock to the current panel; hidden panels receive it
 * when they are next switched to.
 */
#include "src/quoteviews/L2QueueView.h"

#include "src/quoteviews/QuoteviewsResources.h"
#include "src/quoteviews/SideTabs.h"

#include "views/depthpanels/DepthPanels.h"
#include "views/worthscope/WorthPanels.h"
#include "src/appstate/GlobalState.h"
#include "src/holderstats/SMAnalysisMng.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/quotepanels/StockLinker.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"

#include <cstring>

namespace {

// The kind travels in the tab item's id, so a tab keeps its meaning wherever it lands in the
// strip.
struct TabDef {
    const char* caption;
    int kind;
};
constexpr TabDef kLinkedTab{"关联股票", CL2QueueMoudle::kLinked};
constexpr TabDef kTicksTab{"逐笔成交", CL2QueueMoudle::kTicks};
constexpr TabDef kShareTabs[] = {{"私募", CL2QueueMoudle::kPrivateFunds},
                                 {"财务分析", CL2QueueMoudle::kFinanceAnalysis},
                                 {"动态估值", CL2QueueMoudle::kValuation}};

bool IsAShare(const CStock* stock) {
    return stock && (stock->m_dwType & (STOCK_SH_A | STOCK_SZ_A)) != 0;
}

CQuoteTableTabItem Tab(const TabDef& def) {
    CQuoteTableTabItem item;
    std::strncpy(item.text, def.caption, sizeof item.text - 1);
    item.id = def.kind;
    return item;
}

}  // namespace

// ---- CL2QueueMoudle ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL2QueueMoudle, CModuleWnd)

CL2QueueMoudle::CL2QueueMoudle() = default;

CL2QueueMoudle::~CL2QueueMoudle() {
    // The current panel drops its data while it still exists. m_pCurPanel points into m_pPanels,
    // so it dangles after the loop and is cleared.
    if (m_pCurPanel) m_pCurPanel->RemoveData(1);
    for (auto& panel : m_pPanels) quoteviews::DestroySidePanel(panel);
    m_pCurPanel = nullptr;
}

// Strip positions are not fixed: an A share gets kinds 2, 1, 3, 4, 5 when g_MyHQType is 2 and 2,
// 3, 4, 5 otherwise. Position 1 is therefore the ticks tab in one mode and the private funds tab
// in the other, so callers must go by id.
std::vector<CQuoteTableTabItem> CL2QueueMoudle::TabsFor(const CStock* stock) {
    std::vector<CQuoteTableTabItem> tabs{Tab(kLinkedTab)};
    if (quoteviews::IsIndexLike(stock)) return tabs;
    if (g_MyHQType == 2) tabs.push_back(Tab(kTicksTab));
    if (IsAShare(stock)) {
        for (const TabDef& def : kShareTabs) tabs.push_back(Tab(def));
    }
    return tabs;
}

// The null test on previous must come first, as the later terms dereference it. Moving between two
// A shares returns false and keeps the chosen tab, while moving from one index to another
// rebuilds.
bool CL2QueueMoudle::NeedsRebuild(const CStock* previous, const CStock* next) {
    if (!next) return false;
    return !previous || previous->IsIndex() || next->IsIndex() || IsAShare(previous) != IsAShare(next);
}

void CL2QueueMoudle::BuildTabs(const CStock* stock) {
    // Filled even without a strip window, because SetStockID picks the first panel from this list.
    // List and strip are refilled together so that position i means the same tab in both.
    m_arrTabs = TabsFor(stock);
    if (!m_wndTab.GetSafeHwnd()) return;
    m_wndTab.DeleteAllItems();
    for (const CQuoteTableTabItem& item : m_arrTabs) m_wndTab.InsertItem(m_wndTab.GetItemCount(), item.text);
}

int CL2QueueMoudle::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!quoteviews::CreateSideStrip(m_wndTab, this)) return 0;
    m_ImageList.Create(13, 16, ILC_MASK | ILC_COLOR4, 3, 0);
    if (auto* icon = static_cast<HICON>(::LoadImage(quoteviews::ResourceModule(),
                                                    MAKEINTRESOURCE(quoteviews::kLinkedTabIcon), IMAGE_ICON,
                                                    13, 16, 0))) {
        // The image list holds its own copy of the picture, so the loaded icon can be destroyed
        // right after.
        m_ImageList.Add(icon);
        ::DestroyIcon(icon);
    }
    m_wndTab.SetImageList(&m_ImageList);
    BuildTabs(g_MyGetStock(m_lStockID));
    m_wndTab.SetCurSel(0);
    // The linked-stocks panel shows from the start, not yet as a chosen panel.
    m_pCurPanel = EnsurePanel(kLinked - 1);
    m_wndTab.border_left = true;
    m_wndTab.border_bottom = m_pView ? m_pView->m_bBorderBottom != 0 : true;
    return 0;
}

void CL2QueueMoudle::Layout(int cx, int cy) {
    m_rect = CRect(0, 0, cx, cy - kStripHeight);
    // Hidden panels are moved too, so they already fit when shown again. Panels made later take
    // m_rect at creation. A height of 400 leaves 380 for the panel and puts the strip at y = 380.
    for (auto& panel : m_pPanels) {
        if (panel && panel->GetSafeHwnd()) panel->MoveWindow(&m_rect, TRUE);
    }
    if (m_wndTab.GetSafeHwnd()) m_wndTab.MoveWindow(0, cy - kStripHeight, cx, kStripHeight, TRUE);
}

void CL2QueueMoudle::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CL2QueueMoudle::ChooseTab() {
    const int sel = m_wndTab.GetSafeHwnd() ? m_wndTab.GetCurSel() : -1;
    if (sel < 0 || sel >= static_cast<int>(m_arrTabs.size())) return;
    // Kinds start at 1 and panel indexes at 0: the finance analysis tab, kind 4, opens panel 3.
    SwitchPanel(m_arrTabs[sel].id - 1);
}

CPanelView* CL2QueueMoudle::MakePanel(int index) {
    using quoteviews::MakeSidePanel;
    switch (index + 1) {
        case kTicks:
            return MakeSidePanel<CL2TickView>("CL2TickView");
        case kLinked:
            return MakeSidePanel<CStockLinker>("CStockLinker");
        case kPrivateFunds: {
            CPanelView* view = MakeSidePanel<CSMAnalysisMng>("CSMAnalysisMng");
            // Set before the window exists, since EnsurePanel calls Create after this function
            // returns.
            if (auto* holders = dynamic_cast<CSMAnalysisMng*>(view)) holders->set_show_in_flag(1);
            return view;
        }
        case kFinanceAnalysis:
            return MakeSidePanel<CStockFinanceAnalView>("CStockFinanceAnalView");
        case kValuation:
            return MakeSidePanel<CDynamicValueView>("CDynamicValueView");
        default:
            return nullptr;
    }
}

// A failed creation leaves the slot empty, so the next choice of that tab tries again.
CPanelView* CL2QueueMoudle::EnsurePanel(int index) {
    if (index < 0 || index >= kPanelCount) return nullptr;
    std::unique_ptr<CPanelView>& slot = m_pPanels[index];
    if (slot) return slot.get();
    slot.reset(MakePanel(index));
    // A panel that cannot be made stays null and its tab shows nothing.
    if (slot && !slot->Create(m_rect, this, static_cast<UINT>(index + 1))) slot.reset();
    return slot.get();
}

// Choosing the panel already in use does nothing. After OnCreate the linked panel is current but
// m_nCurPanel is still -1, so the first SwitchPanel(1) hides it, finds the same object again
// through EnsurePanel, shows it and requests its data.
void CL2QueueMoudle::SwitchPanel(int index) {
    if (index != m_nCurPanel && m_pCurPanel) {
        RemoveData(1);
        if (m_pCurPanel->GetSafeHwnd() && m_pCurPanel->IsWindowVisible()) m_pCurPanel->ShowWindow(SW_HIDE);
        m_pCurPanel = nullptr;
    }
    if (m_pCurPanel) return;
    CPanelView* panel = EnsurePanel(index);
    // m_nCurPanel keeps the old index here while m_pCurPanel is null, so going back to the old tab
    // passes both tests above and shows that panel again.
    if (!panel) return;
    m_pCurPanel = panel;
    // The panel may have been hidden during earlier stock changes, so it gets the current stock
    // before it is shown and asked for data.
    panel->SetStockID(m_lStockID);
    if (panel->GetSafeHwnd() && !panel->IsWindowVisible()) panel->ShowWindow(SW_SHOW);
    m_nCurPanel = index;
    m_nPanelMode = 0;
    RequestData();
}

void CL2QueueMoudle::SetStockID(LONG lStockID) {
    const CStock* previous = g_MyGetStock(m_lStockID);
    const CStock* next = g_MyGetStock(lStockID);
    // Assigned after the previous stock was looked up and before SwitchPanel, which passes
    // m_lStockID on to the panel.
    m_lStockID = lStockID;
    m_bIndexLike = quoteviews::IsIndexLike(next) ? 1 : 0;
    if (NeedsRebuild(previous, next)) {
        BuildTabs(next);
        if (m_wndTab.GetSafeHwnd()) m_wndTab.SetCurSel(0);
        if (!m_arrTabs.empty()) SwitchPanel(m_arrTabs[0].id - 1);
    }
    m_bPrevIndexLike = m_bIndexLike;
    // Still needed after a rebuild: SwitchPanel returns early when the first tab's panel was
    // already current and then passes no stock.
    if (m_pCurPanel) m_pCurPanel->SetStockID(lStockID);
}

// ---- CL2QueueView -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL2QueueView, CPanelView)

CL2QueueView::CL2QueueView()
    : CSideTabView(6, quoteviews::kSideModuleId, SideStockPassing::Always,
                   SideReviewPassing::ViewThenModule) {
    m_pTabModule->m_pView = this;
}

CL2QueueView::~CL2QueueView() = default;

// The module is laid out from its present client size before the base handling runs, and skipped
// while it has no window.
void CL2QueueView::ApplyConfig() {
    if (m_pTabModule->GetSafeHwnd()) {
        CRect rc;
        m_pTabModule->GetClientRect(&rc);
        m_pTabModule->Layout(rc.Width(), rc.Height());
    }
    CSideTabView::ApplyConfig();
}

int CL2QueueView::SetCurSel(int) {
    m_pTabModule->ChooseTab();
    return 0;
}
