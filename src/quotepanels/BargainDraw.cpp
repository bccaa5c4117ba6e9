// CBargainModule's drawing: the title line, the column titles of the four blocks and the trade
// rows with the volume or the amount painter.
#include "src/quotepanels/BargainModule.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/appstate/SysConfig.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>

using namespace quotepanels;

namespace {

constexpr int kBargainDrawBackground = 0, kBargainDrawAxis = 6, kBargainDrawFrameTitle = 9,
              kBargainDrawTableTitle = 10, kBargainDrawInfoText = 18;

constexpr UINT kBargainDrawLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

}  // namespace

void CBargainModule::Draw(CDC* pDC, int flag) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, flag);
    const CRect& r = m_rect;
    // Integer division: a width of 803 in four blocks gives 200 each, and the 3 spare pixels stay
    // unused at the right.
    const int w = r.Width() / m_nColumns;
    CPen pen(PS_SOLID, 2, g_MyUiColor[kBargainDrawAxis]);
    CPen* oldPen = pDC->SelectObject(&pen);
    const int headY = r.top + m_nHeaderHeight - 1;
    pDC->MoveTo(r.left, headY);
    pDC->LineTo(r.right, headY);
    for (int i = 0; i < m_nColumns; ++i) {
        pDC->MoveTo(r.left + i * w, headY);
        pDC->LineTo(r.left + i * w, r.bottom);
    }

    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(g_MyUiColor[kBargainDrawBackground]);
    pDC->SetTextColor(g_MyUiColor[kBargainDrawFrameTitle]);
    CFont* oldFont = pDC->SelectObject(&m_fontTitle);
    int titleEnd = r.left + 5;
    CStock* stock = g_MyGetStock(m_lStockID);
    if (stock) {
        const CString title = "  " + stock->GetCode() + " - " + stock->GetName() + " 分时成交明细";
        CRect band(r.left + 5, r.top, r.right, r.top + m_nHeaderHeight - 1);
        pDC->DrawText(title, &band, kBargainDrawLine | DT_LEFT);
        // Measured while the title font is still selected, because the key hint and the page
        // number both start from this position. Without a stock it stays at the left margin.
        titleEnd = band.left + pDC->GetTextExtent(title).cx;
        const CString keys = "  Up/PageUp:上翻Down/PageDown:下翻";
        CRect rest(titleEnd, band.top, r.right, band.bottom);
        pDC->DrawText(keys, &rest, kBargainDrawLine | DT_LEFT);
    }
    // oldFont still holds the font from before the title font, so the single restore at the end
    // undoes both selections.
    if (m_pChildView) pDC->SelectObject(&m_pChildView->m_fontSys1);
    if (m_nTotal > 0) {
        char page[64];
        // Counted from the end of the page, because the last page starts on a whole column and not
        // on a multiple of the page size. With 20 rows in each of 4 blocks and 205 trades it shows
        // 140 to 204: (205 - 1) / 80 + 1 gives page 3 of 3, where the first row would give 2.
        std::snprintf(page, sizeof page, "第%d页/共%d页", (m_nEndShown - 1) / m_nRowsPerPage + 1,
                      (m_nTotal - 1) / m_nRowsPerPage + 1);
        pDC->SetTextColor(g_MyUiColor[kBargainDrawInfoText]);
        CRect band(titleEnd, r.top, r.right, r.top + m_nHeaderHeight - 1 - 4);
        pDC->DrawText(page, -1, &band, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT | DT_NOPREFIX);

        pDC->SetTextColor(g_MyUiColor[kBargainDrawTableTitle]);
        const int t = w / 3;
        const int top = r.top + m_nHeaderHeight;
        for (int i = 0; i < m_nColumns; ++i) {
            const int x0 = r.left + i * w;
            const char* titles[3] = {"时间", "价格", "现手"};
            for (int part = 0; part < 3; ++part) {
                // The last title stops 10 pixels short of the block, in line with the right edge
                // of the volume cell in DrawRow.
                CRect rc(x0 + part * t, top, x0 + (part + 1) * t - (part == 2 ? 10 : 0),
                         top + m_nRowHeight - 1);
                pDC->DrawText(titles[part], -1, &rc, kBargainDrawLine | DT_RIGHT);
            }
        }
        pDC->MoveTo(r.left, top + m_nRowHeight);
        pDC->LineTo(r.right, top + m_nRowHeight);
        const bool amounts = g_MySysConfig.isRepaceVolMoney != 0;
        for (int i = m_nFirstShown; i < m_nEndShown; ++i) DrawRow(pDC, i, amounts);
    }
    pDC->SelectObject(oldFont);
    pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
}

void CBargainModule::DrawRow(CDC* pDC, int index, bool amounts) {
    const tagBargainTick* tick = Tick(index);
    CStock* stock = g_MyGetStock(m_lStockID);
    // A trade that has not been loaded has no tick, and its row is left blank.
    if (!tick || !stock || m_nRowsPerColumn <= 0) return;
    const CRect& r = m_rect;
    const int w = r.Width() / m_nColumns;
    const int row = index - m_nFirstShown;
    const int x0 = r.left + (row / m_nRowsPerColumn) * w;
    // The extra row height skips the column titles and the extra pixel keeps clear of the line
    // under them.
    const int top = r.top + m_nHeaderHeight + (row % m_nRowsPerColumn + 1) * m_nRowHeight + 1;
    const int bottom = r.top + m_nHeaderHeight + (row % m_nRowsPerColumn + 2) * m_nRowHeight;
    // Market 1 also shows a deal count per trade: the price cell gives up 20 pixels and the volume
    // cell ends 40 before the block's edge instead of 10.
    const bool shenzhen = stock->m_cMarket == 1;
    CFont* number = m_pChildView ? &m_pChildView->m_fontArial12 : nullptr;
    CFont* oldFont = number ? pDC->SelectObject(number) : nullptr;

    // The value packs hours and minutes as decimal digits: 935 splits into 9 and 35.
    const int hhmm = CStock::Sec2Min(tick->time, stock->m_cMarket);
    const CString time = appstate::HoursMinutesText(hhmm / 100 % 100, hhmm % 100);
    pDC->SetTextColor(g_MyUiColor[kBargainDrawTableTitle]);
    CRect timeRect(x0 + 2, top, x0 + w / 3, bottom);
    pDC->DrawText(time, &timeRect, kBargainDrawLine | DT_LEFT);
    const int tw = pDC->GetTextExtent(time).cx;
    const int rest = w - tw;

    // Starts after the measured time text and takes half of what is left. With a block of 200 and
    // a time 40 wide, the cell runs from 42 to 118, or to 98 for market 1.
    const CRect price(x0 + tw + 2, top, x0 + tw + rest / 2 - 2 - (shenzhen ? 20 : 0), bottom);
    DrawPriceCell(pDC, price, tick->price, number);

    CRect volume(price.right + 4, top, x0 + w - (shenzhen ? 40 : 10), bottom);
    if (stock->IsIndex()) {
        volume.right = x0 + w - 2;
        DrawIndexVolumeCell(pDC, volume, tick->volume);
    } else {
        const float v = tick->volume;
        const COLORREF colour = VolumeColour(v, stock->IsHKStock() != 0);
        // A negative volume is tested first, so it gets the zero painter whether volumes or
        // amounts are shown.
        if (v < 0) {
            CField::DrawZero(pDC, volume, colour, number);
        } else if (!amounts) {
            const char side = tick->side > 0 ? 'B' : (tick->side < 0 ? 'S' : ' ');
            CField::DrawBS(pDC, v, side, volume, colour, number, m_bHandUnit, m_bZQ, stock->IsHKStock());
        } else {
            // The side mark is drawn first and returns the rectangle left for the amount, which is
            // volume times price.
            CRect amount = DrawSideMark(pDC, volume, tick->side, DT_CENTER);
            pDC->DrawText(g_MyformatAmount(v * tick->price), &amount, kBargainDrawLine | DT_RIGHT);
        }
    }
    if (shenzhen) DrawDealsCell(pDC, CRect(volume.right + 1, top, x0 + w - 2, bottom), tick->count);
    if (oldFont) pDC->SelectObject(oldFont);
}
