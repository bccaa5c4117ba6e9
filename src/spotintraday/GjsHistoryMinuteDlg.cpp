#include "src/spotintraday/GjsHistoryMinuteDlg.h"

#include "src/spotintraday/HisBarModuleGjs.h"
#include "src/spotintraday/OLQuotesModuleG.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/SessionLinks.h"
#include "src/shellhost/ChildView.h"
#include "src/widgets/AxeTip.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr const char* kLibrary = "spotintraday.dll";

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::DialogTemplate t;
        t.caption = "历史分时";
        t.rect = RECT{0, 0, 407, 208};
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | DS_SETFONT;
        t.fontName = "System";
        t.fontSize = 10;
        platform::ui::SetDialogTemplate(platform::ui::ResourceLibrary(kLibrary),
                                        MAKEINTRESOURCE(CGjsHistoryMinuteDlg::IDD), std::move(t));
    });
}

}  // namespace

CGjsHistoryMinuteDlg* g_MyCreateSmallHisQuotesDlgGjs() {
    if (g_MypGjsHistoryMinuteDlg) return g_MypGjsHistoryMinuteDlg;
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.gjsHistoryMinute = [](CGjsHistoryMinuteDlg* dialog, DWORD dataId) {
        if (!dialog->OwnsDataId(dataId)) return false;
        dialog->ProcData(1);
        return true;
    };
    datalink::SetSessionHooks(hooks);
    auto* dialog = new CGjsHistoryMinuteDlg(nullptr);
    g_MypGjsHistoryMinuteDlg = dialog;
    RegisterTemplate();
    platform::ui::ScopedResourceLibrary resources(kLibrary);
    dialog->Create(CGjsHistoryMinuteDlg::IDD, nullptr);
    return dialog;
}

CGjsHistoryMinuteDlg::CGjsHistoryMinuteDlg(CWnd* pParent) : CMyDialog(IDD, pParent) {}

CGjsHistoryMinuteDlg::~CGjsHistoryMinuteDlg() {
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    if (g_MypGjsHistoryMinuteDlg == this) g_MypGjsHistoryMinuteDlg = nullptr;
}

BOOL CGjsHistoryMinuteDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_font.CreatePointFont(120, "Arial");
    for (auto& tip : m_pTips) {
        tip = std::make_unique<CAxeTip>();
        tip->Create(this);
        tip->m_pFont = &m_font;
    }
    m_pChart = std::make_unique<COLQuotesModuleG>();
    m_pChart->m_pOwner = this;
    m_pTicks = std::make_unique<CHisBarModuleGjs>();
    m_pTicks->m_pOwner = this;
    Size();
    m_dwChartID = static_cast<DWORD>(m_pChart->m_nMinuteID);
    m_dwTickID = static_cast<DWORD>(m_pTicks->m_nRequestID);
    return TRUE;
}

// ---- forwarding -----------------------------------------------------------------------------

void CGjsHistoryMinuteDlg::Size() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_rcChart =
        CRect(client.left, client.top, std::max(client.left, client.right - kTickListWidth), client.bottom);
    m_rcTicks = CRect(m_rcChart.right, client.top, client.right, client.bottom);
    if (m_pChart) m_pChart->Size(m_rcChart);
    if (m_pTicks) m_pTicks->Size(m_rcTicks);
}

void CGjsHistoryMinuteDlg::SetStockID(LONG id) {
    if (m_pChart) m_pChart->SetStockID(id);
    if (m_pTicks) m_pTicks->SetStockID(id);
}

void CGjsHistoryMinuteDlg::ChangeHisDate(LONG date) {
    if (m_pChart) m_pChart->ChangeHisDate(date);
    if (m_pTicks) m_pTicks->ChangeHisDate(date);
    if (m_hWnd) Invalidate();
}

void CGjsHistoryMinuteDlg::RequestData() {
    if (m_pChart) m_pChart->RequestData();
    if (m_pTicks) m_pTicks->RequestData();
}

void CGjsHistoryMinuteDlg::ProcData(int flag) {
    if (m_pChart) m_pChart->ProcData(flag);
    if (m_pTicks) m_pTicks->ProcData(flag);
}

void CGjsHistoryMinuteDlg::RemoveData() {
    for (auto& tip : m_pTips)
        if (tip && tip->m_hWnd) tip->ShowWindow(SW_HIDE);
    if (m_pChart) m_pChart->RemoveData(1);
    if (m_pTicks) m_pTicks->RemoveData();
}

void CGjsHistoryMinuteDlg::LocateTicks(LONG hhmm) {
    if (m_pTicks) m_pTicks->LocateTicks(hhmm);
}

void CGjsHistoryMinuteDlg::DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2) {
    if (CModule::m_pChildView) CModule::m_pChildView->DrawDotLine(pDC, dash, gap, x1, y1, x2, y2);
}

void CGjsHistoryMinuteDlg::SetKeyOwner(CWnd* wnd) {
    m_pKeyOwner = wnd;
    m_hKeyOwner = wnd ? wnd->m_hWnd : nullptr;
}

CWnd* CGjsHistoryMinuteDlg::GetKeyOwner() {
    // A window that is gone (or whose object went with it) is forgotten.
    if (m_pKeyOwner && (!::IsWindow(m_hKeyOwner) || m_pKeyOwner->m_hWnd != m_hKeyOwner)) {
        m_pKeyOwner = nullptr;
        m_hKeyOwner = nullptr;
    }
    return m_pKeyOwner;
}

void CGjsHistoryMinuteDlg::FocusKeyOwner() {
    if (GetKeyOwner()) ::SetFocus(m_hKeyOwner);
}

// ---- keys -----------------------------------------------------------------------------------

BOOL CGjsHistoryMinuteDlg::PreTranslateMessage(MSG* pMsg) {
    const UINT key = static_cast<UINT>(pMsg->wParam);
    if (pMsg->message == WM_KEYUP && (key == VK_PRIOR || key == VK_NEXT)) {
        // The key owner may go while it handles the first key: it is looked up again.
        if (GetKeyOwner()) ::SendMessage(m_hKeyOwner, WM_KEYDOWN, key == VK_PRIOR ? VK_LEFT : VK_RIGHT, 0);
        if (GetKeyOwner()) ::SendMessage(m_hKeyOwner, WM_KEYDOWN, VK_RETURN, 0);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && m_pChart && m_pTicks) {
        if (key == VK_UP || key == VK_DOWN) {
            m_pTicks->KeyDown(key);
            return TRUE;
        }
        if (key == VK_RETURN || key == VK_ESCAPE) {
            RemoveData();
            FocusKeyOwner();
        } else if (m_pChart->KeyDown(key) == 1) {
            return TRUE;
        }
    }
    return CMyDialog::PreTranslateMessage(pMsg);
}

// ---- window messages ------------------------------------------------------------------------

void CGjsHistoryMinuteDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(0, 0, 0));
    if (m_pChart && !m_rcChart.IsRectEmpty()) {
        CMemDC mem(&dc, m_rcChart);
        m_pChart->Draw(&mem, 1);
    }
    if (m_pTicks && !m_rcTicks.IsRectEmpty()) {
        CMemDC mem(&dc, m_rcTicks);
        mem.SetBkMode(TRANSPARENT);
        m_pTicks->Draw(&mem, 1);
    }
}

BOOL CGjsHistoryMinuteDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CGjsHistoryMinuteDlg::OnSize(UINT nType, int cx, int cy) {
    CMyDialog::OnSize(nType, cx, cy);
    Size();
    Invalidate();
}

void CGjsHistoryMinuteDlg::OnDestroy() {
    for (auto& tip : m_pTips)
        if (tip && tip->m_hWnd) tip->DestroyWindow();
    CMyDialog::OnDestroy();
}

void CGjsHistoryMinuteDlg::OnClose() {
    RemoveData();
    FocusKeyOwner();
    CMyDialog::OnClose();
}

void CGjsHistoryMinuteDlg::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->OnMouseMove(point);
    CMyDialog::OnMouseMove(nFlags, point);
}

void CGjsHistoryMinuteDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonDown(point);
    CMyDialog::OnLButtonDown(nFlags, point);
}

void CGjsHistoryMinuteDlg::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonUp(point);
    CMyDialog::OnLButtonUp(nFlags, point);
}

void CGjsHistoryMinuteDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonDblClk(point);
    CMyDialog::OnLButtonDblClk(nFlags, point);
}
