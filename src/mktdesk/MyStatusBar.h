#pragma once
// CMyStatusBar: the main frame's stock status bar, the four index tickers (Shanghai composite,
// Shenzhen component, small and medium board, ChiNext). The quote connection's state is not
// shown here but by the connection button of the scrolling information bar below it
// (CMyScrollInfoBar::SetServerState); neither bar has a clock. It paints its whole client area
// itself, so erasing is skipped.

#include "src/shellhost/MyStockStatusBar.h"

class CMyStatusBar : public CMyStockStatusBar {
protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
