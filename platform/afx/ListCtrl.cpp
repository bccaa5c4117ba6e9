/*
 * Turns method calls on a list view object into LVM_ messages to its window and casts the replies
 * back to typed results. The short overloads of SetItem, InsertItem, SetItemState, InsertColumn
 * and HitTest build the control's structure on the stack and pass it to the overload that sends
 * the message, so the structure lives only for that one synchronous call. Rows and settings stay
 * in the window, which therefore has to exist before the other methods are used. Owner-draw
 * messages travel the opposite way, from the parent back through OnChildNotify.
 */
#include "platform/afx/ListCtrl.h"

#include "platform/afx/Edit.h"
#include "platform/afx/OwnerDraw.h"

#include "platform/controls/ImageList.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

// ---------------------------------------------------------------------------------------
// CListCtrl.

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // SysListView32 has to be a registered window class before a window of it can be created, so
    // this comes first, here and in CreateEx.
    platform::ui::RegisterStandardControls();
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    platform::ui::RegisterStandardControls();
    return CWnd::CreateEx(dwExStyle, "SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

COLORREF CListCtrl::GetBkColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR));
}
BOOL CListCtrl::SetBkColor(COLORREF cr) {
    return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
}
COLORREF CListCtrl::GetTextColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR));
}
BOOL CListCtrl::SetTextColor(COLORREF cr) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)));
}
COLORREF CListCtrl::GetTextBkColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR));
}
BOOL CListCtrl::SetTextBkColor(COLORREF cr) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}

// The result is the image list in use before this call, not the new one, so a caller that owned
// the old list can still dispose of it.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    auto old =
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                                 reinterpret_cast<LPARAM>(pImageList->GetSafeHandle())));
    return CImageList::FromHandle(old);
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}
// pItem is both request and reply: the caller sets mask, iItem and iSubItem to say what to fetch,
// and the control fills in the fields named by mask.
BOOL CListCtrl::GetItem(LVITEM* pItem) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CListCtrl::SetItem(const LVITEM* pItem) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

// All arguments are copied into the structure, but the control applies just the fields named in
// nMask. With LVIF_PARAM, for instance, the text, image and state arguments are ignored and may be
// null or zero.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    LVITEM lv{};
    lv.mask = nMask;
    lv.iItem = nItem;
    lv.iSubItem = nSubItem;
    // The structure has a single non-const text pointer for reading and writing alike; a set
    // message only reads through it, which is what makes the cast acceptable.
    lv.pszText = const_cast<LPSTR>(lpszItem);
    lv.iImage = nImage;
    lv.state = nState;
    lv.stateMask = nStateMask;
    lv.lParam = lParam;
    return SetItem(&lv);
}

UINT CListCtrl::GetCallbackMask() const {
    return static_cast<UINT>(SendMessage(LVM_GETCALLBACKMASK));
}
BOOL CListCtrl::SetCallbackMask(UINT nMask) {
    return static_cast<BOOL>(SendMessage(LVM_SETCALLBACKMASK, nMask));
}

// The search starts after nItem, so -1 takes in row 0. The result is -1 when no further row
// matches nFlags.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(
        SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nFlags)));
}

// Positions are item index + 1, so that null ends the walk, as MFC's are.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    // With rows 2 and 5 selected this finds 2 and returns position 3. With no selection, -1 + 1
    // gives 0, the null position.
    int i = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 1));
}

// Undoes the + 1 to get the row to return, then moves pos on. With rows 2 and 5 selected, position
// 3 returns 2 and becomes 6; the next call returns 5 and makes pos null. Test pos before calling:
// a null one returns -1 and starts the walk again from the top.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int i = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    // The following row is looked up before the current one is returned, so pos already holds a
    // fixed index. Deleting or inserting rows during the walk shifts the rows but not pos.
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
    return i;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (!lpRect) return FALSE;
    // The left field carries the request in, saying which part of the row is wanted, and is
    // overwritten by the answer. That is why a null lpRect is refused above.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) {
    // The message takes its input in the rectangle itself: the wanted area in left and the column
    // in top. Both must be set before sending, and the control replaces them with the result.
    RECT r{nArea, iSubItem, 0, 0};
    BOOL ok = static_cast<BOOL>(
        SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&r)));
    // ref is left untouched on failure, so the request values in r do not reach the caller as if
    // they were coordinates.
    if (ok) ref = r;
    return ok;
}

BOOL CListCtrl::SetItemPosition(int nItem, POINT pt) {
    // The 32 form of the message takes a pointer to the point, so coordinates are not squeezed
    // into 16 bits each.
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMPOSITION32, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&pt)));
}
BOOL CListCtrl::GetItemPosition(int nItem, LPPOINT lpPoint) const {
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMPOSITION, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpPoint)));
}
int CListCtrl::GetStringWidth(LPCTSTR lpsz) const {
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(lpsz)));
}
CEdit* CListCtrl::GetEditControl() const {
    return FromHandleAs<CEdit>(reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)));
}
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return static_cast<BOOL>(
        SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
int CListCtrl::GetColumnWidth(int nCol) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
}
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    // Just the low 16 bits of cx are sent: 120 goes through as it is, and -1 travels as 0xFFFF.
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(static_cast<WORD>(cx), 0)));
}

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) {
    // A negative count means "all columns", and the number is then taken from the header control.
    // The caller must have sized piArray for that many entries, as nothing here can check it.
    if (iCount < 0) {
        CHeaderCtrl* header = GetHeaderCtrl();
        // A list with no header control asks for zero entries instead of calling through a null
        // pointer.
        iCount = header ? header->GetItemCount() : 0;
    }
    return static_cast<BOOL>(
        SendMessage(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}
BOOL CListCtrl::SetColumnOrderArray(int iCount, LPINT piArray) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return FromHandleAs<CHeaderCtrl>(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}

BOOL CListCtrl::GetViewRect(LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(lpRect)));
}
int CListCtrl::GetTopIndex() const {
    return static_cast<int>(SendMessage(LVM_GETTOPINDEX));
}
int CListCtrl::GetCountPerPage() const {
    return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE));
}
BOOL CListCtrl::GetOrigin(LPPOINT lpPoint) const {
    return static_cast<BOOL>(SendMessage(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(lpPoint)));
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
}

// Only the bits in nMask change. State 0 with mask LVIS_SELECTED deselects the row and leaves its
// focus and check box alone. The row is named by the message's own argument, so iItem is not
// filled in.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM lv{};
    lv.state = nState;
    lv.stateMask = nMask;
    return SetItemState(nItem, &lv);
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(
        SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
}

// Returns the text of one cell whatever its length, up to a buffer of 1 << 20 characters. The
// overload taking a caller's buffer makes a single attempt instead.
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // Grows the buffer until the text fits, as MFC's does.
    for (int size = 256;; size *= 2) {
        std::string buffer(static_cast<size_t>(size), '\0');
        LVITEM lv{};
        lv.iSubItem = nSubItem;
        lv.pszText = buffer.data();
        lv.cchTextMax = size;
        int n = static_cast<int>(
            SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&lv)));
        // A length close to the buffer size may mean the text was cut, so it is fetched again with
        // twice the room. At size 256 a length of 253 is accepted and 254 leads to a second try
        // with 512. The upper limit ends the loop and returns what was read by then.
        if (n < size - 2 || size >= (1 << 20)) {
            // Drops the unused zero bytes, so that the string's length is that of the text and not
            // of the buffer.
            buffer.resize(static_cast<size_t>(n));
            return CString(std::move(buffer));
        }
    }
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    LVITEM lv{};
    lv.iSubItem = nSubItem;
    lv.pszText = lpszText;
    lv.cchTextMax = nLen;
    return static_cast<int>(
        SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&lv)));
}

// nItem goes in the message argument and nSubItem in the structure; subitem 0 is the row's own
// label.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM lv{};
    lv.iSubItem = nSubItem;
    lv.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&lv)));
}

void CListCtrl::SetItemCount(int nItems) {
    SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems), 0);
}
BOOL CListCtrl::SetItemCountEx(int iCount, DWORD dwFlags) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(iCount), static_cast<LPARAM>(dwFlags)));
}

// LVIF_PARAM alone is passed, so the null text and the zeros beside it do not disturb the row's
// label, image or state.
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    // Starts from zeros because the outcome of GetItem is not looked at. A result of 0 can
    // therefore be a stored zero as well as a row that was not found.
    LVITEM lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = nItem;
    GetItem(&lv);
    return static_cast<DWORD_PTR>(lv.lParam);
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT));
}
int CListCtrl::GetSelectionMark() {
    return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK));
}
int CListCtrl::SetSelectionMark(int iIndex) {
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex));
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    // The zero mask makes the control replace the whole set of extended styles. To add one style,
    // combine it with GetExtendedStyle() first, or the others are switched off.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}
DWORD CListCtrl::GetExtendedStyle() {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}
int CListCtrl::GetHotItem() {
    return static_cast<int>(SendMessage(LVM_GETHOTITEM));
}
int CListCtrl::SetHotItem(int iIndex) {
    return static_cast<int>(SendMessage(LVM_SETHOTITEM, static_cast<WPARAM>(iIndex)));
}

BOOL CListCtrl::GetCheck(int nItem) const {
    // The state image number sits in bits 12 to 15, where 1 is the empty box and 2 the ticked one.
    // A state of 0x2000 shifts down to 2 and reads as checked; 0, a row with no box, reads as
    // unchecked.
    UINT image = (GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12);
    return image == 2 ? TRUE : FALSE;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
    // The macro moves the image number back up to bit 12, giving 0x2000 for checked and 0x1000 for
    // unchecked. The mask keeps selection and focus unchanged.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// The result is the index the row really got, or -1 on failure. In a sorting list it can differ
// from the requested one, so use it for later calls on the row.
int CListCtrl::InsertItem(const LVITEM* pItem) {
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
    LVITEM lv{};
    lv.mask = nMask;
    lv.iItem = nItem;
    lv.pszText = const_cast<LPSTR>(lpszItem);
    lv.state = nState;
    lv.stateMask = nStateMask;
    lv.iImage = nImage;
    lv.lParam = lParam;
    return InsertItem(&lv);
}

BOOL CListCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    return static_cast<int>(
        SendMessage(LVM_FINDITEM, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    // Zeroed first, so that the flags start from a known value; the row index is the result, and
    // the flags say which part of it was hit.
    LVHITTESTINFO info{};
    info.pt = pt;
    int i = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return i;
}

int CListCtrl::SubItemHitTest(LPLVHITTESTINFO pInfo) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}

BOOL CListCtrl::Scroll(CSize size) {
    return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
}
BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
}
BOOL CListCtrl::Arrange(UINT nCode) {
    return static_cast<BOOL>(SendMessage(LVM_ARRANGE, nCode));
}
CEdit* CListCtrl::EditLabel(int nItem) {
    return FromHandleAs<CEdit>(
        reinterpret_cast<HWND>(SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(nItem))));
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

// Heading and alignment are sent in every case, while width and subitem are sent only when given.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = const_cast<LPSTR>(lpszColumnHeading);
    col.fmt = nFormat;
    // -1 stands for "not given": the bit stays out of the mask and the control uses its own
    // default. A width of 0 is a real value and makes a hidden column.
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &col);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
}
BOOL CListCtrl::Update(int nItem) {
    return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem)));
}

// pfnCompare receives the item data of the two rows, not their indexes, so each row needs data
// that identifies it, set with SetItemData or on insertion.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
}
// Here pfnCompare receives the current row indexes, so it can compare cell text without help from
// item data.
BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMSEX, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The parent is sent the owner-draw messages and offers them back to the list here. TRUE tells
    // it that the message has been dealt with; whatever is not owner-draw goes on to the base
    // class.
    if (platform::ui::ReflectOwnerDraw(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
