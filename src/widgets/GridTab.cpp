/*
 * Paints a row of tabs as flat cells and records where each one landed. draw_tabwnd leads to
 * draw_grid_tab, which fills the background and then measures, places and draws the cells in one
 * pass from left to right. The rectangles in m_arrRects therefore date from the last paint.
 */
#include "GridTab.h"

#include "src/appstate/GlobalState.h"

#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CmyGridTab, CWnd)

namespace {
constexpr COLORREF kRedCell = RGB(220, 0, 0);
constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
}  // namespace

CmyGridTab::CmyGridTab() {
    // The inherited font object is emptied first, because CreateFont attaches a new handle to it.
    m_font.DeleteObject();
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0x20,
                      "HelveticaNeueLT Pro 55 Roman");
}

CmyGridTab::~CmyGridTab() = default;

void CmyGridTab::AddRedTabStr(LPCSTR caption) {
    if (caption) m_redCaptions.emplace_back(caption);
}

void CmyGridTab::RedTab(bool on) {
    if (on == m_bRedTab) return;
    m_bRedTab = on;
    if (m_hWnd) Invalidate();
}

void CmyGridTab::draw_tabwnd(CDC* pDC) {
    if (pDC) draw_grid_tab(pDC);
}

void CmyGridTab::draw_grid_tab(CDC* pDC) {
    CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
    CPen* oldPen = pDC->SelectObject(&pen);
    // The paint that calls this has just refreshed the client rectangle.
    const CRect rc = m_rcClient;
    // The area is filled with the line colour and its inside then painted over, so each side with
    // its border flag set keeps a one-pixel strip.
    pDC->FillSolidRect(&rc, g_MyUiColor[6]);
    CRect inner = rc;
    if (border_left) inner.left += 1;
    if (border_top) inner.top += 1;
    if (border_right) inner.right -= 1;
    if (border_bottom) inner.bottom -= 1;
    pDC->FillSolidRect(&inner, g_MyUiColor[0]);
    pDC->SetBkMode(TRANSPARENT);
    // Selected before the loop because GetTextExtent measures with the current font.
    CFont* oldFont = pDC->SelectObject(&m_font);

    const int n = static_cast<int>(m_arrItems.GetSize());
    const int cw = n > 0 ? rc.Width() / n : 0;
    int x = 0;
    for (int i = 0; i < n; ++i) {
        const tagTTCITEM& rec = m_arrItems[i];
        const int len = static_cast<int>(std::strlen(rec.caption));
        CRect cell(x, rc.top, x, rc.bottom);
        // The last equal cell runs to the right edge to absorb the division's remainder: 100
        // pixels over 3 tabs give 33, 33 and 34.
        if (equal_width)
            x = i == n - 1 ? rc.right : x + cw;
        else
            x += pDC->GetTextExtent(rec.caption, len).cx + 8;
        cell.right = x;
        pDC->MoveTo(x, cell.top);
        pDC->LineTo(x, cell.bottom);

        const bool selected = i == m_nCurSel;
        if (m_bRedTab && !selected &&
            std::find(m_redCaptions.begin(), m_redCaptions.end(), rec.caption) != m_redCaptions.end()) {
            // The previous cell's separator lies at cell.left, so the red starts one pixel further
            // in.
            const CRect red(cell.left + 1, cell.top, cell.right - 1, cell.bottom);
            pDC->FillSolidRect(&red, kRedCell);
        }
        if (selected) {
            pDC->SetTextColor(g_MyUiColor[2]);
            // Only the top edge moves, so the centred caption drops by half of this: a cell 20
            // high centres at 10, then at 11.
            cell.top += 2;
        } else {
            pDC->SetTextColor(g_MyUiColor[10]);
        }
        CRect text = cell;
        pDC->DrawText(rec.caption, len, &text, kCaptionFormat);
        m_arrRects[i] = cell;
    }
    pDC->SelectObject(oldFont);
    pDC->SelectObject(oldPen);
}
