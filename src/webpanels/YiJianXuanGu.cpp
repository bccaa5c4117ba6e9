/*
 * Runs a page that shows picked stocks in an intraday chart, a quote table and a period chart,
 * placed over the placeholders of a skin window. OnCreate makes the views and then the skin
 * window, and LayoutViews puts the views in place. Picks arrive through ShowStockList, which turns
 * codes into ids, writes them as a stock group, points the table at that group and sends the first
 * stock to both charts. Row messages from the panes come back through DoPaneViewMsg and either
 * move the charts or open the main quote page. The view pointers are null until OnCreate, so the
 * methods check them before use.
 */
#include "src/webpanels/YiJianXuanGu.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/StockTable.h"
#include "src/webpanels/QuanJingView.h"

#include "platform/afx/MessageTable.h"
#include "platform/core/Process.h"
#include "platform/user/Window.h"

namespace webpanels {

// The order must match Views(), because LayoutViews pairs view i with name i. Entry 1 also anchors
// the second wait picture.
const char* const kPickPlaceholders[3] = {"OLQuote", "stockList", "HisQuotes"};

namespace {

constexpr DWORD kYiJianXuanGuDuiStyle =
    0x56000000;  // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
constexpr int kYiJianXuanGuMainQuotePage = 3;

}  // namespace

// Element i of the result belongs to codes[i], duplicates included, and PickedAddons relies on
// that. With 600000 in the stock table and 1 absent from it, {600000, 1} becomes {600000,
// 1000001}.
std::vector<uint32_t> PickedIds(const std::vector<int32_t>& codes) {
    std::vector<uint32_t> ids;
    ids.reserve(codes.size());
    for (const int32_t code : codes)
        ids.push_back(static_cast<uint32_t>(g_MyGetStock(code) ? code : code + kShenzhenOffset));
    return ids;
}

std::map<uint32_t, addon_value_s> PickedAddons(const std::vector<int32_t>& codes,
                                               const std::map<uint32_t, addon_value_s>& byCode) {
    std::map<uint32_t, addon_value_s> byId;
    const std::vector<uint32_t> ids = PickedIds(codes);
    for (size_t i = 0; i < codes.size(); ++i) {
        // Values arrive under the code as sent but must leave under the group's id: a value for
        // code 1 moves to 1000001 when the stock table has no stock 1. A code without a value gets
        // no entry, and emplace keeps the first value when a code repeats.
        const auto value = byCode.find(static_cast<uint32_t>(codes[i]));
        if (value != byCode.end()) byId.emplace(ids[i], value->second);
    }
    return byId;
}

// Half of the spare space goes to each side: over a rectangle from (100, 50) to (300, 90) the
// corner is 100 + (200 - 30) / 2 = 185 and 50 + (40 - 30) / 2 = 55. Where a side is shorter than
// 30 the offset turns negative and the picture sticks out at both ends.
POINT WaitPicturePlace(const RECT& over) {
    return POINT{over.left + (over.right - over.left - kWaitSize) / 2,
                 over.top + (over.bottom - over.top - kWaitSize) / 2};
}

}  // namespace webpanels

CYiJianXuanGu::CYiJianXuanGu() : CSkinPageView(m_wndDui) {
    m_wndDui.SetOwner(this);
    // The empty group has to exist before OnCreate selects it in the table.
    CDWordArray none;
    CGroup::CreateGroup(webpanels::kPickClass, webpanels::kPickEmptyGroup, none);
}

CYiJianXuanGu::~CYiJianXuanGu() {
    // The skin window lets go of the page first, so it has no owner to call while the views are
    // being deleted.
    m_wndDui.SetOwner(nullptr);
    if (m_pOLQuotes) m_pOLQuotes->RemoveData(1);
    if (m_pTable) m_pTable->RemoveData(1);
    if (m_pHisQuotes) m_pHisQuotes->RemoveData(1);
    delete m_pOLQuotes;
    m_pOLQuotes = nullptr;
    delete m_pTable;
    m_pTable = nullptr;
    delete m_pHisQuotes;
    m_pHisQuotes = nullptr;
    if (m_wait1.GetSafeHwnd()) m_wait1.DestroyWindow();
    if (m_wait2.GetSafeHwnd()) m_wait2.DestroyWindow();
    // m_wndDui destroys its window and control tree as a member.
}

std::array<CPanelView*, 3> CYiJianXuanGu::Views() const {
    return {m_pOLQuotes, m_pTable, m_pHisQuotes};
}

int CYiJianXuanGu::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CSkinPageView::OnCreate(lpCreateStruct) == -1) return -1;

    // The views start with empty rectangles; LayoutViews gives them their real size and place.
    m_pOLQuotes = new COLQuotesView;
    m_pOLQuotes->set_layout_view_type(1);
    m_pOLQuotes->SetNeedShowTabWnd(0);
    m_pOLQuotes->Create(CRect(0, 0, 0, 0), this, 0);
    // A pane of this page: it draws as a pane and keeps no settings of its own.
    if (m_pOLQuotes->GetChart()) m_pOLQuotes->GetChart()->m_bSettingsOwner = 0;

    m_pTable = new CQuoteTableView;
    m_pTable->m_Grid.m_bAddon = 1;  // the one-click columns 最高涨幅% and 累计涨幅%
    m_pTable->set_layout_view_type(1);
    m_pTable->SetLeftTableMode(1);
    m_pTable->Create(CRect(0, 0, 0, 0), this, 0);
    m_pTable->OnSelNonSystemGroup(webpanels::kPickClass, webpanels::kPickEmptyGroup);
    m_pTable->SetBottomTableMode(1);

    m_pHisQuotes = new CHisQuotesView;
    m_pHisQuotes->set_layout_view_type(1);
    m_pHisQuotes->Create(CRect(0, 0, 0, 0), this, 0);
    m_pHisQuotes->Input("K");

    // Made after the three views, so that a layout during its creation already finds them. A
    // failure is only traced and does not stop the page from being created.
    if (!m_wndDui.Create(m_hWnd, "DUIWnd", webpanels::kYiJianXuanGuDuiStyle, 0, 0, 0, 0, 0))
        TRACE0("one-click picking: the skin window could not be made\n");

    CRect waitRect(0, 0, webpanels::kWaitSize, webpanels::kWaitSize);
    m_wait1.Create(waitRect, this, 0);
    m_wait2.Create(waitRect, this, 0);
    return 0;
}

// Left empty, so the base class's own handling does not run when the page is shown or hidden.
void CYiJianXuanGu::OnShowWindow(BOOL, UINT) {}

void CYiJianXuanGu::LayoutViews() {
    const HWND dui = m_wndDui.GetHWND();
    const std::array<CPanelView*, 3> views = Views();
    for (CPanelView* view : views)
        if (view && view->GetSafeHwnd())
            ::SetWindowPos(view->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    DuiLib::CPaintManagerUI& manager = m_wndDui.GetPaintManager();
    auto placeOf = [&](DuiLib::CControlUI* control) {
        RECT rc = control->GetPos();
        // The skin gives positions in its own client area, while the views are children of the
        // page. The count of 2 converts the rectangle's two corners as two points.
        if (dui) ::MapWindowPoints(dui, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    };
    for (size_t i = 0; i < views.size(); ++i) {
        CPanelView* view = views[i];
        DuiLib::CControlUI* placeholder = manager.FindControl(webpanels::kPickPlaceholders[i]);
        if (!view || !view->GetSafeHwnd() || !placeholder) continue;
        const RECT rc = placeOf(placeholder);
        // Moved without repainting, since the Invalidate below redraws the view once its place and
        // visibility are final.
        view->MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
        view->ShowWindow(placeholder->IsVisible() ? SW_SHOW : SW_HIDE);
        view->Invalidate(TRUE);
    }
    // The wait pictures stay above the views they stand over.
    const std::pair<CGIFControl*, const char*> waits[] = {{&m_wait1, "MiddleTabParent"},
                                                          {&m_wait2, webpanels::kPickPlaceholders[1]}};
    for (const auto& [wait, name] : waits) {
        DuiLib::CControlUI* control = manager.FindControl(name);
        if (!wait->GetSafeHwnd() || !control) continue;
        const POINT at = webpanels::WaitPicturePlace(placeOf(control));
        ::SetWindowPos(wait->m_hWnd, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE);
    }
}

void CYiJianXuanGu::RequestData() {
    CSkinPageView::RequestData();
    if (m_pOLQuotes) m_pOLQuotes->RequestData();
    if (m_pHisQuotes) m_pHisQuotes->RequestData();
}

// The table is passed over here: its stocks come from the selected group, not from the page's
// current stock.
void CYiJianXuanGu::SetStockID(LONG lStockID) {
    CSkinPageView::SetStockID(lStockID);
    if (m_pOLQuotes) m_pOLQuotes->SetStockID(lStockID);
    if (m_pHisQuotes) m_pHisQuotes->SetStockID(lStockID);
}

void CYiJianXuanGu::ProcData(int nFlag) {
    CSkinPageView::ProcData(nFlag);
    if (m_pOLQuotes) m_pOLQuotes->ProcData(nFlag);
    if (m_pTable) m_pTable->ProcData(nFlag);
    if (m_pHisQuotes) m_pHisQuotes->ProcData(nFlag);
}

// pt must be in screen coordinates, because it is tested against window rectangles.
void CYiJianXuanGu::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    for (CPanelView* view : Views()) {
        if (!view || !view->GetSafeHwnd()) continue;
        CRect rc;
        view->GetWindowRect(&rc);
        if (rc.PtInRect(pt)) view->MouseWheel(nFlags, zDelta, pt);
    }
}

void CYiJianXuanGu::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    if (!msg || !msg->data || !msg->sender || msg->sender == this) return;
    const auto* row = static_cast<const ST_PANEVIEW_ROW*>(msg->data);
    if (msg->type == 0) {
        if (!row->isStock) return;
        SetStockID(row->stockId);
        RequestData();
    } else if (msg->type == 1) {
        CChildView* child = g_MyChildView;
        if (!child) return;
        child->ActivePanelView(webpanels::kYiJianXuanGuMainQuotePage, 0);
        // Read only after the switch, so the stock goes to the page just activated and not to the
        // one being left.
        if (CPanelView* page = child->m_pCurView) {
            page->SetStockID(row->stockId);
            page->RequestData();
        }
    }
}

void CYiJianXuanGu::ShowStockList(const std::vector<int32_t>& codes,
                                  const std::map<uint32_t, addon_value_s>* addon) {
    if (!m_pTable) return;
    const std::vector<uint32_t> ids = webpanels::PickedIds(codes);
    CDWordArray group;
    for (const uint32_t id : ids) group.Add(id);
    // The table is given only the names of the class and group, so the group must be written
    // before it is selected.
    if (!CGroup::CreateGroup(webpanels::kPickClass, webpanels::kPickGroup, group))
        TRACE0("one-click picking: the picked stocks could not be written as a group\n");
    m_pTable->OnSelNonSystemGroup(webpanels::kPickClass, webpanels::kPickGroup);
    if (addon) m_pTable->m_Grid.set_addon(webpanels::PickedAddons(codes, *addon));
    // An empty pick leaves both charts on the stock they already have.
    if (ids.empty()) return;
    const LONG first = static_cast<LONG>(ids.front());
    for (CPanelView* chart :
         {static_cast<CPanelView*>(m_pOLQuotes), static_cast<CPanelView*>(m_pHisQuotes)}) {
        if (!chart) continue;
        chart->SetStockID(first);
        chart->RequestData();
    }
}

// Selects the group again after emptying it, so the table takes up the change. The charts keep
// their stock.
void CYiJianXuanGu::EmptyStockList() {
    CDWordArray none;
    CGroup::CreateGroup(webpanels::kPickClass, webpanels::kPickGroup, none);
    if (m_pTable) m_pTable->OnSelNonSystemGroup(webpanels::kPickClass, webpanels::kPickGroup);
}

void CYiJianXuanGu::PlayWait(int picture) {
    // Any other number is refused here because Wait() returns the second picture for everything
    // but 1.
    if (picture == 1 || picture == 2) Wait(picture).Play();
}

void CYiJianXuanGu::StopWait(int picture) {
    if (picture == 1 || picture == 2) Wait(picture).Stop();
}
