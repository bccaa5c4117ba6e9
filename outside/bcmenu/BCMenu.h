#pragma once
// BCMenu: the public menu class with item pictures that the views and frames use for their
// right-button menus and menu bars, and myWBCMenu, the same class as the skinned frames export
// it.
//
// A BCMenu is a CMenu whose popups are BCMenu objects too (GetSubMenu returns them, and
// CMenu::FromHandle finds them, so update handlers can ask a popup for its class). Items keep
// their texts; a picture from a bitmap resource can be put beside an item (ModifyODMenu), with
// one colour of the bitmap made transparent while SetBitmapBackground is in force. A
// highlighted item (HighlightMenuItem) is drawn as the menu's default item, in bold. Popups are
// shown with CMenu::TrackPopupMenu.

#include "platform/controls/Menu.h"

#include <memory>
#include <vector>

class BCMenu : public CMenu {
    DECLARE_DYNAMIC(BCMenu)

public:
    BCMenu() = default;
    ~BCMenu() override;

    // Loads a menu resource from the library that holds it (the current resource library first).
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL DestroyMenu();

    // The popup at a position as a BCMenu, or null.
    BCMenu* GetSubMenu(int nPos);

    // nIconNormal: a bitmap resource shown beside the item (-1: none). A popup given by handle
    // becomes a BCMenu of this menu unless an object already holds it.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr,
                    int nIconNormal = -1);
    BOOL AppendMenuA(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr,
                     int nIconNormal = -1) {
        return AppendMenu(nFlags, nIDNewItem, lpszNewItem, nIconNormal);
    }
    // Removes an item; a popup's submenu (and its BCMenu) goes with it.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);

    // Gives the item with command nID the picture of bitmap resource nIconNormal (-1: none) and,
    // unless lpstrText is null, a new text. Searches popups too. FALSE without such an item or
    // when the bitmap does not load.
    BOOL ModifyODMenu(LPCTSTR lpstrText, UINT nID, int nIconNormal);
    BOOL ModifyODMenuA(LPCTSTR lpstrText, UINT nID, int nIconNormal) {
        return ModifyODMenu(lpstrText, nID, nIconNormal);
    }
    // Replaces an item's text, keeping its state and picture.
    BOOL SetMenuText(UINT id, CString string, UINT nFlags = MF_BYPOSITION);
    // Draws the item with command nID as the highlighted (default) item of its popup.
    BOOL HighlightMenuItem(UINT nID);
    // The colour of item bitmaps that is left transparent in pictures added from now on.
    void SetBitmapBackground(COLORREF color);
    void UnSetBitmapBackground();

protected:
    // The object made for a popup of this menu (myWBCMenu makes its own kind).
    virtual BCMenu* NewSubMenu() const;

private:
    void WrapSubMenus();
    void DetachAll();
    HBITMAP LoadPicture(int resourceId);

    std::vector<std::unique_ptr<BCMenu>> m_subMenus;
    std::vector<HBITMAP> m_pictures;  // owned; items refer to them
    bool m_hasBackground = false;
    COLORREF m_background = RGB(192, 192, 192);
};

// The menu class as the skinned frames export it.
class myWBCMenu : public BCMenu {
    DECLARE_DYNAMIC(myWBCMenu)

public:
    myWBCMenu() = default;

protected:
    BCMenu* NewSubMenu() const override;
};
