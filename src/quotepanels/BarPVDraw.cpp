// CBarPVModule's drawing: the frame, title band and column heads of the stand-alone table, the
// border lines of the compact variant, and the rows (price, volume, bar, share bought at the
// ask) in side-by-side blocks.
#include "src/quotepanels/BarPVModule.h"
#include "src/quotepanels/SBarModules.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>

using namespace quotepanels;

namespace {

constexpr int kBackground = 0, kRise = 3, kFall = 4, kFlat = 5, kAxis = 6, kVolume = 8, kFrameTitle = 9,
              kTableTitle = 10, kInfoText = 18;
constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
const char* const kHeads[4] = {"价格", "成交量", "比例", "竞买%"};

}  // namespace

int CBarPVModule::BlockWidth() const {
    return m_rect.Width() / std::max(m_nBlocks, 1);
}

void CBarPVModule::Draw(CDC* pDC, int flag) {
    if (m_bHide || !pDC) return;
    CModule::Draw(pDC, flag);
    const CStock* stock = g_MyGetStock(m_lStockID);
    m_nSubColumns = (stock && stock->IsIndex()) ? 3 : 4;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(g_MyUiColor[kBackground]);
    CFont* listFont = m_pChildView ? &m_pChildView->m_fontSys1 : nullptr;
    CFont* oldFont = listFont ? pDC->SelectObject(listFont) : nullptr;
    if (m_nShowIn) {
        if (m_pView) {
            m_bBorderLeft = m_pView->m_bBorderLeft;
            m_bBorderTop = m_pView->m_bBorderTop;
            m_bBorderRight = m_pView->m_bBorderRight;
            m_bBorderBottom = m_pView->m_bBorderBottom;
        }
        CPen pen(PS_SOLID, 1, g_MyUiColor[kAxis]);
        CPen* oldPen = pDC->SelectObject(&pen);
        DrawBorderLines(pDC, *this);
        pDC->SelectObject(oldPen);
    } else {
        DrawFrame(pDC);
    }
    if (listFont) pDC->SelectObject(listFont);
    if (m_nShowIn || m_nTotal > 0) {
        for (int i = m_nFirst; i < m_nEnd; ++i) DrawRow(pDC, i);
    }
    if (oldFont) pDC->SelectObject(oldFont);
    pDC->SetBkMode(oldMode);
}

void CBarPVModule::DrawFrame(CDC* pDC) {
    const CRect& r = m_rect;
    const int bw = BlockWidth();
    const int titleBottom = r.top + m_nTitleHeight - 1;
    const int headBottom = r.top + m_nTitleHeight + m_nRowHeight;
    CPen pen(PS_SOLID, 1, g_MyUiColor[kAxis]);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(r.left, titleBottom);
    pDC->LineTo(r.right, titleBottom);
    for (int b = 0; b < m_nBlocks; ++b) {
        pDC->MoveTo(r.left + b * bw, titleBottom);
        pDC->LineTo(r.left + b * bw, r.bottom);
    }
    pDC->MoveTo(r.right - 1, titleBottom);
    pDC->LineTo(r.right - 1, r.bottom);
    pDC->MoveTo(r.left, headBottom);
    pDC->LineTo(r.right, headBottom);
    pDC->SelectObject(oldPen);

    // Title band: the stock, the table's name and keys, the page at the right.
    CFont* titleFont = m_pChildView ? &m_pChildView->m_fontSong12 : nullptr;
    if (titleFont) pDC->SelectObject(titleFont);
    CString who;
    if (const CStock* stock = g_MyGetStock(m_lStockID))
        who = "  " + stock->GetCode() + " " + stock->GetName() + " ";
    CRect band(r.left + 5, r.top, r.right - 5, titleBottom);
    pDC->SetTextColor(g_MyUiColor[kFrameTitle]);
    pDC->DrawText(who + " 分价表  Up/PageUp:上翻Down/PageDown:下翻", &band, kLine | DT_LEFT);
    if (m_pChildView) pDC->SelectObject(&m_pChildView->m_fontSys1);
    char page[64];
    if (m_nTotal > 0) {
        const int per = std::max(m_nPerPage, 1);
        std::snprintf(page, sizeof page, "第%d页/共%d页", m_nFirst / per + 1, (m_nTotal - 1) / per + 1);
    } else {
        std::snprintf(page, sizeof page, "第0页/共0页");
    }
    pDC->SetTextColor(g_MyUiColor[kInfoText]);
    pDC->DrawText(page, -1, &band, kLine | DT_RIGHT);

    // Column heads, in the row under the band.
    pDC->SetTextColor(g_MyUiColor[kTableTitle]);
    const int sw = bw / m_nSubColumns;
    for (int b = 0; b < m_nBlocks; ++b) {
        const int x0 = r.left + b * bw + 8;
        for (int j = 0; j < m_nSubColumns; ++j) {
            const int shift = j > 0 ? 10 : 0;
            CRect head(x0 + j * sw - shift, titleBottom + 1, x0 + (j + 1) * sw - shift, headBottom);
            pDC->DrawText(kHeads[j], -1, &head, kLine | DT_CENTER);
        }
    }
}

void CBarPVModule::DrawRow(CDC* pDC, int index) {
    if (index < 0 || index >= static_cast<int>(m_Levels.size()) || index < m_nFirst ||
        index >= m_nFirst + m_nPerPage)
        return;
    const PriceLevel& level = m_Levels[static_cast<size_t>(index)];
    const CStock* stock = g_MyGetStock(m_lStockID);
    const int bw = BlockWidth();
    const int sw = bw / std::max(m_nSubColumns, 1);
    const int shift = bw / 20;
    const int slot = index - m_nFirst;
    const int x = m_rect.left + (slot / m_nPerBlock) * bw;
    const int top = m_nShowIn ? m_rect.top + m_nRowHeight * (slot % m_nPerBlock)
                              : m_rect.top + m_nTitleHeight + m_nRowHeight * (slot % m_nPerBlock + 1) + 1;
    const int bottom = top + m_nRowHeight - 1;
    pDC->FillSolidRect(CRect(x + 1, top, x + bw - 1, bottom), g_MyUiColor[kBackground]);
    CFont* font = m_pChildView ? &m_pChildView->m_fontSys1 : nullptr;

    // Price, against the previous close.
    const COLORREF colour = level.price > m_fPreClose   ? g_MyUiColor[kRise]
                            : level.price < m_fPreClose ? g_MyUiColor[kFall]
                                                        : g_MyUiColor[kFlat];
    const bool wide = stock && (stock->m_cMarket == 3 || stock->m_cMarket == 4) && level.price > 10;
    CRect price(x + (wide ? 17 : 7) - shift, top, x + sw + (wide ? 13 : 3) - shift, bottom);
    if (level.price >= 0) {
        CField::DrawFloat(pDC, level.price, price, colour, font, font, m_bPrice3Decimal, 0);
    } else {
        CField::DrawZero(pDC, price, colour, font);
    }

    // Volume.
    CRect volume(x + sw - shift + 2, top, x + 2 * sw - shift - 2, bottom);
    pDC->FillSolidRect(volume, g_MyUiColor[kBackground]);
    CString text;
    if (level.volume < 0) {
        text = "-";
    } else if (m_bHandUnit && stock && stock->IsHKStock()) {
        text = g_MyformatHKVolume(level.volume);
    } else {
        const double v =
            m_bHandUnit ? level.volume + 0.05 : (m_bZQ ? level.volume / 10 + 0.5 : level.volume / 100 + 0.05);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld", platform::ClampedTruncate<long>(v));
        text = buf;
    }
    pDC->SetTextColor(g_MyUiColor[kVolume]);
    pDC->DrawText(text, &volume, kLine | DT_RIGHT);

    // The bar against the largest volume; none for a level without volume.
    const CRect cell(x + 2 * sw, top, x + 3 * sw, bottom);
    const double width =
        m_fMaxVolume > 0.0001f ? (cell.Width() - 2) * double(level.volume) / m_fMaxVolume : 0;
    if (level.volume > 0 && width >= 0) {
        const int w = width < 0.5 ? 1 : platform::PixelOf(width);
        CPen pen(PS_SOLID, 1, colour);
        CBrush brush(colour);
        CPen* oldPen = pDC->SelectObject(&pen);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        pDC->Rectangle(cell.left + 2, top + 2, cell.left + 2 + w, bottom - 2);
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(oldPen);
    }

    // The share bought at the ask.
    if (m_nSubColumns == 4) {
        const double ratio = level.volume > 0.0001f ? double(level.askVolume) / level.volume * 100 : 0;
        char buf[32];
        if (ratio > 0.0001) {
            std::snprintf(buf, sizeof buf, "%.02f", ratio);
        } else {
            std::snprintf(buf, sizeof buf, "0.00");
        }
        CRect share(x + 3 * sw, top, x + 4 * sw - 4, bottom);
        pDC->SetTextColor(g_MyUiColor[kTableTitle]);
        pDC->DrawText(buf, -1, &share, kLine | DT_RIGHT);
    }
}
