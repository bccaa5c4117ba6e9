// The menu table, the HMENU functions, CMenu, menu resources and the menu command-state walk.
#include "platform/controls/Menu.h"

#include "platform/core/CString.h"
#include "platform/core/Mbcs.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/controls/MenuBar.h"
#include "platform/controls/MenuInternal.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

// Keeps menus in one process-wide table of handle to item list, guarded by a single non-recursive
// mutex, and builds the Win32-style menu functions and CMenu on top of it. The public functions
// take the lock, then work through helpers ending in Locked, which expect it to be held and must
// not call a public menu function. Submenus are stored as plain handles and looked up in the same
// table, so a handle whose menu is gone simply fails the lookup. Templates become menus by calling
// the public functions recursively, and window system menus live in a second map with its own
// mutex. CMenu holds a handle and forwards to the global functions; the table remembers which
// CMenu belongs to which handle.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace platform::ui {

namespace {

// Nesting limit for menus built from templates and for searches by command: a menu cannot
// contain itself through the API, but a deep template should not exhaust the stack.
constexpr int kMaxMenuDepth = 16;

// Adds nothing to MenuItemInfo, so SnapshotMenu can copy items out through the base type without
// losing any field.
struct MenuItem : MenuItemInfo {};

// One menu's table entry. The item vector is the display order, and positions used by the API are
// indexes into it.
struct MenuData {
    std::vector<MenuItem> items;
    bool popup = false;
    UINT defaultItem = static_cast<UINT>(-1);  // position of the default item
    // The CMenu attached to this handle, set by Attach and cleared by Detach. It is not owned
    // here; at most one CMenu can hold a menu this way.
    CMenu* permanent = nullptr;
    // Wrapper made by FromHandle when no CMenu is attached. The table owns it, so a pointer to it
    // is good only until the menu is destroyed.
    std::unique_ptr<CMenu> temporary;
};

struct MenuTable {
    std::mutex mutex;
    // Entries are held through unique_ptr so that a MenuData pointer stays valid when the map
    // rehashes, for instance when another menu is created.
    std::unordered_map<HMENU, std::unique_ptr<MenuData>> menus;
    // Counter behind the handles. NewMenu shifts it left by 4 and sets bit 40, so the first menu
    // gets 0x10000000010 and the second 0x10000000020; starting at 1 keeps the low part non-zero.
    uintptr_t next = 1;
};

MenuTable& Menus() {
    static auto* table = new MenuTable;  // lives for the process: menus may outlive static destructors
    return *table;
}

// The caller must hold the table mutex, and may use the returned pointer only while it still holds
// it. Null or destroyed handles give nullptr.
MenuData* FindMenuLocked(HMENU menu) {
    auto& t = Menus();
    auto it = t.menus.find(menu);
    return it == t.menus.end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    // Handles are never reused, so a stale handle never finds a newer menu; they lie above the
    // 32-bit window handles, so a menu handle in DRAWITEMSTRUCT::hwndItem never names a window.
    auto handle = reinterpret_cast<HMENU>((uintptr_t{1} << 40) | (t.next++ << 4));
    auto data = std::make_unique<MenuData>();
    data->popup = popup;
    t.menus.emplace(handle, std::move(data));
    return handle;
}

// Frees a menu and its submenus; the temporary wrappers are handed back for deletion outside
// the lock.
void DestroyLocked(HMENU menu, std::vector<std::unique_ptr<CMenu>>& wrappers, int depth = 0) {
    auto& t = Menus();
    auto it = t.menus.find(menu);
    if (it == t.menus.end()) return;
    // The entry leaves the table before the submenus are visited: the recursion erases further
    // entries, and the item list being walked must not belong to the map any more.
    std::unique_ptr<MenuData> data = std::move(it->second);
    t.menus.erase(it);
    if (data->temporary) {
        // Clearing the handle keeps the wrapper's destructor from calling DestroyMenu, which would
        // lock the table mutex again and try to free a menu that is already gone.
        data->temporary->m_hMenu = nullptr;
        wrappers.push_back(std::move(data->temporary));
    }
    if (depth >= kMaxMenuDepth) return;
    for (const MenuItem& item : data->items) {
        if (item.sub) DestroyLocked(item.sub, wrappers, depth + 1);
    }
}

// Result of a search. The menu is the one that really holds the item, which for a search by
// command may be a submenu of the one asked. Pointer and index hold only under the lock and until
// the items change.
struct Found {
    MenuData* menu = nullptr;
    HMENU handle = nullptr;
    size_t index = 0;
};

// An item by position, or by command searching submenus first as Windows does.
bool FindItemLocked(HMENU menu, UINT item, UINT flags, Found* out, int depth = 0) {
    MenuData* data = FindMenuLocked(menu);
    if (!data) return false;
    // A position refers to the given menu alone; submenus are not entered. The index is unsigned,
    // so a -1 passed by a caller is simply out of range.
    if (flags & MF_BYPOSITION) {
        if (item >= data->items.size()) return false;
        *out = Found{data, menu, item};
        return true;
    }
    for (size_t i = 0; i < data->items.size(); ++i) {
        const MenuItem& it = data->items[i];
        // The submenu is searched before the popup item's own id is compared. With a popup holding
        // command 100 at position 0 and a plain item 100 at position 1, the one inside the popup
        // is found.
        if (it.sub && depth < kMaxMenuDepth) {
            if (FindItemLocked(it.sub, item, flags, out, depth + 1)) return true;
        }
        // Separators are skipped because those made through FillFromFlags carry id 0 and would
        // otherwise answer a search for command 0.
        if (it.id == item && !(it.type & MFT_SEPARATOR)) {
            *out = Found{data, menu, i};
            return true;
        }
    }
    return false;
}

// Fills an item from the old-style flags and arguments of AppendMenu/InsertMenu/ModifyMenu.
bool FillFromFlags(MenuItem& item, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    item.type =
        flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    item.sub = nullptr;
    item.typeBitmap = nullptr;
    item.text.clear();
    if (flags & MF_POPUP) {
        // With MF_POPUP the id argument carries the submenu handle. A handle that is not in the
        // table is refused, so an item is never created with a dead submenu.
        auto sub = reinterpret_cast<HMENU>(idNewItem);
        if (!FindMenuLocked(sub)) return false;
        item.sub = sub;
    }
    item.id = static_cast<UINT>(idNewItem);
    // The last argument means different things by type: ignored for a separator, a caller's data
    // value for owner-draw, a bitmap handle for MF_BITMAP, and otherwise a string that is copied.
    // The order of the tests decides when several bits are set.
    if (item.type & MF_SEPARATOR) {
        item.id = 0;
        item.sub = nullptr;
    } else if (item.type & MF_OWNERDRAW) {
        item.data = reinterpret_cast<ULONG_PTR>(newItem);
    } else if (item.type & MF_BITMAP) {
        item.typeBitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(newItem));
    } else if (newItem) {
        item.text = newItem;
    }
    return true;
}

// A submenu may be placed in only one menu, and never inside itself.
bool ContainsLocked(HMENU root, HMENU wanted, int depth = 0) {
    if (root == wanted) return true;
    MenuData* data = FindMenuLocked(root);
    if (!data || depth >= kMaxMenuDepth) return false;
    for (const MenuItem& it : data->items) {
        if (it.sub && ContainsLocked(it.sub, wanted, depth + 1)) return true;
    }
    return false;
}

// Shared by AppendMenu and InsertMenu, with the lock held. By position the index is clamped to the
// end; by command the item goes in front of the one found, in whichever submenu holds it. A
// position of -1, or a command that is not found, appends to the given menu.
bool InsertLocked(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    MenuData* data = FindMenuLocked(menu);
    if (!data) return false;
    // Inserting a menu that already contains this one would close a loop, and searches and
    // destruction walk submenus recursively.
    if ((flags & MF_POPUP) && ContainsLocked(reinterpret_cast<HMENU>(idNewItem), menu)) return false;
    MenuItem item;
    if (!FillFromFlags(item, flags, idNewItem, newItem)) return false;
    size_t at = data->items.size();
    if (position != static_cast<UINT>(-1)) {
        if (flags & MF_BYPOSITION) {
            at = std::min<size_t>(position, data->items.size());
        } else {
            Found f;
            if (FindItemLocked(menu, position, MF_BYCOMMAND, &f)) {
                f.menu->items.insert(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index),
                                     std::move(item));
                return true;
            }
        }
    }
    data->items.insert(data->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return true;
}

// Thread-local, so a value set on one thread is not seen by another. It is a plain slot: setting
// it replaces the former value, and nullptr means none.
thread_local HMENU t_measuring = nullptr;

// Windows whose system menu has been asked for, with the menu made for each. Access needs
// SystemMenusMutex. That mutex is taken before the table mutex, as GetSystemMenu does, so code
// holding the table mutex must not take it.
std::map<HWND, HMENU>& SystemMenus() {
    static auto* menus = new std::map<HWND, HMENU>;
    return *menus;
}
std::mutex& SystemMenusMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// Copies the items under the lock so the caller can work on them without holding it. An unknown
// handle gives nullopt, while an existing menu without items gives an empty vector. Submenu
// handles in the copy may go stale later and then fail their lookups.
std::optional<std::vector<MenuItemInfo>> SnapshotMenu(HMENU menu) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    if (!data) return std::nullopt;
    std::vector<MenuItemInfo> out;
    out.reserve(data->items.size());
    for (const MenuItem& it : data->items) out.push_back(it);
    return out;
}

bool IsPopupMenu(HMENU menu) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    return data && data->popup;
}

// Works by position in this menu alone and does no redrawing. Unknown menus and positions outside
// the list, including negative ones, are ignored.
void SetItemHilite(HMENU menu, int position, bool on) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size()) return;
    UINT& state = data->items[static_cast<size_t>(position)].state;
    state = on ? (state | MFS_HILITE) : (state & ~MFS_HILITE);
}

// Splits at the first tab: "Close\tAlt+F4" gives the label "Close" and the accelerator "Alt+F4".
// Without a tab the label is the whole text and the accelerator is empty. Either output pointer
// may be null.
void SplitMenuText(const std::string& text, std::string* label, std::string* accel) {
    size_t tab = text.find('\t');
    if (label) *label = text.substr(0, tab);
    if (accel) *accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Returns the character after the first single ampersand, in lower case for A to Z, or 0 if there
// is none. "Save && &Exit" steps over the doubled ampersand, which stands for a literal one, and
// gives 'e'.
char MenuMnemonic(const std::string& label) {
    for (size_t i = 0; i < label.size();) {
        auto c = static_cast<unsigned char>(label[i]);
        if (c == '&' && i + 1 < label.size()) {
            auto n = static_cast<unsigned char>(label[i + 1]);
            if (n == '&') {
                i += 2;
                continue;
            }
            if (n < 0x80) return static_cast<char>(n >= 'A' && n <= 'Z' ? n - 'A' + 'a' : n);
            // A non-ASCII character after the ampersand cannot be returned as one char, so the
            // label counts as having no mnemonic.
            return 0;
        }
        i += platform::GbkCharLen(label, i);
    }
    return 0;
}

HMENU MenuBeingMeasured() {
    return t_measuring;
}
void SetMenuBeingMeasured(HMENU menu) {
    t_measuring = menu;
}

// The template is stored as a shared const object under RT_MENU. LoadMenu casts the object it
// finds back to MenuTemplate without a check, so nothing of another type may be stored under
// RT_MENU.
void SetMenuResource(HINSTANCE library, LPCSTR nameOrId, MenuTemplate menu) {
    SetResourceObject(library, RT_MENU, nameOrId, std::make_shared<const MenuTemplate>(std::move(menu)));
}

namespace {

// Fills a menu from template items through the public functions, so it must run without the table
// lock. Owner-draw and bitmap bits are dropped from plain items: with them AppendMenu would keep
// the template's text pointer as item data or as a bitmap handle instead of copying the text.
// Returns false once nesting reaches kMaxMenuDepth.
bool AppendTemplateItems(HMENU menu, const std::vector<MenuTemplateItem>& items, int depth) {
    if (depth >= kMaxMenuDepth) return false;
    for (const MenuTemplateItem& item : items) {
        if (item.flags & MF_SEPARATOR) {
            ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else if ((item.flags & MF_POPUP) || !item.items.empty()) {
            HMENU sub = ::CreatePopupMenu();
            // The submenu is filled before it is attached. If that fails it belongs to no menu yet
            // and has to be destroyed here; the levels above then free their own menus as the
            // failure passes up.
            if (!AppendTemplateItems(sub, item.items, depth + 1)) {
                ::DestroyMenu(sub);
                return false;
            }
            ::AppendMenu(menu, (item.flags & ~MF_OWNERDRAW) | MF_POPUP | MF_STRING,
                         reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
        } else {
            ::AppendMenu(menu, (item.flags & ~(MF_OWNERDRAW | MF_BITMAP)) | MF_STRING, item.id,
                         item.text.c_str());
        }
    }
    return true;
}

}  // namespace

// The top level is created as a non-popup menu whatever the template is for, so a context menu is
// normally one of its submenus. A template that is nested too deeply yields nullptr rather than a
// shortened menu.
HMENU CreateMenuFromTemplate(const MenuTemplate& menu) {
    HMENU h = ::CreateMenu();
    if (!AppendTemplateItems(h, menu.items, 0)) {
        ::DestroyMenu(h);
        return nullptr;
    }
    return h;
}

}  // namespace platform::ui

using namespace platform::ui;

// ---------------------------------------------------------------------------------------
// Win32 functions.

HMENU CreateMenu() {
    return NewMenu(false);
}
HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    // Declared outside the locked block so that the wrappers are deleted after the mutex has been
    // released.
    std::vector<std::unique_ptr<CMenu>> wrappers;
    {
        auto& t = Menus();
        std::lock_guard guard(t.mutex);
        if (!FindMenuLocked(menu)) return FALSE;
        DestroyLocked(menu, wrappers);
    }
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    return FindMenuLocked(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    return InsertLocked(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idNewItem, newItem);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    return InsertLocked(menu, position, flags, idNewItem, newItem);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    // Declared before the guard, so it is destroyed after it: wrappers of a freed submenu are
    // deleted with the mutex already released.
    std::vector<std::unique_ptr<CMenu>> wrappers;
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, position, flags, &f)) return FALSE;
    if ((flags & MF_POPUP) && ContainsLocked(reinterpret_cast<HMENU>(idNewItem), f.handle)) return FALSE;
    MenuItem& item = f.menu->items[f.index];
    // The new values go into a copy, so an invalid submenu handle leaves the item as it was and
    // its old submenu alive.
    MenuItem updated = item;
    if (!FillFromFlags(updated, flags, idNewItem, newItem)) return FALSE;
    // The old submenu is freed when the item no longer holds it, as Windows does.
    if (item.sub && item.sub != updated.sub) DestroyLocked(item.sub, wrappers);
    item = std::move(updated);
    return TRUE;
}

// Takes the item out but leaves its submenu in the table, still valid and now for the caller to
// destroy or insert elsewhere. DeleteMenu is the variant that frees it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, position, flags, &f)) return FALSE;
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    std::vector<std::unique_ptr<CMenu>> wrappers;
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, position, flags, &f)) return FALSE;
    // The submenu handle is read before the erase, which destroys the item that holds it.
    HMENU sub = f.menu->items[f.index].sub;
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
    if (sub) DestroyLocked(sub, wrappers);
    return TRUE;
}

// The check argument carries both the new state and the MF_BYPOSITION or MF_BYCOMMAND choice.
// Returns the previous MF_CHECKED bit, so 0 means it was unchecked, and -1 means the item was not
// found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, item, check, &f)) return static_cast<DWORD>(-1);
    UINT& state = f.menu->items[f.index].state;
    DWORD previous = state & MF_CHECKED;
    state = (check & MF_CHECKED) ? (state | MFS_CHECKED) : (state & ~MFS_CHECKED);
    return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, first, flags, &f)) return FALSE;
    // By command, the first item may have been found in a submenu; the whole group is then looked
    // for in that submenu.
    MenuData* data = f.menu;
    bool done = false;
    if (flags & MF_BYPOSITION) {
        // By position the range must lie inside the menu and contain the item to check. Otherwise
        // nothing is changed.
        if (last >= data->items.size() || first > last || check < first || check > last) return FALSE;
        for (UINT i = first; i <= last; ++i) {
            MenuItem& it = data->items[i];
            if (i == check) {
                it.type |= MFT_RADIOCHECK;
                it.state |= MFS_CHECKED;
                done = true;
            } else {
                it.state &= ~MFS_CHECKED;
            }
        }
        return done;
    }
    // By command: the items from `first` to `last` in the menu that holds `first`.
    bool inRange = false;
    // Marks the checked item as a radio item and clears the check on the others between first and
    // last, in display order. Separators inside the range are left alone. The result is true only
    // if the item to check was met in the range.
    for (MenuItem& it : data->items) {
        if (it.id == first) inRange = true;
        if (!inRange) continue;
        if (it.id == check) {
            it.type |= MFT_RADIOCHECK;
            it.state |= MFS_CHECKED;
            done = true;
        } else if (!(it.type & MFT_SEPARATOR)) {
            it.state &= ~MFS_CHECKED;
        }
        if (it.id == last) break;
    }
    return done;
}

// Returns the earlier grayed and disabled bits, so 0 means the item was enabled, and -1 if there
// is no such item. As in CheckMenuItem, the last argument also says whether the item is a position
// or a command.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, item, enable, &f)) return -1;
    UINT& state = f.menu->items[f.index].state;
    BOOL previous = static_cast<BOOL>(state & (MF_GRAYED | MF_DISABLED));
    // Both bits are cleared first, so going from grayed to merely disabled leaves no gray bit
    // behind, and passing neither enables the item.
    state &= ~MFS_GRAYED;
    if (enable & (MF_GRAYED | MF_DISABLED)) state |= (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite) {
    {
        auto& t = Menus();
        std::lock_guard guard(t.mutex);
        Found f;
        if (!FindItemLocked(menu, item, hilite, &f)) return FALSE;
        UINT& state = f.menu->items[f.index].state;
        state = (hilite & MF_HILITE) ? (state | MFS_HILITE) : (state & ~MFS_HILITE);
    }
    // Runs after the lock is released, since redrawing the bar may read the menu through functions
    // that take the same mutex. Only a menu that is the window's own bar causes a redraw.
    if (hwnd && ::GetMenu(hwnd) == menu) ::DrawMenuBar(hwnd);
    return TRUE;
}

// Returns nullptr for a plain item as well as for a bad menu or position. The submenu stays owned
// by its parent menu.
HMENU GetSubMenu(HMENU menu, int position) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size()) return nullptr;
    return data->items[static_cast<size_t>(position)].sub;
}

int GetMenuItemCount(HMENU menu) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    return data ? static_cast<int>(data->items.size()) : -1;
}

// A popup item has no command id to report, so it gives -1, the same value as a bad position.
UINT GetMenuItemID(HMENU menu, int position) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = data->items[static_cast<size_t>(position)];
    if (it.sub) return static_cast<UINT>(-1);
    return it.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, item, flags, &f)) return static_cast<UINT>(-1);
    const MenuItem& it = f.menu->items[f.index];
    // State and type bits are merged into one value, as the old-style flags have them. The
    // radio-check type bit is left out of the answer.
    UINT state = (it.state & (MF_CHECKED | MF_HILITE | MF_DEFAULT)) | (it.type & ~MFT_RADIOCHECK);
    if (it.state & MFS_GRAYED) state |= (it.state & MFS_GRAYED);
    if (it.sub) {
        MenuData* sub = FindMenuLocked(it.sub);
        size_t count = sub ? std::min<size_t>(sub->items.size(), 0xFF) : 0;
        // For a popup the item count sits above the low byte: a plain popup with 3 items gives
        // MF_POPUP | 0x300. The count is capped at 255 so it fits in one byte.
        state = MF_POPUP | (state & 0xFF) | static_cast<UINT>(count << 8);
    }
    return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags) {
    // The text is copied under the lock and cut to size afterwards, so the mutex is not held while
    // writing to the caller's buffer.
    std::string text;
    {
        auto& t = Menus();
        std::lock_guard guard(t.mutex);
        Found f;
        if (!FindItemLocked(menu, item, flags, &f)) {
            if (buffer && maxCount > 0) buffer[0] = '\0';
            return 0;
        }
        const MenuItem& it = f.menu->items[f.index];
        if (it.type & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)) {
            if (buffer && maxCount > 0) buffer[0] = '\0';
            return 0;
        }
        text = it.text;
    }
    // A null buffer asks for the length, which does not include the terminator. Bitmap,
    // owner-drawn and separator items have already returned 0.
    if (!buffer) return static_cast<int>(text.size());
    if (maxCount <= 0) return 0;
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(maxCount - 1));
    // Never end inside a double-byte character.
    size_t cut = 0;
    // Advances by whole characters while they fit. With two double-byte characters and maxCount 4,
    // n is 3: the first step reaches 2, the next would reach 4, so 2 bytes are copied and 2 is
    // returned.
    while (cut < n) {
        size_t next = cut + platform::GbkCharLen(text, cut);
        if (next > n) break;
        cut = next;
    }
    std::memcpy(buffer, text.data(), cut);
    buffer[cut] = '\0';
    return static_cast<int>(cut);
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    if (!info) return FALSE;
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &f)) return FALSE;
    const MenuItem& it = f.menu->items[f.index];
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it.type;
    if (info->fMask & MIIM_STATE) info->fState = it.state;
    if (info->fMask & MIIM_ID) info->wID = it.id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.sub;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = it.bmpChecked;
        info->hbmpUnchecked = it.bmpUnchecked;
    }
    if (info->fMask & MIIM_DATA) info->dwItemData = it.data;
    if (info->fMask & MIIM_BITMAP) info->hbmpItem = it.bmpItem;
    // For a bitmap item MIIM_TYPE returns the bitmap handle in the dwTypeData pointer itself;
    // nothing is written to the buffer it pointed to.
    if ((info->fMask & MIIM_TYPE) && (it.type & MFT_BITMAP)) {
        info->dwTypeData = reinterpret_cast<LPSTR>(it.typeBitmap);
    } else if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        bool isText = !(it.type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW));
        UINT length = isText ? static_cast<UINT>(it.text.size()) : 0;
        // With a buffer, cch goes in as its size and comes out as the bytes copied: a 5-byte text
        // and cch 4 give 3 bytes plus the terminator and cch 3. Without a buffer cch becomes the
        // full length, so the caller has to allocate one byte more.
        if (info->dwTypeData && info->cch > 0) {
            UINT n = std::min(length, info->cch - 1);
            std::memcpy(info->dwTypeData, it.text.data(), n);
            info->dwTypeData[n] = '\0';
            info->cch = n;
        } else {
            info->cch = length;
        }
    }
    return TRUE;
}

namespace {

// Copies just the fields named in fMask, with the table lock held. Callers must have checked
// beforehand that a new submenu does not contain the menu. Wrappers of a replaced submenu are
// collected for deletion after unlocking.
void ApplyItemInfo(MenuItem& it, LPCMENUITEMINFO info, std::vector<std::unique_ptr<CMenu>>& wrappers) {
    if (info->fMask & MIIM_TYPE) {
        it.type = info->fType;
        if (it.type & MFT_BITMAP) {
            it.typeBitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
            it.text.clear();
        } else if (!(it.type & (MFT_SEPARATOR | MFT_OWNERDRAW))) {
            it.text = info->dwTypeData ? info->dwTypeData : "";
        }
    }
    // MIIM_FTYPE carries no bitmap handle, so it can neither set nor clear the bitmap bit; that
    // takes MIIM_TYPE, which supplies both.
    if (info->fMask & MIIM_FTYPE) it.type = (it.type & MFT_BITMAP) | (info->fType & ~MFT_BITMAP);
    if (info->fMask & MIIM_STRING) it.text = info->dwTypeData ? info->dwTypeData : "";
    if (info->fMask & MIIM_STATE) it.state = info->fState;
    if (info->fMask & MIIM_ID) it.id = info->wID;
    if (info->fMask & MIIM_SUBMENU) {
        // Replacing a submenu destroys the old one, but setting the same handle again must not, or
        // the item would lose a menu it still uses. An unknown new handle is stored as no submenu.
        if (it.sub && it.sub != info->hSubMenu) DestroyLocked(it.sub, wrappers);
        it.sub = FindMenuLocked(info->hSubMenu) ? info->hSubMenu : nullptr;
    }
    if (info->fMask & MIIM_CHECKMARKS) {
        it.bmpChecked = info->hbmpChecked;
        it.bmpUnchecked = info->hbmpUnchecked;
    }
    if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
    if (info->fMask & MIIM_BITMAP) it.bmpItem = info->hbmpItem;
    if (it.type & MFT_SEPARATOR) it.sub = nullptr;
}

}  // namespace

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) return FALSE;
    std::vector<std::unique_ptr<CMenu>> wrappers;
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &f)) return FALSE;
    // Checked before anything is applied, so a refused submenu leaves the item unchanged. A null
    // hSubMenu passes, which is how a submenu is removed.
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && ContainsLocked(info->hSubMenu, f.handle))
        return FALSE;
    ApplyItemInfo(f.menu->items[f.index], info, wrappers);
    return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) return FALSE;
    std::vector<std::unique_ptr<CMenu>> wrappers;
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    if (!data) return FALSE;
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && ContainsLocked(info->hSubMenu, menu)) return FALSE;
    MenuItem it;
    ApplyItemInfo(it, info, wrappers);
    MenuData* target = data;
    size_t at = data->items.size();
    // By position the index is clamped to the end. By command the new item goes before the one
    // found, in the submenu that holds it; if none is found it is appended to the menu given.
    if (byPosition) {
        at = std::min<size_t>(item, data->items.size());
    } else {
        Found f;
        if (FindItemLocked(menu, item, MF_BYCOMMAND, &f)) {
            target = f.menu;
            at = f.index;
        }
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
    return TRUE;
}

// Stores the handles without copying the bitmaps, so they must stay alive as long as the item may
// be drawn with them. Null clears a mark.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    Found f;
    if (!FindItemLocked(menu, position, flags, &f)) return FALSE;
    MenuItem& it = f.menu->items[f.index];
    it.bmpUnchecked = unchecked;
    it.bmpChecked = checked;
    return TRUE;
}

LONG GetMenuCheckMarkDimensions() {
    // Width is in the low word and height in the high word, both 16 pixels.
    return MAKELONG(16, 16);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    if (!data) return FALSE;
    // A menu has at most one default item, so the mark is cleared everywhere before a new one is
    // set. Passing -1 stops after this step and leaves the menu with none.
    for (MenuItem& it : data->items) it.state &= ~MFS_DEFAULT;
    if (item == static_cast<UINT>(-1)) {
        data->defaultItem = item;
        return TRUE;
    }
    size_t index = data->items.size();
    if (byPosition) {
        index = item;
    } else {
        // Unlike the other searches by command, this one looks at the menu's own items and does
        // not enter submenus.
        for (size_t i = 0; i < data->items.size(); ++i) {
            if (data->items[i].id == item && !(data->items[i].type & MFT_SEPARATOR)) {
                index = i;
                break;
            }
        }
    }
    if (index >= data->items.size()) return FALSE;
    data->items[index].state |= MFS_DEFAULT;
    data->defaultItem = static_cast<UINT>(index);
    return TRUE;
}

// Finds the default by its state bit, so the answer follows the item when others are inserted or
// removed before it. The third argument is ignored, and submenus are not searched.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(menu);
    if (!data) return static_cast<UINT>(-1);
    for (size_t i = 0; i < data->items.size(); ++i) {
        if (data->items[i].state & MFS_DEFAULT) return byPosition ? static_cast<UINT>(i) : data->items[i].id;
    }
    return static_cast<UINT>(-1);
}

// Each call builds a new menu that the caller owns; the stored template is not changed by later
// edits to it.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    auto object = FindResourceObject(instance, RT_MENU, name);
    if (!object) return nullptr;
    return CreateMenuFromTemplate(*std::static_pointer_cast<const MenuTemplate>(object));
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!::IsWindow(hwnd)) return nullptr;
    auto& menus = SystemMenus();
    std::lock_guard guard(SystemMenusMutex());
    // Entries of windows that no longer exist are dropped on each call, because nothing here is
    // told when a window is destroyed.
    for (auto it = menus.begin(); it != menus.end();) {
        if (!::IsWindow(it->first)) {
            ::DestroyMenu(it->second);
            it = menus.erase(it);
        } else {
            ++it;
        }
    }
    auto it = menus.find(hwnd);
    // Reverting forgets the changed menu and returns nullptr; a later call without revert builds a
    // default one again. The handle given out earlier is dead from here on.
    if (revert) {
        if (it != menus.end()) {
            ::DestroyMenu(it->second);
            menus.erase(it);
        }
        return nullptr;
    }
    if (it != menus.end()) return it->second;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, SC_RESTORE, "还原(&R)");
    ::AppendMenu(menu, MF_STRING, SC_MOVE, "移动(&M)");
    ::AppendMenu(menu, MF_STRING, SC_SIZE, "大小(&S)");
    ::AppendMenu(menu, MF_STRING, SC_MINIMIZE, "最小化(&N)");
    ::AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4");
    // Remembered so that the next call returns the same menu with the caller's changes in it,
    // which SystemMenuAllowsClose reads.
    menus[hwnd] = menu;
    return menu;
}

namespace platform::ui {

bool SystemMenuAllowsClose(HWND hwnd) {
    HMENU menu = nullptr;
    {
        std::lock_guard guard(SystemMenusMutex());
        auto it = SystemMenus().find(hwnd);
        if (it == SystemMenus().end()) return true;  // never changed: the default menu closes
        menu = it->second;
    }
    // Asked after SystemMenusMutex is released. A close item that was deleted gives -1 and counts
    // as not allowed, just like one that is grayed or disabled.
    const UINT state = ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace platform::ui

// ---------------------------------------------------------------------------------------
// CMenu.

CMenu::~CMenu() {
    // A CMenu destroys the menu it still holds; call Detach first to keep it. If the menu was
    // already freed, for instance with its parent, the handle is not in the table and never
    // reused, so the call just returns FALSE.
    if (m_hMenu) DestroyMenu();
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
    HINSTANCE library = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    return Attach(::LoadMenu(library, lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach first, so the object no longer holds the handle or is registered for it when the
    // table entry goes.
    HMENU menu = Detach();
    return ::DestroyMenu(menu);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

// Fails if this object already holds a menu, if the handle is unknown, or if another CMenu is
// attached to it. On success this object becomes the owner that destroys the menu.
BOOL CMenu::Attach(HMENU hMenu) {
    if (!hMenu || m_hMenu) return FALSE;
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(hMenu);
    if (!data || data->permanent) return FALSE;
    data->permanent = this;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    if (!menu) return nullptr;
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    // The entry is cleared only if it names this object: a temporary wrapper also holds the handle
    // but must not remove the registration of the attached CMenu.
    if (MenuData* data = FindMenuLocked(menu); data && data->permanent == this) data->permanent = nullptr;
    m_hMenu = nullptr;
    return menu;
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(hMenu);
    return data ? data->permanent : nullptr;
}

// Prefers the attached CMenu and otherwise makes one wrapper per menu, returned again on later
// calls. Callers must not delete it or keep it beyond the menu's life.
CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
    auto& t = Menus();
    std::lock_guard guard(t.mutex);
    MenuData* data = FindMenuLocked(hMenu);
    if (!data) return nullptr;
    if (data->permanent) return data->permanent;
    if (!data->temporary) {
        data->temporary = std::make_unique<CMenu>();
        // Set directly instead of through Attach, which would lock the mutex held here and would
        // register the wrapper as the permanent object.
        data->temporary->m_hMenu = hMenu;
    }
    return data->temporary.get();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

// The bitmap handle travels in the string argument; MF_BITMAP makes FillFromFlags store it as a
// handle and not read it as text. The menu does not copy the bitmap, so it must outlive the item.
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem,
                        reinterpret_cast<LPCSTR>(pBmp ? pBmp->GetSafeHandle() : nullptr));
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
                        reinterpret_cast<LPCSTR>(pBmp ? pBmp->GetSafeHandle() : nullptr));
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
                        reinterpret_cast<LPCSTR>(pBmp ? pBmp->GetSafeHandle() : nullptr));
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

// The order is unchecked first, then checked. A null CBitmap passes a null handle and so clears
// that mark.
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked,
                               const CBitmap* pBmpChecked) {
    return ::SetMenuItemBitmaps(
        m_hMenu, nPosition, nFlags,
        static_cast<HBITMAP>(pBmpUnchecked ? pBmpUnchecked->GetSafeHandle() : nullptr),
        static_cast<HBITMAP>(pBmpChecked ? pBmpChecked->GetSafeHandle() : nullptr));
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) {
    return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}

UINT CMenu::GetMenuItemCount() const {
    int n = ::GetMenuItemCount(m_hMenu);
    return n < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(n);
}

UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // Asks for the length first and then for the text with room for the terminator. An item that
    // is missing or has no text gives length 0 and an empty string.
    int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    int n = ::GetMenuString(m_hMenu, nIDItem, buffer.data(), length + 1, nFlags);
    buffer.resize(static_cast<size_t>(n));
    rString = std::move(buffer);
    return n;
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    // A plain item yields a null handle, for which FromHandle returns nullptr, so callers have to
    // check the result.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

// Draws nothing by itself; as usual in MFC, a class with owner-drawn items overrides this together
// with MeasureItem.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
