#pragma once
// CSBarView, the compact latest-trades panel view, and CStockBigBarView, the big-order panel
// view. Each owns one module (made with the view unless the view is given one), is its owner
// window, forwards the panel-view protocol and its mouse input to it and paints it through a
// memory context over the client area; erasing the background is suppressed.

#include "src/panelbase/PanelView.h"

class CSBarModule;
class CStockBigBarModule;

class CSBarView : public CPanelView {
    DECLARE_DYNAMIC(CSBarView)

public:
    CSBarView();
    // Takes ownership of the module.
    explicit CSBarView(CSBarModule* module);
    ~CSBarView() override;

    CSBarModule* Module() const { return m_pSBar; }
    // Scrolls the list to the trades at hhmm.
    void LocateBargins(LONG hhmm);
    // Own operation: the module's double click.
    virtual void LButtonDblClk(CPoint pt);

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    // The module reads its slot, then the whole window is repainted.
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    int KeyDown(UINT nChar) override;
    void Review(LONG lTime) override;
    void EndReview() override;
    void ApplyConfig() override;

protected:
    // CWnd overrides
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    CSBarModule* m_pSBar;  // owned
};

class CStockBigBarView : public CPanelView {
    DECLARE_DYNAMIC(CStockBigBarView)

public:
    CStockBigBarView();
    // Takes ownership of the module.
    explicit CStockBigBarView(CStockBigBarModule* module);
    ~CStockBigBarView() override;

    CStockBigBarModule* Module() const { return m_pBigBar; }
    // What the wrapper panels hosting the view pass on.
    void LButtonDown(CPoint pt);
    void LButtonUp(CPoint pt);
    void MouseMove(CPoint pt);

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    CStockBigBarModule* m_pBigBar;  // owned
};
