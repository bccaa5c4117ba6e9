/*
 * Runs two modal forms, one that builds a new server entry and one that collects proxy settings.
 * In both, DoDataExchange ties control ids to members, and OnOK tests the input and calls
 * EndDialog only when it passes; the results stay in public members for the caller. In the proxy
 * form EnableFields and CheckFields share a field kind (0, 1 or 2), which is not the proxy type
 * number held in g_MyProxyType and m_nProxyType.
 */
#include "src/datalink/NetDialogs.h"

#include "src/datalink/LoginResources.h"
#include "src/datalink/LoginSettings.h"
#include "src/datalink/ServerList.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/MessageTable.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Button.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CDlgAddNatNode, CMyDialog)
IMPLEMENT_DYNAMIC(CDlgNetSetting, CMyDialog)

namespace {

const platform::ui::DialogTemplate* LoginTemplate(UINT id) {
    return platform::ui::FindDialogTemplate(datalink::LoginResources(), MAKEINTRESOURCE(id));
}

// The port is tested as an int, before OnOK narrows it to 16 bits: 70000 is refused here, whereas
// the mask alone would turn it into 4464.
bool ValidPort(int port) {
    return port >= 1 && port <= 65535;
}

}  // namespace

namespace datalink {

void PaintNetDialogFace(CWnd& wnd) {
    CPaintDC dc(&wnd);
    CRect client;
    wnd.GetClientRect(&client);
    dc.FillSolidRect(&client, kNetDialogFace);
}

// An empty name passes, as the loop finds nothing to refuse, so the caller tests for that itself.
bool IsUsableNodeName(const CString& name) {
    const auto* s = reinterpret_cast<const unsigned char*>(name.GetString());
    const int n = name.GetLength();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        // A GBK trail byte can have the code of a refused sign, such as 0x5C for the backslash, so
        // the pair is skipped whole. Tested byte by byte, some ordinary Chinese names would be
        // refused.
        if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
            ++i;  // a double-byte character: its trail byte is no separator
            continue;
        }
        if (c < 0x20 || c == 0x7F) return false;
        if (c == '=' || c == ';' || c == ':' || c == '[' || c == ']' || c == '\\' || c == '/') return false;
        if (c == '.' && i + 1 < n && s[i + 1] == '.') return false;
    }
    return true;
}

}  // namespace datalink

// ---- CDlgAddNatNode --------------------------------------------------------------------------

CDlgAddNatNode::CDlgAddNatNode(std::vector<ServerNode>* pNodes, CWnd* pParent)
    : CMyDialog(datalink::IDD_ADD_NODE, pParent), m_pNodes(pNodes) {
    m_lpDialogTemplate = LoginTemplate(datalink::IDD_ADD_NODE);
}

CDlgAddNatNode::~CDlgAddNatNode() = default;

void CDlgAddNatNode::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 8000, m_editName);
    DDX_Control(pDX, 8008, m_ipAddress);
    DDX_Control(pDX, 8009, m_editPort);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, 8000, m_strName);
    DDX_Text(pDX, 8009, m_nPort);
}

BOOL CDlgAddNatNode::OnInitDialog() {
    CMyDialog::OnInitDialog();
    SetWindowText("添加新站点");
    return TRUE;
}

// Each test returns at the first failure, and m_node is written only after the last one, so a
// refused entry leaves it as it was.
void CDlgAddNatNode::OnOK() {
    // Enter in the name or the address moves on to the next field.
    const HWND focus = ::GetFocus();
    if (focus && focus == m_editName.m_hWnd) {
        GotoDlgCtrl(&m_ipAddress);
        return;
    }
    // The address control holds its own edit fields, and one of those has the focus while the user
    // types, hence the child test.
    if (focus && (focus == m_ipAddress.m_hWnd || ::IsChild(m_ipAddress.m_hWnd, focus))) {
        GotoDlgCtrl(&m_editPort);
        return;
    }
    if (!UpdateData(TRUE)) return;
    if (!ValidPort(m_nPort)) {
        AfxMessageBox("正确填写端口");
        return;
    }
    if (m_strName.IsEmpty() || !datalink::IsUsableNodeName(m_strName)) {
        AfxMessageBox("正确填写名字");
        return;
    }
    if (m_pNodes) {
        for (const ServerNode& node : *m_pNodes) {
            if (m_strName.CompareNoCase(node.szName) == 0) {
                AfxMessageBox("该名字已经出现，请使用其他的名字");
                return;
            }
        }
    }
    BYTE a = 0, b = 0, c = 0, d = 0;
    // GetAddress returns how many of the four fields are filled, so 10.0.0 with an empty last
    // field gives 3 and is refused.
    if (m_ipAddress.GetAddress(a, b, c, d) != 4) {
        AfxMessageBox("请正确填写IP地址");
        return;
    }
    m_node = ServerNode{};
    datalink::CopyGbkBounded(
        m_node.szName, sizeof m_node.szName - 1,
        std::string_view(m_strName.GetString(), static_cast<size_t>(m_strName.GetLength())));
    std::snprintf(m_node.szIp, sizeof m_node.szIp, "%d.%d.%d.%d", a, b, c, d);
    m_node.nPort = static_cast<unsigned short>(m_nPort & 0xFFFF);
    m_node.nSvrNo = -1;
    m_node.nDelay = 0;
    m_node.fLoad = 0;
    EndDialog(IDOK);
}

void CDlgAddNatNode::OnPaint() {
    datalink::PaintNetDialogFace(*this);
}

BOOL CDlgAddNatNode::OnEraseBkgnd(CDC*) {
    return TRUE;
}

// ---- CDlgNetSetting --------------------------------------------------------------------------

bool CDlgNetSetting::s_bInitialising = false;

CDlgNetSetting::CDlgNetSetting(CWnd* pParent) : CMyDialog(datalink::IDD_NET_SETTING, pParent) {
    m_lpDialogTemplate = LoginTemplate(datalink::IDD_NET_SETTING);
}

CDlgNetSetting::~CDlgNetSetting() = default;

void CDlgNetSetting::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 8014, m_radioNone);
    DDX_Control(pDX, 8015, m_radioHttp);
    DDX_Control(pDX, 8016, m_radioSocks4);
    DDX_Control(pDX, 8017, m_radioSocks5);
    DDX_Control(pDX, 8018, m_editServer);
    DDX_Control(pDX, 8009, m_editPort);
    DDX_Control(pDX, 8019, m_editUser);
    DDX_Control(pDX, 8021, m_editPassword);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, 8018, m_strServer);
    DDX_Text(pDX, 8009, m_nPort);
    DDX_Text(pDX, 8019, m_strUser);
    DDX_Text(pDX, 8021, m_strPassword);
}

BOOL CDlgNetSetting::OnInitDialog() {
    CMyDialog::OnInitDialog();
    const datalink::ProxySettings stored = datalink::ReadProxySettings();
    m_strServer = stored.address;
    m_nPort = stored.port;
    m_strUser = stored.user;
    m_strPassword = stored.password;
    SetWindowText("网络设置");
    // The stored values are shown before EnableFields runs, because that call may empty the
    // members the current kind does not use and then refresh the controls.
    UpdateData(FALSE);

    s_bInitialising = true;
    // Proxy types become field kinds here: 0 gives 0, 1 and 3 give 1, 4 gives 2. CheckedProxyType
    // must keep the same pairing of radios and types.
    switch (g_MyProxyType) {
        case 0:
            m_radioNone.SetCheck(1, 1);
            EnableFields(0);
            break;
        case 1:
            m_radioSocks4.SetCheck(1, 1);
            EnableFields(1);
            break;
        case 3:
            m_radioHttp.SetCheck(1, 1);
            EnableFields(1);
            break;
        case 4:
            m_radioSocks5.SetCheck(1, 1);
            EnableFields(2);
            break;
        default:
            break;  // no radio: every field stays enabled
    }
    s_bInitialising = false;
    return TRUE;
}

// Outside initialisation this only enables and disables controls, so text typed for one kind
// survives a switch to another and back. While OnInitDialog runs it also empties what the kind
// does not use: kind 1 keeps server and port but drops user and password, and kind 0 drops all
// four.
void CDlgNetSetting::EnableFields(int kind) {
    const BOOL credentials = kind == 2;
    const BOOL address = kind != 0;
    m_editPassword.EnableWindow(credentials);
    m_editUser.EnableWindow(credentials);
    m_editPort.EnableWindow(address);
    m_editServer.EnableWindow(address);
    if (!s_bInitialising) return;
    if (kind == 0) {
        m_strServer.Empty();
        m_nPort = 0;
    }
    if (kind != 2) {
        m_strPassword.Empty();
        m_strUser.Empty();
    }
    UpdateData(FALSE);
}

// A click on a radio in the id range goes to OnProxyKind; the link to CMyDialog's table lets other
// messages reach the base handlers.
const platform::ui::MessageTable* CDlgNetSetting::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgNetSetting>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::ControlRange<&CDlgNetSetting::OnProxyKind>(datalink::IDC_PROXY_NONE, datalink::IDC_PROXY_SOCKS5,
                                                        BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CDlgNetSetting::OnProxyKind(UINT id) {
    // HTTP and SOCKS4 need the same fields, so both fall to kind 1.
    EnableFields(id == datalink::IDC_PROXY_NONE ? 0 : id == datalink::IDC_PROXY_SOCKS5 ? 2 : 1);
}

// Copies the controls into the members, then stops at the first missing item. For kind 2 the
// credentials come first, so with user name and server both blank the message is about the user
// name.
bool CDlgNetSetting::CheckFields(int kind) {
    if (kind == 0) return true;
    if (!UpdateData(TRUE)) return false;
    if (kind == 2) {
        if (m_strUser.IsEmpty()) {
            AfxMessageBox("用户名不能为空");
            return false;
        }
        if (m_strPassword.IsEmpty()) {
            AfxMessageBox("密码不能为空");
            return false;
        }
    }
    if (m_strServer.IsEmpty()) {
        AfxMessageBox("服务器名不能为空");
        return false;
    }
    if (!ValidPort(m_nPort)) {
        AfxMessageBox("请正确填写端口");
        return false;
    }
    return true;
}

int CDlgNetSetting::CheckedProxyType() {
    // After the modal run the radios are gone: the kind OK took.
    if (!::IsWindow(m_hWnd)) return m_nProxyType;
    if (m_radioHttp.GetCheck()) return 3;
    if (m_radioSocks4.GetCheck()) return 1;
    if (m_radioSocks5.GetCheck()) return 4;
    return 0;
}

void CDlgNetSetting::OnOK() {
    const bool none = m_radioNone.GetCheck() != 0;
    if (!none && !m_radioHttp.GetCheck() && !m_radioSocks4.GetCheck() && !m_radioSocks5.GetCheck()) {
        AfxMessageBox("请选择网络代理类型");
        return;
    }
    if (m_radioHttp.GetCheck() && !CheckFields(1)) return;
    if (m_radioSocks4.GetCheck() && !CheckFields(1)) return;
    if (m_radioSocks5.GetCheck() && !CheckFields(2)) return;
    // With no proxy chosen CheckFields has returned early or not run, so this is the call that
    // fills the members.
    UpdateData(TRUE);
    // Taken while the radios still exist; once the window is gone CheckedProxyType answers from
    // this member, which a cancelled dialog leaves unchanged.
    m_nProxyType = CheckedProxyType();
    EndDialog(IDOK);
}

void CDlgNetSetting::OnPaint() {
    datalink::PaintNetDialogFace(*this);
}

BOOL CDlgNetSetting::OnEraseBkgnd(CDC*) {
    return TRUE;
}
