#include "src/quotepanels/BarPVView.h"

#include "src/quotepanels/BarPVModule.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Profile.h"
#include "platform/gdi/MemDC.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CBarPVView, CPanelView)

namespace {
constexpr int kMainQuotePage = 3;
}

CBarPVView::CBarPVView() : m_pBarPV(new CBarPVModule) {
    m_pModule = m_pBarPV;
    m_pBarPV->m_pView = this;
    m_pBarPV->m_pOwner = this;
    m_pBarPV->Size(CRect(0, 0, 100, 100));
}

CBarPVView::~CBarPVView() {
    m_pModule = nullptr;
    delete m_pBarPV;
}

BOOL CBarPVView::Create(CRect rc, CWnd* pParent, UINT nID) {
    return CPanelView::Create(rc, pParent, nID, nullptr);
}

int CBarPVView::get_show_in_flag() {
    return m_pBarPV ? m_pBarPV->m_nShowIn : 0;
}
void CBarPVView::set_show_in_flag(int flag) {
    if (m_pBarPV) m_pBarPV->m_nShowIn = flag;
}

void CBarPVView::RequestData() {
    m_pBarPV->RequestData();
}
void CBarPVView::RemoveData(int nFlag) {
    m_pBarPV->RemoveData(nFlag);
}
void CBarPVView::ProcData(int nFlag) {
    m_pBarPV->ProcData(nFlag);
}

void CBarPVView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_pBarPV->SetStockID(lStockID);
    m_pBarPV->RequestData();
}

void CBarPVView::MouseWheel(UINT, short zDelta, CPoint) {
    m_pBarPV->MouseWheel(zDelta);
}

int CBarPVView::Input(CString text) {
    return text == "02" ? 1 : 0;
}

void CBarPVView::layout_save(const char* file, const char* section) {
    if (!file || !*file || !section || !*section) return;
    char value[32] = {};
    if (m_pBarPV) std::snprintf(value, sizeof value, "%d", m_pBarPV->m_nShowIn);
    WritePrivateProfileString(section, "BARPVVIEW_TYPE", value, file);
}

void CBarPVView::layout_load(const char* file, const char* section) {
    if (!file || !*file || !section || !*section) return;
    char value[261] = {};
    GetPrivateProfileString(section, "BARPVVIEW_TYPE", "", value, sizeof value, file);
    if (m_pBarPV) m_pBarPV->m_nShowIn = std::atoi(value);
}

int CBarPVView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    m_pBarPV->m_pOwner = this;
    m_pBarPV->SetStockID(m_lStockID);
    m_pBarPV->RequestData();
    return result;
}

void CBarPVView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    m_pBarPV->Size(CRect(0, 0, cx, cy));
}

BOOL CBarPVView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CBarPVView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CMemDC mem(&dc, client);
    m_pBarPV->Draw(&mem, 1);
}

void CBarPVView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    m_pBarPV->KeyDown(nChar);
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CBarPVView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A pane of a custom layout leaves double clicks to the layout.
    if (m_layout_view_type != 0 || !m_pBarPV) return;
    if (m_pBarPV->m_nShowIn) {
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) m_pBarPV->LButtonDblClk(point);
    } else if (g_MyChildView) {
        // The stand-alone page goes back to the main quote page.
        g_MyChildView->RemovePanelView(0);
        g_MyChildView->ActivePanelView(kMainQuotePage, 1);
    }
    CPanelView::OnLButtonDblClk(nFlags, point);
}
