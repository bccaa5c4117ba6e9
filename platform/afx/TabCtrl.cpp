/*
 * Wraps the system tab control: nearly every method packs its arguments into one TCM_ message,
 * sends it and casts the result back. No state is kept on this side, so a getter reports what the
 * control holds at that moment, and a window must exist before the messages have anywhere to go.
 * The item helpers fill a TCITEM and go through GetItem, SetItem or the struct form of InsertItem.
 * Drawing runs the other way: a message reflected from the parent enters OnChildNotify and, for
 * owner-drawn tabs, reaches DrawItem.
 */
#include "platform/afx/TabCtrl.h"

#include "platform/afx/OwnerDraw.h"
#include "platform/afx/ToolTip.h"

#include "platform/controls/ImageList.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

// ---------------------------------------------------------------------------------------
// CTabCtrl.

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window class must be registered before a window can be created from its name.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

CImageList* CTabCtrl::GetImageList() const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)));
}
// Returns the list that was set before, so a caller can put it back or dispose of it.
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList->GetSafeHandle()))));
}
int CTabCtrl::GetItemCount() const {
    return static_cast<int>(SendMessage(TCM_GETITEMCOUNT));
}
// The caller sets mask first, since it selects the fields to fetch; for text it also supplies the
// buffer and its length.
BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const {
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<BOOL>(
        SendMessage(TCM_SETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
BOOL CTabCtrl::SetItemExtra(int nBytes) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEMEXTRA, static_cast<WPARAM>(nBytes)));
}
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
int CTabCtrl::GetCurSel() const {
    return static_cast<int>(SendMessage(TCM_GETCURSEL));
}
// Returns the index selected before, or -1. The control sends no TCN_SELCHANGE for this, so the
// caller has to switch its page itself.
int CTabCtrl::SetCurSel(int nItem) {
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem)));
}
void CTabCtrl::SetCurFocus(int nItem) {
    SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(nItem));
}
int CTabCtrl::GetCurFocus() const {
    return static_cast<int>(SendMessage(TCM_GETCURFOCUS));
}
CSize CTabCtrl::SetItemSize(CSize size) {
    // Both sizes travel as 16-bit halves: 96 by 20 goes out as 0x00140060, and the old size comes
    // back packed the same way.
    DWORD old = static_cast<DWORD>(
        SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy))));
    return CSize(LOWORD(old), HIWORD(old));
}
void CTabCtrl::SetPadding(CSize size) {
    SendMessage(TCM_SETPADDING, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}
int CTabCtrl::GetRowCount() const {
    return static_cast<int>(SendMessage(TCM_GETROWCOUNT));
}
CToolTipCtrl* CTabCtrl::GetToolTips() const {
    return FromHandleAs<CToolTipCtrl>(reinterpret_cast<HWND>(SendMessage(TCM_GETTOOLTIPS)));
}
void CTabCtrl::SetToolTips(CToolTipCtrl* pWndTip) {
    SendMessage(TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(SafeHwnd(pWndTip)));
}
int CTabCtrl::SetMinTabWidth(int cx) {
    return static_cast<int>(SendMessage(TCM_SETMINTABWIDTH, 0, cx));
}

DWORD CTabCtrl::GetItemState(int nItem, DWORD dwMask) const {
    // The zeroed item makes the result 0 if the control writes nothing into it, as the return
    // value of GetItem is not looked at.
    TCITEM item{};
    item.mask = TCIF_STATE;
    item.dwStateMask = dwMask;
    GetItem(nItem, &item);
    return item.dwState;
}

BOOL CTabCtrl::SetItemState(int nItem, DWORD dwMask, DWORD dwState) {
    TCITEM item{};
    item.mask = TCIF_STATE;
    // Only the bits in dwMask are changed; bits of dwState outside it have no effect.
    item.dwStateMask = dwMask;
    item.dwState = dwState;
    return SetItem(nItem, &item);
}

DWORD CTabCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(TCM_GETEXTENDEDSTYLE));
}
// The message takes the mask first and the style second, the reverse of the parameters here. A
// mask of 0 replaces the whole extended style.
DWORD CTabCtrl::SetExtendedStyle(DWORD dwNewStyle, DWORD dwExMask) {
    return static_cast<DWORD>(SendMessage(TCM_SETEXTENDEDSTYLE, dwExMask, static_cast<LPARAM>(dwNewStyle)));
}

LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<LONG>(
        SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    // The image and lParam zeros are placeholders: without their mask bits the control does not
    // read them.
    return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam) {
    TCITEM item{};
    item.mask = nMask;
    // TCITEM serves reading and writing, so its text pointer is not const; an insert only reads
    // the string.
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(nItem, &item);
}
BOOL CTabCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CTabCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}
void CTabCtrl::RemoveImage(int nImage) {
    SendMessage(TCM_REMOVEIMAGE, static_cast<WPARAM>(nImage));
}
int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}
void CTabCtrl::DeselectAll(BOOL fExcludeFocus) {
    SendMessage(TCM_DESELECTALL, static_cast<WPARAM>(fExcludeFocus));
}
// Any nonzero fHighlight is turned into 1, because only the low word carries the flag: 0x10000
// passed straight through would read as off.
BOOL CTabCtrl::HighlightItem(int idItem, BOOL fHighlight) {
    return static_cast<BOOL>(
        SendMessage(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(idItem), MAKELPARAM(fHighlight ? 1 : 0, 0)));
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Owner-draw messages are tried first; whatever that call does not take goes on to the base
    // class.
    if (platform::ui::ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
