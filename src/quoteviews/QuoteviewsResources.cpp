/*
 * Builds the library's context menu in code and registers it, together with the icon's file path,
 * under the library's module handle the first time that handle is asked for.
 */
#include "src/quoteviews/QuoteviewsResources.h"

#include "src/appstate/CommandIds.h"
#include "platform/controls/Menu.h"
#include "platform/user/Resources.h"

#include <mutex>

namespace quoteviews {

namespace {

platform::ui::MenuTemplate ContextMenu() {
    using Item = platform::ui::MenuTemplateItem;
    platform::ui::MenuTemplate menu;
    // Callers pick a pop-up by its position, so the order of these three top items must stay. The
    // tab character in a label splits the text from the shortcut shown beside it.
    menu.items = {
        Item("热门板块的右键菜单", {Item("关联面板股票", ID_LINK_PANEL_STOCK)}),
        Item("复权处理", {Item("不复权", appstate::kCmdExRightsNone),
                          Item("前复权\t    Ctrl+V", appstate::kCmdExRightsForward),
                          Item("后复权\t    Ctrl+B", appstate::kCmdExRightsBackward)}),
        Item("叠加股票", {Item("自动叠加对应大盘", appstate::kCmdOverlayIndex),
                          Item("自动叠加对应行业", appstate::kCmdOverlayIndustry), Item::Separator(),
                          Item("叠加指定股票...\t    Ctrl+O", appstate::kCmdOverlayStock),
                          Item("删除叠加股票\t       Ctrl+G", appstate::kCmdOverlayRemove)}),
    };
    return menu;
}

}  // namespace

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary("quoteviews.dll");
    // Registration runs once even with several threads; the others wait here until it is done, so
    // a returned handle has its menu and icon path in place.
    std::call_once(once, [module] {
        platform::ui::SetMenuResource(module, MAKEINTRESOURCE(kContextMenu), ContextMenu());
        // Relative to the program folder, resolved when the icon is loaded.
        platform::ui::SetImageResourceFile(module, RT_ICON, MAKEINTRESOURCE(kLinkedTabIcon),
                                           "definesys\\quoteviews\\linked_tab.png");
    });
    return module;
}

}  // namespace quoteviews
