/*
 * Exposes a list box window as a class by sending one LB_ message per operation; items, selection
 * and scroll position stay in the window. Results come back as the control gives them, so callers
 * check for LB_ERR (-1) themselves. GetText into a CString is the exception, as it sizes a buffer
 * first and turns an error into an empty string. Owner-draw requests come in through OnChildNotify
 * and end in overridable handlers that do nothing here.
 */
#include "platform/afx/ListBox.h"

#include "platform/afx/OwnerDraw.h"

#include "platform/core/CString.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

// ---------------------------------------------------------------------------------------
// CListBox.

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The control classes must be registered before the window is created.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const {
    return static_cast<int>(SendMessage(LB_GETCOUNT, 0, 0));
}
int CListBox::GetHorizontalExtent() const {
    return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT, 0, 0));
}
void CListBox::SetHorizontalExtent(int cxExtent) {
    SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent), 0);
}
int CListBox::GetTopIndex() const {
    return static_cast<int>(SendMessage(LB_GETTOPINDEX, 0, 0));
}
int CListBox::SetTopIndex(int nIndex) {
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0));
}
// An error returns LB_ERR, which looks the same as a stored value of -1.
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
// A bad index gives a pointer with the value -1, not null, so a null test does not catch it.
void* CListBox::GetItemDataPtr(int nIndex) const {
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CListBox::SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<int>(
        SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::GetSel(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex), 0));
}
// The caller's buffer must hold GetTextLen(nIndex) characters plus the terminator; no size is
// passed along.
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
    return static_cast<int>(
        SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const {
    int n = GetTextLen(nIndex);
    // A negative length means the index names no item, and the old contents of rString must not
    // pass for its text.
    if (n < 0) {
        rString.Empty();
        return;
    }
    // An owner-drawn list without strings copies the item's data value instead of text, so the
    // buffer holds at least a pointer's size. With 8-byte pointers, a length of 3 gives 9 bytes
    // and a length of 20 gives 21.
    std::string buffer(static_cast<size_t>(std::max<int>(n, sizeof(ULONG_PTR))) + 1, '\0');
    GetText(nIndex, buffer.data());
    // Copying stops at the first zero byte, so the spare zeros do not end up in the string.
    rString = buffer.c_str();
}
int CListBox::GetTextLen(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}
void CListBox::SetColumnWidth(int cxWidth) {
    SendMessage(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cxWidth), 0);
}
BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops) {
    return static_cast<BOOL>(
        SendMessage(LB_SETTABSTOPS, static_cast<WPARAM>(nTabStops), reinterpret_cast<LPARAM>(rgTabStops)));
}
void CListBox::SetTabStops() {
    // No stops at all brings back the control's default spacing.
    SendMessage(LB_SETTABSTOPS, 0, 0);
}
BOOL CListBox::SetTabStops(const int& cxEachStop) {
    // A count of 1 makes the single value the distance between all tab stops, so its address can
    // serve as the array.
    return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&cxEachStop)));
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(
        SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CListBox::GetItemHeight(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                        reinterpret_cast<LPARAM>(lpszFind)));
}
int CListBox::GetCaretIndex() const {
    return static_cast<int>(SendMessage(LB_GETCARETINDEX, 0, 0));
}
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), !bScroll));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    LRESULT r =
        SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    // The high word tells whether the point lies outside the client area; the low word is then
    // still the nearest item. Only 16 bits carry the index.
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}
int CListBox::GetCurSel() const {
    return static_cast<int>(SendMessage(LB_GETCURSEL, 0, 0));
}
// Passing -1 clears the selection and returns LB_ERR even though nothing failed.
int CListBox::SetCurSel(int nSelect) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}
int CListBox::SetSel(int nIndex, BOOL bSelect) {
    // This message takes the flag first and the index second; index -1 applies the flag to every
    // item.
    return static_cast<int>(SendMessage(LB_SETSEL, bSelect, nIndex));
}
int CListBox::GetSelCount() const {
    return static_cast<int>(SendMessage(LB_GETSELCOUNT, 0, 0));
}
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return static_cast<int>(
        SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
void CListBox::SetAnchorIndex(int nIndex) {
    SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex), 0);
}
int CListBox::GetAnchorIndex() const {
    return static_cast<int>(SendMessage(LB_GETANCHORINDEX, 0, 0));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
    // Both ends share one 32-bit value, so each must fit in 16 bits: items 2 to 5 travel as
    // 0x00050002.
    return static_cast<int>(SendMessage(LB_SELITEMRANGE, bSelect, MAKELONG(nFirstItem, nLastItem)));
}
// Use the returned index, since a sorted list may place the item anywhere.
int CListBox::AddString(LPCTSTR lpszItem) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) {
    return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex, 0));
}
// Index -1 appends, and the list is not sorted even when it has the sort style.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
    return static_cast<int>(
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT, 0, 0);
}
// Matches the beginning of items, ignoring case, and wraps round at the end; -1 searches from the
// top.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return static_cast<int>(
        SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return static_cast<int>(
        SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Zero ranks items as equal, so a sorted owner-drawn list without strings needs an override to get
// a real order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    return 0;
}
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Owner-draw messages that are handled here stop; the rest go on to the base class.
    if (platform::ui::ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
