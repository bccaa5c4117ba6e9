// CSBarModule's drawing: one row per trade of the page (time, price, volume with its side mark
// or the amount, and the deals of a Shenzhen stock), then the owner's border lines.
#include "src/quotepanels/SBarModules.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/appstate/SysConfig.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/gdi/Dc.h"

#include <cstdio>

using namespace quotepanels;

namespace {

// Indices into g_MyUiColor, not colours themselves.
constexpr int kSBarDrawBackground = 0, kSBarDrawTableTitle = 10;
constexpr UINT kSBarDrawLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

}  // namespace

// Draws with the pen the caller has selected. The right and bottom edges of a CRect lie outside
// it, so those lines are drawn one pixel further in.
void quotepanels::DrawBorderLines(CDC* pDC, const CModule& module) {
    const CRect& r = module.m_rect;
    if (module.m_bBorderLeft) {
        pDC->MoveTo(r.left, r.top);
        pDC->LineTo(r.left, r.bottom);
    }
    if (module.m_bBorderTop) {
        pDC->MoveTo(r.left, r.top);
        pDC->LineTo(r.right, r.top);
    }
    if (module.m_bBorderRight) {
        pDC->MoveTo(r.right - 1, r.top);
        pDC->LineTo(r.right - 1, r.bottom);
    }
    if (module.m_bBorderBottom) {
        pDC->MoveTo(r.left, r.bottom - 1);
        pDC->LineTo(r.right, r.bottom - 1);
    }
}

void CSBarModule::Draw(CDC* pDC, int flag) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, flag);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // Without a child view the font already in the DC is used, and nothing has to be restored
    // afterwards.
    CFont* font = m_pChildView ? &m_pChildView->m_fontSys2 : nullptr;
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    pDC->SetBkColor(g_MyUiColor[kSBarDrawBackground]);
    const bool amounts = g_MySysConfig.isRepaceVolMoney != 0;
    // m_nLast can exceed the total, as after StartReview, so the loop also stops at m_nTotal. A
    // total of -1 draws no rows.
    for (int i = m_nFirst; i < m_nLast && i < m_nTotal; ++i) {
        if (const tagBargainTick* tick = Tick(i)) DrawRow(pDC, i - m_nFirst, *tick, amounts);
    }
    if (oldFont) pDC->SelectObject(oldFont);

    // The border comes last so that rows reaching past the rectangle, possible with the minimum
    // row count, do not cover it. The pen is then deselected, because ApplyConfig deletes and
    // recreates it.
    CPen* oldPen = pDC->SelectObject(&m_pen);
    DrawBorderLines(pDC, *this);
    pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
}

// Relies on Draw having selected the font, since the column positions come from measured text.
void CSBarModule::DrawRow(CDC* pDC, int row, const tagBargainTick& tick, bool amounts) {
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    CRect area = m_rect;
    area.DeflateRect(1, 1);
    // Starts one pixel into the row, leaving a line between rows unfilled: with area.top 1 and row
    // height 13, row 0 fills 2 to 13 and row 1 fills 15 to 26.
    const int y0 = area.top + row * m_nRowHeight + 1;
    const int y1 = area.top + row * m_nRowHeight + m_nRowHeight;
    pDC->FillSolidRect(CRect(area.left, y0, area.right, y1), g_MyUiColor[kSBarDrawBackground]);
    CFont* font = m_pChildView ? &m_pChildView->m_fontSys2 : nullptr;
    const bool index = stock->IsIndex() != 0;
    // Only a non-index stock of market 1 gets the fourth column, the deals.
    const int columns = (stock->m_cMarket == 1 && !index) ? 4 : 3;
    const int width = area.Width();

    // Time.
    const int hhmm = CStock::Sec2Min(tick.time, stock->m_cMarket);
    char time[16];
    // 935 is printed as " 09:35"; the leading space serves as the left margin and is included in
    // the measured width.
    std::snprintf(time, sizeof time, " %02d:%02d", hhmm / 100 % 100, hhmm % 100);
    pDC->SetTextColor(g_MyUiColor[kSBarDrawTableTitle]);
    CRect timeRect(area.left, y0, area.left + width / columns, y1);
    pDC->DrawText(time, -1, &timeRect, kSBarDrawLine | DT_LEFT);
    const int textWidth = pDC->GetTextExtent(time).cx;
    // The other columns share what the time text leaves: width 200, text 40 and four columns give
    // 160 / 3 = 53 pixels each. Volume then takes 20 more at the expense of the deals.
    const int part = (width - textWidth) / (columns - 1);

    // Price.
    const CRect price(area.left + textWidth, y0, area.left + textWidth + part, y1);
    DrawPriceCell(pDC, price, tick.price, font);

    // Volume, or the amount with the side mark.
    CRect volume(price.right, y0, price.right + part + (columns == 4 ? 20 : 0), y1);
    // With three columns the volume is the last one, so it also takes the pixels lost in the
    // division.
    if (columns == 3) volume.right = area.right;
    // An index is tested first, so the amount setting has no effect on it.
    if (index) {
        DrawIndexVolumeCell(pDC, volume, tick.volume);
    } else if (amounts) {
        // DrawSideMark returns the rectangle in which the amount is then written.
        CRect amount = DrawSideMark(pDC, volume, tick.side, DT_RIGHT);
        const CString text = tick.volume < 0 ? CString("-") : g_MyformatAmount(tick.volume * tick.price);
        pDC->DrawText(text, &amount, kSBarDrawLine | DT_RIGHT);
    } else {
        const bool hongKong = stock->IsHKStock() != 0;
        const char side = tick.side > 0 ? 'B' : (tick.side < 0 ? 'S' : ' ');
        CField::DrawBS(pDC, tick.volume, side, volume, VolumeColour(tick.volume, hongKong), font, m_bHandUnit,
                       m_bZQ, hongKong);
    }

    // Deals.
    if (columns == 4) DrawDealsCell(pDC, CRect(volume.right, y0, area.right - 2, y1), tick.count);
}
