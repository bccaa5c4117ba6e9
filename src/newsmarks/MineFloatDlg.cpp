/*
 * Forwards painting, sizing, caption clicks and closing to the bar in m_pBar, working on its own
 * control set m_view. The bar has to be set before the window is created, because OnInitDialog
 * builds the controls through it. Button presses reach the bar only while m_view is the bar's
 * active set.
 */
#include "src/newsmarks/MineFloatDlg.h"

#include "src/newsmarks/NewsmarksModule.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/user/Window.h"

IMPLEMENT_DYNAMIC(CmyMineFloatDlg, CMyDialog)

CmyMineFloatDlg::CmyMineFloatDlg(CWnd* pParent) : CMyDialog(newsmarks::IDD_MINEFLOAT, pParent) {
    newsmarks::ModuleHandle();
}

CmyMineFloatDlg::~CmyMineFloatDlg() {
    // The window goes first, while the control objects of m_view still exist; only then is the set
    // freed.
    if (GetSafeHwnd()) DestroyWindow();
    CMainInfoBar::DestroyViewSet(m_view);
}

BOOL CmyMineFloatDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    if (m_pBar) m_pBar->CreateViewSet(m_view, this);
    return TRUE;
}

BOOL CmyMineFloatDlg::PreTranslateMessage(MSG* pMsg) {
    // A double-click usually lands on a child control, so it is caught here before dispatch. The
    // list is left out because its own double-click opens a record.
    if (pMsg->message == WM_LBUTTONDBLCLK && m_pBar && GetSafeHwnd() &&
        (pMsg->hwnd == GetSafeHwnd() || ::IsChild(GetSafeHwnd(), pMsg->hwnd)) &&
        (!m_view.pList || pMsg->hwnd != m_view.pList->GetSafeHwnd()))
        m_pBar->ShowListOrContent(true);
    return CMyDialog::PreTranslateMessage(pMsg);
}

void CmyMineFloatDlg::OnClose() {
    if (!m_pBar) return CMyDialog::OnClose();
    OnCloseButton(m_pBar);
    ShowWindow(SW_HIDE);  // the modeless window is hidden, never destroyed, by its close box
}

const platform::ui::MessageTable* CmyMineFloatDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CmyMineFloatDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CmyMineFloatDlg::OnShowList>(CMainInfoBar::kMsgShowList),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

LRESULT CmyMineFloatDlg::OnShowList(WPARAM, LPARAM) {
    if (!m_pBar) return 0;
    m_pBar->ShowListOrContent(true);
    if (m_pBar->m_pView && m_pBar->m_pView->pList) m_pBar->m_pView->pList->SetFocus();
    return 0;
}

void CmyMineFloatDlg::OnPaint() {
    CPaintDC dc(this);
    if (m_pBar && m_view.pList) m_pBar->PaintCaption(&dc, this, m_view);
}

void CmyMineFloatDlg::OnSize(UINT nType, int cx, int cy) {
    CMyDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has made the controls, hence the tests.
    if (m_pBar && m_view.pList && m_view.pList->GetSafeHwnd()) {
        m_pBar->LayoutViewSet(m_view, this);
        Invalidate(TRUE);
    }
}

BOOL CmyMineFloatDlg::OnEraseBkgnd(CDC*) {
    // Reporting the background as erased keeps it from being filled before OnPaint draws.
    return TRUE;
}

void CmyMineFloatDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pBar && m_pBar->m_pView == &m_view) m_pBar->PressButtons(point);
    CMyDialog::OnLButtonDown(nFlags, point);
}

void CmyMineFloatDlg::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pBar && m_pBar->m_pView == &m_view) m_pBar->ReleaseButtons(point);
    CMyDialog::OnLButtonUp(nFlags, point);
}
