/*
 * Keeps and draws the texts of an owner-drawn list box. AppendString stores the address of a heap
 * copy as the item's data, and DrawItem and DeleteItem find the copy again by looking for that
 * address among the copies held. SetColor only stores the colours, so they show when items are
 * next drawn.
 */
#include "src/legacyctl/MyListBox.h"

#include "platform/afx/OwnerDraw.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>

namespace {
constexpr int kTextLeft = 4;
constexpr int kTextTop = 1;
constexpr int kTextRightMargin = 4;
}  // namespace

CMyListBox::~CMyListBox() = default;

void CMyListBox::SetColor(COLORREF back, COLORREF selected, COLORREF text) {
    m_clrBack = back;
    m_clrSelected = selected;
    m_clrText = text;
}

int CMyListBox::AppendString(const CString& text) {
    const int index = AddString(text);
    if (index < 0) return index;
    auto copy = std::make_unique<CString>(text);
    // The item holds the CString's own address. Moving the unique_ptr, or the vector growing
    // later, leaves the string where it is, so that address stays valid.
    if (SetItemData(index, reinterpret_cast<DWORD_PTR>(copy.get())) == LB_ERR) return LB_ERR;
    m_copies.push_back(std::move(copy));
    return index;
}

// Compares the data as a number and never follows it, so a value set by other code does no harm.
// The search is linear and runs for each item drawn.
const CString* CMyListBox::OwnedText(DWORD_PTR data) const {
    if (!data) return nullptr;
    for (const auto& copy : m_copies)
        if (reinterpret_cast<DWORD_PTR>(copy.get()) == data) return copy.get();
    return nullptr;
}

void CMyListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) {
    if (lpDeleteItemStruct) {
        const DWORD_PTR data = lpDeleteItemStruct->itemData;
        auto owned =
            std::find_if(m_copies.begin(), m_copies.end(), [data](const std::unique_ptr<CString>& c) {
                return reinterpret_cast<DWORD_PTR>(c.get()) == data;
            });
        if (owned != m_copies.end()) m_copies.erase(owned);
    }
    CListBox::DeleteItem(lpDeleteItemStruct);
}

void CMyListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Windows also asks an empty owner-drawn list to draw, for its focus, when there is no item to
    // show.
    if (!lpDrawItemStruct || GetCount() <= 0) return;
    CDC* target = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    if (!target || item.IsRectEmpty()) return;

    CDC mem;
    mem.CreateCompatibleDC(target);
    CBitmap picture;
    // Made compatible with the target, because a new memory DC holds a monochrome bitmap and would
    // yield another one.
    picture.CreateCompatibleBitmap(target, item.Width(), item.Height());
    CBitmap* oldBitmap = mem.SelectObject(&picture);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    mem.FillSolidRect(0, 0, item.Width(), item.Height(), selected ? m_clrSelected : m_clrBack);
    if (const CString* text = OwnedText(lpDrawItemStruct->itemData)) {
        // A new memory DC starts with the system font, so the list's current font is carried over.
        CFont* oldFont = mem.SelectObject(target->GetCurrentFont());
        const int oldMode = mem.SetBkMode(TRANSPARENT);
        const COLORREF oldColour = mem.SetTextColor(m_clrText);
        CRect textRect(kTextLeft, kTextTop, item.Width() - kTextRightMargin, item.Height());
        mem.DrawText(*text, text->GetLength(), &textRect, DT_VCENTER | DT_PATH_ELLIPSIS);
        mem.SetTextColor(oldColour);
        mem.SetBkMode(oldMode);
        mem.SelectObject(oldFont);
    }
    target->BitBlt(item.left, item.top, item.Width(), item.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before picture is destroyed, as GDI does not delete a
    // selected bitmap.
    mem.SelectObject(oldBitmap);
}

void CMyListBox::PreSubclassWindow() {
    ModifyStyle(LBS_SORT, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED);
    CListBox::PreSubclassWindow();
}

BOOL CMyListBox::OnEraseBkgnd(CDC* pDC) {
    const int count = GetCount();
    if (count <= 0 || !pDC) return TRUE;
    CRect client;
    GetClientRect(&client);
    // Items share one height, so item 0 stands for all: 5 items of 16 in a client 200 high fill
    // only rows 80 to 200. DrawItem covers the item rows itself, and erasing them first would
    // flicker.
    const int itemsHeight = count * GetItemHeight(0);
    if (itemsHeight < client.Height())
        pDC->FillSolidRect(CRect(client.left, client.top + itemsHeight, client.right, client.bottom),
                           m_clrBack);
    return TRUE;
}
