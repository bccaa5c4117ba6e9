/*
 * Forwards key presses to the hosted module, whose answer becomes the view's.
 */
#include "views/depthpanels/L2TickView.h"

IMPLEMENT_DYNAMIC(CL2TickView, CPanelView)

CL2TickView::CL2TickView() = default;
CL2TickView::~CL2TickView() = default;

int CL2TickView::KeyDown(UINT nChar) {
    return m_pHosted->KeyDown(nChar);
}
