#include "src/pricegrid/PricegridResources.h"

#include "src/pricegrid/GridModule.h"

#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <mutex>

namespace pricegrid {

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary("pricegrid.dll");
    std::call_once(once, [module] {
        // Paths relative to the program folder, resolved when a cursor is loaded.
        platform::ui::SetImageResourceFile(module, RT_GROUP_CURSOR,
                                           MAKEINTRESOURCE(CGridModule::IDC_COLUMN_BORDER),
                                           "definesys\\pricegrid\\column_border.cur");
        platform::ui::SetImageResourceFile(module, RT_GROUP_CURSOR,
                                           MAKEINTRESOURCE(CGridModule::IDC_ROW_DRAG),
                                           "definesys\\pricegrid\\row_drag.cur");
        platform::ui::SetImageResourceFile(module, RT_ICON, MAKEINTRESOURCE(kTabMenuIcon),
                                           "definesys\\pricegrid\\tab_menu.png");
    });
    return module;
}

HCURSOR LoadGridCursor(UINT id) {
    if (id != CGridModule::IDC_COLUMN_BORDER && id != CGridModule::IDC_ROW_DRAG) return nullptr;
    // Kept once loaded: the pointer asks on every move.
    static HCURSOR loaded[2] = {};
    HCURSOR& cursor = loaded[id == CGridModule::IDC_ROW_DRAG ? 1 : 0];
    if (!cursor) cursor = ::LoadCursor(ResourceModule(), MAKEINTRESOURCE(id));
    return cursor;
}

}  // namespace pricegrid
