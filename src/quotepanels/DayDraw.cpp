// CDayModule's drawing: grid, title bar with the page indicator, column titles and the rows.
#include "src/quotepanels/DayModule.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace quotepanels;

namespace {

constexpr int kDayDrawBackground = 0, kDayDrawAxis = 6, kDayDrawFrameTitle = 9, kDayDrawTableTitle = 10,
              kDayDrawInfoText = 18;
constexpr UINT kDayDrawLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
const char* const kTitles[kDayColumns] = {"时间",  "开盘",  "最高",   "最低",   "收盘",
                                          "涨幅%", "振幅%", "成交量", "成交额", "换手率"};

}  // namespace

void CDayModule::Draw(CDC* pDC, int flag) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, flag);
    const CRect& r = m_rect;
    const int tableTop = r.top + m_nTitleHeight;

    // Grid.
    CPen pen(PS_SOLID, 1, g_MyUiColor[kDayDrawAxis]);
    CPen* oldPen = pDC->SelectObject(&pen);
    for (int i = 0; i < m_nRowsPerColumn; ++i) {
        const int y = tableTop + m_nRowHeight * (i + 1) - 1;
        pDC->MoveTo(r.left, y);
        pDC->LineTo(r.left + m_nTableWidth, y);
    }
    int x = r.left;
    for (int i = 0; i + 1 < kDayColumns; ++i) {
        x += m_nWidths[i];
        if (m_pChildView) {
            m_pChildView->DrawDotLine(pDC, 1, 3, x, tableTop, x, r.bottom - 1);
        } else {
            pDC->MoveTo(x, tableTop);
            pDC->LineTo(x, r.bottom - 1);
        }
    }
    pDC->MoveTo(r.left, tableTop - 1);
    pDC->LineTo(r.right, tableTop - 1);
    pDC->MoveTo(r.left, tableTop);
    pDC->LineTo(r.left, r.bottom);
    pDC->MoveTo(r.left + m_nTableWidth, tableTop);
    pDC->LineTo(r.left + m_nTableWidth, r.bottom);

    // Title bar and page indicator.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(g_MyUiColor[kDayDrawBackground]);
    pDC->SetTextColor(g_MyUiColor[kDayDrawFrameTitle]);
    CFont* oldFont = pDC->SelectObject(&m_fontTitle);
    CString title = m_strTitle;
    if (const CStock* stock = g_MyGetStock(m_lStockID))
        title = "  " + stock->GetCode() + " " + stock->GetName() + " " + m_strTitle;
    CRect band(r.left + 5, r.top, r.right, tableTop - 1);
    pDC->DrawText(title, &band, kDayDrawLine | DT_LEFT);
    if (m_pChildView) pDC->SelectObject(&m_pChildView->m_fontSys1);
    char page[64];
    if (m_nTotal < 1) {
        std::snprintf(page, sizeof page, "第0页/共0页");
    } else {
        const int rows = std::max(1, m_nRowsPerPage);
        std::snprintf(page, sizeof page, "第%d页/共%d页", (m_nLast - 1) / rows + 1,
                      (m_nTotal - 1) / rows + 1);
    }
    const int pageWidth =
        static_cast<int>(std::strlen(page)) * (m_pChildView ? m_pChildView->m_nBigCharWidth : 8);
    CRect pageRect(r.right - 5 - pageWidth, r.top, r.right - 5, tableTop - 1);
    pDC->SetTextColor(g_MyUiColor[kDayDrawInfoText]);
    pDC->DrawText(page, -1, &pageRect, DT_SINGLELINE | DT_BOTTOM | DT_CENTER | DT_NOPREFIX);

    // Column titles.
    pDC->SetTextColor(g_MyUiColor[kDayDrawTableTitle]);
    x = r.left;
    for (int i = 0; i < kDayColumns; ++i) {
        CRect cell(x, tableTop, x + m_nWidths[i], tableTop + m_nRowHeight - 1);
        pDC->DrawText(kTitles[i], -1, &cell, kDayDrawLine | DT_CENTER);
        x += m_nWidths[i];
    }

    // Rows, oldest at the top.
    if (m_nTotal > 1 && m_nLast > 0 && !m_Bars.empty()) {
        if (m_pChildView) pDC->SelectObject(&m_pChildView->m_fontSys2);
        const int last = std::min(m_nLast, static_cast<int>(m_Bars.size()));
        const int first = std::max(0, std::min(m_nFirst, last));
        const std::vector<float> shares = FloatShares(first, last);
        for (int i = first; i < last; ++i) {
            const DayRowTexts row = RowTexts(i, shares[static_cast<size_t>(i - first)]);
            const int y = tableTop + m_nRowHeight * (i - first + 1);
            x = r.left;
            for (int c = 0; c < kDayColumns; ++c) {
                CRect cell(x + 2, y, x + m_nWidths[c] - 2, y + m_nRowHeight - 1);
                pDC->SetTextColor(g_MyUiColor[row.colours[c]]);
                pDC->DrawText(row.cells[c], &cell, kDayDrawLine | DT_CENTER);
                x += m_nWidths[c];
            }
        }
    }
    pDC->SelectObject(oldFont);
    pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
}
