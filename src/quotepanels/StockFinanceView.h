#pragma once
// CStockFinanceView: the finance summary's panel view. It hosts one CStockFinanceModule (child
// id 10) over its whole client area, passes the stock, the requests, keys and clicks to it,
// takes the typed text "02", and closes the page on a double-click.

#include "src/panelbase/ModuleWndView.h"
#include "src/quotepanels/StockFinanceModule.h"

class CStockFinanceView : public CModuleWndView<CStockFinanceModule> {
    DECLARE_DYNAMIC(CStockFinanceView)

public:
    CStockFinanceView();
    ~CStockFinanceView() override;

    // CPanelView overrides
    void MouseWheel(UINT, short, CPoint) override {}
    int Input(CString text) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};
