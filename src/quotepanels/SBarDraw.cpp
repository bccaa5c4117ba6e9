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

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <cstdio>

using namespace quotepanels;

namespace {

constexpr int kBackground = 0, kRise = 3, kFall = 4, kFlat = 5, kVolume = 8, kTableTitle = 10, kBigOrder = 28;
constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

}  // namespace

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
    CFont* font = m_pChildView ? &m_pChildView->m_fontSys2 : nullptr;
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    pDC->SetBkColor(g_MyUiColor[kBackground]);
    const bool amounts = g_MySysConfig.isRepaceVolMoney != 0;
    for (int i = m_nFirst; i < m_nLast && i < m_nTotal; ++i) {
        if (const tagBargainTick* tick = Tick(i)) DrawRow(pDC, i - m_nFirst, *tick, amounts);
    }
    if (oldFont) pDC->SelectObject(oldFont);

    CPen* oldPen = pDC->SelectObject(&m_pen);
    DrawBorderLines(pDC, *this);
    pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
}

void CSBarModule::DrawRow(CDC* pDC, int row, const tagBargainTick& tick, bool amounts) {
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    CRect area = m_rect;
    area.DeflateRect(1, 1);
    const int y0 = area.top + row * m_nRowHeight + 1;
    const int y1 = area.top + row * m_nRowHeight + m_nRowHeight;
    pDC->FillSolidRect(CRect(area.left, y0, area.right, y1), g_MyUiColor[kBackground]);
    CFont* font = m_pChildView ? &m_pChildView->m_fontSys2 : nullptr;
    const bool index = stock->IsIndex() != 0;
    const int columns = (stock->m_cMarket == 1 && !index) ? 4 : 3;
    const int width = area.Width();

    // Time.
    const int hhmm = CStock::Sec2Min(tick.time, stock->m_cMarket);
    char time[16];
    std::snprintf(time, sizeof time, " %02d:%02d", hhmm / 100 % 100, hhmm % 100);
    pDC->SetTextColor(g_MyUiColor[kTableTitle]);
    CRect timeRect(area.left, y0, area.left + width / columns, y1);
    pDC->DrawText(time, -1, &timeRect, kLine | DT_LEFT);
    const int textWidth = pDC->GetTextExtent(time).cx;
    const int part = (width - textWidth) / (columns - 1);

    // Price.
    const COLORREF priceColour = tick.price > m_fPreClose   ? g_MyUiColor[kRise]
                                 : tick.price < m_fPreClose ? g_MyUiColor[kFall]
                                                            : g_MyUiColor[kFlat];
    CRect price(area.left + textWidth, y0, area.left + textWidth + part, y1);
    if (tick.price >= 0) {
        CField::DrawFloat(pDC, tick.price, price, priceColour, font, font, m_bPrice3Decimal, 0);
    } else {
        CField::DrawZero(pDC, price, priceColour, font);
    }

    // Volume, or the amount with the side mark.
    CRect volume(price.right, y0, price.right + part + (columns == 4 ? 20 : 0), y1);
    if (columns == 3) volume.right = area.right;
    if (index) {
        const CString text = tick.volume < 0 ? CString("-") : g_MyformatVolume(1, 0, tick.volume);
        pDC->SetTextColor(g_MyUiColor[kVolume]);
        pDC->DrawText(text, &volume, kLine | DT_RIGHT);
    } else if (amounts) {
        const COLORREF sideColour = tick.side > 0   ? g_MyUiColor[kRise]
                                    : tick.side < 0 ? g_MyUiColor[kFall]
                                                    : g_MyUiColor[kFlat];
        const char* mark = tick.side > 0 ? "B" : (tick.side < 0 ? "S" : "-");
        const int box = pDC->GetTextExtent("0").cx * 3 / 2;
        pDC->SetTextColor(sideColour);
        CRect markRect(volume.right - box, y0, volume.right, y1);
        pDC->DrawText(mark, -1, &markRect, kLine | DT_RIGHT);
        CRect amount(volume.left, y0, volume.right - box, y1);
        const CString text = tick.volume < 0 ? CString("-") : g_MyformatAmount(tick.volume * tick.price);
        pDC->DrawText(text, &amount, kLine | DT_RIGHT);
    } else {
        const float v = tick.volume;
        const int lots = platform::ClampedTruncate<int>(
            m_bHandUnit ? v + 0.05f : (m_bZQ ? v / 10 + 0.5f : v / 100 + 0.05f));
        const bool hongKong = stock->IsHKStock() != 0;
        const COLORREF colour = (lots >= 500 && !hongKong) ? g_MyUiColor[kBigOrder] : g_MyUiColor[kVolume];
        const char side = tick.side > 0 ? 'B' : (tick.side < 0 ? 'S' : ' ');
        CField::DrawBS(pDC, v, side, volume, colour, font, m_bHandUnit, m_bZQ, hongKong);
    }

    // Deals.
    if (columns == 4) {
        char deals[16];
        if (tick.count < 0) {
            std::snprintf(deals, sizeof deals, "-");
        } else {
            std::snprintf(deals, sizeof deals, "%d", tick.count);
        }
        pDC->SetTextColor(g_MyUiColor[kTableTitle]);
        CRect rc(volume.right, y0, area.right - 2, y1);
        pDC->DrawText(deals, -1, &rc, kLine | DT_RIGHT);
    }
}
