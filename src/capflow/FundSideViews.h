#pragma once
// CFundLeftView and CFundRightView: the panel views that carry the per-stock fund-flow windows
// (CStockLeftModule, CStockRightModule; control id 121) into the terminal. Each module covers
// its view's whole client area; the panel-view protocol passes straight on to it. The main
// quote page forwards its range selections to the left one (SetShowType, SetDateBeginEnd).

#include "src/panelbase/PanelView.h"

class CStockLeftModule;
class CStockRightModule;

namespace capflow {

// The shared body of both views: the module window over the whole client area.
template <typename Module>
class CFundSideView : public CPanelView {
public:
    static constexpr UINT kModuleId = 121;

    CFundSideView();
    ~CFundSideView() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    Module* GetModule() const { return m_pModule; }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

    Module* m_pModule = nullptr;  // owned
};

}  // namespace capflow

class CFundLeftView : public capflow::CFundSideView<CStockLeftModule> {
    DECLARE_DYNAMIC(CFundLeftView)

public:
    void SetShowType(int type);
    void SetDateBeginEnd(LONG begin, LONG end, LONG count);
};

class CFundRightView : public capflow::CFundSideView<CStockRightModule> {
    DECLARE_DYNAMIC(CFundRightView)
};
