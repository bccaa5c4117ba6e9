#pragma once
// CStockFinanceView: the finance summary's panel view. It hosts one CStockFinanceModule (child
// id 10) over its whole client area, passes the stock, the requests, keys and clicks to it,
// takes the typed text "02", and closes the page on a double-click.

#include "src/panelbase/PanelView.h"

class CStockFinanceModule;

class CStockFinanceView : public CPanelView {
    DECLARE_DYNAMIC(CStockFinanceView)

public:
    CStockFinanceView();
    ~CStockFinanceView() override;

    BOOL Create(CRect rc, CWnd* pParent, UINT nID);
    using CPanelView::Create;
    CStockFinanceModule* Module() const { return m_pFinance; }

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT, short, CPoint) override {}
    int Input(CString text) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    CStockFinanceModule* m_pFinance = nullptr;  // owned; its window is a child of this view
};
