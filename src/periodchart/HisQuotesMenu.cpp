// Menu 40002 of the period chart library: six popups. The K-line panel view shows popups 1, 3
// and 5 as its context menus; the controller takes popup 3's "分析周期" for its period button
// and popup 4 after an interval drag.
#include "src/periodchart/PeriodchartModule.h"

#include "platform/controls/Menu.h"
#include "platform/user/Resources.h"

#include <cstdio>
#include <string>
#include <vector>

namespace periodchart {

namespace {

using Item = platform::ui::MenuTemplateItem;

std::vector<Item> Periods() {
    return {Item("1分钟线\t91", 30213),  Item("5分钟线\t92", 30214),  Item("15分钟线\t93", 30215),
            Item("30分钟线\t94", 30216), Item("60分钟线\t95", 30217), Item("日线\t96", 30218),
            Item("周线\t97", 30219),     Item("月线\t98", 30220),     Item("季线\t99", 30221),
            Item("年线\t910", 30222)};
}

std::vector<Item> PaneCounts() {
    static const char* const names[] = {"一", "二", "三", "四", "五", "六"};
    std::vector<Item> items;
    for (int i = 0; i < 6; ++i) {
        char text[48];
        std::snprintf(text, sizeof text, "%s个窗口\t    Alt+%d", names[i], i + 1);
        items.emplace_back(text, static_cast<UINT>(30235 + i));
    }
    return items;
}

std::vector<Item> PowerTypes() {
    return {Item("不复权", 30210), Item("前复权\t    Ctrl+V", 30212), Item("后复权\t    Ctrl+B", 30211)};
}

std::vector<Item> ChartTypes() {
    return {Item("K线\t    K", 30225), Item("美国线\t    B", 30226), Item("收盘线\t    P", 30227)};
}

std::vector<Item> AxisTypes() {
    return {Item("普通坐标", 30230), Item("百分比坐标", 30231), Item("对数坐标", 30232)};
}

std::vector<Item> Overlays() {
    return {Item("叠加对应大盘", 30014), Item("叠加对应行业", 33067),
            Item("叠加指定股票...\t    Ctrl+O", 30015), Item("删除叠加股票\t       Ctrl+G", 30016)};
}

std::vector<Item> CurrentIndicator() {
    return {Item("指标用法注释", 32781), Item("调整指标参数...", 30102), Item("修改指标公式...", 30101)};
}

platform::ui::MenuTemplate ChartMenu() {
    const Item sep = Item::Separator();
    std::vector<Item> days;
    for (int d = 1; d <= 10; ++d) {
        char text[48];
        std::snprintf(text, sizeof text, d < 10 ? "%d日分时\t    Alt+%d" : "%d日分时\t   Alt+0", d, d);
        days.emplace_back(text, static_cast<UINT>(30199 + d));
    }
    Item crClick("CRClick", {Item("上一股票", 30500),
                             Item("下一股票", 30501),
                             sep,
                             Item("进入分析图\t     F5", 30009),
                             Item("分时明细\t       F1", 30010),
                             Item("分价表\t         F2", 30012),
                             Item("个股资料\t       F10", 30020),
                             sep,
                             Item("所属板块...\t    Ctrl+R", 30031),
                             Item("加入到自选股\t   Alt+Z", 30028),
                             Item("加入到板块...\t  Ctrl+Z", 30029),
                             Item("画线工具(&D)...\t    Alt+F12", 30013),
                             sep,
                             Item("叠加股票(&O)",
                                  {Item("叠加对应大盘", 30014), Item("叠加指定股票...\t    Ctrl+O", 30015),
                                   Item("删除叠加股票\t       Ctrl+G", 30016)}),
                             Item("设置条件预警", 33038),
                             Item("信息地雷(&M)\t    16", 30044),
                             Item("多日分时图", days),
                             sep,
                             Item("以开盘价做为起点坐标", 30502),
                             Item("涨跌停坐标", 33055),
                             Item("集合竞价走势", 33056)});
    Item hrClick("HRClick",
                 {Item("切换操作", {Item("上一股票", 30500), Item("下一股票", 30501),
                                    Item("进入分时走势图\t    F5", 30008)}),
                  Item("信息地雷(&M)\t  16", 30044),
                  sep,
                  Item("选择指标(&I)...", 30100),
                  Item("当前指标", CurrentIndicator()),
                  Item("指标模板", {Item("模板保留", 32788)}),
                  sep,
                  Item("专家绘图", 32793),
                  Item("区间统计", 32798),
                  Item("历史同步回忆", 32799),
                  sep,
                  Item("分析周期", Periods()),
                  Item("指标窗口个数", PaneCounts()),
                  Item("复权处理", PowerTypes()),
                  Item("叠加品种", Overlays()),
                  Item("主图类型", ChartTypes()),
                  Item("主图坐标", AxisTypes()),
                  Item("专家指示", {Item("五彩K线指示\t Ctrl+K", 33061), Item("交易系统指示\t Ctrl+E", 33062),
                                    Item("删除指示\t Ctrl+H", 33063)}),
                  sep,
                  Item("基本资料\t      F10", 30020),
                  Item("日线明细\t      F1", 30011),
                  Item("所属板块...\t    Ctrl+R", 30031),
                  Item("加入到自选股\t    Alt+Z", 30028),
                  Item("加入到板块...\t   Ctrl+Z", 30029),
                  Item("画线工具(&D)...\t    Alt+F12", 30013)});
    Item brClick("BRClick",
                 {Item("打开\t    F5", 32862), Item("报价内容切换\t    Tab", 30006),
                  Item("股票类型切换\t    []", 30007), Item("分时明细\t    F1", 30010),
                  Item("分价表\t    F2", 30012), Item("个股首页\t    F9", 33065),
                  Item("个股资料\t    F10", 30020), Item("所属板块...\t    Ctrl+R", 30031),
                  Item("加入到自选股(&Z)\t    Alt+Z", 30028), Item("加入到板块...\t    Ctrl+Z", 30029),
                  Item("从当前板块删除...\t    Del", 30030), Item("批量操作...\t", 33016)});
    Item custom(
        "自定义模块的右键菜单",
        {Item("选择指标(&I)...", 30100), Item("调整指标参数...", 30102), Item("修改指标公式...", 30101), sep,
         Item("专家指示", {Item("五彩K线指示\t Ctrl+K", 33061), Item("交易系统指示\t Ctrl+E", 33062),
                           Item("BS信号买卖点", 32779), Item("删除指示\t Ctrl+H", 33063)}),
         Item("叠加股票", Overlays()), Item("复权处理", PowerTypes()), Item("分析周期", Periods()),
         Item("主图类型", ChartTypes()), Item("坐标类型", AxisTypes()), Item("窗口个数", PaneCounts()), sep,
         Item("所属板块...\t    Ctrl+R", 30031), Item("加入到自选股\t    Alt+Z", 30028),
         Item("加入到板块...\t   Ctrl+Z", 30029)});
    Item afterDrag("拖动后的菜单", {Item("区间历史数据统计", 33017)});
    Item metals(
        "贵金属菜单",
        {Item("进入分时走势图\t    F5", 30008), Item("选择指标(&I)...", 30100),
         Item("当前指标", CurrentIndicator()), Item("历史同步回忆", 32799), Item("分析周期", Periods()),
         Item("指标窗口个数", PaneCounts()), Item("主图类型", ChartTypes()), Item("主图坐标", AxisTypes()),
         Item("日线明细\t      F1", 30011), Item("画线工具(&D)...\t    Alt+F12", 30013)});
    platform::ui::MenuTemplate menu;
    menu.items = {crClick, hrClick, brClick, custom, afterDrag, metals};
    return menu;
}

}  // namespace

void RegisterChartMenu(HINSTANCE library) {
    platform::ui::SetMenuResource(library, MAKEINTRESOURCE(40002), ChartMenu());
}

}  // namespace periodchart
