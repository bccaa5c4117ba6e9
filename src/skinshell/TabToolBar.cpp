/*
 * Draws a row of items, each tied to a popup menu, and turns clicks into commands for the parent
 * window. Items stay in insertion order in m_items; GetItemRectByIndex derives their rectangles
 * from the widths, and painting and hit-testing both use it, so they stay in step. A pick from a
 * menu goes through ChangeMenuItemSelect, which stores the entry's text and id; a later click on
 * the item sends that id. Selection and pointer changes invalidate the bar, and OnPaint redraws
 * the items off-screen.
 */
#include "src/skinshell/TabToolBar.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/SkinResources.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/MouseTracking.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

namespace {

constexpr COLORREF kArrowKey = RGB(77, 83, 87);
constexpr COLORREF kLeftLine = RGB(80, 80, 80);
constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr int kTextHeight = 12;
constexpr int kIconTop = 3;
// The icon spans 3 to 25 below the item's top (3 + 22), so the text starts right under it.
constexpr int kTextTop = 25;
constexpr int kTextBottom = 41;
constexpr int kItemTop = 2;
constexpr int kItemBottomGap = 2;
constexpr int kNoParentWidth = 100;

CString MenuText(HMENU menu, UINT item, UINT flags) {
    char text[256] = {};
    ::GetMenuString(menu, item, text, sizeof text, flags);
    return CString(text);
}

}  // namespace

CTabToolBar::CTabToolBar() {
    const HINSTANCE previous = AfxGetResourceHandle();
    // LoadBitmap looks in the current resource module, so the handle is switched for this one load
    // and then put back for the rest of the program.
    AfxSetResourceHandle(skinshell::ResourceModule());
    m_bmpArrow.LoadBitmap(skinshell::IDB_DROP_ARROW);
    AfxSetResourceHandle(previous);
}

CTabToolBar::~CTabToolBar() {
    for (tagTabItem& item : m_items)
        if (item.hIcon) ::DestroyIcon(item.hIcon);
    m_items.clear();
    m_bmpArrow.DeleteObject();
}

void CTabToolBar::AddBarItem(HMENU menu, int width, HICON icon) {
    // A refused menu leaves the icon with the caller, since the bar destroys only icons held in
    // m_items.
    if (!menu || !::IsMenu(menu) || ::GetMenuItemCount(menu) < 1) return;
    tagTabItem item;
    item.hMenu = menu;
    item.nCmdID = ::GetMenuItemID(menu, 0);
    item.strText = MenuText(menu, 0, MF_BYPOSITION);
    item.nWidth = width;
    item.hIcon = icon;
    m_items.push_back(item);
}

void CTabToolBar::ChangeMenuItemSelect(HMENU menu, UINT item, UINT flags) {
    if (flags != 0 && flags != MF_BYPOSITION) return;
    for (tagTabItem& entry : m_items) {
        if (entry.hMenu != menu) continue;
        entry.strText = MenuText(menu, item, flags);
        // By position, the id must be looked up: position 2 becomes the id of the third entry. By
        // command, item already is the id.
        entry.nCmdID = flags == MF_BYPOSITION ? ::GetMenuItemID(menu, static_cast<int>(item)) : item;
        if (m_hWnd) Invalidate(TRUE);
        return;
    }
}

void CTabToolBar::FocuseItem(HMENU menu) {
    if (!menu) {
        m_nSelected = -1;
        if (m_hWnd) Invalidate(TRUE);
        return;
    }
    // A menu that no item holds leaves the selection as it was.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].hMenu != menu) continue;
        m_nSelected = static_cast<int>(i);
        if (m_hWnd) Invalidate(TRUE);
        return;
    }
}

// Like the setters below, this writes the shared scheme without repainting; a bar shows the change
// at its next paint.
void CTabToolBar::SetBarBk(COLORREF colour) {
    g_get_color_solution()->clrTabBarBk = colour;
}
void CTabToolBar::SetSelectedBk(COLORREF colour) {
    g_get_color_solution()->clrTabSelectedBk = colour;
}
void CTabToolBar::SetMouseOnBk(COLORREF colour) {
    g_get_color_solution()->clrTabMouseOnBk = colour;
}
void CTabToolBar::SetText(COLORREF colour) {
    g_get_color_solution()->clrTabText = colour;
}
void CTabToolBar::SetBorderSelected(COLORREF colour) {
    g_get_color_solution()->clrTabBorderSelected = colour;
}
void CTabToolBar::SetBorderMouseOn(COLORREF colour) {
    g_get_color_solution()->clrTabBorderMouseOn = colour;
}

CSize CTabToolBar::BarSize() const {
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    if (!parent) return CSize(kNoParentWidth, kBarHeight);
    CRect client;
    parent->GetClientRect(&client);
    return CSize(client.Width(), kBarHeight);
}

CSize CTabToolBar::CalcFixedLayout(BOOL, BOOL) {
    return BarSize();
}

CSize CTabToolBar::CalcLayout(DWORD, int) {
    return BarSize();
}

// Items lie side by side from kFirstItemLeft. With widths 60 and 80 and a client height of 80,
// index 1 gives left 10 + 60 = 70, right 150, top 2 and bottom 78. A false return leaves rect
// untouched.
bool CTabToolBar::GetItemRectByIndex(int index, CRect& rect) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
    CRect client;
    GetClientRect(&client);
    int left = kFirstItemLeft;
    for (int i = 0; i < index; ++i) left += m_items[static_cast<size_t>(i)].nWidth;
    rect.SetRect(left, kItemTop, left + m_items[static_cast<size_t>(index)].nWidth,
                 client.bottom - kItemBottomGap);
    return true;
}

bool CTabToolBar::HasArrow(const tagTabItem& item) {
    return item.hMenu && ::GetMenuItemCount(item.hMenu) > 1;
}

void CTabToolBar::DrawItemContent(CDC* pDC, const tagTabItem& item, const CRect& rect) {
    const tagColorSolution* colours = g_get_color_solution();
    const COLORREF oldText = pDC->SetTextColor(colours->clrTabText);
    if (item.hIcon) {
        // Centres the icon: width 60 gives d = 19 and an icon 22 wide, while width 61 also gives
        // 19 and stretches it to 23. With d at 0 or below the icon takes the whole item width, so
        // an item 20 wide squeezes it to 20.
        const int d = (rect.Width() - kIconSize) / 2;
        if (d > 0)
            ::DrawIconEx(pDC->GetSafeHdc(), rect.left + d, rect.top + kIconTop, item.hIcon,
                         rect.Width() - 2 * d, kIconSize, 0, nullptr, DI_NORMAL);
        else
            ::DrawIconEx(pDC->GetSafeHdc(), rect.left, rect.top + kIconTop, item.hIcon, rect.Width(),
                         kIconSize, 0, nullptr, DI_NORMAL);
    }
    const CRect textRect(rect.left, rect.top + kTextTop, rect.right, rect.top + kTextBottom);
    skinshell::DrawFixedFontText(pDC, item.strText, textRect, kTextHeight, colours->clrTabText, FALSE,
                                 kTextFormat);
    if (HasArrow(item) && m_bmpArrow.GetSafeHandle()) {
        BITMAP bm{};
        m_bmpArrow.GetBitmap(&bm);
        CDC arrowDC;
        arrowDC.CreateCompatibleDC(pDC);
        CBitmap* old = arrowDC.SelectObject(&m_bmpArrow);
        // The copy starts kArrowWidth from the right edge, where the strip that OnLButtonDown
        // tests for arrow clicks begins.
        pDC->TransparentBlt(rect.right - kArrowWidth, rect.top + (rect.Height() - bm.bmHeight) / 2,
                            bm.bmWidth, bm.bmHeight, &arrowDC, 0, 0, bm.bmWidth, bm.bmHeight, kArrowKey);
        arrowDC.SelectObject(old);
    }
    pDC->SetTextColor(oldText);
}

void CTabToolBar::DrawNormalItem(CDC* pDC, int index) {
    CRect rect;
    if (!pDC || !GetItemRectByIndex(index, rect)) return;
    pDC->FillSolidRect(&rect, g_get_color_solution()->clrTabBarBk);
    DrawItemContent(pDC, m_items[static_cast<size_t>(index)], rect);
}

void CTabToolBar::DrawHoverItem(CDC* pDC, int index) {
    CRect rect;
    if (!pDC || !GetItemRectByIndex(index, rect)) return;
    const tagColorSolution* colours = g_get_color_solution();
    // The hovered and selected backgrounds are covered by the bar colour: only the outline
    // marks the item.
    pDC->FillSolidRect(&rect, colours->clrTabBarBk);
    DrawItemContent(pDC, m_items[static_cast<size_t>(index)], rect);
    // Selection wins over hovering, so a selected item under the pointer keeps the selected
    // outline.
    const COLORREF outline =
        index == m_nSelected ? colours->clrTabBorderSelected : colours->clrTabBorderMouseOn;
    skinshell::DrawFrameRect(pDC, rect.left, rect.top, rect.right - 1, rect.bottom - 1, 1, outline);
}

BOOL CTabToolBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CTabToolBar::OnNcPaint() {}

void CTabToolBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    skinshell::CMemDC mem(&dc, &client);
    mem.FillSolidRect(&client, g_get_color_solution()->clrTabBarBk);
    // Hover is not stored: the pointer is read at paint time, and mouse moves and leaves merely
    // invalidate the bar.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        CRect rect;
        GetItemRectByIndex(i, rect);
        if (rect.PtInRect(cursor) || i == m_nSelected)
            DrawHoverItem(&mem, i);
        else
            DrawNormalItem(&mem, i);
    }
    skinshell::DrawSolidLine(&mem, 1, kLeftLine, client.left + 1, client.top, client.left + 1, client.bottom);
    skinshell::DrawSolidLine(&mem, 1, RGB(0, 0, 0), client.left, client.bottom - 1, client.right,
                             client.bottom - 1);
}

void CTabToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    Invalidate(TRUE);
    if (!m_bTracking) {
        // Notices are requested on the first move only; OnMouseLeave clears the flag so that the
        // next entry asks again.
        m_bTracking = true;
        platform::ui::RequestMouseNotices(m_hWnd);
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CTabToolBar::OnMouseLeave() {
    m_bTracking = false;
    Invalidate(TRUE);
}

void CTabToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // The menu loop and the parent's command handler can destroy this window, so the handle is
    // kept in a local and tested before members are touched again.
    const HWND self = m_hWnd;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CRect rect;
        GetItemRectByIndex(static_cast<int>(i), rect);
        const CRect arrow(rect.right - kArrowWidth, rect.top, rect.right, rect.bottom);
        const HMENU menu = m_items[i].hMenu;
        // The arrow strip lies inside the item, so it is tested first; an item whose menu has a
        // single entry treats that strip as part of itself.
        if (HasArrow(m_items[i]) && arrow.PtInRect(point)) {
            CPoint under(rect.left, rect.bottom);
            ClientToScreen(&under);
            CWnd* parent = GetParent();
            // TPM_RETURNCMD returns the picked id instead of sending WM_COMMAND; 0 means nothing
            // was picked, and the item then keeps its entry and the selection stays.
            const UINT chosen =
                static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, under.x, under.y, 0,
                                                   parent ? parent->m_hWnd : nullptr, nullptr));
            if (!::IsWindow(self)) return;
            if (chosen != 0) {
                m_nSelected = static_cast<int>(i);
                m_items[i].nCmdID = chosen;
                ChangeMenuItemSelect(menu, chosen, 0);
            }
        } else if (rect.PtInRect(point)) {
            m_nSelected = static_cast<int>(i);
            Invalidate(TRUE);
            if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, m_items[i].nCmdID, 0);
            if (!::IsWindow(self)) return;
        }
    }
    CControlBar::OnLButtonDown(nFlags, point);
}
