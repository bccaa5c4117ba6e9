#include "src/quotepanels/SBarView.h"

#include "src/quotepanels/SBarModules.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

IMPLEMENT_DYNAMIC(CSBarView, CPanelView)
IMPLEMENT_DYNAMIC(CStockBigBarView, CPanelView)

namespace {

// The module drawn over the whole client area through a memory context.
void PaintModule(CWnd* wnd, CModule* module) {
    CPaintDC dc(wnd);
    CRect client;
    wnd->GetClientRect(&client);
    if (client.IsRectEmpty() || !module) return;
    CMemDC mem(&dc, client);
    module->Draw(&mem, 1);
}

}  // namespace

// ---- CSBarView -----------------------------------------------------------------------------------

CSBarView::CSBarView() : CSBarView(new CSBarModule) {}

CSBarView::CSBarView(CSBarModule* module) : m_pSBar(module) {
    m_pModule = m_pSBar;
    m_pSBar->m_pOwner = this;
    m_pSBar->m_pView = this;
}

CSBarView::~CSBarView() {
    m_pModule = nullptr;
    delete m_pSBar;
}

void CSBarView::LocateBargins(LONG hhmm) {
    m_pSBar->LocateBargins(hhmm);
}
void CSBarView::LButtonDblClk(CPoint pt) {
    if (m_pSBar) m_pSBar->LButtonDblClk(pt);
}
void CSBarView::RequestData() {
    m_pSBar->RequestData();
}
void CSBarView::RemoveData(int nFlag) {
    m_pSBar->RemoveData(nFlag);
}
void CSBarView::ProcData(int nFlag) {
    m_pSBar->ProcData(nFlag);
    if (GetSafeHwnd()) Invalidate(TRUE);
}
void CSBarView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_pSBar->SetStockID(lStockID);
}
int CSBarView::KeyDown(UINT nChar) {
    return m_pSBar ? m_pSBar->KeyDown(nChar) : 0;
}
void CSBarView::Review(LONG lTime) {
    m_pSBar->Review(lTime);
}
void CSBarView::EndReview() {
    m_pSBar->EndReview();
}
void CSBarView::ApplyConfig() {
    if (m_pSBar) m_pSBar->ApplyConfig();
}

BOOL CSBarView::OnEraseBkgnd(CDC*) {
    return TRUE;
}
void CSBarView::OnPaint() {
    PaintModule(this, m_pSBar);
}
void CSBarView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    m_pSBar->Size(client);
}
void CSBarView::OnLButtonDblClk(UINT, CPoint point) {
    if (!GetSafeHwnd() || !m_pSBar) return;
    CRect client;
    GetClientRect(&client);
    // Outside the client area (the mouse may be captured) the click is not the list's.
    if (client.PtInRect(point)) m_pSBar->LButtonDblClk(point);
}

// ---- CStockBigBarView ------------------------------------------------------------------------------

CStockBigBarView::CStockBigBarView() : CStockBigBarView(new CStockBigBarModule) {}

CStockBigBarView::CStockBigBarView(CStockBigBarModule* module) : m_pBigBar(module) {
    m_pModule = m_pBigBar;
    m_pBigBar->m_pOwner = this;
    m_pBigBar->m_pView = this;
}

CStockBigBarView::~CStockBigBarView() {
    m_pModule = nullptr;
    delete m_pBigBar;
}

void CStockBigBarView::LButtonDown(CPoint pt) {
    m_pBigBar->LButtonDown(pt);
}
void CStockBigBarView::LButtonUp(CPoint pt) {
    m_pBigBar->LButtonUp(pt);
}
void CStockBigBarView::MouseMove(CPoint pt) {
    m_pBigBar->MouseMove(pt);
}
void CStockBigBarView::RequestData() {
    m_pBigBar->RequestData();
}
void CStockBigBarView::RemoveData(int nFlag) {
    m_pBigBar->RemoveData(nFlag);
}
void CStockBigBarView::ProcData(int nFlag) {
    m_pBigBar->ProcData(nFlag);  // the module repaints what it changed
}
void CStockBigBarView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_pBigBar->SetStockID(lStockID);
}

int CStockBigBarView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    m_pBigBar->m_pOwner = this;
    return result;
}
BOOL CStockBigBarView::OnEraseBkgnd(CDC*) {
    return TRUE;
}
void CStockBigBarView::OnPaint() {
    PaintModule(this, m_pBigBar);
}
void CStockBigBarView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    if (!GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    m_pBigBar->Size(client);
}
void CStockBigBarView::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pBigBar) m_pBigBar->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}
void CStockBigBarView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pBigBar) m_pBigBar->LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}
void CStockBigBarView::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pBigBar) m_pBigBar->MouseMove(point);
    CPanelView::OnMouseMove(nFlags, point);
}
void CStockBigBarView::OnTimer(UINT_PTR nIDEvent) {
    if (m_pBigBar) m_pBigBar->OnTimer(nIDEvent);
    CPanelView::OnTimer(nIDEvent);
}
