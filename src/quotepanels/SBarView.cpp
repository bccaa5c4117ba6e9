/*
 * Connects two panel views to the list modules they host: panel calls and window messages arrive
 * here and go on to m_pHosted. The views keep no list state of their own, so scrolling and data
 * stay in the modules. Each constructor hands the module to the base and then makes the view its
 * owner. Window message handlers mostly check for a module first, while many of the panel calls
 * rely on one being there.
 */
#include "src/quotepanels/SBarView.h"

#include "src/quotepanels/SBarModules.h"

IMPLEMENT_DYNAMIC(CSBarView, CPanelView)
IMPLEMENT_DYNAMIC(CStockBigBarView, CPanelView)

// ---- CSBarView -----------------------------------------------------------------------------------

CSBarView::CSBarView() : CSBarView(new CSBarModule) {}

// The raw pointer goes into a unique_ptr, so the module must come from new and the caller must not
// delete it. The default constructor delegates here, so both ways of building set the owner.
CSBarView::CSBarView(CSBarModule* module)
    : CModuleView(std::unique_ptr<CSBarModule>(module), ModuleStockPassing::PassOnly,
                  ModuleKeyPassing::Ignore) {
    m_pHosted->m_pOwner = this;
}

CSBarView::~CSBarView() = default;

void CSBarView::LocateBargins(LONG hhmm) {
    m_pHosted->LocateBargins(hhmm);
}
void CSBarView::LButtonDblClk(CPoint pt) {
    if (m_pHosted) m_pHosted->LButtonDblClk(pt);
}
void CSBarView::RequestData() {
    m_pHosted->RequestData();
}
void CSBarView::ProcData(int nFlag) {
    m_pHosted->ProcData(nFlag);
    // Invalidate needs a window; the module has taken its data by then even when the view has none
    // yet.
    if (GetSafeHwnd()) Invalidate(TRUE);
}
int CSBarView::KeyDown(UINT nChar) {
    return m_pHosted ? m_pHosted->KeyDown(nChar) : 0;
}
void CSBarView::StartReview() {
    m_pHosted->StartReview();
}
void CSBarView::Review(LONG lTime) {
    m_pHosted->Review(lTime);
}
void CSBarView::EndReview() {
    m_pHosted->EndReview();
}
void CSBarView::ApplyConfig() {
    if (m_pHosted) m_pHosted->ApplyConfig();
}

void CSBarView::OnLButtonDblClk(UINT, CPoint point) {
    // GetClientRect needs a window, so this test has to come first.
    if (!GetSafeHwnd() || !m_pHosted) return;
    CRect client;
    GetClientRect(&client);
    // Outside the client area (the mouse may be captured) the click is not the list's.
    if (client.PtInRect(point)) m_pHosted->LButtonDblClk(point);
}

// ---- CStockBigBarView ------------------------------------------------------------------------------

CStockBigBarView::CStockBigBarView() : CStockBigBarView(new CStockBigBarModule) {}

CStockBigBarView::CStockBigBarView(CStockBigBarModule* module)
    : CModuleView(std::unique_ptr<CStockBigBarModule>(module), ModuleStockPassing::PassOnly,
                  ModuleKeyPassing::Pass) {
    m_pHosted->m_pOwner = this;
}

CStockBigBarView::~CStockBigBarView() = default;

void CStockBigBarView::LButtonDown(CPoint pt) {
    m_pHosted->LButtonDown(pt);
}
void CStockBigBarView::LButtonUp(CPoint pt) {
    m_pHosted->LButtonUp(pt);
}
void CStockBigBarView::MouseMove(CPoint pt) {
    m_pHosted->MouseMove(pt);
}
void CStockBigBarView::RequestData() {
    m_pHosted->RequestData();
}
int CStockBigBarView::KeyDown(UINT nChar) {
    return m_pHosted->KeyDown(nChar);
}
void CStockBigBarView::MouseWheel(UINT, short zDelta, CPoint) {
    m_pHosted->MouseWheel(zDelta);
}

int CStockBigBarView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    // Set again after the base's creation, so the module's owner is this view once its window
    // exists.
    m_pHosted->m_pOwner = this;
    return result;
}
void CStockBigBarView::OnLButtonDown(UINT nFlags, CPoint point) {
    // The module sees the button before the base handler runs; release and move keep the same
    // order.
    if (m_pHosted) m_pHosted->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}
void CStockBigBarView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pHosted) m_pHosted->LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}
void CStockBigBarView::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pHosted) m_pHosted->MouseMove(point);
    CPanelView::OnMouseMove(nFlags, point);
}
BOOL CStockBigBarView::OnMouseWheel(UINT, short zDelta, CPoint) {
    m_pHosted->MouseWheel(zDelta);
    // TRUE marks the wheel turn as handled, and the base handler is not called, so one turn
    // scrolls the list once.
    return TRUE;
}
void CStockBigBarView::OnTimer(UINT_PTR nIDEvent) {
    // The timer id goes on unchanged, since the module tells its timers apart by it.
    if (m_pHosted) m_pHosted->OnTimer(nIDEvent);
    CPanelView::OnTimer(nIDEvent);
}
