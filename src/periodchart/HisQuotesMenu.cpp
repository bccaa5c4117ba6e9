// Menu 40002 of the period chart library: six popups. The K-line panel view shows popups 1, 3
// and 5 as its context menus; the controller takes popup 3's "分析周期" for its period button
// and popup 4 after an interval drag.
#include "src/periodchart/PeriodchartModule.h"

#include "src/appstate/CommandIds.h"
#include "platform/controls/Menu.h"
#include "platform/user/Resources.h"

#include <cstdio>
#include <string>
#include <vector>

namespace periodchart {

namespace {

using Item = platform::ui::MenuTemplateItem;

// Shared by the K-line, custom and metals popups. The period button runs a choice only if its id
// lies between kCmdPeriodFirst and kCmdPeriodLast, so a period added here needs an id inside that
// range. The text after the tab is only a label in the shortcut column and binds no key.
std::vector<Item> Periods() {
    return {Item("1分钟线\t91", appstate::kCmdPeriodMinute1),
            Item("5分钟线\t92", appstate::kCmdPeriodMinute5),
            Item("15分钟线\t93", appstate::kCmdPeriodMinute15),
            Item("30分钟线\t94", appstate::kCmdPeriodMinute30),
            Item("60分钟线\t95", appstate::kCmdPeriodMinute60),
            Item("日线\t96", appstate::kCmdPeriodDay),
            Item("周线\t97", appstate::kCmdPeriodWeek),
            Item("月线\t98", appstate::kCmdPeriodMonth),
            Item("季线\t99", appstate::kCmdPeriodQuarter),
            Item("年线\t910", appstate::kCmdPeriodYear)};
}

std::vector<Item> PaneCounts() {
    static const char* const names[] = {"一", "二", "三", "四", "五", "六"};
    std::vector<Item> items;
    for (int i = 0; i < 6; ++i) {
        char text[48];
        std::snprintf(text, sizeof text, "%s个窗口\t    Alt+%d", names[i], i + 1);
        // Number, label and id rise together: i = 2 gives the third numeral, Alt+3 and
        // kCmdPaneCountFirst + 2. KeyDown does the same sum for Alt+1 to Alt+6, so the ids must
        // stay consecutive and a seventh entry would need the key range widened too.
        items.emplace_back(text, appstate::kCmdPaneCountFirst + static_cast<UINT>(i));
    }
    return items;
}

// The two shortcuts shown here are handled in CHisQuotes::KeyDown, where Ctrl+V sends the forward
// command and Ctrl+B the backward one. The labels and that switch have to be changed together, as
// nothing links them.
std::vector<Item> PowerTypes() {
    return {Item("不复权", appstate::kCmdExRightsNone),
            Item("前复权\t    Ctrl+V", appstate::kCmdExRightsForward),
            Item("后复权\t    Ctrl+B", appstate::kCmdExRightsBackward)};
}

// The builders return fresh vectors, so popups that use the same list hold separate copies, and
// changing a copy in one popup leaves the others as they were.
std::vector<Item> ChartTypes() {
    return {Item("K线\t    K", appstate::kCmdChartStyleCandles),
            Item("美国线\t    B", appstate::kCmdChartStyleBars),
            Item("收盘线\t    P", appstate::kCmdChartStyleClose)};
}

// Used under different titles in the K-line, custom and metals popups; a change here reaches all
// three.
std::vector<Item> AxisTypes() {
    return {Item("普通坐标", appstate::kCmdAxisLinear), Item("百分比坐标", appstate::kCmdAxisPercent),
            Item("对数坐标", appstate::kCmdAxisLogarithmic)};
}

// Used by the K-line and custom popups. The first popup spells out its own shorter list without
// the industry entry, so a new overlay command has to be added there separately.
std::vector<Item> Overlays() {
    return {Item("叠加对应大盘", appstate::kCmdOverlayIndex),
            Item("叠加对应行业", appstate::kCmdOverlayIndustry),
            Item("叠加指定股票...\t    Ctrl+O", appstate::kCmdOverlayStock),
            Item("删除叠加股票\t       Ctrl+G", appstate::kCmdOverlayRemove)};
}

// Used by the K-line and metals popups. The custom popup lists the parameter and formula entries
// directly at its top level and leaves out the usage notes.
std::vector<Item> CurrentIndicator() {
    return {Item("指标用法注释", appstate::kCmdIndicatorNotes),
            Item("调整指标参数...", appstate::kCmdIndicatorParameters),
            Item("修改指标公式...", appstate::kCmdEditIndicatorFormula)};
}

// Builds the whole template afresh on each call. Callers find popups, and at least the period
// list, by position, so the order of entries is part of the contract and not just a matter of
// looks.
platform::ui::MenuTemplate ChartMenu() {
    // One separator value is reused throughout. Each use takes up a position in its popup, which
    // matters wherever an item is looked up by index.
    const Item sep = Item::Separator();
    std::vector<Item> days;
    for (int d = 1; d <= 10; ++d) {
        char text[48];
        // The tenth day is labelled Alt+0, as there is no single key for 10. That format uses only
        // the first of the two arguments; printf-style functions evaluate and ignore surplus ones.
        std::snprintf(text, sizeof text, d < 10 ? "%d日分时\t    Alt+%d" : "%d日分时\t   Alt+0", d, d);
        // The loop counts from 1, hence the -1: one day gets kCmdMultiDayFirst itself and ten days
        // kCmdMultiDayFirst + 9.
        days.emplace_back(text, appstate::kCmdMultiDayFirst - 1 + static_cast<UINT>(d));
    }
    Item crClick("CRClick",
                 {Item("上一股票", appstate::kCmdPreviousStock),
                  Item("下一股票", appstate::kCmdNextStock),
                  sep,
                  Item("进入分析图\t     F5", appstate::kCmdPeriodChart),
                  Item("分时明细\t       F1", appstate::kCmdTicks),
                  Item("分价表\t         F2", appstate::kCmdVolumeByPrice),
                  Item("个股资料\t       F10", appstate::kCmdCompanyInfo),
                  sep,
                  Item("所属板块...\t    Ctrl+R", appstate::kCmdGroupsOfStock),
                  Item("加入到自选股\t   Alt+Z", appstate::kCmdAddToFavourites),
                  Item("加入到板块...\t  Ctrl+Z", appstate::kCmdAddToGroup),
                  Item("画线工具(&D)...\t    Alt+F12", appstate::kCmdDrawingTools),
                  sep,
                  Item("叠加股票(&O)", {Item("叠加对应大盘", appstate::kCmdOverlayIndex),
                                        Item("叠加指定股票...\t    Ctrl+O", appstate::kCmdOverlayStock),
                                        Item("删除叠加股票\t       Ctrl+G", appstate::kCmdOverlayRemove)}),
                  Item("设置条件预警", appstate::kCmdConditionAlert),
                  Item("信息地雷(&M)\t    16", appstate::kCmdInfoMine),
                  Item("多日分时图", days),
                  sep,
                  Item("以开盘价做为起点坐标", appstate::kCmdOpenPriceAxis),
                  Item("涨跌停坐标", appstate::kCmdPriceLimitAxis),
                  Item("集合竞价走势", appstate::kCmdAuctionChart)});
    // Holds much the same commands as the custom popup but in another order, with the periods at a
    // different position, so an index that fits one popup does not fit the other.
    Item hrClick("HRClick", {Item("切换操作", {Item("上一股票", appstate::kCmdPreviousStock),
                                               Item("下一股票", appstate::kCmdNextStock),
                                               Item("进入分时走势图\t    F5", appstate::kCmdIntraday)}),
                             Item("信息地雷(&M)\t  16", appstate::kCmdInfoMine),
                             sep,
                             Item("选择指标(&I)...", appstate::kCmdChooseIndicator),
                             Item("当前指标", CurrentIndicator()),
                             Item("指标模板", {Item("模板保留", appstate::kCmdTemplateReserved)}),
                             sep,
                             Item("专家绘图", appstate::kCmdExpertDrawing),
                             Item("区间统计", appstate::kCmdRangeStatistics),
                             Item("历史同步回忆", appstate::kCmdHistoryRecall),
                             sep,
                             Item("分析周期", Periods()),
                             Item("指标窗口个数", PaneCounts()),
                             Item("复权处理", PowerTypes()),
                             Item("叠加品种", Overlays()),
                             Item("主图类型", ChartTypes()),
                             Item("主图坐标", AxisTypes()),
                             Item("专家指示", {Item("五彩K线指示\t Ctrl+K", appstate::kCmdColouredKLines),
                                               Item("交易系统指示\t Ctrl+E", appstate::kCmdTradeSystem),
                                               Item("删除指示\t Ctrl+H", appstate::kCmdDeleteExpertSigns)}),
                             sep,
                             Item("基本资料\t      F10", appstate::kCmdCompanyInfo),
                             Item("日线明细\t      F1", appstate::kCmdDayDetails),
                             Item("所属板块...\t    Ctrl+R", appstate::kCmdGroupsOfStock),
                             Item("加入到自选股\t    Alt+Z", appstate::kCmdAddToFavourites),
                             Item("加入到板块...\t   Ctrl+Z", appstate::kCmdAddToGroup),
                             Item("画线工具(&D)...\t    Alt+F12", appstate::kCmdDrawingTools)});
    Item brClick("BRClick", {Item("打开\t    F5", appstate::kCmdRankingGrid),
                             Item("报价内容切换\t    Tab", appstate::kCmdSwitchColumns),
                             Item("股票类型切换\t    []", appstate::kCmdNextBoard),
                             Item("分时明细\t    F1", appstate::kCmdTicks),
                             Item("分价表\t    F2", appstate::kCmdVolumeByPrice),
                             Item("个股首页\t    F9", appstate::kCmdStockHomePage),
                             Item("个股资料\t    F10", appstate::kCmdCompanyInfo),
                             Item("所属板块...\t    Ctrl+R", appstate::kCmdGroupsOfStock),
                             Item("加入到自选股(&Z)\t    Alt+Z", appstate::kCmdAddToFavourites),
                             Item("加入到板块...\t    Ctrl+Z", appstate::kCmdAddToGroup),
                             Item("从当前板块删除...\t    Del", appstate::kCmdDeleteFromGroup),
                             Item("批量操作...\t", appstate::kCmdBatchOperation)});
    // The period button depends on this layout: kPeriodItem is 7, the place of the period list
    // when the separator after the third entry is counted. An entry or separator inserted before
    // the list moves it, and the button would then open a different submenu or none.
    Item custom(
        "自定义模块的右键菜单",
        {Item("选择指标(&I)...", appstate::kCmdChooseIndicator),
         Item("调整指标参数...", appstate::kCmdIndicatorParameters),
         Item("修改指标公式...", appstate::kCmdEditIndicatorFormula), sep,
         Item("专家指示", {Item("五彩K线指示\t Ctrl+K", appstate::kCmdColouredKLines),
                           Item("交易系统指示\t Ctrl+E", appstate::kCmdTradeSystem),
                           Item("BS信号买卖点", appstate::kCmdBuySellSignals),
                           Item("删除指示\t Ctrl+H", appstate::kCmdDeleteExpertSigns)}),
         Item("叠加股票", Overlays()), Item("复权处理", PowerTypes()), Item("分析周期", Periods()),
         Item("主图类型", ChartTypes()), Item("坐标类型", AxisTypes()), Item("窗口个数", PaneCounts()), sep,
         Item("所属板块...\t    Ctrl+R", appstate::kCmdGroupsOfStock),
         Item("加入到自选股\t    Alt+Z", appstate::kCmdAddToFavourites),
         Item("加入到板块...\t   Ctrl+Z", appstate::kCmdAddToGroup)});
    // A popup with a single command still takes its own place in the list, at index 4, and keeps
    // the metals popup at 5.
    Item afterDrag("拖动后的菜单", {Item("区间历史数据统计", appstate::kCmdRangeStatsHistory)});
    Item metals("贵金属菜单",
                {Item("进入分时走势图\t    F5", appstate::kCmdIntraday),
                 Item("选择指标(&I)...", appstate::kCmdChooseIndicator), Item("当前指标", CurrentIndicator()),
                 Item("历史同步回忆", appstate::kCmdHistoryRecall), Item("分析周期", Periods()),
                 Item("指标窗口个数", PaneCounts()), Item("主图类型", ChartTypes()),
                 Item("主图坐标", AxisTypes()), Item("日线明细\t      F1", appstate::kCmdDayDetails),
                 Item("画线工具(&D)...\t    Alt+F12", appstate::kCmdDrawingTools)});
    platform::ui::MenuTemplate menu;
    // The position in this list is the popup's index: custom is at 3, which kPopupCustom in
    // HisQuotesInput.cpp repeats. New popups belong at the end, so that the existing numbers keep
    // their meaning.
    menu.items = {crClick, hrClick, brClick, custom, afterDrag, metals};
    return menu;
}

}  // namespace

// Stores the template under the library's instance handle and the id 40002. LButtonUp asks for the
// same number through kMenuResource, so the registration has to come before the period button is
// first used, and the two numbers must change together.
void RegisterChartMenu(HINSTANCE library) {
    platform::ui::SetMenuResource(library, MAKEINTRESOURCE(40002), ChartMenu());
}

}  // namespace periodchart
