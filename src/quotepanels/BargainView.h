#pragma once
// CBargainView: the panel view of the tick-by-tick trade list (view type 6). It hosts one
// CBargainModule, sizes it to the client area, paints it flicker-free, passes keys and the
// wheel to it, takes the typed text "01" (the list is already shown) and opens the main quote
// page on a double click.

#include "src/panelbase/PanelView.h"

class CBargainModule;

class CBargainView : public CPanelView {
    DECLARE_DYNAMIC(CBargainView)

public:
    CBargainView();
    ~CBargainView() override;

    BOOL Create(CRect rc, CWnd* pParent, UINT nID);
    using CPanelView::Create;
    CBargainModule* Module() const { return m_pBargain; }

    // CPanelView overrides
    void RequestData() override;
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
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    CBargainModule* m_pBargain;  // owned
};
