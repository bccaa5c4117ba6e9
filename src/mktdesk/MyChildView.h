#pragma once
// CMyChildView: the terminal's child view, the client area of the main frame. Its construction
// publishes it wherever other libraries look for the child view (the module, data-manager,
// field, socket and radar statics and the login bridge); its window creation runs the login,
// makes the first page and the left tab strip and formula window, and starts the connection
// timers.
//
// Pages: the view factory (ActivePanelView) shows one page at a time by view type. The page
// class of a type comes from the page registry (src/shellhost/PageRegistry.h); a type whose
// class no library has registered gets a CPlaceholderPage. The page list owns the pages the
// factory made; pop-up pane dialogs register their views in it too (message 1377), and those
// are never destroyed here, only unregistered.
//
// Replies: ProcData serves the status bar's tickers, the current page and the registered pop-up
// views, in that order; ChildViewsRequestData (after the code list, so also after every
// reconnection) asks the tickers, the current page, the registered pop-up views and the
// switched-on radars, only while the quote session is connected.
//
// Timers: 1 (3 s) shows the connection state, retries the precious-metals session every fifth
// tick and supervises a change of trading day; 2 (6 s) is the reconnect step (four attempts,
// the fifth tick gives up); 3 (3 s) is set and has no step; 4 (5 s, once) starts the
// fastest-server search when still not connected.
//
// While no login dialog is attached to the bridge, InitLogin connects the quote session to the
// default server of the configuration itself, so that the terminal still comes up against a
// quote server.

#include "src/mktdesk/ViewTypes.h"
#include "src/shellhost/ChildView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CDialog;
class CDuiSimpleTabWnd;
class CPopDlgForPaneView;
namespace MsgCenter {
class CTransfer;
enum e_MCT : int32_t;
}  // namespace MsgCenter
namespace mktdesk {
class ChildViewDialogs;
class ChildViewHost;
class FormulaPane;
struct SearchBarChoice;
}  // namespace mktdesk

class CMyChildView : public CChildView {
public:
    // Timers of the child view's window.
    static constexpr UINT_PTR kStateTimer = 1;
    static constexpr UINT_PTR kReconnectTimer = 2;
    static constexpr UINT_PTR kSpareTimer = 3;
    static constexpr UINT_PTR kSelectHostTimer = 4;
    static constexpr UINT kStateMs = 3000;
    static constexpr UINT kReconnectMs = 6000;
    static constexpr UINT kSelectHostMs = 5000;
    static constexpr int kLeftTabWidth = 70;
    // The longest teardown waits, handling messages, for the stopped base-data worker to end.
    static constexpr int kWorkerWaitMs = 5000;
    // What the information bar says while the base data (the board groups) are missing after a
    // failed download.
    static constexpr const char* kBaseDataMissingNotice =
        "基础数据下载失败：概念、风格、地区板块暂缺，下次启动重新下载";

    CMyChildView();
    ~CMyChildView() override;

    // CChildView overrides
    void RequestData() override;
    void RemoveData() override {}
    void ProcData() override;
    void ChildViewsRequestData() override;
    int ActivePanelView(PanelView_Type type, int reRequest) override;
    void RemovePanelView(int n) override;
    LONG GetStockID() override;
    void SetWindowTitle(CString title) override;
    void DealToolButton(int id) override;
    int SelectGroup(CString& className, CString& groupName) override;
    void InitLogin() override;
    void KeyDown(UINT nChar) override;
    void Char(UINT nChar) override;
    void Input(CString text) override;
    void OnKeyboardChar(int ch) override;
    void ClosePanelViewByType(int type) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Opens the start-up layout when the saved layouts hold its shortcut: 1, else 0.
    int EnterStartLayout();
    // Places the formula window, the left tab strip and the current page.
    void LayoutChildWnds();
    // The left tab strip follows the current view type (and the formula window with it).
    void SelectLeftTab(int type, int keepChartTab);
    // The reconnect step of timer 2 (also run once at the end of a change of trading day).
    void ReconnectStep();

    // ---- Commands and their menu states (ChildViewCommands.cpp, ChildViewMenuStates.cpp) ----
    // The child view's commands and menu states; the ids come from src/appstate/CommandIds.h.
    const platform::ui::MessageTable* GetMessageTable() const override;
    // Whether the table above has a handler for the command (the page's own commands aside).
    bool HasCommandHandler(UINT id) const;
    // Closes every page but the quote tables and ends on type 20; pop-up views stay.
    void ClearAllPageExceptShouYe() override;
    // The ranking-grid pop-up pane, made on first use, shown and registered; its ranking grid,
    // null when it has none.
    CPanelView* ShowSortGridPane();
    // When `acted` is the ranking pane and shown, it closes as its close button closes it: a
    // page shown in the main window because of what the person did there (a stock opened from a
    // row, a code typed over it) would otherwise open behind it, as the pane takes most of the
    // page area and stays above the main window it belongs to. Typing its code shows it again.
    // The smaller selection manager and market monitor stay shown above the main window.
    void RankingPaneGivesWay(HWND acted);

    // ---- Messages and the left tab strip (ChildViewMessages.cpp) ----
    // The base-data reload of kMsgBaseDataReady (also run once at creation).
    void ReloadBaseData();
    // A click on a left tab.
    void OnLeftTabClick(int type, const CString& text);
    // Shows or hides the formula window (the "指标树" tab and the window's close button).
    void ToggleFormulaWindow();
    // The top and bottom border lines of the client rectangle, in colour 6 of the scheme.
    static void DrawBorderLines(CDC& dc, const CRect& client);

    // Ends the process at once when the login is cancelled; tests replace it.
    void (*m_pfnEndProcess)(UINT code) = nullptr;
    // The main frame's trade-log command (32774): the switch of the frame the view lies in.
    std::function<void()> m_fnTradeLog;
    // The dialogs the commands and typed input open (the real ones unless a test put fakes).
    std::unique_ptr<mktdesk::ChildViewDialogs> m_pDialogs;
    // The main frame and the system as the commands see them (a recording fake in tests).
    std::unique_ptr<mktdesk::ChildViewHost> m_pHost;

    // ---- Own members ----
    CDialog* m_pSelStockMngDlg = nullptr;  // owned, made on first use
    CDialog* m_pMarketMonitorDlg = nullptr;
    CPopDlgForPaneView* m_pHotSpotPane = nullptr;
    CPopDlgForPaneView* m_pPatternPickPane = nullptr;
    CPopDlgForPaneView* m_pWebPane = nullptr;
    CPopDlgForPaneView* m_pAuctionPane = nullptr;
    CPopDlgForPaneView* m_pAccountPane = nullptr;
    CPopDlgForPaneView* m_pSortGridPane = nullptr;
    std::unique_ptr<CDuiSimpleTabWnd> m_pLeftTab;
    std::unique_ptr<mktdesk::FormulaPane> m_pFormulaWnd;
    CString m_strStartLayout;
    std::unique_ptr<MsgCenter::CTransfer> m_pTransfer;
    mktdesk::ViewTypeConfig m_ViewTypes;
    // 1 when the formula window is to come back with the next page of the left-tab table.
    int m_bFormulaReopen = 0;
    // Set while SelectLeftTab selects a tab: the strip reports that selection like a click, which
    // must not send the tab's command.
    bool m_bSelectingLeftTab = false;
    // Precious-metals retry: timer-1 ticks since the last try.
    int m_nPreciousTicks = 0;
    // Quote-session retry after the first attempts: timer-2 ticks until the next attempt, and
    // the gap the last one was given (it doubles up to two minutes).
    int m_nRetryWait = 0;
    int m_nRetryGap = 0;

    // Where the timers' and the connection commands' texts go: the main frame's scrolling
    // information bar, when there is one.
    virtual void ShowInfoMessage(const CString& text);

protected:
    virtual void ShowServerState(int connected);

    // CWnd overrides
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    // Command handlers (ChildViewCommands.cpp).
    void OnConnectQuotes();
    void OnDisconnectQuotes();
    void OnConnectMetals();
    void OnDisconnectMetals();
    void OnUpdater();
    void OnHistoryDownload();
    void OnSystemState();
    void OnSettings();
    void OnExit();
    void OnSystemComponents();
    void OnPopupMessages();
    void OnTradeLog();
    void OnQuoteTable();
    void OnChartPair(UINT id);
    void OnTicks();
    void OnDayDetails();
    void OnVolumeByPrice();
    void OnMainPageCommand(UINT id);
    void OnCompanyInfo();
    void OnReplay();
    void OnNextPage();
    void OnSwitchColumns();
    void OnNextBoard();
    void OnQuoteInformation();
    void OnStatusBar();
    void OnScrollInfoBar();
    void OnFavourites();
    void OnAddToFavourites();
    void OnAddToGroup();
    void OnDeleteFromGroup();
    void OnGroupsOfStock();
    void OnLayoutEditSave();
    void OnLayoutNew();
    void OnLayoutDelete();
    void OnLayoutBar();
    void OnLayoutRename();
    void OnLayoutStartUp();
    void OnLayoutClickMode(UINT id);
    void OnSelectionManager();
    void OnMarketMonitor();
    void OnMarketHot();
    void OnBlockMonitor();
    void OnMainPageVariant(UINT id);
    void OnStockPage37();
    void OnChartStyle(UINT id);
    void OnIndexChart(UINT id);
    void OnChartSetting(UINT id);
    void OnMarketList(UINT id);
    void OnQuoteRanking(UINT id);
    void OnRankingGrid(UINT id);
    void OnWebPane(UINT id);
    void OnPageCommand(UINT id);
    void OnWebPageCommand(UINT id);
    void OnReservedCommand() {}

    // Private messages (ChildViewMessages.cpp): the base data are in, open a stock, a pop-up
    // view joins or leaves the list, the server forced the session off line.
    LRESULT OnBaseDataReadyMessage(WPARAM wParam, LPARAM lParam);
    // The base-data update failed and there are no base files: the information bar tells the
    // person what is missing (kBaseDataMissingNotice) until base files arrive.
    LRESULT OnBaseDataMissingMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenStockMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopupViewMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnForcedOffLineMessage(WPARAM wParam, LPARAM lParam);

    // Menu-state handlers (ChildViewMenuStates.cpp). An item none of them decides keeps the
    // default state (enabled when a handler exists): the handler passes it on.
    void OnUpdateConnection(CCmdUI* pCmdUI);
    void OnUpdateQuoteTableItem(CCmdUI* pCmdUI);
    void OnUpdateMainPageItem(CCmdUI* pCmdUI);
    void OnUpdateStockItem(CCmdUI* pCmdUI);
    void OnUpdateDeleteFromGroup(CCmdUI* pCmdUI);
    void OnUpdateReplay(CCmdUI* pCmdUI);
    void OnUpdateFavourites(CCmdUI* pCmdUI);
    void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    void OnUpdateLayoutClickMode(CCmdUI* pCmdUI);
    void OnUpdatePageItem(CCmdUI* pCmdUI);
    void OnUpdateMarketList(CCmdUI* pCmdUI);
    void OnUpdateRankingGrid(CCmdUI* pCmdUI);
    void OnUpdateIndexChart(CCmdUI* pCmdUI);
    void OnUpdateChartSetting(CCmdUI* pCmdUI);
    void OnUpdateChartStyle(CCmdUI* pCmdUI);
    void OnUpdateLayoutItem(CCmdUI* pCmdUI);
    void OnUpdateSavedLayout(CCmdUI* pCmdUI);

    // Typed input (ChildViewInput.cpp).
    void SendOwnCommand(UINT command);
    void TakeSearchBarChoice(const mktdesk::SearchBarChoice& chosen);
    void InputChartLetter(const CString& text, UINT command);
    void InputGeneral(const CString& text);
    void ShowStockOnMainQuotePage(LONG stock, bool periodChart);

    CPanelView* MakePage(PanelView_Type type, const CString& title);
    void GivePageItsInputs(CPanelView* page, PanelView_Type type);
    void TellTabBar(const char* text, PanelView_Type type);
    CPanelView* FindPage(PanelView_Type type) const;
    // The stock a page of the type shows (the quote table's selected row, the page's own stock),
    // nothing for a type whose pages show none.
    static std::optional<LONG> StockOfPage(CPanelView* page, PanelView_Type type);
    void DestroyOwnedPages();
    void InitLeftTab();
    void OnChartSwitched(MsgCenter::e_MCT message);
    void OnStateTick();
    // The chart type of the main quote page while it is the current page (0 intraday), else -1.
    int MainChartType();
};
