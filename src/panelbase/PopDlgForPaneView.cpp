#include "src/panelbase/PopDlgForPaneView.h"

#include "src/panelbase/ChildViewCalls.h"
#include "src/panelbase/PanelView.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <mutex>

namespace panelbase {

void RegisterDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::DialogTemplate pop =
            platform::ui::DialogFrame("Dialog", 542, 283, platform::ui::kModalDialogStyle, "MS Shell Dlg", 8);
        platform::ui::SetDialogTemplate(platform::ui::ResourceLibrary("shellhost.dll"),
                                        MAKEINTRESOURCE(CPopDlgForPaneView::IDD), std::move(pop));
    });
}

}  // namespace panelbase

IMPLEMENT_DYNAMIC(CPopDlgForPaneView, CMyDialog)

CPopDlgForPaneView::CPopDlgForPaneView(CPanelView* view, const char* caption, CWnd* pParent)
    : CMyDialog(IDD, pParent), m_pView(view) {
    // The login dialogs run it modally, which finds the template without create_dlg.
    panelbase::RegisterDialogTemplates();
    if (caption) m_strCaption = caption;
}

CPopDlgForPaneView::~CPopDlgForPaneView() {
    if (m_pView) {
        // Out of the child view's broadcasts before the view goes.
        del_view_from_msg_queue();
        if (::IsWindow(m_pView->m_hWnd)) m_pView->DestroyWindow();
        delete m_pView;
        m_pView = nullptr;
    }
}

void CPopDlgForPaneView::create_dlg(CWnd* pParent) {
    if (::IsWindow(m_hWnd)) return;
    platform::ui::ScopedResourceLibrary resources("shellhost.dll");
    Create(IDD, pParent);
}

void CPopDlgForPaneView::set_window_rect(CRect rc) {
    m_rcWindow = rc;
    m_bUseRect = 1;
}

bool CPopDlgForPaneView::ViewHasWindow() const {
    return m_pView && ::IsWindow(m_pView->m_hWnd);
}

HWND CPopDlgForPaneView::ChildViewWindow() {
    CWnd* view = panelbase::ChildViewWnd(g_MyChildView);
    return view && ::IsWindow(view->m_hWnd) ? view->m_hWnd : nullptr;
}

CPanelView* CPopDlgForPaneView::get_pane_view() {
    return ViewHasWindow() ? m_pView : nullptr;
}

void CPopDlgForPaneView::RequestData() {
    if (ViewHasWindow()) m_pView->RequestData();
}

void CPopDlgForPaneView::RemoveData() {
    if (ViewHasWindow()) m_pView->RemoveData(1);
}

void CPopDlgForPaneView::ProcData(int n) {
    if (ViewHasWindow()) m_pView->ProcData(n);
}

void CPopDlgForPaneView::insert_view_to_msg_queue() {
    const HWND childView = ChildViewWindow();
    if (!ViewHasWindow() || !childView) return;
    RequestData();
    m_pView->m_bInPopup = 1;
    m_pView->m_bPopupSuspended = 0;
    ::SendMessage(childView, WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(m_pView), 1);
}

void CPopDlgForPaneView::del_view_from_msg_queue() {
    if (!ViewHasWindow() || !g_MyChildView) return;
    RemoveData();
    if (const HWND childView = ChildViewWindow())
        ::SendMessage(childView, WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(m_pView), 0);
}

void CPopDlgForPaneView::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
}

BOOL CPopDlgForPaneView::OnInitDialog() {
    CMyDialog::OnInitDialog();
    if (m_pView) {
        CRect client;
        GetClientRect(&client);
        m_pView->Create(client, this, kViewID, nullptr);
        m_pView->set_layout_view_type(0);
    }
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    if (m_bUseRect)
        MoveWindow(m_rcWindow.left, m_rcWindow.top, m_rcWindow.Width(), m_rcWindow.Height(), TRUE);
    CenterWindow();
    return TRUE;
}

void CPopDlgForPaneView::OnOK() {}

void CPopDlgForPaneView::OnCancel() {
    del_view_from_msg_queue();
    CMyDialog::OnCancel();
}

void CPopDlgForPaneView::OnSize(UINT nType, int cx, int cy) {
    CMyDialog::OnSize(nType, cx, cy);
    if (ViewHasWindow()) {
        CRect client;
        GetClientRect(&client);
        m_pView->MoveWindow(&client, TRUE);
    }
}

BOOL CPopDlgForPaneView::PreTranslateMessage(MSG* pMsg) {
    // The dialog's own translation takes every character typed in it. A code typed on the view,
    // on a window of it or on the dialog (which has the focus while the window manager's
    // activation settles) goes to the child view's keyboard search bar instead, as over the main
    // window; a window that takes text itself (an edit, a web page) keeps its characters.
    if (pMsg->message == WM_CHAR && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        const WPARAM ch = pMsg->wParam;
        const bool code =
            (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '.';
        if (code) {
            const LRESULT wants = ::SendMessage(pMsg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(pMsg));
            if (!(wants & DLGC_WANTCHARS) && panelbase::KeyboardChar(g_MyChildView, static_cast<int>(ch)))
                return TRUE;
        }
    }
    return CMyDialog::PreTranslateMessage(pMsg);
}

void CPopDlgForPaneView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (CWnd* view = panelbase::ChildViewWnd(g_MyChildView); view && ::IsWindow(view->m_hWnd))
        view->SetFocus();
    if (g_Skinshell && ::IsWindow(g_Skinshell->m_hWnd))
        g_Skinshell->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void CPopDlgForPaneView::OnPaint() {
    // The view covers the client area; the paint only validates it.
    CPaintDC dc(this);
}

BOOL CPopDlgForPaneView::OnEraseBkgnd(CDC*) {
    return TRUE;
}
