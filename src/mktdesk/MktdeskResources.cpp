#include "src/mktdesk/MktdeskResources.h"

#include "platform/afx/App.h"

#include "src/appstate/GlobalState.h"

#include "platform/controls/Menu.h"
#include "platform/core/CString.h"
#include "platform/user/Resources.h"

#include <mutex>

namespace mktdesk {

namespace {

using Item = platform::ui::MenuTemplateItem;

Item Sep() {
    return Item::Separator();
}

// The main menu: every entry is a command of the child view or of the frame.
platform::ui::MenuTemplate MainMenu() {
    platform::ui::MenuTemplate menu;
    menu.items = {
        Item("系统",
             {Item("连接行情主站", 30000), Item("断开行情主站", 30001), Sep(), Item("连接贵金属行情", 32946),
              Item("断开贵金属行情", 32947), Sep(), Item("自动升级", 30003), Item("盘后数据下载", 33045),
              Item("系统状态信息", 32782), Item("系统组件", 32791), Item("系统设置", 30004),
              Item("我的信息", 30026), Item("交易委托\tF12", 30041), Sep(), Item("退出系统", 30005)}),
        Item("特色", {Item("公式统管器\tCtrl+F", 30042), Item("条件选股", 32943),
                      Item("智能选股\tCtrl+T", 33054), Item("选股管理器", 35101), Item("市场监控", 35111),
                      Item("热点渗透", 32847), Item("形态选股", 32850), Item("竞价监控", 32887),
                      Item("定制面板", {Item("编辑/保存/退出版面", 40001), Item("新建空白版面", 40002),
                                        Item("删除当前版面", 40003), Item("显示版面切换区", 40004),
                                        Item("重命名当前版面", 40005), Item("设置启动版面", 40006),
                                        Item("双击切换", 40007), Item("单击切换", 40008)})}),
        Item("分析",
             {Item("分时走势\tF5", 30008), Item("K线分析\tF5", 30009), Item("分时成交\tF1", 30010),
              Item("日线明细\tF1", 30011), Item("成交分布\tF2", 30012), Item("画线工具\tAlt+F12", 30013),
              Item("叠加品种", 30015), Sep(), Item("多股同列\tCtrl+M", 30017), Item("公司资讯\tF10", 30020),
              Item("历史回放\tF8", 30034), Item("下一页面\tCtrl+9", 30036)}),
        Item("报价",
             {Item("行情报价", 30035), Item("自选股", 30066), Item("加入自选股", 30028),
              Item("加入板块", 30029),
              Item("沪深综合排名", {Item("上证A股", 30080), Item("上证B股", 30081), Item("深证A股", 30082),
                                    Item("深证B股", 30083), Item("沪深A股", 30084), Item("沪深B股", 30085),
                                    Item("中小板", 30086), Item("创业板", 30090)}),
              Item("贵金属行情", 33983), Item("所属板块", 30031), Sep(), Item("切换报价栏目\tTab", 30006)}),
        Item("资讯", {Item("资讯中心", 32905), Item("今日新闻", 32860), Item("每日综述", 33053),
                      Item("热点板块报告", 33039), Sep(), Item("信息地雷", 30044), Item("投资日志", 32774)}),
        Item("显示", {Item("状态栏", 32778), Item("滚动资讯栏", 32780), Item("报价信息", 32781)}),
        Item("帮助", {Item("联机帮助", 30027), Item("联系我们", 30025), Item("修改密码", 30091),
                      Item("官方网站", 32854), Item("免责条款", 57664)}),
    };
    return menu;
}

// The tool-bar menu: its first sub-menu holds one sub-menu per feature position, whose first
// item is the button's text and command. Positions without a feature stay empty separators.
platform::ui::MenuTemplate ToolBarMenu() {
    struct Feature {
        int position;
        const char* text;
        UINT command;
    };
    static constexpr Feature kFeatures[] = {
        {0, "行情报价", 30035},  {9, "个人中心", 35109},  {31, "资讯精选", 32888},
        {34, "深度资料", 35103}, {38, "行情直播", 35500},
    };
    std::vector<Item> positions;
    for (const Feature& f : kFeatures) {
        while (static_cast<int>(positions.size()) < f.position) positions.push_back(Sep());
        positions.push_back(Item(f.text, {Item(f.text, f.command)}));
    }
    platform::ui::MenuTemplate menu;
    menu.items = {Item("特色功能", std::move(positions))};
    return menu;
}

}  // namespace

void RegisterTitle() {
    platform::ui::SetStringResource(platform::ui::ResourceLibrary(nullptr), AFX_IDS_APP_TITLE, kProductName);
}

void RegisterResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        HINSTANCE program = platform::ui::ResourceLibrary(nullptr);
        RegisterTitle();
        platform::ui::SetMenuResource(program, MAKEINTRESOURCE(kMainMenu), MainMenu());
        platform::ui::SetMenuResource(program, MAKEINTRESOURCE(kToolBarMenu), ToolBarMenu());
        // The pictures and cursors the build draws into the program folder.
        for (const MenuPicture& picture : kMenuPictures) {
            CString path;
            path.Format("%sdefinesys\\mktdesk\\menu_%d.bmp", g_MyExePath, picture.bitmap);
            platform::ui::SetImageResourceFile(program, RT_BITMAP, MAKEINTRESOURCE(picture.bitmap),
                                               path.GetString());
        }
        for (int id = kFirstCursor; id <= kLastCursor; ++id) {
            CString path;
            path.Format("%sdefinesys\\mktdesk\\cursor_%d.cur", g_MyExePath, id);
            platform::ui::SetImageResourceFile(program, RT_CURSOR, MAKEINTRESOURCE(id), path.GetString());
        }
    });
}

}  // namespace mktdesk
