#pragma once
// COLQuotesView: the panel view that hosts one intraday chart. It forwards the panel-view
// protocol, the mouse and the keys to its chart, paints it through an off-screen bitmap, owns
// the tab row (control id 1, 18 pixels at the bottom) that selects the sub-chart, the axis tips
// and the right-click menu (resource 40002), and says which common commands the intraday chart
// takes (is_can_deal_common_id). It also owns the tooltip that carries the information-mine
// captions and the information-mine data of its stock.
//
// Messages: WM_CREATE, WM_DESTROY, WM_PAINT, WM_SIZE, the mouse buttons and moves,
// WM_MOUSELEAVE, WM_KEYDOWN, TCN_SELCHANGE from the tab row, and 1124 (its first parameter is a
// name the sender allocated with new[]; the view frees it).

#include "src/intradaychart/OLQuotes.h"
#include "src/panelbase/PanelView.h"
#include "src/widgets/AxeTip.h"
#include "src/widgets/ToolTipCtrlEx.h"

#include <memory>

class BCMenu;
class CTabWnd_Moving;
class CMenu;

namespace intraday {
constexpr int kTabRowHeight = 18;
constexpr UINT kTabRowId = 1;
constexpr UINT kIndicatorNameMsg = 1124;
constexpr UINT kRightMenu = 40002;
}  // namespace intraday

class COLQuotesView : public CPanelView, public IOLQuotesTabRow {
public:
    COLQuotesView();
    ~COLQuotesView() override;

    // Whether a common command belongs to the intraday chart (custom layouts and the main quote
    // page ask before routing one to the view).
    static bool is_can_deal_common_id(UINT id);

    // Layouts that do not want the tab row switch it off before the view is sized.
    void SetNeedShowTabWnd(int show) { m_bNeedShowTab = show; }
    // The data type of a tab, 0 out of range; the first tab of a data type, else 0.
    short Turn_DateType_from_Sel(int tab) const;
    int Turn_TabSel_from_DataType(short type) override;
    void FillTabItem_Stock();
    void FillTabItem_Index();
    void FillTabItem_Index_Other();
    void TabIndexChange(int index);
    // The right-click menu for the view's layout type (loaded on first use), or null.
    CMenu* get_OLQuotes_right_menu();

    // ---- IOLQuotesTabRow ----
    int GetCurSel() override;
    void SetCurSel(int index) override;

    // ---- CPanelView ----
    void RequestData() override;
    void RemoveData(int flag) override;
    void ProcData(int flag) override;
    void SetStockID(LONG id) override;
    int Input(CString text) override;
    int KeyDown(UINT nChar) override;
    void AddMenu(CMenu* pMenu, CPoint pt) override;
    void OnMyRButtonUp(UINT nFlags, CPoint pt) override;
    void set_layout_view_type(int type) override;
    void set_runing_layout_flag(int flag) override;
    void ApplyConfig() override;

    // ---- CCmdTarget ----
    // The view's table first; a command nobody here takes goes on to the skin shell.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The common commands, then the view's own table.
    BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- CWnd ----
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The view's information-mine data (null until created, or when no maker is installed).
    IOLQuotesMineData* get_mine_obj() const { return m_pMineData.get(); }
    // Makes the information-mine data of a view (the information-mine library installs it; null:
    // the view has none).
    static inline std::unique_ptr<IOLQuotesMineData> (*s_pMakeMineData)(CWnd* owner) = nullptr;

    COLQuotes* GetChart() const { return m_pChart.get(); }
    CToolTipCtrlEx* GetToolTip() const { return m_pToolTip.get(); }
    CTabWnd_Moving* GetTabRow() const { return m_pTabWnd.get(); }
    int GetTabCount() const { return m_nTabCount; }

    CAxeTipEx m_ValueTip;
    CAxeTipEx m_TimeTip;

protected:
    // ---- CWnd overrides ----
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // The common commands the intraday chart takes: is_can_deal_common_id answers from it.
    static const platform::ui::MessageTable* CommonCommandTable();
    void OnChartMenu(UINT nID);
    void OnChartCommand(UINT nID);
    void OnUserRadar();
    void OnRepaintCommand();
    void OnTabRowChange(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnIndicatorName(WPARAM wParam, LPARAM lParam);

    void EnterTab(const char* caption, int key);
    void ClearTabs();
    void Layout(int cx, int cy);
    void ShowTabWnd(int show);
    bool IsSpecialIndex(LONG id) const;

    std::unique_ptr<IOLQuotesMineData> m_pMineData;
    std::unique_ptr<CToolTipCtrlEx> m_pToolTip;  // the owner-drawn tip
    std::unique_ptr<COLQuotes> m_pChart;
    std::unique_ptr<CTabWnd_Moving> m_pTabWnd;
    std::unique_ptr<BCMenu> m_pMenu;
    short m_TabType[100] = {};
    int m_nTabCount = 0;
    int m_bNeedShowTab = 1;
    int m_bIndex = 0;
    int m_bHaveStock = 0;
    CRect m_rcView;
};
