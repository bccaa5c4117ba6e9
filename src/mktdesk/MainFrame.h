#pragma once
// CMainFrame: the terminal's only top-level window, a skinned frame holding the mini tool bar,
// the tab bar, the child view, the information bar with its splitter and the two bottom bars.
// It routes keys and commands to the child view, serves the sessions' socket messages on the
// user-interface thread, keeps the heartbeat on the quote session, and runs the exit sequence.
//
// Parts that other libraries provide come through FrameParts: the tab bar, the scrolling
// information bar, the information bar and the exit prompt, and the floating windows (history
// window, value bar, drawing tool bar). Each may give null; the frame then does without it.
// The frame reaches the child view only through CChildView's virtual operations.
//
// Messages (all answer 0): 1126 web-close callback, 1131 my-information command, 1134 show a
// stock on the main quote page, 1225 minimise the login dialog, 1226 login finished, 1230 login
// step (user id), 1231 restart, 1232 user code, 1234 restart through the speed test, 1378 title
// text, 1379 hide the information bar, 2589-2591/2593 socket work, 2592 start the heartbeat,
// 1380 layouts changed (menu rebuilt), 1381 layouts context menu, WM_TIMER 9963 heartbeat, WM_TIMER
// 9965 the wait of a finished web login for the code list, WM_NOTIFY -551 from the tab bar
// (activate a view type).
//
// The web login often finishes before the quote session has its code list: the frame then
// checks again every 250 ms and ends the login dialog once the list is there; only when it
// has not come within FrameParts::codeListWaitMs does the login fail.

#include "src/mktdesk/StartupPreparation.h"
#include "src/skinshell/SkinFrameWnd.h"
#include "src/mktdesk/WebAddress.h"

#include "platform/core/CString.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CChildView;
class CClientSocket;
class CGJSDataSocket;
class CDuiMiniToolBar;
class CMyStatusBar;
class CPanelView;

namespace mktdesk {

// The exit prompt: DoModal gives 1 exit, 2 cancel, 3 log in again. Close ends a shown prompt.
class ExitPrompt {
public:
    virtual ~ExitPrompt() = default;
    virtual int DoModal(CWnd* parent) = 0;
    virtual void Close() = 0;
};

// The information bar under the child view.
class InfoBar {
public:
    virtual ~InfoBar() = default;
    virtual CWnd* Window() = 0;
    virtual void SwitchMineOff() = 0;
    // The bar's main page (0 information mine, 1 trade log) and data kind, its mine window, and
    // the highlight of a record (-1: none); a bar without them keeps these defaults.
    virtual int MainType() { return 0; }
    virtual int DataType() { return 0; }
    virtual void ShowMineWnd(int /*on*/) {}
    virtual void HighlightItem(int /*mainType*/, int /*dataType*/, int /*index*/) {}
};

class FrameCommands;
class FrameCommandTarget;
class CInfoBarSplitter;

struct FrameParts {
    std::function<CChildView*()> makeChildView;                    // required
    std::function<CWnd*(CWnd* frame, UINT id)> makeTabBar;         // null: no tab bar
    std::function<CWnd*(CWnd* frame, UINT id)> makeScrollInfoBar;  // null: no scrolling bar
    std::function<InfoBar*(CWnd* frame)> makeInfoBar;              // null: no information bar
    std::function<std::unique_ptr<ExitPrompt>()> makeExitPrompt;   // null: exit without asking
    // The floating windows of the charts, made at creation; each may give null (not there).
    std::function<CWnd*(CWnd* frame)> makeSmallHistoryWindow;
    std::function<CWnd*(CWnd* frame)> makeDrawToolBar;
    std::function<CWnd*(CWnd* frame, CPoint position)> makeValueBar;
    // The tab bar's "close the selected tab and select the previous one".
    std::function<void()> closeSelectedTab;
    std::function<void()> selectPreviousTab;
    // Starts a program (restart); the default uses the shell with SW_SHOW.
    std::function<void(const char* path)> startProgram;
    // Closes the single-instance lock before a new instance starts.
    std::function<void()> closeInstanceMutex;
    // Saves the indicators and the system settings at exit.
    std::function<void()> saveSettings;
    // Ends the process at once (login refused); the default is ExitProcess(0).
    std::function<void(int code)> endProcess;
    // How long a successful web login waits for the quote session's code list before the login
    // counts as failed.
    int codeListWaitMs = 30000;
};

// Set once the quote session has processed its code list after the login.
extern bool g_bQuoteInitialDataReceived;

// The heartbeat on a quote session: the slot with that data id is queued with an empty body;
// without one (a new session, or one that dropped it while disconnected) a slot is registered.
void QueueHeartbeat(CClientSocket& session, DWORD dataId);
// The precious-metals time request (CGJSDataSocket::RequestClockData).
void QueuePreciousTimeRequest(CGJSDataSocket& session, DWORD dataId);
// The stock a typed code names on the main quote page: the number as stock id, or the same code
// in Shenzhen (id + 1000000) when there is no such security or it is a Shanghai index. 0 when
// neither exists.
LONG ResolveDisplayStock(const char* code);

// The record of a web page request (message 1148): kind, the address in a field of 512 bytes,
// then the title.
struct WebPageRequest {
    int32_t kind;
    char url[512];
    char title[1];  // the title's first byte; the title runs on to its terminating zero
};
// The longest title read from a request.
constexpr size_t kMaxWebPageTitle = 256;
// The longest address taken from message 1224.
constexpr size_t kMaxWebAddress = 2048;

// The addresses built on a finished web login.
struct WebLoginAddresses {
    CString personalPage;
    CString changePassword;
};
WebLoginAddresses MakeWebLoginAddresses(const CString& base, const CString& userId, const CString& token);

// How the main frame is shown once the login is over; while the login dialog waits for its page
// the hidden frame is readied for that show (PrepareShowWindow).
constexpr int kFrameShowCommand = SW_SHOWMAXIMIZED;

}  // namespace mktdesk

class CMainFrame : public mySdiFrameWnd {
public:
    static constexpr UINT kHeartbeatTimer = 9963;
    static constexpr UINT kHeartbeatMs = 30000;
    static constexpr UINT kCodeListWaitTimer = 9965;
    static constexpr UINT kCodeListCheckMs = 250;
    static constexpr UINT kTabBarId = 1000;
    static constexpr UINT kChildViewId = 1;
    static constexpr UINT kBottomBarId = 59393;
    static constexpr UINT kSplitterId = 3;
    // The least height the splitter leaves the child view and the information bar.
    static constexpr int kMinSplitPaneHeight = 40;

    explicit CMainFrame(mktdesk::FrameParts parts);
    ~CMainFrame() override;

    // Runs the exit sequence without asking (forced off line).
    void CloseWithoutAsking();

    CChildView* ChildView() const { return m_pChildView; }
    CWnd* TabBar() const { return m_pTabBar; }
    CMyStatusBar* StatusBar() const { return m_pStatusBar.get(); }
    CDuiMiniToolBar* MiniToolBar() const { return m_pMiniToolBar.get(); }
    DWORD HeartbeatDataId() const { return m_dwHeartbeatID; }
    CMenu* LayoutsMenu() const { return m_pLayoutsMenu; }
    bool Restarting() const { return m_bRestarting; }
    CWnd* ScrollInfoBar() const { return m_pScrollInfoBar; }
    bool InfoBarSwitchedOn() const { return m_bInfoBarOn; }
    // The information-mine window and the floating drawing tool bar.
    bool InfoMineVisible() const;
    bool DrawToolBarVisible() const;
    void HideDrawToolBar();
    void SetInfoBarSwitchedOn(bool on) { m_bInfoBarOn = on; }
    mktdesk::InfoBar* InformationBar() const { return m_pInfoBar; }
    // The splitter above the information bar (null when it could not be made).
    CWnd* InfoBarSplitter() const;
    // Lays the parts out again in the current client area.
    void RelayoutParts();
    // The frame's own commands (FrameCommands.h).
    mktdesk::FrameCommands* Commands() const { return m_pCommands.get(); }

    // The web login's user id and token, and the addresses built from them.
    static CString m_strWebUserId;
    static CString m_strWebToken;
    static CString m_strPersonalPageUrl;
    static CString m_strChangePasswordUrl;

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // The private messages of the sessions, the web pages, the child view and the pages.
    const platform::ui::MessageTable* GetMessageTable() const override;

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    class KeyTarget;

    // Private-message handlers (the numbers are named in src/appstate/CommandIds.h).
    template <UINT kMessage>
    LRESULT OnSocketMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnStartHeartbeatMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnWebCloseMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMyInfoMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowStockMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnWebPageMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLiveQuotesMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMinimiseLoginMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoginFinishedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoginStepMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnRestartMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnUserCodeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnRestartSpeedTestMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnIgnoredMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleTextMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLayoutsChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnLayoutsMenuMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGroupMenuMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnHideInfoBarMessage(WPARAM wParam, LPARAM lParam);
    // Notices of the user's files wait: one message box says them (UserFileNotices.h).
    LRESULT OnUserFileNoticesMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnterIdleMessage(WPARAM wParam, LPARAM lParam);

    void LayoutParts(int cx, int cy);
    // The splitter has been dragged: the information bar's new height is kept for the layouts.
    void OnInfoBarSplitterMoved();
    void BuildMenus();
    void BuildLayoutsMenu();
    void ShowLayoutsMenu(CPoint at);
    // The ranking menu for a panel view (message 1384): its current group checked, the chosen
    // ranking given to it.
    void ShowGroupMenu(CPanelView* view);
    // The mini tool bar's buttons, one per feature row that has a sub-menu; the first such row
    // with a view type is remembered for OpenFirstFeature.
    void AddToolBarButtons();
    // Opens the first feature's page (once the sign-in is over: the page is the user's).
    void OpenFirstFeature();
    void SendHeartbeat();
    void ShowStock(const char* code);
    void OpenWebPage(const mktdesk::WebPageRequest* request);
    void OpenLiveQuotes(const char* address);
    void OnLoginFinished(WPARAM success, const char* token);
    // A successful web login once the code list is there (or the wait for it is over).
    void FinishWebLogin(bool codeListThere, const std::optional<CString>& token);
    void CheckCodeListWait();
    // The web session's token, and the addresses built from it and the user id.
    void TakeWebToken(const CString& token);
    void Restart();
    void DisconnectAndSave();
    void RestartAfterSaving();

    mktdesk::FrameParts m_parts;
    std::unique_ptr<CMyStatusBar> m_pStatusBar;
    std::unique_ptr<CDuiMiniToolBar> m_pMiniToolBar;
    CWnd* m_pScrollInfoBar = nullptr;  // owned by its maker (a control bar deletes itself)
    mktdesk::InfoBar* m_pInfoBar = nullptr;
    std::unique_ptr<mktdesk::CInfoBarSplitter> m_pSplitter;
    CRect m_rcInfoBar;
    bool m_bInfoBarOn = false;
    CChildView* m_pChildView = nullptr;  // a child window; deletes itself when destroyed
    CWnd* m_pTabBar = nullptr;
    CMenu* m_pLayoutsMenu = nullptr;  // the "特色" menu of the main menu (not owned)
    int m_bMaximized = 1;
    DWORD m_dwHeartbeatID;
    bool m_bRestarting = false;
    bool m_bAskBeforeExit = true;
    bool m_bSaved = false;  // the exit settings are written once
    mktdesk::ExitPrompt* m_pOpenPrompt = nullptr;
    CPoint m_ptValueBar;             // the floating value bar's remembered screen position
    CWnd* m_pDrawToolBar = nullptr;  // floating windows (not owned)
    CWnd* m_pValueBar = nullptr;
    std::unique_ptr<mktdesk::FrameCommandTarget> m_pCommandTarget;
    std::unique_ptr<mktdesk::FrameCommands> m_pCommands;
    // A successful web login waiting for the code list: its token (kept as a copy, the sender's
    // text lives only as long as its message) and when the wait gives up.
    bool m_bWaitingForCodeList = false;
    std::optional<CString> m_waitingToken;
    std::chrono::steady_clock::time_point m_codeListDeadline;
    // The hidden parts made while the login dialog waits (StartupPreparation.h).
    mktdesk::StartupPreparation m_preparation;
    std::optional<int> m_firstFeatureType;
};
