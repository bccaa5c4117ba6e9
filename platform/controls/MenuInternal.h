#pragma once
// Internal to the menu files: item snapshots for drawing and tracking, the item layout and
// painting shared by popups and the menu bar, and the tracker's entry points.

#include "platform/controls/Menu.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// A copy of one item, taken under the menu table's lock.
struct MenuItemInfo {
    UINT type = 0;   // MFT_ bits
    UINT state = 0;  // MFS_ bits
    UINT id = 0;
    HMENU sub = nullptr;
    HBITMAP bmpChecked = nullptr;
    HBITMAP bmpUnchecked = nullptr;
    HBITMAP bmpItem = nullptr;     // MIIM_BITMAP picture beside the text
    HBITMAP typeBitmap = nullptr;  // MF_BITMAP: the item is this picture
    ULONG_PTR data = 0;
    std::string text;

    bool IsSeparator() const { return (type & MFT_SEPARATOR) != 0; }
    bool IsDisabled() const { return (state & MFS_GRAYED) != 0; }
    bool IsChecked() const { return (state & MFS_CHECKED) != 0; }
    bool IsOwnerDraw() const { return (type & MFT_OWNERDRAW) != 0; }
};

// The items of a menu; nullopt for an invalid handle.
std::optional<std::vector<MenuItemInfo>> SnapshotMenu(HMENU menu);
// True when the menu was made with CreatePopupMenu.
bool IsPopupMenu(HMENU menu);
// Sets or clears MFS_HILITE on one item (by position) without notifying anyone.
void SetItemHilite(HMENU menu, int position, bool on);

// The text of an item split at its tab: the label (with "&" mnemonics) and the accelerator.
void SplitMenuText(const std::string& text, std::string* label, std::string* accel);
// The mnemonic of a label ("&F" -> 'f', lower-case ASCII), or 0.
char MenuMnemonic(const std::string& label);

// The menu whose item the owner is asked to measure or draw right now on this thread, and the
// root of the menu being tracked (for CWnd's default owner-draw handling).
HMENU MenuBeingMeasured();
HMENU TrackingRootMenu();
void SetMenuBeingMeasured(HMENU menu);

// Menu bar of a top-level window (MenuBar.cpp).
// Item rectangles of the bar in window coordinates, laid out for the window's current width.
std::vector<RECT> MenuBarItemRects(HWND hwnd, HMENU menu);
// The bar's rectangle in window coordinates (empty when the window shows no bar).
RECT MenuBarRect(HWND hwnd);
// The bar item under a screen point, or -1.
int MenuBarItemAt(HWND hwnd, POINT screenPt);
// Marks which bar item is drawn pressed (-1: none) and repaints the bar.
void SetMenuBarHot(HWND hwnd, int index, bool open);

// Menu tracking (PopupMenu.cpp).
// Runs the bar's menu loop: starts at item `start` with its popup open (openPopup) or only
// highlighted (keyboard mode after Alt). Commands are posted to hwnd as WM_COMMAND.
void TrackMenuBar(HWND hwnd, int start, bool openPopup, bool fromMouse);
// Registers the class of popup menu windows ("#32768"; done with the control classes).
void RegisterPopupMenuClass();

}  // namespace platform::ui
