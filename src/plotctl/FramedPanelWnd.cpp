#include "src/plotctl/FramedPanelWnd.h"

#include "src/plotctl/PlotDraw.h"

#include "platform/gdi/Dc.h"

namespace plotctl {

CFramedPanelWnd::CFramedPanelWnd(const char* className)
    : CSizedChartWnd(className, className, true),
      m_crBorders{RGB(182, 0, 0), RGB(182, 0, 0), RGB(182, 0, 0), RGB(182, 0, 0)} {}

int CFramedPanelWnd::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(parent, rect, id);
}

void CFramedPanelWnd::ReDraw() {
    if (m_hWnd) Invalidate();
}

void CFramedPanelWnd::SetColor(COLORREF background, COLORREF text) {
    m_crBack = background;
    m_crText = text;
}

void CFramedPanelWnd::SetBorderColor(COLORREF color, int side) {
    if (side >= 0 && side <= 3) m_crBorders[side] = color;
}

void CFramedPanelWnd::DrawFrame(CDC* pDC, const CRect& client) {
    UpdateLayout(client);
    pDC->FillSolidRect(&client, m_crBack);
    DrawBorders(pDC, client, m_crBorders);
}

}  // namespace plotctl
