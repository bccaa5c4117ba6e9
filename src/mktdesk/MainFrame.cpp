#include "src/mktdesk/MainFrame.h"
#include "platform/core/TimedTrace.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/FeatureTable.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/WordLists.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/DataHead.h"
#include "src/mktdesk/ChildViewCommands.h"
#include "src/mktdesk/Config.h"
#include "src/mktdesk/FrameCommands.h"
#include "src/mktdesk/FrameLayout.h"
#include "src/mktdesk/InfoBarSplitter.h"
#include "src/mktdesk/KeyRouting.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/MyStatusBar.h"
#include "src/mktdesk/UserFileNotices.h"
#include "src/mktdesk/ViewTypes.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/MyScrollInfoBar.h"
#include "src/skinshell/DuiMiniToolBar.h"
#include "outside/bcmenu/BCMenu.h"
#include "src/stockdb/Sessions.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/sweepview/Radar.h"
#include "outside/webhost/OccManager.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Spawn.h"
#include "platform/core/Thread.h"
#include "platform/user/Window.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysMetrics.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>

namespace mktdesk {

bool g_bQuoteInitialDataReceived = false;

namespace {
constexpr WORD kHeadMark = 0x0111;
constexpr WORD kHeadMark2 = 0x4000;
constexpr WORD kHeartbeatType = 1801;
}  // namespace

void QueueHeartbeat(CClientSocket& session, DWORD dataId) {
    if (CCommData* slot = session.GetCommDataByID(dataId)) {
        slot->m_nSendLen = 0;
        session.Add2SendQueue(dataId);
        return;
    }
    auto* slot = new CCommData;
    slot->m_Head.wMark = kHeadMark;
    slot->m_Head.wMark2 = kHeadMark2;
    slot->SetHead(dataId, kHeartbeatType);
    session.AddCommData(slot);
}

void QueuePreciousTimeRequest(CGJSDataSocket& session, DWORD dataId) {
    session.RequestClockData(dataId);
}

LONG ResolveDisplayStock(const char* code) {
    if (!code) return 0;
    const LONG id = static_cast<LONG>(std::atol(code));
    CStock* stock = g_MyGetStock(id);
    if (!stock || (stock->m_cMarket == 0 && stock->IsIndex())) stock = g_MyGetStock(id + 1000000);
    return stock ? stock->GetID() : 0;
}

WebLoginAddresses MakeWebLoginAddresses(const CString& base, const CString& userId, const CString& token) {
    WebLoginAddresses out;
    out.personalPage.Format("%s/zhongduan/index.php?s=/Index/index/index/id/%s/rnd/%s", base.GetString(),
                            userId.GetString(), token.GetString());
    out.changePassword.Format("%s/zhongduan/index.php?s=/index/api/index/id/%s/rnd/%s/resetPwd/%s",
                              base.GetString(), userId.GetString(), token.GetString(), token.GetString());
    return out;
}

}  // namespace mktdesk

CString CMainFrame::m_strWebUserId;
CString CMainFrame::m_strWebToken;
CString CMainFrame::m_strPersonalPageUrl;
CString CMainFrame::m_strChangePasswordUrl;

namespace {

using namespace appstate;
using namespace mktdesk::viewtype;

// A web page's live-quotes message shares its number with the server chooser's.
constexpr UINT kMsgLiveQuotes = kMsgServerChosen;
constexpr UINT kMainFrameFirstLayoutCommand = kCmdSavedLayoutFirst;
constexpr UINT kFixedLayoutItems = 8;
// Where the ranking menu stands in the main menu: "报价" → "沪深综合排名".
constexpr int kQuoteMenuPosition = 3;
constexpr int kRankingMenuPosition = 4;
// Ids above this are the child view's custom-layout commands.
constexpr UINT kLastLayoutCommand = kCmdLayoutFirst - 1;
constexpr int kTabSelectionChanged = -551;
constexpr UINT kMyInfoCommand = kCmdMyInfo;
constexpr UINT kTradingCommand = kCmdTrading;
constexpr UINT kLiveQuotesCommand = kCmdLiveQuotes;
constexpr UINT kLoginSpeedTestCommand = kCmdLoginSpeedTest;
constexpr COLORREF kUncoveredColour = RGB(0x1E, 0x1E, 0x1E);
constexpr UINT kRestartSpeedTestCommand = kCmdRestartSpeedTest;

// A part counts as shown by its own visibility, whether or not the frame is shown yet.
bool IsShown(HWND hwnd) {
    return hwnd && ::IsWindow(hwnd) && (::GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE);
}

// The running program file, for a restart.
// The running program file. With MKTDESK_HOME the program folder lies elsewhere and the
// module file name names a program there that need not exist; a restart starts the file that
// runs now.
CString ProgramFile() {
    return platform::ToWindowsPath(platform::NativeExecutablePath()).c_str();
}

}  // namespace

// What the key routing acts on: the child view, its current page and the frame's bars.
class CMainFrame::KeyTarget : public mktdesk::KeyRoutingTarget {
public:
    explicit KeyTarget(CMainFrame& frame) : m_frame(frame) {}

    int CurrentViewType() override { return View() ? View()->m_nViewType : -1; }
    bool HasPanelView() override { return Panel() != nullptr; }
    bool FocusInsidePanel() override {
        CPanelView* panel = Panel();
        const HWND focus = ::GetFocus();
        return panel && panel->GetSafeHwnd() && focus && ::IsChild(panel->m_hWnd, focus);
    }
    bool CtrlDown() override { return GetKeyState(VK_CONTROL) < 0; }
    bool ShiftDown() override { return GetKeyState(VK_SHIFT) < 0; }
    void ChildKeyDown(UINT key) override {
        if (View()) View()->KeyDown(key);
    }
    void ChildChar(UINT ch) override {
        if (View()) View()->Char(ch);
    }
    int PanelKeyDown(UINT key) override { return Panel() ? Panel()->KeyDown(key) : 0; }
    void PostChildCommand(UINT id) override {
        if (View() && View()->GetSafeHwnd()) View()->PostMessage(WM_COMMAND, id, 0);
    }
    void StartTradingProgram() override { m_frame.SendMessage(WM_COMMAND, kTradingCommand, 0); }
    bool InfoBarSwitchedOn() override { return m_frame.m_bInfoBarOn; }
    bool InfoBarVisible() override { return m_frame.InfoMineVisible(); }
    void HideInfoBar() override { m_frame.SendMessage(kMsgHideInfoBar, 0, 0); }
    bool DrawToolBarVisible() override { return m_frame.DrawToolBarVisible(); }
    void HideDrawToolBar() override { m_frame.HideDrawToolBar(); }
    bool PanelIsLayoutBeingEdited() override {
        CPanelView* page = Panel();
        return dynamic_cast<CCustomLayoutPage*>(page) && !page->get_runing_layout_flag();
    }
    bool SaveLayout() override {
        CPanelView* page = Panel();
        auto* layout = dynamic_cast<CCustomLayoutPage*>(page);
        if (!layout) return true;
        layout->OnSaveLayout(0);
        // Still being edited after the save: the user cancelled the name (or the save was
        // refused). A layout without a name that is not new has nothing to be saved as.
        return page->get_runing_layout_flag() || (!layout->is_new_layout() && layout->LayoutName().IsEmpty());
    }
    void CloseSelectedTab() override {
        if (m_frame.m_parts.closeSelectedTab) m_frame.m_parts.closeSelectedTab();
    }
    void SelectPreviousTab() override {
        if (m_frame.m_parts.selectPreviousTab) m_frame.m_parts.selectPreviousTab();
    }
    void SendToPanelWindow(const MSG& msg) override {
        if (Panel() && Panel()->GetSafeHwnd()) Panel()->SendMessage(msg.message, msg.wParam, msg.lParam);
    }
    bool TranslateAccelerators(const MSG& msg) override {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        const bool alt = GetKeyState(VK_MENU) < 0;
        const UINT id = mktdesk::FindAccelerator(static_cast<UINT>(msg.wParam), CtrlDown(), ShiftDown(), alt);
        if (id == 0) return false;
        m_frame.SendMessage(WM_COMMAND, id, 0);
        return true;
    }

private:
    CChildView* View() { return m_frame.m_pChildView; }
    CPanelView* Panel() { return View() ? View()->m_pCurView : nullptr; }
    CMainFrame& m_frame;
};

CMainFrame::CMainFrame(mktdesk::FrameParts parts)
    : m_parts(std::move(parts)), m_dwHeartbeatID(static_cast<DWORD>(g_MyGetControlID())) {
    m_pCommandTarget = mktdesk::MakeMainFrameCommandTarget(*this);
    m_pCommands = std::make_unique<mktdesk::FrameCommands>(*m_pCommandTarget);
    if (!m_parts.startProgram)
        m_parts.startProgram = [](const char* path) {
            // By absolute path, wherever the program file lies; the new process inherits the
            // environment (the program folder, the display).
            std::string commandLine = std::string("\"") + path + "\"";
            STARTUPINFO startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = SW_SHOW;
            PROCESS_INFORMATION process{};
            if (!CreateProcess(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process)) {
                ::OutputDebugString(
                    (std::string("restart: the program could not be started: ") + path).c_str());
                return;
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        };
    if (!m_parts.endProcess) m_parts.endProcess = [](int code) { ExitProcess(static_cast<UINT>(code)); };
    m_ptValueBar = CPoint(GetSystemMetrics(SM_XVIRTUALSCREEN) + 74, 120);
}

namespace {

// A web page's close button (message 1126) closes the pop-up the page lives in: the topmost
// visible pop-up pane of this thread that shows a web page. WM_CLOSE is its Cancel, which ends
// a modal one and hides a modeless one, as Escape does.
void CloseTopWebPopup() {
    const DWORD thread = GetCurrentThreadId();
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(h) || ::GetWindowThreadProcessId(h, nullptr) != thread) continue;
        auto* pane = dynamic_cast<CPopDlgForPaneView*>(CWnd::FromHandlePermanent(h));
        if (!pane || !dynamic_cast<CWebPageMngCtrl*>(pane->get_pane_view())) continue;
        pane->SendMessage(WM_CLOSE, 0, 0);
        return;
    }
}

}  // namespace

CMainFrame::~CMainFrame() {
    mktdesk::SetUserFileNoticeWindow(nullptr);
    g_cbWebClose = nullptr;
    if (g_Skinshell == this) g_Skinshell = nullptr;
    if (g_MypStockStatusBar == m_pStatusBar.get()) g_MypStockStatusBar = nullptr;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (mySdiFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_parts.makeTabBar) {
        m_pTabBar = m_parts.makeTabBar(this, kTabBarId);
        if (!m_pTabBar) return -1;
    }
    SetWindowText(g_MySysVerName);
    if (m_pMgr) m_pMgr->SetWndPtr(this);
    g_cbWebClose = CloseTopWebPopup;

    // What the frame holds besides the child view is made hidden while the login dialog waits
    // for its page (StartupPreparation.h): none of it depends on the sign-in or talks to a server.
    // First the memory the frame's show after the login needs (its surface at the maximised size
    // and the display's copy of it) is made, so that the show does not wait for it.
    m_preparation.Add([this] { ::PrepareShowWindow(m_hWnd, mktdesk::kFrameShowCommand); });
    m_preparation.Add([this] {
        m_pMiniToolBar = std::make_unique<CDuiMiniToolBar>();
        if (m_pMiniToolBar->Create(m_hWnd, "DUIWnd",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                   mktdesk::kMiniToolBarHeight))
            m_pMiniToolBar->ShowWindow(true);
        AddToolBarButtons();
    });
    m_preparation.Add([this] {
        if (m_parts.makeSmallHistoryWindow) m_parts.makeSmallHistoryWindow(this);
        if (m_parts.makeDrawToolBar) m_pDrawToolBar = m_parts.makeDrawToolBar(this);
    });
    m_preparation.Add([this] {
        BuildMenus();
        CString title;
        title.Format("%s\\definesys\\images\\title_caption_%d.png", g_MyExePath, g_MySysVerType);
        // The edition is the server's to name; an edition without a picture of its own shows
        // the plain one rather than an empty corner.
        if (g_MySysVerType < 1 || !PathFileExists(title.GetString()))
            title.Format("%s\\definesys\\images\\title_caption.png", g_MyExePath);
        LoadTitleBitmap(title.GetString(), 0);
        SetSoftwareVersion(g_MySysVerName, 0, 12, 1);
        if (tagColorSolution* colours = get_color_struct()) {
            auto* entries = reinterpret_cast<DWORD*>(colours);
            entries[2] = 0xCCCCCC;
            entries[5] = 0xCCCCCC;
            entries[7] = 0x393939;
        }
        SetTitleText("欢迎使用系统");
    });
    m_preparation.Add([this] {
        // The floating value bar's position (read and written in config_custom.ini).
        const CINIOperater custom(mktdesk::CustomFileOfProgram());
        m_ptValueBar.x = custom.GetInt("主窗体", "Left", GetSystemMetrics(SM_XVIRTUALSCREEN) + 74);
        m_ptValueBar.y = custom.GetInt("主窗体", "Top", 120);
        if (m_ptValueBar.y < 0 || m_ptValueBar.y >= GetSystemMetrics(SM_CYSCREEN) - 100) m_ptValueBar.y = 300;
        if (m_parts.makeValueBar) m_pValueBar = m_parts.makeValueBar(this, m_ptValueBar);
    });

    // The child view runs the login as it is made.
    m_pChildView = m_parts.makeChildView ? m_parts.makeChildView() : nullptr;
    if (!m_pChildView ||
        !m_pChildView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kChildViewId))
        return -1;
    m_preparation.Finish();
    platform::OutputTimedDebugString("CMainFrame: the hidden parts are made");

    // From here on what depends on the sign-in, in its order: the first feature page (the
    // user's), the information bar's pages, the bottom bars that show the sessions' messages,
    // the parts published to the rest of the program, and the first request.
    OpenFirstFeature();
    // The information bar's pages are web views: they are not made while the sign-in page's web
    // process is still starting, which the views would share.
    if (m_parts.makeInfoBar) m_pInfoBar = m_parts.makeInfoBar(this);
    // The splitter between the child view and the information bar; the layout places it.
    m_pSplitter = std::make_unique<mktdesk::CInfoBarSplitter>();
    if (m_pSplitter->CreateWnd(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kSplitterId, TRUE)) {
        m_pSplitter->SetPanes(m_pChildView, m_pInfoBar ? m_pInfoBar->Window() : nullptr);
        m_pSplitter->m_fnMoved = [this] { OnInfoBarSplitterMoved(); };
    } else {
        m_pSplitter.reset();
    }
    if (m_parts.makeScrollInfoBar) {
        m_pScrollInfoBar = m_parts.makeScrollInfoBar(this, kBottomBarId);
        if (!m_pScrollInfoBar) return -1;
    }
    m_pStatusBar = std::make_unique<CMyStatusBar>();
    if (!m_pStatusBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kBottomBarId)) return -1;
    EnableDocking(CBRS_ALIGN_BOTTOM);

    g_MypStockStatusBar = m_pStatusBar.get();
    g_MyChildView = m_pChildView;

    // The scrolling bar shows whether the market radar and the user's alarms are switched on.
    if (g_MyScrollInfoStatus) {
        g_MyScrollInfoStatus->SetSysRadar(g_MypRadar ? g_MypRadar->m_bOn : 0);
        g_MyScrollInfoStatus->SetUserRadar(g_MypUserRadar ? g_MypUserRadar->m_bOn : 0);
    }

    const DWORD timeId = static_cast<DWORD>(g_MyGetControlID());
    set_minute_data_id(0, static_cast<int>(timeId));
    mktdesk::QueuePreciousTimeRequest(m_pChildView->m_GJSDataSocket,
                                      static_cast<DWORD>(get_minute_data_id(0)));
    // What was found of the user's files while the frame was made (the formulas, groups and
    // layouts read at the login) is said in one box once the frame runs, what is found later as
    // it comes, over this window.
    mktdesk::SetUserFileNoticeWindow(m_hWnd);
    return 0;
}

namespace {
// WM_ENTERIDLE's wParam when a modal dialog box has gone idle (MSGF_DIALOGBOX).
constexpr WPARAM kDialogBoxIdle = 0;
}  // namespace

LRESULT CMainFrame::OnEnterIdleMessage(WPARAM why, LPARAM) {
    // A modal dialog over the frame (the login) waits for input: one step of the preparation
    // runs, and a wake-up brings the next idle moment once what came meanwhile has been served.
    if (why == kDialogBoxIdle && m_preparation.RunNext() && m_preparation.Pending())
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);
    return 0;
}

void CMainFrame::AddToolBarButtons() {
    CMenu menu;
    if (!menu.LoadMenu(mktdesk::kToolBarMenu) || !m_pMiniToolBar) return;
    CMenu* features = menu.GetSubMenu(0);
    if (!features) return;
    for (const TabConfigData& row : g_tabConfigData) {
        if (row.m_szFeatureID[0] == '\0') break;
        CMenu* sub = features->GetSubMenu(row.m_nMenuPos);
        if (!sub) continue;
        CString text;
        sub->GetMenuString(0, text, MF_BYPOSITION);
        m_pMiniToolBar->AddBarItem(text.GetString(), sub->GetMenuItemID(0), row.m_strIcon.GetString(),
                                   row.m_strIcon2.GetString(), -1);
        if (!m_firstFeatureType && row.m_nViewType != -1) m_firstFeatureType = row.m_nViewType;
    }
}

void CMainFrame::OpenFirstFeature() {
    if (!m_firstFeatureType) return;
    // The start-up layout the child view opened as it was made stays the page shown: the first
    // feature page opens beside it (its tab is there) but does not take its place.
    const bool startLayout = m_pChildView->m_nViewType == kLayout;
    m_pChildView->ActivePanelView(*m_firstFeatureType, 0);
    if (startLayout && m_pChildView->m_nViewType != kLayout) m_pChildView->ActivePanelView(kLayout, 0);
}

void CMainFrame::BuildMenus() {
    LoadMenuA(mktdesk::kMainMenu);
    if (myWBCMenu* menu = GetMainMenu()) {
        menu->SetBitmapBackground(0xFFFFFF);
        for (const mktdesk::MenuPicture& picture : mktdesk::kMenuPictures)
            menu->ModifyODMenuA(nullptr, picture.command, picture.bitmap);
        menu->DeleteMenu(kCmdConditionSelection, MF_BYCOMMAND);
        menu->DeleteMenu(kCmdOnlineHelp, MF_BYCOMMAND);
        menu->HighlightMenuItem(kCmdAddToFavourites);
        menu->UnSetBitmapBackground();
    }
    BuildLayoutsMenu();
    CString support;
    support.Format("投诉电话 %s ", mktdesk::kSupportTelephone);
    AddRightMenuBtn(support, kCmdOnlineHelp);
    AddRightMenuBtn("联系我们", kCmdContact);
}

void CMainFrame::BuildLayoutsMenu() {
    myWBCMenu* menu = GetMainMenu();
    BCMenu* features = menu ? menu->GetSubMenu(1) : nullptr;
    m_pLayoutsMenu = features;
    if (!features || features->GetMenuItemCount() == 0) return;
    BCMenu* layouts = features->GetSubMenu(static_cast<int>(features->GetMenuItemCount()) - 1);
    if (!layouts) return;
    g_MyLoadLayoutItem(g_MyLayoutItemArray);
    while (layouts->GetMenuItemCount() > kFixedLayoutItems)
        layouts->DeleteMenu(static_cast<UINT>(layouts->GetMenuItemCount() - 1), MF_BYPOSITION);
    for (INT_PTR i = 0; i < g_MyLayoutItemArray.GetSize(); ++i) {
        CString text;
        text.Format("%s\t  %s", g_MyLayoutItemArray[i].m_strName.GetString(),
                    g_MyLayoutItemArray[i].m_strShortCut.GetString());
        layouts->AppendMenuA(MF_STRING | MF_UNCHECKED, kMainFrameFirstLayoutCommand + static_cast<UINT>(i),
                             text.GetString());
    }
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    mySdiFrameWnd::OnSize(nType, cx, cy);
    LayoutParts(cx, cy);
}

void CMainFrame::RelayoutParts() {
    CRect rc;
    GetClientRect(&rc);
    LayoutParts(rc.Width(), rc.Height());
}

void CMainFrame::LayoutParts(int cx, int cy) {
    if (!m_pMiniToolBar || !m_pMiniToolBar->GetHWND() || !m_pChildView || !m_pChildView->GetSafeHwnd())
        return;
    CWnd* info = m_pInfoBar ? m_pInfoBar->Window() : nullptr;
    mktdesk::FrameLayoutInput in;
    in.width = cx;
    in.height = cy;
    GetClientRect(&in.client);
    in.titleBarHeight = GetTitlebarHeight();
    in.miniToolBarShown = IsShown(m_pMiniToolBar->GetHWND());
    in.infoBarShown = m_bInfoBarOn && info && IsShown(info->GetSafeHwnd());
    in.infoBarLastHeight = m_rcInfoBar.Height();
    if (in.infoBarShown) {
        CRect rc;
        info->GetClientRect(&rc);
        in.infoBarClientHeight = rc.Height();
    }
    auto barTop = [this](CWnd* bar, bool& visible, int& top) {
        visible = bar && IsShown(bar->GetSafeHwnd());
        if (!visible) return;
        CRect rc;
        bar->GetWindowRect(&rc);
        ScreenToClient(&rc);
        top = rc.top;
    };
    barTop(m_pStatusBar.get(), in.statusBarVisible, in.statusBarTop);
    barTop(m_pScrollInfoBar, in.scrollBarVisible, in.scrollBarTop);

    const mktdesk::FrameLayout out = mktdesk::ComputeFrameLayout(in);
    MenuBarMoveWindow(out.menuBar);
    ::MoveWindow(m_pMiniToolBar->GetHWND(), out.miniToolBar.left, out.miniToolBar.top,
                 out.miniToolBar.Width(), mktdesk::kMiniToolBarHeight, TRUE);
    if (m_pTabBar && m_pTabBar->GetSafeHwnd()) m_pTabBar->MoveWindow(&out.tabBar);
    m_pChildView->MoveWindow(&out.childView);
    if (info && info->GetSafeHwnd()) {
        info->MoveWindow(&out.infoBar);
        if (in.infoBarShown) m_rcInfoBar = out.infoBar;
        if (in.infoBarShown) info->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
    if (m_pSplitter && m_pSplitter->GetSafeHwnd()) {
        m_pSplitter->MoveWindow(&out.splitter);
        m_pSplitter->ShowWindow(in.infoBarShown ? SW_SHOWNA : SW_HIDE);
        if (in.infoBarShown) {
            // A drag leaves the child view and the information bar their least height: the
            // pointer stays between the child view's top and the bottom bars (the limits count
            // from the frame window's edges, the splitter's top follows the pointer).
            CRect frameRect;
            GetWindowRect(&frameRect);
            CPoint top(0, out.childView.top), bottom(0, out.infoBar.bottom);
            ClientToScreen(&top);
            ClientToScreen(&bottom);
            m_pSplitter->SetMinHeight(
                top.y - frameRect.top + kMinSplitPaneHeight,
                frameRect.bottom - (bottom.y - kMinSplitPaneHeight - mktdesk::kSplitterHeight + 1));
            m_pSplitter->Invalidate(TRUE);
        }
    }
    if (in.statusBarVisible)
        m_pStatusBar->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

CWnd* CMainFrame::InfoBarSplitter() const {
    return m_pSplitter.get();
}

void CMainFrame::OnInfoBarSplitterMoved() {
    CWnd* info = m_pInfoBar ? m_pInfoBar->Window() : nullptr;
    if (!info || !info->GetSafeHwnd() || !m_pSplitter) return;
    CRect bar, rc;
    m_pSplitter->GetWindowRect(&bar);
    ScreenToClient(&bar);
    info->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // Kept as the layout gives it, from the splitter's bottom edge down (the drag lets the bar
    // reach a border's width under the splitter), so a later layout puts the splitter where the
    // user left it.
    m_rcInfoBar = CRect(rc.left, bar.bottom, rc.right, rc.bottom);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_LBUTTONDOWN && m_pInfoBar) {
        CWnd* info = m_pInfoBar->Window();
        if (info && info->GetSafeHwnd()) {
            const bool inInfo = pMsg->hwnd == info->m_hWnd || ::IsChild(info->m_hWnd, pMsg->hwnd);
            const HWND focus = ::GetFocus();
            const bool focusInInfo = focus && (focus == info->m_hWnd || ::IsChild(info->m_hWnd, focus));
            if (inInfo && !focusInInfo) {
                info->SetFocus();
            } else if (!inInfo && focusInInfo && m_pChildView && m_pChildView->m_pCurView) {
                m_pChildView->m_pCurView->SetFocus();
            }
        }
    }
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_CHAR ||
        pMsg->message == WM_KEYUP) {
        KeyTarget target(*this);
        if (mktdesk::RouteKeyMessage(target, *pMsg)) return TRUE;
    }
    return mySdiFrameWnd::PreTranslateMessage(pMsg);
}

bool CMainFrame::InfoMineVisible() const {
    CWnd* bar = m_pInfoBar ? m_pInfoBar->Window() : nullptr;
    return bar && bar->GetSafeHwnd() && bar->IsWindowVisible();
}

bool CMainFrame::DrawToolBarVisible() const {
    return m_pDrawToolBar && m_pDrawToolBar->GetSafeHwnd() && m_pDrawToolBar->IsWindowVisible();
}

void CMainFrame::HideDrawToolBar() {
    // A floating control bar goes with its small frame, or an empty frame would stay behind.
    if (auto* bar = dynamic_cast<CControlBar*>(m_pDrawToolBar); bar && bar->GetSafeHwnd())
        ShowControlBar(bar, FALSE, FALSE);
    else if (m_pDrawToolBar)
        m_pDrawToolBar->ShowWindow(SW_HIDE);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nID != kCmdOnlineHelp && nID != kCmdContact && m_pChildView && m_pChildView->GetSafeHwnd() &&
        m_pChildView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (nCode == CN_COMMAND && m_pCommands->Handles(nID)) {
        // With pHandlerInfo the caller only asks whether the frame handles the command.
        if (pHandlerInfo)
            pHandlerInfo->pTarget = this;
        else
            m_pCommands->Run(nID);
        return TRUE;
    }
    if (bool enabled = false;
        nCode == CN_UPDATE_COMMAND_UI && pExtra && m_pCommands->UpdateEnabled(nID, enabled)) {
        static_cast<CCmdUI*>(pExtra)->Enable(enabled);
        return TRUE;
    }
    return mySdiFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::OnSetFocus(CWnd*) {
    if (m_pChildView && m_pChildView->GetSafeHwnd()) m_pChildView->SetFocus();
}

BOOL CMainFrame::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMainFrame::OnPaint() {
    // Only what no part covers shows through, e.g. the tab bar's strip while there is none.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kUncoveredColour);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    lpMMI->ptMinTrackSize.x = 800;
    lpMMI->ptMinTrackSize.y = 600;
    mySdiFrameWnd::OnGetMinMaxInfo(lpMMI);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == SC_MAXIMIZE) {
        m_bMaximized = 1;
        ShowWindow(SW_SHOWMAXIMIZED);
    } else if ((nID & 0xFFF0) == SC_RESTORE) {
        m_bMaximized = 0;
        ShowWindow(SW_RESTORE);
    } else {
        mySdiFrameWnd::OnSysCommand(nID, lParam);
    }
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The tab bar (control 1000) reports a new selection with the view type of the selected
    // tab in the header's sender-id field; its wParam is the code, not its control id, so the
    // bar is known by the header's window.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const bool fromTabBar = header && header->hwndFrom && ::GetParent(header->hwndFrom) == m_hWnd &&
                            ::GetDlgCtrlID(header->hwndFrom) == static_cast<int>(kTabBarId);
    if (fromTabBar && static_cast<int>(header->code) == kTabSelectionChanged) {
        if (m_pChildView) m_pChildView->ActivePanelView(static_cast<int>(header->idFrom), 1);
        *pResult = 0;
        return TRUE;
    }
    return mySdiFrameWnd::OnNotify(wParam, lParam, pResult);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kHeartbeatTimer) {
        SendHeartbeat();
        return;
    }
    if (nIDEvent == kCodeListWaitTimer) {
        CheckCodeListWait();
        return;
    }
    Default();
}

void CMainFrame::SendHeartbeat() {
    if (m_pChildView) mktdesk::QueueHeartbeat(m_pChildView->m_DataSocket, m_dwHeartbeatID);
}

void CMainFrame::ShowStock(const char* code) {
    const LONG id = mktdesk::ResolveDisplayStock(code);
    if (id == 0 || !m_pChildView) return;
    if (m_pChildView->m_nViewType != kLayout) m_pChildView->ActivePanelView(kMainQuote, 1);
    if (CPanelView* page = m_pChildView->m_pCurView) {
        page->SetStockID(id);
        page->RequestData();
    }
}

void CMainFrame::OpenWebPage(const mktdesk::WebPageRequest* request) {
    if (!request) return;
    // The address is read within its field only; an address that does not end inside its field,
    // or is not a web address, is refused.
    char url[sizeof request->url + 1] = {};
    std::memcpy(url, request->url, sizeof request->url);
    if (!mktdesk::IsWebAddress(url, sizeof request->url - 1)) return;
    const size_t titleLength = strnlen(request->title, mktdesk::kMaxWebPageTitle);
    const CString title(request->title, static_cast<int>(titleLength));
    if (!m_pChildView) return;
    m_pChildView->ActivePanelView(kWebView, 1);
    auto* page = dynamic_cast<CWebPageMngCtrlEx*>(m_pChildView->m_pCurView);
    if (page && page->GetSafeHwnd()) page->OpenUrl(request->kind, url, title);
    if (m_pOpenPrompt) m_pOpenPrompt->Close();
}

void CMainFrame::OpenLiveQuotes(const char* address) {
    if (!m_pChildView || !mktdesk::IsWebAddress(address, mktdesk::kMaxWebAddress)) return;
    m_pChildView->SendMessage(WM_COMMAND, kLiveQuotesCommand, 0);
    if (m_pChildView->m_nViewType != kLiveQuotes) return;
    if (auto* page = dynamic_cast<CWebPageMngCtrl*>(m_pChildView->m_pCurView)) page->OpenUrlCarryArg(address);
}

void CMainFrame::ShowLayoutsMenu(CPoint at) {
    CMenu* features = m_pLayoutsMenu;
    const int count = features ? static_cast<int>(features->GetMenuItemCount()) : 0;
    CMenu* layouts = count > 0 ? features->GetSubMenu(count - 1) : nullptr;
    if (!layouts) return;
    // The child view's custom-layout handlers set the items' check and enable states first.
    if (m_pChildView) {
        platform::ui::UpdateMenuCmdUI(layouts, m_pChildView, FALSE);
        for (int i = 0; i < static_cast<int>(layouts->GetMenuItemCount()); ++i)
            if (CMenu* sub = layouts->GetSubMenu(i)) platform::ui::UpdateMenuCmdUI(sub, m_pChildView, FALSE);
    }
    const auto chosen = static_cast<UINT>(
        layouts->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, this));
    if (chosen == 0) return;
    if (chosen > kLastLayoutCommand) {
        if (m_pChildView) m_pChildView->SendMessage(WM_COMMAND, chosen, 0);
    } else {
        SendMessage(WM_COMMAND, chosen, 0);  // a layout of the list: 2001 + its index
    }
}

void CMainFrame::ShowGroupMenu(CPanelView* view) {
    myWBCMenu* main = view ? GetMainMenu() : nullptr;
    CMenu* quotes = main ? main->GetSubMenu(kQuoteMenuPosition) : nullptr;
    CMenu* rankings = quotes ? quotes->GetSubMenu(kRankingMenuPosition) : nullptr;
    if (!rankings) return;
    // The item of the view's current group is checked (a view that cannot say has none checked).
    std::optional<DWORD> current;
    if (auto* grid = dynamic_cast<CRankingGridPage*>(view))
        current = grid->GetGroupKind();
    else if (auto* table = dynamic_cast<CQuoteTablePage*>(view))
        current = table->GetGroupKind();
    for (int i = 0; i < static_cast<int>(rankings->GetMenuItemCount()); ++i) {
        const UINT id = rankings->GetMenuItemID(i);
        const int code = mktdesk::RankingGroupOf(id);
        if (code < 0) continue;
        const bool checked = current && mktdesk::RankingKindOf(code) == *current;
        rankings->CheckMenuItem(id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    CPoint at;
    ::GetCursorPos(&at);
    const auto chosen = static_cast<UINT>(
        rankings->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, this));
    if (const int code = mktdesk::RankingGroupOf(chosen); code >= 0) view->SetGroup(static_cast<short>(code));
}

void CMainFrame::Restart() {
    if (m_parts.closeInstanceMutex) m_parts.closeInstanceMutex();
    m_parts.startProgram(ProgramFile().GetString());
}

void CMainFrame::OnLoginFinished(WPARAM success, const char* token) {
    platform::OutputTimedDebugString("CMainFrame: the web login has finished");
    std::optional<CString> copy;
    if (token) copy = CString(token);
    if (success == 0) {
        // A refusal also ends a wait for the code list.
        m_bWaitingForCodeList = false;
        m_waitingToken.reset();
        KillTimer(kCodeListWaitTimer);
        CLoginDlgBase* dialog = m_pChildView ? m_pChildView->m_LoginProxy.m_pLoginDlg : nullptr;
        if (dialog && dialog->GetSafeHwnd()) dialog->EndDialog(IDCANCEL);
        if (copy) TakeWebToken(*copy);
        m_bRestarting = true;
        PostMessage(WM_CLOSE, 0, 0);
        return;
    }
    if (mktdesk::g_bQuoteInitialDataReceived) {
        FinishWebLogin(true, copy);
        return;
    }
    // The quote session is still on its way to the code list: the login waits for it. A second
    // answer while waiting replaces the first one's token and keeps the first one's time limit.
    if (!m_bWaitingForCodeList) {
        m_bWaitingForCodeList = true;
        m_codeListDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(m_parts.codeListWaitMs);
        SetTimer(kCodeListWaitTimer, kCodeListCheckMs, nullptr);
        OutputDebugString("CMainFrame: the web login waits for the code list");
    }
    m_waitingToken = copy;
}

void CMainFrame::CheckCodeListWait() {
    if (!m_bWaitingForCodeList) {
        KillTimer(kCodeListWaitTimer);
        return;
    }
    const bool there = mktdesk::g_bQuoteInitialDataReceived;
    if (!there && std::chrono::steady_clock::now() < m_codeListDeadline) return;
    KillTimer(kCodeListWaitTimer);
    m_bWaitingForCodeList = false;
    const std::optional<CString> token = std::move(m_waitingToken);
    m_waitingToken.reset();
    if (!there) OutputDebugString("CMainFrame: no code list within the wait; the login failed");
    FinishWebLogin(there, token);
}

void CMainFrame::FinishWebLogin(bool codeListThere, const std::optional<CString>& token) {
    CLoginDlgBase* dialog = m_pChildView ? m_pChildView->m_LoginProxy.m_pLoginDlg : nullptr;
    if (!codeListThere) {
        if (AfxMessageBox("行情服务器登录失败", MB_RETRYCANCEL) == IDRETRY) {
            if (dialog && dialog->GetSafeHwnd()) dialog->SendMessage(WM_COMMAND, kLoginSpeedTestCommand, 0);
            Restart();
        }
        // Nothing is saved: the process ends here, whichever button was chosen.
        m_parts.endProcess(0);
        return;
    }
    if (dialog && dialog->GetSafeHwnd()) dialog->EndDialog(IDOK);
    if (token) TakeWebToken(*token);
}

void CMainFrame::TakeWebToken(const CString& token) {
    m_strWebToken = token;
    char base[260] = {};
    CString vexo = CString(g_MyExePath) + "vexourl.ini";
    // No built-in message server: these addresses carry the session token, so they are only
    // made for a server the installation names.
    GetPrivateProfileString("VEXOURL", "MSGSERVER", "", base, sizeof base, vexo.GetString());
    if (base[0]) {
        const mktdesk::WebLoginAddresses urls =
            mktdesk::MakeWebLoginAddresses(base, m_strWebUserId, m_strWebToken);
        m_strPersonalPageUrl = urls.personalPage;
        m_strChangePasswordUrl = urls.changePassword;
    } else {
        m_strPersonalPageUrl.Empty();
        m_strChangePasswordUrl.Empty();
    }
}

const platform::ui::MessageTable* CMainFrame::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMainFrame>;
    using Socket = CClientSocket;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        // The sessions' notifications (the sockets report to the main window).
        Map::Message<&CMainFrame::OnSocketMessage<Socket::kMsgAsyncSelect>>(Socket::kMsgAsyncSelect),
        Map::Message<&CMainFrame::OnSocketMessage<Socket::kMsgMakeSendPack>>(Socket::kMsgMakeSendPack),
        Map::Message<&CMainFrame::OnSocketMessage<Socket::kMsgAfterSend>>(Socket::kMsgAfterSend),
        Map::Message<&CMainFrame::OnSocketMessage<Socket::kMsgDisConnect>>(Socket::kMsgDisConnect),
        Map::Message<&CMainFrame::OnStartHeartbeatMessage>(kMsgStartHeartbeat),
        // The web pages' requests.
        Map::Message<&CMainFrame::OnWebCloseMessage>(kMsgWebClose),
        Map::Message<&CMainFrame::OnMyInfoMessage>(kMsgMyInfo),
        Map::Message<&CMainFrame::OnShowStockMessage>(kMsgShowStock),
        Map::Message<&CMainFrame::OnWebPageMessage>(kMsgWebPage),
        Map::Message<&CMainFrame::OnLiveQuotesMessage>(kMsgLiveQuotes),
        Map::Message<&CMainFrame::OnMinimiseLoginMessage>(kMsgMinimiseLogin),
        Map::Message<&CMainFrame::OnLoginFinishedMessage>(kMsgLoginFinished),
        Map::Message<&CMainFrame::OnLoginStepMessage>(kMsgLoginStep),
        Map::Message<&CMainFrame::OnRestartMessage>(kMsgRestart),
        Map::Message<&CMainFrame::OnUserCodeMessage>(kMsgUserCode),
        Map::Message<&CMainFrame::OnRestartSpeedTestMessage>(kMsgRestartSpeedTest),
        Map::Message<&CMainFrame::OnIgnoredMessage>(kMsgWebIgnored1223),
        Map::Message<&CMainFrame::OnIgnoredMessage>(kMsgWebUserQuery),
        Map::Message<&CMainFrame::OnIgnoredMessage>(kMsgWebIgnored1228),
        Map::Message<&CMainFrame::OnIgnoredMessage>(kMsgWebIgnored1229),
        Map::Message<&CMainFrame::OnIgnoredMessage>(kMsgWebIgnored1233),
        // The child view's and the pages' requests.
        Map::Message<&CMainFrame::OnTitleTextMessage>(kMsgTitleText),
        Map::Message<&CMainFrame::OnLayoutsChangedMessage>(kMsgLayoutsChanged),
        Map::Message<&CMainFrame::OnLayoutsMenuMessage>(kMsgLayoutsMenu),
        Map::Message<&CMainFrame::OnGroupMenuMessage>(kMsgGroupMenu),
        Map::Message<&CMainFrame::OnHideInfoBarMessage>(kMsgHideInfoBar),
        Map::Message<&CMainFrame::OnUserFileNoticesMessage>(kMsgUserFileNotices),
        // A modal dialog over the frame is idle.
        Map::Message<&CMainFrame::OnEnterIdleMessage>(WM_ENTERIDLE),
    };
    static const platform::ui::MessageTable kTable(kEntries, mySdiFrameWnd::GetMessageTable());
    return &kTable;
}

template <UINT kMessage>
LRESULT CMainFrame::OnSocketMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (wParam) CClientSocket::HandleNotifyMessage(kMessage, wParam, lParam, &result);
    return 0;
}

LRESULT CMainFrame::OnUserFileNoticesMessage(WPARAM, LPARAM) {
    mktdesk::ShowUserFileNotices(m_hWnd);
    return 0;
}

LRESULT CMainFrame::OnStartHeartbeatMessage(WPARAM, LPARAM) {
    SetTimer(kHeartbeatTimer, kHeartbeatMs, nullptr);
    return 0;
}

LRESULT CMainFrame::OnWebCloseMessage(WPARAM, LPARAM) {
    if (g_cbWebClose) g_cbWebClose();
    return 0;
}

LRESULT CMainFrame::OnMyInfoMessage(WPARAM wParam, LPARAM) {
    if (wParam && m_pChildView) m_pChildView->SendMessage(WM_COMMAND, kMyInfoCommand, 0);
    return 0;
}

LRESULT CMainFrame::OnShowStockMessage(WPARAM wParam, LPARAM) {
    ShowStock(reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CMainFrame::OnWebPageMessage(WPARAM wParam, LPARAM) {
    OpenWebPage(reinterpret_cast<const mktdesk::WebPageRequest*>(wParam));
    return 0;
}

LRESULT CMainFrame::OnLiveQuotesMessage(WPARAM wParam, LPARAM) {
    OpenLiveQuotes(reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CMainFrame::OnMinimiseLoginMessage(WPARAM, LPARAM) {
    if (m_pChildView && m_pChildView->m_LoginProxy.m_pLoginDlg &&
        m_pChildView->m_LoginProxy.m_pLoginDlg->GetSafeHwnd())
        m_pChildView->m_LoginProxy.m_pLoginDlg->ShowWindow(SW_MINIMIZE);
    return 0;
}

LRESULT CMainFrame::OnLoginFinishedMessage(WPARAM wParam, LPARAM lParam) {
    OnLoginFinished(wParam, reinterpret_cast<const char*>(lParam));
    return 0;
}

LRESULT CMainFrame::OnLoginStepMessage(WPARAM wParam, LPARAM lParam) {
    if (wParam && lParam) {
        m_strWebUserId = reinterpret_cast<const char*>(lParam);
        if (m_pChildView && m_pChildView->m_LoginProxy.m_pLoginDlg &&
            m_pChildView->m_LoginProxy.m_pLoginDlg->GetSafeHwnd())
            m_pChildView->m_LoginProxy.m_pLoginDlg->PostMessage(kMsgLoginStep, 0, 0);
    }
    return 0;
}

LRESULT CMainFrame::OnRestartMessage(WPARAM, LPARAM) {
    RestartAfterSaving();
    m_bRestarting = true;
    PostMessage(WM_CLOSE, 0, 0);
    return 0;
}

LRESULT CMainFrame::OnUserCodeMessage(WPARAM wParam, LPARAM) {
    if (wParam)
        mktdesk::CopyToField(g_MyUserCode, sizeof g_MyUserCode, reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CMainFrame::OnRestartSpeedTestMessage(WPARAM, LPARAM) {
    if (m_pChildView && m_pChildView->m_LoginProxy.m_pLoginDlg &&
        m_pChildView->m_LoginProxy.m_pLoginDlg->GetSafeHwnd())
        m_pChildView->m_LoginProxy.m_pLoginDlg->SendMessage(WM_COMMAND, kRestartSpeedTestCommand, 0);
    Restart();
    m_parts.endProcess(0);
    return 0;
}

LRESULT CMainFrame::OnIgnoredMessage(WPARAM, LPARAM) {
    return 0;
}

LRESULT CMainFrame::OnTitleTextMessage(WPARAM, LPARAM) {
    if (std::strlen(g_MyMainFrameTopTitleText) > 1) SetTitleText(g_MyMainFrameTopTitleText);
    return 0;
}

LRESULT CMainFrame::OnLayoutsChangedMessage(WPARAM, LPARAM) {
    BuildLayoutsMenu();
    if (m_pChildView) {
        if (auto* layout = dynamic_cast<CCustomLayoutPage*>(m_pChildView->m_pCurView))
            layout->update_layout_tab();
    }
    return 0;
}

LRESULT CMainFrame::OnLayoutsMenuMessage(WPARAM wParam, LPARAM lParam) {
    ShowLayoutsMenu(CPoint(static_cast<int>(wParam), static_cast<int>(lParam)));
    return 0;
}

LRESULT CMainFrame::OnGroupMenuMessage(WPARAM, LPARAM lParam) {
    ShowGroupMenu(reinterpret_cast<CPanelView*>(lParam));
    return 0;
}

LRESULT CMainFrame::OnHideInfoBarMessage(WPARAM, LPARAM) {
    if (m_pInfoBar) {
        m_pInfoBar->SwitchMineOff();
        if (CWnd* info = m_pInfoBar->Window(); info && info->GetSafeHwnd()) info->ShowWindow(SW_HIDE);
    }
    m_bInfoBarOn = false;
    if (m_pChildView && m_pChildView->GetSafeHwnd()) m_pChildView->SetFocus();
    CRect rc;
    GetClientRect(&rc);
    LayoutParts(rc.Width(), rc.Height());
    return 0;
}

void CMainFrame::CloseWithoutAsking() {
    m_bAskBeforeExit = false;
    SendMessage(WM_CLOSE, 0, 0);
}

void CMainFrame::DisconnectAndSave() {
    if (m_bSaved) return;
    m_bSaved = true;
    if (m_pChildView) m_pChildView->m_DataSocket.DisConnect();
    const CINIOperater custom(mktdesk::CustomFileOfProgram());
    if (IsWindowVisible()) {
        if (m_pValueBar && m_pValueBar->GetSafeHwnd()) {
            CRect bar;
            m_pValueBar->GetWindowRect(&bar);
            m_ptValueBar = CPoint(bar.left - 2, bar.top);
        }
        custom.WriteInt("主窗体", "Left", m_ptValueBar.x);
        custom.WriteInt("主窗体", "Top", m_ptValueBar.y);
    }
    custom.WriteInt("基本配置", "交易日期", g_MyCurTradeDate);
    custom.WriteString("用户自定义", "配色方案", g_MyUIStyle);
    if (m_parts.saveSettings) m_parts.saveSettings();
    // What could not be saved is said before the window goes.
    mktdesk::ShowUserFileNotices(m_hWnd);
}

void CMainFrame::RestartAfterSaving() {
    // The old process disconnects and saves before the new one starts, so that the new one
    // reads what this one wrote; the close that follows does not save again.
    DisconnectAndSave();
    Restart();
}

void CMainFrame::OnClose() {
    if (!m_bRestarting) {
        if (m_bAskBeforeExit) {
            if (m_parts.makeExitPrompt) {
                std::unique_ptr<mktdesk::ExitPrompt> prompt = m_parts.makeExitPrompt();
                m_pOpenPrompt = prompt.get();
                const int choice = prompt->DoModal(this);
                m_pOpenPrompt = nullptr;
                if (choice == 2) return;
                if (choice == 3) RestartAfterSaving();
            }
        } else {
            AfxMessageBox("您的帐号在另一个客户端登入，您已被迫下线!", MB_OK);
        }
    }
    DisconnectAndSave();
    mySdiFrameWnd::OnClose();
}
