/*
 * Reports a finished drag, reading the drag flag before the base class handles the release.
 */
#include "src/mktdesk/InfoBarSplitter.h"

namespace mktdesk {

void CInfoBarSplitter::OnLButtonUp(UINT nFlags, CPoint point) {
    const bool dragged = m_bDragging != 0;
    CSplitterBar::OnLButtonUp(nFlags, point);
    if (dragged && m_fnMoved) m_fnMoved();
}

}  // namespace mktdesk
