/*
 * Runs a side tab in two layers: the view CL2TabWnd hands its work to the module window
 * CL2TabMoudle, which keeps a tab strip along the bottom edge and one panel above it. CreatePanel
 * and ShowPanel supply the steps that differ by slot when the base class switches panels. Layout
 * is the one place that computes the rectangles, so a resize and a replay note that comes or goes
 * both pass through it.
 */
#include "src/quoteviews/L2TabWnd.h"

#include "src/quoteviews/SBarViewL2.h"
#include "src/quoteviews/SideTabs.h"

#include "views/depthpanels/DepthPanels.h"
#include "src/appstate/GlobalState.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/quotepanels/BarPVView.h"
#include "src/quotepanels/PanelCells.h"
#include "src/quotepanels/SBarView.h"
#include "src/quotepanels/StockFinanceView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <iterator>

namespace {

// A caption's position is its tab index, so both caption lists must keep the order of the slot
// lists given to the base in the constructor: position 3 is kQueue among the six tabs but kFinance
// among the four.
constexpr const char* kL2TabWndStandardCaptions[] = {"笔", "价", "指", "队", "个", "值"};
constexpr const char* kL2TabWndIndexCaptions[] = {"笔", "价", "指", "值"};
constexpr int kTickPage = 6;

// Control ids by CL2TabMoudle::Panel. The index chart and the finance panel share 103.
constexpr UINT kL2TabWndPanelIds[CL2TabMoudle::kPanelCount] = {106, 10001, 103, 105, 101, 103};

CPanelView* MakeTicksPanel() {
    return quoteviews::MakeSidePanel<CSBarViewL2>("CSBarViewL2");
}

CPanelView* MakeIndexChartPanel() {
    return quoteviews::MakeSidePanel<COLQuotesView>("COLQuotesView");
}

CPanelView* MakeQueuePanel() {
    return quoteviews::MakeSidePanel<CL2QueueOrderView>("CL2QueueOrderView");
}

}  // namespace

// ---- CL2TabMoudle -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL2TabMoudle, CModuleWnd)

CL2TabMoudle::CL2TabMoudle()
    : CSideTabMoudle({static_cast<int>(std::size(kL2TabWndIndexCaptions)),
                      3,
                      2,
                      {kTicks, kVolumeByPrice, kIndexChart, kQueue, kBigOrders, kFinance},
                      {kTicks, kVolumeByPrice, kIndexChart, kFinance, kNone, kNone},
                      {MakeTicksPanel, quoteviews::MakeVolumeByPricePanel, MakeIndexChartPanel,
                       MakeQueuePanel, quoteviews::MakeBigOrdersPanel, quoteviews::MakeFinancePanel}}) {}

CL2TabMoudle::~CL2TabMoudle() {
    DestroyPanels();
}

int CL2TabMoudle::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pChildView = g_MyChildView;
    // The strip is filled and tab 0 selected before the first SwitchPanel. If the strip cannot be
    // created, the panel is still switched and the window creation succeeds.
    if (quoteviews::CreateSideStrip(m_wndTab, this)) {
        FillStrip(false);
        m_wndTab.SetCurSel(0);
    }
    SwitchPanel();
    return 0;
}

void CL2TabMoudle::FillStrip(bool indexLike) {
    m_wndTab.DeleteAllItems();
    if (indexLike) {
        for (const char* caption : kL2TabWndIndexCaptions)
            m_wndTab.InsertItem(m_wndTab.GetItemCount(), caption);
    } else {
        for (const char* caption : kL2TabWndStandardCaptions)
            m_wndTab.InsertItem(m_wndTab.GetItemCount(), caption);
    }
}

void CL2TabMoudle::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CL2TabMoudle::Layout(int cx, int cy) {
    // Must be set first: ReplayNoteRect takes its width from m_rect.
    m_rect = CRect(0, 0, cx, cy);
    // For 200 x 300 the panel ends at 283 and the strip covers 283 to 301. The min below stops the
    // note from pushing the top past the bottom: at cy = 10 both become -7, an empty panel instead
    // of a negative height.
    m_rcPanel = CRect(0, 0, cx, cy - kStripTop);
    m_rcPanel.top = std::min(ReplayNoteRect().bottom, m_rcPanel.bottom);
    if (m_pCurPanel && m_pCurPanel->GetSafeHwnd()) m_pCurPanel->MoveWindow(&m_rcPanel, TRUE);
    if (m_wndTab.GetSafeHwnd()) m_wndTab.MoveWindow(0, cy - kStripTop, cx, kStripHeight, TRUE);
}

CRect CL2TabMoudle::ReplayNoteRect() const {
    if (!m_bReplayNote) return CRect(0, 0, m_rect.right, 0);
    return CRect(0, 0, m_rect.right, quotepanels::PanelLineHeight() + 6);
}

void CL2TabMoudle::ShowReplayNote(bool shown) {
    if (shown == m_bReplayNote) return;
    // Stored before the window check, so a note switched on before the window exists is taken into
    // account by the first Layout.
    m_bReplayNote = shown;
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    Invalidate(FALSE);
}

void CL2TabMoudle::OnPaint() {
    CPaintDC dc(this);
    DrawReplayNote(&dc);
}

void CL2TabMoudle::DrawReplayNote(CDC* pDC) {
    const CRect note = ReplayNoteRect();
    // While the page is live the note has zero height, so painting ends here.
    if (note.IsRectEmpty() || !pDC) return;
    using namespace quotepanels;
    pDC->FillSolidRect(&note, g_MyUiColor[kSchemeBackground]);
    CFont* old = PanelFont() ? pDC->SelectObject(PanelFont()) : nullptr;
    DrawCellText(pDC, CRect(note.left + 3, note.top, note.right - 3, note.bottom - 1), kReplayNote,
                 g_MyUiColor[kSchemeName], DT_CENTER);
    if (old) pDC->SelectObject(old);
    CPen pen(PS_SOLID, 1, g_MyUiColor[kSchemeLine]);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(note.left, note.bottom - 1);
    pDC->LineTo(note.right, note.bottom - 1);
    // The old pen goes back before the local pen is destroyed, since GDI must not delete a pen
    // still selected into a device context.
    pDC->SelectObject(oldPen);
}

void CL2TabMoudle::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_nCurTab == 0 && m_pChildView) {
        m_pChildView->ActivePanelView(kTickPage, 0);
        // Read only after ActivePanelView, so that the stock goes to the view of the page just
        // opened.
        if (m_pChildView->m_pCurView) m_pChildView->m_pCurView->SetStockID(m_lStockID);
    }
    CModuleWnd::OnLButtonDblClk(nFlags, point);
}

bool CL2TabMoudle::CreatePanel(CPanelView& panel, int slot) {
    const bool chart = slot == kIndexChart;
    // The chart starts with an empty rectangle, unlike the other panels, which start at the place
    // Layout last computed. Its layout type is set only once the window exists.
    if (!panel.Create(chart ? CRect(0, 0, 0, 0) : m_rcPanel, this, kL2TabWndPanelIds[slot])) return false;
    if (chart) panel.set_layout_view_type(1);
    return true;
}

void CL2TabMoudle::ShowPanel(CPanelView& panel, int slot) {
    if (slot == kIndexChart) {
        ShowChart(panel, true);
        return;
    }
    // The stock is set before the request, which would otherwise go out for the panel's previous
    // stock.
    panel.SetStockID(m_lStockID);
    panel.RequestData();
}

// Review mode is the modules' own; the panels are not told, and the note says so.
void CL2TabMoudle::Review(LONG lTime) {
    CModuleWnd::Review(lTime);
}
void CL2TabMoudle::StartReview() {
    CModuleWnd::StartReview();
    ShowReplayNote(true);
}
void CL2TabMoudle::EndReview() {
    CModuleWnd::EndReview();
    ShowReplayNote(false);
}

// ---- CL2TabWnd --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CL2TabWnd, CPanelView)

CL2TabWnd::CL2TabWnd()
    : CSideTabView(6, quoteviews::kSideModuleId, SideStockPassing::Always,
                   SideReviewPassing::ViewThenModule) {}

CL2TabWnd::~CL2TabWnd() = default;

void CL2TabWnd::SetCurSel(int index) {
    CTabWnd& strip = m_pTabModule->m_wndTab;
    // With six tabs, 9 is clamped to 5 and -2 to 0. An empty strip gives an upper bound of -1,
    // which the outer max turns into 0.
    const int count = strip.GetSafeHwnd() ? strip.GetItemCount() : 0;
    strip.SetCurSel(std::max(0, std::min(index, count - 1)));
    m_pTabModule->SwitchPanel();
}

short CL2TabWnd::get_type() {
    // Reports the module's current tab, not the strip's highlight, which SetCurSel can move by
    // itself.
    return m_pTabModule->m_nCurTab;
}
