/*
 * Runs a login dialog whose visible face is a web page, while the native controls stay hidden and
 * still hold the server name and the options. OnInitDialog prepares those controls, shows the
 * dialog with its own skin and then creates the page over it. DoLogin reads the account, finds the
 * chosen server in m_servers, copies it into the global server fields and starts the quote
 * connection; without a match it can wait for a server search, and SearchSettled then calls it
 * again. Because the page covers the dialog, the page's content window is subclassed so that its
 * top strip drags the dialog.
 */
#include "src/datalink/CustomLoginDlg.h"
#include "platform/core/TimedTrace.h"

#include "src/datalink/ButtonHperlink.h"
#include "src/datalink/ButtonMyPicture.h"
#include "src/datalink/DataSocket.h"
#include "src/appstate/CommandIds.h"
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
#include "src/panelbase/PopDlgForPaneView.h"

#include "outside/htmlpanes/WebPageMngCtrl.h"
#include "outside/webhost/OccManager.h"
#include "outside/webhost/PageBridge.h"
#include "platform/afx/MessageTable.h"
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

IMPLEMENT_DYNAMIC(CCustomLoginDlg, CPictureLoginDlg)

namespace {

constexpr UINT WM_WEB_USER_QUERY = 1227;
constexpr COLORREF kSpeedLinkColour = RGB(60, 55, 233);
constexpr COLORREF kPasswordLinkColour = RGB(192, 2, 25);
constexpr COLORREF kRegisterKey = RGB(0, 255, 0);
// Under the background picture, and alone without one: the colour of the service pages.
constexpr COLORREF kSkinBackground = RGB(0x10, 0x24, 0x3e);

void CopyText(char* dst, size_t maxBytes, const CString& text) {
    datalink::CopyFieldText(dst, maxBytes, text);
}

// ---- Dragging by the page ----------------------------------------------------------------------

struct DragHook {
    WNDPROC oldProc = nullptr;
    HWND target = nullptr;
};

// A window procedure receives only a window handle, so the former procedure and the dialog to drag
// are looked up here by the content window's handle. The map is made at first use.
std::map<HWND, DragHook>& DragHooks() {
    static std::map<HWND, DragHook> hooks;
    return hooks;
}

// Stands in front of the content window's own procedure. A click in the top strip of the dialog is
// turned into a caption press on the dialog, from which Windows starts its usual move; other
// messages go on to the former procedure.
LRESULT CALLBACK PageDragProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = DragHooks().find(hwnd);
    if (it == DragHooks().end()) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    // A copy, because the erase below destroys the map entry while its values are still needed.
    const DragHook hook = it->second;
    // The last message a window gets: the entry goes now, so that a later window given the same
    // handle value is not taken for a hooked one, and the former procedure still sees the message.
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
        // Posted, not sent: the move runs its own message loop, which must not start inside the
        // activation message.
        if (::PtInRect(&strip, cursor))
            ::PostMessage(hook.target, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
        // Activates the window without discarding the click, so the page still receives it.
        return MA_ACTIVATE;
    }
    return ::CallWindowProc(hook.oldProc, hwnd, msg, wParam, lParam);
}

// EnumChildWindows also visits nested children. Returning FALSE stops at the first match; without
// one the caller's handle stays null.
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

// The pictures and the two extra buttons must exist before the window does, since DoDataExchange
// dereferences the button pointers to attach them.
CCustomLoginDlg::CCustomLoginDlg(CWnd* pParent) : CPictureLoginDlg(datalink::IDD_CUSTOM_LOGIN, pParent) {
    m_pBkImage = new CSkinImage;
    m_pBtnLogin2 = new CButtonMyPicture;
    m_pBtnRegister = new CButtonMyPicture;
    m_pLinkSpeed->m_clrText = kSpeedLinkColour;
    m_pLinkNetwork->m_clrText = kSpeedLinkColour;
    m_pLinkPassword->m_clrText = kPasswordLinkColour;
    g_need_scroll = 0;
}

CCustomLoginDlg::~CCustomLoginDlg() {
    delete m_pBtnLogin2;
    delete m_pBtnRegister;
    delete m_pBkImage;
}

void CCustomLoginDlg::SetBkImage(int index, CString path) {
    if (index == 0 && m_pBkImage) m_pBkImage->LoadImageA(path);
}

// Numbers run from 1 to 6 and map to slots 0 to 5. The old picture is deleted before the load, so
// a file that cannot be read leaves the slot empty. The buttons point at the slots but are sized
// in OnInitDialog, so a later picture does not resize its button here.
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
    // The bitmap must leave the memory DC before that DC is destroyed; while selected it could not
    // be put into another DC or deleted.
    mem.SelectObject(old);
}

void CCustomLoginDlg::DoDataExchange(CDataExchange* pDX) {
    CPictureLoginDlg::DoDataExchange(pDX);
    DDX_Control(pDX, 102, *m_pBtnLogin2);
    DDX_Control(pDX, 109, *m_pBtnRegister);
}

// ---- Operations for the bridge -------------------------------------------------------------------

void CCustomLoginDlg::SetProgressText(CString) {}

void CCustomLoginDlg::ShowPrompt(const char*) {}

// ---- Initialisation --------------------------------------------------------------------------------

BOOL CCustomLoginDlg::OnInitDialog() {
    g_need_scroll = 0;
    // Goes past the direct base class on purpose of order: the button pictures are assigned below.
    CLoginDlgBase::OnInitDialog();
    m_stcStatus.ShowWindow(SW_HIDE);

    struct Picture {
        CButtonMyPicture* button;
        int bitmap;
    };
    // The numbers are those of SetBtnImage, so 4 means m_bitmaps[3]. The buttons keep the slot's
    // address, not a copy of the picture.
    for (const Picture& p : {Picture{m_pBtnClose, 4}, Picture{m_pBtnLogin, 1}, Picture{m_pBtnLogin2, 6}}) {
        p.button->m_pBitmap = &m_bitmaps[p.bitmap - 1];
        p.button->m_bTransparent = 0;
        p.button->SizeToBitmap();
    }
    PrepareInputs(AutoChoiceAtStart::Ticked);

    // Slot 4 is picture number 5 of SetBtnImage. This button alone gets a transparent colour, pure
    // green.
    m_pBtnRegister->m_pBitmap = &m_bitmaps[4];
    m_pBtnRegister->m_bTransparent = 1;
    m_pBtnRegister->m_clrTransparent = kRegisterKey;
    m_pBtnRegister->SizeToBitmap();

    // Hidden but in use: DoLogin reads the server text and both check boxes from these controls.
    for (CWnd* control :
         std::initializer_list<CWnd*>{&m_cmbServer, &m_editUser, &m_editPassword, &m_chkRemember,
                                      &m_chkAutoSelect, m_pBtnLogin, m_pBtnLogin2, m_pBtnClose, m_pLinkSpeed,
                                      m_pLinkNetwork, m_pLinkPassword, m_pBtnRegister, &m_stcStatus})
        control->ShowWindow(SW_HIDE);
    // Sized, placed, shown and painted before the page is made: on the desktop the person sees
    // the dialog while the web engine starts for its page, which holds this thread a while.
    const std::string vexo = util::GetModulePathEx("vexo.ini");
    // A missing file or key gives the defaults, 780 by 417.
    const int width = static_cast<int>(::GetPrivateProfileInt("USER", "LOGIN_WIDTH", 780, vexo.c_str()));
    const int height = static_cast<int>(::GetPrivateProfileInt("USER", "LOGIN_HEIGHT", 417, vexo.c_str()));
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    // Follows the resize, because centring depends on the final size.
    CenterWindow();
    ShowWindow(SW_SHOW);
    UpdateWindow();

    platform::OutputTimedDebugString("CCustomLoginDlg: shown, the sign-in page is made");
    m_browser.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0);
    char base[260] = {};
    const std::string urls = util::GetModulePathEx("vexourl.ini");
    ::GetPrivateProfileString("VEXOURL", "MSGSERVER", "", base, sizeof base, urls.c_str());
    // The address and the page path are joined as they stand, with no slash put between them.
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
    // The browser was created with an empty rectangle, so it gets its size here. If its window
    // could not be created, the dialog goes on without a page and without the drag timer.
    if (::IsWindow(m_browser.m_hWnd)) {
        CRect client;
        GetClientRect(&client);
        m_browser.MoveWindow(&client, FALSE);
        m_browser.ShowWindow(SW_SHOW);
        SetTimer(kDragTimer, 1000, nullptr);
    }

    OnOK();
    return TRUE;
}

// ---- Login ---------------------------------------------------------------------------------------

void CCustomLoginDlg::SearchSettled() {
    if (!m_bLoginAfterSearch) return;
    m_bLoginAfterSearch = false;
    DoLogin();
}

// Goes in a fixed order: account, server, saved settings, connection. A return on the way leaves
// the global server fields untouched, though the account is already stored once its length has
// passed.
void CCustomLoginDlg::DoLogin() {
    UpdateData(TRUE);
    CString user, password, problem;
    if (!datalink::ReadQuoteAccount(user, password, problem)) {
        // The page covers the status line: a missing account is said in a message box, as a
        // refused login is.
        datalink::ShowMessageBox(problem);
        return;
    }
    // Trimmed before the length check, so surrounding blanks neither count nor get stored.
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
    // The server is found by its displayed name, ignoring case; of two servers with the same name
    // the first is used.
    for (size_t i = 0; i < m_servers.size(); ++i) {
        if (serverName.CompareNoCase(m_servers[i].szName) == 0) {
            index = static_cast<int>(i);
            break;
        }
    }
    // With servers loaded and the automatic choice ticked, the login is put off, not refused:
    // SearchSettled repeats it once the search is over.
    if (index < 0) {
        if (!m_servers.empty() && m_chkAutoSelect.GetCheck()) {
            m_bLoginAfterSearch = true;
            // A search ended by the speed-test dialog would never settle: one starts again.
            if (!m_search.Running()) SetTimer(kSearchTimer, datalink::kNextTestPauseMs, nullptr);
            return;
        }
        ShowPrompt("主站地址不正确,请重新选择!");
        return;
    }
    // A login started by hand can succeed while an earlier one still waits; clearing the flag
    // keeps the settled search from logging in a second time.
    m_bLoginAfterSearch = false;
    const ServerNode& node = m_servers[static_cast<size_t>(index)];
    CopyText(g_MyMainSvrIp, 15, node.szIp);
    // Ports above 32767 turn negative in a SHORT, and the cast to unsigned short further down
    // restores them: 40000 is kept as -25536 and written as 40000 again.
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

    // Comes last, after the server globals, the saved server index and ApplyChosenServer, so the
    // connection starts with the choice in place.
    datalink::ConnectQuoteSession(m_pChildView);
}

// ---- Speed test --------------------------------------------------------------------------------

void CCustomLoginDlg::RunSpeedTest(bool networkChoice) {
    RunSpeedTestDialog(networkChoice);
    DoLogin();
}

// ---- Messages ------------------------------------------------------------------------------------

const platform::ui::MessageTable* CCustomLoginDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CCustomLoginDlg>;
    using namespace datalink;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CCustomLoginDlg::DoLogin>(IDC_LOGIN),
        Map::Command<&CCustomLoginDlg::DoLogin>(IDC_LOGIN2),
        Map::Command<&CCustomLoginDlg::OnSpeedTestLink>(IDC_SPEED_TEST),
        Map::Command<&CCustomLoginDlg::OnChangePasswordLink>(IDC_CHANGE_PASSWORD),
        Map::Command<&CCustomLoginDlg::OnRegisterLink>(IDC_REGISTER),
        // The frame's speed-test commands: from the login, and again after a restart.
        Map::Command<&CCustomLoginDlg::OnSpeedTestLink>(appstate::kCmdLoginSpeedTest),
        Map::Command<&CCustomLoginDlg::OnRestartSpeedTest>(appstate::kCmdRestartSpeedTest),
        Map::Message<&CCustomLoginDlg::OnWebUserReady>(webhost::WM_WEB_USER_READY),
        Map::Message<&CCustomLoginDlg::OnWebUserQuery>(WM_WEB_USER_QUERY),
    };
    // Built at the first call and chained to the base class's table, where messages without an
    // entry above are looked up.
    static const platform::ui::MessageTable kTable(kEntries, CPictureLoginDlg::GetMessageTable());
    return &kTable;
}

void CCustomLoginDlg::OnSpeedTestLink() {
    RunSpeedTest(false);
}

void CCustomLoginDlg::OnRestartSpeedTest() {
    RunSpeedTest(true);
}

void CCustomLoginDlg::OnChangePasswordLink() {
    datalink::TakeRememberedUserCode();
    OpenWebPopup(7, "修改密码", 670, 430);
}

// With g_UseGJSHQ set, type 702 opens at 636x500 and other types at 568x353. Without it, types 301
// and 805 open at 636x500 and the rest at 684x500.
void CCustomLoginDlg::OnRegisterLink() {
    int width = 684, height = 500;
    if (g_UseGJSHQ) {
        width = g_MySysVerType == 702 ? 636 : 568;
        height = g_MySysVerType == 702 ? 500 : 353;
    } else if (g_MySysVerType == 301 || g_MySysVerType == 805) {
        width = 636;
    }
    OpenWebPopup(73, " ", width, height);
}

// Notes that the web user is ready; OnWebUserQuery returns this flag to whoever asks.
LRESULT CCustomLoginDlg::OnWebUserReady(WPARAM, LPARAM) {
    m_bWebUserReady = 1;
    return 0;
}

LRESULT CCustomLoginDlg::OnWebUserQuery(WPARAM, LPARAM) {
    return m_bWebUserReady;
}

// Does nothing when the content window is not found or is already hooked. Hooking twice would
// store PageDragProc as its own former procedure, and passing a message on would then recurse
// without end.
void CCustomLoginDlg::HookPageDrag() {
    HWND content = nullptr;
    ::EnumChildWindows(m_hWnd, &FindContentWindow, reinterpret_cast<LPARAM>(&content));
    if (!content || DragHooks().count(content)) return;
    DragHook hook;
    hook.target = m_hWnd;
    hook.oldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(content, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PageDragProc)));
    // Stored straight after the swap: a message arriving before the entry exists would go to
    // DefWindowProc and not to the window's former procedure.
    DragHooks()[content] = hook;
}

void CCustomLoginDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kDragTimer) {
        // Windows timers repeat, so this one is stopped at its first tick and the hook is tried
        // once.
        KillTimer(kDragTimer);
        HookPageDrag();
    }
    // Passed on for each id, as the search timer that DoLogin sets is not handled here.
    CPictureLoginDlg::OnTimer(nIDEvent);
}

void CCustomLoginDlg::AccountFilled() {
    CloseWebPopup();
}

void CCustomLoginDlg::OnSize(UINT nType, int cx, int cy) {
    CLoginDlgBase::OnSize(nType, cx, cy);
    // The check is needed because OnInitDialog resizes the dialog before the browser window
    // exists.
    if (::IsWindow(m_browser.m_hWnd)) m_browser.MoveWindow(0, 0, cx, cy, FALSE);
}

// OnPaint fills the whole client area, so an erase beforehand would only flicker.
BOOL CCustomLoginDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CCustomLoginDlg::OnPaint() {
    // The page covers the dialog once the web engine has drawn it; until then the dialog shows
    // its own skin, never an empty window.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The fill comes first, so areas the picture does not reach, or all of it when none is loaded,
    // have a defined colour.
    dc.FillSolidRect(&client, kSkinBackground);
    if (m_pBkImage && !m_pBkImage->IsNull()) m_pBkImage->DrawImage(&dc, 0, 0);
}

HBRUSH CCustomLoginDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    const bool box = id == 1204 || id == 1248 || id == 8003 || id == 8004;
    if (box) pDC->SelectObject(&m_font14);
    // WM_CTLCOLORSTATIC minus WM_CTLCOLORMSGBOX is 0x138 - 0x132 = 6, the value of
    // CTLCOLOR_STATIC. These controls get transparent text and an empty brush, so the dialog's
    // skin stays visible behind them.
    if (box || nCtlColor == WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CLoginDlgBase::OnCtlColor(pDC, pWnd, nCtlColor);
}
