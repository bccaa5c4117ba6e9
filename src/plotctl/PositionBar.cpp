/*
 * Draws three percentages as columns with a gradient fill, a scale and captions. The setters fill
 * small arrays indexed by which - 1, Layout derives the title and chart rectangles from the client
 * area, and DrawChart reads both, so the rectangles must be set before it runs. GradientRows
 * supplies one colour for each pixel row of a column's fill.
 */
#include "src/plotctl/PositionBar.h"

#include "src/plotctl/PlotDraw.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdio>

namespace {
constexpr COLORREF kGradientEnd = RGB(230, 230, 230);
}  // namespace

CPositionBar::CPositionBar() : CFramedPanelWnd("__myPositionBar__"), m_strTitle("持仓分析") {}

// Values out of range are dropped and the earlier percentage stays. A column starts at -1, meaning
// not set, and this method cannot bring it back to that.
void CPositionBar::SetData(int percent, int which) {
    if (percent < 0 || percent > 100 || which < 1 || which > 3) return;
    m_nPositions[which - 1] = percent;
}

void CPositionBar::SetCylinderColor(COLORREF color, int which) {
    if (which >= 1 && which <= 3) m_crColumns[which - 1] = color;
}

// The first row is exactly the start colour, and the end colour is reached just after the last
// row. A channel going from 180 to 230 in 4 rows gives 180, 193, 205, 218: the steps are 52/4 =
// 13, 38/3 = 12 and 26/2 = 13. Dividing by the rows left spreads the rounding error instead of
// letting it add up. Zero or fewer rows give an empty list.
std::vector<COLORREF> CPositionBar::GradientRows(COLORREF from, COLORREF to, int rows) {
    std::vector<COLORREF> out;
    int r = GetRValue(from), g = GetGValue(from), b = GetBValue(from);
    const int er = GetRValue(to), eg = GetGValue(to), eb = GetBValue(to);
    for (int d = rows; d > 0; --d) {
        out.push_back(RGB(r, g, b));
        // Each channel moves towards the end by its share of the rows still to fill.
        r += (er - r + d / 2) / d;
        g += (eg - g + d / 2) / d;
        b += (eb - b + d / 2) / d;
    }
    return out;
}

void CPositionBar::Layout(const CRect& c) {
    // A tenth of the width is left free on each side; the space above holds the title and
    // percentages, the space below the column names.
    const int m = c.Width() / 10;
    m_rcTitle.SetRect(c.left + 3, c.top + 5, c.right, c.top + 25);
    m_rcChart.SetRect(c.left + m, c.top + 45, c.right - m, c.bottom - 40);
}

void CPositionBar::DrawChart(CDC* pDC, const CRect& client) {
    DrawFrame(pDC, client);
    const CRect& ch = m_rcChart;

    // Scale.
    DrawSolidLine(pDC, 1, m_crScale, ch.left, ch.top, ch.left, ch.bottom + 20);
    DrawSolidLine(pDC, 1, m_crScale, ch.left - 10, ch.bottom - 1, ch.right, ch.bottom - 1);
    plotctl::DrawAxisText(pDC, "100", ch.left - 2, ch.top - 2, 12, TA_RIGHT, m_crText);
    plotctl::DrawAxisText(pDC, "0", ch.left - 2, ch.bottom, 12, TA_RIGHT, m_crText);
    plotctl::DrawAxisText(pDC, "仓位刻度(%)", ch.left + 3, ch.top - 2, 12, TA_LEFT, m_crText);

    // Title.
    {
        CFont* oldFont = SelectAxisFont(pDC, 14);
        const UINT oldAlign = pDC->SetTextAlign(TA_LEFT);
        const COLORREF oldBk = pDC->SetBkColor(m_crBack);
        const COLORREF oldColor = pDC->SetTextColor(m_crTitle);
        pDC->TextOut(m_rcTitle.left + 5, m_rcTitle.top + 5, m_strTitle);
        pDC->SetTextColor(oldColor);
        pDC->SetBkColor(oldBk);
        pDC->SetTextAlign(oldAlign);
        if (oldFont) pDC->SelectObject(oldFont);
    }

    // Columns.
    static const char* const kLabels[3] = {"激进派", "稳健派", "保守派"};
    // Seven equal slots alternate gap and column, starting and ending with a gap. A chart 350 wide
    // has slots of 50, and its columns start at 50, 150 and 250 from the left.
    const int w = ch.Width() / 7;
    for (int k = 0; k < 3; ++k) {
        const CRect col(ch.left + (2 * k + 1) * w, ch.top + 30, ch.left + (2 * k + 2) * w, ch.bottom);
        CBrush frame(m_crScale);
        pDC->FrameRect(&col, &frame);
        plotctl::DrawCaption(pDC, kLabels[k],
                             CRect(col.left - 15, ch.bottom + 5, col.right + 15, client.bottom),
                             DT_SINGLELINE | DT_CENTER, 12, false, m_crText);
        const int p = m_nPositions[k];
        // An unset column shows its frame and name only, while 0 prints "0%" but gets no fill.
        if (p >= 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%d%%", p);
            plotctl::DrawCaption(pDC, text, CRect(col.left - 10, client.top, col.right + 10, col.top - 2),
                                 DT_SINGLELINE | DT_BOTTOM | DT_CENTER, 12, false, m_crText);
        }
        if (p >= 1) {
            // The fill stops one pixel above the column's bottom to spare the frame line. A column
            // 200 high at 50 % has h = 100 and 99 filled rows; a very small share can leave no
            // row, which is skipped below.
            const int h = col.Height() * p / 100;
            const CRect fill(col.left + 1, col.bottom - h, col.right - 1, col.bottom - 1);
            if (fill.Width() <= 0 || fill.Height() <= 0) continue;
            // Row by row through an off-screen bitmap, then copied in one piece.
            CDC mem;
            CBitmap bitmap;
            if (!mem.CreateCompatibleDC(pDC) ||
                !bitmap.CreateCompatibleBitmap(pDC, fill.Width(), fill.Height()))
                continue;
            CBitmap* old = mem.SelectObject(&bitmap);
            const std::vector<COLORREF> rows = GradientRows(m_crColumns[k], kGradientEnd, fill.Height());
            for (int y = 0; y < fill.Height(); ++y) mem.FillSolidRect(0, y, fill.Width(), 1, rows[y]);
            pDC->BitBlt(fill.left, fill.top, fill.Width(), fill.Height(), &mem, 0, 0, SRCCOPY);
            // The bitmap must be out of the memory DC before it is destroyed, since GDI does not
            // delete a bitmap that is still selected.
            mem.SelectObject(old);
        }
    }
}
