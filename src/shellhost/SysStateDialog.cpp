#include "src/shellhost/SysStateDialog.h"

#include "src/shellhost/ChildView.h"
#include "src/shellhost/ShellhostResources.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/afx/DataExchange.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <mutex>

namespace {

const char* const kLabels[] = {
    "程序名:",       "主程序版本号:",   "行情服务器名:",   "行情服务器IP:",     "行情服务器端口:",
    "行情连接状态:", "用户代码:",       "接收的包数:",     "接收的字节数:",     "发送的包数:",
    "发送的字节数:", "贵金属服务器名:", "贵金属服务器IP:", "贵金属服务器端口:", "贵金属行情连接状态:",
};
constexpr int kQuoteRows = 11;
constexpr int kAllRows = 15;
constexpr int kLabelWidth = 110;  // the columns' widths in pixels
constexpr int kValueWidth = 155;
constexpr int kCellMargins = 12;  // the list's margins on both sides of a cell's text

CString Number(long long n) {
    CString text;
    text.Format("%lld", n);
    return text;
}

const char* ConnectedText(bool connected) {
    return connected ? "已连接" : "未连接";
}

}  // namespace

namespace shellhost {

void RegisterSysStateTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::ui::DlgRect;
        platform::ui::DialogTemplate t =
            platform::ui::DialogFrame("状态信息", 159, 238, platform::ui::kModalDialogStyle, "宋体", 10);
        platform::ui::AddDialogItem(t, "Button", IDOK, "OK", DlgRect(117, 157, 42, 12), BS_DEFPUSHBUTTON);
        platform::ui::AddDialogItem(
            t, "SysListView32", CSysStateDialog::IDC_STATE_LIST, "", DlgRect(0, 1, 159, 235),
            WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER);
        platform::ui::SetDialogTemplate(ResourceModule(), MAKEINTRESOURCE(CSysStateDialog::IDD),
                                        std::move(t));
    });
}

}  // namespace shellhost

CSysStateDialog::CSysStateDialog(CWnd* pParent) : CMyDialog(IDD, pParent) {
    shellhost::RegisterSysStateTemplate();
}

CSysStateDialog::~CSysStateDialog() = default;

CString CSysStateDialog::SizeText(long long n) {
    CString text;
    if (n == 0) return text;
    if (n > 0 && n < 1024)
        text.Format("%dB", static_cast<int>(n));
    else if (n > 0 && n < 1048576)
        text.Format("%0.2f KB", static_cast<double>(n) / 1024.0);
    else
        text.Format("%0.2f MB", static_cast<double>(n) / 1048576.0);
    return text;
}

void CSysStateDialog::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATE_LIST, m_list);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CSysStateDialog::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_imageList.Create(1, 24, ILC_MASK | ILC_COLOR8, 2, 2);
    HICON row = static_cast<HICON>(::LoadImage(
        shellhost::ResourceModule(), MAKEINTRESOURCE(shellhost::IDI_STATE_ROW), IMAGE_ICON, 0, 0, 0));
    if (row) {
        m_imageList.Add(row);
        ::DestroyIcon(row);
    }
    m_list.SetImageList(&m_imageList, LVSIL_SMALL);
    m_list.InsertColumn(0, "", LVCFMT_RIGHT, kLabelWidth);
    m_list.InsertColumn(1, "", LVCFMT_LEFT, kValueWidth);

    const int rows = g_UseGJSHQ ? kAllRows : kQuoteRows;
    for (int i = 0; i < rows; ++i) m_list.InsertItem(i, kLabels[i]);
    // The labels keep their whole text (the longest, of the precious-metals rows, are wider than
    // the column's usual width in the list's font); the values take what the list has left.
    int labels = kLabelWidth;
    for (int i = 0; i < rows; ++i)
        labels = std::max(labels, m_list.GetStringWidth(kLabels[i]) + kCellMargins);
    if (labels > kLabelWidth) {
        CRect client;
        m_list.GetClientRect(&client);
        m_list.SetColumnWidth(0, labels);
        m_list.SetColumnWidth(1, std::max(kValueWidth - (labels - kLabelWidth), client.Width() - labels));
    }
    DisplayContent();
    if (g_UseGJSHQ) {
        SetValue(11, g_MyGJSMainSvrName);
        SetValue(12, g_MyGJSMainSvrIp);
        SetValue(13, Number(g_MyGJSMainSvrPort));
        CChildView* view = g_MyChildView;
        SetValue(14, ConnectedText(view && view->m_GJSDataSocket.m_bConnected));
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CenterWindow();
    SetTimer(kRefreshTimer, kRefreshPeriod, nullptr);
    return TRUE;
}

void CSysStateDialog::SetValue(int row, const CString& text) {
    m_list.SetItemText(row, 1, text);
}

void CSysStateDialog::DisplayContent() {
    if (!::IsWindow(m_list.m_hWnd)) return;
    SetValue(0, g_MySysVerName);
    CINIOperater update(CString(g_MyExePath) + "update.ini");
    SetValue(1, update.GetString("Common", "Version", ""));
    SetValue(2, g_MyMainSvrName);
    SetValue(3, g_MyMainSvrIp);
    SetValue(4, Number(g_MyMainSvrPort));
    CChildView* view = g_MyChildView;
    const bool connected = view && view->m_DataSocket.m_bConnected;
    SetValue(5, ConnectedText(connected));
    SetValue(6, g_MyUserCode);
    if (!connected) return;
    const CDataSocket& socket = view->m_DataSocket;
    SetValue(7, Number(socket.m_nRecvPacks));
    SetValue(8, SizeText(socket.m_nRecvBytes));
    SetValue(9, Number(socket.m_nSendPacks));
    SetValue(10, SizeText(socket.m_nSendBytes));
}

void CSysStateDialog::OnOK() {
    CMyDialog::OnOK();
}

void CSysStateDialog::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRefreshTimer) DisplayContent();
    CMyDialog::OnTimer(nIDEvent);
}

void CSysStateDialog::OnClose() {
    CMyDialog::OnClose();
}

void CSysStateDialog::OnDestroy() {
    KillTimer(kRefreshTimer);
    CMyDialog::OnDestroy();
}

void CSysStateDialog::PostNcDestroy() {
    CMyDialog::PostNcDestroy();
    // The window is gone and its timer was killed in OnDestroy.
    delete this;
}
