#pragma once
// CDayView: the panel view of the daily-bar list (view type 8). It hosts one CDayModule, sizes
// it to the client area, paints it flicker-free, passes keys, clicks and the wheel to it and
// takes the typed text "01".

#include "src/quotepanels/DayModule.h"

#include "src/panelbase/ModuleView.h"

class CDayView : public CModuleView<CDayModule> {
    DECLARE_DYNAMIC(CDayView)

public:
    CDayView();
    ~CDayView() override;

    // The kind of bars the module reads until its next request.
    void SetDataType(short kind);

    // CPanelView overrides
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};
