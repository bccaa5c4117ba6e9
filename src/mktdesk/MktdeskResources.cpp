/*
 * Builds the main menu and the tool-bar menu in memory and registers them, with the title string,
 * menu pictures and cursors, under the program's own resource ids. MainMenu and ToolBarMenu only
 * assemble templates; RegisterResources hands them over in a single run guarded by a once flag.
 * The picture and cursor paths are formed from g_MyExePath during that run, so the program folder
 * has to be known before the first call; later calls do not rebuild them. RegisterTitle is
 * separate so that start-up can set the title ahead of the rest.
 */
#include "src/mktdesk/MktdeskResources.h"

#include "platform/afx/App.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"

#include "platform/controls/Menu.h"
#include "platform/core/CString.h"
#include "platform/user/Resources.h"

#include <mutex>

namespace mktdesk {

namespace {

using namespace appstate;
using Item = platform::ui::MenuTemplateItem;

// Serves two purposes: a dividing line in the main menu, and a filler in the tool-bar menu that
// keeps later features at their positions.
Item Sep() {
    return Item::Separator();
}

// The main menu: every entry is a command of the child view or of the frame.
platform::ui::MenuTemplate MainMenu() {
    platform::ui::MenuTemplate menu;
    // An item given a list becomes a sub-menu, and one given a command id becomes an entry. The
    // text after \t is just the key shown at the right; writing it here binds no key. Pictures are
    // paired with entries by command id in kMenuPictures, so moving an entry does not disturb its
    // picture, while changing its command does.
    menu.items = {
        Item("系统",
             {Item("连接行情主站", kCmdConnectQuotes), Item("断开行情主站", kCmdDisconnectQuotes), Sep(),
              Item("连接贵金属行情", kCmdConnectMetals), Item("断开贵金属行情", kCmdDisconnectMetals), Sep(),
              Item("自动升级", kCmdUpdater), Item("盘后数据下载", kCmdHistoryDownload),
              Item("系统状态信息", kCmdSystemState), Item("系统组件", kCmdSystemComponents),
              Item("系统设置", kCmdSettings), Item("我的信息", kCmdMyInfo),
              Item("交易委托\tF12", kCmdTrading), Sep(), Item("退出系统", kCmdExit)}),
        Item("特色",
             {Item("公式统管器\tCtrl+F", kCmdFormulaManager), Item("条件选股", kCmdConditionSelection),
              Item("智能选股\tCtrl+T", kCmdSmartSelection), Item("选股管理器", kCmdSelectionManager),
              Item("市场监控", kCmdMarketMonitor), Item("热点渗透", kCmdHotSpots),
              Item("形态选股", kCmdPatternSelection), Item("竞价监控", kCmdAuctionMonitor),
              Item("价值雷达", kCmdValueRadar),
              Item("定制面板",
                   {Item("编辑/保存/退出版面", kCmdLayoutEditSave), Item("新建空白版面", kCmdLayoutNew),
                    Item("删除当前版面", kCmdLayoutDelete), Item("显示版面切换区", kCmdLayoutBar),
                    Item("重命名当前版面", kCmdLayoutRename), Item("设置启动版面", kCmdLayoutStartUp),
                    Item("双击切换", kCmdLayoutDoubleClick), Item("单击切换", kCmdLayoutSingleClick)})}),
        Item("分析", {Item("分时走势\tF5", kCmdIntraday), Item("K线分析\tF5", kCmdPeriodChart),
                      Item("分时成交\tF1", kCmdTicks), Item("日线明细\tF1", kCmdDayDetails),
                      Item("成交分布\tF2", kCmdVolumeByPrice), Item("画线工具\tAlt+F12", kCmdDrawingTools),
                      Item("叠加品种", kCmdOverlayStock), Sep(), Item("多股同列\tCtrl+M", kCmdMultiStock),
                      Item("公司资讯\tF10", kCmdCompanyInfo), Item("历史回放", kCmdReplay),
                      Item("下一页面\tCtrl+9", kCmdNextPage)}),
        Item("报价", {Item("行情报价", kCmdQuoteTable), Item("自选股", kCmdFavourites),
                      Item("加入自选股", kCmdAddToFavourites), Item("加入板块", kCmdAddToGroup),
                      Item("沪深综合排名",
                           {Item("上证A股", kCmdRankingShanghaiA), Item("上证B股", kCmdRankingShanghaiB),
                            Item("深证A股", kCmdRankingShenzhenA), Item("深证B股", kCmdRankingShenzhenB),
                            Item("沪深A股", kCmdRankingA), Item("中小板", kCmdRankingSme),
                            Item("沪深基金", kCmdRankingFunds), Item("权证", kCmdRankingWarrants),
                            Item("创业板", kCmdRankingChiNext)}),
                      Item("贵金属行情", kCmdPreciousMetals), Item("所属板块", kCmdGroupsOfStock), Sep(),
                      Item("切换报价栏目\tTab", kCmdSwitchColumns)}),
        Item("资讯", {Item("资讯中心", kCmdInfoCentre), Item("今日资讯", kCmdTodayNews),
                      Item("每日综述", kCmdDailyReview), Item("热点板块报告", kCmdHotBlockReport), Sep(),
                      Item("信息地雷", kCmdInfoMine), Item("投资日志", kCmdTradeLog)}),
        Item("显示", {Item("状态栏", kCmdStatusBar), Item("滚动资讯栏", kCmdScrollInfoBar),
                      Item("报价信息", kCmdQuoteInformation)}),
        Item("帮助", {Item("联机帮助", kCmdOnlineHelp), Item("联系我们", kCmdContact),
                      Item("修改密码", kCmdChangePassword), Item("官方网站", kCmdOfficialSite),
                      Item("免责条款", kCmdDisclaimer)}),
    };
    return menu;
}

// The tool-bar menu: its first sub-menu holds one sub-menu per feature position, whose first
// item is the button's text and command. Positions without a feature stay empty separators.
platform::ui::MenuTemplate ToolBarMenu() {
    // position is the zero-based index inside the first sub-menu, and text serves both as the
    // sub-menu's caption and as its single item.
    struct Feature {
        int position;
        const char* text;
        UINT command;
    };
    // Keep the rows in rising order of position, without duplicates. The loop below only appends,
    // so a row for 9 placed after the one for 31 would land at index 32.
    static constexpr Feature kFeatures[] = {
        {0, "行情报价", kCmdQuoteTable},     {9, "个人中心", kCmdPersonalCentre},
        {31, "资讯精选", kCmdInfoSelection}, {34, "深度资料", kCmdDeepData},
        {38, "行情直播", kCmdLiveQuotes},
    };
    std::vector<Item> positions;
    // Separators fill the gap before each feature until the vector's size equals its position.
    // Position 0 needs none; 9 needs eight (indices 1 to 8); 31 needs 21, 34 two and 38 three. The
    // result has 39 entries: five features and 34 separators.
    for (const Feature& f : kFeatures) {
        while (static_cast<int>(positions.size()) < f.position) positions.push_back(Sep());
        positions.push_back(Item(f.text, {Item(f.text, f.command)}));
    }
    platform::ui::MenuTemplate menu;
    // The positions sit one level down, under a single top item, so a lookup goes through sub-menu
    // 0 first. The vector is moved in and not used afterwards.
    menu.items = {Item("特色功能", std::move(positions))};
    return menu;
}

}  // namespace

// A null library name selects the program itself. This runs during InitInstance and again from
// RegisterResources; the repeat sets the same text, so the order of the two does not matter.
void RegisterTitle() {
    platform::ui::SetStringResource(platform::ui::ResourceLibrary(nullptr), AFX_IDS_APP_TITLE, kProductName);
}

void RegisterResources() {
    static std::once_flag once;
    // Callers arriving on other threads during the first run wait until it has finished, so none
    // returns to half-registered resources. If the lambda threw, the flag would stay unset and the
    // next call would try again.
    std::call_once(once, [] {
        HINSTANCE program = platform::ui::ResourceLibrary(nullptr);
        RegisterTitle();
        platform::ui::SetMenuResource(program, MAKEINTRESOURCE(kMainMenu), MainMenu());
        platform::ui::SetMenuResource(program, MAKEINTRESOURCE(kToolBarMenu), ToolBarMenu());
        // The pictures and cursors the build draws into the program folder.
        for (const MenuPicture& picture : kMenuPictures) {
            CString path;
            // Bitmap 260, for example, gives definesys\mktdesk\menu_260.bmp below the program
            // folder. The file name and the resource id come from the same number, so a new row in
            // kMenuPictures needs a picture file named to match.
            path.Format("%sdefinesys\\mktdesk\\menu_%d.bmp", g_MyExePath, picture.bitmap);
            platform::ui::SetImageResourceFile(program, RT_BITMAP, MAKEINTRESOURCE(picture.bitmap),
                                               path.GetString());
        }
        // Both ends are included, so ids 135 to 140 give six cursors. The range has to stay
        // unbroken, because a file name is formed for each number in it.
        for (int id = kFirstCursor; id <= kLastCursor; ++id) {
            CString path;
            path.Format("%sdefinesys\\mktdesk\\cursor_%d.cur", g_MyExePath, id);
            platform::ui::SetImageResourceFile(program, RT_CURSOR, MAKEINTRESOURCE(id), path.GetString());
        }
    });
}

}  // namespace mktdesk
