#pragma once
// The quoteviews library's resources: menu 5004 (pop-up 0 the hot-sector report's menu, 1 the
// ex-rights choices, 2 the overlay commands, which the main quote page's tab bar shows) and
// icon 211 (the linked-stock side tab's image, definesys\quoteviews\linked_tab.png, drawn by
// the build).

#include "platform/core/WinDef.h"

namespace quoteviews {

constexpr UINT kContextMenu = 5004;
constexpr UINT kLinkedTabIcon = 211;
constexpr UINT ID_LINK_PANEL_STOCK = 32779;  // "关联面板股票"

// The library's resource module, filled on first use.
HINSTANCE ResourceModule();

}  // namespace quoteviews
