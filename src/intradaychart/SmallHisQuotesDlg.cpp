#include "src/intradaychart/SmallHisQuotesDlg.h"

#include "src/intradaychart/HisBarModule.h"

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

#include <mutex>

namespace {

constexpr const char* kLibrary = "intradaychart.dll";

}  // namespace

namespace intraday {

void RegisterSmallHisQuotesTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::DialogTemplate t;
        t.caption = "历史分时";
        t.rect = RECT{0, 0, 358, 228};
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX;
        t.fontName = "System";
        t.fontSize = 10;
        platform::ui::SetDialogTemplate(platform::ui::ResourceLibrary(kLibrary),
                                        MAKEINTRESOURCE(CSmallHisQuotesDlg::IDD), std::move(t));
    });
}

}  // namespace intraday

CSmallHisQuotesDlg* g_MyCreateSmallHisQuotesDlg() {
    if (g_MypSmallHisQuotesDlg) return g_MypSmallHisQuotesDlg;
    // Replies to the window's two requests go to it alone.
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.smallHisQuotes = [](CSmallHisQuotesDlg* dialog, DWORD dataId) {
        if (!dialog->OwnsDataId(dataId)) return false;
        dialog->ProcData(1);
        return true;
    };
    datalink::SetSessionHooks(hooks);
    auto* dialog = new CSmallHisQuotesDlg(nullptr);
    g_MypSmallHisQuotesDlg = dialog;
    intraday::RegisterSmallHisQuotesTemplate();
    platform::ui::ScopedResourceLibrary resources(kLibrary);
    dialog->Create(CSmallHisQuotesDlg::IDD, nullptr);
    return dialog;
}

CSmallHisQuotesDlg::CSmallHisQuotesDlg(CWnd* pParent) : CMyDialog(IDD, pParent) {
    COLQuotes::s_pTickWindow = this;
}

CSmallHisQuotesDlg::~CSmallHisQuotesDlg() {
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    if (COLQuotes::s_pTickWindow == this) COLQuotes::s_pTickWindow = nullptr;
    if (g_MypSmallHisQuotesDlg == this) g_MypSmallHisQuotesDlg = nullptr;
    delete m_pChart;
    delete m_pBar;
}

BOOL CSmallHisQuotesDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_font.CreatePointFont(120, "Arial");
    for (auto& tip : m_pTips) {
        tip = std::make_unique<CAxeTip>();
        tip->Create(this);
        tip->m_pFont = &m_font;
    }
    NewChart();
    RDNew();
    Size();
    m_dwChartID = m_pChart->m_dwLiveID;
    m_dwTickID = m_pBar->m_dwDataID;
    return TRUE;
}

void CSmallHisQuotesDlg::NewChart() {
    m_pChart = new COLQuotes;
    m_pChart->m_nHostMode = COLQuotes::kHostHistoryWindow;
    m_pChart->m_pOwner = this;
}

void CSmallHisQuotesDlg::RDNew() {
    m_pBar = new CHisBarModule;
    m_pBar->m_pOwner = this;
}

// ---- forwarding -----------------------------------------------------------------------------

void CSmallHisQuotesDlg::Size() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_rcChart = client;
    m_rcChart.right = std::max(client.left, client.right - kTickBarWidth);
    m_rcBar = client;
    m_rcBar.left = m_rcChart.right;
    if (m_pChart) m_pChart->Size(m_rcChart);
    if (m_pBar) m_pBar->Size(m_rcBar);
}

void CSmallHisQuotesDlg::SetStockID(LONG id) {
    if (m_pChart) m_pChart->SetStockID(id);
    if (m_pBar) m_pBar->SetStockID(id);
}

void CSmallHisQuotesDlg::ChangeHisDate(LONG yyyymmdd) {
    if (m_pChart) m_pChart->ChangeHisDate(yyyymmdd);
    if (m_pBar) m_pBar->ChangeHisDate(yyyymmdd);
    if (m_hWnd) Invalidate();
}

void CSmallHisQuotesDlg::RequestData() {
    if (m_pChart) m_pChart->RequestData();
    if (m_pBar) m_pBar->RequestData();
}

void CSmallHisQuotesDlg::ProcData(int nFlag) {
    if (m_pChart) m_pChart->ProcData(nFlag);
    if (m_pBar) m_pBar->ProcData(nFlag);
}

void CSmallHisQuotesDlg::RemoveData() {
    for (auto& tip : m_pTips)
        if (tip && tip->m_hWnd) tip->ShowWindow(SW_HIDE);
    if (m_pChart) m_pChart->RemoveData(1);
    if (m_pBar) m_pBar->RemoveData();
}

void CSmallHisQuotesDlg::LocateTicks(LONG hhmm) {
    if (m_pBar) m_pBar->LocateTicks(hhmm);
}

BOOL CSmallHisQuotesDlg::IsVisible() {
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void CSmallHisQuotesDlg::SetReturnWnd(CWnd* wnd) {
    m_pReturnWnd = wnd;
    m_hReturnWnd = wnd ? wnd->m_hWnd : nullptr;
}

CWnd* CSmallHisQuotesDlg::GetReturnWnd() {
    // A window that is gone (or whose object went with it) is forgotten.
    if (m_pReturnWnd && (!::IsWindow(m_hReturnWnd) || m_pReturnWnd->m_hWnd != m_hReturnWnd)) {
        m_pReturnWnd = nullptr;
        m_hReturnWnd = nullptr;
    }
    return m_pReturnWnd;
}

void CSmallHisQuotesDlg::FocusReturnWnd() {
    if (GetReturnWnd()) ::SetFocus(m_hReturnWnd);
}

void CSmallHisQuotesDlg::DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2) {
    // The same dotted line as the terminal's other charts draw.
    if (CModule::m_pChildView) CModule::m_pChildView->DrawDotLine(pDC, dash, gap, x1, y1, x2, y2);
}

// ---- keys -----------------------------------------------------------------------------------

BOOL CSmallHisQuotesDlg::PreTranslateMessage(MSG* pMsg) {
    const UINT key = static_cast<UINT>(pMsg->wParam);
    if (pMsg->message == WM_KEYUP && (key == VK_PRIOR || key == VK_NEXT)) {
        // The opener moves its cursor one day and opens this window again on that day. Its
        // window is looked up again after the first key: it may have gone meanwhile.
        if (GetReturnWnd()) ::SendMessage(m_hReturnWnd, WM_KEYDOWN, key == VK_PRIOR ? VK_LEFT : VK_RIGHT, 0);
        if (GetReturnWnd()) ::SendMessage(m_hReturnWnd, WM_KEYDOWN, VK_RETURN, 0);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && m_pChart && m_pBar) {
        if (key == VK_UP || key == VK_DOWN) {
            m_pBar->KeyDown(key);
            return TRUE;
        }
        if (key == VK_ESCAPE || key == VK_RETURN) {
            if (m_pChart->m_bCursorShown) {
                m_pChart->KeyDown(key);
                return TRUE;
            }
            RemoveData();
            FocusReturnWnd();
        } else if (m_pChart->KeyDown(key) == 1) {
            return TRUE;
        }
    }
    return CMyDialog::PreTranslateMessage(pMsg);
}

// ---- window messages ------------------------------------------------------------------------

void CSmallHisQuotesDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(0, 0, 0));
    if (m_pChart && !m_rcChart.IsRectEmpty()) {
        CMemDC mem(&dc, m_rcChart);
        m_pChart->Draw(&mem, 1);
    }
    if (m_pBar && !m_rcBar.IsRectEmpty()) {
        CMemDC mem(&dc, m_rcBar);
        m_pBar->Draw(&mem, 1);
    }
}

BOOL CSmallHisQuotesDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CSmallHisQuotesDlg::OnSize(UINT nType, int cx, int cy) {
    CMyDialog::OnSize(nType, cx, cy);
    Size();
    Invalidate();
}

void CSmallHisQuotesDlg::OnDestroy() {
    for (auto& tip : m_pTips)
        if (tip && tip->m_hWnd) tip->DestroyWindow();
    CMyDialog::OnDestroy();
}

void CSmallHisQuotesDlg::OnClose() {
    RemoveData();
    FocusReturnWnd();
    CMyDialog::OnClose();
}

void CSmallHisQuotesDlg::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->MouseMove(point);
    CMyDialog::OnMouseMove(nFlags, point);
}

void CSmallHisQuotesDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonDown(point);
    CMyDialog::OnLButtonDown(nFlags, point);
}

void CSmallHisQuotesDlg::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonUp(point);
    CMyDialog::OnLButtonUp(nFlags, point);
}

void CSmallHisQuotesDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonDblClk(point);
    CMyDialog::OnLButtonDblClk(nFlags, point);
}
