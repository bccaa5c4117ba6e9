#pragma once
// The terminal's own resources: the main menu (128), the tool-bar menu (147), and the fixed
// texts and addresses the frame shows or uses.

#include "src/appstate/CommandIds.h"

#include "platform/core/WinDef.h"

class CMenu;

namespace mktdesk {

constexpr UINT kMainMenu = 128;
constexpr UINT kAcceleratorTable = 146;
constexpr UINT kToolBarMenu = 147;

// The number on the menu bar's support button.
constexpr const char* kSupportTelephone = "400-820-7777";

// The product's display name: the main window's text, and the application's title string
// (its message boxes' caption).
constexpr const char* kProductName = "Orlanto";

// The pictures beside main-menu items: command and bitmap resource.
struct MenuPicture {
    UINT command;
    int bitmap;
};
inline constexpr MenuPicture kMenuPictures[] = {
    {appstate::kCmdConnectQuotes, 260}, {appstate::kCmdDisconnectQuotes, 261},
    {appstate::kCmdExit, 262},          {appstate::kCmdSettings, 346},
    {appstate::kCmdIntraday, 238},      {appstate::kCmdPeriodChart, 237},
    {appstate::kCmdVolumeByPrice, 239}, {appstate::kCmdDrawingTools, 270},
    {appstate::kCmdMultiStock, 236},    {appstate::kCmdOverlayStock, 347},
    {appstate::kCmdGroupsOfStock, 271}, {appstate::kCmdAddToFavourites, 350},
    {appstate::kCmdAddToGroup, 272},    {appstate::kCmdFormulaManager, 230},
    {appstate::kCmdTrading, 228},       {appstate::kCmdReplay, 348},
    {appstate::kCmdOnlineHelp, 240},    {appstate::kCmdMyInfo, 345},
};

// The cursor resources the start-up loads: 135 horizontal split, 136 zoom, 137 move, 138 pen,
// 139 size, 140 vertical split.
inline constexpr int kFirstCursor = 135;
inline constexpr int kLastCursor = 140;

// Registers the menus and the application's title string with the program's resources (once;
// later calls do nothing).
void RegisterResources();
// Registers the application's title string alone (start-up does it before anything can ask).
void RegisterTitle();

}  // namespace mktdesk
