// CWnd members over the carets, the clipboard and the menus of the layers below, and the CMenu
// members that take a CWnd.

#include "platform/afx/Wnd.h"

#include "platform/controls/Menu.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Window.h"

// ---------------------------------------------------------------------------------------
// CWnd's caret members.

BOOL CWnd::CreateCaret(CBitmap* pBitmap) {
    BITMAP bm{};
    if (pBitmap && pBitmap->GetSafeHandle()) pBitmap->GetBitmap(&bm);
    return ::CreateCaret(m_hWnd, pBitmap ? static_cast<HBITMAP>(pBitmap->GetSafeHandle()) : nullptr,
                         bm.bmWidth, bm.bmHeight);
}

void CWnd::CreateSolidCaret(int nWidth, int nHeight) {
    ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight);
}
void CWnd::CreateGrayCaret(int nWidth, int nHeight) {
    ::CreateCaret(m_hWnd, reinterpret_cast<HBITMAP>(1), nWidth, nHeight);
}

CPoint PASCAL CWnd::GetCaretPos() {
    POINT p{};
    ::GetCaretPos(&p);
    return CPoint(p.x, p.y);
}

void PASCAL CWnd::SetCaretPos(POINT point) {
    ::SetCaretPos(point.x, point.y);
}
void CWnd::HideCaret() {
    ::HideCaret(m_hWnd);
}
void CWnd::ShowCaret() {
    ::ShowCaret(m_hWnd);
}

BOOL CWnd::OpenClipboard() {
    return ::OpenClipboard(m_hWnd);
}

// ---------------------------------------------------------------------------------------
// CWnd's menu accessors.

CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu) {
    return ::SetMenu(m_hWnd, pMenu ? pMenu->GetSafeHmenu() : nullptr);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

BOOL CWnd::HiliteMenuItem(CMenu* pMenu, UINT nIDHiliteItem, UINT nHilite) {
    return ::HiliteMenuItem(m_hWnd, pMenu ? pMenu->GetSafeHmenu() : nullptr, nIDHiliteItem, nHilite);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, SafeHwnd(pWnd), lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, SafeHwnd(pWnd), lptpm);
}

namespace platform::ui {

void UpdateMenuCmdUI(CMenu* pPopupMenu, CCmdTarget* target, BOOL bDisableIfNoHndler) {
    if (!pPopupMenu || !target) return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;  // separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A popup item is updated through the first command of its submenu; it is never
            // disabled for lack of a handler.
            state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
            state.DoUpdate(target, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // System commands (0xF000 and up) are left alone.
            state.DoUpdate(target, bDisableIfNoHndler && state.m_nID < 0xF000);
        }
        // A handler may have added or removed items: keep the walk on the items that follow.
        UINT count = pPopupMenu->GetMenuItemCount();
        if (count < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - count);
            while (state.m_nIndex < count &&
                   pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}

}  // namespace platform::ui
