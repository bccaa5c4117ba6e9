#pragma once
// CHisQuotesView: the panel view that shows one period (K-line) chart. It owns the controller
// CHisQuotes and forwards painting (through a memory bitmap), sizing, the mouse, the keys and
// the data calls to it. Around it the view keeps the 18-pixel strip of indicator and template
// tabs at the bottom (while the common-indicator switch IsShowHisOftenTech is on), the
// right-button menu (popups 1, 3 and 5 of menu 40002) with the command routing, the two axis
// tips, the Enter-key day windows, the information-mine data of its stock and its keys in the
// layout files.
//
// Messages: WM_CREATE, WM_DESTROY, WM_PAINT, WM_SIZE, the mouse buttons and moves,
// WM_MOUSELEAVE, WM_KEYDOWN, TCN_SELCHANGE from the tab strip (id 1), and 1124 (its first
// parameter is a 64-byte indicator name the sending pane allocated with new[]; the view frees
// it). User-interface thread only.

#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotesHost.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/panelbase/PanelView.h"
#include "src/widgets/AxeTip.h"
#include "src/widgets/GridTab.h"

#include "platform/core/Collections.h"

#include <functional>
#include <memory>

class BCMenu;
class CDialog;
class CHisQuotes;
class CMenu;

namespace periodchart {
constexpr int kTabStripHeight = 18;
constexpr UINT kTabStripId = 1;
constexpr UINT kTechSelMsg = 1124;  // WM_USER + 100
constexpr UINT kViewMenu = 40002;
constexpr LONG kMetalsMonitorStock = 4395001;  // what a "gjs_Monitor" layout shows instead
// Tab positions of the strip.
constexpr int kTabIndicators = 0;   // "指标"
constexpr int kTabTemplates = 1;    // "模板"
constexpr int kTabAllOrManage = 2;  // "全部" in indicator mode, "管理" in template mode
constexpr int kTabFirstUsed = 3;    // the first used indicator; "另存为" in template mode
constexpr int kTabFirstTemplate = 4;
}  // namespace periodchart

// The window the Enter key opens on a day bar: the history-intraday window of a share, or the
// precious-metals history-minute window. The view makes the calls in this order.
class IHisDayWindow {
public:
    virtual ~IHisDayWindow() = default;
    virtual void SetCaption(const CString& caption) = 0;
    virtual void Center() = 0;
    virtual void Show() = 0;
    virtual void SetOwner(CWnd* owner) = 0;
    virtual void SetStockID(LONG id) = 0;
    virtual void ChangeHisDate(LONG yyyymmdd) = 0;
};

// The information-mine data of the view's stock as both the information bar and the chart's
// panes read it (built by the information-mine library).
class IHisViewMineData : public IOLQuotesMineData, public IHisMineData {};

class CHisQuotesView : public CPanelView, public IHisQuotesPanel {
    DECLARE_DYNAMIC(CHisQuotesView)

public:
    CHisQuotesView();
    ~CHisQuotesView() override;
    CHisQuotesView(const CHisQuotesView&) = delete;
    CHisQuotesView& operator=(const CHisQuotesView&) = delete;

    // ---- hooks (null: the default) ----
    // The day window for a share (metals false) or a precious-metals contract (true). By default
    // a share gets the program's history-intraday window and a contract its history-minute
    // window.
    static inline IHisDayWindow* (*s_pDayWindow)(bool metals) = nullptr;
    // Makes the information-mine data of a view (the information-mine library installs it).
    static inline std::unique_ptr<IHisViewMineData> (*s_pMakeMineData)(CWnd* owner) = nullptr;
    // Makes the view's controller (tests put recording controllers in its place); null: a
    // CHisQuotes.
    static inline CHisQuotes* (*s_pMakeChart)() = nullptr;
    // Runs a template dialog modally (tests drive the dialog instead); by default DoModal.
    static inline std::function<INT_PTR(CDialog&)> s_fnRunDialog;

    // ---- CPanelView ----
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    int Input(CString text) override;
    int KeyDown(UINT nChar) override;
    void AddMenu(CMenu* pMenu, CPoint pt) override;
    void OnMyRButtonUp(UINT nFlags, CPoint pt) override;
    void set_layout_view_type(int type) override;
    void set_runing_layout_flag(int flag) override;
    void ApplyConfig() override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

    // ---- CCmdTarget ----
    // The view's tables first; a command nobody here takes goes on to the skin shell.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The common commands, then the view's own table.
    BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- IHisQuotesPanel ----
    void SaveModelToIni() override;
    void KeepLayout() override;
    void HideAxisTip(int which) override;
    CString GetMineCaption(int list, int kind, int index) override;

    // ---- public operations ----
    // The controller's period code (1 day ... 10 60 minutes), 0 without a controller.
    short GetDataType() const;
    // Shows template group 1..6 of the edition's list in the chart; always 1.
    int SetHQTypeSort(int group);
    IHisViewMineData* get_mine_obj() const { return m_pMineData.get(); }
    void RegCbProcNewDataYy(std::function<void()> callback);
    void RequestNewDataYy();
    // The day download of a stock finished (pane-view message type 6).
    void RecveHisDayBySing(LONG stockId);
    // Whether a common command belongs to the period chart (custom layouts and the main quote
    // page ask before routing one to the view).
    static bool is_can_deal_common_id(UINT id);

    // ---- tab strip (HisQuotesViewTabs.cpp) ----
    void CreateTabWnd();
    void FillTabItem(int mode);
    void LoadUserSelIndex();
    void LoadUserTechModel();
    void LoadUserTechModelDetail();
    void ChangeIndex(int position);
    int ChangeIndex(const CString& text);
    LRESULT OnTabSelChange();
    // name: a heap block of 64 bytes from new[], freed here.
    LRESULT OnTechSelChange(char* name);

    // ---- menu (HisQuotesViewMenu.cpp) ----
    void set_right_menu_ptr();
    void InitGjs();
    void OnMenuGjs(UINT nFlags, CPoint pt);
    // The popup shown on right-button release (a popup of the view's menu), or null.
    CMenu* GetRightMenu() const { return m_pSubMenu; }

    CHisQuotes* GetChart() const { return m_pHisQuotes.get(); }
    CmyGridTab& GetTabWnd() { return m_TabWnd; }
    int GetTabMode() const { return m_nTabMode; }
    const CStringArray& UsedIndicators() const { return m_arrUsedInd; }
    const CStringArray& TemplateNames() const { return m_arrModelNames; }
    int IsGjs() const { return m_bGjs; }

    CAxeTipEx m_ValueTip;  // right of the chart
    CAxeTipEx m_DateTip;   // under the chart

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
    // The common commands the period chart takes: is_can_deal_common_id answers from it.
    static const platform::ui::MessageTable* CommonCommandTable();
    void OnTemplateCommand(UINT nID);
    void OnChartCommand(UINT nID);
    void OnChartMenu(UINT nID);
    void OnCursorEnter();
    void OnRepaintCommand();
    void OnTabStripChange(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnTechSelMessage(WPARAM wParam, LPARAM lParam);
    bool TabStripShown() const;
    int OpenDayWindow();
    // The submenu of the view's menu at position, loading the menu first.
    CMenu* LoadSubMenu(int position);
    void FillTemplatePopup(CMenu* popup);
    void SetMenuMarks(CMenu* menu);
    // Runs one of the template dialogs with this library as the resource module.
    INT_PTR RunDialog(CDialog& dialog);

    std::unique_ptr<CHisQuotes> m_pHisQuotes;
    CmyGridTab m_TabWnd;
    std::unique_ptr<BCMenu> m_pMenu;
    CMenu* m_pSubMenu = nullptr;
    CStringArray m_arrUsedInd;
    std::unique_ptr<IHisViewMineData> m_pMineData;
    CStringArray m_arrTechModelDetail;
    int m_nTabMode = 0;
    int m_nLastTab = -1;
    CString m_strLayoutSection;
    CString m_strLayoutFile;
    CStringArray m_arrModelNames;
    short m_bGjs = 0;
    CRect m_rcView;
};
