/*
 * Lays out tab cells from the top down and paints them as one vertical strip, remembering which
 * one is active. AddCell fixes a cell's rectangle when it is added, and painting and click testing
 * both work from these stored rectangles. A click that changes the active cell asks for a repaint
 * and then tells the parent. Adding and removing cells only changes the stored layout, so the
 * caller has to repaint.
 */
#include "SimpleTabWnd.h"

#include "src/appstate/GlobalState.h"
#include "src/basekit/GtkMemDC.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/TabCtrl.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/MessageLoop.h"

// The window goes while the object is still a CSimpleTabWnd, so messages sent meanwhile still
// reach its own handlers; in a base destructor they no longer would.
CSimpleTabWnd::~CSimpleTabWnd() {
    if (m_hWnd) DestroyWindow();
}

BOOL CSimpleTabWnd::AddCell(LPCSTR caption, int height) {
    if (m_nCount >= kMaxCells) return FALSE;
    Cell& cell = m_cells[m_nCount];
    cell.caption = caption ? caption : "";
    cell.rect.SetRect(m_nLeft, m_nNextTop, m_nLeft + kCellWidth, m_nNextTop + height);
    // The slant takes 98 - 85 = 13 pixels whatever the height: a standard cell has a left edge of
    // 85, one of 49 has 36.
    cell.textHeight = height - (kCellHeight - kStandardTextHeight);
    ++m_nCount;
    m_nNextTop += height;
    return TRUE;
}

BOOL CSimpleTabWnd::AddItem(LPCSTR caption) {
    return AddCell(caption, kCellHeight);
}

BOOL CSimpleTabWnd::AddItem(LPCSTR caption, int n) {
    // Whole-number division rounds down: n = 4 gives 49 pixels, n = 3 gives 294 / 8 = 36.
    return AddCell(caption, n * kCellHeight / 8);
}

void CSimpleTabWnd::DelLast(int bOwnHeight) {
    if (m_nCount <= 0) return;
    --m_nCount;
    m_nNextTop -= bOwnHeight ? m_cells[m_nCount].rect.Height() : kCellHeight;
}

// m_nActive stays, so the next cell added at that index is drawn active.
void CSimpleTabWnd::ClearItems() {
    m_nCount = 0;
    m_nNextTop = 0;
}

void CSimpleTabWnd::SetActive(int nActive) {
    m_nActive = nActive;
    if (m_hWnd) Invalidate();
}

BOOL CSimpleTabWnd::PreTranslateMessage(MSG* pMsg) {
    return CWnd::PreTranslateMessage(pMsg);
}

void CSimpleTabWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    CgtkMemDC mem(&dc, rc);  // copied to the window in one block at the end of the scope
    mem.FillSolidRect(&rc, g_MyUiColor[0]);
    CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
    CBrush closedBrush(g_MyUiColor[19]);
    CBrush activeBrush(g_MyUiColor[20]);
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "宋体");
    CPen* oldPen = mem.SelectObject(&pen);
    CBrush* oldBrush = mem.SelectObject(&closedBrush);
    CFont* oldFont = mem.SelectObject(&font);
    const COLORREF oldText = mem.GetTextColor();
    TEXTMETRIC tm{};
    mem.GetTextMetrics(&tm);
    const int m = tm.tmMaxCharWidth;

    for (int i = 0; i < m_nCount; ++i) {
        const Cell& cell = m_cells[i];
        const CRect& r = cell.rect;
        const POINT outline[5] = {{r.left, r.top},
                                  {r.right, r.top},
                                  {r.right, r.bottom},
                                  {r.left, r.top + cell.textHeight},
                                  {r.left, r.top}};
        if (i == m_nActive) {
            mem.SelectObject(&activeBrush);
            mem.SetTextColor(g_MyUiColor[22]);
            mem.SetBkColor(g_MyUiColor[20]);
            CRgn rgn;
            rgn.CreatePolygonRgn(outline, 5, ALTERNATE);
            mem.FillRgn(&rgn, &activeBrush);
            // The right edge stays open towards the content beside the strip.
            mem.MoveTo(r.right, r.top);
            mem.LineTo(r.left, r.top);
            mem.LineTo(r.left, r.top + cell.textHeight);
            mem.LineTo(r.right, r.bottom);
        } else {
            mem.SelectObject(&closedBrush);
            mem.SetTextColor(g_MyUiColor[10]);
            mem.SetBkColor(g_MyUiColor[19]);
            mem.Polygon(outline, 5);
        }
        // One character wide, so the word breaking puts one character on each line.
        CRect box(r.left + m, r.top - m, r.left + 2 * m, r.bottom + m);
        mem.DrawText(cell.caption, &box, DT_CALCRECT | DT_WORDBREAK);
        // The box now has the height of the wrapped text, and its centre moves to the cell's. In a
        // cell from x = 2 to 21 (centre 11), a box from 14 to 26 (centre 20) shifts by -9.
        box.OffsetRect((r.left + r.right) / 2 - (box.left + box.right) / 2,
                       (r.top + r.bottom) / 2 - (box.top + box.bottom) / 2);
        mem.DrawText(cell.caption, &box, DT_WORDBREAK | DT_CENTER);
    }
    // The cells' right edge continues below the last cell.
    const int edge = m_cells[0].rect.right;
    mem.MoveTo(edge, m_nNextTop);
    mem.LineTo(edge, rc.bottom);

    // The pen, brushes and font are declared after mem and so destroyed before it; they must be
    // deselected first.
    mem.SetTextColor(oldText);
    mem.SelectObject(oldBrush);
    mem.SelectObject(oldPen);
    mem.SelectObject(oldFont);
}

void CSimpleTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    for (int i = 0; i < m_nCount; ++i) {
        if (!m_cells[i].rect.PtInRect(point) || i == m_nActive) continue;
        m_nActive = i;
        Invalidate();
        // m_nActive already holds the new index, so the parent can read GetActive during the call.
        // The parent must not delete this object there, since the base handler still runs on it.
        if (CWnd* parent = GetParent()) {
            NMHDR nm{m_hWnd, static_cast<UINT_PTR>(m_nWndID), TCN_SELCHANGE};
            ::SendMessage(parent->m_hWnd, WM_NOTIFY, TCN_SELCHANGE, reinterpret_cast<LPARAM>(&nm));
        }
        break;
    }
    CWnd::OnLButtonDown(nFlags, point);
}
