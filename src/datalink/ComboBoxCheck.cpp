/*
 * Paints a drop-down box and its list items itself, from records kept beside the list's own
 * strings. AddItem makes the record; OnPaint (closed box) and DrawItem (list item) fetch it by
 * index through ItemAt. The item under the pointer travels another way: the list's colour request
 * reaches WindowProc, TrackHotItem stores the new index and invalidates the affected rows, and
 * DrawItem outlines the row that matches m_nHotItem. Both drawing methods share the pens, brushes
 * and font made in the constructor.
 */
#include "src/datalink/ComboBoxCheck.h"

#include "platform/user/MessageLoop.h"
#include "platform/user/MouseTracking.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/Msg.h"

IMPLEMENT_DYNAMIC(CComboBoxCheck, CComboBox)

namespace {

constexpr COLORREF kRed = RGB(162, 8, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kHotOutline = RGB(141, 178, 227);

}  // namespace

CComboBoxCheck::CComboBoxCheck() {
    // A stock brush belongs to the system, so the plain handle is kept and nothing deletes it.
    m_hNullBrush = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    m_penRed.CreatePen(PS_SOLID, 1, kRed);
    m_brushRed.CreateSolidBrush(kRed);
    m_brushWhite.CreateSolidBrush(kWhite);
    // A positive height asks for 15 pixels of cell height, leading included, not of character
    // height.
    m_font.CreateFont(15, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

CComboBoxCheck::~CComboBoxCheck() {
    for (int i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
    m_items.RemoveAll();
}

// Records are found by their position in m_items, so that order has to match the list's order: in
// a sorting list, the index kept in nIndex could differ from the record's position.
void CComboBoxCheck::AddItem(CString text) {
    auto* item = new ComboItem;
    item->strText = text;
    item->strValue = text;
    item->nIndex = AddString(text);
    m_items.Add(item);
}

// Both "nothing" cases end as nullptr: GetCurSel gives -1 without a selection, and an itemID of
// all ones becomes -1 after DrawItem's cast.
const ComboItem* CComboBoxCheck::ItemAt(int index) const {
    if (index < 0 || index >= m_items.GetSize()) return nullptr;
    return m_items[index];
}

void CComboBoxCheck::RepaintParentRing() {
    CWnd* parent = GetParent();
    if (!parent) return;
    CRect rc;
    GetWindowRect(&rc);
    parent->ScreenToClient(&rc);
    // A box at (10,10)-(110,40) in the parent gives (8,8)-(112,42).
    rc.InflateRect(2, 2);
    parent->InvalidateRect(&rc, FALSE);
}

void CComboBoxCheck::TrackHotItem(HWND list) {
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(list, &pt);
    const LRESULT hit = ::SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    // A non-zero high word means the point lies outside the list's client area. The low word ends
    // at 65535, so a real index cannot equal kNoItem.
    const int item = HIWORD(hit) ? kNoItem : static_cast<int>(LOWORD(hit));
    // Invalidating a row makes the list paint, and painting asks for colours again. Without this
    // return each paint would cause the next.
    if (item == m_nHotItem) return;
    m_nLastHotItem = m_nHotItem;
    m_nHotItem = item;
    // Moving from item 2 to item 3 invalidates both rows; leaving the list from item 3 invalidates
    // row 3 alone.
    for (int index : {m_nLastHotItem, m_nHotItem}) {
        if (index == kNoItem) continue;
        RECT r{};
        if (::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) !=
            LB_ERR)
            ::InvalidateRect(list, &r, TRUE);
    }
}

LRESULT CComboBoxCheck::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The dropped list asks for its colours whenever it paints or the pointer moves over it.
    if (message == WM_CTLCOLORLISTBOX && lParam) TrackHotItem(reinterpret_cast<HWND>(lParam));
    const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
    // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so a selection made by code is caught here
    // and one made by the person in OnChildNotify. The base class runs first, so the repaint finds
    // the new selection.
    if (message == CB_SETCURSEL) {
        Invalidate(FALSE);  // the whole box: it draws its field itself
        RepaintParentRing();
    }
    return result;
}

BOOL CComboBoxCheck::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
        Invalidate(FALSE);
        RepaintParentRing();
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

// TRUE reports the background as done; OnPaint covers the whole client area, so skipping the erase
// avoids flicker.
BOOL CComboBoxCheck::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CComboBoxCheck::OnMouseMove(UINT nFlags, CPoint point) {
    // m_bHover stays 1 until OnMouseLeave, so the ring is invalidated once per entry and not at
    // each move.
    if (!m_bHover) {
        m_bHover = 1;
        platform::ui::RequestMouseNotices(m_hWnd);
        RepaintParentRing();
    }
    CComboBox::OnMouseMove(nFlags, point);
}

void CComboBoxCheck::OnMouseLeave() {
    m_bHover = 0;
    RepaintParentRing();
    CComboBox::OnMouseLeave();
}

void CComboBoxCheck::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bPressed = 1;
    RepaintParentRing();
    CComboBox::OnLButtonDown(nFlags, point);
}

void CComboBoxCheck::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bPressed = 0;
    RepaintParentRing();
    CComboBox::OnLButtonUp(nFlags, point);
}

void CComboBoxCheck::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&paint, client);
    const int saved = mem.SaveDC();

    // Red frame, white field.
    mem.SelectObject(&m_penRed);
    mem.SelectObject(&m_brushRed);
    mem.Rectangle(&client);
    CRect field = client;
    // The red rectangle stays visible as a frame 2 pixels wide; a 200x30 box keeps a white field
    // of (2,2)-(198,28).
    field.DeflateRect(2, 2);
    mem.FillRect(&field, &m_brushWhite);

    // The selected entry's text.
    if (const ComboItem* item = ItemAt(GetCurSel())) {
        mem.SelectObject(&m_font);
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(item->clrText);
        CRect text(client.left + 3, client.top, client.right - kButtonWidth, client.bottom);
        mem.DrawText(item->strText, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }

    // The drop button: red, with a white triangle outlined in black.
    CRect button(client.right - kButtonWidth, client.top, client.right, client.bottom);
    mem.FillRect(&button, &m_brushRed);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    mem.SelectObject(&black);
    mem.SelectObject(&m_brushWhite);
    // For a 200x30 box the button starts at x = 168, and the triangle's corners are (175,10),
    // (193,10) and (184,23).
    POINT triangle[3] = {{button.left + 7, button.top + 10},
                         {button.right - 7, button.top + 10},
                         {button.left + button.Width() / 2, button.bottom - 7}};
    mem.Polygon(triangle, 3);
    // Puts the former pen back before the local pen is destroyed, since a pen still selected into
    // a DC cannot be deleted.
    mem.RestoreDC(saved);
}

void CComboBoxCheck::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Only list items: the closed box is painted by OnPaint.
    if (lpDrawItemStruct->CtlType != ODT_COMBOBOX || (lpDrawItemStruct->itemState & ODS_COMBOBOXEDIT)) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int saved = dc->SaveDC();
    CRect rc(lpDrawItemStruct->rcItem);
    dc->FillRect(&rc, &m_brushWhite);
    if (lpDrawItemStruct->itemState & ODS_SELECTED) RepaintParentRing();
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    if (index == m_nHotItem) {
        CPen outline(PS_SOLID, 1, kHotOutline);
        dc->SelectObject(&outline);
        // RoundRect fills with the current brush; the null brush keeps the white already painted.
        dc->SelectObject(CBrush::FromHandle(m_hNullBrush));
        dc->RoundRect(&rc, CPoint(5, 5));
        dc->SelectObject(&m_penRed);  // the outline pen is released before it goes
    }
    if (const ComboItem* item = ItemAt(index)) {
        dc->SelectObject(&m_font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(item->clrText);
        CRect text(rc.left + 2, rc.top, rc.right - 30, rc.bottom);
        dc->DrawText(item->strText, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    // The DC is lent by the list, so it goes back with its own font, colours and pen.
    dc->RestoreDC(saved);
}

// Reads no record: with variable-height items the list can ask during AddString, before AddItem
// has stored the record.
void CComboBoxCheck::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = kItemHeight;
    lpMeasureItemStruct->itemWidth = 400;
}
