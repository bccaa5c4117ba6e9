/*
 * Hosts the market monitor page in a modeless dialog and ties the page's data to the dialog's
 * visibility. Make creates the dialog from a template registered in code, and OnInitDialog fills
 * its client area with the page. Showing or hiding it runs Register, which joins or leaves the
 * child view's broadcasts and starts or cancels the feed. Close and Cancel only hide, so the same
 * object can be shown again; the destructor leaves the broadcasts before the page's window goes.
 */
#include "views/tapewatch/MarketMonitorDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/ChildViewCalls.h"

#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNAMIC(CMarketMonitorMngDlg, CDialog)

namespace {

void RegisterTemplate() {
    // A function-local static runs the lambda once, however many dialogs are constructed. The
    // constructor calls this so that the template exists before Create looks up IDD.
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
    // The child view was given a pointer to m_page, so it has to be withdrawn while the page still
    // exists.
    Register(false);
    if (m_page.GetSafeHwnd()) m_page.DestroyWindow();
}

void CMarketMonitorMngDlg::Register(bool in) {
    if (in == m_bRegistered) return;
    CWnd* view = panelbase::ChildViewWnd(g_MyChildView);
    const HWND target = view && ::IsWindow(view->m_hWnd) ? view->m_hWnd : nullptr;
    if (in) {
        // Returning here leaves m_bRegistered false, so the next show tries again.
        if (!target || !m_page.GetSafeHwnd()) return;
        m_page.m_bInPopup = 1;
        m_page.m_bPopupSuspended = 0;
        ::SendMessage(target, WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(&m_page), 1);
        // Start rather than RequestData: this runs inside the show message, when the page does not
        // yet count as visible and RequestData would decline.
        m_page.Start();
    } else {
        // The feed is cancelled even when the child view's window is already gone; only the
        // message needs a target.
        m_page.RemoveData(1);
        if (target) ::SendMessage(target, WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(&m_page), 0);
        m_page.m_bInPopup = 0;
    }
    m_bRegistered = in;
}

// The caller owns the returned dialog.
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

void CMarketMonitorMngDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    Register(bShow != FALSE);
}

void CMarketMonitorMngDlg::OnClose() {
    ShowWindow(SW_HIDE);
}

void CMarketMonitorMngDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}
