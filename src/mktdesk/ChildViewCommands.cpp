// The child view's command table: every command number the terminal's menus, accelerators,
// tool bar and left tab strip send to the child view, with what it does.

#include "src/mktdesk/ChildViewCommands.h"

#include "src/mktdesk/FrameCommands.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/WordLists.h"
#include "src/blocksets/AppendStockToGroupDlg.h"
#include "src/blocksets/BlockFile.h"
#include "src/blocksets/Group.h"
#include "src/mktdesk/ChildViewDialogs.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/MyStatusBar.h"
#include "src/newsmarks/MainInfoBar.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/pickpool/SelStockMngView.h"
#include "src/shellhost/LayoutView.h"
#include "src/shellhost/PageRegistry.h"
#include "src/shellhost/SysStateDialog.h"
#include "src/shellhost/TabBarWnd.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"

#include "platform/afx/Dialog.h"
#include "platform/afx/Frame.h"
#include "platform/afx/MessageBox.h"
#include "platform/core/Process.h"
#include "platform/core/Spawn.h"
#include "platform/user/Window.h"

#include <cstdio>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

namespace mktdesk {

namespace {

// Command 30110 + i gives the ranking-grid code kRankingCodes[i]; 32862 gives code 8.
constexpr int kRankingCodes[] = {1, 2, 3, 4, 5, 6, 12, 13, 0, 7, 11, 8, 15};
constexpr UINT kFirstRankingCommand = 30110;
constexpr UINT kOpenRankingCommand = 32862;
constexpr int kOpenRankingCode = 8;

}  // namespace

// Index charts 30150 to 30159.
constexpr LONG kIndexStocks[] = {1, 1399001, 10, 1399300, 1399005, 1399106, 2, 3, 1399107, 1399108};

LONG IndexChartStock(UINT id) {
    return id >= 30150 && id <= 30159 ? kIndexStocks[id - 30150] : 0;
}

short MainChartOf(CPanelView* page) {
    auto* main = dynamic_cast<CMainQuotePage*>(page);
    return main ? main->get_chart_type() : 0;
}

bool HasLiveWindow(CWnd* wnd) {
    return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd());
}

int RankingGridCodeOf(UINT id) {
    if (id == kOpenRankingCommand) return kOpenRankingCode;
    if (id >= kFirstRankingCommand && id < kFirstRankingCommand + std::size(kRankingCodes))
        return kRankingCodes[id - kFirstRankingCommand];
    return -1;
}

// The typed codes of the quote table's ranking commands 30080 to 30090.
constexpr const char* kQuoteTableRankings[] = {"61", "62", "63", "64",  "65", "66",
                                               "67", "68", "69", "611", "612"};

int RankingGroupOf(UINT id) {
    if (id >= 30080 && id < 30080 + std::size(kQuoteTableRankings)) {
        CGroup group;
        return group.QuoteTableMakeGroupByInputStr(kQuoteTableRankings[id - 30080]);
    }
    return RankingGridCodeOf(id);
}

DWORD RankingKindOf(int code) {
    CGroup group;
    group.MakeGroup(static_cast<short>(code));
    return group.m_dwType;
}

namespace {

constexpr int kQuoteTable = 0;
constexpr int kNewsPage = 1;
constexpr int kMainQuote = 3;
constexpr int kMultiStock = 4;
constexpr int kCompanyInfo = 5;
constexpr int kTicks = 6;
constexpr int kVolumeByPrice = 7;
constexpr int kLayout = 9;
constexpr int kAfterClearing = 20;

constexpr UINT kMsgLayoutsChanged = 1380;
constexpr UINT kFirstLayoutCommand = 2001;
constexpr UINT kInfoMineCommand = 30044;
constexpr UINT kDrawingToolsCommand = 30013;

bool IsHongKong(LONG stock) {
    return stock / 1000000 == 2;
}

// The main quote page when it is the current page.
CMainQuotePage* CurrentMainPage(CMyChildView& v) {
    return v.m_nViewType == kMainQuote ? dynamic_cast<CMainQuotePage*>(v.m_pCurView) : nullptr;
}

// The chart a main quote page shows (0 intraday, 1 period); a page that cannot say shows its
// intraday chart.
short MainChartOf(CPanelView* page) {
    auto* main = dynamic_cast<CMainQuotePage*>(page);
    return main ? main->get_chart_type() : 0;
}

// Switches to a type; the page of that type when it is current afterwards (also when it was
// current already), else null.
CPanelView* SwitchTo(CMyChildView& v, int type, int reRequest) {
    v.ActivePanelView(type, reRequest);
    return v.m_nViewType == type ? v.m_pCurView : nullptr;
}

void GiveStock(CPanelView* page, LONG stock) {
    page->SetStockID(stock);
    page->RequestData();
}

// The main quote page with `stock`, its stock given only when it differs.
CPanelView* MainPageWith(CMyChildView& v, LONG stock) {
    CPanelView* page = SwitchTo(v, kMainQuote, 0);
    if (page && page->m_lStockID != stock) GiveStock(page, stock);
    return page;
}

// The main quote page's period chart (Input "05" toggles the two charts).
void ShowPeriodChart(CPanelView* page) {
    if (MainChartOf(page) == 0) page->Input("05");
}

void SetTopTitle(CMyChildView& v, const CString& title) {
    std::snprintf(g_MyMainFrameTopTitleText, sizeof g_MyMainFrameTopTitleText, "%s", title.GetString());
    v.SetWindowTitle(g_MyMainFrameTopTitleText);
}

// Before a page that fills the window: the drawing tool bar and the information mine go.
void PrepareFullPage(CMyChildView& v) {
    ChildViewHost& host = *v.m_pHost;
    if (host.DrawToolBarVisible()) host.HideDrawToolBar();
    if (host.InfoMineVisible()) {
        if (CWnd* frame = v.GetParent(); HasLiveWindow(frame))
            frame->SendMessage(WM_COMMAND, kInfoMineCommand, 0);
    }
}

void SendKey(CPanelView* page, UINT key) {
    if (HasLiveWindow(page)) page->SendMessage(WM_KEYDOWN, key, 0);
}

void SendToPage(CPanelView* page, UINT id) {
    if (HasLiveWindow(page)) page->SendMessage(WM_COMMAND, id, 0);
}

void ReadFavouritesAndRepaint(CMyChildView& v) {
    g_MyReadAllZXG();
    if (HasLiveWindow(v.m_pCurView)) v.m_pCurView->Invalidate(FALSE);
}

// ---- Connection and system ------------------------------------------------------------------

void ShowSystemState(CMyChildView& v) {
    if (HWND found = ::FindWindow(nullptr, "状态信息")) {
        ::ShowWindow(found, SW_SHOW);
        return;
    }
    // Not kept: the dialog deletes itself when its window goes.
    auto* dialog = new CSysStateDialog(&v);
    if (!dialog->Create(CSysStateDialog::IDD, &v)) {
        delete dialog;
        return;
    }
    dialog->ShowWindow(SW_SHOW);
}

void StartComponentsViewer(CMyChildView& v) {
    if (::FindWindow(nullptr, "查看系统组件信息")) return;
    CString program;
    program.Format("%scompinfo.exe", g_MyExePath);
    if (v.m_pHost->StartProgram(&v, program, "") > 32) return;
    CString text;
    text.Format("无法启动查看系统组件信息(%s)", program.GetString());
    v.m_pHost->ShowInformation(text);
}

void StartUpdater(CMyChildView& v) {
    CWnd* owner = &v;
    if (CLoginDlgBase* login = v.m_LoginProxy.m_pLoginDlg; login && HasLiveWindow(login)) owner = login;
    CString program;
    program.Format("%spatcher.exe", g_MyExePath);
    v.m_pHost->StartProgram(owner, program, "/main");
}

void RunSettings(CMyChildView& v) {
    if (v.m_pDialogs->RunSettings(&v)) {
        if (v.m_pCurView) v.m_pCurView->ApplyConfig();
        for (INT_PTR i = 1; i < v.m_arrPages.GetSize(); ++i) {
            CPanelView* page = v.m_arrPages[i];
            if ((dynamic_cast<CMainQuotePage*>(page) || dynamic_cast<CMultiStockPage*>(page)) &&
                HasLiveWindow(page))
                page->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
        }
    }
    // The information bar takes the colours of the scheme now chosen, whatever the dialog ended with.
    if (g_MypMainInfoBar) g_MypMainInfoBar->ApplyColor();
}

void ConnectPreciousMetals(CMyChildView& v) {
    v.m_GJSDataSocket.m_bAutoConnect = 1;
    if (v.m_GJSDataSocket.m_bConnected) return;
    // The session goes to the precious-metals station of the settings (config_custom.ini
    // [基本配置] 贵金属服务器IP and PORT, read at the login); without one there is nothing to
    // connect to, and the user is told so.
    if (!g_MyGJSMainSvrIp[0]) {
        v.m_GJSDataSocket.m_bAutoConnect = 0;
        OutputDebugString("CMyChildView: no precious-metals server is set; the session is not connected");
        v.ShowInfoMessage("未设置贵金属行情服务器。");
        return;
    }
    v.ClearAllPageExceptShouYe();
    v.m_GJSDataSocket.m_bAutoConnect = 1;
    v.m_GJSDataSocket.m_nReconnectCount = 0;
    v.m_GJSDataSocket.SetAddress(g_MyGJSMainSvrIp, g_MyGJSMainSvrPort);
    // The precious-metals source is in use from now on: the quote session's next login connects
    // it again, and the views that serve it show their precious-metals forms.
    g_UseGJSHQ = 1;
    char trace[96];
    std::snprintf(trace, sizeof trace, "CMyChildView: connecting the precious-metals session to %s:%d",
                  g_MyGJSMainSvrIp, static_cast<int>(static_cast<unsigned short>(g_MyGJSMainSvrPort)));
    OutputDebugString(trace);
    v.ShowInfoMessage("正在连接贵金属行情服务器...");
    v.m_GJSDataSocket.ConnectSvr();
}

// ---- Pages and charts -----------------------------------------------------------------------

// 30008 (intraday) and 30009 (period chart).
void F5Pair(CMyChildView& v, UINT id) {
    const bool intraday = id == 30008;
    if (v.m_nViewType == kMultiStock) {
        auto* multi = dynamic_cast<CMultiStockPage*>(v.m_pCurView);
        if (multi && multi->GetChartMode() == (intraday ? 1 : 0)) SendKey(v.m_pCurView, VK_F5);
        return;
    }
    CPanelView* page = v.m_nViewType == kMainQuote ? v.m_pCurView : MainPageWith(v, v.GetStockID());
    if (!page || v.m_nViewType != kMainQuote) return;
    if (MainChartOf(page) == (intraday ? 1 : 0)) page->Input("05");
    if (HasLiveWindow(page)) page->SetFocus();
}

void StockPage(CMyChildView& v, int type, bool always) {
    if (!always && v.m_nViewType == type) return;
    const LONG stock = v.GetStockID();
    CPanelView* page = SwitchTo(v, type, 0);
    if (!page) return;
    page->SetStockID(stock);
    if (type == kVolumeByPrice) {
        if (auto* pv = dynamic_cast<CVolumeByPricePage*>(page)) pv->set_show_in_flag(0);
    }
}

void CompanyInformation(CMyChildView& v) {
    if (v.m_nViewType == kCompanyInfo) return;
    const LONG stock = v.GetStockID();
    if (IsHongKong(stock)) return;
    PrepareFullPage(v);
    if (CPanelView* page = SwitchTo(v, kCompanyInfo, 1)) GiveStock(page, stock);
}

void Replay(CMyChildView& v) {
    if (IsHongKong(v.GetStockID())) return;
    CMainQuotePage* main = CurrentMainPage(v);
    if (!main) return;
    CDialog* dialog = v.m_pDialogs->MakeReplayDialog(v.m_pCurView);
    if (!dialog) return;
    main->set_play_dlg(dialog);
    dialog->DoModal();
    // The page must not keep a dialog that is about to go.
    main->set_play_dlg(nullptr);
    delete dialog;
}

void NextPage(CMyChildView& v) {
    if (!v.m_pCurView) return;
    const INT_PTR count = v.m_arrPages.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        if (v.m_arrPages[i]->m_nPageType != v.m_pCurView->m_nPageType) continue;
        v.ActivePanelView(v.m_arrPages[(i + 1) % count]->m_nPageType, 1);
        return;
    }
}

void MainChartStyle(CMyChildView& v, UINT id) {
    const LONG stock = v.GetStockID();
    if (!g_MyGetStock(stock)) return;
    CPanelView* page = MainPageWith(v, stock);
    if (!page) return;
    ShowPeriodChart(page);
    static constexpr const char* kStyles[] = {"K", "B", "P", "H"};
    page->Input(kStyles[id - 30225]);
}

void IndexChart(CMyChildView& v, UINT id) {
    CPanelView* page = SwitchTo(v, kMainQuote, 0);
    if (!page) return;
    if (MainChartOf(page) == 1) page->Input("05");
    GiveStock(page, IndexChartStock(id));
}

// Multi-day (30200-30209), ex-rights (30210-30212) and period (30213-30222) commands.
void RelayToMainPage(CMyChildView& v, UINT id) {
    if (v.m_nViewType != kMainQuote || !v.m_pCurView) return;
    const short chart = MainChartOf(v.m_pCurView);
    if (id <= 30209) {
        if (chart != 0) return;
        g_MyMultiDaysType = static_cast<LONG>(id);
    } else if (id <= 30212) {
        if (chart != 1) return;
    } else {
        if (chart != 1) return;
        g_MyPeriod = static_cast<LONG>(id);
    }
    SendToPage(v.m_pCurView, id);
}

// 32870, 32873 and 32878: the main quote page in a quote sort mode.
void MainPageVariant(CMyChildView& v, UINT id) {
    const LONG stock = id == 32870 ? 1 : v.GetStockID();
    CPanelView* page = SwitchTo(v, kMainQuote, 0);
    if (!HasLiveWindow(page)) return;
    if (page->m_lStockID != stock) GiveStock(page, stock);
    ShowPeriodChart(page);
    if (auto* main = dynamic_cast<CMainQuotePage*>(page)) main->SetHQTypeSort(id == 32878 ? 4 : 1);
    page->SetFocus();
}

// ---- Quote table ------------------------------------------------------------------------------

void MarketList(CMyChildView& v, UINT id) {
    CPanelView* page = SwitchTo(v, kQuoteTable, 0);
    auto* table = dynamic_cast<CQuoteTablePage*>(page);
    if (!table) return;
    table->SelSystemGroup(id);
    if (HasLiveWindow(page)) page->SetFocus();
}

void Favourites(CMyChildView& v) {
    auto* table = dynamic_cast<CQuoteTablePage*>(SwitchTo(v, kQuoteTable, 1));
    if (table) table->SetGroup(CGroup::kFavouritesClass, CGroup::kFavouritesClass);
}

// ---- Groups -----------------------------------------------------------------------------------

void AddToFavourites(CMyChildView& v) {
    const LONG stock = v.GetStockID();
    if (CStock* s = g_MyGetStock(stock)) s->m_lColorFlag = 1;
    // Save appends only to a group file that exists; on a fresh program folder nothing has
    // made the favourites' file yet, and the stock would be dropped without a word.
    blocksets::CreateBlockFileIfMissing(
        blocksets::BlockFilePath(CGroup::kFavouritesClass, CGroup::kFavouritesClass));
    CAppendStockToGroupDlg saver;
    saver.m_lStockID = stock;
    saver.Save(CGroup::kFavouritesClass, CGroup::kFavouritesClass);
    ReadFavouritesAndRepaint(v);
}

// ---- Custom layouts ---------------------------------------------------------------------------

CCustomLayoutPage* LayoutPageOf(CMyChildView& v) {
    return v.m_nViewType == kLayout ? dynamic_cast<CCustomLayoutPage*>(v.m_pCurView) : nullptr;
}

void RefreshLayoutMenu(CMyChildView& v) {
    // The frame rebuilds its layouts menu and has the current layout page update its tab.
    if (CWnd* frame = v.GetParent(); HasLiveWindow(frame)) frame->SendMessage(kMsgLayoutsChanged, 0, 0);
}

void EditOrSaveLayout(CMyChildView& v) {
    CCustomLayoutPage* layout = LayoutPageOf(v);
    if (!layout || layout->IsFixed()) return;
    if (layout->is_new_layout()) {
        layout->OnSaveLayout(1);
    } else if (v.m_pCurView->get_runing_layout_flag()) {
        v.m_pCurView->set_runing_layout_flag(0);
    } else {
        layout->OnSaveLayout(0);
        v.m_pCurView->set_runing_layout_flag(1);
    }
    RefreshLayoutMenu(v);
}

void NewLayout(CMyChildView& v) {
    const LONG stock = v.GetStockID();
    CPanelView* page = SwitchTo(v, kLayout, 1);
    auto* layout = dynamic_cast<CCustomLayoutPage*>(page);
    if (!layout) return;
    page->SetStockID(stock);
    layout->new_layout();
}

void DeleteLayout(CMyChildView& v) {
    CCustomLayoutPage* layout = LayoutPageOf(v);
    if (!layout || layout->IsFixed() || !layout->OnDelLayout()) return;
    g_MyLoadLayoutItem(g_MyLayoutItemArray);
    if (g_MyLayoutItemArray.GetSize() > 0) {
        if (CWnd* frame = v.GetParent(); HasLiveWindow(frame))
            frame->SendMessage(WM_COMMAND, kFirstLayoutCommand, 0);
    }
    RefreshLayoutMenu(v);
}

void ToggleLayoutBar(CMyChildView& v) {
    g_show_layoutview_bar = !g_show_layoutview_bar;
    CCustomLayoutPage* layout = LayoutPageOf(v);
    if (!layout || layout->IsFixed() || !HasLiveWindow(v.m_pCurView)) return;
    CRect rc;
    v.m_pCurView->GetClientRect(&rc);
    v.m_pCurView->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    v.m_pCurView->Invalidate(FALSE);
}

void RenameLayout(CMyChildView& v) {
    CCustomLayoutPage* layout = LayoutPageOf(v);
    if (!layout || layout->IsFixed()) return;
    layout->OnRenameLayout();
    RefreshLayoutMenu(v);
}

void ChooseStartLayout(CMyChildView& v) {
    StartLayoutChoice choice;
    if (!v.m_pDialogs->RunStartLayout(&v, choice)) return;
    g_MySetEnteryLayout(choice.useAtStartUp ? choice.shortcut : CString());
}

void LoadWorkspace(CMyChildView& v, const char* file, const char* name) {
    auto* layout = dynamic_cast<CCustomLayoutPage*>(SwitchTo(v, kLayout, 1));
    if (!layout) return;
    CString path;
    path.Format("%sdefinesys\\workspace\\%s", g_MyExePath, file);
    layout->Load(path, name, 1);
}

// ---- Pop-up panes and modeless dialogs ----------------------------------------------------------

struct WebPane {
    UINT id;
    CPopDlgForPaneView* CMyChildView::*member;
    int width;
    int height;
    const char* title;  // null: from the configuration
    long kind;
};
constexpr WebPane kWebPanes[] = {
    {32847, &CMyChildView::m_pHotSpotPane, 646, 460, "热点渗透", 5},
    {32850, &CMyChildView::m_pPatternPickPane, 646, 460, "形态选股", 4},
    {32856, &CMyChildView::m_pWebPane, 646, 460, nullptr, 8},
    {32864, &CMyChildView::m_pAccountPane, 433, 247, "帐号信息", 9},
    {32887, &CMyChildView::m_pAuctionPane, 930, 530, nullptr, -1},
};

void ShowWebPane(CMyChildView& v, const WebPane& p) {
    CPopDlgForPaneView*& pane = v.*p.member;
    if (!pane) {
        // The web pane and the auction monitor take their names and address from the
        // view-type configuration.
        const PaneEntry entry = v.m_ViewTypes.PaneOf(p.id);
        const CString caption = p.title ? CString(p.title) : (p.id == 32856 ? entry.feature : entry.title);
        pane = new CPopDlgForPaneView(new CWebPageMngCtrl(p.kind), caption, &v);
        if (p.id == 32856) pane->set_window_Text(entry.title);
        pane->set_window_rect(CRect(0, 0, p.width, p.height));
        pane->create_dlg(&v);
        if (p.id == 32887 && !entry.page.IsEmpty()) {
            if (CPanelView* page = pane->get_pane_view()) page->Input(entry.page);
        }
    }
    if (HasLiveWindow(pane)) pane->ShowWindow(SW_SHOW);
}

void ShowModeless(CMyChildView& v, CDialog*& member, bool monitor) {
    if (!member)
        member = monitor ? v.m_pDialogs->MakeMarketMonitor(&v) : v.m_pDialogs->MakeStockSelectionManager(&v);
    if (!HasLiveWindow(member)) return;
    // The selection manager registers its view for replies as it is shown.
    if (auto* manager = dynamic_cast<CSelStockMngDlg*>(member))
        manager->ShowWindow(SW_SHOW);
    else
        member->ShowWindow(SW_SHOW);
}

// ---- The table ----------------------------------------------------------------------------------

// Web-service pages: command, view type, whether the top title is set first.
struct WebPageCommand {
    UINT id;
    int type;
    bool topTitle;
};
constexpr WebPageCommand kWebPages[] = {
    {35102, 14, false}, {35103, 15, false}, {35104, 16, false}, {35109, 20, false}, {35110, 21, false},
    {32859, 21, false}, {35113, 24, false}, {32845, 27, false}, {32888, 28, false}, {32890, 41, false},
    {32891, 40, true},  {32896, 16, false}, {35500, 31, false}, {35501, 32, false}, {32908, 34, true},
    {32911, 35, false}, {35502, 36, false}, {32885, 14, true},  {32886, 39, true},  {32923, 51, false},
    {32926, 52, false}, {32928, 53, false}, {32931, 54, false}, {32934, 55, false}, {32937, 56, false},
    {32940, 57, false}, {32948, 58, false}, {32949, 59, false}, {32950, 60, false}, {32951, 61, false},
    {32952, 62, false},
};

// Plain page switches: command, view type, top title (null: none).
struct PageCommand {
    UINT id;
    int type;
    const char* topTitle;
};
constexpr PageCommand kPages[] = {
    {30017, kMultiStock, nullptr}, {33039, 26, nullptr},           {33053, 8, nullptr},
    {32905, 33, nullptr},          {32860, kNewsPage, "今日资讯"}, {33983, 63, "纽约原油"},
};

// Handlers that do nothing, kept so that their menu items stay enabled.
constexpr UINT kEmptyHandlers[] = {32805, 32807, 32811, 32876, 32894, 32897, 35112};

bool InRange(UINT id, UINT first, UINT last) {
    return id >= first && id <= last;
}

// The main frame and the system as the commands see them.
class FrameHost final : public ChildViewHost {
public:
    explicit FrameHost(CWnd* childView) : m_pView(childView) {}

    void Exit() override {
        if (CMainFrame* frame = Frame()) frame->PostMessage(WM_CLOSE, 0, 0);
    }
    void ExitForcedOffLine() override {
        if (CMainFrame* frame = Frame()) frame->CloseWithoutAsking();
    }
    void ToggleStatusBar() override {
        if (CMainFrame* frame = Frame()) Toggle(frame, frame->StatusBar());
    }
    void ToggleScrollInfoBar() override {
        if (CMainFrame* frame = Frame()) Toggle(frame, dynamic_cast<CControlBar*>(frame->ScrollInfoBar()));
    }
    bool InfoMineVisible() override {
        CMainFrame* frame = Frame();
        return frame && frame->InfoMineVisible();
    }
    bool DrawToolBarVisible() override {
        CMainFrame* frame = Frame();
        return frame && frame->DrawToolBarVisible();
    }
    void HideDrawToolBar() override {
        if (CMainFrame* frame = Frame()) frame->HideDrawToolBar();
    }
    INT_PTR StartProgram(CWnd* owner, const CString& program, const CString& parameters) override {
        const HWND window = owner ? owner->GetSafeHwnd() : nullptr;
        return reinterpret_cast<INT_PTR>(
            ::ShellExecute(window, "open", program, parameters.IsEmpty() ? nullptr : parameters.GetString(),
                           nullptr, SW_SHOW));
    }
    void ShowInformation(const CString& text) override { AfxMessageBox(text, MB_ICONINFORMATION); }
    void ShowInfoMine() override {
        if (CMainFrame* frame = Frame()) frame->Commands()->ShowInfoMine(true);
    }
    void HighlightInfoBar(int mainType, int dataType) override {
        CMainFrame* frame = Frame();
        if (mktdesk::InfoBar* bar = frame ? frame->InformationBar() : nullptr)
            bar->HighlightItem(mainType, dataType, -1);
    }

private:
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(m_pView->GetParent()); }
    static void Toggle(CMainFrame* frame, CControlBar* bar) {
        if (!bar) return;
        frame->ShowControlBar(bar, HasLiveWindow(bar) && bar->IsWindowVisible() ? FALSE : TRUE, FALSE);
        frame->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    }

    CWnd* m_pView;
};

}  // namespace

std::unique_ptr<ChildViewHost> MakeFrameHost(CWnd* childView) {
    return std::make_unique<FrameHost>(childView);
}

}  // namespace mktdesk

using namespace mktdesk;

bool CMyChildView::HasCommandHandler(UINT id) {
    static constexpr UINT kSingles[] = {
        30000, 30001, 32946, 32947, 30003, 33045, 32782, 30004, 30005, 32791, 32775, 30035, 30008, 30009,
        30010, 30011, 30012, 30013, 33067, 30020, 30034, 30036, 30006, 30007, 32781, 32778, 32780, 30066,
        32862, 30028, 30029, 30030, 30031, 35101, 35111, 35114, 32879, 32870, 32873, 32878, 32867};
    for (UINT single : kSingles) {
        if (id == single) return true;
    }
    for (const WebPageCommand& w : kWebPages) {
        if (w.id == id) return true;
    }
    for (const PageCommand& p : kPages) {
        if (p.id == id) return true;
    }
    for (const WebPane& p : kWebPanes) {
        if (p.id == id) return true;
    }
    for (UINT empty : kEmptyHandlers) {
        if (id == empty) return true;
    }
    return InRange(id, 30014, 30016) || InRange(id, 30225, 30228) || InRange(id, 30150, 30159) ||
           InRange(id, 30200, 30222) || InRange(id, 30050, 30065) || InRange(id, 30080, 30090) ||
           InRange(id, 30110, 30122) || InRange(id, 40001, 40008) || InRange(id, 33032, 33037);
}

bool CMyChildView::RunCommand(UINT id) {
    switch (id) {
        case 30000:
            m_DataSocket.m_bAutoConnect = 1;
            if (!m_DataSocket.m_bConnected) StartSelectHost();
            return true;
        case 30001:
            m_DataSocket.m_bAutoConnect = 0;
            m_DataSocket.DisConnect();
            return true;
        case 32946:
            ConnectPreciousMetals(*this);
            return true;
        case 32947:
            m_GJSDataSocket.m_bAutoConnect = 0;
            m_GJSDataSocket.DisConnect();
            g_UseGJSHQ = 0;
            return true;
        case 30003:
            StartUpdater(*this);
            return true;
        case 33045:
            m_pDialogs->RunHistoryDownload(this);
            return true;
        case 32782:
            ShowSystemState(*this);
            return true;
        case 30004:
            RunSettings(*this);
            return true;
        case 30005:
            m_pHost->Exit();
            return true;
        case 32791:
            StartComponentsViewer(*this);
            return true;
        case 32775:
            m_pDialogs->ShowPopupMessages();
            return true;
        case 30035:
            PrepareFullPage(*this);
            SetTopTitle(*this, "行情报价");
            if (SwitchTo(*this, kQuoteTable, 1)) {
                RequestData();
                if (HasLiveWindow(m_pCurView)) m_pCurView->SetFocus();
            }
            return true;
        case 30008:
        case 30009:
            F5Pair(*this, id);
            return true;
        case 30010:
            StockPage(*this, kTicks, false);
            return true;
        case 30011:
            StockPage(*this, kTicks, true);
            return true;
        case 30012:
            StockPage(*this, kVolumeByPrice, false);
            return true;
        case 30013:
        case 30014:
        case 30015:
        case 30016:
        case 33067:
            if (m_nViewType == kMainQuote) SendToPage(m_pCurView, id);
            return true;
        case 30020:
            CompanyInformation(*this);
            return true;
        case 30034:
            Replay(*this);
            return true;
        case 30036:
            NextPage(*this);
            return true;
        case 30006:
            if (m_nViewType == kQuoteTable) SendKey(m_pCurView, VK_TAB);
            return true;
        case 30007:
            if (m_nViewType == kQuoteTable) SendKey(m_pCurView, VK_OEM_6);
            return true;
        case 32781:
            SendKey(m_pCurView, VK_TAB);
            return true;
        case 32778:
            m_pHost->ToggleStatusBar();
            return true;
        case 32780:
            m_pHost->ToggleScrollInfoBar();
            return true;
        case 30066:
            Favourites(*this);
            return true;
        case 30028:
            AddToFavourites(*this);
            return true;
        case 30029:
            if (m_pDialogs->RunAddToGroup(this, GetStockID())) ReadFavouritesAndRepaint(*this);
            return true;
        case 30030:
            if (m_pCurView && m_pCurView->m_nPageType == kQuoteTable) {
                if (auto* table = dynamic_cast<CQuoteTablePage*>(m_pCurView)) table->OnDeleteStockFromGroup();
            }
            return true;
        case 30031:
            m_pDialogs->RunGroupMembership(this, GetStockID());
            return true;
        case 40001:
            EditOrSaveLayout(*this);
            return true;
        case 40002:
            NewLayout(*this);
            return true;
        case 40003:
            DeleteLayout(*this);
            return true;
        case 40004:
            ToggleLayoutBar(*this);
            return true;
        case 40005:
            RenameLayout(*this);
            return true;
        case 40006:
            ChooseStartLayout(*this);
            return true;
        case 40007:
        case 40008:
            CLayoutView::set_intra_swith_type(static_cast<int>(id));
            return true;
        case 35101:
            ShowModeless(*this, m_pSelStockMngDlg, false);
            return true;
        case 35111:
            ShowModeless(*this, m_pMarketMonitorDlg, true);
            return true;
        case 35114:
            LoadWorkspace(*this, "market_hot.ws", "market_hot");
            return true;
        case 32879:
            if (SwitchTo(*this, kLayout, 1) && g_TabBar) g_TabBar->SetActiveTabText("板块监控");
            LoadWorkspace(*this, "Block_Monitor.ws", "Block_Monitor");
            return true;
        case 32870:
        case 32873:
        case 32878:
            MainPageVariant(*this, id);
            return true;
        case 32867: {
            const LONG stock = GetStockID();
            if (CPanelView* page = SwitchTo(*this, 37, 1); page && page->m_lStockID != stock)
                GiveStock(page, stock);
            return true;
        }
        default:
            break;
    }
    if (InRange(id, 30225, 30228)) {
        MainChartStyle(*this, id);
        return true;
    }
    if (InRange(id, 30150, 30159)) {
        IndexChart(*this, id);
        return true;
    }
    if (InRange(id, 30200, 30222)) {
        RelayToMainPage(*this, id);
        return true;
    }
    if (InRange(id, 30050, 30065)) {
        MarketList(*this, id);
        return true;
    }
    if (InRange(id, 30080, 30090)) {
        Input(kQuoteTableRankings[id - 30080]);
        return true;
    }
    if (const int code = RankingGridCodeOf(id); code >= 0) {
        if (CPanelView* grid = ShowSortGridPane()) grid->SetGroup(static_cast<short>(code));
        return true;
    }
    if (InRange(id, 33032, 33037)) {
        OnRadar(id);
        return true;
    }
    for (const WebPane& pane : kWebPanes) {
        if (pane.id != id) continue;
        ShowWebPane(*this, pane);
        return true;
    }
    for (const PageCommand& page : kPages) {
        if (page.id != id) continue;
        if (page.topTitle) SetTopTitle(*this, page.topTitle);
        ActivePanelView(page.type, 1);
        return true;
    }
    for (const WebPageCommand& web : kWebPages) {
        if (web.id != id) continue;
        if (web.topTitle) {
            if (const std::optional<CString> title = m_ViewTypes.TitleOf(web.type))
                SetTopTitle(*this, *title);
        }
        ActivePanelView(web.type, 1);
        return true;
    }
    for (UINT empty : kEmptyHandlers) {
        if (id == empty) return true;
    }
    return false;
}

// ---- Pages the commands clear and show ------------------------------------------------------------

void CMyChildView::ClearAllPageExceptShouYe() {
    // Pop-up views belong to their panes: they leave the list (their panes register them again
    // when shown) and are never destroyed here.
    for (INT_PTR i = 0; i < m_arrPages.GetSize();) {
        CPanelView* page = m_arrPages[i];
        if (page->m_nPageType == kQuoteTable && !page->m_bInPopup) {
            ++i;
            continue;
        }
        m_arrPages.RemoveAt(i);
        if (page->m_bInPopup) continue;
        page->RemoveData(1);
        if (HasLiveWindow(page)) page->DestroyWindow();
        delete page;
    }
    m_nViewType = -1;
    m_nPreViewType = -1;
    if (g_TabBar) g_TabBar->Init();
    m_pCurView = nullptr;
    ActivePanelView(kAfterClearing, 1);
}

CPanelView* CMyChildView::ShowSortGridPane() {
    if (!m_pSortGridPane) {
        CPanelView* grid = shellhost::MakeRegisteredPage("CSortGridView");
        if (!grid) return nullptr;
        m_pSortGridPane = new CPopDlgForPaneView(grid, "综合排名", this);
        m_pSortGridPane->create_dlg(this);
        if (HasLiveWindow(m_pSortGridPane)) {
            m_pSortGridPane->CenterWindow();
            m_pSortGridPane->ShowWindow(SW_SHOW);
        }
    } else if (HasLiveWindow(m_pSortGridPane) && !m_pSortGridPane->IsWindowVisible()) {
        m_pSortGridPane->CenterWindow();
        m_pSortGridPane->ShowWindow(SW_SHOW);
    }
    m_pSortGridPane->insert_view_to_msg_queue();
    CPanelView* view = m_pSortGridPane->get_pane_view();
    return dynamic_cast<CRankingGridPage*>(view) ? view : nullptr;
}
