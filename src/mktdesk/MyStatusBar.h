#pragma once
// CMyStatusBar: the main frame's stock status bar (the four index tickers, the connection state
// and the clock). It paints its whole client area itself, so erasing is skipped.

#include "src/shellhost/MyStockStatusBar.h"

class CMyStatusBar : public CMyStockStatusBar {
protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
