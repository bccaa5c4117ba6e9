/*
 * Turns clicks on a skinned tab bar into commands for the main quote page and keeps the selected
 * tab in step with the page. User input enters through Notify and leaves as WM_COMMAND messages,
 * host calls or pop-up menus, whose choices go to the module window. In the other direction,
 * message-centre callbacks read the host's chart mode and the global g_MyPeriod and select the
 * matching option, with m_bFollowing keeping that selection from being sent back as a command.
 * Control pointers are valid only between InitWindow and OnDestroy, so handlers must accept null
 * ones. TopTabBar at the end joins the bar to the page.
 */
#include "src/quoteviews/MainHQTopTab.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/quoteviews/MainHQMoudle.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/quoteviews/QuoteviewsResources.h"

#include "platform/afx/Wnd.h"
#include "platform/controls/Menu.h"
#include "platform/core/Process.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <cstring>

using namespace DuiLib;

namespace {

constexpr DWORD kBarStyle = 0x56000000;  // child, visible, clip siblings, clip children

constexpr UINT kPeriodMenu = 40002;  // of the period chart library
constexpr int kPeriodMenuPopup = 1;
constexpr int kPeriodMenuPeriods = 11;  // the pop-up of the periods inside pop-up 1
constexpr int kPowerPopup = 1;          // of menu 5004
constexpr int kOverlayPopup = 2;

constexpr UINT ID_INTRADAY = appstate::kCmdIntraday;
constexpr UINT ID_DRAW_TOOLS = appstate::kCmdDrawingTools;
constexpr UINT ID_OVERLAY_MARKET = appstate::kCmdOverlayIndex;
constexpr UINT ID_ADD_FAVOURITE = appstate::kCmdAddToFavourites;
constexpr UINT ID_OVERLAY_INDUSTRY = appstate::kCmdOverlayIndustry;
constexpr UINT ID_FIRST_PERIOD = appstate::kCmdPeriodFirst;  // 1-minute bars
constexpr UINT ID_LAST_PERIOD = appstate::kCmdPeriodLast;    // year bars

// The intraday chart and the compact bar's three periods stay in a compact bar.
constexpr bool KeptWhenCompact(int index) {
    // Positions in kPeriods: "fenshi", "Kline5min", "KlineDay" and "KlineMon". Reordering that
    // table means changing these numbers too.
    return index == 0 || index == 2 || index == 6 || index == 7;
}

// Loads menu `id` of the named library into `menu` and gives its pop-up `popup`; null when the
// library has no such menu or pop-up. The library is the current resource module for the load
// only: the previous one is back on every way out.
CMenu* LoadPopup(CMenu& menu, const char* library, UINT id, int popup) {
    quoteviews::ResourceModule();  // this library's menus are registered on first use
    HMENU loaded = nullptr;
    {
        platform::ui::ScopedResourceLibrary scope(library);
        loaded = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
    }
    if (!loaded) return nullptr;
    // From here `menu` owns the loaded menu, and the returned pop-up is part of it, so the caller
    // must keep `menu` alive until tracking has ended.
    menu.Attach(loaded);
    return menu.GetSubMenu(popup);
}

}  // namespace

// The names must equal the control names in the skin: InitWindow finds the options by them and
// Notify matches senders against them. The position matters as well, since index 0 is treated as
// the intraday chart and KeptWhenCompact goes by index.
const CMainHQTopTab::PeriodOption CMainHQTopTab::kPeriods[kPeriodCount] = {
    {"fenshi", ID_INTRADAY},
    {"Kline1min", appstate::kCmdPeriodMinute1},
    {"Kline5min", appstate::kCmdPeriodMinute5},
    {"Kline15min", appstate::kCmdPeriodMinute15},
    {"Kline30min", appstate::kCmdPeriodMinute30},
    {"Kline60min", appstate::kCmdPeriodMinute60},
    {"KlineDay", appstate::kCmdPeriodDay},
    {"KlineMon", appstate::kCmdPeriodMonth},
};

CMainHQTopTab::CMainHQTopTab(IMainHQTopTabHost* host) : m_pHost(host) {
    m_PaintManager.SetUnfocus(true);
    // The callbacks are registered before any window exists, so both handlers can run while the
    // control pointers are still null.
    m_transfer.RegMemberCallBack(MsgCenter::MCT_PERIOD_CHANGED, &CMainHQTopTab::OnPeriodChanged);
    m_transfer.RegMemberCallBack(MsgCenter::MCT_CHART_SWITCHED, &CMainHQTopTab::OnChartSwitched);
}

CMainHQTopTab::~CMainHQTopTab() = default;

bool CMainHQTopTab::CreateBar(HWND moduleWindow) {
    // Created with zero width; the page gives the bar its real width later through Resize.
    if (!Create(moduleWindow, "DUIWnd", kBarStyle, 0, 0, 0, 0, kHeight)) {
        TRACE("quoteviews: top tab bar left out: skin %s not loaded\n", GetSkinFile().GetString());
        return false;
    }
    ShowWindow(true, true);
    return true;
}

void CMainHQTopTab::InitWindow() {
    m_pPowerBtn = m_PaintManager.FindControl("fuquan");
    m_pOverlayBtn = m_PaintManager.FindControl("diejiapinzhong");
    m_pFavouriteBtn = m_PaintManager.FindControl("zixuan");
    m_pDrawBtn = m_PaintManager.FindControl("huaxian");
    m_pSizeBtn = m_PaintManager.FindControl("yincang");
    m_pMoreBtn = m_PaintManager.FindControl("moreKlineTime");
    for (int i = 0; i < kPeriodCount; ++i) {
        CControlUI* control = m_PaintManager.FindControl(kPeriods[i].name);
        // GetInterface gives null for a control that is not an option, so a skin with another
        // control type under this name counts as lacking the option.
        m_pOptions[i] = control ? static_cast<COptionUI*>(control->GetInterface("Option")) : nullptr;
        // A size message that came before the controls were found could only set m_bCompact; its
        // effect on the options is applied here.
        if (m_pOptions[i] && m_bCompact) m_pOptions[i]->SetVisible(KeptWhenCompact(i));
    }
}

LRESULT CMainHQTopTab::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The controls go with the window (also when the module window takes its children down):
    // messages arriving afterwards find none.
    m_pPowerBtn = m_pOverlayBtn = m_pFavouriteBtn = m_pDrawBtn = m_pSizeBtn = m_pMoreBtn = nullptr;
    for (COptionUI*& option : m_pOptions) option = nullptr;
    return WindowBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

// Falls back to the bar's own window when it has no parent; the result is null before the window
// is created.
HWND CMainHQTopTab::ModuleWindow() const {
    const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return parent ? parent : m_hWnd;
}

void CMainHQTopTab::Notify(TNotifyUI& msg) {
    // Also protects the comparisons below: a button missing from the skin is a null pointer, and a
    // null sender would match it.
    if (!msg.pSender) return;
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        // The bar is selecting an option to follow the page; acting on it would send the page a
        // command for a state it already has.
        if (m_bFollowing) return;
        const CDuiString name = msg.pSender->GetName();
        for (int i = 0; i < kPeriodCount; ++i)
            if (std::strcmp(name.GetString(), kPeriods[i].name) == 0) {
                OnPeriodSelected(i);
                return;
            }
        return;
    }
    if (msg.sType != DUI_MSGTYPE_CLICK) return;
    CControlUI* sender = msg.pSender;
    if (sender == m_pPowerBtn) {
        ShowPowerMenu();
    } else if (sender == m_pOverlayBtn) {
        ShowOverlayMenu();
    } else if (sender == m_pFavouriteBtn) {
        // This command goes to the application's main frame, while the drawing tools command goes
        // to the module window.
        if (CWnd* frame = AfxGetMainWnd(); frame && frame->GetSafeHwnd())
            ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, ID_ADD_FAVOURITE, 0);
    } else if (sender == m_pDrawBtn) {
        ::SendMessage(ModuleWindow(), WM_COMMAND, ID_DRAW_TOOLS, 0);
    } else if (sender == m_pSizeBtn) {
        if (m_pHost) m_pHost->TopTabCycleChartSize();
    } else if (sender == m_pMoreBtn) {
        ShowMorePeriodsMenu();
    }
}

void CMainHQTopTab::OnPeriodSelected(int index) {
    if (!m_pHost) return;
    const int mode = m_pHost->TopTabChartMode();
    if (index == 0) {
        // "05" toggles between the two charts, so it is sent only from the period chart; sent in
        // intraday mode it would switch away from the chart just chosen.
        if (mode == 1) m_pHost->TopTabInput("05");
        return;
    }
    const UINT command = kPeriods[index].command;
    // Set before the switch and the command, so that a period-changed message arriving during
    // either finds the new period. For "KlineDay" in intraday mode the order is: store the day
    // command, send "05", send the day command.
    g_MyPeriod = static_cast<LONG>(command);
    if (mode == 0) m_pHost->TopTabInput("05");
    ::SendMessage(ModuleWindow(), WM_COMMAND, command, 0);
}

void CMainHQTopTab::OnPeriodChanged(MsgCenter::e_MCT) {
    if (!m_pHost) return;
    // Any existing option will do: it shows that the controls are there, and it is the one through
    // which the selection is cleared.
    COptionUI* any = nullptr;
    for (COptionUI* option : m_pOptions)
        if (option) any = option;
    if (!any) return;  // no window, or a skin without the options
    COptionUI* chosen = nullptr;
    if (m_pHost->TopTabChartMode() == 0) {
        chosen = m_pOptions[0];
    } else {
        // Starts at 1 because index 0 is the intraday option, which is not a bar period.
        for (int i = 1; i < kPeriodCount && !chosen; ++i)
            if (m_pOptions[i] && static_cast<LONG>(kPeriods[i].command) == g_MyPeriod) chosen = m_pOptions[i];
    }
    if (!chosen) {
        // The current period has no option of its own, for instance one chosen from the
        // further-periods menu, so no tab may stay selected.
        any->AllNoSelect();
    } else if (!chosen->IsSelected()) {
        // The page already shows this state: the selection only follows it.
        m_bFollowing = true;
        chosen->Selected(true);
        m_bFollowing = false;
    }
}

void CMainHQTopTab::OnChartSwitched(MsgCenter::e_MCT) {
    if (!m_pHost || !m_pPowerBtn) return;
    m_pPowerBtn->SetVisible(m_pHost->TopTabChartMode() == 1);
}

LRESULT CMainHQTopTab::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The limit itself is compact: 750 hides the extra options, 751 shows them.
    const bool compact = LOWORD(lParam) <= kCompactWidth;
    // Visibility is touched only when the limit is crossed, so resizing within one layout leaves
    // the options alone.
    if (compact != m_bCompact) {
        m_bCompact = compact;
        for (int i = 0; i < kPeriodCount; ++i)
            if (m_pOptions[i]) m_pOptions[i]->SetVisible(!compact || KeptWhenCompact(i));
    }
    return WindowBase::OnSize(uMsg, wParam, lParam, bHandled);
}

void CMainHQTopTab::TrackAtButton(HMENU popup, CControlUI* button) {
    // The button's position is in client coordinates of the bar, while TrackPopupMenu expects
    // screen coordinates.
    POINT corner{button->GetPos().left, button->GetPos().bottom};
    ::ClientToScreen(m_hWnd, &corner);
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, corner.x, corner.y, 0, ModuleWindow(), nullptr);
}

void CMainHQTopTab::ShowPowerMenu() {
    CMenu menu;
    CMenu* popup = LoadPopup(menu, "quoteviews.dll", quoteviews::kContextMenu, kPowerPopup);
    if (!popup) return;
    // g_MyFuQuanType is used directly as a command id of this menu. The menu is loaded anew for
    // each click, so no earlier mark has to be removed.
    popup->CheckMenuItem(static_cast<UINT>(g_MyFuQuanType), MF_BYCOMMAND | MF_CHECKED);
    TrackAtButton(popup->GetSafeHmenu(), m_pPowerBtn);
}

void CMainHQTopTab::ShowOverlayMenu() {
    bool market = false, industry = false;
    // Asked before the menu is loaded: without a chart for the current mode no menu opens.
    if (!m_pHost || !m_pHost->TopTabOverlayFlags(market, industry)) return;
    CMenu menu;
    CMenu* popup = LoadPopup(menu, "quoteviews.dll", quoteviews::kContextMenu, kOverlayPopup);
    if (!popup) return;
    popup->CheckMenuItem(ID_OVERLAY_MARKET, MF_BYCOMMAND | (market ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(ID_OVERLAY_INDUSTRY, MF_BYCOMMAND | (industry ? MF_CHECKED : MF_UNCHECKED));
    TrackAtButton(popup->GetSafeHmenu(), m_pOverlayBtn);
}

void CMainHQTopTab::ShowMorePeriodsMenu() {
    CMenu menu;
    CMenu* chart = LoadPopup(menu, "periodchart.dll", kPeriodMenu, kPeriodMenuPopup);
    // The periods sit one level deeper, so a pop-up missing at either level ends in null and no
    // menu is shown.
    CMenu* periods = chart ? chart->GetSubMenu(kPeriodMenuPeriods) : nullptr;
    if (!periods) return;
    // g_MyPeriod keeps its last value while the intraday chart is shown, so marking it then would
    // present a period that is not on screen.
    if (!m_pOptions[0] || !m_pOptions[0]->IsSelected())
        for (UINT id = ID_FIRST_PERIOD; id <= ID_LAST_PERIOD; ++id)
            periods->CheckMenuItem(
                id, MF_BYCOMMAND | (static_cast<LONG>(id) == g_MyPeriod ? MF_CHECKED : MF_UNCHECKED));
    // `menu` still owns this nested pop-up and is released only after tracking returns.
    TrackAtButton(periods->GetSafeHmenu(), m_pMoreBtn);
}

namespace quoteviews {

namespace {

// The tab bar as the page's top bar, the page answering its questions.
class TopTabBar final : public IMainHQTopBar, public IMainHQTopTabHost {
public:
    explicit TopTabBar(CMainHQMoudle* page) : m_page(page) {}
    bool Create(CWnd* parent) { return parent && m_bar.CreateBar(parent->GetSafeHwnd()); }

    void Resize(int width) override {
        ::MoveWindow(m_bar.GetHWND(), 0, 0, width, CMainHQTopTab::kHeight, TRUE);
    }
    int TopTabChartMode() const override { return m_page->m_nChartMode; }
    void TopTabInput(const char* code) override { m_page->Input(code); }
    bool TopTabOverlayFlags(bool& market, bool& industry) const override {
        const int mode = m_page->m_nChartMode;
        // The mode can be neither 0 nor 1, so the range is tested before it is used as an index
        // into m_pCharts.
        if (mode < 0 || mode > 1 || !m_page->m_pCharts[mode]) return false;
        return m_page->m_pCharts[mode]->OverlayFlags(market, industry);
    }
    void TopTabCycleChartSize() override { m_page->CycleChartSize(); }

private:
    CMainHQMoudle* m_page;
    // The bar gets this object as its host while it is still being built. That works because the
    // bar's constructor only stores the pointer, and m_page, declared earlier, is already set.
    CMainHQTopTab m_bar{this};
};

}  // namespace

std::unique_ptr<IMainHQTopBar> MakeMainHQTopBar(CMainHQMoudle* page, CWnd* parent) {
    auto bar = std::make_unique<TopTabBar>(page);
    // The constructor only stores `page`, so a null page can be tested here, before a window is
    // created. On either failure the unique_ptr destroys the half-made bar.
    if (!page || !bar->Create(parent)) return nullptr;
    return bar;
}

}  // namespace quoteviews
