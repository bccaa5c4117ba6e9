#pragma once
// CSBarView, the compact latest-trades panel view, and CStockBigBarView, the big-order panel
// view. Each owns one module (made with the view unless the view is given one), is its owner
// window, forwards the panel-view protocol and its mouse input to it and paints it through a
// memory context over the client area; erasing the background is suppressed.

#include "src/quotepanels/SBarModules.h"

#include "src/panelbase/ModuleView.h"

// A new stock is passed on without a request; window key presses stay with the view (the list
// pages through the panel protocol's KeyDown).
class CSBarView : public CModuleView<CSBarModule> {
    DECLARE_DYNAMIC(CSBarView)

public:
    CSBarView();
    // Takes ownership of the module.
    explicit CSBarView(CSBarModule* module);
    ~CSBarView() override;

    // Scrolls the list to the trades at hhmm.
    void LocateBargins(LONG hhmm);
    // Own operation: the module's double click.
    virtual void LButtonDblClk(CPoint pt);

    // CPanelView overrides
    void RequestData() override;
    // The module reads its slot, then the whole window is repainted.
    void ProcData(int nFlag) override;
    int KeyDown(UINT nChar) override;
    // The list replays with its page: StartReview and EndReview both reach the module.
    void StartReview() override;
    void Review(LONG lTime) override;
    void EndReview() override;
    void ApplyConfig() override;

protected:
    // CWnd overrides
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

// A new stock is passed on without a request. Key presses (of its window and of the panel
// protocol) and wheel turns (the window's, and those a layout passes to its active pane) scroll
// the list.
class CStockBigBarView : public CModuleView<CStockBigBarModule> {
    DECLARE_DYNAMIC(CStockBigBarView)

public:
    CStockBigBarView();
    // Takes ownership of the module.
    explicit CStockBigBarView(CStockBigBarModule* module);
    ~CStockBigBarView() override;

    // What the wrapper panels hosting the view pass on.
    void LButtonDown(CPoint pt);
    void LButtonUp(CPoint pt);
    void MouseMove(CPoint pt);

    // CPanelView overrides
    void RequestData() override;
    int KeyDown(UINT nChar) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
};
