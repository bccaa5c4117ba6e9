#include "views/depthpanels/L2TickView.h"

IMPLEMENT_DYNAMIC(CL2TickView, CPanelView)

CL2TickView::CL2TickView() {
    m_pHosted->m_pOwner = this;
}

CL2TickView::~CL2TickView() = default;

void CL2TickView::RequestData() {
    m_pHosted->RequestData();
}

int CL2TickView::KeyDown(UINT nChar) {
    return m_pHosted->KeyDown(nChar);
}

// Replay runs in the module, which takes the stock's replay records itself.
void CL2TickView::StartReview() {
    m_pHosted->StartReview();
}

void CL2TickView::Review(LONG lTime) {
    m_pHosted->Review(lTime);
}

void CL2TickView::EndReview() {
    m_pHosted->EndReview();
}

void CL2TickView::ApplyConfig() {
    m_pHosted->ApplyConfig();
    if (GetSafeHwnd()) Invalidate(FALSE);
}
