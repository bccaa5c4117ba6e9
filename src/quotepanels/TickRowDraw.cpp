// The cells of a trade row that the tick list and the compact trade list draw alike.
#include "src/quotepanels/TickListModule.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"

#include "outside/tablectl/Field.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <cstdio>

namespace {

// Indexes into g_MyUiColor, looked up at each draw, so a changed colour table shows with the next
// repaint.
constexpr int kTickRowDrawRise = 3, kTickRowDrawFall = 4, kTickRowDrawFlat = 5, kTickRowDrawVolume = 8,
              kTickRowDrawTableTitle = 10, kBigOrder = 28;
constexpr UINT kTickRowDrawLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

COLORREF TickRowDrawSignColour(float value) {
    return value > 0   ? g_MyUiColor[kTickRowDrawRise]
           : value < 0 ? g_MyUiColor[kTickRowDrawFall]
                       : g_MyUiColor[kTickRowDrawFlat];
}

}  // namespace

void CTickListModule::DrawPriceCell(CDC* pDC, const CRect& cell, float price, CFont* font) const {
    const COLORREF colour = price > m_fPreClose   ? g_MyUiColor[kTickRowDrawRise]
                            : price < m_fPreClose ? g_MyUiColor[kTickRowDrawFall]
                                                  : g_MyUiColor[kTickRowDrawFlat];
    // A price of exactly 0 is still drawn as a number; a negative one goes to DrawZero.
    if (price >= 0) {
        CField::DrawFloat(pDC, price, cell, colour, font, font, m_bPrice3Decimal, 0);
    } else {
        CField::DrawZero(pDC, cell, colour, font);
    }
}

void CTickListModule::DrawIndexVolumeCell(CDC* pDC, const CRect& cell, float volume) {
    // A negative volume stands for unknown, so 0 is formatted as a real volume.
    const CString text = volume < 0 ? CString("-") : g_MyformatVolume(1, 0, volume);
    pDC->SetTextColor(g_MyUiColor[kTickRowDrawVolume]);
    CRect rc = cell;
    pDC->DrawText(text, &rc, kTickRowDrawLine | DT_RIGHT);
}

COLORREF CTickListModule::VolumeColour(float volume, bool hongKong) const {
    // The small addend keeps a quotient that float division left just under a whole number from
    // being cut to the lot below. A share trade of 50000 gives 500.05, so 500 lots and the
    // big-order colour; 49900 gives 499.05 and stays plain. A bond trade reaches the limit at
    // 5000.
    const int lots = platform::ClampedTruncate<int>(
        m_bHandUnit ? volume + 0.05f : (m_bZQ ? volume / 10 + 0.5f : volume / 100 + 0.05f));
    return (lots >= 500 && !hongKong) ? g_MyUiColor[kBigOrder] : g_MyUiColor[kTickRowDrawVolume];
}

CRect CTickListModule::DrawSideMark(CDC* pDC, const CRect& cell, int8_t side, UINT markAlign) {
    const char* mark = side > 0 ? "B" : (side < 0 ? "S" : "-");
    // Integer arithmetic: a digit 7 pixels wide gives a box of 10. The returned rectangle ends
    // where the box starts, so the amount cannot be laid out over the mark.
    const int box = pDC->GetTextExtent("0").cx * 3 / 2;
    pDC->SetTextColor(TickRowDrawSignColour(side));
    CRect markRect(cell.right - box, cell.top, cell.right, cell.bottom);
    pDC->DrawText(mark, -1, &markRect, kTickRowDrawLine | markAlign);
    return CRect(cell.left, cell.top, cell.right - box, cell.bottom);
}

void CTickListModule::DrawDealsCell(CDC* pDC, const CRect& cell, int16_t count) {
    char text[16];
    // Only a negative count is unknown; 0 deals prints as 0.
    if (count < 0) {
        std::snprintf(text, sizeof text, "-");
    } else {
        std::snprintf(text, sizeof text, "%d", count);
    }
    pDC->SetTextColor(g_MyUiColor[kTickRowDrawTableTitle]);
    CRect rc = cell;
    pDC->DrawText(text, -1, &rc, kTickRowDrawLine | DT_RIGHT);
}
