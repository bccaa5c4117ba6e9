#pragma once
// The terminal's own resources: the main menu (128), the tool-bar menu (147), and the fixed
// texts and addresses the frame shows or uses.

#include "platform/core/WinDef.h"

class CMenu;

namespace mktdesk {

constexpr UINT kMainMenu = 128;
constexpr UINT kAcceleratorTable = 146;
constexpr UINT kToolBarMenu = 147;

// The number on the menu bar's support button.
constexpr const char* kSupportTelephone = "400-820-7777";
// The message server used when vexourl.ini names none.
constexpr const char* kDefaultMessageServer = "https://msg.orlanto.com.cn";

// Registers the menus with the program's resources (once; later calls do nothing).
void RegisterResources();

}  // namespace mktdesk
