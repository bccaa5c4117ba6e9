#include "src/datalink/CustomLoginDlg.h"

#include "src/datalink/ButtonHperlink.h"
#include "src/datalink/ButtonMyPicture.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/LoginResources.h"
#include "src/datalink/LoginSettings.h"
#include "src/datalink/NetDialogs.h"
#include "src/datalink/PasswordFile.h"
#include "src/datalink/ServerList.h"
#include "src/datalink/SessionLinks.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/basekit/PathUtil.h"
#include "src/basekit/SkinImage.h"
#include "src/shellhost/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"
#include "outside/webhost/PageBridge.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/core/Profile.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Msg.h"
#include "platform/user/Window.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>

IMPLEMENT_DYNAMIC(CCustomLoginDlg, CDialog)

namespace {

constexpr UINT WM_WEB_USER_QUERY = 1227;
constexpr UINT WM_LOGIN_CONNECT_FAILED = 18165;
constexpr COLORREF kSpeedLinkColour = RGB(60, 55, 233);
constexpr COLORREF kPasswordLinkColour = RGB(192, 2, 25);
constexpr COLORREF kRegisterKey = RGB(0, 255, 0);

void CopyText(char* dst, size_t maxBytes, const CString& text) {
    datalink::CopyGbkBounded(dst, maxBytes,
                             std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

// A text field of a page's account record: at most `size` bytes, up to its terminator.
CString RecordField(const char* field, size_t size) {
    return CString(std::string(field, strnlen(field, size)).c_str());
}

// ---- Dragging by the page ----------------------------------------------------------------------

struct DragHook {
    WNDPROC oldProc = nullptr;
    HWND target = nullptr;
};

std::map<HWND, DragHook>& DragHooks() {
    static std::map<HWND, DragHook> hooks;
    return hooks;
}

LRESULT CALLBACK PageDragProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = DragHooks().find(hwnd);
    if (it == DragHooks().end()) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    const DragHook hook = it->second;
    if (msg == WM_NCDESTROY) {
        DragHooks().erase(it);
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.oldProc));
        return ::CallWindowProc(hook.oldProc, hwnd, msg, wParam, lParam);
    }
    if (msg == WM_MOUSEACTIVATE && hook.target && ::IsWindow(hook.target)) {
        RECT strip{};
        ::GetWindowRect(hook.target, &strip);
        strip.bottom = strip.top + CCustomLoginDlg::kDragStrip;
        POINT cursor{};
        ::GetCursorPos(&cursor);
        if (::PtInRect(&strip, cursor))
            ::PostMessage(hook.target, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
        return MA_ACTIVATE;
    }
    return ::CallWindowProc(hook.oldProc, hwnd, msg, wParam, lParam);
}

BOOL CALLBACK FindContentWindow(HWND hwnd, LPARAM lParam) {
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof name);
    if (std::strcmp(name, CmyWebBrowser2::kContentClass) != 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

}  // namespace

namespace datalink {

HWND DragTargetOf(HWND content) {
    auto it = DragHooks().find(content);
    return it == DragHooks().end() ? nullptr : it->second.target;
}

}  // namespace datalink

CCustomLoginDlg::CCustomLoginDlg(CWnd* pParent)
    : CLoginDlgBase(datalink::IDD_CUSTOM_LOGIN, pParent), m_search(m_servers, m_tester) {
    m_lpDialogTemplate = platform::ui::FindDialogTemplate(datalink::LoginResources(),
                                                          MAKEINTRESOURCE(datalink::IDD_CUSTOM_LOGIN));
    m_pBkImage = new CSkinImage;
    m_pBtnClose = new CButtonMyPicture;
    m_pBtnLogin = new CButtonMyPicture;
    m_pBtnLogin2 = new CButtonMyPicture;
    m_pBtnRegister = new CButtonMyPicture;
    m_pLinkSpeed = new CButtonHperlink;
    m_pLinkNetwork = new CButtonHperlink;
    m_pLinkPassword = new CButtonHperlink;
    m_pLinkSpeed->m_clrText = kSpeedLinkColour;
    m_pLinkNetwork->m_clrText = kSpeedLinkColour;
    m_pLinkPassword->m_clrText = kPasswordLinkColour;
    m_font14.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "HelveticaNeueLT Pro 55 Roman");
    std::strcpy(m_szStatus, "请输入用户名及密码信息.");
    m_search.onDone = [this](const std::vector<ServerNode>& ranked) { SearchDone(ranked); };
    g_need_scroll = 0;
}

CCustomLoginDlg::~CCustomLoginDlg() {
    m_search.Stop();
    m_tester.SetCallBack(nullptr);
    delete m_pBtnClose;
    delete m_pBtnLogin;
    delete m_pBtnLogin2;
    delete m_pBtnRegister;
    delete m_pLinkSpeed;
    delete m_pLinkNetwork;
    delete m_pLinkPassword;
    delete m_pBkImage;
}

void CCustomLoginDlg::SetBkImage(int index, CString path) {
    if (index == 0 && m_pBkImage) m_pBkImage->LoadImageA(path);
}

void CCustomLoginDlg::SetBtnImage(int index, CString path) {
    if (index < 1 || index > 6) return;
    CBitmap& bitmap = m_bitmaps[index - 1];
    bitmap.DeleteObject();
    if (HANDLE image = ::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)) bitmap.Attach(image);
}

void CCustomLoginDlg::DrawPosImage(CDC* dc, CBitmap* bitmap, CPoint at) {
    if (!dc || !bitmap || !bitmap->GetSafeHandle()) return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(bitmap);
    BITMAP info{};
    bitmap->GetBitmap(&info);
    dc->BitBlt(at.x, at.y, info.bmWidth, info.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CCustomLoginDlg::DoDataExchange(CDataExchange* pDX) {
    CLoginDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, 1003, m_cmbServer);
    DDX_Control(pDX, 8000, m_editUser);
    DDX_Control(pDX, 1002, m_editPassword);
    DDX_Control(pDX, 1204, m_chkRemember);
    DDX_Control(pDX, 1248, m_chkAutoSelect);
    DDX_Control(pDX, 101, *m_pBtnLogin);
    DDX_Control(pDX, 102, *m_pBtnLogin2);
    DDX_Control(pDX, 8001, *m_pBtnClose);
    DDX_Control(pDX, 108, *m_pLinkSpeed);
    DDX_Control(pDX, 107, *m_pLinkNetwork);
    DDX_Control(pDX, 8005, *m_pLinkPassword);
    DDX_Control(pDX, 8024, m_stcStatus);
    DDX_Control(pDX, 109, *m_pBtnRegister);
}

// ---- Operations for the bridge -------------------------------------------------------------------

void CCustomLoginDlg::SetProgressText(CString) {}

void CCustomLoginDlg::ShowPrompt(const char*) {}

void CCustomLoginDlg::SetInputsEnabled(BOOL enable) {
    for (UINT id : {1003u, 8000u, 101u, 1002u, 1204u, 1248u, 102u}) {
        if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(enable);
    }
}

void CCustomLoginDlg::EnableInputs() {
    if (::IsWindow(m_hWnd)) SetInputsEnabled(TRUE);
}

void CCustomLoginDlg::StartFastestSearch() {
    m_search.Start();
}

void CCustomLoginDlg::OnSpeedResult(int, int delay, float load) {
    m_search.OnResult(delay, load);
}

// ---- Initialisation --------------------------------------------------------------------------------

BOOL CCustomLoginDlg::OnInitDialog() {
    g_need_scroll = 0;
    CLoginDlgBase::OnInitDialog();
    m_stcStatus.ShowWindow(SW_HIDE);

    struct Picture {
        CButtonMyPicture* button;
        int bitmap;
    };
    for (const Picture& p : {Picture{m_pBtnClose, 4}, Picture{m_pBtnLogin, 1}, Picture{m_pBtnLogin2, 6}}) {
        p.button->m_pBitmap = &m_bitmaps[p.bitmap - 1];
        p.button->m_bTransparent = 0;
        p.button->SizeToBitmap();
    }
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
    if (custom.GetInt(datalink::kLoginSection, "查找最快服务器", 1) != 0) {
        m_chkAutoSelect.SetCheck(1);
        m_cmbServer.EnableWindow(FALSE);
        SetProgressText("正在优选主站...");
        SetTimer(kSearchTimer, datalink::kNextTestPauseMs, nullptr);
    } else {
        const CString name = custom.GetString(datalink::kBasicSection, "默认服务器", "");
        if (!name.IsEmpty()) {
            CopyText(g_MyMainSvrIp, 15, custom.GetString(datalink::kBasicSection, "默认服务器IP", ""));
            m_cmbServer.SelectString(
                -1, custom.GetString(datalink::kBasicSection, "默认服务器", datalink::kDefaultServerName));
            g_MyMainSvrPort = static_cast<SHORT>(
                custom.GetInt(datalink::kBasicSection, "默认服务器PORT", datalink::kDefaultServerPort));
        } else if (!m_servers.empty()) {
            CopyText(g_MyMainSvrName, 63, m_servers[0].szName);
            CopyText(g_MyMainSvrIp, 15, m_servers[0].szIp);
            g_MyMainSvrPort = static_cast<SHORT>(m_servers[0].nPort);
        }
    }

    m_chkRemember.SetCheck(GetLoginPswSaveFlag() != 0 ? 1 : 0);

    m_pBtnRegister->m_pBitmap = &m_bitmaps[4];
    m_pBtnRegister->m_bTransparent = 1;
    m_pBtnRegister->m_clrTransparent = kRegisterKey;
    m_pBtnRegister->SizeToBitmap();

    for (CWnd* control :
         std::initializer_list<CWnd*>{&m_cmbServer, &m_editUser, &m_editPassword, &m_chkRemember,
                                      &m_chkAutoSelect, m_pBtnLogin, m_pBtnLogin2, m_pBtnClose, m_pLinkSpeed,
                                      m_pLinkNetwork, m_pLinkPassword, m_pBtnRegister, &m_stcStatus})
        control->ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);

    m_browser.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0);
    char base[260] = {};
    const std::string urls = util::GetModulePathEx("vexourl.ini");
    ::GetPrivateProfileString("VEXOURL", "MSGSERVER", "", base, sizeof base, urls.c_str());
    if (base[0]) {
        m_browser.Navigate(CString(base) + kLoginPagePath);
    } else {
        // No web service is configured: say so on the page; the quote login runs all the same.
        m_browser.LoadHTML(
            "<html><head><meta charset=\"gbk\"></head><body style=\"background:#10243e;color:#f0f0f0;"
            "font:14px sans-serif\"><p style=\"margin:24px\">未配置网页服务地址 (vexourl.ini "
            "VEXOURL/MSGSERVER)，"
            "无法显示登录页面。</p></body></html>");
    }
    if (::IsWindow(m_browser.m_hWnd)) {
        CRect client;
        GetClientRect(&client);
        m_browser.MoveWindow(&client, FALSE);
        m_browser.ShowWindow(SW_SHOW);
        SetTimer(kDragTimer, 1000, nullptr);
    }

    const std::string vexo = util::GetModulePathEx("vexo.ini");
    const int width = static_cast<int>(::GetPrivateProfileInt("USER", "LOGIN_WIDTH", 780, vexo.c_str()));
    const int height = static_cast<int>(::GetPrivateProfileInt("USER", "LOGIN_HEIGHT", 417, vexo.c_str()));
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();

    OnOK();
    return TRUE;
}

void CCustomLoginDlg::LoadServerList() {
    m_servers = datalink::ReadLoginServers();
    for (const ServerNode& node : m_servers) m_cmbServer.AddString(node.szName);
    ApplyChosenServer();
}

void CCustomLoginDlg::ApplyChosenServer() {
    if (m_servers.empty()) return;
    const int index = datalink::SavedServerIndex(m_servers.size());
    const ServerNode& node = m_servers[static_cast<size_t>(index)];
    datalink::WriteChosenServer(node.szName, node.szIp, node.nPort);
    datalink::CopyServerSettings(index);
}

// ---- Login ---------------------------------------------------------------------------------------

void CCustomLoginDlg::OnOK() {
    DoLogin();
}

void CCustomLoginDlg::DoLogin() {
    UpdateData(TRUE);
    CString user, password;
    if (!datalink::ReadQuoteAccount(user, password)) return;
    user.Trim();
    password.Trim();
    if (const char* problem = datalink::AccountLengthProblem(user, password)) {
        ShowPrompt(problem);
        return;
    }
    datalink::StoreLoginAccount(user, password, m_chkRemember.GetCheck() != 0);

    CString serverName;
    m_cmbServer.GetWindowText(serverName);
    serverName.Trim();
    int index = -1;
    for (size_t i = 0; i < m_servers.size(); ++i) {
        if (serverName.CompareNoCase(m_servers[i].szName) == 0) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        ShowPrompt("主站地址不正确,请重新选择!");
        return;
    }
    const ServerNode& node = m_servers[static_cast<size_t>(index)];
    CopyText(g_MyMainSvrIp, 15, node.szIp);
    g_MyMainSvrPort = static_cast<SHORT>(node.nPort);
    CopyText(g_MyMainSvrName, 63, serverName);

    datalink::TakeMachineIdentifier();

    datalink::WriteChosenServer(g_MyMainSvrName, g_MyMainSvrIp, static_cast<unsigned short>(g_MyMainSvrPort));
    CINIOperater(datalink::ProgramFile("config_main.ini"))
        .WriteInt(datalink::kLoginSection, "HQ类型", g_MyHQType);
    CINIOperater(datalink::ProgramFile("config_custom.ini"))
        .WriteInt(datalink::kLoginSection, "查找最快服务器", m_chkAutoSelect.GetCheck() ? 1 : 0);

    SetInputsEnabled(FALSE);
    SetProgressText("正在连接服务器...");
    datalink::WriteServerIndex(index);
    ApplyChosenServer();

    datalink::ConnectQuoteSession(m_pChildView);
}

// ---- Server choice --------------------------------------------------------------------------------

void CCustomLoginDlg::ServerChosen(const ServerNode& node) {
    g_MyMainSvrPort = static_cast<SHORT>(node.nPort);
    CopyText(g_MyMainSvrIp, 15, node.szIp);
    UpdateServerBox([&] {
        AppendNewServersToBox();
        m_cmbServer.SelectString(-1, node.szName);
    });

    int last = 0;
    for (size_t i = 0; i < m_servers.size(); ++i)
        if (std::strcmp(m_servers[i].szName, node.szName) == 0) last = static_cast<int>(i);
    datalink::WriteChosenServer(node.szName, node.szIp, node.nPort);
    datalink::WriteServerIndex(last);
    if (IsWindowVisible()) {
        m_cmbServer.EnableWindow(TRUE);
        SetProgressText("");
    }
}

void CCustomLoginDlg::UpdateServerBox(const std::function<void()>& change) {
    // Turning drawing back on shows a window, as Windows does; the box stays as hidden as it was.
    const BOOL shown = m_cmbServer.IsWindowVisible();
    m_cmbServer.SetRedraw(FALSE);
    change();
    m_cmbServer.SetRedraw(TRUE);
    if (!shown) m_cmbServer.ShowWindow(SW_HIDE);
    m_cmbServer.Invalidate();
}

void CCustomLoginDlg::AppendNewServersToBox() {
    for (size_t i = static_cast<size_t>(std::max(0, m_cmbServer.GetCount())); i < m_servers.size(); ++i)
        m_cmbServer.AddString(m_servers[i].szName);
}

void CCustomLoginDlg::SelectSavedServer() {
    m_cmbServer.SelectString(-1, datalink::ApplyFallbackServer());
}

void CCustomLoginDlg::SearchDone(const std::vector<ServerNode>& ranked) {
    if (!ranked.empty() && datalink::IsUsableServer(ranked.front())) {
        ServerChosen(ranked.front());
        return;
    }
    SelectSavedServer();
    if (IsWindowVisible()) {
        m_cmbServer.EnableWindow(TRUE);
        SetProgressText("");
    }
}

void CCustomLoginDlg::RunSpeedTest(bool networkChoice) {
    // The speed-test dialog works on the list the search walks: the search ends first.
    m_search.Stop();
    if (datalink::SpeedTestDialogFactory factory = datalink::GetSpeedTestDialogFactory()) {
        std::unique_ptr<datalink::SpeedTestDialog> dialog = factory(m_servers, this);
        if (dialog) {
            dialog->SetNetworkChoice(networkChoice);
            dialog->DoModal();
        }
        UpdateServerBox([&] { AppendNewServersToBox(); });
        DoLogin();
        return;
    }
    DoLogin();
}

// ---- Network settings and proxy test -----------------------------------------------------------

void CCustomLoginDlg::NetworkSettings() {
    CDlgNetSetting dialog(nullptr);
    if (dialog.DoModal() != IDOK) return;
    g_MyProxyType = dialog.CheckedProxyType();
    CopyText(g_MyProxyAddr, sizeof g_MyProxyAddr - 1, dialog.m_strServer);
    g_MyProxyPort = static_cast<SHORT>(dialog.m_nPort);
    CopyText(g_MyProxyUserName, 31, dialog.m_strUser);
    CopyText(g_MyProxyUserPw, 31, dialog.m_strPassword);

    datalink::ProxySettings settings;
    settings.address = g_MyProxyAddr;
    settings.port = static_cast<unsigned short>(g_MyProxyPort);
    settings.user = g_MyProxyUserName;
    settings.password = g_MyProxyUserPw;
    settings.type = g_MyProxyType;
    datalink::WriteProxySettings(settings);
    StartProxyTest();
}

void CCustomLoginDlg::StartProxyTest() {
    // The dialog serves its test socket's notifications itself.
    if (::IsWindow(m_hWnd)) m_proxyTest.m_hNotifyWnd = m_hWnd;
    m_proxyTest.DisConnect();
    m_proxyTest.ResetTestState();
    m_nProxyTicks = 0;
    m_proxyTest.SetAddress(g_MyProxyAddr, g_MyProxyPort);
    m_proxyTest.ConnectSvr();
    m_bProxyTesting = 1;
    SetTimer(kProxyTimer, 500, nullptr);
}

void CCustomLoginDlg::ProxyTick() {
    if (!m_bProxyTesting) return;
    ++m_nProxyTicks;
    switch (m_proxyTest.GetTestState()) {
        case 0:
            if (m_nProxyTicks <= kProxyTickLimit) return;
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

void CCustomLoginDlg::OpenWebPopup(long kind, const char* caption, int width, int height) {
    auto* popup = new CPopDlgForPaneView(new CWebPageMngCtrl(kind), caption, this);
    popup->set_window_rect(CRect(0, 0, width, height));
    if (m_pMgr) m_pMgr->SetWndPtr(this);
    m_pPopup = popup;
    popup->DoModal();
    m_pPopup = nullptr;
    if (m_pMgr) m_pMgr->SetWndPtr(AfxGetMainWnd());
    delete popup;
}

void CCustomLoginDlg::CloseWebPopup() {
    if (m_pPopup && ::IsWindow(m_pPopup->m_hWnd)) m_pPopup->SendMessage(WM_CLOSE);
}

void CCustomLoginDlg::FillAccount(const WPARAM record, bool remember) {
    const auto* account = reinterpret_cast<const WEB_ACCOUNT_INFO*>(record);
    if (!account) return;
    const CString user = RecordField(account->szUser, sizeof account->szUser);
    const CString password = RecordField(account->szPassword, sizeof account->szPassword);
    if (!remember) {
        m_editUser.SetWindowText(user);
        m_editPassword.SetWindowText(password);
        CloseWebPopup();
        return;
    }
    CMyPasswordFile file;
    file.SetUserPassword(user, password);
    file.Save();
    CloseWebPopup();
    CString storedUser, storedPassword;
    file.GetUserPassword(storedUser, storedPassword);
    m_editUser.SetWindowText(storedUser);
    m_editPassword.SetWindowText(storedPassword);
}

// ---- Messages ------------------------------------------------------------------------------------

BOOL CCustomLoginDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    switch (id) {
        case 101:
        case 102:
            DoLogin();
            return TRUE;
        case 107:
            NetworkSettings();
            return TRUE;
        case 108:
            RunSpeedTest(false);
            return TRUE;
        case 1248:
            if (m_chkAutoSelect.GetCheck()) {
                m_cmbServer.EnableWindow(FALSE);
                SetProgressText("正在优选站点...");
                SetTimer(kSearchTimer, datalink::kNextTestPauseMs, nullptr);
            } else {
                m_cmbServer.EnableWindow(TRUE);
            }
            return TRUE;
        case 8001:
            EndDialog(IDCANCEL);
            return TRUE;
        case 8005: {
            CMyPasswordFile file;
            CString user, password;
            file.GetUserPassword(user, password);
            CopyText(g_MyUserCode, 31, user);
            OpenWebPopup(7, "修改密码", 670, 430);
            return TRUE;
        }
        case 109: {
            int width = 684, height = 500;
            if (g_UseGJSHQ) {
                width = g_MySysVerType == 702 ? 636 : 568;
                height = g_MySysVerType == 702 ? 500 : 353;
            } else if (g_MySysVerType == 301 || g_MySysVerType == 805) {
                width = 636;
            }
            OpenWebPopup(73, " ", width, height);
            return TRUE;
        }
        case 3385:
            RunSpeedTest(false);
            break;
        case 3386:
            RunSpeedTest(true);
            break;
        default:
            break;
    }
    return CLoginDlgBase::OnCommand(wParam, lParam);
}

LRESULT CCustomLoginDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT served = 0;
    if (CClientSocket::HandleNotifyMessage(message, wParam, lParam, &served)) return served;
    switch (message) {
        case webhost::WM_WEB_CLOSE_POPUP:
            CloseWebPopup();
            return 0;
        case webhost::WM_WEB_FILL_ACCOUNT:
            FillAccount(wParam, false);
            return 0;
        case webhost::WM_WEB_SAVE_ACCOUNT:
            FillAccount(wParam, true);
            return 0;
        case webhost::WM_WEB_USER_READY:
            m_bWebUserReady = 1;
            return 0;
        case WM_WEB_USER_QUERY:
            return m_bWebUserReady;
        case WM_LOGIN_CONNECT_FAILED:
            SetProgressText("连接行情服务器失败!");
            EnableInputs();
            return 0;
        case datalink::WM_SERVER_CHOSEN:
            if (wParam) ServerChosen(*reinterpret_cast<const ServerNode*>(wParam));
            return 0;
        default:
            return CLoginDlgBase::WindowProc(message, wParam, lParam);
    }
}

void CCustomLoginDlg::HookPageDrag() {
    HWND content = nullptr;
    ::EnumChildWindows(m_hWnd, &FindContentWindow, reinterpret_cast<LPARAM>(&content));
    if (!content || DragHooks().count(content)) return;
    DragHook hook;
    hook.target = m_hWnd;
    hook.oldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(content, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PageDragProc)));
    DragHooks()[content] = hook;
}

void CCustomLoginDlg::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
        case kProxyTimer:
            ProxyTick();
            break;
        case kSearchTimer:
            KillTimer(kSearchTimer);
            StartFastestSearch();
            break;
        case kDragTimer:
            KillTimer(kDragTimer);
            HookPageDrag();
            break;
        default:
            break;
    }
    CLoginDlgBase::OnTimer(nIDEvent);
}

void CCustomLoginDlg::OnSize(UINT nType, int cx, int cy) {
    CLoginDlgBase::OnSize(nType, cx, cy);
    if (::IsWindow(m_browser.m_hWnd)) m_browser.MoveWindow(0, 0, cx, cy, FALSE);
}

BOOL CCustomLoginDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CCustomLoginDlg::OnPaint() {
    CPaintDC dc(this);  // validates; the browser covers the dialog
}

HBRUSH CCustomLoginDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    const bool box = id == 1204 || id == 1248 || id == 8003 || id == 8004;
    if (box) pDC->SelectObject(&m_font14);
    if (box || nCtlColor == WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CLoginDlgBase::OnCtlColor(pDC, pWnd, nCtlColor);
}
