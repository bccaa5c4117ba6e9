#pragma once
// CCostMngView: the chip distribution panel view. It owns one CCostMode module, gives it its
// client area (moved in by the view's drawing offsets) and paints it through an off-screen
// context. It has no data of its own: the host binds it to a period chart's controller with
// SetHistoryQuote and forwards the chart's cursor moves (MouseMove) and resizes (OnSizeChange).
// The main quote page shows it beside its period chart; custom layouts make it as a chart cell.

#include "src/panelbase/PanelView.h"

#include <memory>
#include <vector>

class CCostMode;
class CHisQuotes;

class CCostMngView : public CPanelView {
    DECLARE_DYNAMIC(CCostMngView)

public:
    CCostMngView();
    ~CCostMngView() override;

    // The period chart it follows (not owned); null lets go of it.
    void SetHistoryQuote(CHisQuotes* quotes);
    // The chart's cursor moved to this bar (an index into the chart's bars) and price.
    void MouseMove(short position, float price);
    // The chart changed size: the module re-reads the chart's price band.
    void OnSizeChange();
    // Lines the host shows in the middle of the panel while it has no chart for it to follow
    // (none: nothing is shown); the panel repaints when they change.
    void SetNotice(std::vector<CString> lines);
    const std::vector<CString>& Notice() const { return m_notice; }

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT, short, CPoint) override {}
    int Input(CString) override { return 0; }
    void ApplyConfig() override;
    void OnVKReturn(int) {}

    CCostMode* Module() const { return m_pCost.get(); }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    std::unique_ptr<CCostMode> m_pCost;
    std::vector<CString> m_notice;
};
