/*
 * Draws five price levels as captions with values on the right and as bars running leftwards
 * across three strength zones. The setters turn levels 1 to 5 and zones 1 to 3 into array indices
 * from 0 and ignore numbers outside those ranges. Layout splits the client rectangle into zone and
 * text rectangles, and DrawChart only reads them, so a layout for the same rectangle has to come
 * first.
 */
#include "src/plotctl/PrssureSupportCtrl.h"

#include "src/plotctl/PlotDraw.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr const char* kLevelLabels[5] = {"中期压力", "短期压力", "当前价格", "短期支撑", "中期支撑"};
constexpr const char* kZoneLetters[3] = {"强", "中", "弱"};
}  // namespace

CPrssureSupportCtrl::CPrssureSupportCtrl() : CFramedPanelWnd("__myPrssureSupportCtrl__") {}

void CPrssureSupportCtrl::SetPriceData(float price, int level) {
    // The range test is negated so that NaN, for which both comparisons are false, is refused too;
    // a refused price leaves the earlier one in place.
    if (!(price >= 0 && price <= 1000) || level < 1 || level > 5) return;
    m_fPrices[level - 1] = price;
}

void CPrssureSupportCtrl::SetPrSuColor(COLORREF color, int level) {
    if (level >= 1 && level <= 5) m_crBars[level - 1] = color;
}

void CPrssureSupportCtrl::SetPrSuTextColor(COLORREF color, int level) {
    if (level >= 1 && level <= 5) m_crLabels[level - 1] = color;
}

void CPrssureSupportCtrl::SetBigMidSmallColor(COLORREF color, int zone) {
    if (zone >= 1 && zone <= 3) m_crZones[zone - 1] = color;
}

// A width of 200 from 0 gives s = 40 and zones 1 to 40, 41 to 80 and 81 to 120, with a free pixel
// column after each for the separator; the text gets the rest, 121 to 199.
void CPrssureSupportCtrl::Layout(const CRect& c) {
    const int s = c.Width() / 5;
    int right = c.left;
    for (CRect& zone : m_rcZones) {
        zone.SetRect(right + 1, c.top + 1, right + s, c.bottom - 1);
        right += s;
    }
    m_rcText.SetRect(m_rcZones[2].right + 1, c.top + 1, c.right - 1, c.bottom - 1);
}

void CPrssureSupportCtrl::DrawChart(CDC* pDC, const CRect& client) {
    DrawFrame(pDC, client);
    const int t = client.top, b = client.bottom;

    for (int k = 0; k < 3; ++k) {
        const CRect& z = m_rcZones[k];
        pDC->FillSolidRect(&z, m_crZones[k]);
        DrawSolidLine(pDC, 1, m_crSeparator, z.right, t + 1, z.right, b - 1);
        plotctl::DrawCaption(pDC, kZoneLetters[k],
                             CRect(z.left, z.bottom - client.Height() / 3, z.right, z.bottom),
                             DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS, 12, false, m_crText);
    }

    const double q = client.Height() / 4.0;
    float M = 0;
    for (float p : m_fPrices) M = std::max(M, p);
    char text[64];
    // Ten times the highest price is measured instead of the real values, so w has a digit to
    // spare once M reaches 1.
    std::snprintf(text, sizeof text, "%.02f元", 10 * M);
    const SIZE ext = plotctl::AxisExtent(pDC, text, 12);
    const int h = ext.cy, w = ext.cx;
    // Value rectangles (top, bottom) and their vertical alignment, levels 1 to 5.
    const struct {
        int top;
        int bottom;
        UINT valign;
    } rows[5] = {
        {static_cast<int>(t + q), static_cast<int>(t + 2 * q), DT_TOP},
        {static_cast<int>(t + q + 1.2 * h), static_cast<int>(t + 2 * q), DT_TOP},
        {static_cast<int>(b - 2 * q - h / 2), static_cast<int>(b - q), DT_TOP},
        {static_cast<int>(b - 2 * q), static_cast<int>(b - q - 1.2 * h), DT_BOTTOM},
        {static_cast<int>(b - 2 * q), static_cast<int>(b - q), DT_BOTTOM},
    };
    const int right = m_rcText.right - 2;
    for (int k = 0; k < 5; ++k) {
        const UINT format = DT_SINGLELINE | DT_RIGHT | DT_END_ELLIPSIS | rows[k].valign;
        std::snprintf(text, sizeof text, "%.02f元", m_fPrices[k]);
        plotctl::DrawCaption(pDC, text, CRect(m_rcText.left, rows[k].top, right, rows[k].bottom), format, 12,
                             false, m_crText);
        // The label shares its value's row and format but ends w further left, which keeps the two
        // from overlapping.
        plotctl::DrawCaption(pDC, kLevelLabels[k],
                             CRect(m_rcText.left, rows[k].top, right - w, rows[k].bottom), format, 12, false,
                             m_crLabels[k]);
    }

    // M divides the bar lengths below, so a panel without prices must stop here.
    if (!std::all_of(std::begin(m_fPrices), std::end(m_fPrices), [](float p) { return p > 0; })) return;
    const int X = m_rcZones[2].right;
    // L is the length of the highest price's bar. In the 200 wide example it is 200 - 78 - 20 =
    // 102, so that bar starts at 18 and one at half the price at 69.
    const int L = client.Width() - m_rcText.Width() - 20;
    const int e = plotctl::AxisExtent(pDC, kLevelLabels[0], 12).cy;
    int tops[5];
    tops[0] = static_cast<int>(t + q + 3);
    tops[1] = tops[0] + 5 + e - 3;
    tops[2] = static_cast<int>(t + 2 * q - 2);
    // Set before tops[3], which is measured upwards from it.
    tops[4] = static_cast<int>(t + 3 * q - 10);
    tops[3] = tops[4] - e - 1;
    for (int k = 0; k < 5; ++k)
        pDC->FillSolidRect(CRect(platform::PixelOf(X - L * m_fPrices[k] / M), tops[k], X, tops[k] + 5),
                           m_crBars[k]);
}
