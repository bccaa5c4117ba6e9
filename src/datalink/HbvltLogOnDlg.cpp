/*
 * Runs a picture-drawn login window whose server box rows double as indexes into m_servers, so the
 * two must keep the same order. OnInitDialog fills the fields from saved settings; LogIn checks
 * them, copies the choice into the global login variables and asks the quote session to connect.
 * LogIn disables the inputs and EnableInputs gives them back. Status text is kept in m_statusText
 * and drawn by OnPaint. Speed results go from OnSpeedResult into m_search, which reports through
 * onDone to SearchDone.
 */
#include "src/datalink/HbvltLogOnDlg.h"

#include "src/datalink/ButtonHperlink.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/LoginResources.h"
#include "src/datalink/LoginSettings.h"
#include "src/datalink/PasswordFile.h"
#include "src/datalink/PicEditCtrl.h"
#include "src/datalink/ServerList.h"
#include "src/datalink/ServerLoginDlg.h"
#include "src/datalink/SessionLinks.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/basekit/SkinImage.h"

#include "platform/afx/MessageTable.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ComboBox.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Msg.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CHbvltLogOnDlg, CDialog)

namespace {

// maxBytes is the text limit, not the buffer size: callers pass one less than the buffer, such as
// 799 for the 800 bytes of m_statusText, which leaves room for the terminator.
void HbvltLogOnDlgCopyText(char* dst, size_t maxBytes, const CString& text) {
    datalink::CopyGbkBounded(dst, maxBytes,
                             std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

constexpr COLORREF kBoxPen = RGB(200, 200, 200);
constexpr COLORREF kTick = RGB(210, 210, 210);
constexpr COLORREF kLabel = RGB(225, 225, 225);

}  // namespace

// m_search is built from m_servers and m_tester, so the class must go on declaring those two
// before it. The server list is still empty here; OnInitDialog fills it.
CHbvltLogOnDlg::CHbvltLogOnDlg(CWnd* pParent)
    : CLoginDlgBase(datalink::IDD_METALS_LOGIN, pParent), m_search(m_servers, m_tester) {
    m_lpDialogTemplate = platform::ui::FindDialogTemplate(datalink::LoginResources(),
                                                          MAKEINTRESOURCE(datalink::IDD_METALS_LOGIN));
    // The links must exist before the window does, because DoDataExchange dereferences both
    // pointers to bind them.
    m_pLinkChangePwd = new CButtonHperlink;
    m_pLinkForgotPwd = new CButtonHperlink;
    m_font13.CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "HelveticaNeueLT Pro 55 Roman");
    // The callback captures this, so the search must not outlive the dialog; the destructor stops
    // it first.
    m_search.onDone = [this](const std::vector<ServerNode>& ranked) { SearchDone(ranked); };
}

// The search is stopped and the tester's callback cleared before anything is deleted, since both
// can lead back into this dialog. The two edit pointers are still null if OnInitDialog never ran,
// which delete accepts.
CHbvltLogOnDlg::~CHbvltLogOnDlg() {
    m_search.Stop();
    m_tester.SetCallBack(nullptr);
    delete m_pAccountEdit;
    delete m_pPasswordEdit;
    delete m_pLinkChangePwd;
    delete m_pLinkForgotPwd;
}

// No separator is put between the two parts, so g_MyExePath has to end with a backslash.
CString CHbvltLogOnDlg::ImagePath(const char* name) const {
    return CString(g_MyExePath) + "definesys\\images\\gjs\\" + name;
}

void CHbvltLogOnDlg::DoDataExchange(CDataExchange* pDX) {
    CLoginDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, 8025, m_cmbServer);
    DDX_Control(pDX, 8032, m_btnLogin);
    DDX_Control(pDX, 3, m_btnRegister);
    // Id 2 is IDCANCEL; this class's message table has no entry for it, so the close button's
    // command is left to the base classes.
    DDX_Control(pDX, 2, m_btnClose);
    DDX_Control(pDX, 8031, *m_pLinkChangePwd);
    DDX_Control(pDX, 8033, *m_pLinkForgotPwd);
}

// ---- Operations for the bridge -------------------------------------------------------------------

void CHbvltLogOnDlg::SetProgressText(CString text) {
    ShowPrompt(text.GetString());
}

// The text is stored before the window is tested, so a prompt set early appears at the first
// paint. Null leaves the old prompt standing, while an empty string clears it.
void CHbvltLogOnDlg::ShowPrompt(const char* text) {
    if (!text) return;
    HbvltLogOnDlgCopyText(m_statusText, kStatusBytes - 1, CString(text));
    if (::IsWindow(m_hWnd)) InvalidateRect(&m_rcStatus, FALSE);
}

// Counterpart of the disabling at the end of LogIn, to be called when the user may try again;
// without a window it does nothing.
void CHbvltLogOnDlg::EnableInputs() {
    if (!::IsWindow(m_hWnd)) return;
    m_pLinkChangePwd->EnableWindow(TRUE);
    m_cmbServer.EnableWindow(TRUE);
    m_btnLogin.EnableWindow(TRUE);
    m_btnRegister.EnableWindow(TRUE);
}

void CHbvltLogOnDlg::StartFastestSearch() {
    m_search.Start();
}

// The status is dropped: only delay and load reach the search.
void CHbvltLogOnDlg::OnSpeedResult(int, int delay, float load) {
    m_search.OnResult(delay, load);
}

void CHbvltLogOnDlg::SearchDone(const std::vector<ServerNode>& ranked) {
    // A usable best server is left alone: only a search in which no server answered changes
    // the selection, to the saved server.
    if (!ranked.empty() && datalink::IsUsableServer(ranked.front())) return;
    const CString name = datalink::ApplyFallbackServer();
    // Starting at -1 searches the whole list from its top; if no entry begins with the name, the
    // selection stays as it was.
    if (::IsWindow(m_cmbServer.m_hWnd)) m_cmbServer.SelectString(-1, name);
    if (::IsWindow(m_hWnd) && IsWindowVisible()) {
        m_cmbServer.EnableWindow(TRUE);
        SetProgressText("");
    }
}

// ---- Initialisation --------------------------------------------------------------------------------

BOOL CHbvltLogOnDlg::OnInitDialog() {
    // The base call comes first because it binds the controls, and the code below needs their
    // windows.
    CLoginDlgBase::OnInitDialog();
    MoveWindow(0, 0, kWidth, kHeight);
    CenterWindow();

    m_pLinkChangePwd->m_clrText = RGB(255, 255, 255);
    m_pLinkForgotPwd->m_clrText = RGB(255, 255, 255);
    m_pLinkForgotPwd->m_bNoUnderline = 1;

    m_pAccountEdit = new CPicEditCtrl(11);
    m_pAccountEdit->Create("hello world", WS_CHILD | WS_VISIBLE, CRect(210, 100, 452, 134), this, 65535);
    m_pAccountEdit->SetImagePath(ImagePath("zhanghao.jpg"));
    m_pPasswordEdit = new CPicEditCtrl(12);
    m_pPasswordEdit->m_bPassword = 1;
    m_pPasswordEdit->Create("hello world", WS_CHILD | WS_VISIBLE, CRect(210, 145, 452, 179), this, 65535);
    m_pPasswordEdit->SetImagePath(ImagePath("mima.jpg"));

    m_btnLogin.SetStateImages(ImagePath("login.jpg"), ImagePath("login_3.jpg"), ImagePath("login.jpg"),
                              ImagePath("login_1.jpg"));
    m_btnRegister.SetStateImages(ImagePath("reg_1.jpg"), ImagePath("reg_2.jpg"), ImagePath("reg_1.jpg"),
                                 ImagePath("reg_2.jpg"));
    m_btnClose.SetStateImages(ImagePath("shutdown.jpg"), ImagePath("shutdown_1.jpg"),
                              ImagePath("shutdown.jpg"), ImagePath("shutdown_1.jpg"));

    m_rcRemember.SetRect(210, 198, 342, 223);
    m_rcStatus.SetRect(220, 183, 462, 208);
    if (m_pProxy) m_tester.SetCallBack(m_pProxy);

    m_servers = datalink::ReadLoginServers();
    for (const ServerNode& node : m_servers) m_cmbServer.AddItem(node.szName);
    // A negative saved index becomes 0.
    const int index = std::max(0, CINIOperater(datalink::ProgramFile("config_custom.ini"))
                                      .GetInt(datalink::kBasicSection, "默认服务器选择", 0));
    // With three servers and a saved index of 5, row 0 is selected and no server settings are
    // written. An empty list also lands here, as 0 >= 0, which keeps the indexing below in range.
    if (static_cast<size_t>(index) >= m_servers.size()) {
        m_cmbServer.SetCurSel(0);
    } else {
        m_cmbServer.SetCurSel(index);
        const ServerNode& node = m_servers[static_cast<size_t>(index)];
        datalink::WriteChosenServer(node.szName, node.szIp, node.nPort);
        datalink::CopyServerSettings(index);
    }
    // Item -1 addresses the selection field of the box, not the rows of its list.
    m_cmbServer.SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30);

    {
        CMyPasswordFile file;
        CString user, password;
        file.GetUserPassword(user, password);
        if (::IsWindow(m_pAccountEdit->m_edit.m_hWnd)) m_pAccountEdit->m_edit.SetWindowText(user);
        if (::IsWindow(m_pPasswordEdit->m_edit.m_hWnd)) m_pPasswordEdit->m_edit.SetWindowText(password);
    }
    m_bRemember = GetLoginPswSaveFlag();

    // In this edition registration is hidden and the login button is 236 pixels wide, from x 214
    // to 450.
    if (g_MySysVerType == 91) {
        m_btnRegister.ShowWindow(SW_HIDE);
        m_btnLogin.MoveWindow(214, 251, 236, 37);
    }
    return TRUE;
}

// ---- Login step ----------------------------------------------------------------------------------

bool CHbvltLogOnDlg::LogIn() {
    CString user, password;
    if (m_pAccountEdit && ::IsWindow(m_pAccountEdit->m_edit.m_hWnd))
        m_pAccountEdit->m_edit.GetWindowText(user);
    if (m_pPasswordEdit && ::IsWindow(m_pPasswordEdit->m_edit.m_hWnd))
        m_pPasswordEdit->m_edit.GetWindowText(password);
    // Trimming comes before the length check, so blanks around the input neither count nor get
    // stored.
    user.Trim();
    password.Trim();
    // A null result means the lengths are acceptable; otherwise it is the message to show.
    if (const char* problem = datalink::AccountLengthProblem(user, password)) {
        ShowPrompt(problem);
        return false;
    }
    // The account is stored before the server is checked, so it is kept even when the server
    // choice is then refused.
    datalink::StoreLoginAccount(user, password, m_bRemember != 0);

    const int index = m_cmbServer.GetCurSel();
    // GetCurSel gives -1 when nothing is selected; that is caught before the cast to an unsigned
    // type.
    if (index < 0 || static_cast<size_t>(index) >= m_servers.size()) {
        ShowPrompt("主站地址不正确,请重新选择!");
        return false;
    }
    const ServerNode& node = m_servers[static_cast<size_t>(index)];
    // 15 bytes hold the longest dotted IPv4 address, such as 255.255.255.255.
    HbvltLogOnDlgCopyText(g_MyMainSvrIp, 15, node.szIp);
    // A port above 32767 is held as a negative number: 40000 becomes -25536, and a cast to an
    // unsigned 16-bit type gives 40000 back.
    g_MyMainSvrPort = static_cast<SHORT>(node.nPort);
    HbvltLogOnDlgCopyText(g_MyMainSvrName, 63, node.szName);
    datalink::TakeMachineIdentifier();
    // OnInitDialog has written the preselected server already, but the user may have picked
    // another row since.
    datalink::WriteChosenServer(node.szName, node.szIp, node.nPort);
    datalink::WriteServerIndex(index);
    datalink::CopyServerSettings(index);

    m_cmbServer.EnableWindow(FALSE);
    m_btnLogin.EnableWindow(FALSE);
    m_btnRegister.EnableWindow(FALSE);
    SetProgressText("正在连接服务器...");
    return datalink::ConnectQuoteSession(m_pChildView);
}

// ---- Painting and mouse ----------------------------------------------------------------------------

BOOL CHbvltLogOnDlg::OnEraseBkgnd(CDC*) {
    // Reports the background as erased, which avoids flicker: OnPaint covers the whole client area
    // itself.
    return TRUE;
}

void CHbvltLogOnDlg::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // mem is declared after paint and so is destroyed before it, while the paint DC is still
    // valid.
    CMemDC mem(&paint, client);
    const int saved = mem.SaveDC();
    // The black fill is what remains visible when the background picture cannot be loaded.
    mem.FillSolidRect(&client, RGB(0, 0, 0));
    CSkinImage background;
    if (background.LoadImageA(ImagePath("bg.jpg"))) background.DrawImage(&mem, 0, 0);

    mem.SetBkMode(TRANSPARENT);
    mem.SelectObject(&m_font13);
    CPen pen(PS_SOLID, 1, kBoxPen);
    mem.SelectObject(&pen);
    // Without a brush, Rectangle draws only the outline and the picture shows through the box.
    mem.SelectStockObject(NULL_BRUSH);
    // With the rectangle set in OnInitDialog this runs from (212, 201) to (226, 215), a square of
    // 14 pixels.
    mem.Rectangle(m_rcRemember.left + 2, m_rcRemember.top + 3, m_rcRemember.left + 16,
                  m_rcRemember.bottom - 8);
    if (m_bRemember == 1) {
        mem.SetTextColor(kTick);
        mem.TextOut(m_rcRemember.left + 2, m_rcRemember.top + 5, CString("√"));
    }
    mem.SetTextColor(kLabel);
    mem.TextOut(m_rcRemember.left + 20, m_rcRemember.top + 3, CString("记住用户名和密码"));
    if (m_statusText[0]) mem.TextOut(m_rcStatus.left, m_rcStatus.top, CString(m_statusText));
    // Restoring the DC deselects the pen and font; the local pen is destroyed before mem and must
    // not be selected then.
    mem.RestoreDC(saved);
}

// Answering HTCAPTION makes Windows drag the dialog by its background. The remember box must keep
// its client hit, or OnLButtonDown would not get the click: client point (220, 210) toggles the
// box, (20, 20) moves the window. The point arrives in screen coordinates, hence the conversion.
LRESULT CHbvltLogOnDlg::OnNcHitTest(CPoint point) {
    const LRESULT hit = CLoginDlgBase::OnNcHitTest(point);
    CPoint client = point;
    ScreenToClient(&client);
    if (m_rcRemember.PtInRect(client)) return hit;
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CHbvltLogOnDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_rcRemember.PtInRect(point)) {
        // Only the flag changes here; it is handed on for storing when LogIn runs.
        m_bRemember = m_bRemember ? 0 : 1;
        InvalidateRect(&m_rcRemember, FALSE);
    }
    CLoginDlgBase::OnLButtonDown(nFlags, point);
}

// ---- Commands ------------------------------------------------------------------------------------

void CHbvltLogOnDlg::LoginCommand() {
    // No repaint is needed for the cleared text, because each path through LogIn shows a new
    // prompt before it returns.
    std::memset(m_statusText, 0, sizeof m_statusText);
    LogIn();
}

const platform::ui::MessageTable* CHbvltLogOnDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CHbvltLogOnDlg>;
    using namespace datalink;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CHbvltLogOnDlg::LoginCommand>(IDC_METALS_LOGIN),
        Map::Command<&CHbvltLogOnDlg::OnChangePasswordLink>(IDC_METALS_CHANGE_PASSWORD),
        Map::Command<&CHbvltLogOnDlg::OnRegisterButton>(IDC_METALS_REGISTER),
        Map::Command<&CHbvltLogOnDlg::OnForgotPasswordLink>(IDC_METALS_FORGOT_PASSWORD),
    };
    // Chained to the base table, so commands not listed above are looked up there.
    static const platform::ui::MessageTable kTable(kEntries, CLoginDlgBase::GetMessageTable());
    return &kTable;
}

void CHbvltLogOnDlg::OnChangePasswordLink() {
    datalink::TakeRememberedUserCode();
    datalink::RunWebPopup(this, m_pPopup, 7, "修改密码", 655, 400);
}

void CHbvltLogOnDlg::OnRegisterButton() {
    // The flag only picks the popup size, 568 by 353 or 476 by 325; the page number is the same.
    const bool metals = g_UseGJSHQ != 0;
    datalink::RunWebPopup(this, m_pPopup, 73, "三秒注册", metals ? 568 : 476, metals ? 353 : 325);
}

void CHbvltLogOnDlg::OnForgotPasswordLink() {
    const bool metals = g_UseGJSHQ != 0;
    datalink::RunWebPopup(this, m_pPopup, 27, "忘记密码", metals ? 568 : 476, metals ? 348 : 325);
}
