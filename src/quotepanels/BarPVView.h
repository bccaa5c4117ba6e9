#pragma once
// CBarPVView: the panel view of the volume-by-price table, both the stand-alone page (view
// type 7) and a pane inside other pages (the side tabs and layouts set the show-in flag to 1).
// It hosts one CBarPVModule, sizes it to the client area, paints it flicker-free, passes keys,
// the wheel and double clicks to it, takes the typed text "02" and keeps the show-in flag in
// layout files under "BARPVVIEW_TYPE".

#include "src/panelbase/PageInterfaces.h"
#include "src/quotepanels/BarPVModule.h"

#include "src/panelbase/ModuleView.h"

class CBarPVView : public CModuleView<CBarPVModule>, public CVolumeByPricePage {
    DECLARE_DYNAMIC(CBarPVView)

public:
    CBarPVView();
    ~CBarPVView() override;

    // The module's show-in flag (1 inside another page, 0 stand-alone); 0 without a module.
    int get_show_in_flag();
    void set_show_in_flag(int flag) override;

    // CPanelView overrides
    void RequestData() override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};
