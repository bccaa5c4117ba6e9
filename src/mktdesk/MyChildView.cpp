#include "src/mktdesk/MyChildView.h"

#include "src/appstate/GlobalState.h"
#include "src/mktdesk/MainFrame.h"
#include "src/shellhost/MyStockStatusBar.h"
#include "src/shellhost/PanelView.h"
#include "src/stockdb/DataMng.h"
#include "outside/sweepview/Radar.h"
#include "outside/tablectl/Field.h"

#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "platform/core/Process.h"
#include "platform/user/Resources.h"

namespace {
constexpr UINT kMsgStartHeartbeat = 2592;
}

CMyChildView::CMyChildView() {
    CDataMng::m_pChildView = this;
    CField::m_pChildView = this;
    CClientSocket::m_pChildView = this;
    CRadar::m_pChildView = this;
    CUserRadar::m_pChildView = this;
    m_LoginProxy.set_child_view(this);
}

CMyChildView::~CMyChildView() {
    if (CDataMng::m_pChildView == this) CDataMng::m_pChildView = nullptr;
    if (CField::m_pChildView == this) CField::m_pChildView = nullptr;
    if (CRadar::m_pChildView == this) CRadar::m_pChildView = nullptr;
    if (CUserRadar::m_pChildView == this) CUserRadar::m_pChildView = nullptr;
}

int CMyChildView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CChildView::OnCreate(lpCreateStruct) == -1) return -1;
    InitLogin();
    CreateFonts();
    ActivePanelView(0, 0);
    if (!g_MyChildView) g_MyChildView = this;
    return 0;
}

void CMyChildView::InitLogin() {
    CWnd* frame = GetParent();
    const HWND notify = frame ? frame->GetSafeHwnd() : nullptr;
    m_DataSocket.m_hNotifyWnd = notify;
    m_GJSDataSocket.m_hNotifyWnd = notify;

    if (CLoginDlgBase* dialog = m_LoginProxy.m_pLoginDlg) {
        INT_PTR result;
        {
            platform::ui::ScopedResourceLibrary library("datalink.dll");
            result = dialog->DoModal();
        }
        if (result == IDCANCEL) {
            // Nothing is saved and no destructor runs.
            if (m_pfnEndProcess)
                m_pfnEndProcess(0);
            else
                ExitProcess(0);
            return;
        }
    } else {
        // No login dialog: the default server of the configuration, directly.
        OnSelectServerOK(0, 0);
        m_DataSocket.SetAddress(g_MyMainSvrIp, g_MyMainSvrPort);
        if (g_MyMainSvrIp[0]) m_DataSocket.ConnectSvr();
    }
    if (notify) ::PostMessage(notify, kMsgStartHeartbeat, 9, 0);
}

void CMyChildView::RequestData() {
    if (m_pCurView) m_pCurView->RequestData();
}

void CMyChildView::ProcData() {
    if (g_MypStockStatusBar && g_MypStockStatusBar->GetSafeHwnd()) g_MypStockStatusBar->ProcData(1);
    if (m_pCurView) m_pCurView->ProcData(1);
}

void CMyChildView::ChildViewsRequestData() {
    mktdesk::g_bQuoteInitialDataReceived = true;
    if (!m_DataSocket.m_bConnected) return;
    if (CMyStockStatusBar* bar = g_MypStockStatusBar; bar && bar->GetSafeHwnd()) {
        bar->m_IndexSH.RequestData();
        bar->m_IndexSZ.RequestData();
        bar->m_IndexZXB.RequestData();
        bar->m_IndexCYB.RequestData();
    }
    if (m_pCurView) m_pCurView->RequestData();
    if (g_MypRadar && g_MypRadar->m_bOn) g_MypRadar->SendData();
    if (g_MypUserRadar && g_MypUserRadar->m_bOn) g_MypUserRadar->SendData();
}

BOOL CMyChildView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMyChildView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, g_MyUiColor[0]);
}
