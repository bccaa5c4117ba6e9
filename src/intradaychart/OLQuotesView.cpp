/*
 * Hosts one intraday chart in a panel: the view owns the chart, the tab row below it, the two tips
 * and the mine data, and turns window events into calls on the chart. OnCreate builds these parts
 * and wires their pointers into the chart, so methods that can run earlier test the pointers
 * first. SetStockID picks the tabs for a stock and calls Layout, which divides the client area
 * between chart and tab row. A tab change by mouse or key ends in TabIndexChange, which hands the
 * chart the tab's position and data type. Commands are looked up in a common table first, then in
 * the panel base.
 */
#include "src/intradaychart/OLQuotesView.h"

#include "src/intradaychart/PaneDraw.h"

#include "outside/bcmenu/BCMenu.h"
#include "outside/tablectl/Field.h"
#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/DrawToolBar.h"
#include "src/widgets/TabWndMoving.h"

#include "platform/user/MouseTracking.h"
#include "platform/afx/Frame.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/ToolTip.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/controls/TabCtrl.h"
#include "platform/core/Path.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Window.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <cstring>

namespace {

// EnterTab is called with key; the chart works with type. The two part from key 3 on: key 3 means
// type 4 and key 7 means type 65, so one can't stand in for the other.
struct SubChartEntry {
    int key;
    short type;
    const char* name;
};

// The sub-charts the tab row can offer, by key.
constexpr SubChartEntry kSubCharts[] = {
    {0, 0, "分时量"},         {1, 1, "买卖力道"},       {2, 2, "量比"},       {3, 4, "个股_资金流向"},
    {4, 5, "个股_盘面资金"},  {5, 6, "个股_多空博弈"},  {6, 16, "个股_多空"}, {7, 65, "大盘_资金流向"},
    {8, 66, "大盘_盘面资金"}, {9, 67, "大盘_多空博弈"},
};

// RegisterMenuResources stores the menu and pictures under this library and
// get_OLQuotes_right_menu loads them from it, so both must use the same name.
const char* kOLQuotesViewLibrary = "intradaychart.dll";

// Menu 40002 of the library: the chart's right-click menus.
platform::ui::MenuTemplate RightMenu() {
    using Item = platform::ui::MenuTemplateItem;
    const Item sep = Item::Separator();
    // Shared by both chart menus below. Text after \t is only a label; changing it does not change
    // which key runs the command.
    Item overlays("叠加股票(&O)", {Item("自动叠加对应大盘", appstate::kCmdOverlayIndex),
                                   Item("自动叠加对应行业", appstate::kCmdOverlayIndustry), sep,
                                   Item("叠加指定股票...\t    Ctrl+O", appstate::kCmdOverlayStock),
                                   Item("删除叠加股票\t       Ctrl+G", appstate::kCmdOverlayRemove)});
    // For d = 1 the label ends in Alt+1 and the id is kCmdMultiDayFirst; for d = 10, digits[9]
    // gives Alt+0 and the id is kCmdMultiDayFirst + 9. The ids must stay consecutive for this sum
    // to hold.
    std::vector<Item> dayItems;
    const char* digits = "1234567890";
    for (int d = 1; d <= 10; ++d) {
        char text[48];
        std::snprintf(text, sizeof text, "%d日分时\t    Alt+%c", d, digits[d - 1]);
        dayItems.emplace_back(text, appstate::kCmdMultiDayFirst - 1 + static_cast<UINT>(d));
    }
    Item days("多日分时图", dayItems);
    Item chart("CRClick", {Item("上一股票", appstate::kCmdPreviousStock),
                           Item("下一股票", appstate::kCmdNextStock),
                           sep,
                           Item("进入分析图\t     F5", appstate::kCmdPeriodChart),
                           Item("分时明细\t       F1", appstate::kCmdTicks),
                           Item("分价表\t         F2", appstate::kCmdVolumeByPrice),
                           Item("个股资料\t       F10", appstate::kCmdCompanyInfo),
                           sep,
                           Item("分时主图指标", {Item("选择主图指标", appstate::kCmdChooseMainIndicator),
                                                 Item("删除主图指标", appstate::kCmdDeleteMainIndicator)}),
                           sep,
                           Item("所属板块...\t    Ctrl+R", appstate::kCmdGroupsOfStock),
                           Item("加入到自选股\t   Alt+Z", appstate::kCmdAddToFavourites),
                           Item("加入到板块...\t  Ctrl+Z", appstate::kCmdAddToGroup),
                           Item("画线工具(&D)...\t    Alt+F12", appstate::kCmdDrawingTools),
                           Item("显示短期压力/支撑价", appstate::kCmdPressureSupport),
                           sep,
                           overlays,
                           Item("设置条件预警", appstate::kCmdConditionAlert),
                           Item("信息地雷(&M)\t    16", appstate::kCmdInfoMine),
                           Item("投资日志\t17", appstate::kCmdTradeLog),
                           days,
                           sep,
                           Item("以开盘价做为起点坐标", appstate::kCmdOpenPriceAxis),
                           Item("涨跌停坐标", appstate::kCmdPriceLimitAxis),
                           sep,
                           Item("集合竞价走势", appstate::kCmdAuctionChart)});
    Item layout(
        "分时图-----自定义版面的,右键菜单",
        {Item("所属板块...\t    Ctrl+R", appstate::kCmdGroupsOfStock),
         Item("加入到自选股\t   Alt+Z", appstate::kCmdAddToFavourites),
         Item("加入到板块...\t  Ctrl+Z", appstate::kCmdAddToGroup),
         Item("短线压力或支撑价位", appstate::kCmdPressureSupport), sep, overlays,
         Item("设置条件预警", appstate::kCmdConditionAlert),
         Item("信息地雷(&M)\t    16", appstate::kCmdInfoMine), Item("投资日志\t17", appstate::kCmdTradeLog),
         days, sep, Item("以开盘价做为起点坐标", appstate::kCmdOpenPriceAxis),
         Item("涨跌停坐标", appstate::kCmdPriceLimitAxis), sep,
         Item("集合竞价走势", appstate::kCmdAuctionChart)});
    platform::ui::MenuTemplate menu;
    // The order counts: get_OLQuotes_right_menu takes sub-menu 0 or 3 by position, so the two
    // placeholder entries have to stay between chart and layout.
    menu.items = {chart, Item("HRClick", {Item("", 0)}), Item("BRClick", {Item("", 0)}), layout};
    return menu;
}

// The menu and the item pictures (the terminal program's menu bitmaps) in the library.
void RegisterMenuResources() {
    // Registration is per process, while each view builds its own menu from it; later calls do
    // nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        HINSTANCE library = platform::ui::ResourceLibrary(kOLQuotesViewLibrary);
        platform::ui::SetMenuResource(library, MAKEINTRESOURCE(intraday::kRightMenu), RightMenu());
        // The same seven ids that get_OLQuotes_right_menu gives to menu items. A picture added
        // there needs its id here as well; id 237 is read from menu_237.bmp.
        for (int id : {237, 238, 239, 271, 272, 347, 350}) {
            char path[64];
            std::snprintf(path, sizeof path, "definesys\\mktdesk\\menu_%d.bmp", id);
            platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(id), path);
        }
    });
}

}  // namespace

COLQuotesView::COLQuotesView() {
    SetBorderLineEnable(0, 0, 0, 0);
    // -1 marks a slot that has no data type.
    std::fill(std::begin(m_TabType), std::end(m_TabType), short(-1));
}

COLQuotesView::~COLQuotesView() {
    // The chart holds a raw pointer to this view as its tab row, so it is cut before the chart's
    // destructor runs. m_pModule points at the same chart and is cleared before the reset, and the
    // tooltip goes only after the chart that points to it.
    if (m_pChart) m_pChart->m_pTabRow = nullptr;
    m_pModule = nullptr;
    m_pChart.reset();
    m_pToolTip.reset();
    // The information bar must not keep following data that is going.
    IOLQuotesMineBar* bar = COLQuotes::s_pMineBar;
    // The bar is reached through a static pointer and may be showing another view's data, which is
    // left alone. m_pMineData is still valid here, because members are destroyed after this body
    // ends.
    if (bar && m_pMineData && bar->GetMineData() == m_pMineData.get()) {
        bar->SetMineData(nullptr);
        if (bar->IsShown()) bar->Repaint();
    }
}

// Looks in the common table alone, so an id found only in the view's own table, such as
// kCmdChooseMainIndicator, is not reported.
bool COLQuotesView::is_can_deal_common_id(UINT id) {
    return CommonCommandTable()->HandlesCommand(id);
}

// The indexes that keep the tab row: two single ids and the range 9391001 to 9393999, both ends
// included. For other indexes Layout gives the chart the full height.
bool COLQuotesView::IsSpecialIndex(LONG id) const {
    return id == 1 || id == 1399001 || (id >= 9391001 && id <= 9393999);
}

// ---- tabs ----

void COLQuotesView::EnterTab(const char* caption, int key) {
    // Further tabs are ignored once 99 exist, so m_TabType is written at 0 to 98 only. The count
    // is also the insert position, which keeps the row and m_TabType in the same order.
    if (m_nTabCount < 0 || m_nTabCount > 98) return;
    if (m_pTabWnd) m_pTabWnd->InsertItem(m_nTabCount, caption);
    // A key missing from kSubCharts still gets its tab, with type -1.
    short type = -1;
    for (const SubChartEntry& e : kSubCharts)
        if (e.key == key) type = e.type;
    m_TabType[m_nTabCount] = type;
    ++m_nTabCount;
}

// Old m_TabType entries stay in place but are out of reach, since both lookups stop at
// m_nTabCount.
void COLQuotesView::ClearTabs() {
    if (m_pTabWnd) m_pTabWnd->DeleteAllItems();
    m_nTabCount = 0;
}

// Resets the count but not the row. A row that already has items must go through ClearTabs first,
// or its positions would no longer match m_TabType. The result is tab 0 with type 0 and tab 1 with
// type 2.
void COLQuotesView::FillTabItem_Stock() {
    m_nTabCount = 0;
    EnterTab("分时量", 0);
    EnterTab("量比", 2);
}

void COLQuotesView::FillTabItem_Index() {
    FillTabItem_Stock();
}

void COLQuotesView::FillTabItem_Index_Other() {
    FillTabItem_Stock();
}

// A position out of range, including -1 for no selection, gives type 0, which is also the first
// tab's type.
short COLQuotesView::Turn_DateType_from_Sel(int tab) const {
    if (tab < 0 || tab >= m_nTabCount) return 0;
    return m_TabType[tab];
}

// The reverse lookup. With the two standard tabs, type 2 gives tab 1, while a type without a tab,
// such as 65, falls back to tab 0.
int COLQuotesView::Turn_TabSel_from_DataType(short type) {
    for (int i = 0; i < m_nTabCount; ++i)
        if (m_TabType[i] == type) return i;
    return 0;
}

int COLQuotesView::GetCurSel() {
    return m_pTabWnd ? m_pTabWnd->GetCurSel() : 0;
}

// Moves the selection in the row without telling the chart; TabIndexChange does that part.
void COLQuotesView::SetCurSel(int index) {
    if (m_pTabWnd) m_pTabWnd->SetCurSel(index);
}

void COLQuotesView::TabIndexChange(int index) {
    if (m_pChart) m_pChart->OnTabChanged(static_cast<short>(index), Turn_DateType_from_Sel(index));
}

// ---- creation and layout ----

int COLQuotesView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // -1 makes the creation of the window fail, and nothing below has been built by then.
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    m_pToolTip = std::make_unique<CToolTipCtrlEx>();
    if (m_pToolTip->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
        // Setting a maximum width also lets the tip break its text over several lines.
        m_pToolTip->SetMaxTipWidth(500);
        m_pToolTip->SetDelayTime(TTDT_AUTOPOP, 2000);
        m_pToolTip->Activate(TRUE);
        CRect view;
        GetClientRect(&view);
        m_pToolTip->AddTool(this, "", &view, 1);
    }
    m_ValueTip.m_pOwner = this;
    m_TimeTip.m_pOwner = this;
    m_pChart = std::make_unique<COLQuotes>();
    // A second, non-owning pointer to the same chart.
    m_pModule = m_pChart.get();
    m_pChart->m_pOwner = this;
    m_pChart->m_pView = this;
    m_pChart->m_pTabRow = this;
    m_pChart->m_pValueTip = &m_ValueTip;
    m_pChart->m_pTimeTip = &m_TimeTip;
    m_ValueTip.m_pFont = intraday::Metrics().axis;
    m_TimeTip.m_pFont = intraday::Metrics().axis;
    // Holds for the length of Init only; further down the flag is settled by the layout view type.
    m_pChart->m_bSettingsOwner = 1;
    // A chart created while the drawing toolbar is on screen starts with the pointer tool chosen.
    if (g_MypDrawToolBar && g_MypDrawToolBar->GetSafeHwnd() && g_MypDrawToolBar->IsWindowVisible())
        m_pChart->m_nToolCmd = appstate::kCmdDrawPointer;
    m_pChart->Init();
    m_pTabWnd = std::make_unique<CTabWnd_Moving>(true);
    // Created with an empty rectangle; Layout places it later. The id must match the TCN_SELCHANGE
    // entry in GetMessageTable, or mouse clicks on tabs would not reach the chart.
    m_pTabWnd->Create(CRect(0, 0, 0, 0), this, intraday::kTabRowId, nullptr);
    FillTabItem_Stock();
    m_pTabWnd->SetCurSel(0);
    m_pChart->m_bSettingsOwner = get_layout_view_type() == 0 ? 1 : 0;
    if (m_bBorderBottom) m_pTabWnd->set_border_bottom(true);
    // The factory is optional. Without it m_pMineData stays null, which is why its users test it.
    if (s_pMakeMineData) m_pMineData = s_pMakeMineData(this);
    m_pChart->m_pMineData = m_pMineData.get();
    // Null when the tip window could not be created, so the chart is not handed a control without
    // a window.
    m_pChart->m_pToolTip = m_pToolTip->GetSafeHwnd() ? m_pToolTip.get() : nullptr;
    return 0;
}

void COLQuotesView::ShowTabWnd(int show) {
    if (!m_pTabWnd) return;
    // A request to show turns into hiding when the tab row is switched off, so Layout can ask for
    // SW_SHOW without testing m_bNeedShowTab itself.
    if (show == SW_SHOW && !m_bNeedShowTab) {
        m_pTabWnd->ShowWindowMy(SW_HIDE);
        m_pTabWnd->my_movewindow(CRect(0, 0, 0, 0));
        return;
    }
    m_pTabWnd->ShowWindowMy(show);
}

void COLQuotesView::Layout(int cx, int cy) {
    // Kept so that ApplyConfig can lay out again without a size message.
    m_rcView = CRect(0, 0, cx, cy);
    const LONG id = m_lStockID;
    // The row takes height from the chart only if it is wanted and the stock is no plain index.
    // The chart is sized before the tab window is tested, so it gets its area even when there is
    // no row.
    const bool rowShown = m_bNeedShowTab && (!m_bIndex || IsSpecialIndex(id));
    if (m_pChart) m_pChart->Size(CRect(0, 0, cx, rowShown ? cy - intraday::kTabRowHeight : cy));
    m_ValueTip.Hide();
    m_TimeTip.Hide();
    if (!m_pTabWnd || !m_pTabWnd->GetSafeHwnd()) return;
    if (!m_bIndex || IsSpecialIndex(id)) {
        // Must come before ShowTabWnd, which shrinks the row to nothing when tabs are switched
        // off; in the other order the row would get its size back.
        m_pTabWnd->my_movewindow(CRect(0, cy - intraday::kTabRowHeight, cx, cy));
        ShowTabWnd(SW_SHOW);
        if (m_pChart) {
            // Brings the highlighted tab in line with the data type the chart already has, or tab
            // 0 if no tab carries that type.
            m_pTabWnd->SetCurSel(Turn_TabSel_from_DataType(m_pChart->GetDataType()));
            if (m_bIndex) m_pChart->set_DataType(m_pChart->GetDataType());
        }
    } else {
        m_pTabWnd->my_movewindow(CRect(0, 0, 0, 0));
        m_pTabWnd->ShowWindowMy(SW_HIDE);
    }
}

void COLQuotesView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

// Runs the layout at the last known size, so a changed m_bNeedShowTab takes effect at once.
void COLQuotesView::ApplyConfig() {
    Layout(m_rcView.Width(), m_rcView.Height());
}

void COLQuotesView::SetStockID(LONG id) {
    if (id == m_lStockID) return;
    if (m_pMineData) m_pMineData->SetStockID(id);
    CStock* stock = g_MyGetStock(id);
    // An unknown id leaves chart, tabs and m_lStockID on the previous stock, so a later call with
    // the same id gets past the first test and tries again.
    if (!stock) return;
    // Both old values are saved before they are overwritten; they decide below whether the tabs
    // must be rebuilt.
    const bool hadStock = m_bHaveStock != 0;
    const int wasIndex = m_bIndex;
    m_lStockID = id;
    m_bHaveStock = 1;
    if (m_pChart) m_pChart->SetStockID(id);
    m_bIndex = stock->IsIndex() ? 1 : 0;
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    // The first stock, or a change between stock and index, rebuilds the tabs. Going from one
    // ordinary stock to another skips both branches and keeps tabs and layout.
    if (!hadStock || wasIndex != m_bIndex) {
        ClearTabs();
        if (id == 1 || id == 1399001)
            FillTabItem_Index();
        else if (IsSpecialIndex(id))
            FillTabItem_Index_Other();
        else
            FillTabItem_Stock();
        Layout(client.Width(), client.Height());
    } else if (m_bIndex) {
        // From index to index the row may have to appear or vanish: a special index gets its tabs,
        // any other is left with none and Layout hides the row.
        ClearTabs();
        if (IsSpecialIndex(id)) FillTabItem_Index();
        Layout(client.Width(), client.Height());
    }
    // Only the chart's rectangle is marked for repaint, without erasing the background first.
    if (m_pChart && GetSafeHwnd()) InvalidateRect(&m_pChart->m_rect, FALSE);
}

// ---- painting ----

void COLQuotesView::OnPaint() {
    AfxPaintClient(this, [this](CDC& dc, const CRect&) {
        if (m_pChart) m_pChart->Draw(&dc, 1);
    });
}

// ---- protocol ----

void COLQuotesView::RequestData() {
    if (m_pChart) m_pChart->RequestData();
}

void COLQuotesView::RemoveData(int flag) {
    // The tips go first, so that they don't keep showing values of data that is being removed.
    m_ValueTip.Hide();
    m_TimeTip.Hide();
    if (m_pChart) m_pChart->RemoveData(flag);
}

void COLQuotesView::ProcData(int flag) {
    if (m_pChart) m_pChart->ProcData(flag);
}

int COLQuotesView::Input(CString text) {
    return m_pChart ? m_pChart->Input(text) : 0;
}

void COLQuotesView::AddMenu(CMenu* pMenu, CPoint pt) {
    if (m_pChart) m_pChart->AddMenu(pMenu, pt);
}

void COLQuotesView::set_layout_view_type(int type) {
    CPanelView::set_layout_view_type(type);
    if (m_pChart) {
        m_pChart->m_layout_view_type = type;
        // Same rule as in OnCreate, repeated because the type can also change after the chart
        // exists.
        m_pChart->m_bSettingsOwner = type == 0 ? 1 : 0;
    }
}

void COLQuotesView::set_runing_layout_flag(int flag) {
    CPanelView::set_runing_layout_flag(flag);
    if (m_pChart) m_pChart->m_runing_layout_flag = flag;
}

// ---- keys ----

int COLQuotesView::KeyDown(UINT nChar) {
    // The numeric keypad's * goes to the next tab and / to the previous one, both wrapping round:
    // with two tabs, * on tab 1 gives 0 and / on tab 0 gives 1. Among indexes only id 1 allows
    // this.
    if ((nChar == VK_MULTIPLY || nChar == VK_DIVIDE) && m_pTabWnd && m_nTabCount > 0 &&
        (!m_bIndex || m_lStockID == 1)) {
        int sel = m_pTabWnd->GetCurSel();
        if (nChar == VK_MULTIPLY)
            sel = sel + 1 >= m_nTabCount ? 0 : sel + 1;
        else
            sel = sel <= 0 ? m_nTabCount - 1 : sel - 1;
        m_pTabWnd->SetCurSel(sel);
        // The chart is told directly here, as OnTabRowChange does after a mouse click.
        TabIndexChange(sel);
    }
    // The chart gets the key even when it has just switched the tab, and its answer is what the
    // caller sees.
    return m_pChart ? m_pChart->KeyDown(nChar) : 0;
}

void COLQuotesView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    KeyDown(nChar);
    CPanelView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- mouse ----

void COLQuotesView::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pChart) m_pChart->MouseMove(point);
    // The flag keeps every further move from asking again. OnMouseLeave and OnLButtonDown clear
    // it, so the next move makes a new request.
    if (!m_bTracking) {
        platform::ui::RequestMouseNotices(m_hWnd);
        m_bTracking = 1;
    }
    CPanelView::OnMouseMove(nFlags, point);
}

void COLQuotesView::OnMouseLeave() {
    m_bTracking = 0;
    m_ValueTip.Hide();
    m_TimeTip.Hide();
    if (m_pChart) m_pChart->MouseLeft();
    if (m_pChart && m_pChart->m_bCursorShown) {
        // Cursor mode stays; the lines go until the mouse comes back over a pane.
        m_pChart->m_CheckPos = -1;
        m_pChart->m_nCursorY = -1;
        Invalidate(FALSE);
    }
}

void COLQuotesView::OnLButtonDown(UINT nFlags, CPoint point) {
    // A press drops the pending leave notice, and the flag has to be cleared with it or later
    // moves would never ask for another.
    if (m_bTracking) {
        platform::ui::CancelMouseLeave(m_hWnd);
        m_bTracking = 0;
    }
    if (m_pChart) m_pChart->LButtonDown(point);
    CPanelView::OnLButtonDown(nFlags, point);
}

void COLQuotesView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pChart) m_pChart->LButtonUp(point);
    CPanelView::OnLButtonUp(nFlags, point);
}

void COLQuotesView::OnLButtonDblClk(UINT, CPoint point) {
    if (m_pChart) m_pChart->LButtonDblClk(point);
}

void COLQuotesView::OnRButtonDown(UINT, CPoint point) {
    if (m_pChart) m_pChart->RButtonDown(point);
}

void COLQuotesView::OnRButtonUp(UINT nFlags, CPoint point) {
    OnMyRButtonUp(nFlags, point);
}

void COLQuotesView::OnMyRButtonUp(UINT nFlags, CPoint point) {
    // The chart has first claim on the click; a nonzero answer means no menu is opened.
    if (m_pChart && m_pChart->RButtonUp(point)) {
        CPanelView::OnRButtonUp(nFlags, point);
        return;
    }
    // Can be null for an unknown id. The market tests are then passed over and the menu still
    // opens.
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (stock && stock->m_cMarket == 2) return;  // no menu for Hong Kong stocks
    CMenu* menu = get_OLQuotes_right_menu();
    if (menu && m_pChart) {
        const COLQuotes& c = *m_pChart;
        // The menu is kept between clicks, so each mark is set or cleared explicitly every time;
        // setting alone would leave old ticks behind.
        auto check = [menu](UINT id, bool on) {
            menu->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
        };
        check(appstate::kCmdOpenPriceAxis, c.m_nBasePriceType == 1);
        check(appstate::kCmdPriceLimitAxis, c.m_nAxisType == 1);
        check(appstate::kCmdAuctionChart, c.m_nBidChart == 1);
        // g_MyMultiDaysType holds a command id rather than a number of days, so at most one of
        // these items is ticked.
        for (UINT id = appstate::kCmdMultiDayFirst; id <= appstate::kCmdMultiDayLast; ++id)
            check(id, static_cast<LONG>(id) == g_MyMultiDaysType);
        // Integer division picks a block of codes: 399001 / 10000 is 39, so codes 390000 to 399999
        // of market 1 match. For them and for ids below 100 both items are greyed.
        const bool noAxisModes =
            m_lStockID < 100 || (stock && stock->m_cMarket == 1 && stock->m_lCode / 10000 == 39);
        for (UINT id : {appstate::kCmdPriceLimitAxis, appstate::kCmdAuctionChart})
            menu->EnableMenuItem(id, MF_BYCOMMAND | (noAxisModes ? MF_GRAYED : MF_ENABLED));
        check(appstate::kCmdOverlayIndex, c.m_bMarketIndexRef != 0);
        check(appstate::kCmdOverlayIndustry, c.m_bIndustryRef != 0);
        // This state has no flag of its own: the item is ticked when the chart's field list
        // contains a field with id 52.
        check(appstate::kCmdPressureSupport, std::any_of(c.m_Fields.begin(), c.m_Fields.end(),
                                                         [](const auto& f) { return f->m_nFieldID == 52; }));
        if (auto* bc = dynamic_cast<BCMenu*>(menu)) bc->HighlightMenuItem(appstate::kCmdAddToFavourites);
        // TrackPopupMenu wants screen coordinates. The copy leaves point in client coordinates for
        // the base class call at the end.
        CPoint screen = point;
        ClientToScreen(&screen);
        menu->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
    }
    CPanelView::OnRButtonUp(nFlags, point);
}

CMenu* COLQuotesView::get_OLQuotes_right_menu() {
    // Built on the first right click and kept by the view. If loading fails m_pMenu stays empty,
    // so the next click tries again.
    if (!m_pMenu) {
        RegisterMenuResources();
        // Stays in scope to the end of the block, covering both the menu load and the picture
        // assignments.
        platform::ui::ScopedResourceLibrary library(kOLQuotesViewLibrary);
        auto menu = std::make_unique<BCMenu>();
        if (!menu->LoadMenu(intraday::kRightMenu)) return nullptr;
        menu->SetBitmapBackground(RGB(255, 255, 255));
        const std::pair<UINT, int> pictures[] = {
            {appstate::kCmdIntraday, 238},      {appstate::kCmdPeriodChart, 237},
            {appstate::kCmdVolumeByPrice, 239}, {appstate::kCmdOverlayStock, 347},
            {appstate::kCmdGroupsOfStock, 271}, {appstate::kCmdAddToFavourites, 350},
            {appstate::kCmdAddToGroup, 272}};
        for (const auto& [id, bitmap] : pictures) menu->ModifyODMenu(nullptr, id, bitmap);
        menu->HighlightMenuItem(appstate::kCmdAddToFavourites);
        m_pMenu = std::move(menu);
    }
    // The sub-menu returned belongs to m_pMenu, so callers must not delete it.
    return m_pMenu->GetSubMenu(get_layout_view_type() == 1 ? 3 : 0);
}

// ---- commands and messages ----

const platform::ui::MessageTable* COLQuotesView::CommonCommandTable() {
    using Map = platform::ui::MessageMap<COLQuotesView>;
    // These entries also settle what is_can_deal_common_id reports. Drawing commands go through
    // OnChartMenu to the chart's OnMenu, other chart commands through OnChartCommand to its
    // OnCmdMsg, so a new command must be listed with the matching handler.
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&COLQuotesView::OnChartMenu>(appstate::kCmdDrawingTools),
        Map::CommandRange<&COLQuotesView::OnChartMenu>(appstate::kCmdDrawToolFirst,
                                                       appstate::kCmdDrawToolLast),
        Map::CommandRange<&COLQuotesView::OnChartCommand>(appstate::kCmdOverlayIndex,
                                                          appstate::kCmdOverlayRemove),
        Map::Command<&COLQuotesView::OnChartCommand>(appstate::kCmdPressureSupport),
        Map::CommandRange<&COLQuotesView::OnChartCommand>(appstate::kCmdMultiDayFirst,
                                                          appstate::kCmdMultiDayLast),
        Map::Command<&COLQuotesView::OnChartCommand>(appstate::kCmdOpenPriceAxis),
        Map::Command<&COLQuotesView::OnChartCommand>(appstate::kCmdPriceLimitAxis),
        Map::Command<&COLQuotesView::OnChartCommand>(appstate::kCmdAuctionChart),
        Map::Command<&COLQuotesView::OnChartCommand>(appstate::kCmdOverlayIndustry),
        Map::Command<&COLQuotesView::OnUserRadar>(appstate::kCmdConditionAlert),
        Map::Command<&COLQuotesView::OnRepaintCommand>(appstate::kCmdIntradayRepaint),
    };
    // Stands alone: the view's own table below carries the chain to the bases.
    static const platform::ui::MessageTable kTable(kEntries, nullptr);
    return &kTable;
}

const platform::ui::MessageTable* COLQuotesView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<COLQuotesView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        // The items of the view's own pop-up menu that only it runs.
        Map::Command<&COLQuotesView::OnChartCommand>(appstate::kCmdChooseMainIndicator),
        Map::Command<&COLQuotesView::OnChartCommand>(appstate::kCmdDeleteMainIndicator),
        Map::Notify<&COLQuotesView::OnTabRowChange>(intraday::kTabRowId, TCN_SELCHANGE),
        Map::Message<&COLQuotesView::OnIndicatorName>(intraday::kIndicatorNameMsg),
    };
    // The base class must be named in this call; without it the function would call itself while
    // kTable is still being initialised.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}

BOOL COLQuotesView::OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The common table is not chained to the view's own, so it needs this separate lookup before
    // the base class has its turn.
    if (platform::ui::DispatchTableCommand(this, CommonCommandTable(), nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CPanelView::OnCmdMsgMap(nID, nCode, pExtra, pHandlerInfo);
}

BOOL COLQuotesView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CPanelView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // A command the chart does not take is the main frame's (the skin shell's).
    if (nCode == CN_COMMAND && !pHandlerInfo && g_Skinshell && ::IsWindow(g_Skinshell->m_hWnd))
        return g_Skinshell->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // Update queries and handler lookups that nobody took also end here, since only a real command
    // is offered to the main frame.
    return FALSE;
}

void COLQuotesView::OnChartMenu(UINT nID) {
    if (m_pChart) m_pChart->OnMenu(nID);
}

void COLQuotesView::OnChartCommand(UINT nID) {
    if (m_pChart) m_pChart->OnCmdMsg(nID);
}

void COLQuotesView::OnUserRadar() {
    if (CModule::m_pChildView && ::IsWindow(CModule::m_pChildView->m_hWnd))
        CModule::m_pChildView->SetUserRadar(m_lStockID);
    Invalidate(FALSE);
}

void COLQuotesView::OnRepaintCommand() {
    Invalidate(FALSE);
}

void COLQuotesView::OnTabRowChange(NMHDR*, LRESULT*) {
    if (!m_pTabWnd) return;
    // The row deals with its own change first, and the selection is read afterwards.
    m_pTabWnd->OnTabSelChange();
    TabIndexChange(m_pTabWnd->GetCurSel());
}

LRESULT COLQuotesView::OnIndicatorName(WPARAM wParam, LPARAM) {
    // The sender allocated the name with new[] and handed it over with the message.
    delete[] reinterpret_cast<char*>(wParam);
    return 0;
}

BOOL COLQuotesView::PreTranslateMessage(MSG* pMsg) {
    // The tip control doesn't see the view's mouse messages by itself; it needs them relayed
    // before they are dispatched to know when to appear.
    if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->RelayEvent(pMsg);
    return CPanelView::PreTranslateMessage(pMsg);
}
