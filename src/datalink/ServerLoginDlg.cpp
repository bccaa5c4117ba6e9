/*
 * Runs what the login dialogs have in common: choosing a quote server, filling in the account,
 * testing a proxy and showing web pop-ups. PrepareInputs fills the controls, then either sets the
 * search timer or takes the saved server. The timer leads to StartFastestSearch, and the ranked
 * result passes through SearchDone to ServerChosen, which updates the globals, the server box and
 * the settings. The box, the search and the speed-test dialog all work from m_servers, so a search
 * is stopped before that dialog gets the list, and the box is brought up to date afterwards.
 */
#include "src/datalink/ServerLoginDlg.h"

#include "src/datalink/LoginResources.h"

#include "src/datalink/LoginSettings.h"
#include "src/datalink/NetDialogs.h"
#include "src/datalink/PasswordFile.h"
#include "src/datalink/ServerList.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/panelbase/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"
#include "outside/webhost/PageBridge.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/controls/ComboBox.h"
#include "platform/user/Msg.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CServerLoginDlg, CDialog)

namespace {

constexpr UINT WM_LOGIN_CONNECT_FAILED = 18165;

void ServerLoginDlgCopyText(char* dst, size_t maxBytes, const CString& text) {
    datalink::CopyFieldText(dst, maxBytes, text);
}

// A text field of a page's account record: at most `size` bytes, up to its terminator.
CString RecordField(const char* field, size_t size) {
    // strnlen stops at the field's end, so a field filled to its last byte without a terminator is
    // still read within bounds.
    return CString(std::string(field, strnlen(field, size)).c_str());
}

}  // namespace

namespace datalink {

// The caller's pointer is set through the reference while DoModal runs, so that a message served
// in the modal loop can find the pop-up and close it.
void RunWebPopup(CWnd* owner, CPopDlgForPaneView*& open, long kind, const char* caption, int width,
                 int height) {
    auto* popup = new CPopDlgForPaneView(new CWebPageMngCtrl(kind), caption, owner);
    popup->set_window_rect(CRect(0, 0, width, height));
    // The manager points at the owner only while the pop-up runs; the call after DoModal gives it
    // the main window again.
    if (m_pMgr) m_pMgr->SetWndPtr(owner);
    open = popup;
    popup->DoModal();
    // Cleared before the delete, so the caller's pointer never refers to a freed pop-up.
    open = nullptr;
    if (m_pMgr) m_pMgr->SetWndPtr(AfxGetMainWnd());
    delete popup;
}

// The file gives user and password together; only the user code is kept, cut to 31 bytes.
void TakeRememberedUserCode() {
    CMyPasswordFile file;
    CString user, password;
    file.GetUserPassword(user, password);
    CopyFieldText(g_MyUserCode, 31, user);
}

// The buffer needs one byte more than maxBytes: a limit of 15 can write 16 bytes with the
// terminator.
void CopyFieldText(char* dst, size_t maxBytes, const CString& text) {
    CopyGbkBounded(dst, maxBytes, std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

}  // namespace datalink

CServerLoginDlg::CServerLoginDlg(UINT nIDTemplate, CWnd* pParent)
    : CLoginDlgBase(nIDTemplate, pParent), m_search(m_servers, m_tester) {
    m_font14.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "HelveticaNeueLT Pro 55 Roman");
    std::strcpy(m_szStatus, "请输入用户名及密码信息.");
    // The callback captures this, so the search must not outlive the dialog; the destructor stops
    // it first.
    m_search.onDone = [this](const std::vector<ServerNode>& ranked) { SearchDone(ranked); };
}

CServerLoginDlg::~CServerLoginDlg() {
    m_search.Stop();
    m_tester.SetCallBack(nullptr);
}

// ---- Operations for the bridge -------------------------------------------------------------------

void CServerLoginDlg::SetInputsEnabled(BOOL enable) {
    // An id the dialog's template does not contain gives no control and is passed over.
    for (UINT id : {1003u, 8000u, 101u, 1002u, 1204u, 1248u, 102u}) {
        if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(enable);
    }
}

void CServerLoginDlg::EnableInputs() {
    if (::IsWindow(m_hWnd)) SetInputsEnabled(TRUE);
}

void CServerLoginDlg::StartFastestSearch() {
    m_search.Start();
    // The state is asked for after Start rather than assumed, so a search that did not get going
    // is not shown as running.
    SearchRunning(m_search.Running());
}

// The first argument is ignored; the search gets only the delay and the load.
void CServerLoginDlg::OnSpeedResult(int, int delay, float load) {
    m_search.OnResult(delay, load);
}

// ---- Initialisation --------------------------------------------------------------------------------

void CServerLoginDlg::PrepareInputs(AutoChoiceAtStart autoChoice) {
    if (m_pProxy) m_tester.SetCallBack(m_pProxy);

    LoadServerList();

    {
        CMyPasswordFile file;
        CString user, password;
        file.GetUserPassword(user, password);
        m_editUser.SetWindowText(user);
        m_editPassword.SetWindowText(password);
    }

    const CString mainFile = datalink::ProgramFile("config_main.ini");
    CINIOperater main(mainFile);
    const COLORREF back = RGB(main.GetInt("登陆框", "CheckBox_Back_Col_R", 216),
                              main.GetInt("登陆框", "CheckBox_Back_Col_G", 216),
                              main.GetInt("登陆框", "CheckBox_Back_Col_B", 216));
    for (CXPCheckBox* box : {&m_chkRemember, &m_chkAutoSelect}) {
        box->SetBackColor(back);
        box->SetFontSize(100);
    }

    CINIOperater custom(datalink::ProgramFile("config_custom.ini"));
    // A missing key reads as 1, so searching is the default. The box stays disabled until the
    // search ends, and the search itself starts from the timer, after this method has returned.
    if (custom.GetInt(datalink::kLoginSection, "查找最快服务器", 1) != 0) {
        // The argument decides only whether the box is ticked; the search runs in both cases.
        if (autoChoice == AutoChoiceAtStart::Ticked) m_chkAutoSelect.SetCheck(1);
        m_cmbServer.EnableWindow(FALSE);
        SetProgressText("正在优选主站...");
        SetTimer(kSearchTimer, datalink::kNextTestPauseMs, nullptr);
    } else {
        // Without a search the saved default server is used, or the first of the list when no name
        // is saved. With neither, these globals keep their values.
        const CString name = custom.GetString(datalink::kBasicSection, "默认服务器", "");
        if (!name.IsEmpty()) {
            ServerLoginDlgCopyText(g_MyMainSvrIp, 15,
                                   custom.GetString(datalink::kBasicSection, "默认服务器IP", ""));
            m_cmbServer.SelectString(
                -1, custom.GetString(datalink::kBasicSection, "默认服务器", datalink::kDefaultServerName));
            g_MyMainSvrPort = static_cast<SHORT>(
                custom.GetInt(datalink::kBasicSection, "默认服务器PORT", datalink::kDefaultServerPort));
        } else if (!m_servers.empty()) {
            ServerLoginDlgCopyText(g_MyMainSvrName, 63, m_servers[0].szName);
            ServerLoginDlgCopyText(g_MyMainSvrIp, 15, m_servers[0].szIp);
            g_MyMainSvrPort = static_cast<SHORT>(m_servers[0].nPort);
        }
    }

    m_chkRemember.SetCheck(GetLoginPswSaveFlag() != 0 ? 1 : 0);
}

void CServerLoginDlg::DoDataExchange(CDataExchange* pDX) {
    CLoginDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, 1003, m_cmbServer);
    DDX_Control(pDX, 8000, m_editUser);
    DDX_Control(pDX, 1002, m_editPassword);
    DDX_Control(pDX, 1204, m_chkRemember);
    DDX_Control(pDX, 1248, m_chkAutoSelect);
    DDX_Control(pDX, 8024, m_stcStatus);
}

void CServerLoginDlg::LoadServerList() {
    m_servers = datalink::ReadLoginServers();
    // The names are added in list order, and AppendNewServersToBox later takes the box's count as
    // the index of the first name still to add.
    for (const ServerNode& node : m_servers) m_cmbServer.AddString(node.szName);
    ApplyChosenServer();
}

void CServerLoginDlg::ApplyChosenServer() {
    // An empty list has no entry to index, so the saved settings are left as they are.
    if (m_servers.empty()) return;
    const int index = datalink::SavedServerIndex(m_servers.size());
    const ServerNode& node = m_servers[static_cast<size_t>(index)];
    datalink::WriteChosenServer(node.szName, node.szIp, node.nPort);
    datalink::CopyServerSettings(index);
}

// ---- Server choice --------------------------------------------------------------------------------

void CServerLoginDlg::ServerChosen(const ServerNode& node) {
    // The global port is signed 16 bits wide: 40000 is held as -25536 and gives 40000 again when
    // cast to unsigned short.
    g_MyMainSvrPort = static_cast<SHORT>(node.nPort);
    ServerLoginDlgCopyText(g_MyMainSvrIp, 15, node.szIp);
    UpdateServerBox([&] {
        // Appended before the selection, since the chosen server may be one the box does not list
        // yet.
        AppendNewServersToBox();
        m_cmbServer.SelectString(-1, node.szName);
    });

    int last = 0;
    // With equal names the last one counts: for A, B, A and a chosen A the index written is 2. A
    // name not in the list writes 0.
    for (size_t i = 0; i < m_servers.size(); ++i)
        if (std::strcmp(m_servers[i].szName, node.szName) == 0) last = static_cast<int>(i);
    datalink::WriteChosenServer(node.szName, node.szIp, node.nPort);
    datalink::WriteServerIndex(last);
    // In a hidden dialog the choice is stored, but the box's enabled state and the progress text
    // are left alone.
    if (IsWindowVisible()) {
        m_cmbServer.EnableWindow(TRUE);
        SetProgressText("");
    }
}

void CServerLoginDlg::UpdateServerBox(const std::function<void()>& change) {
    // Turning drawing back on shows a window, as Windows does; the box stays as hidden as it was.
    const BOOL shown = m_cmbServer.IsWindowVisible();
    // Drawing is off during the change, so adding many names does not repaint the box for each
    // one.
    m_cmbServer.SetRedraw(FALSE);
    change();
    m_cmbServer.SetRedraw(TRUE);
    if (!shown) m_cmbServer.ShowWindow(SW_HIDE);
    m_cmbServer.Invalidate();
}

void CServerLoginDlg::AppendNewServersToBox() {
    // With 3 names in the box and 5 servers in the list, entries 3 and 4 are added. The lower
    // bound of 0 covers the negative count that stands for an error.
    for (size_t i = static_cast<size_t>(std::max(0, m_cmbServer.GetCount())); i < m_servers.size(); ++i)
        m_cmbServer.AddString(m_servers[i].szName);
}

void CServerLoginDlg::SelectSavedServer() {
    m_cmbServer.SelectString(-1, datalink::ApplyFallbackServer());
}

// The list comes best first, so only its front is looked at; when that is missing or unusable, the
// fallback server is selected. SearchSettled comes last in both cases, when the server is already
// decided.
void CServerLoginDlg::SearchDone(const std::vector<ServerNode>& ranked) {
    SearchRunning(false);
    if (!ranked.empty() && datalink::IsUsableServer(ranked.front())) {
        ServerChosen(ranked.front());
    } else {
        SelectSavedServer();
        if (IsWindowVisible()) {
            m_cmbServer.EnableWindow(TRUE);
            SetProgressText("");
        }
    }
    SearchSettled();
}

void CServerLoginDlg::RunSpeedTestDialog(bool networkChoice) {
    // The speed-test dialog works on the list the search walks: the search ends first.
    m_search.Stop();
    SearchRunning(false);
    // Either the factory or the dialog it returns may be null; then nothing opens, but the box is
    // still refreshed.
    if (datalink::SpeedTestDialogFactory factory = datalink::GetSpeedTestDialogFactory()) {
        if (std::unique_ptr<datalink::SpeedTestDialog> dialog = factory(m_servers, this)) {
            dialog->SetNetworkChoice(networkChoice);
            dialog->DoModal();
        }
    }
    // The dialog works on m_servers itself and may have added servers to it.
    UpdateServerBox([&] { AppendNewServersToBox(); });
}

// ---- Network settings and proxy test -----------------------------------------------------------

void CServerLoginDlg::NetworkSettings() {
    CDlgNetSetting dialog(nullptr);
    // Any answer but OK leaves the proxy settings unchanged and starts no test.
    if (dialog.DoModal() != IDOK) return;
    g_MyProxyType = dialog.CheckedProxyType();
    ServerLoginDlgCopyText(g_MyProxyAddr, sizeof g_MyProxyAddr - 1, dialog.m_strServer);
    g_MyProxyPort = static_cast<SHORT>(dialog.m_nPort);
    ServerLoginDlgCopyText(g_MyProxyUserName, 31, dialog.m_strUser);
    ServerLoginDlgCopyText(g_MyProxyUserPw, 31, dialog.m_strPassword);

    datalink::ProxySettings settings;
    // Filled from the globals, not from the dialog, so the file stores the same shortened texts
    // that the program uses.
    settings.address = g_MyProxyAddr;
    settings.port = static_cast<unsigned short>(g_MyProxyPort);
    settings.user = g_MyProxyUserName;
    settings.password = g_MyProxyUserPw;
    settings.type = g_MyProxyType;
    datalink::WriteProxySettings(settings);
    StartProxyTest();
}

void CServerLoginDlg::StartProxyTest() {
    // The dialog serves its test socket's notifications itself.
    if (::IsWindow(m_hWnd)) m_proxyTest.m_hNotifyWnd = m_hWnd;
    m_proxyTest.DisConnect();
    // Reset after the old connection is dropped and before the new one starts, so the new test
    // neither inherits the old result nor loses an early one of its own.
    m_proxyTest.ResetTestState();
    m_nProxyTicks = 0;
    m_proxyTest.SetAddress(g_MyProxyAddr, g_MyProxyPort);
    m_proxyTest.ConnectSvr();
    m_bProxyTesting = 1;
    // Setting the timer again under the same id restarts it, so a second test does not add a
    // second timer.
    SetTimer(kProxyTimer, 500, nullptr);
}

void CServerLoginDlg::ProxyTick() {
    // Ignores a tick that arrives after the test has ended.
    if (!m_bProxyTesting) return;
    ++m_nProxyTicks;
    switch (m_proxyTest.GetTestState()) {
        case 0:
            // The test gives up on the first tick past the limit: a limit of 10, for example,
            // would allow 11 ticks of 500 ms, or 5.5 seconds.
            if (m_nProxyTicks <= kProxyTickLimit) return;
            // The timer and the flag are cleared before the prompt, so that ticks served while it
            // is open cannot bring up another.
            KillTimer(kProxyTimer);
            m_bProxyTesting = 0;
            ShowPrompt("连接代理服务器超时.");
            return;
        case 1:
            KillTimer(kProxyTimer);
            m_bProxyTesting = 0;
            ShowPrompt("成功连接代理服务器.");
            return;
        default:
            KillTimer(kProxyTimer);
            m_bProxyTesting = 0;
            ShowPrompt("连接代理服务器失败.");
            return;
    }
}

// ---- Web pop-ups ---------------------------------------------------------------------------------

void CServerLoginDlg::OpenWebPopup(long kind, const char* caption, int width, int height) {
    datalink::RunWebPopup(this, m_pPopup, kind, caption, width, height);
}

void CServerLoginDlg::CloseWebPopup() {
    // The pop-up is only asked to close; RunWebPopup deletes it once DoModal has returned.
    if (m_pPopup && ::IsWindow(m_pPopup->m_hWnd)) m_pPopup->SendMessage(WM_CLOSE);
}

// The record is a pointer carried in the message, so it must stay valid during the call. Its texts
// are copied first, before closing the pop-up can affect the page they came from.
void CServerLoginDlg::FillAccount(WPARAM record, bool remember) {
    const auto* account = reinterpret_cast<const WEB_ACCOUNT_INFO*>(record);
    if (!account) return;
    const CString user = RecordField(account->szUser, sizeof account->szUser);
    const CString password = RecordField(account->szPassword, sizeof account->szPassword);
    // Without remember the fields are filled, nothing is stored and the pop-up stays open.
    if (!remember) {
        m_editPassword.SetWindowText(password);
        m_editUser.SetWindowText(user);
        AccountFilled();
        return;
    }
    CMyPasswordFile file;
    file.SetUserPassword(user, password);
    file.Save();
    CloseWebPopup();
    CString storedUser, storedPassword;
    // Read back from the password object, so the fields show the account as it is kept there.
    file.GetUserPassword(storedUser, storedPassword);
    m_editUser.SetWindowText(storedUser);
    m_editPassword.SetWindowText(storedPassword);
}

// ---- Messages ------------------------------------------------------------------------------------

const platform::ui::MessageTable* CServerLoginDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CServerLoginDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CServerLoginDlg::NetworkSettings>(datalink::IDC_NETWORK_SETTINGS),
        Map::Command<&CServerLoginDlg::OnAutoSelectClicked>(datalink::IDC_AUTO_SELECT),
        Map::Command<&CServerLoginDlg::OnCloseButton>(datalink::IDC_LOGIN_CLOSE),
        Map::Message<&CServerLoginDlg::OnWebClosePopup>(webhost::WM_WEB_CLOSE_POPUP),
        Map::Message<&CServerLoginDlg::OnWebFillAccount>(webhost::WM_WEB_FILL_ACCOUNT),
        Map::Message<&CServerLoginDlg::OnWebSaveAccount>(webhost::WM_WEB_SAVE_ACCOUNT),
        Map::Message<&CServerLoginDlg::OnConnectFailed>(WM_LOGIN_CONNECT_FAILED),
        Map::Message<&CServerLoginDlg::OnServerChosenMessage>(datalink::WM_SERVER_CHOSEN),
    };
    // Built once, on first use, and linked to the base class's table, so the base's entries stay
    // in force.
    static const platform::ui::MessageTable kTable(kEntries, CLoginDlgBase::GetMessageTable());
    return &kTable;
}

void CServerLoginDlg::OnAutoSelectClicked() {
    if (m_chkAutoSelect.GetCheck()) {
        m_cmbServer.EnableWindow(FALSE);
        SetProgressText("正在优选站点...");
        // The same timer as at start-up; ticking the box again before it fires restarts the wait
        // instead of starting two searches.
        SetTimer(kSearchTimer, datalink::kNextTestPauseMs, nullptr);
    } else {
        m_cmbServer.EnableWindow(TRUE);
    }
}

void CServerLoginDlg::OnCloseButton() {
    EndDialog(IDCANCEL);
}

LRESULT CServerLoginDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT served = 0;
    // Socket notifications are tried first, and those served go no further. The proxy test depends
    // on this, because its socket notifies this window.
    if (CClientSocket::HandleNotifyMessage(message, wParam, lParam, &served)) return served;
    return CLoginDlgBase::WindowProc(message, wParam, lParam);
}

LRESULT CServerLoginDlg::OnWebClosePopup(WPARAM, LPARAM) {
    CloseWebPopup();
    return 0;
}

LRESULT CServerLoginDlg::OnWebFillAccount(WPARAM wParam, LPARAM) {
    FillAccount(wParam, false);
    return 0;
}

LRESULT CServerLoginDlg::OnWebSaveAccount(WPARAM wParam, LPARAM) {
    FillAccount(wParam, true);
    return 0;
}

LRESULT CServerLoginDlg::OnConnectFailed(WPARAM, LPARAM) {
    SetProgressText("连接行情服务器失败!");
    // The inputs are enabled again so that the user can make another attempt.
    EnableInputs();
    return 0;
}

LRESULT CServerLoginDlg::OnServerChosenMessage(WPARAM wParam, LPARAM) {
    // A null pointer is ignored; otherwise the server is used only during this call and the
    // pointer is not kept.
    if (wParam) ServerChosen(*reinterpret_cast<const ServerNode*>(wParam));
    return 0;
}

void CServerLoginDlg::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
        case kProxyTimer:
            ProxyTick();
            break;
        case kSearchTimer:
            // Stopped before the search starts, which makes the timer fire once; left running, it
            // would start the search over and over.
            KillTimer(kSearchTimer);
            StartFastestSearch();
            break;
        default:
            break;
    }
    // The base class gets every timer event, including the two handled here.
    CLoginDlgBase::OnTimer(nIDEvent);
}
