#pragma once
// CStockChildFrame: a plain MDI child frame. CStockView: a view that draws nothing and paints
// its border red; the border is one pixel thinner than the window layer's own, and the view
// maximises itself in its parent when shown. Both are made by run-time class.

#include "platform/afx/MdiFrame.h"
#include "platform/afx/View.h"

class CStockChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CStockChildFrame)

public:
    CStockChildFrame() = default;
};

class CStockView : public CView {
    DECLARE_DYNCREATE(CStockView)

public:
    CStockView() = default;

    // CView overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;

protected:
    // CWnd overrides
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    void OnNcPaint() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
};
