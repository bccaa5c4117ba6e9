#include "src/webpanels/QuanJingView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/pricegrid/QuoteTableView.h"
#include "src/shellhost/ChildView.h"

#include "platform/afx/MessageTable.h"
#include "platform/core/Process.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <cstdlib>
#include <cstring>

using namespace DuiLib;

namespace webpanels {

const char* const kPlaceholders[6] = {"FVw_MinuteGraph_1", "FVw_MinuteGraph_2", "FVw_MinuteGraph_3",
                                      "FVw_tls_userStock", "FVw_list_Block",    "FVw_list_BottomRight"};
const char* const kRankListClasses[8] = {"HuAUpList",       "HuADownList",      "HuA5MinUPList",
                                         "HuA5MinDownList", "ShenAUpList",      "ShenADownList",
                                         "ShenA5MinUPList", "ShenA5MinDownList"};

namespace {

constexpr const char* kQuanJingViewRootClass = "QuanJingRootHorizontalLayout";
constexpr const char* kNewsListClass = "DuiNewsList";
constexpr const char* kFavouritesClass = "自选";
constexpr DWORD kDuiStyle = 0x56000000;  // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
constexpr int kUserBlockPage = 0;        // the quote table
constexpr int kMainQuotePage = 3;

struct ButtonInput {
    const char* name;
    const char* input;
};
constexpr ButtonInput kButtonInputs[] = {
    {"FVw_btn_huA", "61"},
    {"FVw_btn_huA5Min", "81"},
    {"FVw_btn_shenA", "63"},
    {"FVw_btn_shenA5Min", "83"},
};

bool Is(const CDuiString& text, const char* literal) {
    return std::strcmp(text.GetString(), literal) == 0;
}

}  // namespace

}  // namespace webpanels

// ---- CQuanJingRootHorizontalLayoutUI ----------------------------------------------------------

void CQuanJingRootHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
    // Sent, not posted: the views are placed inside this layout pass, before the paint.
    if (m_hParent && ::IsWindow(m_hParent)) ::SendMessage(m_hParent, webpanels::kLayoutMessage, 0, 0);
}

// ---- CDuiQuanJingView -------------------------------------------------------------------------

CDuiQuanJingView::CDuiQuanJingView() : m_pNewsList(new CDuiNewsList) {
    m_PaintManager.SetUnfocus(true);
}

CDuiQuanJingView::~CDuiQuanJingView() {
    // The window and its control tree go first (the tree deletes what the skin took).
    DestroyDetached();
    m_PaintManager.AttachDialog(nullptr);
    if (!m_bNewsListTaken) delete m_pNewsList;
    for (size_t i = 0; i < m_pRankLists.size(); ++i)
        if (!m_bRankListTaken[i]) delete m_pRankLists[i];
}

void CDuiQuanJingView::SetRankLists(const std::array<CDuiZongHeList*, 8>& lists) {
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!m_bRankListTaken[i]) delete m_pRankLists[i];
        m_pRankLists[i] = lists[i];
        m_bRankListTaken[i] = false;
    }
}

CControlUI* CDuiQuanJingView::CreateControl(LPCTSTR pstrClass) {
    if (!pstrClass) return nullptr;
    if (std::strcmp(pstrClass, webpanels::kQuanJingViewRootClass) == 0) {
        const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
        return new CQuanJingRootHorizontalLayoutUI(parent);
    }
    // Each list is handed out once: a skin naming a class twice gets it the first time only.
    if (std::strcmp(pstrClass, webpanels::kNewsListClass) == 0) {
        if (m_bNewsListTaken) return nullptr;
        m_bNewsListTaken = true;
        m_pNewsList->OnDestroy += MakeDelegate(this, &CDuiQuanJingView::OnListDestroyed);
        return m_pNewsList;
    }
    for (size_t i = 0; i < m_pRankLists.size(); ++i) {
        if (std::strcmp(pstrClass, webpanels::kRankListClasses[i]) != 0) continue;
        if (m_bRankListTaken[i] || !m_pRankLists[i]) return nullptr;
        m_bRankListTaken[i] = true;
        m_pRankLists[i]->OnDestroy += MakeDelegate(this, &CDuiQuanJingView::OnListDestroyed);
        return m_pRankLists[i];
    }
    return nullptr;
}

bool CDuiQuanJingView::OnListDestroyed(void* control) {
    if (m_pNewsList && static_cast<CControlUI*>(m_pNewsList) == static_cast<CControlUI*>(control))
        m_pNewsList = nullptr;
    for (CDuiZongHeList*& list : m_pRankLists) {
        if (static_cast<CControlUI*>(list) != static_cast<CControlUI*>(control)) continue;
        if (m_pOwner) m_pOwner->ForgetRankList(list);
        list = nullptr;
    }
    return true;
}

LRESULT CDuiQuanJingView::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_SHOWWINDOW && m_pNewsList) m_pNewsList->ShowFlag(wParam != 0);
    return WindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CDuiQuanJingView::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    if (msg.sType == DUI_MSGTYPE_TRIGGER)
        OnTrigger(msg);
    else if (msg.sType == DUI_MSGTYPE_CLICK)
        OnClick(msg);
    else if (msg.sType == DUI_MSGTYPE_DBCLICK)
        OnDbClick(msg);
}

void CDuiQuanJingView::OnTrigger(TNotifyUI& msg) {
    if (!m_pOwner) return;
    const CDuiString name = msg.pSender->GetName();
    const LONG value = std::strtol(msg.pSender->GetUserData().GetString(), nullptr, 10);
    for (int n = 1; n <= 3; ++n)
        if (webpanels::Is(name, webpanels::kPlaceholders[n - 1])) {
            m_pOwner->SetMinuteGraphStock(n, value);
            return;
        }
    if (webpanels::Is(name, webpanels::kPlaceholders[4])) m_pOwner->SetBlockGroup(static_cast<UINT>(value));
}

void CDuiQuanJingView::OnClick(TNotifyUI& msg) {
    CChildView* child = g_MyChildView;
    if (!child) return;
    const CDuiString name = msg.pSender->GetName();
    for (const auto& button : webpanels::kButtonInputs)
        if (webpanels::Is(name, button.name)) {
            child->Input(button.input);
            return;
        }
    if (webpanels::Is(name, "FVw_btn_userBlock")) {
        child->ActivePanelView(webpanels::kUserBlockPage, 0);
        if (auto* table = dynamic_cast<CQuoteTablePage*>(child->m_pCurView))
            table->OnSelNonSystemGroup(webpanels::kFavouritesClass, webpanels::kFavouritesClass);
    }
}

void CDuiQuanJingView::OnDbClick(TNotifyUI& msg) {
    auto* element = static_cast<IListItemUI*>(msg.pSender->GetInterface("ListItem"));
    if (!element || !msg.pSender->GetInterface("ListElement")) return;
    CControlUI* body = msg.pSender->GetParent();
    CControlUI* listControl = body ? body->GetParent() : nullptr;
    auto* list =
        listControl ? static_cast<CDuiZongHeList*>(listControl->GetInterface("CDuiZongHeList")) : nullptr;
    const t_ZongHeItem* row = list ? list->GetRow(element->GetIndex()) : nullptr;
    // An empty row names no stock.
    if (!row || row->szName[0] == '\0') return;
    CChildView* child = g_MyChildView;
    if (!child) return;
    const LONG id = row->lStockID;
    child->ActivePanelView(webpanels::kMainQuotePage, 0);
    if (CPanelView* page = child->m_pCurView) {
        page->SetStockID(id);
        page->RequestData();
    }
}

void CDuiQuanJingView::WheelNewsList(short delta, POINT screenPoint) {
    if (delta == 0 || !m_pNewsList || !m_bNewsListTaken || !m_hWnd) return;
    RECT rc = m_pNewsList->GetPos();
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    ::OffsetRect(&rc, origin.x, origin.y);
    if (::PtInRect(&rc, screenPoint)) m_pNewsList->Wheel(delta > 0 ? 1 : -1);
}

// ---- CQuanJIngView ----------------------------------------------------------------------------

CQuanJIngView::CQuanJIngView()
    : CSkinPageView(m_wndDui), m_dwDataID(static_cast<DWORD>(g_MyGetControlID())) {}

CQuanJIngView::~CQuanJIngView() {
    m_wndDui.SetOwner(nullptr);
    for (COLQuotesView*& chart : m_pMinuteGraphs) {
        if (!chart) continue;
        chart->RemoveData(1);
        delete chart;
        chart = nullptr;
    }
    for (CQuoteTableView*& table : m_pTables) {
        if (!table) continue;
        table->RemoveData(1);
        delete table;
        table = nullptr;
    }
    m_pShanghai.reset();
    m_pShenzhen.reset();
    // m_wndDui destroys its window and control tree as a member.
}

CClientSocket* CQuanJIngView::QuoteSession() const {
    return g_MyChildView ? &g_MyChildView->m_DataSocket : nullptr;
}

void CQuanJIngView::ForgetRankList(const CDuiZongHeList* list) {
    if (m_pShanghai) m_pShanghai->ForgetList(list);
    if (m_pShenzhen) m_pShenzhen->ForgetList(list);
}

COLQuotesView* CQuanJIngView::GetMinuteGraph(int n) const {
    return n >= 1 && n <= 3 ? m_pMinuteGraphs[static_cast<size_t>(n - 1)] : nullptr;
}

CQuoteTableView* CQuanJIngView::GetTable(int index) const {
    return index >= 0 && index < 3 ? m_pTables[static_cast<size_t>(index)] : nullptr;
}

std::array<CPanelView*, 6> CQuanJIngView::Views() const {
    return {m_pMinuteGraphs[0], m_pMinuteGraphs[1], m_pMinuteGraphs[2],
            m_pTables[0],       m_pTables[1],       m_pTables[2]};
}

int CQuanJIngView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CSkinPageView::OnCreate(lpCreateStruct) == -1) return -1;
    for (size_t i = 0; i < m_pMinuteGraphs.size(); ++i) {
        auto* chart = new COLQuotesView;
        chart->SetNeedShowTabWnd(0);
        chart->Create(CRect(0, 0, 0, 0), this, 0);
        // A pane of this page: the page's settings are not the chart's to keep.
        if (chart->GetChart()) chart->GetChart()->m_bSettingsOwner = 0;
        chart->SetStockID(webpanels::kMinuteGraphStocks[i]);
        chart->RequestData();
        m_pMinuteGraphs[i] = chart;
    }
    for (size_t i = 0; i < m_pTables.size(); ++i) {
        auto* table = new CQuoteTableView;
        table->NoLoadAndSaveGroup();
        table->SetLeftTableMode(1);
        table->Create(CRect(0, 0, 0, 0), this, 0);
        table->SetBottomTableMode(1);
        m_pTables[i] = table;
    }
    m_pTables[0]->OnSelNonSystemGroup(webpanels::kFavouritesClass, webpanels::kFavouritesClass);
    m_pTables[1]->OnSelSystemGroup(webpanels::kBlockGroup);
    m_pTables[2]->OnSelSystemGroup(webpanels::kIndexGroup);
    for (CQuoteTableView* table : m_pTables) table->RequestData();

    std::array<CDuiZongHeList*, 8> lists{};
    for (CDuiZongHeList*& list : lists) list = new CDuiZongHeList;
    m_pShanghai = std::make_unique<CZongHeRankData>(this, lists[0], lists[1], lists[2], lists[3],
                                                    webpanels::kShanghaiSelector);
    m_pShenzhen = std::make_unique<CZongHeRankData>(this, lists[4], lists[5], lists[6], lists[7],
                                                    webpanels::kShenzhenSelector);
    m_wndDui.SetRankLists(lists);
    m_wndDui.SetOwner(this);
    if (!m_wndDui.Create(m_hWnd, "DUIWnd", webpanels::kDuiStyle, 0, 0, 0, 0, 0))
        TRACE0("panorama: the skin window could not be made\n");
    return 0;
}

void CQuanJIngView::OnShowWindow(BOOL bShow, UINT nStatus) {
    CSkinPageView::OnShowWindow(bShow, nStatus);
    if (bShow) ShowFavourites();
    if (CDuiNewsList* news = m_wndDui.GetNewsList()) news->ShowFlag(bShow != FALSE);
}

void CQuanJIngView::ShowFavourites() {
    if (m_pTables[0])
        m_pTables[0]->OnSelNonSystemGroup(webpanels::kFavouritesClass, webpanels::kFavouritesClass);
}

void CQuanJIngView::LayoutViews() {
    const HWND dui = m_wndDui.GetHWND();
    if (dui) ::SetWindowPos(dui, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const std::array<CPanelView*, 6> views = Views();
    for (CPanelView* view : views)
        if (view && view->GetSafeHwnd())
            ::SetWindowPos(view->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (size_t i = 0; i < views.size(); ++i) {
        CPanelView* view = views[i];
        if (!view || !view->GetSafeHwnd()) continue;
        RECT rc{};
        if (CControlUI* placeholder = m_wndDui.GetPaintManager().FindControl(webpanels::kPlaceholders[i])) {
            rc = placeholder->GetPos();
            ::MapWindowPoints(dui, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        }
        view->MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    }
    if (m_bFirstLayout) {
        for (CPanelView* view : views)
            if (view && view->GetSafeHwnd()) view->Invalidate(TRUE);
        m_bFirstLayout = false;
    }
}

void CQuanJIngView::RequestData() {
    CSkinPageView::RequestData();
    CClientSocket* session = QuoteSession();
    if (m_pShanghai) m_pShanghai->RequestData(session);
    if (m_pShenzhen) m_pShenzhen->RequestData(session);
    webpanels::SendRankRequest(session, m_dwDataID, webpanels::kOwnSelector);
    for (COLQuotesView* chart : m_pMinuteGraphs)
        if (chart) chart->RequestData();
}

void CQuanJIngView::ProcData(int nFlag) {
    CSkinPageView::ProcData(nFlag);
    for (COLQuotesView* chart : m_pMinuteGraphs)
        if (chart) chart->ProcData(nFlag);
    for (CQuoteTableView* table : m_pTables)
        if (table) table->ProcData(nFlag);
    CClientSocket* session = QuoteSession();
    if (m_pShanghai) m_pShanghai->ProcData(session);
    if (m_pShenzhen) m_pShenzhen->ProcData(session);
    size_t length = 0;
    if (const char* body = webpanels::TakeRankReply(session, m_dwDataID, length))
        webpanels::TakeOwnReply(body, length);
}

void CQuanJIngView::SetStockID(LONG lStockID) {
    CSkinPageView::SetStockID(lStockID);
}

void CQuanJIngView::MouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    m_wndDui.WheelNewsList(zDelta, POINT{pt.x, pt.y});
    for (CQuoteTableView* table : m_pTables) {
        if (!table || !table->GetSafeHwnd()) continue;
        CRect rc;
        table->GetWindowRect(&rc);
        if (rc.PtInRect(pt)) table->MouseWheel(nFlags, zDelta, pt);
    }
}

void CQuanJIngView::SetMinuteGraphStock(int n, LONG stockId) {
    COLQuotesView* chart = GetMinuteGraph(n);
    if (!chart) return;
    chart->SetStockID(stockId);
    chart->RequestData();
}

void CQuanJIngView::SetBlockGroup(UINT groupId) {
    if (m_pTables[1]) m_pTables[1]->OnSelSystemGroup(groupId);
}
