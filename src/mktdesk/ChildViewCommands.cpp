// The child view's command table: every command the terminal's menus, accelerators, tool bar
// and left tab strip send to the child view, with what it does; the menu states are in
// ChildViewMenuStates.cpp.

#include "src/mktdesk/ChildViewCommands.h"

#include "src/mktdesk/FrameCommands.h"

#include "src/appstate/CommandIds.h"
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
#include "platform/afx/MessageTable.h"
#include "platform/afx/MessageBox.h"
#include "platform/core/Process.h"
#include "platform/core/Spawn.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

namespace mktdesk {

using namespace appstate;

namespace {

// Command 30110 + i gives the ranking-grid code kRankingCodes[i]; 32862 gives code 8.
constexpr int kRankingCodes[] = {1, 2, 3, 4, 5, 6, 12, 13, 0, 7, 11, 8, 15};
// The ranking-grid commands run on from this id, one for each entry of kRankingCodes, so an entry
// added, removed or moved there shifts which command gives which code.
constexpr UINT kFirstRankingCommand = kCmdRankingGridFirst;
constexpr UINT kOpenRankingCommand = kCmdRankingGrid;
// The same code is also entry 11 of kRankingCodes, so command 30121 and the lone command ask for
// the same ranking.
constexpr int kOpenRankingCode = 8;
// The least size of the ranking pane: its template's size on a small screen.
constexpr int kMinRankingPaneWidth = 800;
// ShowSortGridPane takes the larger of these sizes and a share of the view's area, so they act as
// floors and never as the usual size.
constexpr int kMinRankingPaneHeight = 460;

}  // namespace

// Index charts 30150 to 30159.
constexpr LONG kIndexStocks[] = {1, 1399001, 10, 1399300, 1399005, 1399106, 2, 3, 1399107, 1399108};

// Gives 0 for a command outside the range, so a caller can tell that the command is no index
// chart. Inside it, the offset from the first command picks the entry: 30153 is entry 3, stock
// 1399300. The test is on the command range and not on the length of the table, so the table must
// keep one entry for each command.
LONG IndexChartStock(UINT id) {
    return id >= kCmdIndexChartFirst && id <= kCmdIndexChartLast ? kIndexStocks[id - kCmdIndexChartFirst] : 0;
}

// A null page and a page that is not a main quote page both fail the cast and give 0, the same
// answer as a main page showing its intraday chart. A caller that must tell these apart has to
// check the page itself.
short MainChartOf(CPanelView* page) {
    auto* main = dynamic_cast<CMainQuotePage*>(page);
    return main ? main->get_chart_type() : 0;
}

// Three tests in a fixed order: the pointer, then its handle, then the system's word that the
// handle still names a window. The last one matters for an object whose window has been destroyed
// while the handle is still stored. A null pointer is allowed, so callers can pass the current
// page without checking it first.
bool HasLiveWindow(CWnd* wnd) {
    return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd());
}

// The failure value is -1 because 0 is a real code: command 30118 is entry 8 and gives 0. Callers
// must therefore test for code >= 0 and not for a non-zero code. As a plain case, 30116 is entry 6
// and gives 12.
int RankingGridCodeOf(UINT id) {
    if (id == kOpenRankingCommand) return kOpenRankingCode;
    if (id >= kFirstRankingCommand && id < kFirstRankingCommand + std::size(kRankingCodes))
        return kRankingCodes[id - kFirstRankingCommand];
    return -1;
}

// The typed codes of the quote table's ranking commands 30080 to 30090.
constexpr const char* kQuoteTableRankings[] = {"61", "62", "63", "64",  "65", "66",
                                               "67", "68", "69", "611", "612"};

// Serves both families of ranking commands. A quote-table command is turned into its typed code
// and a temporary CGroup works out the group, so 30089 is entry 9 and asks for "611". Other
// commands go to RankingGridCodeOf, whose -1 is passed on for a command of neither family.
int RankingGroupOf(UINT id) {
    if (id >= kCmdRankingFirst && id < kCmdRankingFirst + std::size(kQuoteTableRankings)) {
        CGroup group;
        return group.QuoteTableMakeGroupByInputStr(kQuoteTableRankings[id - kCmdRankingFirst]);
    }
    return RankingGridCodeOf(id);
}

// A throwaway group is built just to read the type that MakeGroup leaves in it. The code is cut to
// a short on the way, so it must fit in 16 bits.
DWORD RankingKindOf(int code) {
    CGroup group;
    group.MakeGroup(static_cast<short>(code));
    return group.m_dwType;
}

namespace {

using namespace mktdesk::viewtype;

// Integer division keeps the market digit in front of the six-digit code: 2000700 / 1000000 is 2,
// while 1399001 gives 1. The numbers that pass are therefore 2000000 to 2999999.
bool IsHongKong(LONG stock) {
    return stock / 1000000 == 2;
}

// The main quote page when it is the current page.
CMainQuotePage* CurrentMainPage(CMyChildView& v) {
    // Null has two causes, another view type or a current page that is not a CMainQuotePage, and
    // Replay treats both as nothing to do.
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
    // Success is read back from the view's state after the call, so a switch that did not happen
    // comes out as null and callers must test for it. A caller that wants the stock of the page
    // being left has to read it before calling this.
    v.ActivePanelView(type, reRequest);
    return v.m_nViewType == type ? v.m_pCurView : nullptr;
}

// The stock is set before the request, so that the request is made for the new stock. The page
// must not be null; callers check the result of SwitchTo first.
void GiveStock(CPanelView* page, LONG stock) {
    page->SetStockID(stock);
    page->RequestData();
}

// The main quote page with `stock`, its stock given only when it differs.
CPanelView* MainPageWith(CMyChildView& v, LONG stock) {
    CPanelView* page = SwitchTo(v, kMainQuote, 0);
    // When the page already has the stock, no request is made here, so a caller that needs fresh
    // data cannot rely on this helper for it. The page may be null here and is then returned as it
    // is.
    if (page && page->m_lStockID != stock) GiveStock(page, stock);
    return page;
}

// The main quote page's period chart (Input "05" toggles the two charts).
void ShowPeriodChart(CPanelView* page) {
    // The input is a toggle, so the chart is tested first: sent while the period chart is up, it
    // would bring the intraday chart back. The page must not be null.
    if (MainChartOf(page) == 0) page->Input("05");
}

// The title goes into the shared fixed buffer first and the window title is set from that buffer,
// so the two agree even when a long title is cut to fit. The text is passed as an argument to
// "%s", so a percent sign in it is printed and not read as a format.
void SetTopTitle(CMyChildView& v, const CString& title) {
    std::snprintf(g_MyMainFrameTopTitleText, sizeof g_MyMainFrameTopTitleText, "%s", title.GetString());
    v.SetWindowTitle(g_MyMainFrameTopTitleText);
}

// Before a page that fills the window: the drawing tool bar and the information mine go.
void PrepareFullPage(CMyChildView& v) {
    // The information mine is closed through the frame's own command, sent only while the mine is
    // visible, so a command meant to hide it is not given when there is nothing to hide. The tool
    // bar is tested in the same way. Callers run this before the switch, so the new page opens
    // with both already dealt with.
    ChildViewHost& host = *v.m_pHost;
    if (host.DrawToolBarVisible()) host.HideDrawToolBar();
    if (host.InfoMineVisible()) {
        if (CWnd* frame = v.GetParent(); HasLiveWindow(frame))
            frame->SendMessage(WM_COMMAND, kCmdInfoMine, 0);
    }
}

// SendMessage calls the window procedure directly, so the page has handled the key by the time
// this returns, and the accelerators of the message loop do not see it. No key-up follows. A null
// page or one without a window is passed over.
void SendKey(CPanelView* page, UINT key) {
    if (HasLiveWindow(page)) page->SendMessage(WM_KEYDOWN, key, 0);
}

// Hands the command on under its own id, for the page to act on. It too returns after the page has
// handled it, so whatever the page reads while handling it must be set before the call.
void SendToPage(CPanelView* page, UINT id) {
    if (HasLiveWindow(page)) page->SendMessage(WM_COMMAND, id, 0);
}

void ReadFavouritesAndRepaint(CMyChildView& v) {
    // The lists are read again before the page is invalidated, so the repaint that follows draws
    // from the new contents. FALSE leaves the background unerased.
    g_MyReadAllZXG();
    if (HasLiveWindow(v.m_pCurView)) v.m_pCurView->Invalidate(FALSE);
}

// ---- Connection and system ------------------------------------------------------------------

void ShowSystemState(CMyChildView& v) {
    // The open dialog is recognised by its window title, as no pointer to it is kept, so this text
    // must stay equal to the title the dialog shows. When it is found it is shown again and no
    // second one is made.
    if (HWND found = ::FindWindow(nullptr, "状态信息")) {
        ::ShowWindow(found, SW_SHOW);
        return;
    }
    // Not kept: the dialog deletes itself when its window goes.
    auto* dialog = new CSysStateDialog(&v);
    // When Create fails, the dialog cannot be left to delete itself along with its window, so it
    // is deleted here.
    if (!dialog->Create(CSysStateDialog::IDD, &v)) {
        delete dialog;
        return;
    }
    dialog->ShowWindow(SW_SHOW);
}

void StartComponentsViewer(CMyChildView& v) {
    // The viewer is a separate program, so its window title is the sign that it already runs. A
    // second command then does nothing.
    if (::FindWindow(nullptr, "查看系统组件信息")) return;
    CString program;
    // The folder and the file name are joined with nothing between them, so g_MyExePath must
    // already end in a separator. The updater and the workspace paths below are built in the same
    // way.
    program.Format("%scompinfo.exe", g_MyExePath);
    // The person is told the program's own path, and what to do when it is not installed.
    const platform::ProgramLocation where = platform::LocateProgram(program);
    CString text;
    // A program that is not there is told apart from one that is there but does not start, because
    // the user has to do something different in each case. This test comes first and ends the
    // command, so a missing program is not tried.
    if (!where.found) {
        text.Format("查看系统组件信息的程序没有安装(%s)。请重新安装行情终端，或把该程序放到程序目录后再试。",
                    where.nativePath.c_str());
        v.m_pHost->ShowInformation(text);
        return;
    }
    // ShellExecute reports success with a value above 32 and errors with values up to 32, so 2
    // (file not found) falls through to the message and 42 ends the command quietly.
    if (v.m_pHost->StartProgram(&v, program, "") > 32) return;
    text.Format("无法启动查看系统组件信息(%s)", where.nativePath.c_str());
    v.m_pHost->ShowInformation(text);
}

void StartUpdater(CMyChildView& v) {
    CWnd* owner = &v;
    // While the login dialog is open it becomes the owner, so a message the system shows about the
    // start belongs to the dialog in front and not to the view behind it.
    if (CLoginDlgBase* login = v.m_LoginProxy.m_pLoginDlg; login && HasLiveWindow(login)) owner = login;
    CString program;
    program.Format("%spatcher.exe", g_MyExePath);
    v.m_pHost->StartProgram(owner, program, "/main");
}

void RunSettings(CMyChildView& v) {
    // Settings are applied only when the dialog reports true. The current page comes first, then
    // the quote table kept in the background, then a size message to the main quote and
    // multi-stock pages. The colours of the information bar are set outside this block for the
    // reason given there.
    if (v.m_pDialogs->RunSettings(&v)) {
        if (v.m_pCurView) v.m_pCurView->ApplyConfig();
        // The quote table kept behind another page takes the settings too (its navigation bar
        // among them), so that it shows them when it comes back rather than after a restart;
        // hidden, it drops the request its settings make again.
        for (INT_PTR i = 0; i < v.m_arrPages.GetSize(); ++i) {
            CPanelView* table = v.m_arrPages[i];
            // Tables inside pop-up panes are passed over. The first one that is left is the table
            // of the page area, and the loop ends with it.
            if (table->m_nPageType != kQuoteTable || table->m_bInPopup) continue;
            // A current table already took the settings through m_pCurView above, so applying them
            // again here would be double work, and RemoveData would drop the request of a page
            // that is in view.
            if (table != v.m_pCurView && HasLiveWindow(table)) {
                table->ApplyConfig();
                table->RemoveData(1);
            }
            break;
        }
        // This loop starts at the second entry, so the first page in the list gets no size message
        // from here.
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

// Connecting the precious-metals session clears the pages; a custom layout the user has not
// saved would go with them, so they are asked first: 是 saves it (nothing happens when that save
// is cancelled), 否 lets it go, 取消 keeps every page. False when the pages are to stay.
bool MayClearPages(CMyChildView& v) {
    // Runs before anything is changed, because ClearAllPageExceptShouYe deletes pages and cannot
    // be undone. The question is put once for each unsaved layout, so a cancel at the second one
    // keeps the pages, while a save already made for the first stays made.
    for (INT_PTR i = 0; i < v.m_arrPages.GetSize(); ++i) {
        CPanelView* page = v.m_arrPages[i];
        auto* layout = dynamic_cast<CCustomLayoutPage*>(page);
        // Pop-up views are left out because the clearing does not destroy them, and fixed layouts
        // because the user cannot edit them with the layout commands.
        if (!layout || page->m_bInPopup || layout->IsFixed()) continue;
        // A layout counts as unsaved while it is new or while its running flag is off, which is
        // the state EditOrSaveLayout puts it in for editing. It is a lambda so that the same test
        // can be made again after the save.
        auto unsaved = [&] { return layout->is_new_layout() || !page->get_runing_layout_flag(); };
        if (!unsaved()) continue;
        const int answer = ::MessageBox(
            v.GetSafeHwnd(), "定制版面尚未保存。连接贵金属行情将关闭已打开的页面，是否先保存版面？",
            "定制版面", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) {
            layout->OnSaveLayout(0);
            // The result of the save is judged by the layout's state and not by a return value. A
            // layout that is still unsaved means the user backed out, so the pages stay.
            if (unsaved()) return false;
        }
    }
    return true;
}

void ConnectPreciousMetals(CMyChildView& v) {
    // The former setting is remembered because the user may still refuse to close the pages. In
    // that case it is put back, and a session that was not meant to connect by itself does not
    // start doing so.
    const int wanted = v.m_GJSDataSocket.m_bAutoConnect;
    v.m_GJSDataSocket.m_bAutoConnect = 1;
    // An open session is left alone: the pages are not cleared and no second connection is begun.
    // The automatic connection stays switched on.
    if (v.m_GJSDataSocket.m_bConnected) return;
    // The session goes to the precious-metals station of the settings (config_custom.ini
    // [基本配置] 贵金属服务器IP and PORT, read at the login); without one there is nothing to
    // connect to, and the user is told so.
    if (!g_MyGJSMainSvrIp[0]) {
        // Switched off and not set back to the former value: with no address an automatic attempt
        // would have nowhere to go.
        v.m_GJSDataSocket.m_bAutoConnect = 0;
        OutputDebugString("CMyChildView: no precious-metals server is set; the session is not connected");
        v.ShowInfoMessage("未设置贵金属行情服务器。");
        return;
    }
    if (!MayClearPages(v)) {
        v.m_GJSDataSocket.m_bAutoConnect = wanted;
        return;
    }
    // Everything up to here can still give up without touching the pages. From this line on the
    // pages are gone, so a new check that may refuse the command belongs above it.
    v.ClearAllPageExceptShouYe();
    v.m_GJSDataSocket.m_bAutoConnect = 1;
    // The reconnect count and the address are set before ConnectSvr at the end, so the attempt
    // starts from zero and goes to the station now in the settings.
    v.m_GJSDataSocket.m_nReconnectCount = 0;
    v.m_GJSDataSocket.SetAddress(g_MyGJSMainSvrIp, g_MyGJSMainSvrPort);
    // The precious-metals source is in use from now on: the quote session's next login connects
    // it again, and the views that serve it show their precious-metals forms.
    g_UseGJSHQ = 1;
    char trace[96];
    // Going through unsigned short keeps the printed port between 0 and 65535: a 16-bit value of
    // -25536 is written as 40000.
    std::snprintf(trace, sizeof trace, "CMyChildView: connecting the precious-metals session to %s:%d",
                  g_MyGJSMainSvrIp, static_cast<int>(static_cast<unsigned short>(g_MyGJSMainSvrPort)));
    OutputDebugString(trace);
    v.ShowInfoMessage("正在连接贵金属行情服务器...");
    v.m_GJSDataSocket.ConnectSvr();
}

// ---- Pages and charts -----------------------------------------------------------------------

// The intraday and the period chart (F5).
void F5Pair(CMyChildView& v, UINT id) {
    // Both commands come here, and the flag says which chart is wanted. The page can only flip
    // between its two charts, so each branch below first asks which one is shown and acts only
    // when it is the other one. Choosing the chart already in view changes nothing.
    const bool intraday = id == kCmdIntraday;
    if (v.m_nViewType == kMultiStock) {
        auto* multi = dynamic_cast<CMultiStockPage*>(v.m_pCurView);
        // With the intraday chart asked for, the key is sent when the mode is 1; with the period
        // chart, when it is 0. The multi-stock page stays current either way, and the main quote
        // page is not opened.
        if (multi && multi->GetChartMode() == (intraday ? 1 : 0)) SendKey(v.m_pCurView, VK_F5);
        return;
    }
    // A main quote page that is already current keeps its stock. From another page, GetStockID is
    // evaluated before MainPageWith switches, so the stock of the page being left is carried over.
    CPanelView* page = v.m_nViewType == kMainQuote ? v.m_pCurView : MainPageWith(v, v.GetStockID());
    if (!page || v.m_nViewType != kMainQuote) return;
    // Asking for the intraday chart while the page shows chart 1 sends the toggle; asking for it
    // while chart 0 is shown sends nothing.
    if (MainChartOf(page) == (intraday ? 1 : 0)) page->Input("05");
    if (HasLiveWindow(page)) page->SetFocus();
}

void StockPage(CMyChildView& v, int type, bool always) {
    // Without always, a page of this type that is already current is left as it is. With it, the
    // page is given the stock again.
    if (!always && v.m_nViewType == type) return;
    // Read before the switch: afterwards the view has a new current page, and the answer might no
    // longer be the stock the user was looking at.
    const LONG stock = v.GetStockID();
    CPanelView* page = SwitchTo(v, type, 0);
    if (!page) return;
    page->SetStockID(stock);
    // The volume-by-price page gets this flag cleared each time it is opened from here; the other
    // pages have no such step.
    if (type == kVolumeByPrice) {
        if (auto* pv = dynamic_cast<CVolumeByPricePage*>(page)) pv->set_show_in_flag(0);
    }
}

void CompanyInformation(CMyChildView& v) {
    if (v.m_nViewType == kCompanyInfo) return;
    // The stock is read and tested before PrepareFullPage, so a Hong Kong stock ends the command
    // with the tool bar, the information mine and the page left as they were.
    const LONG stock = v.GetStockID();
    if (IsHongKong(stock)) return;
    PrepareFullPage(v);
    if (CPanelView* page = SwitchTo(v, kCompanyInfo, 1)) GiveStock(page, stock);
}

void Replay(CMyChildView& v) {
    // Each test ends the command before the dialog is shown: a Hong Kong stock, a current page
    // that is not the main quote page, or no dialog from the maker.
    if (IsHongKong(v.GetStockID())) return;
    CMainQuotePage* main = CurrentMainPage(v);
    if (!main) return;
    CDialog* dialog = v.m_pDialogs->MakeReplayDialog(v.m_pCurView);
    if (!dialog) return;
    // The page is given the dialog before DoModal, since that call returns only when the dialog
    // closes and the page must know the dialog while it runs.
    main->set_play_dlg(dialog);
    dialog->DoModal();
    // The page must not keep a dialog that is about to go.
    main->set_play_dlg(nullptr);
    // The maker hands over ownership, and a modal dialog is finished once DoModal returns, so it
    // is deleted here, after the page has let go of it.
    delete dialog;
}

void NextPage(CMyChildView& v) {
    if (!v.m_pCurView) return;
    const INT_PTR count = v.m_arrPages.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        // The current page is found by its type, not by its pointer, so the first entry of that
        // type counts as its place in the list.
        if (v.m_arrPages[i]->m_nPageType != v.m_pCurView->m_nPageType) continue;
        // The remainder wraps from the last page to the first: with three pages, entry 2 leads to
        // (2 + 1) % 3 = 0. A single page leads to itself. The function returns right after the
        // switch, as the list and the count taken from it may no longer match.
        v.ActivePanelView(v.m_arrPages[(i + 1) % count]->m_nPageType, 1);
        return;
    }
}

void MainChartStyle(CMyChildView& v, UINT id) {
    const LONG stock = v.GetStockID();
    // A stock the program has no record of ends the command here, before the current page is
    // changed.
    if (!g_MyGetStock(stock)) return;
    CPanelView* page = MainPageWith(v, stock);
    if (!page) return;
    // The period chart is brought up first, so the style letter reaches the page while that chart
    // is the one shown.
    ShowPeriodChart(page);
    static constexpr const char* kStyles[] = {"K", "B", "P", "H"};
    // The offset is used without a bounds check. It relies on the message table passing just the
    // commands from kCmdChartStyleFirst to kCmdChartStyleLast, so that range and these four
    // letters must change together.
    page->Input(kStyles[id - kCmdChartStyleFirst]);
}

void IndexChart(CMyChildView& v, UINT id) {
    CPanelView* page = SwitchTo(v, kMainQuote, 0);
    if (!page) return;
    // The opposite of ShowPeriodChart: an index opens as an intraday chart, so the toggle is sent
    // only when the period chart is up.
    if (MainChartOf(page) == 1) page->Input("05");
    // The stock is given even when the page already shows that index, so choosing the command
    // again requests the data anew.
    GiveStock(page, IndexChartStock(id));
}

// The multi-day, ex-rights and period commands.
void RelayToMainPage(CMyChildView& v, UINT id) {
    // These commands act on a chart already in view, so on another page they are dropped and no
    // switch is made.
    if (v.m_nViewType != kMainQuote || !v.m_pCurView) return;
    const short chart = MainChartOf(v.m_pCurView);
    // The three groups are told apart by upper limits alone, so their ids must stay in this order:
    // multi-day, ex-rights, period. The message table keeps ids outside the whole range away.
    // Multi-day needs the intraday chart (0), the other two need the period chart (1).
    if (id <= kCmdMultiDayLast) {
        if (chart != 0) return;
        // The command id itself is stored as the setting, and it is stored before the command is
        // relayed, so the page finds the new value when it handles the command. The period below
        // works the same way; the ex-rights command stores nothing here.
        g_MyMultiDaysType = static_cast<LONG>(id);
    } else if (id <= kCmdExRightsLast) {
        if (chart != 1) return;
    } else {
        if (chart != 1) return;
        g_MyPeriod = static_cast<LONG>(id);
    }
    SendToPage(v.m_pCurView, id);
}

// The main quote page in a quote sort mode.
void MainPageVariant(CMyChildView& v, UINT id) {
    // The index variant always uses stock 1, the first entry of kIndexStocks. The others keep the
    // current stock, read before the switch can change it.
    const LONG stock = id == kCmdMainPageIndexSorted ? 1 : v.GetStockID();
    CPanelView* page = SwitchTo(v, kMainQuote, 0);
    if (!HasLiveWindow(page)) return;
    if (page->m_lStockID != stock) GiveStock(page, stock);
    ShowPeriodChart(page);
    // The sort mode is given after the stock and the chart are in place. One command asks for mode
    // 4, the other two for mode 1.
    if (auto* main = dynamic_cast<CMainQuotePage*>(page))
        main->SetHQTypeSort(id == kCmdMainPageSortedBy4 ? 4 : 1);
    page->SetFocus();
}

// ---- Quote table ------------------------------------------------------------------------------

void MarketList(CMyChildView& v, UINT id) {
    // A failed switch gives a null page, which the cast passes on as null, so one test covers both
    // a page that did not open and one of another kind.
    CPanelView* page = SwitchTo(v, kQuoteTable, 0);
    auto* table = dynamic_cast<CQuoteTablePage*>(page);
    if (!table) return;
    // The table gets the command id as it is, not an offset, so the ids of the market commands are
    // part of what SelSystemGroup understands.
    table->SelSystemGroup(id);
    if (HasLiveWindow(page)) page->SetFocus();
}

void Favourites(CMyChildView& v) {
    auto* table = dynamic_cast<CQuoteTablePage*>(SwitchTo(v, kQuoteTable, 1));
    if (table) table->SetGroup(CGroup::kFavouritesClass, CGroup::kFavouritesClass);
}

// ---- Groups -----------------------------------------------------------------------------------

void AddToFavourites(CMyChildView& v) {
    // The flag on the stock in memory is set first, then the group file is written, then the
    // favourites are read back and the page repainted. A stock without a record skips just the
    // flag; it is still saved to the group.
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
    // The layout commands below start from this and stop on null, so on another page they leave
    // the layouts alone.
    return v.m_nViewType == kLayout ? dynamic_cast<CCustomLayoutPage*>(v.m_pCurView) : nullptr;
}

void RefreshLayoutMenu(CMyChildView& v) {
    // The frame rebuilds its layouts menu and has the current layout page update its tab.
    if (CWnd* frame = v.GetParent(); HasLiveWindow(frame)) frame->SendMessage(kMsgLayoutsChanged, 0, 0);
}

// One command with three meanings, chosen by the layout's state. A new layout is saved with
// argument 1. A running layout goes into editing, its flag turned from 1 to 0. A layout being
// edited is saved with argument 0 and set running again. Pressing twice on a saved layout
// therefore goes 1, 0, save, 1.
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
    // Runs after each of the three cases, so the menu and the tab follow a change of state as well
    // as a save.
    RefreshLayoutMenu(v);
}

void NewLayout(CMyChildView& v) {
    // The stock is taken before the switch and given to the page before new_layout, so the empty
    // layout starts on the page with the stock the user had.
    const LONG stock = v.GetStockID();
    CPanelView* page = SwitchTo(v, kLayout, 1);
    auto* layout = dynamic_cast<CCustomLayoutPage*>(page);
    if (!layout) return;
    page->SetStockID(stock);
    layout->new_layout();
}

void DeleteLayout(CMyChildView& v) {
    CCustomLayoutPage* layout = LayoutPageOf(v);
    // OnDelLayout comes last in the test, so it is not run for a missing or fixed layout. When it
    // reports false, the list, the page and the menu are left as they are.
    if (!layout || layout->IsFixed() || !layout->OnDelLayout()) return;
    // The list is read again after the deletion, so the size tested next counts the layouts that
    // are left.
    g_MyLoadLayoutItem(g_MyLayoutItemArray);
    // When a layout is left, the first one is opened by way of the frame, as if chosen from the
    // menu. With none left, the command is not sent.
    if (g_MyLayoutItemArray.GetSize() > 0) {
        if (CWnd* frame = v.GetParent(); HasLiveWindow(frame))
            frame->SendMessage(WM_COMMAND, kCmdSavedLayoutFirst, 0);
    }
    RefreshLayoutMenu(v);
}

void ToggleLayoutBar(CMyChildView& v) {
    // The setting is global and is flipped even when no layout page is current; the steps below
    // merely make a layout page that is in view follow it at once.
    g_show_layoutview_bar = !g_show_layoutview_bar;
    CCustomLayoutPage* layout = LayoutPageOf(v);
    if (!layout || layout->IsFixed() || !HasLiveWindow(v.m_pCurView)) return;
    CRect rc;
    v.m_pCurView->GetClientRect(&rc);
    // The window has not changed size, so it is told its present size again to make it lay itself
    // out with or without the bar. The width goes into the low word and the height into the high
    // word, as WM_SIZE carries them.
    v.m_pCurView->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    v.m_pCurView->Invalidate(FALSE);
}

void RenameLayout(CMyChildView& v) {
    CCustomLayoutPage* layout = LayoutPageOf(v);
    if (!layout || layout->IsFixed()) return;
    // The name is changed by the page first, since the frame's menu and tab are rebuilt after it
    // from what is then stored.
    layout->OnRenameLayout();
    RefreshLayoutMenu(v);
}

void ChooseStartLayout(CMyChildView& v) {
    StartLayoutChoice choice;
    // Nothing is stored unless the dialog reports true, so leaving it otherwise keeps the present
    // start-up choice.
    if (!v.m_pDialogs->RunStartLayout(&v, choice)) return;
    g_MySetEnteryLayout(choice.useAtStartUp ? choice.shortcut : CString());
}

void LoadWorkspace(CMyChildView& v, const char* file, const char* name) {
    // The layout page has to be current before the file is loaded into it, and if it cannot be
    // shown the command ends here. The file is loaded on each call, also when the layout page was
    // already in view.
    auto* layout = dynamic_cast<CCustomLayoutPage*>(SwitchTo(v, kLayout, 1));
    if (!layout) return;
    CString path;
    path.Format("%sdefinesys\\workspace\\%s", g_MyExePath, file);
    layout->Load(path, name, 1);
}

// ---- Pop-up panes and modeless dialogs ----------------------------------------------------------

struct WebPane {
    // Used twice: OnWebPane finds the row by it, and ShowWebPane asks the view-type configuration
    // for the names of the pane by it.
    UINT id;
    // Points to the field of the child view that keeps this pane, so one function can create and
    // show the pane of any row. A new row needs a field of its own; sharing one would show the
    // pane that was created first.
    CPopDlgForPaneView* CMyChildView::*member;
    int width;
    int height;
    const char* title;  // null: from the configuration
    long kind;
};
constexpr WebPane kWebPanes[] = {
    {kCmdHotSpots, &CMyChildView::m_pHotSpotPane, 646, 460, "热点渗透", 5},
    {kCmdPatternSelection, &CMyChildView::m_pPatternPickPane, 646, 460, "形态选股", 4},
    {kCmdWebPane, &CMyChildView::m_pWebPane, 646, 460, nullptr, 8},
    {kCmdAccountInfo, &CMyChildView::m_pAccountPane, 433, 247, "帐号信息", 9},
    {kCmdAuctionMonitor, &CMyChildView::m_pAuctionPane, 930, 530, nullptr, -1},
};

void ShowWebPane(CMyChildView& v, const WebPane& p) {
    // A reference to the view's own field, so the pane created below is kept there. Later commands
    // find it and go straight to showing it, without reading the configuration again.
    CPopDlgForPaneView*& pane = v.*p.member;
    if (!pane) {
        // The web pane and the auction monitor take their names and address from the
        // view-type configuration.
        const PaneEntry entry = v.m_ViewTypes.PaneOf(p.id);
        // A fixed title wins. Of the two rows without one, the web pane takes the feature name as
        // its caption and gets the entry title as its window text below, while the auction monitor
        // takes the entry title.
        const CString caption =
            p.title ? CString(p.title) : (p.id == kCmdWebPane ? entry.feature : entry.title);
        pane = new CPopDlgForPaneView(new CWebPageMngCtrl(p.kind), caption, &v);
        if (p.id == kCmdWebPane) pane->set_window_Text(entry.title);
        pane->set_window_rect(CRect(0, 0, p.width, p.height));
        pane->create_dlg(&v);
        // The address is passed on only after create_dlg, and only for the auction monitor, so it
        // is given once in the life of the pane. An entry without an address leaves the pane as
        // created.
        if (p.id == kCmdAuctionMonitor && !entry.page.IsEmpty()) {
            if (CPanelView* page = pane->get_pane_view()) page->Input(entry.page);
        }
    }
    if (HasLiveWindow(pane)) pane->ShowWindow(SW_SHOW);
}

// The dialog is taken by reference, so the one made on the first command stays in the view's field
// and later commands show it again. The flag matters only while the field is null, so it must
// match the field passed. When the maker gives null, the field stays null and the next command
// tries again.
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
    // Several commands may lead to one type: 14, 16, 20 and 21 each appear more than once, so a
    // type does not identify the command that opened it.
    int type;
    // Only a flag, because the text is looked up by type in the view-type configuration when the
    // command runs; PageCommand below holds its title directly.
    bool topTitle;
};
constexpr WebPageCommand kWebPages[] = {
    {kCmdValueRadar, 14, false},
    {kCmdDeepData, 15, false},
    {kCmdDragonTiger, 16, false},
    {kCmdPersonalCentre, 20, false},
    {kCmdStrategies, 21, false},
    {kCmdStrategies2, 21, false},
    {kCmdGenericViewer, 24, false},
    {kCmdStarChart, 27, false},
    {kCmdInfoSelection, 28, false},
    {kCmdExecutiveWatch, 41, false},
    {kCmdWebPage40, 40, true},
    {kCmdDragonTiger2, 16, false},
    {kCmdLiveQuotes, 31, false},
    {kCmdWebPage32, 32, false},
    {kCmdResearchVisits, 34, true},
    {kCmdWebPage35, 35, false},
    {kCmdOneClickSelection, 36, false},
    {kCmdValueRadarTitled, 14, true},
    {kCmdWebPage39, 39, true},
    {kCmdWebPage51, 51, false},
    {kCmdWebPage52, 52, false},
    {kCmdWebPage53, 53, false},
    {kCmdWebPage54, 54, false},
    {kCmdWebPage55, 55, false},
    {kCmdWebPage56, 56, false},
    {kCmdWebPage57, 57, false},
    {kCmdWebPage58, 58, false},
    {kCmdWebPage59, 59, false},
    {kCmdWebPage60, 60, false},
    {kCmdWebPage61, 61, false},
    {kCmdCombinedSelection, 62, false},
    // 我的信息 (the menu item, and a web page's request for it) has no page of its own: it opens
    // the personal centre, where the user's information is.
    {kCmdMyInfo, 20, false},
};

// Plain page switches: command, view type, top title (null: none), and whether the page shows
// the current stock (the daily-bar list of 每日综述 lists a stock's days).
struct PageCommand {
    UINT id;
    int type;
    const char* topTitle;
    // Off unless a row says otherwise, so a row of three values is a plain switch that leaves the
    // stock to the page.
    bool currentStock = false;
};
constexpr PageCommand kPages[] = {
    {kCmdMultiStock, kMultiStock, nullptr}, {kCmdHotBlockReport, 26, nullptr},
    {kCmdDailyReview, 8, nullptr, true},    {kCmdInfoCentre, 33, nullptr},
    {kCmdTodayNews, kNewsPage, "今日资讯"}, {kCmdPreciousMetals, 63, "纽约原油"},
};

// The main frame and the system as the commands see them.
class FrameHost final : public ChildViewHost {
public:
    // Takes the child view and not the frame: each method looks the frame up when it is called, so
    // the host can be made before the view has its frame as parent. Until then the methods that
    // need the frame do nothing or answer false.
    explicit FrameHost(CWnd* childView) : m_pView(childView) {}

    // The close message is posted, so the command that asked for it returns first and the frame
    // closes later from the message loop, not underneath a running handler of the child view.
    void Exit() override {
        if (CMainFrame* frame = Frame()) frame->PostMessage(WM_CLOSE, 0, 0);
    }
    // Calls the frame directly rather than posting WM_CLOSE, which takes the path without the
    // question to the user.
    void ExitForcedOffLine() override {
        if (CMainFrame* frame = Frame()) frame->CloseWithoutAsking();
    }
    void ToggleStatusBar() override {
        if (CMainFrame* frame = Frame()) Toggle(frame, frame->StatusBar());
    }
    // The bar is cast to a control bar for Toggle. When there is none, or it is of another kind,
    // the cast gives null and Toggle returns.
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
    // Returns ShellExecute's result as a number, where above 32 means started;
    // StartComponentsViewer relies on this. Empty parameters are passed as null, and without an
    // owner the call is made with no window.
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
    // Gives null when the view has no parent or its parent is not a CMainFrame, so each caller
    // tests it.
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(m_pView->GetParent()); }
    static void Toggle(CMainFrame* frame, CControlBar* bar) {
        if (!bar) return;
        // A bar is hidden only when it has a live window that is visible; otherwise it is asked to
        // show. IsWindowVisible also needs the parents to be visible, so in a hidden frame this
        // asks for the bar to be shown. The last FALSE asks for no delay, and the size message
        // after it has the frame arrange its contents again.
        frame->ShowControlBar(bar, HasLiveWindow(bar) && bar->IsWindowVisible() ? FALSE : TRUE, FALSE);
        frame->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    }

    // Not owned, and used on each call, so the view must outlive the host.
    CWnd* m_pView;
};

}  // namespace

// FrameHost is local to this file, so others get it through this function and see just the
// interface. The caller owns the host and must not keep it longer than the view.
std::unique_ptr<ChildViewHost> MakeFrameHost(CWnd* childView) {
    return std::make_unique<FrameHost>(childView);
}

}  // namespace mktdesk

using namespace mktdesk;

// Ties command ids, menu states and private messages to methods of this class. Handlers that take
// an id serve several commands and look the id up in their own table, so a new row in kWebPanes,
// kWebPages or kPages works only with an entry here as well, and an entry here without a row ends
// in a handler that finds nothing.
const platform::ui::MessageTable* CMyChildView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMyChildView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        // 系统
        Map::Command<&CMyChildView::OnConnectQuotes>(kCmdConnectQuotes),
        Map::Command<&CMyChildView::OnDisconnectQuotes>(kCmdDisconnectQuotes),
        Map::Command<&CMyChildView::OnConnectMetals>(kCmdConnectMetals),
        Map::Command<&CMyChildView::OnDisconnectMetals>(kCmdDisconnectMetals),
        Map::Command<&CMyChildView::OnUpdater>(kCmdUpdater),
        Map::Command<&CMyChildView::OnHistoryDownload>(kCmdHistoryDownload),
        Map::Command<&CMyChildView::OnSystemState>(kCmdSystemState),
        Map::Command<&CMyChildView::OnSettings>(kCmdSettings),
        Map::Command<&CMyChildView::OnExit>(kCmdExit),
        Map::Command<&CMyChildView::OnSystemComponents>(kCmdSystemComponents),
        Map::Command<&CMyChildView::OnPopupMessages>(kCmdPopupMessages),
        Map::Command<&CMyChildView::OnTradeLog>(kCmdTradeLog),
        // 分析
        Map::Command<&CMyChildView::OnQuoteTable>(kCmdQuoteTable),
        Map::Command<&CMyChildView::OnChartPair>(kCmdIntraday),
        Map::Command<&CMyChildView::OnChartPair>(kCmdPeriodChart),
        Map::Command<&CMyChildView::OnTicks>(kCmdTicks),
        Map::Command<&CMyChildView::OnDayDetails>(kCmdDayDetails),
        Map::Command<&CMyChildView::OnVolumeByPrice>(kCmdVolumeByPrice),
        Map::CommandRange<&CMyChildView::OnMainPageCommand>(kCmdDrawingTools, kCmdOverlayRemove),
        Map::Command<&CMyChildView::OnMainPageCommand>(kCmdOverlayIndustry),
        Map::Command<&CMyChildView::OnCompanyInfo>(kCmdCompanyInfo),
        Map::Command<&CMyChildView::OnReplay>(kCmdReplay),
        Map::Command<&CMyChildView::OnNextPage>(kCmdNextPage),
        Map::CommandRange<&CMyChildView::OnChartStyle>(kCmdChartStyleFirst, kCmdChartStyleLast),
        Map::CommandRange<&CMyChildView::OnIndexChart>(kCmdIndexChartFirst, kCmdIndexChartLast),
        Map::CommandRange<&CMyChildView::OnChartSetting>(kCmdChartSettingFirst, kCmdChartSettingLast),
        Map::Command<&CMyChildView::OnMainPageVariant>(kCmdMainPageIndexSorted),
        Map::Command<&CMyChildView::OnMainPageVariant>(kCmdMainPageSorted),
        Map::Command<&CMyChildView::OnMainPageVariant>(kCmdMainPageSortedBy4),
        Map::Command<&CMyChildView::OnStockPage37>(kCmdStockPage37),
        // 报价
        Map::Command<&CMyChildView::OnSwitchColumns>(kCmdSwitchColumns),
        Map::Command<&CMyChildView::OnNextBoard>(kCmdNextBoard),
        Map::Command<&CMyChildView::OnFavourites>(kCmdFavourites),
        Map::Command<&CMyChildView::OnAddToFavourites>(kCmdAddToFavourites),
        Map::Command<&CMyChildView::OnAddToGroup>(kCmdAddToGroup),
        Map::Command<&CMyChildView::OnDeleteFromGroup>(kCmdDeleteFromGroup),
        Map::Command<&CMyChildView::OnGroupsOfStock>(kCmdGroupsOfStock),
        Map::CommandRange<&CMyChildView::OnMarketList>(kCmdMarketFirst, kCmdMarketLast),
        Map::CommandRange<&CMyChildView::OnQuoteRanking>(kCmdRankingFirst, kCmdRankingLast),
        Map::CommandRange<&CMyChildView::OnRankingGrid>(kCmdRankingGridFirst, kCmdRankingGridLast),
        Map::Command<&CMyChildView::OnRankingGrid>(kCmdRankingGrid),
        // 显示
        Map::Command<&CMyChildView::OnQuoteInformation>(kCmdQuoteInformation),
        Map::Command<&CMyChildView::OnStatusBar>(kCmdStatusBar),
        Map::Command<&CMyChildView::OnScrollInfoBar>(kCmdScrollInfoBar),
        // 定制面板
        Map::Command<&CMyChildView::OnLayoutEditSave>(kCmdLayoutEditSave),
        Map::Command<&CMyChildView::OnLayoutNew>(kCmdLayoutNew),
        Map::Command<&CMyChildView::OnLayoutDelete>(kCmdLayoutDelete),
        Map::Command<&CMyChildView::OnLayoutBar>(kCmdLayoutBar),
        Map::Command<&CMyChildView::OnLayoutRename>(kCmdLayoutRename),
        Map::Command<&CMyChildView::OnLayoutStartUp>(kCmdLayoutStartUp),
        Map::Command<&CMyChildView::OnLayoutClickMode>(kCmdLayoutDoubleClick),
        Map::Command<&CMyChildView::OnLayoutClickMode>(kCmdLayoutSingleClick),
        // 特色: selection, monitors and workspaces
        Map::Command<&CMyChildView::OnSelectionManager>(kCmdSelectionManager),
        Map::Command<&CMyChildView::OnMarketMonitor>(kCmdMarketMonitor),
        Map::Command<&CMyChildView::OnMarketHot>(kCmdMarketHot),
        Map::Command<&CMyChildView::OnBlockMonitor>(kCmdBlockMonitor),
        Map::CommandRange<&CMyChildView::OnRadar>(kCmdRadarFirst, kCmdRadarLast),
        // Web pop-up panes
        Map::Command<&CMyChildView::OnWebPane>(kCmdHotSpots),
        Map::Command<&CMyChildView::OnWebPane>(kCmdPatternSelection),
        Map::Command<&CMyChildView::OnWebPane>(kCmdWebPane),
        Map::Command<&CMyChildView::OnWebPane>(kCmdAccountInfo),
        Map::Command<&CMyChildView::OnWebPane>(kCmdAuctionMonitor),
        // Plain page switches
        Map::Command<&CMyChildView::OnPageCommand>(kCmdMultiStock),
        Map::Command<&CMyChildView::OnPageCommand>(kCmdHotBlockReport),
        Map::Command<&CMyChildView::OnPageCommand>(kCmdDailyReview),
        Map::Command<&CMyChildView::OnPageCommand>(kCmdInfoCentre),
        Map::Command<&CMyChildView::OnPageCommand>(kCmdTodayNews),
        Map::Command<&CMyChildView::OnPageCommand>(kCmdPreciousMetals),
        // Pages of the web services
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdValueRadar),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdDeepData),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdDragonTiger),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdPersonalCentre),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdMyInfo),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdStrategies),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdStrategies2),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdGenericViewer),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdStarChart),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdInfoSelection),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdExecutiveWatch),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage40),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdDragonTiger2),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdLiveQuotes),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage32),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdResearchVisits),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage35),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdOneClickSelection),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdValueRadarTitled),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage39),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage51),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage52),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage53),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage54),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage55),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage56),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage57),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage58),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage59),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage60),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdWebPage61),
        Map::Command<&CMyChildView::OnWebPageCommand>(kCmdCombinedSelection),
        // Handlers that do nothing, kept so that their menu items stay enabled.
        Map::Command<&CMyChildView::OnReservedCommand>(kCmdReservedIndexBoard),
        Map::Command<&CMyChildView::OnReservedCommand>(kCmdReserved32807),
        Map::Command<&CMyChildView::OnReservedCommand>(kCmdReserved32811),
        Map::Command<&CMyChildView::OnReservedCommand>(kCmdReserved32876),
        Map::Command<&CMyChildView::OnReservedCommand>(kCmdReserved32894),
        Map::Command<&CMyChildView::OnReservedCommand>(kCmdReserved32897),
        Map::Command<&CMyChildView::OnReservedCommand>(kCmdReserved35112),

        // Menu states
        Map::UpdateUI<&CMyChildView::OnUpdateConnection>(kCmdConnectQuotes),
        Map::UpdateUI<&CMyChildView::OnUpdateConnection>(kCmdDisconnectQuotes),
        Map::UpdateUI<&CMyChildView::OnUpdateConnection>(kCmdConnectMetals),
        Map::UpdateUI<&CMyChildView::OnUpdateConnection>(kCmdDisconnectMetals),
        Map::UpdateUI<&CMyChildView::OnUpdateQuoteTableItem>(kCmdSwitchColumns),
        Map::UpdateUI<&CMyChildView::OnUpdateQuoteTableItem>(kCmdNextBoard),
        Map::UpdateUIRange<&CMyChildView::OnUpdateMainPageItem>(kCmdDrawingTools, kCmdOverlayRemove),
        Map::UpdateUI<&CMyChildView::OnUpdateMainPageItem>(kCmdQuoteInformation),
        Map::UpdateUI<&CMyChildView::OnUpdateStockItem>(kCmdAddToFavourites),
        Map::UpdateUI<&CMyChildView::OnUpdateStockItem>(kCmdAddToGroup),
        Map::UpdateUI<&CMyChildView::OnUpdateStockItem>(kCmdGroupsOfStock),
        Map::UpdateUI<&CMyChildView::OnUpdateDeleteFromGroup>(kCmdDeleteFromGroup),
        Map::UpdateUI<&CMyChildView::OnUpdateReplay>(kCmdReplay),
        Map::UpdateUI<&CMyChildView::OnUpdateFavourites>(kCmdFavourites),
        Map::UpdateUIRange<&CMyChildView::OnUpdateAlwaysEnabled>(kCmdStatusBar, kCmdScrollInfoBar),
        Map::UpdateUI<&CMyChildView::OnUpdateAlwaysEnabled>(kCmdInfoCentre),
        Map::UpdateUI<&CMyChildView::OnUpdateAlwaysEnabled>(kCmdLayoutStartUp),
        Map::UpdateUI<&CMyChildView::OnUpdateLayoutClickMode>(kCmdLayoutDoubleClick),
        Map::UpdateUI<&CMyChildView::OnUpdateLayoutClickMode>(kCmdLayoutSingleClick),
        Map::UpdateUIRange<&CMyChildView::OnUpdatePageItem>(kCmdPageItemFirst, kCmdPageItemLast),
        Map::UpdateUIRange<&CMyChildView::OnUpdateMarketList>(kCmdMarketFirst, kCmdMarketLast),
        Map::UpdateUIRange<&CMyChildView::OnUpdateMarketList>(kCmdRankingFirst, kCmdRankingLast),
        Map::UpdateUIRange<&CMyChildView::OnUpdateRankingGrid>(kCmdRankingGridFirst, kCmdRankingGridLast),
        Map::UpdateUIRange<&CMyChildView::OnUpdateIndexChart>(kCmdIndexChartFirst, kCmdIndexChartLast),
        Map::UpdateUIRange<&CMyChildView::OnUpdateChartSetting>(kCmdChartSettingFirst, kCmdChartSettingLast),
        Map::UpdateUIRange<&CMyChildView::OnUpdateChartStyle>(kCmdChartStyleCandles, kCmdChartStyleBars),
        Map::UpdateUIRange<&CMyChildView::OnUpdateRadar>(kCmdRadarFirst, kCmdRadarLast),
        Map::UpdateUIRange<&CMyChildView::OnUpdateLayoutItem>(kCmdLayoutEditSave, kCmdLayoutRename),
        Map::UpdateUIRange<&CMyChildView::OnUpdateSavedLayout>(kCmdSavedLayoutFirst, kCmdSavedLayoutLast),

        // Private messages (ChildViewMessages.cpp)
        Map::Message<&CMyChildView::OnBaseDataReadyMessage>(kMsgBaseDataReady),
        Map::Message<&CMyChildView::OnBaseDataMissingMessage>(kMsgBaseDataMissing),
        Map::Message<&CMyChildView::OnSelectServerOK>(kMsgServerChosen),
        Map::Message<&CMyChildView::OnOpenStockMessage>(kMsgOpenStock),
        Map::Message<&CMyChildView::OnPopupViewMessage>(kMsgRegisterPopupView),
        Map::Message<&CMyChildView::OnForcedOffLineMessage>(kMsgForcedOffLine),
    };
    // Built on the first call and shared by later ones; the entries are static too, so they last
    // as long as the table that uses them. The base class's table is given as the next one to ask
    // for messages not listed here.
    static const platform::ui::MessageTable kTable(kEntries, CChildView::GetMessageTable());
    return &kTable;
}

bool CMyChildView::HasCommandHandler(UINT id) const {
    // The answer comes from the table itself, so there is no second list to keep in step. The
    // reserved commands count as handled, although their handler does nothing.
    return GetMessageTable()->HandlesCommand(id);
}

// ---- 系统 -----------------------------------------------------------------------------------------

void CMyChildView::OnConnectQuotes() {
    // Set before the connection test, so it holds for an open session too and a later drop is
    // followed by new attempts.
    m_DataSocket.m_bAutoConnect = 1;
    // The person asked: the next attempts come on every tick again.
    m_nRetryWait = 0;
    m_nRetryGap = 0;
    // With a session already open, no new choice of server is started.
    if (!m_DataSocket.m_bConnected) StartSelectHost();
}

void CMyChildView::OnDisconnectQuotes() {
    // Cleared before the connection is closed, so that the drop made here is not answered by an
    // automatic reconnection. The precious-metals session is closed in the same order.
    m_DataSocket.m_bAutoConnect = 0;
    m_DataSocket.DisConnect();
}

void CMyChildView::OnConnectMetals() {
    ConnectPreciousMetals(*this);
}

void CMyChildView::OnDisconnectMetals() {
    m_GJSDataSocket.m_bAutoConnect = 0;
    m_GJSDataSocket.DisConnect();
    // Undoes what ConnectPreciousMetals set, so the precious-metals source no longer counts as in
    // use at the next login.
    g_UseGJSHQ = 0;
}

void CMyChildView::OnUpdater() {
    StartUpdater(*this);
}

void CMyChildView::OnHistoryDownload() {
    m_pDialogs->RunHistoryDownload(this);
}

void CMyChildView::OnSystemState() {
    ShowSystemState(*this);
}

void CMyChildView::OnSettings() {
    RunSettings(*this);
}

void CMyChildView::OnExit() {
    m_pHost->Exit();
}

void CMyChildView::OnSystemComponents() {
    StartComponentsViewer(*this);
}

void CMyChildView::OnPopupMessages() {
    m_pDialogs->ShowPopupMessages();
}

void CMyChildView::OnTradeLog() {
    // The function is supplied from outside; until one is set the command does nothing.
    if (m_fnTradeLog) m_fnTradeLog();
}

// ---- Pages and charts -------------------------------------------------------------------------------

void CMyChildView::OnQuoteTable() {
    // The tool bar, the information mine and the title are dealt with before the switch, so they
    // change even if the quote table does not become current. The request and the focus come only
    // after a switch that worked.
    PrepareFullPage(*this);
    SetTopTitle(*this, "行情报价");
    if (SwitchTo(*this, kQuoteTable, 1)) {
        RequestData();
        if (HasLiveWindow(m_pCurView)) m_pCurView->SetFocus();
    }
}

void CMyChildView::OnChartPair(UINT id) {
    F5Pair(*this, id);
}

void CMyChildView::OnTicks() {
    StockPage(*this, kTicks, false);
}

void CMyChildView::OnDayDetails() {
    // The same page as OnTicks, but with always set, so a page already in view is given the stock
    // again instead of being left alone.
    StockPage(*this, kTicks, true);
}

void CMyChildView::OnVolumeByPrice() {
    StockPage(*this, kVolumeByPrice, false);
}

// The drawing tool bar and the overlays: the main quote page's own.
void CMyChildView::OnMainPageCommand(UINT id) {
    if (m_nViewType == kMainQuote) SendToPage(m_pCurView, id);
}

void CMyChildView::OnCompanyInfo() {
    CompanyInformation(*this);
}

void CMyChildView::OnReplay() {
    Replay(*this);
}

void CMyChildView::OnNextPage() {
    NextPage(*this);
}

void CMyChildView::OnChartStyle(UINT id) {
    MainChartStyle(*this, id);
}

void CMyChildView::OnIndexChart(UINT id) {
    IndexChart(*this, id);
}

void CMyChildView::OnChartSetting(UINT id) {
    RelayToMainPage(*this, id);
}

void CMyChildView::OnMainPageVariant(UINT id) {
    MainPageVariant(*this, id);
}

void CMyChildView::OnStockPage37() {
    const LONG stock = GetStockID();
    // Type 37 is shown with the stock read before the switch. A page that already has this stock
    // is not given it again, so no second request is made from here.
    if (CPanelView* page = SwitchTo(*this, 37, 1); page && page->m_lStockID != stock) GiveStock(page, stock);
}

// ---- Quote table and groups -------------------------------------------------------------------------

void CMyChildView::OnSwitchColumns() {
    // The page's own key handling does the work; the command just presses the key for the user.
    // The type is tested first because other pages may use Tab for something else.
    if (m_nViewType == kQuoteTable) SendKey(m_pCurView, VK_TAB);
}

void CMyChildView::OnNextBoard() {
    // VK_OEM_6 is the right square bracket key on a US keyboard.
    if (m_nViewType == kQuoteTable) SendKey(m_pCurView, VK_OEM_6);
}

void CMyChildView::OnFavourites() {
    Favourites(*this);
}

void CMyChildView::OnAddToFavourites() {
    AddToFavourites(*this);
}

void CMyChildView::OnAddToGroup() {
    // The group files are read again only when the dialog reports true; otherwise the lists in
    // memory stay as they are.
    if (m_pDialogs->RunAddToGroup(this, GetStockID())) ReadFavouritesAndRepaint(*this);
}

void CMyChildView::OnDeleteFromGroup() {
    if (m_pCurView && m_pCurView->m_nPageType == kQuoteTable) {
        if (auto* table = dynamic_cast<CQuoteTablePage*>(m_pCurView)) table->OnDeleteStockFromGroup();
    }
}

void CMyChildView::OnGroupsOfStock() {
    m_pDialogs->RunGroupMembership(this, GetStockID());
}

void CMyChildView::OnMarketList(UINT id) {
    MarketList(*this, id);
}

void CMyChildView::OnQuoteRanking(UINT id) {
    // Runs the ranking as if its code had been typed: 30083 is entry 3 and enters "64". The index
    // is not checked here, so the command range in the message table must not be longer than the
    // list of codes.
    Input(kQuoteTableRankings[id - kCmdRankingFirst]);
}

void CMyChildView::OnRankingGrid(UINT id) {
    // Tested with >= 0 because code 0 is a ranking of its own; a test for non-zero would lose
    // command 30118. The pane is not opened for an unknown command.
    if (const int code = RankingGridCodeOf(id); code >= 0) {
        if (CPanelView* grid = ShowSortGridPane()) grid->SetGroup(static_cast<short>(code));
    }
}

// ---- 显示 -----------------------------------------------------------------------------------------

void CMyChildView::OnQuoteInformation() {
    // Sends the same key as OnSwitchColumns, but without a test of the page type, so the result
    // depends on the page in view. With no current page SendKey does nothing.
    SendKey(m_pCurView, VK_TAB);
}

void CMyChildView::OnStatusBar() {
    m_pHost->ToggleStatusBar();
}

void CMyChildView::OnScrollInfoBar() {
    m_pHost->ToggleScrollInfoBar();
}

// ---- Custom layouts ---------------------------------------------------------------------------------

void CMyChildView::OnLayoutEditSave() {
    EditOrSaveLayout(*this);
}

void CMyChildView::OnLayoutNew() {
    NewLayout(*this);
}

void CMyChildView::OnLayoutDelete() {
    DeleteLayout(*this);
}

void CMyChildView::OnLayoutBar() {
    ToggleLayoutBar(*this);
}

void CMyChildView::OnLayoutRename() {
    RenameLayout(*this);
}

void CMyChildView::OnLayoutStartUp() {
    ChooseStartLayout(*this);
}

void CMyChildView::OnLayoutClickMode(UINT id) {
    // The command id itself is stored as the mode. The setter is static, so the choice holds for
    // the class and not just for the layout page in view.
    CLayoutView::set_intra_swith_type(static_cast<int>(id));
}

// ---- Selection, monitors and workspaces ---------------------------------------------------------------

void CMyChildView::OnSelectionManager() {
    ShowModeless(*this, m_pSelStockMngDlg, false);
}

void CMyChildView::OnMarketMonitor() {
    ShowModeless(*this, m_pMarketMonitorDlg, true);
}

void CMyChildView::OnMarketHot() {
    LoadWorkspace(*this, "market_hot.ws", "market_hot");
}

void CMyChildView::OnBlockMonitor() {
    // The switch is made here first so that the tab being renamed is the one of the layout page.
    // LoadWorkspace then switches to the same type again and loads the file. Without a tab bar the
    // renaming is left out and the workspace is still loaded.
    if (SwitchTo(*this, kLayout, 1) && g_TabBar) g_TabBar->SetActiveTabText("板块监控");
    LoadWorkspace(*this, "Block_Monitor.ws", "Block_Monitor");
}

// ---- Web panes and pages ------------------------------------------------------------------------------

void CMyChildView::OnWebPane(UINT id) {
    for (const WebPane& pane : kWebPanes) {
        if (pane.id != id) continue;
        ShowWebPane(*this, pane);
        return;
    }
}

void CMyChildView::OnPageCommand(UINT id) {
    for (const PageCommand& page : kPages) {
        if (page.id != id) continue;
        // The title is set before the switch. A row without a title leaves the present one
        // standing.
        if (page.topTitle) SetTopTitle(*this, page.topTitle);
        if (!page.currentStock) {
            ActivePanelView(page.type, 1);
            return;
        }
        // The stock current before the switch; a page already shown keeps its own.
        if (m_nViewType == page.type) return;
        // Read before SwitchTo, since the new page may report another stock once it is current.
        // The type test above has already sent away the case where the page was in view.
        const LONG stock = GetStockID();
        if (CPanelView* shown = SwitchTo(*this, page.type, 1)) shown->SetStockID(stock);
        return;
    }
}

void CMyChildView::OnWebPageCommand(UINT id) {
    for (const WebPageCommand& web : kWebPages) {
        if (web.id != id) continue;
        if (web.topTitle) {
            // A type without a title in the configuration keeps the present window title, and the
            // page is opened all the same.
            if (const std::optional<CString> title = m_ViewTypes.TitleOf(web.type))
                SetTopTitle(*this, *title);
        }
        ActivePanelView(web.type, 1);
        return;
    }
}

// ---- Pages the commands clear and show ------------------------------------------------------------

void CMyChildView::ClearAllPageExceptShouYe() {
    // Pop-up views belong to their panes: they leave the list (their panes register them again
    // when shown) and are never destroyed here.
    for (INT_PTR i = 0; i < m_arrPages.GetSize();) {
        // The index moves on only when a page is kept, because RemoveAt shifts the next entry into
        // the same place. With a table, A and B, the table moves i to 1, A is removed there, and B
        // is then found at 1. Raising i after a removal would skip B.
        CPanelView* page = m_arrPages[i];
        if (page->m_nPageType == kQuoteTable && !page->m_bInPopup) {
            ++i;
            continue;
        }
        // Taken off the list before it is destroyed, so code that walks the list while the window
        // goes does not meet a page that is half gone.
        m_arrPages.RemoveAt(i);
        if (page->m_bInPopup) continue;
        // The order matters: the data is removed while the page still has its window, then the
        // window is destroyed, and the object is deleted last.
        page->RemoveData(1);
        if (HasLiveWindow(page)) page->DestroyWindow();
        delete page;
    }
    // The bar starts afresh, but a page kept here keeps its tab (with its caption): a page
    // without a tab could not be reached again.
    std::vector<std::pair<CString, UINT>> keptTabs;
    if (g_TabBar) {
        // The tabs are read before Init, and their texts are copied, because Init drops them.
        // FindPage runs after the removals above, so a tab is kept only if its page is still in
        // the list.
        for (int t = 0; t < g_TabBar->GetTabCount(); ++t) {
            const TabInfo* tab = g_TabBar->GetTab(t);
            if (FindPage(static_cast<PanelView_Type>(tab->nID)))
                keptTabs.emplace_back(tab->strText, tab->nID);
        }
        g_TabBar->Init();
        for (const auto& [text, id] : keptTabs) g_TabBar->ActivationTab(text, id);
    }
    // The current page may be one of those just deleted, so the pointer must not be used again.
    // With both types at -1, no type counts as current and the activation below cannot take its
    // page for one already shown.
    m_nViewType = -1;
    m_nPreViewType = -1;
    m_pCurView = nullptr;
    ActivePanelView(kAfterClearing, 1);
}

CPanelView* CMyChildView::ShowSortGridPane() {
    // The pane is made once and kept. When no page is registered under this name nothing is
    // stored, so the next command tries again.
    if (!m_pSortGridPane) {
        CPanelView* grid = shellhost::MakeRegisteredPage("CSortGridView");
        if (!grid) return nullptr;
        m_pSortGridPane = new CPopDlgForPaneView(grid, "综合排名", this);
        // Its nine tables share the pane: it takes most of the page area, so that each table
        // lists more than a handful of stocks on a large screen as on a small one.
        CRect area;
        GetWindowRect(&area);
        // Four fifths of the width and nine tenths of the height, but not below the floors. An
        // area of 1920 by 1000 gives 1536 by 900; one of 900 by 500 would give 720 by 450 and is
        // raised to 800 by 460.
        m_pSortGridPane->set_window_rect(CRect(0, 0, std::max(area.Width() * 4 / 5, kMinRankingPaneWidth),
                                               std::max(area.Height() * 9 / 10, kMinRankingPaneHeight)));
        m_pSortGridPane->create_dlg(this);
        if (HasLiveWindow(m_pSortGridPane)) {
            m_pSortGridPane->CenterWindow();
            m_pSortGridPane->ShowWindow(SW_SHOW);
        }
    } else if (HasLiveWindow(m_pSortGridPane) && !m_pSortGridPane->IsWindowVisible()) {
        // Only a hidden pane is centred again; one that is in view stays where the user has moved
        // it.
        m_pSortGridPane->CenterWindow();
        m_pSortGridPane->ShowWindow(SW_SHOW);
    }
    // Done on each call and not just at creation, because ClearAllPageExceptShouYe takes pop-up
    // views off the page list while their panes live on.
    m_pSortGridPane->insert_view_to_msg_queue();
    CPanelView* view = m_pSortGridPane->get_pane_view();
    // The cast serves as a check of the kind of page; the caller gets the plain page pointer, or
    // null when the pane holds something else.
    return dynamic_cast<CRankingGridPage*>(view) ? view : nullptr;
}
