#pragma once
// CSMAnalysisMng: the major-shareholder analysis panel view. As a full page it stacks the
// top-ten holders grid (35 % of the height), the float-holder ratio chart (41 %) and the holder
// investments grid (the rest); embedded in the main quote page's tabs (set_show_in_flag(1)
// before Create) it holds the ratio chart alone. The panel draws nothing itself: it creates the
// modules, lays them out and passes the panel protocol on to them in creation order.

#include "src/panelbase/PanelView.h"
#include "src/shellhost/Layout.h"

#include <memory>
#include <utility>
#include <vector>

class CBigStockOwnerRatioChart;
class CBigStockOwnerRatioGrid;
class CModuleWnd;
class CSMOwnerStockDetailGrid;

class CSMAnalysisMng : public CPanelView {
    DECLARE_DYNAMIC(CSMAnalysisMng)

public:
    enum { kTopTen = 101, kRatioChart = 102, kInvestments = 103 };

    CSMAnalysisMng();
    ~CSMAnalysisMng() override;

    // Stores the flag and gives it to every module made so far.
    void set_show_in_flag(int flag);
    int get_show_in_flag() const { return m_nShowIn; }

    // CPanelView overrides
    void SetStockID(LONG lStockID) override;
    void RequestData() override;
    void ProcData(int nFlag) override;
    // Passes RemoveData(1) to every module.
    virtual void RemoveData();
    using CPanelView::RemoveData;

    // The module of a number, or null when it was not made.
    CModuleWnd* ModuleOf(int number) const;
    CBigStockOwnerRatioChart* Chart() const;

    std::vector<std::pair<std::unique_ptr<CModuleWnd>, int>> m_modules;  // creation order
    std::unique_ptr<CmyLayout> m_pLayout;
    int m_nShowIn = 0;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
};
