#include "src/mktdesk/MyChildView.h"

#include "platform/core/TimedTrace.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/WordLists.h"
#include "src/basekit/MsgCenter.h"
#include "src/datalink/WebFileMgr.h"
#include "src/mktdesk/BuiltPages.h"
#include "src/mktdesk/ChildViewCommands.h"
#include "src/mktdesk/ChildViewDialogs.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/FormulaPane.h"
#include "src/mktdesk/FrameCommands.h"
#include "src/mktdesk/MainFrame.h"
#include "src/panelbase/CommandPage.h"
#include "src/shellhost/MyScrollInfoBar.h"
#include "src/shellhost/MyStockStatusBar.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/shellhost/PageRegistry.h"
#include "src/panelbase/PanelView.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/TabBarWnd.h"
#include "src/skinshell/SkinFrameWnd.h"
#include "src/stockdb/DataMng.h"
#include "src/widgets/DuiSimpleTabWnd.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/sweepview/Radar.h"
#include "outside/tablectl/Field.h"

#include "platform/afx/Dialog.h"
#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

using appstate::kCmdQuoteInformation;
using appstate::kCmdSavedLayoutFirst;
using appstate::kMsgStartHeartbeat;
using namespace mktdesk::viewtype;
constexpr int kNothingCreated = 25;
constexpr int kMaxReconnectAttempts = 5;  // attempts on consecutive ticks, then further apart
constexpr int kMaxRetryGapTicks = 20;     // the longest gap between later attempts: two minutes
constexpr int kPreciousTickPeriod = 4;    // retried when the count exceeds it: every fifth tick
constexpr int kMaxPreciousRetries = 5;
constexpr LONG kDayChangeTicks = 60;

constexpr const char* kTextBroken = "连接异常断开";
constexpr const char* kTextRunning = "系统运行正常...";
constexpr const char* kTextDayChange = "初始化断开...";
constexpr const char* kGenericViewerId = "ID_23248938";

// The child view's left tab strip: a fixed list of (view type, caption).
struct LeftTab {
    int type;
    const char* text;
};
constexpr LeftTab kLeftTabs[] = {
    {3, "分时图"}, {3, "K线图"}, {5, "F10资料"}, {6, "分时成交"}, {7, "分价表"}, {7, "指标树"},
};

// Pages kept (only hidden) when their type is closed.
bool KeptWhenClosed(int type) {
    return type == 1 || type == kMainQuote || type == kLayout || type == 11 || type == 12;
}

// Kept pages shown again that never ask for their data again.
bool NeverReRequested(UINT windowId) {
    return windowId == 20 || windowId == 61 || windowId == 62;
}

bool IsPopupView(const CPanelView* page) {
    return page->m_bInPopup != 0;
}

// A view takes part in the broadcasts as a registered pop-up view.
bool IsRegisteredPopup(const CPanelView* page) {
    return page->m_bInPopup && !page->m_bPopupSuspended;
}

bool HasWindow(CWnd* wnd) {
    return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd());
}

CString VexoValue(const char* section, const char* key) {
    return CINIOperater(CString(g_MyExePath) + "vexourl.ini").GetString(section, key, "");
}

}  // namespace

CMyChildView::CMyChildView()
    : m_pDialogs(mktdesk::MakeRealChildViewDialogs()),
      m_pHost(mktdesk::MakeFrameHost(this)),
      m_pLeftTab(std::make_unique<CDuiSimpleTabWnd>()),
      m_pFormulaWnd(std::make_unique<mktdesk::CEmbedFormulaPane>()),
      m_pTransfer(std::make_unique<MsgCenter::CTransfer>(this)) {
    CDataMng::m_pChildView = this;
    CField::m_pChildView = this;
    CClientSocket::m_pChildView = this;
    CRadar::m_pChildView = this;
    CUserRadar::m_pChildView = this;
    m_LoginProxy.set_child_view(this);
    m_nViewType = -1;
    m_pCurView = nullptr;
    m_pTransfer->RegMemberCallBack(MsgCenter::MCT_CHART_SWITCHED, &CMyChildView::OnChartSwitched);
    // The trade log belongs to the main frame's information bar.
    m_fnTradeLog = [this] {
        if (auto* frame = dynamic_cast<CMainFrame*>(GetParent())) frame->Commands()->SwitchTradeLog();
    };
}

CMyChildView::~CMyChildView() {
    delete m_pSelStockMngDlg;
    delete m_pMarketMonitorDlg;
    if (m_pSortGridPane && m_pSortGridPane->GetSafeHwnd()) m_pSortGridPane->DestroyWindow();
    delete m_pSortGridPane;
    for (CPopDlgForPaneView* pane :
         {m_pHotSpotPane, m_pPatternPickPane, m_pWebPane, m_pAuctionPane, m_pAccountPane})
        delete pane;
    g_MyRemovePower();
    m_pTransfer.reset();
    DestroyOwnedPages();
    if (CDataMng::m_pChildView == this) CDataMng::m_pChildView = nullptr;
    if (CField::m_pChildView == this) CField::m_pChildView = nullptr;
    if (CRadar::m_pChildView == this) CRadar::m_pChildView = nullptr;
    if (CUserRadar::m_pChildView == this) CUserRadar::m_pChildView = nullptr;
}

// ---- Window creation and teardown ---------------------------------------------------------------

int CMyChildView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CChildView::OnCreate(lpCreateStruct) == -1) return -1;
    // The view-type settings, read once the program folder is known.
    m_ViewTypes.Load();
    InitLogin();
    platform::OutputTimedDebugString("CMyChildView: the login dialog has ended");
    CreateFonts();
    ActivePanelView(0, 0);
    if (!g_MyChildView) g_MyChildView = this;
    // The first login's base-data update began before the view was known (the login above runs
    // before it is): a run still going reports its new files here; files in place already are
    // read by the reload below and by the pages made from here on.
    CWebFileMgr::SetViewWindow(m_hWnd);
    m_strStartLayout = g_MyGetEnteryLayout();
    EnterStartLayout();
    if (g_MypRadar && g_MypUserRadar) {
        g_MypRadar->InitDialog(this);
        g_MypUserRadar->InitDialog(this);
        if (g_MyScrollInfoStatus) {
            g_MyScrollInfoStatus->SetSysRadar(g_MypRadar->m_bOn);
            g_MyScrollInfoStatus->SetUserRadar(g_MypUserRadar->m_bOn);
        }
    }
    SetTimer(kStateTimer, kStateMs, nullptr);
    SetTimer(kReconnectTimer, kReconnectMs, nullptr);
    SetTimer(kSpareTimer, kStateMs, nullptr);
    SetTimer(kSelectHostTimer, kSelectHostMs, nullptr);
    ReloadBaseData();
    m_pDialogs->StartPopupMessages();

    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (m_pLeftTab->Create(m_hWnd, "DUIWnd", style, 0, 0, 0, kLeftTabWidth, 0)) {
        m_pLeftTab->SetClickCallBackFun([this](CDuiSimpleTabWnd::t_LeftTabInfo& item) {
            OnLeftTabClick(static_cast<int>(item.id), item.name);
        });
        InitLeftTab();
        m_pLeftTab->ShowWindow(false, false);
    }
    if (m_pFormulaWnd->Create(this)) {
        m_pFormulaWnd->SetClickCloseBtnCallback([this] { ToggleFormulaWindow(); });
    }
    return 0;
}

void CMyChildView::DestroyOwnedPages() {
    // Pop-up views belong to their dialogs: they only leave the list.
    std::vector<CPanelView*> owned;
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
        if (!IsPopupView(m_arrPages[i])) owned.push_back(m_arrPages[i]);
    }
    m_arrPages.RemoveAll();
    m_pCurView = nullptr;
    for (CPanelView* page : owned) {
        if (HasWindow(page)) page->DestroyWindow();
        delete page;
    }
}

void CMyChildView::OnDestroy() {
    KillTimer(kStateTimer);
    KillTimer(kReconnectTimer);
    KillTimer(kSpareTimer);
    // A base-data update still running is stopped (its download cancelled) and waited for while
    // messages are handled, before the pages go, so that what those messages reach is still
    // whole. One that does not end in time must not keep the terminal from closing, and touches
    // nothing that the exit frees.
    if (!CWebFileMgr::StopAndWait(kWorkerWaitMs))
        OutputDebugString("CMyChildView: the base-data worker still runs; teardown goes on");
    DestroyOwnedPages();
    for (CFont* font :
         {&m_fontArial12, &m_fontSys1, &m_fontSys2, &m_fontSys3, &m_fontSong16Bold, &m_fontSystem16})
        font->DeleteObject();
    CChildView::OnDestroy();
}

// ---- Login and the data fan-out -----------------------------------------------------------------

void CMyChildView::InitLogin() {
    CWnd* frame = GetParent();
    const HWND notify = frame ? frame->GetSafeHwnd() : nullptr;
    m_DataSocket.m_hNotifyWnd = notify;
    m_GJSDataSocket.m_hNotifyWnd = notify;

    if (CLoginDlgBase* dialog = m_LoginProxy.m_pLoginDlg) {
        INT_PTR result;
        {
            platform::ui::ScopedResourceLibrary library("datalink.dll");
            result = dialog->DoModal();
        }
        if (result == IDCANCEL) {
            // Nothing is saved and no destructor runs.
            if (m_pfnEndProcess)
                m_pfnEndProcess(0);
            else
                ExitProcess(0);
            return;
        }
    } else {
        // No login dialog: the default server of the configuration, directly.
        OnSelectServerOK(0, 0);
        m_DataSocket.SetAddress(g_MyMainSvrIp, g_MyMainSvrPort);
        if (g_MyMainSvrIp[0]) m_DataSocket.ConnectSvr();
    }
    if (notify) ::PostMessage(notify, kMsgStartHeartbeat, 9, 0);
}

void CMyChildView::RequestData() {
    if (m_pCurView) m_pCurView->RequestData();
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
        CPanelView* page = m_arrPages[i];
        if (page != m_pCurView && IsRegisteredPopup(page)) page->RequestData();
    }
}

void CMyChildView::ProcData() {
    if (g_MypStockStatusBar && g_MypStockStatusBar->GetSafeHwnd()) g_MypStockStatusBar->ProcData(1);
    if (m_pCurView) m_pCurView->ProcData(1);
    // A view may close its pop-up (and leave the list) while it handles its reply.
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
        CPanelView* page = m_arrPages[i];
        if (page != m_pCurView && IsRegisteredPopup(page)) page->ProcData(1);
    }
}

void CMyChildView::ChildViewsRequestData() {
    mktdesk::g_bQuoteInitialDataReceived = true;
    if (!m_DataSocket.m_bConnected) return;
    if (CMyStockStatusBar* bar = g_MypStockStatusBar; bar && bar->GetSafeHwnd()) {
        bar->m_IndexSH.RequestData();
        bar->m_IndexSZ.RequestData();
        bar->m_IndexZXB.RequestData();
        bar->m_IndexCYB.RequestData();
    }
    if (m_pCurView) m_pCurView->RequestData();
    // A new session holds none of the old one's standing requests: the pop-up views (the
    // rankings, the market monitor) ask again too, or they would stay frozen on what they had.
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
        CPanelView* page = m_arrPages[i];
        if (page != m_pCurView && IsRegisteredPopup(page)) page->RequestData();
    }
    if (g_MypRadar && g_MypRadar->m_bOn) g_MypRadar->SendData();
    if (g_MypUserRadar && g_MypUserRadar->m_bOn) g_MypUserRadar->SendData();
}

// ---- The view factory ---------------------------------------------------------------------------

CPanelView* CMyChildView::FindPage(PanelView_Type type) const {
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
        CPanelView* page = m_arrPages[i];
        if (!IsPopupView(page) && page->m_nPageType == type) return page;
    }
    return nullptr;
}

void CMyChildView::TellTabBar(const char* text, PanelView_Type type) {
    if (g_TabBar) g_TabBar->ActivationTab(text, static_cast<UINT>(type));
}

CPanelView* CMyChildView::MakePage(PanelView_Type type, const CString& title) {
    const mktdesk::ViewTypeRow& row = mktdesk::FactoryRow(type);
    if (!row.className) return nullptr;
    if (CPanelView* page = shellhost::MakeRegisteredPage(row.className)) return page;
    return new CPlaceholderPage(type, row.className, title);
}

void CMyChildView::GivePageItsInputs(CPanelView* page, PanelView_Type type) {
    const mktdesk::ViewTypeRow& row = mktdesk::FactoryRow(type);
    const mktdesk::ViewTypeEntry* entry = m_ViewTypes.Find(type);
    const CString key = entry ? entry->pageKey : CString();
    auto* web = dynamic_cast<CWebPageMngCtrl*>(page);
    switch (row.after) {
        case mktdesk::AfterCreate::Nothing:
            break;
        case mktdesk::AfterCreate::InputText:
            page->Input(row.input);
            break;
        case mktdesk::AfterCreate::InputPageKey:
            page->Input(key);
            break;
        case mktdesk::AfterCreate::PersonalPage:
            if (web) web->SetUrl(CMainFrame::m_strPersonalPageUrl);
            page->Input(key);
            break;
        case mktdesk::AfterCreate::SpecialWebKey: {
            const CString address =
                mktdesk::SpecialWebAddress(key, VexoValue("VEXOURL", "MSGSERVER"), CMainFrame::m_strWebUserId,
                                           CMainFrame::m_strWebToken);
            if (web && !address.IsEmpty()) web->SetUrl(address);
            page->Input(key);
            break;
        }
        case mktdesk::AfterCreate::CurrentStock:
            page->SetStockID(InterlockedCompareExchange(&g_MyCurStockID, 0, 0));
            break;
        case mktdesk::AfterCreate::GenericViewer:
            page->Input(kGenericViewerId);
            page->Input("url_" + mktdesk::StockInfoAddress(VexoValue("INTERFACE_SVR", "INFO")));
            break;
    }
}

int CMyChildView::ActivePanelView(PanelView_Type type, int reRequest) {
    const std::optional<CString> title = m_ViewTypes.TitleOf(type);
    if (!title) return 0;
    RankingPaneGivesWay(::GetActiveWindow());
    const int previousType = m_nPreViewType;
    if (type != m_nViewType) m_nPreViewType = m_nViewType;

    CPanelView* previous = m_pCurView;
    if (previous) {
        if (type == m_nViewType) {
            if (HasWindow(previous)) previous->SetFocus();
            TellTabBar(type == kWebView ? title->GetString() : nullptr, type);
            return 0;
        }
        // The stock the person was looking at stays the terminal's current stock: a page shown
        // next that has no stock of its own (the value radar) takes it.
        if (const std::optional<LONG> stock = StockOfPage(previous, m_nViewType); stock && *stock >= 1)
            InterlockedExchange(&g_MyCurStockID, *stock);
        previous->RemoveData(1);
        if (HasWindow(previous)) previous->ShowWindow(SW_HIDE);
    }
    m_pCurView = nullptr;

    if (CPanelView* kept = FindPage(type)) {
        m_pCurView = kept;
        m_nViewType = type;
        kept->ShowWindow(SW_SHOW);
        kept->SetFocus();
        if (reRequest && !NeverReRequested(static_cast<UINT>(kept->GetDlgCtrlID()))) kept->RequestData();
        SelectLeftTab(type, (type == 5 || type == 6) ? 1 : 0);
        LayoutChildWnds();
        TellTabBar(title->GetString(), type);
        return 1;
    }

    const mktdesk::ViewTypeRow& row = mktdesk::FactoryRow(type);
    if (CPanelView* page = MakePage(type, *title)) {
        m_pCurView = page;
        const BOOL created = page->Create(m_rcClient, this, mktdesk::FactoryWindowId(type));
        if (!created || !HasWindow(page)) {
            // The page goes; the page that was current comes back as it was.
            delete page;
            m_pCurView = previous;
            m_nPreViewType = previousType;
            if (previous) {
                if (HasWindow(previous)) previous->ShowWindow(SW_SHOW);
                previous->RequestData();
            }
            return 0;
        }
        GivePageItsInputs(page, type);
        page->m_nPageType = type;
        m_nViewType = type;
        m_arrPages.Add(page);
        page->ShowWindow(SW_SHOW);
    }
    SelectLeftTab(type, 0);
    LayoutChildWnds();
    if (CWnd* frame = AfxGetMainWnd(); HasWindow(frame)) frame->SetFocus();
    TellTabBar(row.tabTitle ? row.tabTitle : title->GetString(), type);
    return 1;
}

void CMyChildView::RankingPaneGivesWay(HWND acted) {
    // It closes as its close button closes it: hidden, its view out of the broadcasts.
    if (acted && HasWindow(m_pSortGridPane) && m_pSortGridPane->m_hWnd == acted &&
        m_pSortGridPane->IsWindowVisible())
        m_pSortGridPane->OnCancel();
}

void CMyChildView::ClosePanelViewByType(int type) {
    // Pop-up views are not found here: their dialogs own them.
    CPanelView* page = FindPage(type);
    if (!page) return;
    page->RemoveData(1);
    if (KeptWhenClosed(type)) {
        if (HasWindow(page)) page->ShowWindow(SW_HIDE);
        if (m_pCurView == page) m_pCurView = nullptr;
        return;
    }
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) {
        if (m_arrPages[i] == page) {
            m_arrPages.RemoveAt(i);
            break;
        }
    }
    if (m_pCurView == page) m_pCurView = nullptr;
    if (HasWindow(page)) page->DestroyWindow();
    delete page;
}

void CMyChildView::RemovePanelView(int) {
    if (g_TabBar) g_TabBar->CloseSelTabAndSelPreTab();
}

std::optional<LONG> CMyChildView::StockOfPage(CPanelView* page, PanelView_Type type) {
    if (!page) return std::nullopt;
    switch (type) {
        case 0:
            return mktdesk::QuoteTableSelectedStock(page);
        case kMainQuote:
            return page->m_lStockID;
        case 5:
            return mktdesk::TextPageStock(page);
        case 4:
        case 6:
        case 7:
        case kLayout:
        case 11:
        case 17:
        // The commodity ranking's current contract is the one its charts show: F10 and the
        // other commands of the current stock are about it, not about the composite index.
        case kCommodityRanking:
            return page->GetStockID();
        default:
            return std::nullopt;
    }
}

LONG CMyChildView::GetStockID() {
    LONG id = StockOfPage(FindPage(m_nViewType), m_nViewType).value_or(1);
    if (id < 1) id = 1;
    InterlockedExchange(&g_MyCurStockID, id);
    return id;
}

void CMyChildView::SetWindowTitle(CString title) {
    if (title.IsEmpty()) return;
    if (auto* frame = dynamic_cast<mySdiFrameWnd*>(GetParent())) frame->SetTitleText("[" + title + "]");
}

void CMyChildView::DealToolButton(int id) {
    if (GetSafeHwnd()) SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
}

int CMyChildView::SelectGroup(CString& className, CString& groupName) {
    std::vector<std::pair<CString, CString>> chosen;
    if (!m_pDialogs || !m_pDialogs->RunChooseGroups(this, chosen) || chosen.size() != 1) return 0;
    className = chosen[0].first;
    groupName = chosen[0].second;
    return 1;
}

// ---- Commands and window messages ---------------------------------------------------------------

BOOL CMyChildView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nCode == CN_COMMAND) {
        // The main quote page and the custom layout take the commands of their own first. 32781
        // is not one of them when it comes this way: from the main menu it is 报价信息, which the
        // child view runs; the period chart's indicator notes share the number, but only in the
        // chart's own menus, which reach the chart directly. Offered to the page, the main menu's
        // item would open the notes on a K-line and do nothing on an intraday chart.
        if ((m_nViewType == kMainQuote || m_nViewType == kLayout) && m_pCurView &&
            nID != kCmdQuoteInformation) {
            auto* page = dynamic_cast<CCommandPage*>(m_pCurView);
            if (page && page->is_can_deal_common_id(nID))
                return m_pCurView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        }
    }
    // The child view's own commands and menu states: its message table (ChildViewCommands.cpp).
    return CChildView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMyChildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && m_pCurView && HasWindow(m_pCurView))
        m_pCurView->SendMessage(message, wParam, 0);
    return CChildView::WindowProc(message, wParam, lParam);
}

void CMyChildView::OnSize(UINT nType, int cx, int cy) {
    CChildView::OnSize(nType, cx, cy);
    LayoutChildWnds();
}

BOOL CMyChildView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (CWnd* formula = m_pFormulaWnd->Window(); HasWindow(formula) && formula->IsWindowVisible()) {
        CRect rc;
        formula->GetWindowRect(&rc);
        if (rc.PtInRect(pt)) {
            m_pFormulaWnd->MouseWheel(nFlags, zDelta, pt);
            return TRUE;
        }
    }
    return CChildView::OnMouseWheel(nFlags, zDelta, pt);
}

BOOL CMyChildView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMyChildView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, g_MyUiColor[0]);
    DrawBorderLines(dc, client);
}

// ---- Layout and the left tab strip ----------------------------------------------------------------

int CMyChildView::EnterStartLayout() {
    if (g_MyLayoutItemArray.GetSize() == 0) g_MyLoadLayoutItem(g_MyLayoutItemArray);
    if (m_strStartLayout.IsEmpty()) return 0;
    for (INT_PTR i = 0; i < g_MyLayoutItemArray.GetSize(); ++i) {
        if (g_MyLayoutItemArray[i].m_strShortCut != m_strStartLayout) continue;
        if (CWnd* frame = GetParent(); HasWindow(frame))
            frame->SendMessage(WM_COMMAND, kCmdSavedLayoutFirst + static_cast<WPARAM>(i), 0);
        return 1;
    }
    return 0;
}

void CMyChildView::LayoutChildWnds() {
    if (!m_pCurView || !HasWindow(m_pCurView)) return;
    GetClientRect(&m_rcClient);
    CRect rc = m_rcClient;
    const HWND tab = m_pLeftTab->GetHWND();
    if (tab && ::IsWindow(tab) && ::IsWindowVisible(tab)) {
        CWnd* formula = m_pFormulaWnd->Window();
        const bool formulaShown = HasWindow(formula) && formula->IsWindowVisible();
        const int formulaWidth = formulaShown ? m_pFormulaWnd->GetWidth() : 0;
        RECT tabRect;
        ::GetWindowRect(tab, &tabRect);
        ::MoveWindow(tab, formulaWidth, 0, tabRect.right - tabRect.left, rc.Height(), TRUE);
        if (HasWindow(formula)) {
            CRect formulaRect;
            formula->GetWindowRect(&formulaRect);
            formula->MoveWindow(0, 0, formulaRect.Width(), rc.Height(), TRUE);
        }
        rc.left += formulaWidth + kLeftTabWidth;
    }
    rc.top += 1;
    rc.bottom -= 1;
    // A page already in place is only repainted; moving it would repaint what lies beneath too.
    CRect current;
    m_pCurView->GetWindowRect(&current);
    ScreenToClient(&current);
    if (current != rc) m_pCurView->MoveWindow(&rc, TRUE);
    m_pCurView->Invalidate(FALSE);
}

void CMyChildView::InitLeftTab() {
    for (const LeftTab& entry : kLeftTabs)
        m_pLeftTab->AddItem({static_cast<unsigned>(entry.type), entry.text});
}

void CMyChildView::SelectLeftTab(int type, int keepChartTab) {
    const HWND tab = m_pLeftTab->GetHWND();
    if (!tab || !::IsWindow(tab)) return;
    bool found = false;
    for (const LeftTab& entry : kLeftTabs) {
        if (entry.type == type) found = true;
    }
    CWnd* formula = m_pFormulaWnd->Window();
    const bool formulaShown = HasWindow(formula) && formula->IsWindowVisible();
    if (found) {
        m_bSelectingLeftTab = true;
        if (type == kMainQuote) {
            if (!keepChartTab) m_pLeftTab->SetActive(MainChartType() == 0 ? "分时图" : "K线图");
        } else {
            m_pLeftTab->SetActive(static_cast<UINT>(type));
        }
        m_bSelectingLeftTab = false;
        m_pLeftTab->ShowWindow(true, false);
        if (m_bFormulaReopen == 1 && HasWindow(formula)) formula->ShowWindow(SW_SHOW);
        return;
    }
    m_pLeftTab->ShowWindow(false, false);
    if (formulaShown)
        m_bFormulaReopen = 1;
    else if (m_nPreViewType == 3 || m_nPreViewType == 5 || m_nPreViewType == 6 || m_nPreViewType == 7)
        m_bFormulaReopen = 0;
    if (HasWindow(formula)) formula->ShowWindow(SW_HIDE);
}

int CMyChildView::MainChartType() {
    if (m_nViewType != kMainQuote) return -1;
    // A main quote page that cannot say shows its intraday chart.
    auto* page = dynamic_cast<CMainQuotePage*>(m_pCurView);
    return page ? page->get_chart_type() : 0;
}

void CMyChildView::OnChartSwitched(MsgCenter::e_MCT) {
    SelectLeftTab(kMainQuote, 0);
}

// ---- Connection timers ----------------------------------------------------------------------------

void CMyChildView::ShowInfoMessage(const CString& text) {
    if (g_MyScrollInfoStatus && AfxGetMainWnd()) g_MyScrollInfoStatus->SetMessage(text);
}

void CMyChildView::ShowServerState(int connected) {
    if (g_MyScrollInfoStatus && AfxGetMainWnd()) g_MyScrollInfoStatus->SetServerState(connected, 0);
}

void CMyChildView::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
        case kStateTimer:
            OnStateTick();
            break;
        case kReconnectTimer:
            ReconnectStep();
            break;
        case kSelectHostTimer:
            if (!m_DataSocket.m_bConnected) {
                m_DataSocket.m_bAutoConnect = 1;
                StartSelectHost();
            }
            KillTimer(kSelectHostTimer);
            break;
        default:
            break;
    }
    CChildView::OnTimer(nIDEvent);
}

void CMyChildView::OnStateTick() {
    // The precious-metals session: its wanted flag and retry counter are the session's own.
    if (!m_GJSDataSocket.m_bConnected) {
        if (++m_nPreciousTicks > kPreciousTickPeriod) {
            m_nPreciousTicks = 0;
            if (m_GJSDataSocket.m_bAutoConnect) {
                if (m_GJSDataSocket.m_nReconnectCount >= kMaxPreciousRetries) {
                    m_GJSDataSocket.m_nReconnectCount = 0;
                    m_GJSDataSocket.m_bAutoConnect = 0;
                } else {
                    ++m_GJSDataSocket.m_nReconnectCount;
                    m_GJSDataSocket.ConnectSvr();
                }
            }
        }
    }
    ShowServerState(m_DataSocket.m_bConnected);

    if (g_IniChangeDayFlag >= 1 && g_IniChangeDayFlag < kDayChangeTicks) {
        ++g_IniChangeDayFlag;
        if (!m_DataSocket.m_bConnected) ShowInfoMessage(kTextDayChange);
        return;
    }
    const bool finished = g_IniChangeDayFlag > 1;
    g_IniChangeDayFlag = 0;
    if (!finished) return;
    if (m_DataSocket.m_bConnected) {
        KillTimer(kReconnectTimer);
        ShowInfoMessage(kTextRunning);
    } else {
        ShowInfoMessage(kTextBroken);
        ReconnectStep();
        SetTimer(kReconnectTimer, kReconnectMs, nullptr);
    }
}

void CMyChildView::ReconnectStep() {
    if (m_DataSocket.m_bConnected) {
        m_nRetryWait = 0;
        m_nRetryGap = 0;
        return;
    }
    if (!m_DataSocket.m_bAutoConnect) {
        ShowInfoMessage(kTextBroken);
        return;
    }
    CString text;
    if (m_nRetryWait > 0) {
        // Between the later attempts: the bar counts down to the next one.
        --m_nRetryWait;
        if (m_nRetryWait > 0) {
            text.Format("%s，%d秒后再次连接行情服务器(已尝试%d次)", kTextBroken,
                        m_nRetryWait * static_cast<int>(kReconnectMs / 1000),
                        static_cast<int>(m_DataSocket.m_nReconnectCount));
            ShowInfoMessage(text);
            return;
        }
    }
    if (m_DataSocket.m_nReconnectCount < SHRT_MAX) ++m_DataSocket.m_nReconnectCount;
    text.Format("尝试连接行情服务器(%d)...", static_cast<int>(m_DataSocket.m_nReconnectCount));
    ShowInfoMessage(text);
    m_DataSocket.ConnectSvr();
    // The first attempts follow each other on every tick; from the fifth on the session keeps
    // trying, further apart each time (12 s, 24 s ... up to two minutes), until it is back or the
    // person disconnects it (which clears the reconnect wish).
    if (m_DataSocket.m_nReconnectCount >= kMaxReconnectAttempts) {
        m_nRetryGap = std::min(m_nRetryGap > 0 ? 2 * m_nRetryGap : 2, kMaxRetryGapTicks);
        m_nRetryWait = m_nRetryGap;
    }
}
