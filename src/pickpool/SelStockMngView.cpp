#include "src/pickpool/SelStockMngView.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"

namespace {

void RegisterTemplate() {
    static const bool done = [] {
        HINSTANCE library = platform::ui::ResourceLibrary(pickpool::kLibraryName);
        platform::ui::DialogTemplate t;
        t.caption = "Dialog";
        t.rect = platform::ui::DlgRect(0, 0, 316, 180);
        t.style = 0x80CB00C8;
        t.fontName = "MS Shell Dlg";
        t.fontSize = 8;
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(CSelStockMngDlg::IDD), t);
        return true;
    }();
    (void)done;
}

}  // namespace

// ---- CSelStockMngView --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSelStockMngView, CPanelView)

CSelStockMngView::CSelStockMngView() : m_pLayout(new CmyLayout(nullptr)) {}

CSelStockMngView::~CSelStockMngView() {
    delete m_pLayout;
    for (auto& [module, id] : m_modules) {
        module->RemoveData(1);
        if (module->GetSafeHwnd()) module->DestroyWindow();
        delete module;
        module = nullptr;
    }
    m_modules.clear();
}

CSelStockMngMode* CSelStockMngView::Module() const {
    return m_modules.empty() ? nullptr : static_cast<CSelStockMngMode*>(m_modules.front().first);
}

int CSelStockMngView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    auto* module = new CSelStockMngMode;
    module->Create(CRect(0, 0, 100, 100), this, kModuleId);
    m_modules.emplace_back(module, kModuleId);
    m_pLayout->division_wnd(1, true);
    CmyLayout cell(module);
    m_pLayout->set_layout_part(0, &cell, 100, false);
    module->m_pView = this;
    return 0;
}

void CSelStockMngView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    m_pLayout->OnSize(client);
}

void CSelStockMngView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, g_MyUiColor[0]);
}

void CSelStockMngView::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPanelView::OnShowWindow(bShow, nStatus);
    if (bShow)
        RequestData();
    else
        RemoveData(1);
}

void CSelStockMngView::RequestData() {
    for (auto& entry : m_modules) static_cast<CModule*>(entry.first)->RequestData();
}

void CSelStockMngView::RemoveData(int nFlag) {
    for (auto& entry : m_modules) static_cast<CModule*>(entry.first)->RemoveData(nFlag);
}

void CSelStockMngView::ProcData(int nFlag) {
    for (auto& entry : m_modules) static_cast<CModule*>(entry.first)->ProcData(nFlag);
}

void CSelStockMngView::MouseWheel(UINT, short, CPoint) {}

int CSelStockMngView::Input(CString) {
    return 0;
}

// ---- CSelStockMngDlg --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSelStockMngDlg, CMyDialog)

CSelStockMngDlg::CSelStockMngDlg(CWnd* pParent) : CMyDialog(IDD, pParent) {
    RegisterTemplate();
}

CSelStockMngDlg::~CSelStockMngDlg() {
    if (m_pView && m_pView->GetSafeHwnd()) m_pView->DestroyWindow();
    delete m_pView;
}

void CSelStockMngDlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
}

BOOL CSelStockMngDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 820, 600);
    if (!m_pView) {
        m_pView = new CSelStockMngView;
        CRect client;
        GetClientRect(&client);
        if (m_pView->Create(client, this, kViewId)) {
            m_pView->CWnd::ShowWindow(SW_SHOW);
            m_pView->MoveWindow(&client);
        }
    }
    SetWindowText("选股管理");
    CenterWindow();
    return TRUE;
}

void CSelStockMngDlg::OnSize(UINT nType, int cx, int cy) {
    CMyDialog::OnSize(nType, cx, cy);
    if (m_pView && m_pView->GetSafeHwnd()) m_pView->MoveWindow(1, 1, cx - 2, cy - 2);
}

void CSelStockMngDlg::OnPaint() {
    CMyDialog::OnPaint();
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, kFrameColour);
}

BOOL CSelStockMngDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

int CSelStockMngDlg::ShowWindow(int nCmdShow) {
    if (m_pView) {
        HWND childView = g_MyChildView ? g_MyChildView->GetSafeHwnd() : nullptr;
        if (nCmdShow) {
            m_pView->m_bPopupSuspended = 0;
            if (childView) {
                m_pView->m_bInPopup = 1;
                ::SendMessage(childView, WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(m_pView), 1);
            }
        } else {
            m_pView->m_bPopupSuspended = 1;
            if (childView) {
                m_pView->RemoveData(1);
                ::SendMessage(childView, WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(m_pView), 0);
            }
        }
        if (m_pView->GetSafeHwnd()) m_pView->PostMessage(WM_SHOWWINDOW, nCmdShow == SW_SHOW ? 1 : 0, 2);
    }
    return CMyDialog::ShowWindow(nCmdShow);
}

void CSelStockMngDlg::OnClose() {
    ShowWindow(SW_HIDE);
}

namespace pickpool {

CSelStockMngDlg* MakeSelStockMngDlg() {
    platform::ui::ScopedResourceLibrary resources(kLibraryName);
    auto* dialog = new CSelStockMngDlg(nullptr);
    if (!dialog->Create(CSelStockMngDlg::IDD, nullptr)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

}  // namespace pickpool
