#pragma once
// CBargainView: the panel view of the tick-by-tick trade list (view type 6). It hosts one
// CBargainModule, sizes it to the client area, paints it flicker-free, passes keys and the
// wheel to it, takes the typed text "01" (the list is already shown) and opens the main quote
// page on a double click.

#include "src/quotepanels/BargainModule.h"

#include "src/panelbase/ModuleView.h"

class CBargainView : public CModuleView<CBargainModule> {
    DECLARE_DYNAMIC(CBargainView)

public:
    CBargainView();
    ~CBargainView() override;

    // CPanelView overrides
    void RequestData() override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};
