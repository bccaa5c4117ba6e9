/*
 * Keeps a tab row usable when it is wider than its space by showing a run of its tabs and
 * scrolling that run with two arrows. m_items holds the whole list, the tab window holds the tabs
 * from m_nFirst on, and an absolute index is a tab-window index plus m_nFirst. Appends go straight
 * to both, while scrolling and inserts into the shown part go through move_tab_item, which refills
 * the tab window from the list. calc_width drives the decisions: my_movewindow uses it to choose
 * the layout, OnLButtonUp to stop scrolling. Create must come first, since placing and measuring
 * need the windows.
 */
#include "TabWndMoving.h"

#include "src/appstate/GlobalState.h"
#include "src/widgets/GridTab.h"
#include "src/widgets/TabWnd.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CTabWnd_Moving, CWnd)

namespace {
constexpr UINT kOwnWindowId = 333333;
constexpr int kArrowStripWidth = 30;
constexpr int kTabPadding = 15;
}  // namespace

CTabWnd_Moving::CTabWnd_Moving(bool bGrid) : m_pTab(bGrid ? new CmyGridTab : new CTabWnd) {}

CTabWnd_Moving::~CTabWnd_Moving() {
    delete m_pTab;  // destroys the tab window
    m_pTab = nullptr;
    // The tab window is a sibling, not a child, so the two windows are ended separately.
    if (m_hWnd) DestroyWindow();
}

BOOL CTabWnd_Moving::Create(CRect rect, CWnd* pParentWnd, UINT nID, LPCSTR lpszClassName) {
    // This fixed size lasts until my_movewindow places the tab window; rect goes to the own
    // window.
    m_pTab->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 24), pParentWnd, nID);
    m_pTab->SetDirection(0);
    m_pTab->SetTabColor(g_MyUiColor[0], g_MyUiColor[19]);
    m_pTab->SetTabBtnTextColor(g_MyUiColor[21], g_MyUiColor[21]);
    return CWnd::Create(lpszClassName, nullptr, WS_CHILD | WS_VISIBLE, rect, pParentWnd, kOwnWindowId);
}

// This overload hides the ones inherited from CWnd, which is why my_movewindow has to write
// CWnd::MoveWindow for the own window.
void CTabWnd_Moving::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    CWnd::MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                     bRepaint);
}

// Picks one of three layouts, and does nothing until both windows exist. With captions of 40 and
// 60 pixels calc_width(0) is 15 + 55 + 75 = 145, so a width of 145 still fits and 144 brings the
// arrows.
void CTabWnd_Moving::my_movewindow(CRect rect) {
    if (!m_hWnd || !m_pTab || !m_pTab->m_hWnd) return;
    const int w = rect.Width();
    const int h = rect.Height();
    if (w <= 0 || h <= 0) {
        CWnd::MoveWindow(0, 0, 0, 0, TRUE);
        m_pTab->MoveWindow(0, 0, 0, 0, TRUE);
    } else if (!is_need_show_self(w)) {
        CWnd::MoveWindow(0, 0, 0, 0, TRUE);
        m_pTab->MoveWindow(&rect, TRUE);
        // There is room for the full list now, so scrolling is undone and the refill brings back
        // the leading tabs that were left out.
        m_nFirst = 0;
        move_tab_item();
    } else {
        CWnd::MoveWindow(rect.left, rect.top, kArrowStripWidth, h, TRUE);
        m_pTab->MoveWindow(rect.left + kArrowStripWidth, rect.top,
                           rect.right - (rect.left + kArrowStripWidth), h, TRUE);
    }
}

// ---- Items ---------------------------------------------------------------------------------

int CTabWnd_Moving::InsertItem(int nItem, TCITEM* pItem) {
    if (!pItem || nItem < 0) return 0;
    const tagTTCITEM rec = widgets::MakeTabRecord(*pItem);
    // An index past the end counts as an append: with 3 tabs, index 7 stores the new one in
    // m_items at 3.
    if (nItem >= static_cast<int>(m_items.size())) {
        m_pTab->InsertItem(nItem, pItem);
        m_items.push_back(rec);
    } else {
        m_items.insert(m_items.begin() + nItem, rec);
        // With m_nFirst at 3, an insert at 1 moves the first shown tab from index 3 to 4, so
        // raising m_nFirst is enough and the tab window needs no refill.
        if (nItem < m_nFirst)
            ++m_nFirst;  // the same tabs stay shown
        else
            move_tab_item();
    }
    return 1;
}

int CTabWnd_Moving::InsertItem(int nItem, LPCSTR lpszItem) {
    if (!lpszItem) return 0;
    TCITEM item{};
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(nItem, &item);
}

void CTabWnd_Moving::DeleteAllItems() {
    m_pTab->DeleteAllItems();
    init_tab();
}

// The offset has to go together with the list: an m_nFirst left at 4 would make GetCurSel report
// new tabs 4 too high.
void CTabWnd_Moving::init_tab() {
    m_nSel = 0;
    m_nFirst = 0;
    m_items.clear();
}

int CTabWnd_Moving::GetItemCount() const {
    return m_pTab->GetItemCount();
}

int CTabWnd_Moving::GetCurSel() const {
    return m_pTab->GetCurSel() + m_nFirst;
}

int CTabWnd_Moving::SetCurSel(int nItem) {
    // With m_nFirst at 3, absolute tab 5 is number 2 in the tab window. OnTabSelChange then reads
    // the selection back, so m_nSel follows what the tab window took.
    const int previous = m_pTab->SetCurSel(nItem - m_nFirst);
    OnTabSelChange();
    return previous;
}

void CTabWnd_Moving::OnTabSelChange() {
    m_nSel = GetCurSel();
}

CmyGridTab* CTabWnd_Moving::GridTab() const {
    // Goes by the object's run-time class; the null result is what turns the four border setters
    // into no-ops for a plain tab window.
    return m_pTab && m_pTab->IsKindOf(RUNTIME_CLASS(CmyGridTab)) ? static_cast<CmyGridTab*>(m_pTab) : nullptr;
}

void CTabWnd_Moving::set_border_left(bool on) {
    if (CmyGridTab* grid = GridTab()) grid->set_border_left(on);
}
void CTabWnd_Moving::set_border_right(bool on) {
    if (CmyGridTab* grid = GridTab()) grid->set_border_right(on);
}
void CTabWnd_Moving::set_border_top(bool on) {
    if (CmyGridTab* grid = GridTab()) grid->set_border_top(on);
}
void CTabWnd_Moving::set_border_bottom(bool on) {
    if (CmyGridTab* grid = GridTab()) grid->set_border_bottom(on);
}

BOOL CTabWnd_Moving::IsWindowVisibleMy() const {
    return m_pTab ? m_pTab->IsWindowVisible() : FALSE;
}

BOOL CTabWnd_Moving::ShowWindowMy(int nCmdShow) {
    if (!m_hWnd) return TRUE;
    // Siblings do not follow each other's visibility, so both windows are switched.
    m_pTab->ShowWindow(nCmdShow);
    ShowWindow(nCmdShow);
    return TRUE;
}

// ---- Layout --------------------------------------------------------------------------------

int CTabWnd_Moving::calc_width(int from) {
    // The device context below belongs to the own window, hence the handle check. move_tab_item
    // relies on the 0 for a negative index.
    if (!m_hWnd || from < 0 || m_pTab->GetItemCount() == 0) return 0;
    CClientDC dc(this);
    // Captions are drawn by the tab window, so they are measured in its font.
    CFont* oldFont = dc.SelectObject(&m_pTab->m_font);
    int width = kTabPadding;
    for (size_t i = static_cast<size_t>(from); i < m_items.size(); ++i) {
        const char* caption = m_items[i].caption;
        width += dc.GetTextExtent(caption, static_cast<int>(std::strlen(caption))).cx + kTabPadding;
    }
    dc.SelectObject(oldFont);
    return width;
}

int CTabWnd_Moving::TabClientWidth() const {
    if (!m_pTab || !m_pTab->m_hWnd) return 0;
    CRect rc;
    m_pTab->GetClientRect(&rc);
    return rc.Width();
}

CRect CTabWnd_Moving::get_left_btn_rc() const {
    CRect rc;
    GetClientRect(&rc);
    rc.right = rc.left + rc.Width() / 2;
    return rc;
}

// Splits at the same x as get_left_btn_rc. In a 30-pixel strip the halves are 0 to 15 and 15 to
// 30, and as PtInRect leaves out the right edge, x = 15 counts as the right half.
CRect CTabWnd_Moving::get_right_btn_rc() const {
    CRect rc;
    GetClientRect(&rc);
    rc.left = rc.left + rc.Width() / 2;
    return rc;
}

void CTabWnd_Moving::move_tab_item() {
    if (!m_pTab) return;
    // With m_nFirst at 0 this measures from -1, gets 0 and can lower m_nFirst to -1, which the
    // next line puts back to 0. One call uncovers at most one hidden tab.
    if (calc_width(m_nFirst - 1) < TabClientWidth()) --m_nFirst;  // room for one more at the front
    if (m_nFirst < 0) m_nFirst = 0;
    const bool window = m_pTab->m_hWnd != nullptr;
    // Drawing is held back while the tabs are removed and added again. Switching it on does not
    // repaint by itself, so Invalidate follows.
    if (window) m_pTab->SendMessage(WM_SETREDRAW, FALSE);
    m_pTab->DeleteAllItems();
    for (int i = m_nFirst; i < static_cast<int>(m_items.size()); ++i)
        m_pTab->InsertItem(i - m_nFirst, m_items[i].caption);
    m_pTab->SetCurSel(m_nSel - m_nFirst);
    if (window) {
        m_pTab->SendMessage(WM_SETREDRAW, TRUE);
        m_pTab->Invalidate(TRUE);
    }
}

// ---- Arrows --------------------------------------------------------------------------------

void CTabWnd_Moving::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, g_MyUiColor[0]);
    CBrush arrow(g_MyUiColor[6]);
    CBrush* oldBrush = dc.SelectObject(&arrow);
    for (const bool left : {true, false}) {
        CRect r = left ? get_left_btn_rc() : get_right_btn_rc();
        // In a 30-pixel strip the left half shrinks to x 3 to 13 with cx = 8, so its arrow has the
        // base at 13 and the tip at 6. The right half gives cx = 23, base 18 and tip 25.
        r.SetRect(r.left + 3, r.top + 4, r.right - 2, r.bottom - 3);
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        POINT pts[3];
        if (left) {
            pts[0] = {cx + 5, cy - 7};
            pts[1] = {cx + 5, cy + 7};
            pts[2] = {cx - 2, cy};
        } else {
            pts[0] = {cx - 5, cy - 7};
            pts[1] = {cx - 5, cy + 7};
            pts[2] = {cx + 2, cy};
        }
        CRgn rgn;
        rgn.CreatePolygonRgn(pts, 3, WINDING);
        dc.FillRgn(&rgn, &arrow);
    }
    dc.SelectObject(oldBrush);
    // Continues the grid tab's border over the strip. The right side is left out because the tab
    // window adjoins there.
    if (const CmyGridTab* grid = GridTab()) {
        CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
        CPen* oldPen = dc.SelectObject(&pen);
        if (grid->border_top) {
            dc.MoveTo(rc.left, rc.top);
            dc.LineTo(rc.right, rc.top);
        }
        if (grid->border_bottom) {
            dc.MoveTo(rc.right, rc.bottom - 1);
            dc.LineTo(rc.left, rc.bottom - 1);
        }
        if (grid->border_left) {
            dc.MoveTo(rc.left, rc.top);
            dc.LineTo(rc.left, rc.bottom);
        }
        dc.SelectObject(oldPen);
    }
}

void CTabWnd_Moving::OnLButtonUp(UINT nFlags, CPoint point) {
    if (get_right_btn_rc().Width() == 0) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // The step may go below 0, which move_tab_item corrects. Scrolling towards later tabs stops
    // once the tabs from m_nFirst on fit the tab window.
    if (get_right_btn_rc().PtInRect(point))
        --m_nFirst;
    else if (get_left_btn_rc().PtInRect(point) && calc_width(m_nFirst) > TabClientWidth())
        ++m_nFirst;
    move_tab_item();
    CWnd::OnLButtonUp(nFlags, point);
}
