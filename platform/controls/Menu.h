#pragma once
// Menus: the HMENU functions, CMenu, popup tracking and menu resources.
//
// A menu is a process-wide object behind an HMENU: an ordered list of items, each a command
// (id, text or bitmap, state), a separator or a popup that owns a submenu. Menus made with
// CreateMenu are menu bars, those made with CreatePopupMenu are popups; both hold the same
// items. DestroyMenu frees a menu and every submenu it holds; RemoveMenu takes a popup item
// out without freeing its submenu, DeleteMenu frees it.
//
// TrackPopupMenu runs a modal loop on the calling thread (timers, sockets and sent messages
// keep running) until the user chooses an item or dismisses the menu:
//   - keyboard: Up/Down move the highlight (separators are skipped), Right or Enter opens a
//     submenu, Left or Escape closes one level, Enter chooses, a mnemonic letter ("&F")
//     chooses or opens its item (WM_MENUCHAR to the owner when no item has that letter),
//     Alt or F10 closes the whole menu;
//   - mouse: moving over a popup item opens its submenu, releasing a button on a command
//     chooses it (the right button too with TPM_RIGHTBUTTON), a press outside every open
//     menu dismisses it (the press itself is eaten);
//   - the owner receives WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP (each popup as it
//     opens), WM_MENUSELECT, WM_UNINITMENUPOPUP and WM_EXITMENULOOP, none of them with
//     TPM_NONOTIFY; owner-drawn items are measured and drawn through WM_MEASUREITEM and
//     WM_DRAWITEM (CtlType ODT_MENU, hwndItem the menu's handle) sent to the owner;
//   - the result: with TPM_RETURNCMD the chosen id (0 when dismissed) and no WM_COMMAND;
//     otherwise WM_COMMAND(id) is posted to the owner and the result is TRUE.
// A responder installed with platform::ui::SetPopupMenuResponder answers instead of the user
// (see there); headless tests of the views use it to choose a command.
//
// Menus as resources: a library registers a MenuTemplate under a menu id
// (platform::ui::SetMenuResource); LoadMenu builds a fresh menu from it.

#include "platform/core/Object.h"
#include "platform/user/Msg.h"
#include "platform/controls/TestResponder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBitmap;
class CString;
class CWnd;

// ---- Item flags (AppendMenu, InsertMenu, ModifyMenu, state queries) ------------------------
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTORDER = 0x2000;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;

constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
constexpr UINT MFS_UNHILITE = MF_UNHILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

// MENUITEMINFO masks.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT TPM_RECURSE = 0x0001;
constexpr UINT TPM_NOANIMATION = 0x4000;

// WM_MENUCHAR results (high word).
constexpr WORD MNC_IGNORE = 0;
constexpr WORD MNC_CLOSE = 1;
constexpr WORD MNC_EXECUTE = 2;
constexpr WORD MNC_SELECT = 3;

// Messages of the menu loop not listed with the others.
constexpr UINT WM_UNINITMENUPOPUP = 0x0125;
constexpr UINT WM_MENURBUTTONUP = 0x0122;
constexpr UINT WM_NEXTMENU = 0x0213;

struct MENUITEMINFO {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};
using LPMENUITEMINFO = MENUITEMINFO*;
using LPCMENUITEMINFO = const MENUITEMINFO*;
using MENUITEMINFOA = MENUITEMINFO;

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

// ---- The Win32 menu functions ----------------------------------------------------------------
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Returns the previous check state (MF_CHECKED or MF_UNCHECKED), or (DWORD)-1 without the item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// Returns the previous MF_GRAYED/MF_DISABLED bits, or -1 without the item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command id at a position; (UINT)-1 for a popup item or a bad position, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
// The item's state flags; for a popup item the high byte holds its submenu's item count.
// (UINT)-1 without the item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text (at most maxCount - 1 bytes and a terminator, never splitting a
// double-byte character); null buffer: returns the length.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
LONG GetMenuCheckMarkDimensions();
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
// Loads a menu registered with platform::ui::SetMenuResource in that library (null: the
// current resource library); null when there is none.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// Ends the menu being tracked on this thread (as if dismissed).
BOOL EndMenu();
// The screen rectangle of an item of an open popup or of a window's menu bar.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect);
// The window's system menu: a small popup (Restore, Minimize, Maximize, Close) made on
// first use; bRevert destroys a changed copy and returns null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// ---- CMenu -----------------------------------------------------------------------------------

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)

public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    // Destroys a menu still attached, as MFC does.
    ~CMenu() override;

    HMENU m_hMenu = nullptr;

    operator HMENU() const { return GetSafeHmenu(); }
    HMENU GetSafeHmenu() const {
        const CMenu* self = this;
        asm("" : "+r"(self));  // safe on a null pointer, as MFC code relies on
        return self ? self->m_hMenu : nullptr;
    }
    bool operator==(const CMenu& other) const { return other.m_hMenu == m_hMenu; }
    bool operator!=(const CMenu& other) const { return other.m_hMenu != m_hMenu; }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Loads from the library that holds the resource (AfxFindResourceHandle).
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    // The permanent object of a menu (Attach, Create..., LoadMenu), or a temporary wrapper kept
    // until the menu is destroyed. Null for a null or invalid handle.
    static CMenu* PASCAL FromHandle(HMENU hMenu);
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    static void PASCAL DeleteTempMap() {}

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked,
                            const CBitmap* pBmpChecked);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE);

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    // The popup at a position (a temporary or permanent CMenu), or null.
    CMenu* GetSubMenu(int nPos) const;

    // Shows the menu at (x, y) (screen) owned by pWnd; see the file comment for the result.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
    BOOL TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm);

    // Owner-drawn items: the owner's default WM_MEASUREITEM / WM_DRAWITEM handling calls these
    // on the permanent object of the item's menu. The base versions do nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};

namespace platform::ui {

// ---- Menu resources ----------------------------------------------------------------------

// One entry of a menu template: a command, a separator or a popup with its own entries.
struct MenuTemplateItem {
    std::string text;  // GBK, with "&" mnemonics and "\t" before accelerator text
    UINT id = 0;
    UINT flags = 0;  // MF_GRAYED, MF_CHECKED, MF_MENUBARBREAK, ...; MF_POPUP is implied by items
    std::vector<MenuTemplateItem> items;

    MenuTemplateItem() = default;
    MenuTemplateItem(std::string text_, UINT id_, UINT flags_ = 0)
        : text(std::move(text_)), id(id_), flags(flags_) {}
    MenuTemplateItem(std::string text_, std::vector<MenuTemplateItem> items_, UINT flags_ = 0)
        : text(std::move(text_)), flags(flags_ | MF_POPUP), items(std::move(items_)) {}
    static MenuTemplateItem Separator() {
        MenuTemplateItem s;
        s.flags = MF_SEPARATOR;
        return s;
    }
};

struct MenuTemplate {
    std::vector<MenuTemplateItem> items;  // a menu bar: usually popups, one per top-level entry
};

// Registers a menu under an id (MAKEINTRESOURCE) or name in a library (see Resources.h).
void SetMenuResource(HINSTANCE library, LPCSTR nameOrId, MenuTemplate menu);
// Builds a menu (CreateMenu) from a template; null on a template deeper than the limit.
HMENU CreateMenuFromTemplate(const MenuTemplate& menu);

// ---- Test hook ---------------------------------------------------------------------------

// Answers popup menus instead of the user. While a responder is installed, TrackPopupMenu and
// the menu bar send the same notifications as for a user (WM_INITMENUPOPUP for the popup and
// for every submenu in it, so update handlers have run), then call the responder with the
// popup and take its answer as the user's choice: a command id of an enabled item anywhere in
// the popup, or 0 to dismiss (an id that is not such an item dismisses too). No window shows.
// Returns the previous responder; an empty function removes it. Process-wide.
using PopupMenuResponder = std::function<UINT(const CMenu&)>;
PopupMenuResponder SetPopupMenuResponder(PopupMenuResponder responder);

// Installs a responder for the life of the object and restores the previous one afterwards.
using ScopedPopupMenuResponder = ScopedResponder<PopupMenuResponder, &SetPopupMenuResponder>;

}  // namespace platform::ui
