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

// The product's display name: the main window's text, and the application's title string
// (its message boxes' caption).
constexpr const char* kProductName = "Orlanto";

// The pictures beside main-menu items: command and bitmap resource.
struct MenuPicture {
    UINT command;
    int bitmap;
};
inline constexpr MenuPicture kMenuPictures[] = {
    {30000, 260}, {30001, 261}, {30005, 262}, {30004, 346}, {30008, 238}, {30009, 237},
    {30012, 239}, {30013, 270}, {30017, 236}, {30015, 347}, {30031, 271}, {30028, 350},
    {30029, 272}, {30042, 230}, {30041, 228}, {30034, 348}, {30027, 240}, {30026, 345},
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
