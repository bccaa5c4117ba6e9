#pragma once
// CStockTacticsView: the trading-tactics ("操盘策略") page of the main quote page's analysis
// tabs. It holds no data: its module window, CStockTacticsModule, shows a framed area with the
// caption in its middle and follows the current stock without drawing anything of it.

#include "src/newsmarks/DrawnModuleWnd.h"
#include "src/newsmarks/ModulePanelView.h"
#include "src/panelbase/PanelView.h"

#include <memory>

class CStockTacticsModule : public CDrawnModuleWnd {
    DECLARE_DYNAMIC(CStockTacticsModule)

public:
    static constexpr const char* kCaption = "操盘策略";

    CStockTacticsModule();

    // CModule overrides
    void RequestData() override {}
    void RemoveData(int) override {}
    void ProcData(int) override {}
    void SetStockID(LONG lStockID) override;

    // Draws the frame (scheme entry 6), the inside (entry 0) and the caption (entry 10) into dc.
    void DrawPanel(CDC* dc, const CRect& client) override;

    int m_dataId = 0;  // taken at construction, as every data module does

protected:
    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
};

class CStockTacticsView : public CModulePanelView<CStockTacticsModule> {
    DECLARE_DYNAMIC(CStockTacticsView)
};
