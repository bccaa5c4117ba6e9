/*
 * Keeps one flat record and one hit rectangle per tab in two arrays that are inserted into and
 * removed from together, so index i names the same tab in both. Painting is what measures: the
 * walk in DrawTabs lays the tabs out from m_nStartX and overwrites each rectangle. Mouse input,
 * GetItemRect and the scroll buttons then read those rectangles, so they follow a change of
 * caption, font or offset only after the next paint. Clicks change the selection and are reported
 * to the parent, while hovering and scrolling just change state and invalidate.
 */
#include "TabWnd.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/GtkMemDC.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/InvalidArgException.h"
#include "platform/afx/ToolTip.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ImageList.h"
#include "platform/core/ByteReader.h"
#include "platform/gdi/Icon.h"
#include "platform/controls/Button.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>

namespace widgets {

// The caption is copied into the record, so the caller's buffer may go afterwards. A null caption
// becomes an empty one before strlen can see it. cchTextMax is carried along but does not limit
// the copy; the size of the field does.
tagTTCITEM MakeTabRecord(const TCITEM& item) {
    tagTTCITEM rec{};
    rec.mask = item.mask;
    rec.dwState = item.dwState;
    rec.dwStateMask = item.dwStateMask;
    const char* text = item.pszText ? item.pszText : "";
    platform::CopyGbkFieldText(rec.caption, sizeof(rec.caption), text, std::strlen(text));
    rec.cchTextMax = item.cchTextMax;
    rec.iImage = item.iImage;
    rec.lParam = item.lParam;
    return rec;
}

}  // namespace widgets

namespace {

// Compared byte by byte with strcmp, so this literal has to be in the same encoding as the
// captions that owners insert.
constexpr char kFuturesCaption[] = "期货现货";
constexpr int kFuturesTabIndex = 4;

// The colour with every channel turned to 255 minus itself.
COLORREF Inverse(COLORREF cr) {
    // The default tab colour (35, 35, 35) becomes (220, 220, 220).
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

// The cast only satisfies TCITEM's non-const pointer; MakeTabRecord reads the text and never
// writes it. Fields not set here stay zero.
TCITEM CaptionItem(UINT mask, LPCTSTR caption, int image, LPARAM lParam) {
    TCITEM item{};
    item.mask = mask;
    item.pszText = const_cast<LPSTR>(caption);
    item.iImage = image;
    item.lParam = lParam;
    return item;
}

}  // namespace

CTabWnd::CTabWnd() {
    m_font.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0x20, "宋体");
}

// The tip is deleted and nulled before DestroyWindow, because WM_DESTROY brings OnDestroy, which
// deletes m_pToolTip again; on null that does nothing. The window has to go here, while the
// members its handlers use still exist.
CTabWnd::~CTabWnd() {
    m_nItemCount = 0;
    m_arrItems.RemoveAll();
    m_arrRects.RemoveAll();
    delete m_pToolTip;
    m_pToolTip = nullptr;
    if (m_hWnd) DestroyWindow();
    m_pImageList = nullptr;
}

void CTabWnd::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CTabWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // Recorded before the window is made, since creation already sends messages to it. This
    // rectangle is in the parent's coordinates until OnSize or PaintTo replaces it with the client
    // rectangle.
    m_rcClient = rect;
    m_nID = nID;
    m_dwStyle = dwStyle;
    m_pParent = pParentWnd;
    return CWnd::Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID, pContext);
}

// ---- Items ------------------------------------------------------------------------------

void CTabWnd::CheckIndex(int nItem) const {
    // An empty strip rejects every index, 0 included. Callers check before touching anything, so a
    // throw leaves the strip as it was.
    if (nItem < 0 || nItem >= m_arrItems.GetSize()) AfxThrowInvalidArgException();
}

LONG CTabWnd::InsertItem(int nItem, TCITEM* pItem) {
    if (nItem < 0 || !pItem) AfxThrowInvalidArgException();
    const tagTTCITEM rec = widgets::MakeTabRecord(*pItem);
    const CRect placeholder(widgets::kPlaceholderTabRect);
    // With three tabs, index 7 appends the new one as tab 3. Both arrays take the same branch,
    // which keeps them parallel.
    if (nItem >= m_arrItems.GetSize()) {
        m_arrItems.Add(rec);
        m_arrRects.Add(placeholder);
    } else {
        m_arrItems.InsertAt(nItem, rec);
        m_arrRects.InsertAt(nItem, placeholder);
    }
    ++m_nItemCount;
    if (m_hWnd) Invalidate();
    return 1;
}

LONG CTabWnd::InsertItem(int nItem, LPCTSTR lpszItem) {
    TCITEM item = CaptionItem(0, lpszItem, 0, 0);
    return InsertItem(nItem, &item);
}

LONG CTabWnd::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    TCITEM item = CaptionItem(0, lpszItem, nImage, 0);
    return InsertItem(nItem, &item);
}

// Of the overloads taking a caption, this is the one that can give a tab an icon: nMask must
// contain TCIF_IMAGE for DrawTabs to look at nImage.
LONG CTabWnd::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam) {
    TCITEM item = CaptionItem(nMask, lpszItem, nImage, lParam);
    return InsertItem(nItem, &item);
}

BOOL CTabWnd::DeleteItem(int nItem) {
    CheckIndex(nItem);
    m_arrItems.RemoveAt(nItem);
    m_arrRects.RemoveAt(nItem);
    --m_nItemCount;
    if (m_hWnd) Invalidate();
    return TRUE;
}

BOOL CTabWnd::DeleteAllItems() {
    m_nItemCount = 0;
    m_arrItems.RemoveAll();
    m_arrRects.RemoveAll();
    return TRUE;
}

BOOL CTabWnd::GetItem(int nItem, TCITEM* pItem) const {
    CheckIndex(nItem);
    if (!pItem) AfxThrowInvalidArgException();
    const tagTTCITEM& rec = m_arrItems[nItem];
    pItem->mask = rec.mask;
    pItem->dwState = rec.dwState;
    pItem->dwStateMask = rec.dwStateMask;
    pItem->cchTextMax = rec.cchTextMax;
    pItem->iImage = rec.iImage;
    pItem->lParam = rec.lParam;
    // The caller's own buffer is not filled; its pointer is replaced by one into the array.
    // Writing through it would change the stored caption.
    pItem->pszText = const_cast<char*>(rec.caption);
    return TRUE;
}

BOOL CTabWnd::SetItem(int nItem, TCITEM* pItem) {
    CheckIndex(nItem);
    if (!pItem) AfxThrowInvalidArgException();
    // State, image and lParam are replaced along with the caption, so a caller changing one field
    // should start from GetItem. The hit rectangle keeps the old caption's width until the next
    // paint.
    m_arrItems[nItem] = widgets::MakeTabRecord(*pItem);
    return TRUE;
}

BOOL CTabWnd::SetItemExtra(int) {
    return TRUE;
}

BOOL CTabWnd::GetItemRect(int nItem, LPRECT lpRect) const {
    CheckIndex(nItem);
    if (!lpRect) AfxThrowInvalidArgException();
    *lpRect = m_arrRects[nItem];
    return TRUE;
}

// ---- Selection, sizes and looks -----------------------------------------------------------

int CTabWnd::SetCurSel(int nItem) {
    const int previous = m_nCurSel;
    m_nCurSel = nItem;
    if (m_hWnd) {
        // Painted at once, so that the stored rectangles follow before the next message.
        CClientDC dc(this);
        PaintTo(&dc);
        Invalidate();
    }
    return previous;
}

CSize CTabWnd::SetItemSize(CSize size) {
    const CSize previous = m_sizeItem;
    m_sizeItem = size;
    return previous;
}

int CTabWnd::SetMinTabWidth(int cx) {
    const int previous = m_nMinTabWidth;
    m_nMinTabWidth = cx == -1 ? 50 : cx;
    return previous;
}

HIMAGELIST CTabWnd::GetImageList() const {
    return m_pImageList ? m_pImageList->m_hImageList : nullptr;
}

CImageList* CTabWnd::SetImageList(CImageList* pImageList) {
    m_pImageList = pImageList;
    return pImageList;
}

DWORD CTabWnd::SetExtendedStyle(DWORD dwNewStyle, DWORD) {
    return m_dwStyle | dwNewStyle;
}

// Only the description is taken, so the caller keeps its font. The old handle is deleted first
// because a CFont must be empty before it creates another; PaintTo has already deselected it by
// the time it returns.
void CTabWnd::SetFont(CFont* pFont) {
    if (!pFont) return;
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    if (m_hWnd) Invalidate();
}

void CTabWnd::SetTabColor(COLORREF crTab, COLORREF crSelected) {
    m_crTab = crTab;
    m_crSelTab = crSelected;
    ApplyContrastRule();
}

void CTabWnd::SetTabBtnTextColor(COLORREF crHighlight, COLORREF crText) {
    m_crHighText = crHighlight;
    m_crText = crText;
    ApplyContrastRule();
}

// The replaced text colour is stored, so a later change of tab colour does not bring the earlier
// one back. Only the unselected tab colour is compared, not m_crSelTab.
void CTabWnd::ApplyContrastRule() {
    if (m_crText == m_crTab) m_crText = Inverse(m_crTab);
    if (m_crHighText == m_crTab) m_crHighText = Inverse(m_crTab);
}

void CTabWnd::SetTipInfo(CStringArray* pTips) {
    m_arrTips.RemoveAll();
    if (!pTips) return;
    for (INT_PTR i = 0; i < pTips->GetSize(); ++i) m_arrTips.Add(pTips->GetAt(i));
}

BOOL CTabWnd::GetItemState(int, DWORD, DWORD&) const {
    return TRUE;
}
BOOL CTabWnd::SetItemState(int, DWORD, DWORD) {
    return TRUE;
}
BOOL CTabWnd::HighlightItem(int, BOOL) {
    return TRUE;
}
// The constant is not a lookup result; the strip's own lookup is HitTab.
int CTabWnd::HitTest(TCHITTESTINFO*) const {
    return 1;
}
void CTabWnd::SetToolTips(CToolTipCtrl*) {}
void CTabWnd::SetPadding(CSize) {}
void CTabWnd::AdjustRect(BOOL, LPRECT) {}
void CTabWnd::RemoveImage(int) {}
void CTabWnd::DeselectAll(BOOL) {}

// ---- Painting ------------------------------------------------------------------------------

void CTabWnd::OnPaint() {
    // Constructed even when PaintTo returns early on an empty client area: it validates the update
    // region, without which WM_PAINT would keep coming.
    CPaintDC dc(this);
    PaintTo(&dc);
}

void CTabWnd::PaintTo(CDC* dc) {
    GetClientRect(&m_rcClient);
    if (m_rcClient.IsRectEmpty()) return;
    CgtkMemDC mem(dc, m_rcClient);  // copied to dc in one block at the end of the scope
    CFont* oldFont = mem.SelectObject(&m_font);
    draw_tabwnd(&mem);
    // The font has to be deselected before mem goes out of scope, so m_font is not left selected
    // in a context and can be deleted by SetFont.
    mem.SelectObject(oldFont);
}

void CTabWnd::draw_tabwnd(CDC* pDC) {
    if (!pDC) return;
    pDC->FillSolidRect(&m_rcClient, RGB(0, 0, 0));
    // Makes the x given to ExtTextOut the middle of the caption; textX in DrawTabs depends on it.
    pDC->SetTextAlign(TA_CENTER);
    // With any other direction DrawTabs does not run, so the hit rectangles stay as they were.
    if (m_nDirection == 0)
        OnDrawTabDirUp(pDC);
    else if (m_nDirection == 1)
        OnDrawTabDirDown(pDC);
}

void CTabWnd::OnDrawTabDirUp(CDC* pDC) {
    DrawTabs(pDC, false);
}

void CTabWnd::OnDrawTabDirDown(CDC* pDC) {
    CPen pen(PS_SOLID, 1, g_MyUiColor[0]);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(m_rcClient.left, m_rcClient.top);
    pDC->LineTo(m_rcClient.left, m_rcClient.bottom);
    pDC->SelectObject(oldPen);
    DrawTabs(pDC, true);
}

// With x = 0, h = 20 and a 60-pixel caption without icon, W is 60 and the next tab starts at 60 +
// 10 + 6 = 76. The flat look outlines 0 to 80, so neighbours overlap by 4 pixels. The trapezoid
// runs from 0 to 86 at the bottom and from 10 to 76 at the top.
void CTabWnd::DrawTabs(CDC* pDC, bool down) {
    const int top = m_rcClient.top;
    const int bottom = m_rcClient.bottom;
    const int h = bottom - top;
    CPen pen(PS_SOLID, 1, g_MyUiColor[0]);
    CBrush tabBrush(m_crTab);
    CBrush selBrush(m_crSelTab);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&tabBrush);
    int x = m_nStartX;
    for (int i = 0; i < m_arrItems.GetSize(); ++i) {
        const tagTTCITEM& rec = m_arrItems[i];
        const int len = static_cast<int>(std::strlen(rec.caption));
        const CSize ext = pDC->GetTextExtent(rec.caption, len);
        int tw = ext.cx;
        const int th = ext.cy;

        int iw = 0, ih = 0;
        HICON icon = nullptr;
        if (m_pImageList && (rec.mask & TCIF_IMAGE)) {
            m_pImageList->GetIconSize(&iw, &ih);
            // A negative index falls back to image 0. ExtractIcon makes a new handle on each
            // paint, so it is destroyed after drawing; otherwise handles would pile up.
            icon = m_pImageList->ExtractIcon(std::max(rec.iImage, 0));
        }
        // The minimum covers icon and text together, without the slopes. With a minimum of 50, a
        // 16-pixel icon and a 20-pixel caption, tw becomes 34 and W 50.
        if (iw + tw < m_nMinTabWidth) tw = m_nMinTabWidth - iw;
        const int W = tw + iw;

        const bool selected = i == m_nCurSel;
        const COLORREF back = selected ? m_crSelTab : m_crTab;
        // Hovering changes only the text colour; the background still depends on the selection
        // alone.
        pDC->SetTextColor(selected || i == m_nHover ? m_crHighText : m_crText);
        pDC->SetBkColor(back);
        pDC->SelectObject(selected ? &selBrush : &tabBrush);

        if (!down) {
            pDC->Rectangle(x, top, x + W + h, bottom - 1);
        } else if (selected) {
            const POINT shape[4] = {
                {x, bottom}, {x + W + h + 6, bottom}, {x + W + h / 2 + 6, top}, {x + h / 2, top}};
            pDC->Polygon(shape, 4);
        }

        if (icon) {
            ::DrawIconEx(pDC->m_hDC, x + h / 2, (h - ih) / 2, icon, iw, ih, 0, nullptr,
                         DI_NORMAL | DI_COMPAT);
            ::DestroyIcon(icon);
        }

        // The caption is centred in what the icon leaves free. In the example without icon the box
        // is 10 to 76, so textX is 41 in the flat look and 44 in the other.
        const CRect box(x + h / 2 + (icon ? iw : 0), top, x + W + h / 2 + 6, top + h);
        const int textX = box.left + box.Width() / 2 + (down ? 1 : -2);
        pDC->ExtTextOut(textX, (h - th) / 2, ETO_CLIPPED, &box, rec.caption, static_cast<UINT>(len), nullptr);

        // In the example the trapezoid look stores 5 to 81 and the next tab begins at 81, so the
        // sloped ends are shared out between neighbours. The flat look stores 0 to 76, exactly one
        // step.
        if (down)
            m_arrRects[i] = CRect(x + h / 4, top + 1, x + W + h + 6 - h / 4, bottom - 1);
        else
            m_arrRects[i] = CRect(x, top, x + W + h / 2 + 6, bottom - 1);
        x += W + h / 2 + 6;
    }
    // The local brushes and pen must be out of the context before their destructors delete them.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

// ---- Input ---------------------------------------------------------------------------------

int CTabWnd::HitTab(CPoint point) const {
    for (int i = 0; i < m_arrRects.GetSize(); ++i)
        if (m_arrRects[i].PtInRect(point)) return i;
    return -1;
}

void CTabWnd::Notify(UINT code) {
    // The structure lives on this stack frame, which is enough for a synchronous send; the parent
    // must not keep the pointer.
    NMHDR nm{m_hWnd, m_nID, code};
    ::SendMessage(m_pParent->GetSafeHwnd(), WM_NOTIFY, code, reinterpret_cast<LPARAM>(&nm));
}

void CTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    const int hit = HitTab(point);
    if (hit < 0) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // Index and caption must both match, so the same caption elsewhere, or another tab at index 4,
    // is selected normally.
    if (hit == kFuturesTabIndex && std::strcmp(m_arrItems[hit].caption, kFuturesCaption) == 0) {
        // This tab opens another page of the main window instead of being selected.
        if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
            main->SendMessage(WM_COMMAND, widgets::kFuturesTabCommand, 0);
        return;
    }
    // Set before the notification, so a parent that calls GetCurSel in its handler gets the new
    // tab. The strip object must still exist when that handler returns, as the base call follows.
    m_nCurSel = hit;
    Invalidate();
    if (m_pParent) Notify(TCN_SELCHANGE);
    CWnd::OnLButtonDown(nFlags, point);
}

void CTabWnd::OnRButtonUp(UINT nFlags, CPoint point) {
    if (!m_pParent) return;
    // Sent wherever the button is released, even off the tabs, and without moving the selection or
    // naming a tab.
    Notify(NM_RCLICK);
    CWnd::OnRButtonUp(nFlags, point);
}

void CTabWnd::OnMouseMove(UINT nFlags, CPoint point) {
    const bool tipWindow = m_pToolTip && ::IsWindow(m_pToolTip->m_hWnd);
    if (tipWindow) {
        MSG msg{m_hWnd, WM_MOUSEMOVE, 0, 0, 0, point};
        m_pToolTip->RelayEvent(&msg);
    }
    if (m_dwStyle & TCS_HOTTRACK) {
        const int hit = HitTab(point);
        // Acting only on a change of tab avoids a repaint for every mouse move. Between tabs the
        // last hovered one stays highlighted until the mouse leaves.
        if (hit >= 0 && hit != m_nHover) {
            m_nHover = hit;
            Invalidate();
            // Equal counts also make hit a valid index into the tips, as it came from the
            // rectangles.
            if (m_arrTips.GetSize() == m_arrRects.GetSize() && tipWindow) {
                const CRect area(m_rcClient.left, m_rcClient.top, m_arrRects[m_arrRects.GetSize() - 1].right,
                                 m_rcClient.bottom);
                // A single tool, id 1, covers the strip up to the last tab; it is replaced with
                // the hovered tab's text each time the hover changes.
                m_pToolTip->DelTool(this, 1);
                m_pToolTip->AddTool(this, m_arrTips[hit], &area, 1);
            }
        }
    }
    // The system drops a leave request once WM_MOUSELEAVE is sent, so the flag cleared in
    // OnMouseLeave makes the next move ask again.
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        m_bTracking = TRUE;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CTabWnd::OnMouseLeave() {
    m_bTracking = FALSE;
    // Without this reset, coming back to the same tab would not count as a change and would not
    // highlight it.
    m_nHover = -1;
    Invalidate();
}

void CTabWnd::OnSize(UINT nType, int cx, int cy) {
    GetClientRect(&m_rcClient);
    CWnd::OnSize(nType, cx, cy);
}

void CTabWnd::OnDestroy() {
    // The tabs go with the window, so they must be inserted again if the object gets a new one.
    DeleteAllItems();
    delete m_pToolTip;
    m_pToolTip = nullptr;
    CWnd::OnDestroy();
}

// ---- Scroll buttons ------------------------------------------------------------------------

const platform::ui::MessageTable* CTabWnd::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CTabWnd>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CTabWnd::OnBtnLeft>(widgets::kTabScrollLeftId, BN_CLICKED),
        Map::Control<&CTabWnd::OnBtnRight>(widgets::kTabScrollRightId, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}

void CTabWnd::EnableChild(UINT nID, BOOL bEnable) {
    // The buttons are optional; without one GetDlgItem returns null and nothing happens.
    if (HWND child = ::GetDlgItem(m_hWnd, static_cast<int>(nID))) ::EnableWindow(child, bEnable);
}

void CTabWnd::OnBtnLeft() {
    ScrollTabs(true);
}

void CTabWnd::OnBtnRight() {
    ScrollTabs(false);
}

void CTabWnd::ScrollTabs(bool towardsFirst) {
    const int n = static_cast<int>(m_arrRects.GetSize());
    const UINT pressed = towardsFirst ? widgets::kTabScrollLeftId : widgets::kTabScrollRightId;
    const UINT other = towardsFirst ? widgets::kTabScrollRightId : widgets::kTabScrollLeftId;
    // Deleting tabs does not adjust m_nScrolled, so both bounds are tested. With 5 scrolled out
    // and 3 tabs left, either button is just disabled and no rectangle is read out of range.
    const bool can = towardsFirst ? m_nScrolled > 0 && m_nScrolled <= n : m_nScrolled >= 0 && m_nScrolled < n;
    if (!can) {
        EnableChild(pressed, FALSE);
        return;
    }
    // Left decrements before reading and right reads before incrementing, so both use the width of
    // the same tab. If tab 0 is 76 wide, right moves the start from 0 to -76 and left brings it
    // back to 0.
    if (towardsFirst) {
        --m_nScrolled;
        m_nStartX += m_arrRects[m_nScrolled].Width();
    } else {
        m_nStartX -= m_arrRects[m_nScrolled].Width();
        ++m_nScrolled;
    }
    Invalidate();
    // The pressed button goes grey at the end of the strip; the other one can always go back.
    if (towardsFirst ? m_nScrolled == 0 : m_nScrolled >= n) EnableChild(pressed, FALSE);
    EnableChild(other, TRUE);
}
