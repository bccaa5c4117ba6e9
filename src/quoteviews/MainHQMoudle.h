#pragma once
// CMainHQMoudle: the main quote page's module window. It owns the page's parts (the intraday
// and period charts, the level-1 or level-2 quote board and side tab, the finance summary, the
// linked-stock strip, the extended analysis tabs, the precious-metals tabs and the top tab bar),
// lays them out, keeps their sizes in "config_hq.ini", spreads the panel protocol over them, and
// runs the page's keys, typed codes, commands, group navigation (request 2118) and replay clock.
//
// Window messages: WM_SIZE, WM_TIMER 1033 (request after navigating) and 10 (replay clock),
// 1080/1081 (pane edges), 1383 (overlay), 2035 to 2044, 3055, 3058 (replay dialog), WM_KEYDOWN,
// WM_KEYUP, WM_COMMAND 32807, 32808, 30301 to 30319. It sends 22054 and 22035 to the replay
// dialog.

#include "src/blocksets/Group.h"
#include "src/panelbase/ModuleWnd.h"
#include "src/panelbase/PanelView.h"
#include "src/quoteviews/MainHQLayout.h"
#include "src/quoteviews/MainHQParts.h"

#include <array>
#include <memory>

class CChildView;
class CExternTabWnd;
class CGJSExternTabWnd;
class CL1TabWnd;
class CL2TabWnd;
class CMainHQMoudle_Navigation;
class CMainHQView;

class CMainHQMoudle : public CModuleWnd {
    DECLARE_DYNAMIC(CMainHQMoudle)

public:
    static constexpr UINT kNavigateTimer = 1033;
    static constexpr UINT kNavigateDelayMs = 50;
    static constexpr UINT kReplayTimer = 10;
    static constexpr UINT kReplayPeriodMs = 1000;
    static constexpr UINT kMsgReplayTime = 22054;
    static constexpr UINT kMsgReplaySlider = 22035;
    static constexpr UINT kMsgOverlay = 1383;
    static constexpr int kMinEdge = quoteviews::kMinSideWidth;
    static constexpr int kMaxEdge = 400;

    CMainHQMoudle();
    ~CMainHQMoudle() override;  // writes the seven settings back

    // CModule overrides
    int KeyDown(UINT nChar) override;
    int Input(CString text) override;
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void StartReview() override;
    void EndReview() override;
    void ApplyConfig() override;
    int OnMenu(UINT nID) override;
    int OnUpdateMenu(CCmdUI* pCmdUI) override;

    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The page's own table, then the chart of the current mode; the rest goes to the module.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    using CModuleWnd::OnCmdMsg;
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The items of the page's pop-up menu that the chart of the current mode runs (OnMenu).
    static bool IsPageMenuCommand(UINT id);

    // ---- page ----
    void ShowMainChart();
    void SetChartMode(short mode);
    void CreateSidePanels();
    void LayoutPage(int width, int height);
    void ShowSidePanels();
    void SetLargeFlag(int flag);
    void SetMidFlag(int flag);
    void CycleChartSize();
    int StockKind() const;
    int LayoutMode() const;
    // The rectangles the last layout gave (tests and the view read them).
    const quoteviews::MainHQRects& Rects() const { return m_rects; }

    // ---- keys and navigation ----
    int KeyUp(UINT nChar);
    // Page Up (-1) or Page Down (+1): true when the stock changed.
    bool Navigate(int direction);
    void SetGroup(CGroup& group);
    void Request_QueryValueByFields();
    void Remove_QueryValueByFields();
    void Proc_QueryValueByFields(int n);
    // Reads a 2118 reply body: false (nothing changed) when it is dropped.
    bool TakeValuesReply(const char* body, size_t length);
    void RequestDataOnResize();

    // ---- chip distribution and chart links ----
    void CostMouseMove(LONG bar, double price);
    void ChaneHisWndNum(int n);
    void OnSizeChange();
    int SetHQTypeSort(int type);
    // The page's own commands and those of either chart.
    bool is_can_deal_common_id(UINT id);
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg);
    void DestroyCostWnd();

    // ---- replay ----
    // The replay dialog's commands (CDlgPlayStock's messages to its owner); the message's result.
    LRESULT OnReplayCommand(UINT message, LPARAM lParam);
    template <UINT kMessage>
    LRESULT OnReplayMessage(WPARAM, LPARAM lParam) {
        return OnReplayCommand(kMessage, lParam);
    }
    void OnReplayTimer();
    void set_play_dlg(CWnd* dialog) { m_pPlayDlg = dialog; }

    // ---- parts ----
    CPanelView* MainChart() const { return m_pMainChart; }
    CL1TabWnd* L1TabWnd() const;
    CL2TabWnd* L2TabWnd() const;

    // ---- state, in this order ----
    quoteviews::MainHQFlags m_flags;
    CMainHQMoudle_Navigation* m_pNavigation = nullptr;  // set by the view, not owned
    int m_nSideTab = 0;
    int m_bReplayActive = 0;
    int m_bReplayTimer = 0;
    int m_nReplayTime = quoteviews::kReplayOpen;
    int m_nReviewPosSetting = 1;  // "Review_Pos"
    int m_nQuickStep = 10;
    int m_nReplayStep = 1;
    int m_nLastReplayCmd = 0;
    int m_bReplayMode = 0;
    CChildView* m_pPageChildView = nullptr;
    int m_bValuesPending = 0;
    int m_nValueRefills = 0;  // groups filled again after a whole 2118 reply
    DWORD m_dwDataID = 0;
    quoteviews::MainHQSizes m_sizes;
    short m_nChartMode = 0;
    CGroup m_Group;
    CPanelView* m_pMainChart = nullptr;
    CWnd* m_pPlayDlg = nullptr;
    std::unique_ptr<quoteviews::IMainHQChart> m_pCharts[2];  // intraday, period
    std::unique_ptr<CPanelView> m_pL1Board;                  // id 2
    std::unique_ptr<CPanelView> m_pL1Side;                   // id 3
    std::unique_ptr<CPanelView> m_pQueue;                    // id 4
    std::unique_ptr<CPanelView> m_pL2Board;                  // id 5
    std::unique_ptr<CPanelView> m_pL2Side;                   // id 6
    std::unique_ptr<CPanelView> m_pFinance;                  // id 106
    std::unique_ptr<CPanelView> m_pExtern;                   // id 2000
    std::unique_ptr<CPanelView> m_pGJSExtern;                // id 2001
    std::unique_ptr<quoteviews::IMainHQTopBar> m_pTopBar;
    CMainHQView* m_pOwnerView = nullptr;  // the view the page belongs to (tab text, focus)

    // The text row height of the right bar's boards (the child view's character height + 3).
    static int RowHeight();
    // The program folder's "config_hq.ini".
    static CString ConfigPath();
    // A part that has a window; one that has a visible window.
    static bool HasWindow(const CWnd* part);
    static bool Visible(const CWnd* part);

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

private:
    quoteviews::IMainHQChart* Chart() const;  // the chart of the current mode, or null
    void EnsureChart(short mode);
    // Points the information bar, when there is one, at the mine data of the chart of a mode
    // when that chart exists.
    void PointInfoBarAt(short mode);
    CPanelView* Part(UINT id) const;
    void ReadSettings();
    void WriteSettings();
    // The settings as WriteSettings puts them. The page writes them whenever it lays itself out
    // with values other than those last read or written (a split dragged, a chart made larger),
    // so that they do not wait for the page to close.
    std::array<int, 7> SettingsValues() const;
    std::array<int, 7> m_lastSettings{};
    void RemoveSidePanelData();
    void CreateExternTabs();
    void SwitchChartMode();
    void FollowLastBar();
    void RebuildGroupFor(const CStock* stock);
    // The group Page Up/Down step through, unsorted; a null groupName keeps the name it had.
    void SetNavigationGroup(DWORD type, const char* className, const char* groupName);
    void OpenPage(int type, bool request);
    void Overlay(LONG id, int add);
    void OnPaneEdge(UINT message, HWND panel, LPARAM value);
    void OnNavigateCommand(UINT nID);
    void OnRangeStatistics();
    LRESULT OnPaneLeftDragged(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaneTopDragged(WPARAM wParam, LPARAM lParam);
    LRESULT OnOverlayMessage(WPARAM wParam, LPARAM lParam);
    // Replay helpers.
    int ClampedReplayTime();
    void ReportReplayTime();
    void PushReplayTime();
    // Sets the replay clock to time, stops the timer, hands the time on and reports it.
    void JumpReplayTo(int time);
    void StopReplayTimer();
    void StartReplayTimer();
    void EndReplay();
    void ResetReplay(bool keepTime);
    void FocusPage();
    void SendToDialog(UINT message, int time);

    quoteviews::MainHQRects m_rects;
    CRect m_rcClient;
};
