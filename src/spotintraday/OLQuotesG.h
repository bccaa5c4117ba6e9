#pragma once
// COLQuotesG: the precious-metals intraday chart as a pane of a page or layout. It owns one
// COLQuotesModuleG that fills its client area, paints it through an off-screen bitmap (the
// background is never erased, so the chart does not flicker), forwards mouse, key and data
// events to it, offers a right-button menu with the number of days shown and two navigation
// commands, and turns Enter and double clicks on the chart into the main window's command
// 30009 (open the analysis chart); the menu's tick details send 30010. Every command routed
// through the panel is reported as handled and goes no further. Layouts make it with its
// default constructor and drive it through CPanelView only.

#include "src/panelbase/PanelView.h"

#include <memory>

class BCMenu;
class CMenu;
class COLQuotesModuleG;

namespace spotintraday {
constexpr UINT kRightMenu = 5000;
constexpr UINT kCmdAnalysisChart = 30009;
constexpr UINT kCmdTickDetails = 30010;
constexpr UINT kMenuAnalysis = 32841;
constexpr UINT kMenuTicks = 32774;
constexpr UINT kMenuOneDay = 32789;  // 32789..32793: 1 to 5 days
}  // namespace spotintraday

class COLQuotesG : public CPanelView {
    DECLARE_DYNAMIC(COLQuotesG)

public:
    COLQuotesG();
    ~COLQuotesG() override;

    // CPanelView protocol
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    int KeyDown(UINT nChar) override;
    void ApplyConfig() override;
    virtual void LButtonDblClk(CPoint pt);
    void LocateBargins(LONG) {}

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    COLQuotesModuleG* Module() const { return m_pChart.get(); }
    CMenu* Menu() const;  // the loaded menu, null before WM_CREATE or when loading failed

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;

private:
    void SendMain(UINT command);

    std::unique_ptr<COLQuotesModuleG> m_pChart;
    std::unique_ptr<BCMenu> m_pMenu;
};
