#pragma once
// CMainHQView: the main quote page (view type 3). It owns the page's module window
// CMainHQMoudle and the thin navigation strip on its left, places the two, and turns the panel
// protocol, the page's window messages and its exported operations into calls on the module.
//
// Window messages: WM_CREATE, WM_SIZE, 2035 to 2044, 3055, 3058 (replay dialog), 1080, 1081
// (pane edges), WM_COMMAND 32807, 32808, 30301 to 30319, WM_KEYDOWN, WM_KEYUP, WM_MOUSEWHEEL;
// WM_ERASEBKGND reports done without painting and WM_PAINT only validates.

#include "src/panelbase/CommandPage.h"
#include "src/panelbase/ModuleWnd.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/quoteviews/MainHQMoudle.h"
#include "src/widgets/SimpleTabWnd.h"

#include <memory>

class CGroup;
class IOLQuotesPage;
class CL1TabWnd;
class CL2TabWnd;

// The strip of two vertical tabs, 分时图 and K线, left of the page when "isShowNavKLine" is 1.
class CMainHQMoudle_Navigation : public CModuleWnd {
    DECLARE_DYNAMIC(CMainHQMoudle_Navigation)

public:
    static constexpr UINT kTabId = 121;
    static constexpr int kWidth = 23;

    CMainHQMoudle_Navigation() = default;
    ~CMainHQMoudle_Navigation() override;

    // Marks tab 1 active in the period chart (mode 1), tab 0 otherwise.
    void SetActiveChart(short mode);

    CSimpleTabWnd m_TabWnd;
    CMainHQMoudle* m_pPage = nullptr;  // not owned

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
};

class CMainHQView : public CPanelView, public CMainQuotePage, public CCommandPage {
    DECLARE_DYNAMIC(CMainHQView)

public:
    static constexpr UINT kModuleId = 121;
    static constexpr UINT kNavigationId = 122;

    CMainHQView();
    ~CMainHQView() override;

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetGroup(short nGroup) override;  // nothing
    void SetStockID(LONG lStockID) override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int Input(CString text) override;
    int KeyDown(UINT nChar) override;
    void ApplyConfig() override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;

    // CWnd overrides
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // CMainQuotePage overrides
    short get_chart_type() override;
    void set_play_dlg(CWnd* dialog) override;
    void SetHQTypeSort(int mode) override;
    void OnUpdateMenu(CCmdUI* pCmdUI) override;
    int GetMainChartStyle() override;

    // CCommandPage overrides
    bool is_can_deal_common_id(UINT id) override;

    // ---- exports ----
    int Create(CRect rc, CWnd* parent, unsigned id);
    void Resize(int width, int height);
    void SetGroup(CGroup& group) override;
    void Request_QueryValueByFields();
    void Remove_QueryValueByFields();
    void Proc_QueryValueByFields(int n);
    CPanelView* get_main_char();
    int get_flag_of_large_chart();
    void set_flag_of_large_char(int flag);
    int get_flag_of_mid_chart();
    void set_flag_of_mid_char(int flag);
    int get_flag_of_large_chart_vert();
    void set_flag_of_large_char_vert(int flag);
    CL1TabWnd* get_L1TabWnd();
    CL2TabWnd* get_L2TradeBarView();
    void CostMouseMove(LONG bar, double price);
    void ChaneHisWndNum(int n);
    void OnSizeChange();
    void RequestDataOnResize();
    void DestroyCostWnd();
    void set_Layout(LONG type);
    LONG get_layout();
    void LocateBargins(LONG) {}
    void LocateTicks(LONG) {}
    int KeyUp(unsigned nChar);
    int OnMenu(unsigned id);

    // The page as the intraday chart calls it (its flags, layout and side tab).
    IOLQuotesPage* IntradayHost() const { return m_pIntradayHost.get(); }
    // The intraday chart's way to its page: the host of a main quote page, else null.
    static IOLQuotesPage* IntradayHostOf(CPanelView* view);

    CMainHQMoudle* Module() const { return m_pPage.get(); }
    CMainHQMoudle_Navigation* Navigation() const { return m_pNavigation.get(); }

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    template <UINT kMessage>
    LRESULT OnPageMessage(WPARAM wParam, LPARAM lParam);
    template <UINT kMessage>
    LRESULT OnReplayMessage(WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CMainHQMoudle> m_pPage;
    std::unique_ptr<CMainHQMoudle_Navigation> m_pNavigation;
    std::unique_ptr<IOLQuotesPage> m_pIntradayHost;
};
