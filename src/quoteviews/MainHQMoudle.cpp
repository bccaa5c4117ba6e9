/*
 * Builds the main quote page from its child panels and keeps them placed, shown and fed with data.
 * The settings, the two size flags and the stock's kind and market go into one layout call, whose
 * rectangles are stored and then used to move, show or hide the parts. Changing the stock refits
 * the panels, lays the page out and then passes the new id on; requests and replies go out to the
 * parts in the same way. Charts and panels are created on demand, and a null pointer means a part
 * does not exist yet or failed to be created.
 */
#include "src/quoteviews/MainHQMoudle.h"
#include "platform/user/Window.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/UiColor.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/newsmarks/MainInfoBar.h"
#include "src/quotepanels/L1QuoteView.h"
#include "src/quotepanels/StockFinanceView.h"
#include "src/quoteviews/ExternTabWnd.h"
#include "src/quoteviews/GJSExternTabWnd.h"
#include "src/quoteviews/L1TabWnd.h"
#include "src/quoteviews/L2QueueView.h"
#include "src/quoteviews/L2TabWnd.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/SideTabs.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/TabBarWnd.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "views/depthpanels/DepthPanels.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Profile.h"
#include "platform/core/Process.h"
#include "platform/user/SysMetrics.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMainHQMoudle, CModuleWnd)

namespace {

constexpr const char* kSectionHQ = "HQ";
constexpr const char* kSectionPage = "MainHQView";
// Child window ids. Both charts use id 1, because ShowMainChart hides the one shown before it
// shows the next.
constexpr UINT kChartId = 1;
constexpr UINT kL1BoardId = 2;
constexpr UINT kL1SideId = 3;
constexpr UINT kQueueId = 4;
constexpr UINT kL2BoardId = 5;
constexpr UINT kL2SideId = 6;
constexpr UINT kFinanceId = 106;
constexpr UINT kExternId = 2000;
constexpr UINT kGJSExternId = 2001;

// A null or windowless part is skipped, so callers can pass any slot. ShowWindow is called only
// when the present visibility differs from the one wanted.
void ShowIfChanged(CPanelView* view, bool show) {
    if (CMainHQMoudle::HasWindow(view) && (view->IsWindowVisible() != FALSE) != show)
        view->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void MoveTo(CPanelView* view, const CRect& rc) {
    if (CMainHQMoudle::HasWindow(view)) view->MoveWindow(&rc);
}

}  // namespace

CMainHQMoudle::CMainHQMoudle() {
    // The settings must be read first: the snapshot below is compared at each layout and the quick
    // step is derived from Review_Pos. With the default of 1 the step is 10 seconds; a value of 3
    // gives 90.
    ReadSettings();
    m_lastSettings = SettingsValues();
    m_nQuickStep = quoteviews::ReplayQuickStep(m_nReviewPosSetting);
    m_nReplayStep = 1;
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
}

CMainHQMoudle::~CMainHQMoudle() {
    if (::IsWindow(m_hWnd)) {
        KillTimer(kNavigateTimer);
        KillTimer(kReplayTimer);
    }
    // The settings are saved and the data given up while the child windows still exist. Each
    // window is then destroyed before its owning pointer is reset.
    WriteSettings();
    RemoveSidePanelData();
    for (auto& chart : m_pCharts) {
        if (chart && HasWindow(chart->View())) chart->View()->RemoveData(1);
    }
    // This pointer only borrows a view owned by m_pCharts, so it is cleared before the charts go.
    m_pMainChart = nullptr;
    m_pTopBar.reset();
    for (auto* part : {&m_pL1Board, &m_pL1Side, &m_pQueue, &m_pL2Board, &m_pL2Side, &m_pFinance, &m_pExtern,
                       &m_pGJSExtern}) {
        if (*part && ::IsWindow((*part)->GetSafeHwnd())) (*part)->DestroyWindow();
        part->reset();
    }
    for (auto& chart : m_pCharts) {
        if (chart && HasWindow(chart->View())) chart->View()->DestroyWindow();
        chart.reset();
    }
}

bool CMainHQMoudle::HasWindow(const CWnd* part) {
    return part && ::IsWindow(part->GetSafeHwnd());
}

// Windows counts the parents too, so a part reports invisible while the page itself is hidden.
bool CMainHQMoudle::Visible(const CWnd* part) {
    return HasWindow(part) && part->IsWindowVisible();
}

// ---- settings -----------------------------------------------------------------------------------

CString CMainHQMoudle::ConfigPath() {
    // The file name is appended without a separator, so g_MyExePath has to end in one.
    return CString(g_MyExePath) + "config_hq.ini";
}

void CMainHQMoudle::ReadSettings() {
    const CINIOperater ini(ConfigPath());
    m_nReviewPosSetting = ini.GetInt(kSectionHQ, "Review_Pos", 1);
    m_sizes.barWidth = ini.GetInt(kSectionPage, "BARWINWIDTH", 262);
    m_sizes.quoteWidth = ini.GetInt(kSectionPage, "QUOTEWINWIDTH", 226);
    m_sizes.queueHeight = ini.GetInt(kSectionPage, "QUEUEHEIGHT", 150);
    m_flags.large = ini.GetInt(kSectionPage, "LARGE", 0);
    m_flags.mid = ini.GetInt(kSectionPage, "MIdChart", 0);
    m_flags.largeVer = ini.GetInt(kSectionPage, "LARGEVer", 0);
    // Only a stored -1 marks a first run. A missing key reads as the default 262 and so skips the
    // screen-based sizes.
    if (m_sizes.barWidth != -1) return;

    // First run: sizes from the screen, written at once, and the period chart's pane heights.
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    m_sizes = quoteviews::FirstRunSizes(cx, cy);
    ini.WriteInts(kSectionPage, {{"BARWINWIDTH", m_sizes.barWidth},
                                 {"QUOTEWINWIDTH", m_sizes.quoteWidth},
                                 {"QUEUEHEIGHT", m_sizes.queueHeight}});
    const quoteviews::FirstRunPanes panes = quoteviews::FirstRunPaneHeights(cy);
    const CINIOperater his(CString(g_MyExePath) + "config_HisQuotes.ini");
    his.WriteInts("HisQuotes", {{"ChartNum", 4},
                                {"Chart1H", panes.chart1},
                                {"Chart2H", panes.chart2},
                                {"Chart3H", panes.chart3},
                                {"Chart4H", panes.chart4}});
    // These two are read back from the file, where a key that is not there falls back to 226 or
    // 150. The bar width keeps the computed value.
    m_sizes.quoteWidth = ini.GetInt(kSectionPage, "QUOTEWINWIDTH", 226);
    m_sizes.queueHeight = ini.GetInt(kSectionPage, "QUEUEHEIGHT", 150);
}

// LayoutPage compares this array with the last snapshot to see whether anything needs saving. A
// new setting has to be added here, to the array size, and to both ReadSettings and WriteSettings,
// or a change to it will not trigger a write.
std::array<int, 7> CMainHQMoudle::SettingsValues() const {
    return {m_nReviewPosSetting, m_sizes.barWidth, m_sizes.quoteWidth, m_sizes.queueHeight,
            m_flags.large,       m_flags.mid,      m_flags.largeVer};
}

void CMainHQMoudle::WriteSettings() {
    // Taking the snapshot here makes the next comparison in LayoutPage equal, so one change leads
    // to one write.
    m_lastSettings = SettingsValues();
    const CINIOperater ini(ConfigPath());
    ini.WriteInt(kSectionHQ, "Review_Pos", m_nReviewPosSetting);
    ini.WriteInts(kSectionPage, {{"BARWINWIDTH", m_sizes.barWidth},
                                 {"QUOTEWINWIDTH", m_sizes.quoteWidth},
                                 {"QUEUEHEIGHT", m_sizes.queueHeight},
                                 {"LARGE", m_flags.large},
                                 {"MIdChart", m_flags.mid},
                                 {"LARGEVer", m_flags.largeVer}});
}

// ---- parts --------------------------------------------------------------------------------------

quoteviews::IMainHQChart* CMainHQMoudle::Chart() const {
    // Mode 1 picks the second slot and any other mode the first. SetChartMode changes the mode at
    // once while m_pMainChart stays on the old view until ShowMainChart runs, so between the two
    // calls this can return a chart that is not on screen, or null.
    return m_pMainChart ? m_pCharts[m_nChartMode == 1 ? 1 : 0].get() : nullptr;
}

// Null when the part is missing or is an object of another type, so callers test the result.
CL1TabWnd* CMainHQMoudle::L1TabWnd() const {
    return dynamic_cast<CL1TabWnd*>(m_pL1Side.get());
}

CL2TabWnd* CMainHQMoudle::L2TabWnd() const {
    return dynamic_cast<CL2TabWnd*>(m_pL2Side.get());
}

int CMainHQMoudle::RowHeight() {
    // Without a child view the height is 12 + 3 = 15, the default of the layout input.
    return (m_pChildView ? m_pChildView->m_nCharHeight : 12) + 3;
}

int CMainHQMoudle::StockKind() const {
    return quoteviews::MainHQStockKind(g_MyGetStock(m_lStockID));
}

int CMainHQMoudle::LayoutMode() const {
    const CStock* stock = g_MyGetStock(m_lStockID);
    // With no stock the market counts as 0, which leaves the decision to the flags.
    return quoteviews::MainHQLayoutMode(m_flags, stock ? stock->m_cMarket : 0);
}

// Creates a chart the first time its mode is needed and keeps it for later switches. A registered
// maker is tried first; the built-in fallback covers mode 0 alone, so without a maker the period
// slot stays empty.
void CMainHQMoudle::EnsureChart(short mode) {
    auto& chart = m_pCharts[mode == 1 ? 1 : 0];
    if (chart) return;
    if (quoteviews::g_pMainHQChartMaker) chart = quoteviews::g_pMainHQChartMaker(mode);
    if (!chart && mode == 0) chart = quoteviews::MakeIntradayChart();
    if (!chart) return;
    if (!chart->View()->Create(m_rects.chart, this, kChartId)) {
        // Emptying the slot lets a later call try again, since a filled slot returns at the top.
        chart.reset();
        return;
    }
    chart->SetOverlaySwitch(1);
    if (auto* intraday = dynamic_cast<COLQuotesView*>(chart->View())) {
        // The link to the page is made once, at creation, so the owner view must be set before
        // this chart is made.
        if (intraday->GetChart() && m_pOwnerView)
            intraday->GetChart()->m_pPage = m_pOwnerView->IntradayHost();
    }
    if (mode == 1) {
        chart->View()->layout_load(ConfigPath(), "kline_data");
        // An index (kind 1) or a fund (kind 2) gets 1; any other stock, or none, gets 5.
        chart->SetHQTypeSort(StockKind() ? 1 : 5);
    }
}

// Swaps the visible chart for that of the current mode. The old view gives up its data and is
// hidden first. If the new chart cannot be made, m_pMainChart ends up null and the page runs
// without a chart.
void CMainHQMoudle::ShowMainChart() {
    if (HasWindow(m_pMainChart)) {
        m_pMainChart->RemoveData(1);
        m_pMainChart->ShowWindow(SW_HIDE);
    }
    EnsureChart(m_nChartMode);
    auto* chart = m_pCharts[m_nChartMode == 1 ? 1 : 0].get();
    if (!chart) {
        m_pMainChart = nullptr;
        return;
    }
    // LayoutPage moves just the chart on show, so one that was hidden may still have the place of
    // an earlier layout.
    MoveTo(chart->View(), m_rects.chart);
    chart->View()->ShowWindow(SW_SHOW);
    chart->SetSizeFlags(m_flags.large, m_flags.largeVer, m_flags.mid);
    m_pMainChart = chart->View();
    if (m_nChartMode == 1) chart->OnMenu(appstate::kCmdConceptReserved);
    if (auto* ext = dynamic_cast<CExternTabWnd*>(m_pExtern.get())) {
        ext->SetCharType(m_nChartMode);
        if (chart->Module()) {
            ext->SetHistoryQuote(chart->HistoryQuote());
            // The last bar's index is the count less one: 240 bars give 239, and a chart without
            // bars passes -1.
            ext->MouseMove(chart->BarCount() - 1, 0.0);
        }
    }
}

// The bar keeps its former source when the chart of this mode has no window or no mine data.
void CMainHQMoudle::PointInfoBarAt(short mode) {
    IOLQuotesMineBar* bar = COLQuotes::s_pMineBar;
    quoteviews::IMainHQChart* chart = m_pCharts[mode == 1 ? 1 : 0].get();
    if (!bar || !chart || !HasWindow(chart->View())) return;
    if (IOLQuotesMineData* data = chart->MineData()) bar->SetMineData(data);
}

// Records the mode and tells the bar and the navigation about it, but neither creates nor shows a
// chart; ShowMainChart does that.
void CMainHQMoudle::SetChartMode(short mode) {
    m_nChartMode = mode;
    PointInfoBarAt(mode);
    if (m_pNavigation) m_pNavigation->SetActiveChart(mode);
    // The mine page of the bar turns to the list of the chart shown (today's news for the
    // intraday chart, the history for the period chart); the trade-log page stays.
    IOLQuotesMineBar* bar = COLQuotes::s_pMineBar;
    IOLQuotesInfoBar* info = COLQuotes::s_pInfoBar;
    if (bar && info && info->get_main_type() == 0) bar->HiLightItem(0, mode, -1);
}

void CMainHQMoudle::RemoveSidePanelData() {
    // The selected tab is remembered so that CreateSidePanels can select it again. If both side
    // tabs exist, the level-2 one is read last and decides.
    if (CL1TabWnd* side = L1TabWnd()) m_nSideTab = side->get_TabType();
    if (CL2TabWnd* side = L2TabWnd()) m_nSideTab = side->get_type();
    for (CPanelView* part : {m_pL1Board.get(), m_pL1Side.get(), m_pQueue.get(), m_pL2Board.get(),
                             m_pL2Side.get(), m_pFinance.get(), m_pExtern.get(), m_pGJSExtern.get()}) {
        if (part) part->RemoveData(0);
    }
}

namespace {

// Creates a side panel when missing: the draggable left edge, offsets 0 and its border lines.
template <class T>
void EnsureSidePanel(std::unique_ptr<CPanelView>& part, const char* className, CWnd* parent, UINT id,
                     bool queue) {
    // An existing panel is left as it is, which makes repeated calls from CreateSidePanels
    // harmless to it.
    if (part) return;
    part.reset(quoteviews::MakeSidePanel<T>(className));
    // What the panels draw while they are created; the page's own border lines follow.
    if (queue) part->m_bBorderBottom = 0;
    if (id == kL1SideId) part->SetBorderLineEnable(0, 1, 0, 0);
    // The 100 by 100 rectangle is a placeholder until LayoutPage moves the panel. On failure the
    // pointer is emptied, so the next call tries again.
    if (!part->Create(CRect(0, 0, 100, 100), parent, id)) {
        part.reset();
        return;
    }
    part->m_bDragLeft = 1;
    part->SetOffsetRect(0, 0, 0, 0);
    if (queue)
        part->SetBorderLineEnable(0, 1, 0, 0);
    else
        part->SetBorderLineEnable(1, 0, 0, 0);
}

}  // namespace

void CMainHQMoudle::CreateSidePanels() {
    // Must come before the tab is read below, because it updates m_nSideTab from the side tab in
    // use.
    RemoveSidePanelData();
    // Tabs 0 to 6 are accepted; anything outside, such as -1 or 7, falls back to 0.
    const int tab = m_nSideTab < 0 || m_nSideTab > 6 ? 0 : m_nSideTab;
    EnsureSidePanel<CL2QueueView>(m_pQueue, "CL2QueueView", this, kQueueId, true);
    if (g_MyHQType == 1) {
        // Noted before the call that fills the pointer. Mode 2 is set on a new board only, so an
        // existing board keeps the mode it has, such as the 1 given by SetStockID.
        const bool fresh = !m_pL1Board;
        EnsureSidePanel<CL1QuoteView>(m_pL1Board, "CL1QuoteView", this, kL1BoardId, false);
        if (fresh) {
            if (auto* board = dynamic_cast<CL1QuoteView*>(m_pL1Board.get())) board->SetMode(2);
        }
        if (!m_pFinance) {
            m_pFinance.reset(quoteviews::MakeSidePanel<CStockFinanceView>("CStockFinanceView"));
            if (!m_pFinance->Create(m_rects.finance, this, kFinanceId)) m_pFinance.reset();
        }
        EnsureSidePanel<CL1TabWnd>(m_pL1Side, "CL1TabWnd", this, kL1SideId, false);
        if (CL1TabWnd* side = L1TabWnd()) {
            side->SetCurSel(tab);
            side->RDNew();
        }
    } else {
        const bool fresh = !m_pL2Board;
        EnsureSidePanel<CL2QuoteView>(m_pL2Board, "CL2QuoteView", this, kL2BoardId, false);
        if (fresh) {
            if (auto* board = dynamic_cast<CL2QuoteView*>(m_pL2Board.get())) board->SetMode(2);
        }
        EnsureSidePanel<CL2TabWnd>(m_pL2Side, "CL2TabWnd", this, kL2SideId, false);
        if (CL2TabWnd* side = L2TabWnd()) side->SetCurSel(tab);
    }
    CreateExternTabs();
}

void CMainHQMoudle::CreateExternTabs() {
    // Takes ownership of fresh: it is stored in the part, or deleted when the part is already
    // filled. The window starts with no size and gets its place from a later layout.
    auto make = [this](std::unique_ptr<CPanelView>& part, CPanelView* fresh, UINT id) {
        if (part) {
            delete fresh;
            return;
        }
        part.reset(fresh);
        if (!part->Create(CRect(0, 0, 0, 0), this, id)) {
            part.reset();
            return;
        }
        part->m_bDragLeft = 1;
        part->SetOffsetRect(0, 0, 0, 0);
        part->SetBorderLineEnable(1, 0, 0, 0);
    };
    if (!m_pExtern) make(m_pExtern, quoteviews::MakeSidePanel<CExternTabWnd>("CExternTabWnd"), kExternId);
    if (!m_pGJSExtern)
        make(m_pGJSExtern, quoteviews::MakeSidePanel<CGJSExternTabWnd>("CGJSExternTabWnd"), kGJSExternId);
}

// Runs in a fixed order: save changed settings, compute the rectangles, move the parts, then set
// their visibility.
void CMainHQMoudle::LayoutPage(int width, int height) {
    // Done before the empty-size return, so changes are saved even when there is no room to lay
    // out. Dragging the bar from 262 to 300, for example, makes the arrays differ and is written
    // at the next layout.
    if (SettingsValues() != m_lastSettings) WriteSettings();
    if (width == 0 || height == 0) return;
    // The layout result has no rectangle for these tabs, so they are hidden before the other parts
    // are placed.
    if (Visible(m_pGJSExtern.get())) m_pGJSExtern->ShowWindow(SW_HIDE);
    const CStock* stock = g_MyGetStock(m_lStockID);
    quoteviews::MainHQLayoutInput in;
    in.width = width;
    in.height = height;
    in.flags = m_flags;
    in.sizes = m_sizes;
    in.stockKind = quoteviews::MainHQStockKind(stock);
    in.market = stock ? stock->m_cMarket : 0;
    in.hqType = g_MyHQType;
    in.rowHeight = RowHeight();
    // The layout is told which windows really exist, and it stacks the right bar accordingly.
    in.hasL1Board = HasWindow(m_pL1Board.get());
    in.hasL2Board = HasWindow(m_pL2Board.get());
    in.hasFinance = HasWindow(m_pFinance.get());
    m_rects = quoteviews::LayoutMainHQ(in);

    if (m_pTopBar) m_pTopBar->Resize(m_rects.topBar.Width());
    MoveTo(m_pMainChart, m_rects.chart);
    // With the vertical flag set the strip's rectangle is empty. The strip keeps its old place and
    // is hidden by ShowSidePanels.
    if (!m_flags.largeVer) MoveTo(m_pQueue.get(), m_rects.queue);
    if (!m_rects.extern_.IsRectEmpty()) MoveTo(m_pExtern.get(), m_rects.extern_);
    if (m_rects.rightBar) {
        // One board takes the rectangle, level-1 first if it has a window. Whichever side tabs
        // exist share the other rectangle.
        MoveTo(HasWindow(m_pL1Board.get()) ? m_pL1Board.get() : m_pL2Board.get(), m_rects.board);
        if (!m_rects.finance.IsRectEmpty()) MoveTo(m_pFinance.get(), m_rects.finance);
        MoveTo(m_pL1Side.get(), m_rects.sideTab);
        MoveTo(m_pL2Side.get(), m_rects.sideTab);
    }
    // Comes after the moves, so a panel that turns visible appears in its new place.
    ShowSidePanels();
}

void CMainHQMoudle::ShowSidePanels() {
    const int mode = LayoutMode();
    ShowIfChanged(m_pQueue.get(), m_flags.largeVer == 0);
    // Mode 0 alone is not enough: the layout may have left this column out, which shows as an
    // empty rectangle.
    ShowIfChanged(m_pExtern.get(), mode == 0 && !m_rects.extern_.IsRectEmpty());
    // Modes 0 and 1 keep the right bar; mode 2, the large chart, hides it.
    const bool right = mode != 2;
    for (CPanelView* part : {m_pL1Board.get(), m_pL2Board.get(), m_pL1Side.get(), m_pL2Side.get()})
        ShowIfChanged(part, right);
    ShowIfChanged(m_pFinance.get(), right && StockKind() == 1);
}

// Changes the flags only. The page looks the same until LayoutPage runs, which also saves them.
void CMainHQMoudle::SetLargeFlag(int flag) {
    quoteviews::SetMainHQLarge(m_flags, flag);
}

void CMainHQMoudle::SetMidFlag(int flag) {
    quoteviews::SetMainHQMid(m_flags, flag);
}

// The flags advance even without a window, while the layout needs one. Three calls from the normal
// size go through mid and large and back to normal.
void CMainHQMoudle::CycleChartSize() {
    quoteviews::CycleMainHQSize(m_flags);
    if (::IsWindow(m_hWnd)) {
        CRect rc;
        GetClientRect(&rc);
        LayoutPage(rc.Width(), rc.Height());
    }
    // RequestData skips most hidden panels, so those the new size has just revealed need a request
    // now.
    RequestData();
}

// ---- window -------------------------------------------------------------------------------------

int CMainHQMoudle::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pPageChildView = m_pChildView;
    SetNavigationGroup(0x23E47E, CGroup::kSystemClass, "");
    // The chart comes before PointInfoBarAt, which needs its window. The rectangles are still
    // empty here; the first WM_SIZE gives the parts their places.
    ShowMainChart();
    CreateSidePanels();
    PointInfoBarAt(0);
    if (quoteviews::g_pMainHQTopBarMaker) m_pTopBar = quoteviews::g_pMainHQTopBarMaker(this, this);
    if (!m_pTopBar) TRACE("quoteviews: the main quote page runs without its top tab bar\n");
    return 0;
}

void CMainHQMoudle::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    // Kept because SetStockID lays the page out again from this size without a resize.
    m_rcClient = CRect(0, 0, cx, cy);
    m_rect = m_rcClient;
    LayoutPage(cx, cy);
    OnSizeChange();
}

BOOL CMainHQMoudle::OnEraseBkgnd(CDC*) {
    // A nonzero result tells Windows that no erasing is left to do, which avoids a flash of
    // background before the parts paint.
    return TRUE;
}

void CMainHQMoudle::OnPaint() {
    // The parts paint themselves; only the band of a missing top tab bar is filled here. The
    // paint cycle is always ended through the paint context.
    CPaintDC dc(this);
    if (!m_pTopBar && !m_rects.topBar.IsRectEmpty()) dc.FillSolidRect(&m_rects.topBar, g_MyUiColor[0]);
}

void CMainHQMoudle::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kNavigateTimer) {
        // A Windows timer repeats until it is killed, so stopping it here gives a single request
        // per start.
        KillTimer(kNavigateTimer);
        RequestData();
        return;
    }
    if (nIDEvent == kReplayTimer) {
        OnReplayTimer();
        return;
    }
    CModuleWnd::OnTimer(nIDEvent);
}

void CMainHQMoudle::ApplyConfig() {
    for (CPanelView* part :
         {m_pMainChart, m_pL1Side.get(), m_pL2Board.get(), m_pL1Board.get(), m_pQueue.get(), m_pL2Side.get(),
          m_pExtern.get(), m_pGJSExtern.get(), m_pFinance.get()}) {
        if (part) part->ApplyConfig();
    }
    // The information bar below the page follows the colour scheme too.
    if (g_MypMainInfoBar) g_MypMainInfoBar->ApplyColor();
    // The page itself paints the band of a missing top bar in a scheme colour, so it has to be
    // redrawn as well.
    if (::IsWindow(m_hWnd)) Invalidate(FALSE);
}

// ---- panel protocol -----------------------------------------------------------------------------

void CMainHQMoudle::SetStockID(LONG lStockID) {
    CStock* stock = g_MyGetStock(lStockID);
    if (!stock) return;
    if (g_TabBar && GetParent()) {
        // One byte longer than the name and filled with zeros, so the text is terminated even when
        // the name fills its whole array.
        char name[sizeof stock->m_szName + 1] = {};
        std::memcpy(name, stock->m_szName, sizeof stock->m_szName);
        g_TabBar->SetTabText(name, GetParent()->GetDlgCtrlID());
    }
    // Placed after the tab text, so the same stock still refreshes its name but does not rebuild
    // the page.
    if (lStockID == m_lStockID) return;
    if (m_pOwnerView) m_pOwnerView->m_lStockID = lStockID;
    if (g_MyHQType == 1) {
        if (auto* board = dynamic_cast<CL1QuoteView*>(m_pL1Board.get())) board->SetMode(1);
    }
    // The existing panels give up their data here, while they still hold the old stock; they get
    // the new id further down.
    CreateSidePanels();
    // Must precede the layout and the visibility step, which look up kind and market through this
    // id. Going from a share to an index, for instance, is what brings in the finance summary.
    m_lStockID = lStockID;
    LayoutPage(m_rcClient.Width(), m_rcClient.Height());
    if (quoteviews::IMainHQChart* chart = Chart()) {
        // Stocks laid over the previous one are dropped before the chart takes the new id.
        if (chart->OverlaySwitch()) chart->RefStocksRemoveAll();
        m_pMainChart->SetStockID(lStockID);
    }
    for (CPanelView* part : {m_pL1Board.get(), m_pFinance.get(), m_pL1Side.get(), m_pQueue.get(),
                             m_pL2Board.get(), m_pL2Side.get(), m_pExtern.get()}) {
        if (part) part->SetStockID(lStockID);
    }
    if (m_nChartMode == 1) FollowLastBar();
    if (m_pGJSExtern) m_pGJSExtern->SetStockID(lStockID);
}

// Puts the extended analysis on the newest bar of the period chart after a stock change. It does
// nothing without those tabs or without a chart that has a module.
void CMainHQMoudle::FollowLastBar() {
    auto* ext = dynamic_cast<CExternTabWnd*>(m_pExtern.get());
    quoteviews::IMainHQChart* chart = Chart();
    if (!ext || !chart || !chart->Module()) return;
    ext->SetHistoryQuote(chart->HistoryQuote());
    ext->MouseMove(chart->BarCount() - 1, 0.0);
}

// Most panels are asked only while visible. The main chart, the level-1 board and the level-1 side
// tab are asked even when hidden.
void CMainHQMoudle::RequestData() {
    if (HasWindow(m_pL1Board.get())) m_pL1Board->RequestData();
    if (m_pMainChart) m_pMainChart->RequestData();
    if (Visible(m_pFinance.get())) m_pFinance->RequestData();
    if (Visible(m_pL2Board.get())) m_pL2Board->RequestData();
    if (m_pL1Side) m_pL1Side->RequestData();
    for (CPanelView* part : {m_pQueue.get(), m_pL2Side.get(), m_pExtern.get(), m_pGJSExtern.get()}) {
        if (Visible(part)) part->RequestData();
    }
}

// A lighter form of RequestData that leaves out the main chart and the precious-metals tabs.
void CMainHQMoudle::RequestDataOnResize() {
    for (CPanelView* part : {m_pL1Board.get(), m_pFinance.get(), m_pL2Board.get(), m_pQueue.get(),
                             m_pL2Side.get(), m_pExtern.get()}) {
        if (Visible(part)) part->RequestData();
    }
    if (m_pL1Side) m_pL1Side->RequestData();
}

// Visibility is not tested here, because a panel hidden since its last request may still hold
// data. A nonzero flag also withdraws the page's own group value request.
void CMainHQMoudle::RemoveData(int nFlag) {
    for (CPanelView* part :
         {m_pMainChart, m_pL1Board.get(), m_pFinance.get(), m_pL1Side.get(), m_pQueue.get(), m_pL2Side.get(),
          m_pL2Board.get(), m_pExtern.get(), m_pGJSExtern.get()}) {
        if (part) part->RemoveData(nFlag);
    }
    if (nFlag) Remove_QueryValueByFields();
}

// Passes new data on under nearly the same conditions as RequestData, so hidden panels mostly do
// no work. The page's own group values are handled last.
void CMainHQMoudle::ProcData(int nFlag) {
    if (m_pMainChart) m_pMainChart->ProcData(nFlag);
    if (HasWindow(m_pL1Board.get())) m_pL1Board->ProcData(nFlag);
    if (Visible(m_pFinance.get())) m_pFinance->ProcData(nFlag);
    if (m_pL1Side) m_pL1Side->ProcData(nFlag);
    for (CPanelView* part :
         {m_pQueue.get(), m_pL2Side.get(), m_pL2Board.get(), m_pExtern.get(), m_pGJSExtern.get()}) {
        if (Visible(part)) part->ProcData(nFlag);
    }
    Proc_QueryValueByFields(nFlag);
}
