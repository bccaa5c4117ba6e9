/*
 * Sets the tool bar's wrap flags from a column count, then has the frame fit the new shape.
 */
#include "src/widgets/DrawToolBar.h"

#include "platform/afx/Frame.h"

CDrawToolBar::CDrawToolBar() {
    SetBorders(5, 5, 5, 5);
}

BOOL CDrawToolBar::SetColumns(unsigned int columns) {
    if (columns == 0) return FALSE;
    m_nColumns = columns;
    const int count = static_cast<int>(m_buttons.size());
    for (int i = 0; i < count; ++i) {
        UINT style = GetButtonStyle(i);
        // The index counts from 0, so with 3 columns buttons 2, 5 and 8 end their rows.
        if ((static_cast<unsigned int>(i) + 1) % columns == 0)
            style |= TBBS_WRAPPED;
        else
            style &= ~TBBS_WRAPPED;
        SetButtonStyle(i, style);
    }
    if (!m_hWnd) return TRUE;
    Invalidate(TRUE);
    if (CFrameWnd* frame = AfxGetParentFrame(this)) frame->RecalcLayout(TRUE);
    return TRUE;
}
