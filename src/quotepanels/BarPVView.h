#pragma once
// CBarPVView: the panel view of the volume-by-price table, both the stand-alone page (view
// type 7) and a pane inside other pages (the side tabs and layouts set the show-in flag to 1).
// It hosts one CBarPVModule, sizes it to the client area, paints it flicker-free, passes keys,
// the wheel and double clicks to it, takes the typed text "02" and keeps the show-in flag in
// layout files under "BARPVVIEW_TYPE".

#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"

class CBarPVModule;

class CBarPVView : public CPanelView, public CVolumeByPricePage {
    DECLARE_DYNAMIC(CBarPVView)

public:
    CBarPVView();
    ~CBarPVView() override;

    BOOL Create(CRect rc, CWnd* pParent, UINT nID);
    using CPanelView::Create;
    CBarPVModule* Module() const { return m_pBarPV; }
    // The module's show-in flag (1 inside another page, 0 stand-alone); 0 without a module.
    int get_show_in_flag();
    void set_show_in_flag(int flag) override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    CBarPVModule* m_pBarPV;  // owned
};
