/*
 * Gives MFC code a typed face over the combo box window: each operation becomes one CB_ or
 * clipboard message, and the answer is cast back to the type the caller expects. The object holds
 * no items or selection of its own, so the window must exist before these calls mean anything.
 * Failures come back as the control's negative codes, such as CB_ERR, and aren't turned into
 * exceptions. Owner-draw requests travel the other way, from the parent through OnChildNotify to
 * virtual methods.
 */
#include "platform/afx/ComboBox.h"

#include "platform/afx/OwnerDraw.h"

#include "platform/core/CString.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

// ---------------------------------------------------------------------------------------
// CComboBox.

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window class must be registered before it is named in the creation call below, or
    // creation would fail.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const {
    return static_cast<int>(SendMessage(CB_GETCOUNT, 0, 0));
}
int CComboBox::GetCurSel() const {
    return static_cast<int>(SendMessage(CB_GETCURSEL, 0, 0));
}
int CComboBox::SetCurSel(int nSelect) {
    // Passing -1 clears the selection; the message then answers CB_ERR although it did its work.
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}
DWORD CComboBox::GetEditSel() const {
    // Both ends arrive in one value: start in the low word, end in the high word. A selection from
    // 2 to 5 reads as 0x00050002.
    return static_cast<DWORD>(SendMessage(CB_GETEDITSEL, 0, 0));
}
BOOL CComboBox::LimitText(int nMaxChars) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars), 0));
}
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
    // The positions are packed as two 16-bit words, start low and end high, so -1 travels as
    // 0xFFFF.
    return static_cast<BOOL>(
        SendMessage(CB_SETEDITSEL, 0, MAKELONG(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const {
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
// No size is passed, so the caller's buffer must hold GetLBTextLen plus one for the terminator.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    return static_cast<int>(
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int n = GetLBTextLen(nIndex);
    // A negative length means a bad index; it must be caught before it is used as a size.
    if (n < 0) {
        rString.Empty();
        return;
    }
    // An owner-draw box without strings answers CB_GETLBTEXT with the item's data, a full
    // ULONG_PTR, so the buffer never gets smaller than that. On a 64-bit build a length of 3 gives
    // 9 bytes and a length of 20 gives 21.
    std::string buffer(static_cast<size_t>(std::max<int>(n, sizeof(ULONG_PTR))) + 1, '\0');
    GetLBText(nIndex, buffer.data());
    rString = buffer.c_str();
}
int CComboBox::GetLBTextLen(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}
// Index -1 addresses the selection field rather than a list item.
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(
        SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(cyItemHeight)));
}
int CComboBox::GetItemHeight(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}
// Matches the whole string, where FindString accepts a prefix. For both, a start of -1 searches
// from the first item.
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                        reinterpret_cast<LPARAM>(lpszFind)));
}
int CComboBox::SetExtendedUI(BOOL bExtended) {
    return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, bExtended, 0));
}
BOOL CComboBox::GetExtendedUI() const {
    return static_cast<BOOL>(SendMessage(CB_GETEXTENDEDUI, 0, 0));
}
void CComboBox::GetDroppedControlRect(LPRECT lprect) const {
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
BOOL CComboBox::GetDroppedState() const {
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE, 0, 0));
}
int CComboBox::GetDroppedWidth() const {
    return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH, 0, 0));
}
int CComboBox::SetDroppedWidth(UINT nWidth) {
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth, 0));
}
int CComboBox::GetTopIndex() const {
    return static_cast<int>(SendMessage(CB_GETTOPINDEX, 0, 0));
}
int CComboBox::SetTopIndex(int nIndex) {
    return static_cast<int>(SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0));
}
int CComboBox::GetHorizontalExtent() const {
    return static_cast<int>(SendMessage(CB_GETHORIZONTALEXTENT, 0, 0));
}
void CComboBox::SetHorizontalExtent(UINT nExtent) {
    SendMessage(CB_SETHORIZONTALEXTENT, nExtent, 0);
}
void CComboBox::ShowDropDown(BOOL bShowIt) {
    SendMessage(CB_SHOWDROPDOWN, bShowIt, 0);
}
int CComboBox::AddString(LPCTSTR lpszString) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) {
    return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex, 0));
}
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT, 0, 0);
}
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
// Deletes the selected text in the edit part; emptying the list is the work of ResetContent.
void CComboBox::Clear() {
    SendMessage(WM_CLEAR, 0, 0);
}
void CComboBox::Copy() {
    SendMessage(WM_COPY, 0, 0);
}
void CComboBox::Cut() {
    SendMessage(WM_CUT, 0, 0);
}
void CComboBox::Paste() {
    SendMessage(WM_PASTE, 0, 0);
}

// Empty defaults: an owner-draw box overrides what its style calls for, while other boxes never
// need them.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    // Zero means equal, so without an override no item sorts before another.
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Owner-draw messages are tried first; whatever isn't handled there goes on to the ordinary
    // notification path.
    if (platform::ui::ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
