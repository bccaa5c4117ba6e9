#include "outside/tapewatch/MarketMonitorDlg.h"

#include "platform/user/Resources.h"

IMPLEMENT_DYNAMIC(CMarketMonitorMngDlg, CDialog)

namespace {

void RegisterTemplate() {
    static const bool done = [] {
        HINSTANCE library = platform::ui::ResourceLibrary(CMarketMonitorMngDlg::kLibraryName);
        platform::ui::DialogTemplate t;
        t.caption = "市场监控";
        t.rect = platform::ui::DlgRect(0, 0, 400, 260);
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | DS_MODALFRAME;
        t.fontName = "宋体";
        t.fontSize = 9;
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(CMarketMonitorMngDlg::IDD), t);
        return true;
    }();
    (void)done;
}

}  // namespace

CMarketMonitorMngDlg::CMarketMonitorMngDlg(CWnd* pParent) : CDialog(IDD, pParent) {
    RegisterTemplate();
}

CMarketMonitorMngDlg::~CMarketMonitorMngDlg() {
    if (m_page.GetSafeHwnd()) m_page.DestroyWindow();
}

CMarketMonitorMngDlg* CMarketMonitorMngDlg::Make(CWnd* pParent) {
    platform::ui::ScopedResourceLibrary resources(kLibraryName);
    auto* dialog = new CMarketMonitorMngDlg(pParent);
    if (!dialog->Create(IDD, pParent)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

BOOL CMarketMonitorMngDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    m_page.Create(client, this, kPageId);
    CenterWindow();
    return TRUE;
}

void CMarketMonitorMngDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (m_page.GetSafeHwnd()) m_page.MoveWindow(0, 0, cx, cy);
}

void CMarketMonitorMngDlg::OnClose() {
    ShowWindow(SW_HIDE);
}

void CMarketMonitorMngDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}
