/*
 * Records the client rectangle before calling Layout, so UpdateLayout can skip a repeated layout
 * while WM_SIZE lays out unconditionally.
 */
#include "src/plotctl/SizedChartWnd.h"

namespace plotctl {

void CSizedChartWnd::UpdateLayout(const CRect& client) {
    if (m_rcClient != client) LayoutFor(client);
}

void CSizedChartWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    LayoutFor(CRect(0, 0, cx, cy));
    Invalidate();
}

void CSizedChartWnd::LayoutFor(const CRect& client) {
    m_rcClient = client;
    Layout(client);
}

}  // namespace plotctl
