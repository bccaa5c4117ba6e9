#include "src/shellhost/MyStockStatusBar.h"

#include "src/shellhost/ChildView.h"
#include "src/shellhost/XInfoTip.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace {
constexpr int kTipDelay = 50;
}  // namespace

CMyStockStatusBar::Layout CMyStockStatusBar::ComputeLayout(const CRect& client, int c, int useGjs,
                                                           int minWidth) {
    Layout l;
    const int s = useGjs ? c + 2 : c + 3;
    const int a = static_cast<int>(s * 1.5);
    // The width from the measured characters, widened where the ticker's amount (drawn 210
    // pixels in) would not fit: an amount is never cut at the ticker's or the bar's edge.
    l.width = std::max((a + 2) * 5, minWidth);
    const int cw = client.Width();
    auto place = [&](int k) {
        const int left = client.left + k * (l.width + l.gap);
        return CRect(left, client.top, left + l.width, client.bottom);
    };
    if (4 * l.width < cw) {
        l.fourth = 1;
        l.gap = (cw - 4 * l.width) / 3;
        l.sh = place(0);
        l.sz = place(1);
        l.cyb = place(2);
        l.zxb = place(3);
    } else {
        l.fourth = 0;
        l.gap = std::max(0, (cw - 3 * l.width) / 3);
        l.sh = place(0);
        l.sz = place(1);
        l.cyb = place(2);
    }
    return l;
}

CMyStockStatusBar::CMyStockStatusBar() {
    m_IndexSH.SetStockID(1);
    m_IndexSH.init();
    m_IndexSZ.SetStockID(1399001);
    m_IndexSZ.init();
    m_IndexZXB.SetStockID(1399101);
    m_IndexZXB.init();
    m_IndexCYB.SetStockID(1399006);
    m_IndexCYB.init();
}

CMyStockStatusBar::~CMyStockStatusBar() {
    delete m_pTip;
    m_pTip = nullptr;
}

void CMyStockStatusBar::ProcData(int redraw) {
    m_IndexSH.ProcData(redraw);
    m_IndexSZ.ProcData(redraw);
    m_IndexZXB.ProcData(redraw);
    m_IndexCYB.ProcData(redraw);
    if (redraw && ::IsWindow(m_hWnd)) Invalidate(TRUE);
}

int CMyStockStatusBar::OnCreate(LPCREATESTRUCT) {
    // The default window procedure only: the stock bar's own creation handling is left out.
    if (Default() == -1) return -1;
    for (CIndexModule* ticker : {&m_IndexSH, &m_IndexSZ, &m_IndexZXB, &m_IndexCYB}) {
        ticker->RequestData();
        ticker->m_bHide = 0;
    }
    m_pTip = new CXInfoTip;
    m_pTip->CreateTip(this);
    m_pTip->SetShowDelay(kTipDelay);
    return 0;
}

void CMyStockStatusBar::OnSize(UINT nType, int cx, int cy) {
    CStockStatusBar::OnSize(nType, cx, cy);
    GetClientRect(&m_rcClient);
    int c = 0;
    int room = 0;
    {
        CClientDC dc(this);
        c = dc.GetTextExtent("天亿").cx;
        room = m_IndexSH.AmountRoom(&dc);
    }
    const Layout l = ComputeLayout(m_rcClient, c, g_UseGJSHQ, room);
    m_bShowFourth = l.fourth;
    m_IndexSH.Size(l.sh);
    m_IndexSZ.Size(l.sz);
    m_IndexCYB.Size(l.cyb);
    if (l.fourth) m_IndexZXB.Size(l.zxb);
    Invalidate(FALSE);
}

void CMyStockStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, g_MyUiColor[16]);
    for (CIndexModule* ticker : {&m_IndexSH, &m_IndexSZ, &m_IndexCYB, &m_IndexZXB}) {
        if (ticker == &m_IndexZXB && !m_bShowFourth) continue;
        // Each ticker draws clipped to its rectangle, which it fills first: the same picture as
        // an off-screen context of its own copied into place, without a second buffer to make,
        // clear and copy for every ticker.
        const int saved = mem.SaveDC();
        mem.IntersectClipRect(&ticker->m_rect);
        ticker->Draw(&mem, 1);
        mem.RestoreDC(saved);
    }
    CPen pen(PS_SOLID, 1, kTopLine);
    CPen* old = mem.SelectObject(&pen);
    mem.MoveTo(client.left, client.top);
    mem.LineTo(client.right, client.top);
    mem.SelectObject(old);
}

BOOL CMyStockStatusBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMyStockStatusBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CStockStatusBar::OnLButtonDblClk(nFlags, point);
    LONG hit = -1;
    for (CIndexModule* ticker : {&m_IndexSH, &m_IndexSZ, &m_IndexZXB, &m_IndexCYB}) {
        if (ticker == &m_IndexZXB && !m_bShowFourth) continue;
        if (ticker->m_rect.PtInRect(point)) {
            hit = ticker->m_lStockID;
            break;
        }
    }
    CChildView* view = g_MyChildView;
    if (!view || !::IsWindow(view->m_hWnd)) return;
    if (hit == -1) {
        CRect area = m_rcClient;
        area.right -= kRightMargin;
        if (!area.PtInRect(point)) return;
        if (!view->m_DataSocket.m_bConnected)
            view->SendMessage(WM_COMMAND, kConnectCommand, 0);
        else if (g_UseGJSHQ && !view->m_GJSDataSocket.m_bConnected)
            view->SendMessage(WM_COMMAND, kConnectCommand, 0);
        return;
    }
    view->PostMessage(kOpenStockMessage, static_cast<WPARAM>(hit), 0);
}

void CMyStockStatusBar::OnLButtonDown(UINT nFlags, CPoint point) {
    CControlBar::OnLButtonDown(nFlags, point);
}

void CMyStockStatusBar::OnMouseMove(UINT, CPoint) {
    Default();
}

void CMyStockStatusBar::OnDestroy() {
    CStockStatusBar::OnDestroy();
    KillTimer(1);
}

BOOL CMyStockStatusBar::PreTranslateMessage(MSG* pMsg) {
    if (m_pTip) m_pTip->RelayMouseMsg(pMsg);
    return CControlBar::PreTranslateMessage(pMsg);
}
