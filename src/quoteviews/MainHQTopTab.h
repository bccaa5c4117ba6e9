#pragma once
// CMainHQTopTab: the 24-pixel bar above the main quote page's chart, a kit window on the skin
// "MainHqToptab.xml". Its eight period options (group "KLineTime") choose the intraday chart or a
// chart period; its buttons open the ex-rights and overlay menus (menu 5004 of this library,
// pop-ups 1 and 2), add the stock to the favourites, open the drawing tools, cycle the chart size
// and list the further periods (menu 40002 of the period chart library, pop-up 1, its pop-up 11).
//
// The bar is a child of the page's module window: commands go to that window (its parent) as
// WM_COMMAND, and the page answers through IMainHQTopTabHost. Two message-centre messages keep
// the bar in step: MCT_PERIOD_CHANGED selects the option of the chart mode and period,
// MCT_CHART_SWITCHED shows the ex-rights button with the period chart only. At 750 pixels wide
// or less only the options "fenshi", "Kline5min", "KlineDay" and "KlineMon" show.

#include <memory>
#include "duilib/UIlib.h"
#include "src/basekit/MsgCenter.h"

// What the bar asks of its page (the main quote page's module implements it).
class IMainHQTopTabHost {
public:
    // 0 the intraday chart, 1 the period chart; other values: neither.
    virtual int TopTabChartMode() const = 0;
    // The page's typed-code input; the bar sends "05" to switch between the two charts.
    virtual void TopTabInput(const char* code) = 0;
    // The two automatic-overlay flags (market index, industry index) of the chart shown; false
    // when the chart mode has no such chart.
    virtual bool TopTabOverlayFlags(bool& market, bool& industry) const = 0;
    // Normal → mid → large → normal chart size.
    virtual void TopTabCycleChartSize() = 0;

protected:
    ~IMainHQTopTabHost() = default;
};

class CMainHQTopTab : public DuiLib::WindowBase {
public:
    static constexpr int kHeight = 24;
    static constexpr int kCompactWidth = 750;  // this wide or narrower: the compact bar
    static constexpr int kPeriodCount = 8;
    struct PeriodOption {
        const char* name;
        UINT command;
    };
    // The period options in their order; index 0 is the intraday chart.
    static const PeriodOption kPeriods[kPeriodCount];

    explicit CMainHQTopTab(IMainHQTopTabHost* host);
    ~CMainHQTopTab() override;

    // Creates the bar as the child "DUIWnd" of the module window (0, 0, 0 wide, 24 high), shows
    // it and gives it the focus. False, with a trace, when its skin cannot be loaded: the page
    // then goes on without the bar.
    bool CreateBar(HWND moduleWindow);

    LPCTSTR GetWindowClassName() const override { return "MainHqToptab"; }
    DuiLib::CDuiString GetSkinFile() override { return "MainHqToptab.xml"; }
    void InitWindow() override;

    // INotifyUI overrides
    void Notify(DuiLib::TNotifyUI& msg) override;

    bool IsCompact() const { return m_bCompact; }
    // The option of a period index (nullptr before the window is ready or when the skin lacks it).
    DuiLib::COptionUI* Option(int index) const { return m_pOptions[index]; }

protected:
    // WindowBase overrides
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void OnPeriodChanged(MsgCenter::e_MCT type);
    void OnChartSwitched(MsgCenter::e_MCT type);
    void OnPeriodSelected(int index);
    void ShowPowerMenu();
    void ShowOverlayMenu();
    void ShowMorePeriodsMenu();
    // Tracks a pop-up at the lower left corner of the button, owned by the module window.
    void TrackAtButton(HMENU popup, DuiLib::CControlUI* button);
    HWND ModuleWindow() const;

    IMainHQTopTabHost* m_pHost;                     // not owned
    DuiLib::CControlUI* m_pPowerBtn = nullptr;      // "fuquan"
    DuiLib::CControlUI* m_pOverlayBtn = nullptr;    // "diejiapinzhong"
    DuiLib::CControlUI* m_pFavouriteBtn = nullptr;  // "zixuan"
    DuiLib::CControlUI* m_pDrawBtn = nullptr;       // "huaxian"
    DuiLib::CControlUI* m_pSizeBtn = nullptr;       // "yincang"
    DuiLib::CControlUI* m_pMoreBtn = nullptr;       // "moreKlineTime"
    DuiLib::COptionUI* m_pOptions[kPeriodCount] = {};
    bool m_bCompact = false;
    // While the bar itself selects the page's state, the selection sends no command back.
    bool m_bFollowing = false;
    // Last member: destroyed first, so no message reaches a bar being taken down.
    MsgCenter::CTransfer m_transfer{this};
};

class CMainHQMoudle;
class CWnd;
namespace quoteviews {
class IMainHQTopBar;
// The main quote page's top bar: this tab bar on the page's module window, answering for the
// page; null when the skin cannot be loaded (the page goes on without it). The terminal installs
// it as the page's top-bar maker.
std::unique_ptr<IMainHQTopBar> MakeMainHQTopBar(CMainHQMoudle* page, CWnd* parent);
}  // namespace quoteviews
