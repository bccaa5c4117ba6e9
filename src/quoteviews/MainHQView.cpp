/*
 * Joins the view, the page module and the tab strip, which hold raw pointers to one another.
 * Messages and calls come in at the view and go on to the module, through the message table,
 * WindowProc or plain forwarding methods, while the strip sends its tab changes straight to the
 * module. The intraday chart comes back in through an adapter defined here, which turns its calls
 * into calls on the view or a new layout of the module. The constructor links the objects,
 * OnCreate gives them windows, OnSize places them, and the destructor takes the strip down before
 * the module.
 */
#include "src/quoteviews/MainHQView.h"
#include "platform/user/Window.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/intradaychart/DlgPlayStock.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/quoteviews/L1TabWnd.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"

IMPLEMENT_DYNAMIC(CMainHQMoudle_Navigation, CModuleWnd)
IMPLEMENT_DYNAMIC(CMainHQView, CPanelView)

// ---- navigation strip ---------------------------------------------------------------------------

CMainHQMoudle_Navigation::~CMainHQMoudle_Navigation() = default;

// The tab control starts with an empty rectangle and gets its real size in OnSize. A failed base
// creation returns -1 before the control is made.
int CMainHQMoudle_Navigation::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_TabWnd.Create(nullptr, nullptr, 0x50000000, CRect(0, 0, 0, 0), this, kTabId);
    m_TabWnd.SetWndID(kTabId);
    // The order of the two AddItem calls fixes the indexes, 0 for this tab and 1 for the next,
    // which SetActiveChart and OnTabChange rely on.
    m_TabWnd.AddItem("分时图");
    m_TabWnd.AddItem("K线");
    return 0;
}

void CMainHQMoudle_Navigation::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    // A size message can come while the tab control has no window, so the handle is tested first.
    if (::IsWindow(m_TabWnd.GetSafeHwnd())) m_TabWnd.MoveWindow(0, 0, cx, cy);
}

const platform::ui::MessageTable* CMainHQMoudle_Navigation::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMainHQMoudle_Navigation>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CMainHQMoudle_Navigation::OnTabChange>(kTabId, TCN_SELCHANGE),
    };
    // Built once, on the first call, and chained to the base class table, so messages not listed
    // here are still looked up there.
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

// Both tabs send the same input "05" to the page. The active index is checked against 0, 1 and the
// item count but not passed on, so the page isn't told which tab was chosen.
void CMainHQMoudle_Navigation::OnTabChange(NMHDR*, LRESULT*) {
    const int active = m_TabWnd.GetActive();
    if ((active == 0 || active == 1) && active < m_TabWnd.GetCount() && m_pPage) m_pPage->Input("05");
}

void CMainHQMoudle_Navigation::SetActiveChart(short mode) {
    m_TabWnd.SetActive(mode == 1 ? 1 : 0);
    if (::IsWindow(m_TabWnd.GetSafeHwnd())) m_TabWnd.Invalidate(FALSE);
}

// ---- view ---------------------------------------------------------------------------------------

namespace {

// The page as its intraday chart sees it.
class PageForIntradayChart final : public IOLQuotesPage {
public:
    // The view is not owned. It owns this adapter through m_pIntradayHost, so the pointer holds
    // for as long as the adapter lives.
    explicit PageForIntradayChart(CMainHQView* view) : m_view(view) {}
    void LocateBargins(LONG t) override {
        if (CL1TabWnd* side = m_view->get_L1TabWnd()) side->LocateBargins(t);
    }
    // The flag is stored first, so the layout and the data request that follow both run with the
    // value 2 in place.
    void UseVerticalLargeChart() override {
        m_view->set_flag_of_large_char_vert(2);
        ResizeToClient();
        m_view->RequestData();
    }
    int Input(CString text) override { return m_view->Input(text); }
    int get_flag_of_large_char() override { return m_view->get_flag_of_large_chart(); }
    void set_flag_of_large_char(int flag) override { m_view->set_flag_of_large_char(flag); }
    int get_flag_of_mid_char() override { return m_view->get_flag_of_mid_chart(); }
    void set_flag_of_mid_char(int flag) override { m_view->set_flag_of_mid_char(flag); }
    int get_flag_of_large_char_vert() override { return m_view->get_flag_of_large_chart_vert(); }
    void set_flag_of_large_char_vert(int flag) override { m_view->set_flag_of_large_char_vert(flag); }
    // Calls the layout directly with the page's present client size, without a window message.
    // Does nothing while the page has no window. SendLastSize takes the same size through WM_SIZE
    // instead, so the page's own size handler runs.
    void ResizeToClient() override {
        CMainHQMoudle* page = m_view->Module();
        if (!::IsWindow(page->GetSafeHwnd())) return;
        CRect rc;
        page->GetClientRect(&rc);
        page->LayoutPage(rc.Width(), rc.Height());
    }
    // The chart's request maps to the resize variant, unlike UseVerticalLargeChart, which calls
    // the view's full RequestData.
    void RequestData() override { m_view->RequestDataOnResize(); }
    void SendLastSize() override {
        CMainHQMoudle* page = m_view->Module();
        if (!::IsWindow(page->GetSafeHwnd())) return;
        CRect rc;
        page->GetClientRect(&rc);
        // MAKELPARAM packs the width in the low word and the height in the high word, as WM_SIZE
        // expects. SendMessage returns after the page has handled it.
        page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    }

private:
    CMainHQView* m_view;
};

}  // namespace

IOLQuotesPage* CMainHQView::IntradayHostOf(CPanelView* view) {
    // The cast gives null for a null view as well as for a view of another type, so callers need
    // one null test on the result.
    auto* page = dynamic_cast<CMainHQView*>(view);
    return page ? page->IntradayHost() : nullptr;
}

CMainHQView::CMainHQView()
    : m_pPage(std::make_unique<CMainHQMoudle>()),
      m_pNavigation(std::make_unique<CMainHQMoudle_Navigation>()) {
    // The module exists from here on, long before its window does. The forwarding methods below
    // rely on this and use m_pPage without a null test.
    m_pPage->m_pNavigation = m_pNavigation.get();
    m_pPage->m_pOwnerView = this;
    m_pNavigation->m_pPage = m_pPage.get();
    m_pIntradayHost = std::make_unique<PageForIntradayChart>(this);
}

// The strip goes first, and the module's pointer to it is cleared before the module's own window
// is destroyed, so nothing that runs during that teardown can follow a pointer to the freed strip.
// Each window is destroyed before its C++ object is released.
CMainHQView::~CMainHQView() {
    if (::IsWindow(m_pNavigation->GetSafeHwnd())) m_pNavigation->DestroyWindow();
    m_pNavigation.reset();
    m_pPage->m_pNavigation = nullptr;
    if (::IsWindow(m_pPage->GetSafeHwnd())) m_pPage->DestroyWindow();
    m_pPage.reset();
}

int CMainHQView::Create(CRect rc, CWnd* parent, unsigned id) {
    return CPanelView::Create(rc, parent, id);
}

int CMainHQView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    // The owner is set before Create, so it is already there for messages the child handles while
    // its window is being made. Both children start empty and are placed by OnSize.
    m_pPage->m_pOwner = this;
    m_pPage->Create(CRect(0, 0, 0, 0), this, kModuleId);
    m_pNavigation->m_pOwner = this;
    m_pNavigation->Create(CRect(0, 0, 0, 0), this, kNavigationId);
    return 0;
}

// Places the strip and the page side by side, or the page alone. With the strip shown and a client
// area of 800 by 600, the strip takes x 0 to 23 and the page starts at x 23 with a width of 777
// and a height of 600.
void CMainHQView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    CRect rc;
    GetClientRect(&rc);
    // For a setting other than 1 the page fills the client area and the strip shrinks to nothing
    // but keeps its window. This branch returns before the LayoutPage call below, so the page
    // hears of its size through MoveWindow.
    if (g_MySysConfig.isShowNavKLine != 1) {
        if (::IsWindow(m_pPage->GetSafeHwnd())) m_pPage->MoveWindow(&rc);
        if (::IsWindow(m_pNavigation->GetSafeHwnd())) m_pNavigation->MoveWindow(0, 0, 0, 0);
        return;
    }
    const int strip = CMainHQMoudle_Navigation::kWidth;
    if (::IsWindow(m_pNavigation->GetSafeHwnd()))
        m_pNavigation->MoveWindow(rc.left, rc.top, strip - rc.left, rc.Height());
    if (::IsWindow(m_pPage->GetSafeHwnd())) m_pPage->MoveWindow(strip, rc.top, rc.right - strip, rc.Height());
    m_pPage->LayoutPage(rc.right - strip, rc.bottom - rc.top);
}

// TRUE tells Windows the background is done, so it isn't filled before the child windows paint
// over it, which would flicker.
BOOL CMainHQView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMainHQView::OnPaint() {
    // The parts paint themselves; the paint cycle still has to be ended here.
    const CPaintDC dc(this);
}

const platform::ui::MessageTable* CMainHQView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMainHQView>;
    using Dlg = CDlgPlayStock;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        // The page's own messages go on to the page.
        Map::Message<&CMainHQView::OnPageMessage<WM_PANEVIEW_LEFT_DRAGGED>>(WM_PANEVIEW_LEFT_DRAGGED),
        Map::Message<&CMainHQView::OnPageMessage<WM_PANEVIEW_TOP_DRAGGED>>(WM_PANEVIEW_TOP_DRAGGED),
        Map::Message<&CMainHQView::OnPageMessage<CMainHQMoudle::kMsgOverlay>>(CMainHQMoudle::kMsgOverlay),
        // The replay dialog's commands run on the page, window or not.
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kStartPlay>>(Dlg::kStartPlay),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kReplayBack>>(Dlg::kReplayBack),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kQuickBack>>(Dlg::kQuickBack),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kQuickForward>>(Dlg::kQuickForward),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kStop>>(Dlg::kStop),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kHome>>(Dlg::kHome),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kEnd>>(Dlg::kEnd),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kStepForward>>(Dlg::kStepForward),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kReset>>(Dlg::kReset),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kGotoTime>>(Dlg::kGotoTime),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kSetStep>>(Dlg::kSetStep),
        Map::Message<&CMainHQView::OnReplayMessage<Dlg::kKillTimer>>(Dlg::kKillTimer),
    };
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

// The handler's arguments don't carry the message number, so it comes in as a template argument,
// with one instance for each table entry. Without a page window the answer is 0.
template <UINT kMessage>
LRESULT CMainHQView::OnPageMessage(WPARAM wParam, LPARAM lParam) {
    return ::IsWindow(m_pPage->GetSafeHwnd()) ? m_pPage->SendMessage(kMessage, wParam, lParam) : 0;
}

// Calls the module directly instead of sending a message, so a replay command works before the
// page has a window. wParam is dropped.
template <UINT kMessage>
LRESULT CMainHQView::OnReplayMessage(WPARAM, LPARAM lParam) {
    return m_pPage->OnReplayCommand(kMessage, lParam);
}

// Keys and the wheel are handed to the page and then still go to the base class. A page menu
// command is different: it ends here with the page's result, and the base class doesn't see it.
LRESULT CMainHQView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            m_pPage->KeyDown(static_cast<UINT>(wParam));
            break;
        case WM_KEYUP:
            m_pPage->KeyUp(static_cast<UINT>(wParam));
            break;
        case WM_MOUSEWHEEL:
            // The high word must be cast to a signed short to keep the direction: 0xFF88 becomes
            // -120, where an unsigned value would read as a positive 65416. The cursor position in
            // lParam isn't used.
            MouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(0, 0));
            break;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            if (CMainHQMoudle::IsPageMenuCommand(id)) return m_pPage->OnMenu(id);
            break;
        }
        default:
            break;
    }
    return CPanelView::WindowProc(message, wParam, lParam);
}

// The base class and the page both get the command. The base result is dropped, so the caller sees
// the page's answer even when the base class handled the command.
BOOL CMainHQView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CPanelView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return m_pPage->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- panel protocol -----------------------------------------------------------------------------

void CMainHQView::RequestData() {
    m_pPage->RequestData();
}
void CMainHQView::RemoveData(int nFlag) {
    m_pPage->RemoveData(nFlag);
}
void CMainHQView::ProcData(int nFlag) {
    m_pPage->ProcData(nFlag);
}
void CMainHQView::SetGroup(short) {}
void CMainHQView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_pPage->SetStockID(lStockID);
}
// Only the sign of the delta counts, so 120 and 240 both send a single -1. A delta of 0 falls on
// the side of 1.
void CMainHQView::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    // Away from the user: the previous stock; towards the user: the next.
    m_pPage->Navigate(zDelta > 0 ? -1 : 1);
    CPanelView::MouseWheel(nFlags, zDelta, pt);
}
int CMainHQView::Input(CString text) {
    return m_pPage->Input(text);
}
int CMainHQView::KeyDown(UINT nChar) {
    return m_pPage->KeyDown(nChar);
}
int CMainHQView::KeyUp(unsigned nChar) {
    return m_pPage->KeyUp(nChar);
}
void CMainHQView::ApplyConfig() {
    m_pPage->ApplyConfig();
}
void CMainHQView::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    m_pPage->DoPaneViewMsg(msg);
}

// ---- exports ------------------------------------------------------------------------------------

short CMainHQView::get_chart_type() {
    return m_pPage->m_nChartMode;
}
void CMainHQView::set_play_dlg(CWnd* dialog) {
    m_pPage->set_play_dlg(dialog);
}
void CMainHQView::SetHQTypeSort(int mode) {
    m_pPage->SetHQTypeSort(mode);
}
void CMainHQView::OnUpdateMenu(CCmdUI* pCmdUI) {
    m_pPage->OnUpdateMenu(pCmdUI);
}
int CMainHQView::OnMenu(unsigned id) {
    return m_pPage->OnMenu(id);
}
// Reads the style from chart slot 1 and answers -1 while that slot is empty.
int CMainHQView::GetMainChartStyle() {
    return m_pPage->m_pCharts[1] ? m_pPage->m_pCharts[1]->GetMainChartStyle() : -1;
}
bool CMainHQView::is_can_deal_common_id(UINT id) {
    return m_pPage->is_can_deal_common_id(id);
}
// Lays out the module's contents for the given size and moves neither the view's window nor the
// strip.
void CMainHQView::Resize(int width, int height) {
    m_pPage->LayoutPage(width, height);
}
void CMainHQView::SetGroup(CGroup& group) {
    m_pPage->SetGroup(group);
}
void CMainHQView::Request_QueryValueByFields() {
    m_pPage->Request_QueryValueByFields();
}
void CMainHQView::Remove_QueryValueByFields() {
    m_pPage->Remove_QueryValueByFields();
}
void CMainHQView::Proc_QueryValueByFields(int n) {
    m_pPage->Proc_QueryValueByFields(n);
}
CPanelView* CMainHQView::get_main_char() {
    return m_pPage->MainChart();
}
int CMainHQView::get_flag_of_large_chart() {
    return m_pPage->m_flags.large;
}
void CMainHQView::set_flag_of_large_char(int flag) {
    // The large and mid flags go through the module's setters, while their getters read the fields
    // directly.
    m_pPage->SetLargeFlag(flag);
}
int CMainHQView::get_flag_of_mid_chart() {
    return m_pPage->m_flags.mid;
}
void CMainHQView::set_flag_of_mid_char(int flag) {
    m_pPage->SetMidFlag(flag);
}
int CMainHQView::get_flag_of_large_chart_vert() {
    return m_pPage->m_flags.largeVer;
}
void CMainHQView::set_flag_of_large_char_vert(int flag) {
    // Written straight to the field, with no layout or request. A caller that wants the change to
    // show must lay the page out itself, as UseVerticalLargeChart does.
    m_pPage->m_flags.largeVer = flag;
}
CL1TabWnd* CMainHQView::get_L1TabWnd() {
    return m_pPage->L1TabWnd();
}
CL2TabWnd* CMainHQView::get_L2TradeBarView() {
    return m_pPage->L2TabWnd();
}
void CMainHQView::CostMouseMove(LONG bar, double price) {
    m_pPage->CostMouseMove(bar, price);
}
void CMainHQView::ChaneHisWndNum(int n) {
    m_pPage->ChaneHisWndNum(n);
}
void CMainHQView::OnSizeChange() {
    m_pPage->OnSizeChange();
}
void CMainHQView::RequestDataOnResize() {
    m_pPage->RequestDataOnResize();
}
void CMainHQView::DestroyCostWnd() {
    m_pPage->DestroyCostWnd();
}
// The layout type is a global, so a change made through one view is read back by get_layout on
// another. The page isn't laid out again here.
void CMainHQView::set_Layout(LONG type) {
    g_MyHQType = type;
}
LONG CMainHQView::get_layout() {
    return g_MyHQType;
}
