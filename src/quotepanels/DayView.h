#pragma once
// CDayView: the panel view of the daily-bar list (view type 8). It hosts one CDayModule, sizes
// it to the client area, paints it flicker-free, passes keys, clicks and the wheel to it and
// takes the typed text "01".

#include "src/panelbase/PanelView.h"

class CDayModule;

class CDayView : public CPanelView {
    DECLARE_DYNAMIC(CDayView)

public:
    CDayView();
    ~CDayView() override;

    BOOL Create(CRect rc, CWnd* pParent, UINT nID);
    using CPanelView::Create;
    CDayModule* Module() const { return m_pDay; }
    // The kind of bars the module reads until its next request.
    void SetDataType(short kind);

    // CPanelView overrides
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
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
    CDayModule* m_pDay;  // owned
};
