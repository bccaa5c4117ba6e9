#include "src/quotepanels/BargainView.h"

#include "src/quotepanels/BargainModule.h"

#include "src/shellhost/ChildView.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/MemDC.h"

IMPLEMENT_DYNAMIC(CBargainView, CPanelView)

CBargainView::CBargainView() : m_pBargain(new CBargainModule) {
    m_pModule = m_pBargain;
    m_pBargain->m_pOwner = this;
    m_pBargain->m_pView = this;
}

CBargainView::~CBargainView() {
    m_pModule = nullptr;
    delete m_pBargain;
}

BOOL CBargainView::Create(CRect rc, CWnd* pParent, UINT nID) {
    return CPanelView::Create(rc, pParent, nID, nullptr);
}

void CBargainView::RequestData() {
    m_pBargain->RequestData();
}
void CBargainView::RemoveData(int nFlag) {
    m_pBargain->RemoveData(nFlag);
}
void CBargainView::ProcData(int nFlag) {
    m_pBargain->ProcData(nFlag);
}

void CBargainView::SetStockID(LONG lStockID) {
    m_lStockID = lStockID;
    m_pBargain->SetStockID(lStockID);
    m_pBargain->RequestData();
}

void CBargainView::MouseWheel(UINT, short zDelta, CPoint) {
    m_pBargain->WheelScroll(zDelta);
}

int CBargainView::Input(CString text) {
    return text == "01" ? 1 : 0;
}

int CBargainView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CPanelView::OnCreate(lpCreateStruct);
    m_pBargain->m_pOwner = this;
    m_pBargain->SetStockID(m_lStockID);
    m_pBargain->RequestData();
    return result;
}

void CBargainView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    m_pBargain->Size(CRect(0, 0, cx, cy));
}

BOOL CBargainView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CBargainView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CMemDC mem(&dc, client);
    m_pBargain->Draw(&mem, 1);
}

void CBargainView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    m_pBargain->KeyDown(nChar);
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CBargainView::OnLButtonDblClk(UINT, CPoint) {
    CChildView* child = CModule::m_pChildView;
    if (!child) return;
    child->RemovePanelView(0);
    child->ActivePanelView(3, 1);
}
