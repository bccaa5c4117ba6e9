/*
 * Keeps a tree of menu objects parallel to the tree of Windows popup handles and puts pictures
 * beside items. Loading or appending leads to WrapSubMenus, which recursively attaches objects to
 * popups that have none. The handles are freed from the top, so child objects must let go of
 * theirs first. Edits by command use FindCommand to get the holding menu and the position there.
 * LoadPicture makes 32-bit bitmaps that m_pictures keeps until DestroyMenu, since items refer to
 * them.
 */
#include "outside/bcmenu/BCMenu.h"

#include "platform/core/CString.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/controls/ImageList.h"
#include "platform/user/Resources.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(BCMenu, CMenu)
IMPLEMENT_DYNAMIC(myWBCMenu, BCMenu)

namespace {

// Limits the wrapping of nested popups (a menu resource is never this deep).
constexpr int kMaxDepth = 16;

// The menu and position that hold the item with a command, searching popups too.
bool FindCommand(HMENU menu, UINT id, HMENU* holder, int* position, int depth = 0) {
    // Searches depth first: with duplicate ids the first match in menu order wins, a popup's
    // contents coming before the items after it. An invalid menu gives a count of -1, so the loop
    // does not run.
    int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            // The top menu has depth 0, and popups are entered while depth is below 16, so a menu
            // at depth 16 is still searched but its popups are not. A popup entry itself is not
            // compared with id.
            if (depth < kMaxDepth && FindCommand(sub, id, holder, position, depth + 1)) return true;
            continue;
        }
        if (::GetMenuItemID(menu, i) == id) {
            *holder = menu;
            *position = i;
            return true;
        }
    }
    return false;
}

}  // namespace

BCMenu::~BCMenu() {
    DestroyMenu();
}

BCMenu* BCMenu::NewSubMenu() const {
    return new BCMenu;
}
BCMenu* myWBCMenu::NewSubMenu() const {
    return new myWBCMenu;
}

BOOL BCMenu::LoadMenu(UINT nIDResource) {
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL BCMenu::LoadMenu(LPCTSTR lpszResourceName) {
    // The old tree and its pictures go first, so a failed load leaves the object empty rather than
    // holding the former menu.
    DestroyMenu();
    if (!CMenu::LoadMenu(lpszResourceName)) return FALSE;
    WrapSubMenus();
    return TRUE;
}

// Every popup that no object holds yet gets a BCMenu of this menu.
void BCMenu::WrapSubMenus() {
    int n = static_cast<int>(GetMenuItemCount());
    for (int i = 0; i < n; ++i) {
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        // Popups already held are skipped, so repeated calls wrap only what is new.
        if (!sub || CMenu::FromHandlePermanent(sub)) continue;
        std::unique_ptr<BCMenu> child(NewSubMenu());
        if (!child->Attach(sub)) continue;
        // Set before the recursion so that deeper popups inherit the colour too.
        child->m_hasBackground = m_hasBackground;
        child->m_background = m_background;
        child->WrapSubMenus();
        m_subMenus.push_back(std::move(child));
    }
}

// Lets go of every handle below and at this menu without destroying them.
void BCMenu::DetachAll() {
    for (auto& child : m_subMenus) child->DetachAll();
    m_subMenus.clear();
    Detach();
}

BOOL BCMenu::DestroyMenu() {
    // Children detach first because destroying a menu also frees its popups; a child still
    // attached would destroy its handle a second time.
    for (auto& child : m_subMenus) child->DetachAll();
    m_subMenus.clear();
    BOOL ok = m_hMenu ? CMenu::DestroyMenu() : FALSE;
    // This menu's pictures go after its handle, as its items refer to them and Windows does not
    // free them with the menu.
    for (HBITMAP b : m_pictures) ::DeleteObject(b);
    m_pictures.clear();
    return ok;
}

BCMenu* BCMenu::GetSubMenu(int nPos) {
    HMENU sub = ::GetSubMenu(m_hMenu, nPos);
    if (!sub) return nullptr;
    // A popup held by an object that is not a BCMenu gives null here, not a second wrapper.
    if (CMenu* holder = CMenu::FromHandlePermanent(sub)) return dynamic_cast<BCMenu*>(holder);
    WrapSubMenus();
    return dynamic_cast<BCMenu*>(CMenu::FromHandlePermanent(sub));
}

BOOL BCMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, int nIconNormal) {
    if (!CMenu::AppendMenu(nFlags, nIDNewItem, lpszNewItem)) return FALSE;
    if (nFlags & MF_POPUP) WrapSubMenus();
    // Popups and separators take no picture. If the bitmap does not load, the item stays without
    // one and the call still succeeds.
    if (nIconNormal >= 0 && !(nFlags & (MF_POPUP | MF_SEPARATOR))) {
        HBITMAP picture = LoadPicture(nIconNormal);
        if (picture) {
            MENUITEMINFO info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_BITMAP;
            info.hbmpItem = picture;
            CMenu::SetMenuItemInfo(GetMenuItemCount() - 1, &info, TRUE);
        }
    }
    return TRUE;
}

BOOL BCMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    HMENU holder = m_hMenu;
    int position = static_cast<int>(nPosition);
    // MF_BYCOMMAND is 0, so the MF_BYPOSITION bit decides. A search by command finds plain items
    // only; a popup is deleted by position in this menu, so its object can only be in this menu's
    // own m_subMenus.
    if (!(nFlags & MF_BYPOSITION) && !FindCommand(m_hMenu, nPosition, &holder, &position)) return FALSE;
    // A popup's BCMenu lets go of its handles before the submenu is freed.
    if (HMENU sub = ::GetSubMenu(holder, position)) {
        for (auto it = m_subMenus.begin(); it != m_subMenus.end(); ++it) {
            if ((*it)->m_hMenu == sub) {
                (*it)->DetachAll();
                m_subMenus.erase(it);
                break;
            }
        }
    }
    return ::DeleteMenu(holder, static_cast<UINT>(position), MF_BYPOSITION);
}

void BCMenu::SetBitmapBackground(COLORREF color) {
    m_hasBackground = true;
    m_background = color;
    for (auto& child : m_subMenus) child->SetBitmapBackground(color);
}

void BCMenu::UnSetBitmapBackground() {
    m_hasBackground = false;
    for (auto& child : m_subMenus) child->UnSetBitmapBackground();
}

// A 32-bit picture with alpha made from a bitmap resource, the background colour left out.
HBITMAP BCMenu::LoadPicture(int resourceId) {
    CBitmap source;
    if (resourceId < 0 || !source.LoadBitmap(static_cast<UINT>(resourceId))) return nullptr;
    BITMAP bm{};
    source.GetBitmap(&bm);
    if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    HIMAGELIST list = ImageList_Create(bm.bmWidth, bm.bmHeight, ILC_COLOR32 | ILC_MASK, 1, 0);
    ImageList_AddMasked(list, static_cast<HBITMAP>(source.GetSafeHandle()),
                        m_hasBackground ? m_background : CLR_NONE);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = ::CreateDIBSection(nullptr, &bi, 0, &bits, nullptr, 0);
    if (picture) {
        // Drawn transparently onto cleared pixels, the picture keeps its alpha.
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, picture);
        ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        m_pictures.push_back(picture);
    }
    ImageList_Destroy(list);
    return picture;
}

BOOL BCMenu::ModifyODMenu(LPCTSTR lpstrText, UINT nID, int nIconNormal) {
    HMENU holder = nullptr;
    int position = -1;
    if (!m_hMenu || !FindCommand(m_hMenu, nID, &holder, &position)) return FALSE;
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = nullptr;
    if (nIconNormal >= 0) {
        info.hbmpItem = LoadPicture(nIconNormal);
        // Leaving before SetMenuItemInfo keeps the old text and picture when the new bitmap does
        // not load.
        if (!info.hbmpItem) return FALSE;
    }
    if (lpstrText) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = const_cast<LPSTR>(lpstrText);
    }
    return ::SetMenuItemInfo(holder, static_cast<UINT>(position), TRUE, &info);
}

BOOL BCMenu::SetMenuText(UINT id, CString string, UINT nFlags) {
    // With the default flags, id is already a position in this menu; without MF_BYPOSITION it is a
    // command, looked up in popups too.
    HMENU holder = m_hMenu;
    int position = static_cast<int>(id);
    if (!(nFlags & MF_BYPOSITION) && !FindCommand(m_hMenu, id, &holder, &position)) return FALSE;
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<LPSTR>(string.GetString());
    return ::SetMenuItemInfo(holder, static_cast<UINT>(position), TRUE, &info);
}

BOOL BCMenu::HighlightMenuItem(UINT nID) {
    HMENU holder = nullptr;
    int position = -1;
    if (!m_hMenu || !FindCommand(m_hMenu, nID, &holder, &position)) return FALSE;
    // A menu has one default item, so this takes the bold from an earlier one in the same popup.
    return ::SetMenuDefaultItem(holder, static_cast<UINT>(position), TRUE);
}
