/*
 * Ties a heap-allocated record to each list item through the item data pointer, and paints items
 * from those records. InsertItem creates a record and DeleteItem frees it; RemoveAll works through
 * DeleteItem. Clearing has to happen while the window still exists, because the records can only
 * be reached through it.
 */
#include "src/chipdist/ListBoxEBX.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"

IMPLEMENT_DYNAMIC(CListBoxEBX, CListBox)

CListBoxEBX::CListBoxEBX() = default;

CListBoxEBX::~CListBoxEBX() {
    if (GetSafeHwnd()) RemoveAll();
}

int CListBoxEBX::InsertItem(LPCTSTR text, int index, COLORREF background, COLORREF textColor, UINT format1,
                            UINT format2, BOOL enabled, DWORD_PTR value) {
    // An index equal to the count is allowed and appends.
    if (!GetSafeHwnd() || index < 0 || index > GetCount()) return -1;
    const int at = InsertString(index, text);
    if (at < 0) return -1;
    auto* record = new ItemRecord{background, textColor, format1, format2, enabled, value};
    // If the record cannot be attached, both the record and the new string are removed, so no item
    // stays behind without its colours.
    if (SetItemDataPtr(at, record) == LB_ERR) {
        delete record;
        DeleteString(static_cast<UINT>(at));
        return -1;
    }
    return at;
}

CListBoxEBX::ItemRecord* CListBoxEBX::GetItemRecord(int index) const {
    if (!GetSafeHwnd()) return nullptr;
    if (index == -1) index = GetCurSel();
    if (index < 0 || index >= GetCount()) return nullptr;
    void* data = GetItemDataPtr(index);
    // Item data of -1 is the list box's error value, not a pointer, and must not reach a caller
    // that would dereference it.
    return data == reinterpret_cast<void*>(-1) ? nullptr : static_cast<ItemRecord*>(data);
}

int CListBoxEBX::DeleteItem(int index) {
    if (!GetSafeHwnd()) return 0;
    if (index == -1) index = GetCurSel();
    if (index < 0 || index >= GetCount()) return 0;
    // The record is fetched before the string goes, since afterwards the index would name the next
    // item. It is freed only once the deletion succeeded, so a surviving item keeps a valid
    // record.
    ItemRecord* record = GetItemRecord(index);
    if (DeleteString(static_cast<UINT>(index)) == LB_ERR) return 0;
    delete record;
    return 1;
}

void CListBoxEBX::RemoveAll() {
    // Stops at the first failed deletion; otherwise the count would never fall and the loop would
    // not end.
    while (GetSafeHwnd() && GetCount() > 0)
        if (!DeleteItem(0)) break;
}

// With a fixed height of 12 the result is 18. With neither a fixed height nor a window it is 6,
// the padding alone.
int CListBoxEBX::ItemHeight() {
    if (m_nFixedHeight != 0 || !GetSafeHwnd()) return m_nFixedHeight + 6;
    CClientDC dc(this);
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    CRect rc(0, 0, 0, 0);
    dc.DrawText("M", 1, &rc, DT_CALCRECT);
    // The old font goes back before the device context is released.
    if (old) dc.SelectObject(old);
    return rc.Height() + 6;
}

void CListBoxEBX::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(ItemHeight());
}

void CListBoxEBX::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // An empty list box that has the focus asks for item -1 to be drawn; there is nothing to paint
    // then.
    if (static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
    const ItemRecord* record = GetItemRecord(static_cast<int>(lpDrawItemStruct->itemID));
    if (!record) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    // Filling the whole item first also wipes focus rectangles left from an earlier draw.
    dc->FillSolidRect(&rc, record->background);
    CString text;
    GetText(static_cast<int>(lpDrawItemStruct->itemID), text);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(record->text);
    CRect inner = rc;
    inner.DeflateRect(2, 2);
    // DT_SINGLELINE is always added because DT_VCENTER works only on single-line text.
    dc->DrawText(text, &inner, record->format2 | DT_SINGLELINE | record->format1);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    if ((lpDrawItemStruct->itemAction & ODA_FOCUS) && (lpDrawItemStruct->itemState & ODS_FOCUS)) {
        dc->DrawFocusRect(&rc);
        CRect in = rc;
        in.DeflateRect(1, 1);
        dc->DrawFocusRect(&in);
    }
}

void CListBoxEBX::OnDestroy() {
    // Must precede the base handler, while the items and their data can still be read.
    RemoveAll();
    CListBox::OnDestroy();
}

const platform::ui::MessageTable* CListBoxEBX::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CListBoxEBX>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CListBoxEBX::OnSysColorChangeMessage>(WM_SYSCOLORCHANGE),
    };
    static const platform::ui::MessageTable kTable(kEntries, CListBox::GetMessageTable());
    return &kTable;
}

LRESULT CListBoxEBX::OnSysColorChangeMessage(WPARAM, LPARAM) {
    const LRESULT result = Default();
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return result;
}
